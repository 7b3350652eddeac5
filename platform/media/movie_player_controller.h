// The full-screen movie player: a controller that plays one content address (a file URL, http(s),
// an HTTP live-stream list) on the media player, with no controls
// of its own, and reports its states through the default notification centre with itself as
// object; and the view controller that shows its view full screen. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/view_controller.h"

namespace platform {

class Player;
class PlayerItem;
class PlayerLayerView;

// In the platform's numbering.
enum class MovieScalingMode : int { None = 0, AspectFit = 1, AspectFill = 2, Fill = 3 };
enum class MovieSourceType : int { Unknown = 0, File = 1, Streaming = 2 };
enum class MovieControlStyle : int { None = 0, Embedded = 1, Fullscreen = 2, Default = 3 };
enum class MoviePlaybackState : int { Stopped = 0, Playing = 1, Paused = 2, Interrupted = 3 };
// Load-state bits.
enum MovieLoadState : unsigned { kMovieLoadStateUnknown = 0, kMovieLoadStatePlayable = 1,
                                 kMovieLoadStatePlaythroughOK = 2, kMovieLoadStateStalled = 4 };
enum class MovieFinishReason : int { PlaybackEnded = 0, PlaybackError = 1, UserExited = 2 };

inline constexpr const char* kMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
inline constexpr const char* kMoviePlayerPlaybackDidFinishReasonUserInfoKey = "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";
// The error of a finish with reason 1: a dictionary with "domain" and "code".
inline constexpr const char* kMoviePlayerPlaybackErrorUserInfoKey = "error";
inline constexpr const char* kMoviePlayerPlaybackStateDidChangeNotification = "MPMoviePlayerPlaybackStateDidChangeNotification";
inline constexpr const char* kMoviePlayerLoadStateDidChangeNotification = "MPMoviePlayerLoadStateDidChangeNotification";
inline constexpr const char* kMovieDurationAvailableNotification = "MPMovieDurationAvailableNotification";
inline constexpr const char* kMediaPlaybackIsPreparedToPlayDidChangeNotification =
    "MPMediaPlaybackIsPreparedToPlayDidChangeNotification";

// The error carried by a finish notification, when it has one.
std::optional<Error> moviePlayerFinishError(const Notification& notification);

class MoviePlayerController : public std::enable_shared_from_this<MoviePlayerController> {
public:
    static std::shared_ptr<MoviePlayerController> withContentURL(std::string url);
    ~MoviePlayerController();

    const std::string& contentURL() const { return contentURL_; }
    // Stops what plays and takes the new content; nothing loads before prepareToPlay() or play().
    void setContentURL(std::string url);
    MovieSourceType movieSourceType() const { return sourceType_; }
    void setMovieSourceType(MovieSourceType type) { sourceType_ = type; }
    MovieControlStyle controlStyle() const { return controlStyle_; }
    void setControlStyle(MovieControlStyle style) { controlStyle_ = style; }
    MovieScalingMode scalingMode() const { return scalingMode_; }
    // The picture follows the mode: fitted, filled (cropped) or stretched; None draws it fitted.
    void setScalingMode(MovieScalingMode mode);
    bool useApplicationAudioSession() const { return useApplicationAudioSession_; }
    void setUseApplicationAudioSession(bool use) { useApplicationAudioSession_ = use; }

    // The picture's view (dark until the content shows).
    std::shared_ptr<ui::View> view();

    // Loads the content; posts the prepared change, the duration and the load state once the item
    // is ready, or the finish with reason 1 when it fails.
    void prepareToPlay();
    bool isPreparedToPlay() const { return prepared_; }
    // Plays now, or as soon as the content is ready.
    void play();
    void pause();
    // Stops and goes back to the start; posts no finish notification.
    void stop();

    MoviePlaybackState playbackState() const { return playbackState_; }
    unsigned loadState() const { return loadState_; }
    // Seconds; 0 while unknown.
    double duration() const;
    double currentPlaybackTime() const;
    // Seeks; ignored before the content is ready.
    void setCurrentPlaybackTime(double seconds);
    // The media item now playing (tests script its signals through it).
    const std::shared_ptr<PlayerItem>& item() const { return item_; }

private:
    explicit MoviePlayerController(std::string url) : contentURL_(std::move(url)) {}
    void load(const std::string& url);
    void itemChanged(const std::string& keyPath);
    void setPlaybackState(MoviePlaybackState state);
    void setLoadState(unsigned state);
    void finish(MovieFinishReason reason, const std::optional<Error>& error);
    void post(const char* name, Dictionary userInfo = {});
    void reset();

    std::string contentURL_;
    MovieSourceType sourceType_ = MovieSourceType::Unknown;
    MovieControlStyle controlStyle_ = MovieControlStyle::Default;
    MovieScalingMode scalingMode_ = MovieScalingMode::AspectFit;
    bool useApplicationAudioSession_ = true;
    std::shared_ptr<PlayerLayerView> view_;
    std::shared_ptr<PlayerItem> item_;
    std::shared_ptr<Player> player_;
    std::vector<std::shared_ptr<void>> observations_;
    MoviePlaybackState playbackState_ = MoviePlaybackState::Stopped;
    unsigned loadState_ = kMovieLoadStateUnknown;
    bool prepared_ = false;
    bool loading_ = false;
    bool wantsPlay_ = false;
    bool finished_ = false;
};

// Shows a movie player's view full screen. On entering the background the controller runs its
// background handler, which by default pauses the player; a subclass may replace it.
class MoviePlayerViewController : public ui::ViewController {
public:
    explicit MoviePlayerViewController(std::string contentURL);
    ~MoviePlayerViewController() override;

    const std::shared_ptr<MoviePlayerController>& moviePlayer() const { return moviePlayer_; }
    void loadView() override;
    unsigned supportedInterfaceOrientations() const override;

    using BackgroundHandler = std::function<void(MoviePlayerViewController&)>;
    void setBackgroundHandler(BackgroundHandler handler) { backgroundHandler_ = std::move(handler); }

private:
    std::shared_ptr<MoviePlayerController> moviePlayer_;
    BackgroundHandler backgroundHandler_;
    std::shared_ptr<NotificationCenter::Token> backgroundObservation_;
};

}  // namespace platform
