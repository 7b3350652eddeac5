// The player stack on the platform's full-screen movie player: MediaPlayerViewController plays a
// list of cloud files or local uploads in order, embedding one CustomMoviePlayerViewController per
// address; that controller resumes where the content stopped (MoviePlaybackCache) and saves the
// position every 3 s. Interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CATransferTasks.h"
#include "platform/foundation/notification_center.h"
#include "platform/media/movie_player_controller.h"
#include "platform/ui/view_controller.h"

class CARespFile;
class CloudAPITask;
class UploadObject;
class VideoLoadingView;

namespace platform {
class Timer;
}

// Posted with the controller as object.
inline constexpr const char* kMPMoviePlayerStartNotification = "MPMoviePlayerStartNotification";
inline constexpr const char* kMPMoviePlayerPlayBackStateChangedNotification = "MPMoviePlayerPlayBackStateChangedNotification";
inline constexpr const char* kMPMoviePlayerEndNotification = "MPMoviePlayerEndNotification";

// Handles one player's life: initPlay() subscribes, the duration notification loads the saved
// position and starts the timer, the load state triggers the seek, and handleDidFinish() saves and
// reports the end. Create it through initWithContentURL().
class CustomMoviePlayerViewController : public platform::MoviePlayerViewController {
public:
    // Seconds between two saves, and so roughly the most playback that is lost when the player is
    // removed without a final save.
    static constexpr double kSaveInterval = 3.0;

    static std::shared_ptr<CustomMoviePlayerViewController> initWithContentURL(std::string url);
    explicit CustomMoviePlayerViewController(std::string url);
    ~CustomMoviePlayerViewController() override;

    void setContentURL(std::string url);
    void initPlay();
    void handleDurationAvailable();
    void handleLoadStateDidChange();
    void handlePlaybackStateDidChange();
    void handleDidFinish(const platform::Notification& notification);
    void cachePlaybackTime();
    void cachePlaybackTimeFunc(double seconds);
    void stopObserving();

    // Runs from the moment the duration is known until the end or removal. handleDidFinish() also
    // reads it as a sign that there is a position worth saving.
    std::shared_ptr<platform::Timer> cachePlaybackTimer;
    bool bInitPlay = false;
    // Key of the saved position. If it is still empty when first needed, the content address is
    // used, so an owner that wants another key must set it before the duration notification
    // arrives.
    std::string playBackCacheURL;
    // Position in seconds waiting to be sought; 0 means there is nothing to resume.
    double playbackTimeCurrent = 0;
    // Covers both reading and writing the cache; removePlayer() clears it before stopping.
    bool bCachePlaybackTime = true;

private:
    std::shared_ptr<CustomMoviePlayerViewController> customSelf();
    // Tokens of the player subscriptions; clearing the list ends them.
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observations_;
};

// Owns the list, the loading view and the current player. Subclasses can replace the choice of the
// next address, the building of online addresses and the player setup.
class MediaPlayerViewController : public platform::ui::ViewController {
public:
    static constexpr const char* kNibName = "MediaPlayerViewController";
    static constexpr const char* kDataLoadFailed = "数据加载失败";
    static constexpr const char* kPlayFailed = "播放失败";
    static constexpr const char* kLoading = "正在加载...";

    MediaPlayerViewController(std::vector<std::shared_ptr<CARespFile>> fileList, std::int32_t playType);
    MediaPlayerViewController(std::vector<std::shared_ptr<UploadObject>> uploadList, std::int32_t playType);
    ~MediaPlayerViewController() override;

    std::vector<std::shared_ptr<CARespFile>> fileList;
    // Must be set to true for the screen to close by itself after the last film or when the user
    // leaves the player.
    bool canDismiss = false;
    // 0 plays a finished local copy, or else the download address; 1 plays the address built by
    // buildOnlineURLWithDownloadURL(); 2 downloads the file first and plays it from disk.
    std::int32_t playType = 0;
    bool isDisappeared = false;
    // Index of the current item in whichever list is filled; -1 before the first.
    std::int32_t currentIndex = -1;
    std::int32_t tryTimes = 0;
    std::vector<std::shared_ptr<UploadObject>> uploadList;
    // The request still awaiting an answer, or null. Answers are matched against it, so replacing
    // it makes older answers void.
    std::shared_ptr<CloudAPITask> taskGetDownloadUrl;
    std::shared_ptr<VideoLoadingView> loadingView;
    std::string currentPlayingFileName;
    std::shared_ptr<CustomMoviePlayerViewController> playerCtrl;
    // Handed to each new player as its playBackCacheURL, so a retry of the same item resumes under
    // the same key.
    std::string playbackCacheURL;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override { return platform::ui::InterfaceOrientationMaskAll; }

    virtual bool getNextDownloadUrl();
    void processDownloadURL(const std::string& url);
    virtual void getOnlineURLInBackground(const std::string& downloadUrl);
    // The base returns an empty address, which is shown as a load failure, so a screen using
    // playType 1 needs an override.
    virtual std::string buildOnlineURLWithDownloadURL(const std::string& downloadUrl) { return {}; }
    void playURL(const std::string& url);
    void createAndPlayMovieWithURL(const std::string& url);
    virtual void configPlayer() {}
    void removePlayer();
    void stop() { removePlayer(); }
    void handleMovieEnd(const platform::Notification& notification);
    virtual void mediaIsPreparedToPlayDidChange();
    void playNext();
    void showLoadingViewWithTip(const std::string& tip);
    void hideLoadingView();
    void showError(const std::string& message);
    // Run through the interceptors as "MediaPlayerViewController::getFileDownloadUrlResponse".
    void getFileDownloadUrlResponse(CloudAPITask& task, const std::optional<std::string>& downloadUrl,
                                    const CloudAPIError& error);
    void onMainThreadDownloadStateChanged(const platform::Notification& notification);
    // Pops the screen, or dismisses it when it is the root of its stack or has none.
    void closeScreen();

    static constexpr const char* kClassName = "MediaPlayerViewController";

protected:
    std::shared_ptr<MediaPlayerViewController> mediaSelf();
    // Runs the step after the delay unless showError() or a close cancels it first.
    void afterDelay(double seconds, std::function<void(MediaPlayerViewController&)> step);
    // Steps already queued still fire, but find a different generation and do nothing.
    void cancelDelayedSteps() { ++delayGeneration_; }

private:
    void observe();
    std::uint64_t delayGeneration_ = 0;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observations_;
};
