// The wrapper of the platform player on which the music engine plays one song at a time: one small
// state number out of the item's status, error, buffer and end signals, one automatic reload after
// the known transient stream error, the play time once a second, and seeking. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/object.h"
#include "platform/media/player.h"

class AudioPlayer;

class AudioPlayerDelegate {
public:
    virtual ~AudioPlayerDelegate() = default;
    virtual void audioPlayerStateChanged(AudioPlayer& player) {}
    // Sent only when implementsAudioPlayerDidFinishPlaying() says so.
    virtual void audioPlayerDidFinishPlaying(AudioPlayer& player, bool successfully) {}
    virtual bool implementsAudioPlayerDidFinishPlaying() const { return false; }
    virtual void audioPlayerDidCurrentPlayTime(double currentTime, double totalDuration) {}
};

class AudioPlayer : public platform::Object, public std::enable_shared_from_this<AudioPlayer> {
public:
    // 0 stopped, 1 loading, 2 playing, 3 paused, 4 finished, 5 failed.
    enum State : std::int64_t { Stopped = 0, Loading = 1, Playing = 2, Paused = 3, Finished = 4, Failed = 5 };

    static std::shared_ptr<AudioPlayer> create();
    ~AudioPlayer() override;

    // Runs through the interceptors as "AudioPlayer::playURL". Returns whether an item was made.
    bool playURL(const std::string& url);
    // False until the item is ready; a load paused before then goes back to loading and plays once ready.
    bool play();
    void pause();
    void stop();
    // A time below 0 or past the duration calls the block with false and does not seek.
    void playAtTime(double seconds, std::function<void(bool)> completionHandler);

    double totalDuration() const;
    double currentTime() const;

    std::int64_t status() const { return status_; }
    const std::string& currentUrl() const { return currentUrl_; }
    const std::optional<platform::Error>& curAVError() const { return curAVError_; }
    std::int64_t repeatTimes() const { return repeatTimes_; }
    const std::shared_ptr<platform::PlayerItem>& playerItem() const { return playerItem_; }
    const std::shared_ptr<platform::Player>& player() const { return player_; }
    std::shared_ptr<AudioPlayerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<AudioPlayerDelegate>& delegate) { delegate_ = delegate; }
    bool hasTimeObserver() const { return playbackTimeObserver_ != nullptr; }

private:
    AudioPlayer() = default;
    bool load(const std::string& url);
    void observe(const std::string& keyPath);
    void errorStep();
    void itemDidReachEnd();
    void setStatus(std::int64_t status);

    std::weak_ptr<AudioPlayerDelegate> delegate_;
    std::shared_ptr<platform::Player> player_;
    std::shared_ptr<platform::PlayerItem> playerItem_;
    std::int64_t status_ = Stopped;
    std::string currentUrl_;
    std::optional<platform::Error> curAVError_;
    std::int64_t repeatTimes_ = 0;
    std::shared_ptr<platform::Player::TimeObserver> playbackTimeObserver_;
    std::vector<std::shared_ptr<platform::PlayerItem::Token>> itemObservations_;
    std::shared_ptr<void> endObservation_;
};
