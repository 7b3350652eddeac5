// The engine under the video player screen: one platform player per address, reduced to a state
// number and five delegate callbacks (state, end or failure, play time, buffered position while
// preparing, buffer full). It reloads once after the known transient stream error, seeks in whole
// seconds, pauses in the background and resumes on becoming active. Creating one posts
// "MOVIEPLAYERDIDINITNOTIFICATION" (the music pauses). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/object.h"
#include "platform/media/player.h"

class MoviePlayer;

// Posted by every new movie player; the music engine pauses.
inline constexpr const char* MOVIEPLAYERDIDINITNOTIFICATION = "MOVIEPLAYERDIDINITNOTIFICATION";

class MoviePlayerDelegate {
public:
    virtual ~MoviePlayerDelegate() = default;
    virtual void moviePlayerDidChangedStatus(MoviePlayer& player, std::int64_t status) {}
    virtual void moviePlayerDidFinishPlayingSuccessfully(MoviePlayer& player, bool successfully) {}
    virtual void moviePlayerDidPlayCurrentTime(MoviePlayer& player, double currentTime, double totalDuration) {}
    virtual void moviePlayerDidLoadedBuffer(MoviePlayer& player, double seconds) {}
    virtual void moviePlayerDidFinishedLoadedBuffer() {}
};

class MoviePlayer : public platform::Object, public std::enable_shared_from_this<MoviePlayer> {
public:
    // The screen logs them as "Stopped", "PrepareToPlay", "Playing", "Paused"; 5 is a failure.
    enum Status : std::int64_t { Stopped = 0, PrepareToPlay = 1, Playing = 2, Paused = 3, Failed = 5 };

    // Observes the background and the return to the foreground and posts the creation notification.
    static std::shared_ptr<MoviePlayer> create();
    ~MoviePlayer() override;

    // An empty address returns false and changes nothing.
    bool playURL(const std::string& url);
    bool play();
    bool pause();
    bool stop();
    void seekToTime(double seconds, std::function<void(bool)> completionHandler);

    double currentPlaybackTime() const;
    double totalDuration() const;
    bool isPlaying() const;
    bool isPrepareToPlay() const { return status_ == PrepareToPlay; }
    std::int64_t playerStatus() const { return status_; }
    std::int64_t status() const { return status_; }

    void handleDidEnterBackground();
    void handleDidBecomeActive();

    std::shared_ptr<MoviePlayerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<MoviePlayerDelegate>& delegate) { delegate_ = delegate; }
    const std::shared_ptr<platform::Player>& player() const { return player_; }
    const std::shared_ptr<platform::PlayerItem>& playerItem() const { return playerItem_; }
    const std::string& currentUrl() const { return currentUrl_; }
    std::uint64_t retryTimes() const { return retryTimes_; }
    const std::optional<platform::Error>& currentError() const { return currentError_; }
    const std::shared_ptr<platform::Player::TimeObserver>& playbackTimeObserver() const { return playbackTimeObserver_; }
    bool pauseByEnterBackground() const { return pauseByEnterBackground_; }
    void setPauseByEnterBackground(bool on) { pauseByEnterBackground_ = on; }

    // Inner operations; the three marked run through the interceptors ("MoviePlayer::<name>").
    bool doPlayURL(const std::string& url);
    void clearErrorStatus();
    void addObserverToPlayerItem(const std::shared_ptr<platform::PlayerItem>& item);
    void removeObserverFromPlayerItem();
    void observeValueForKeyPath(const std::string& keyPath, platform::PlayerItem& object);   // intercepted
    void processError();                                                                     // intercepted
    bool shouldReTry() const;
    void setStatus(std::int64_t status);
    void playerItemDidReachEnd(platform::PlayerItem* item);                                  // intercepted
    void monitoringPlayback(const std::shared_ptr<platform::PlayerItem>& item);

private:
    MoviePlayer() = default;
    void observeApplication();
    // While preparing: the loaded range that holds the play position goes to the delegate.
    void reportLoadedRange();

    std::weak_ptr<MoviePlayerDelegate> delegate_;
    std::shared_ptr<platform::Player> player_;
    std::shared_ptr<platform::PlayerItem> playerItem_;
    std::int64_t status_ = Stopped;
    std::string currentUrl_;
    std::uint64_t retryTimes_ = 0;
    std::optional<platform::Error> currentError_;
    std::shared_ptr<platform::Player::TimeObserver> playbackTimeObserver_;
    bool pauseByEnterBackground_ = false;
    std::vector<std::shared_ptr<platform::PlayerItem::Token>> itemObservations_;
    std::shared_ptr<platform::NotificationCenter::Token> endObservation_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> appObservations_;
};
