// The process-wide music engine: the play list of cloud music files, the current song and the play
// mode. Songs play through one AudioPlayer, from the downloaded copy when there is one, else from a
// download address asked of the cloud (behind the mobile-data gate); every streamed song is queued
// for download after 5 s of playing. It answers remote-control events, pauses around audio-session
// interruptions and while a video starts, keeps each user's list in "musicPlay/musicPlayList.data"
// of the per-user data folder, and announces state and position changes. Main thread, except
// playerStatus() (any thread) and the list saves (their own queue).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CATransferTasks.h"
#include "media/AudioPlayer.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/object.h"
#include "transfer/engine/NetworkMonitorManager.h"

class CARespFile;
class CloudAPITask;

namespace platform {
class DispatchQueue;
}
namespace platform::ui {
struct RemoteControlEvent;
}

inline constexpr const char* APMAudioItemStateChangedNotification = "APMAudioItemStateChangedNotification";
inline constexpr const char* APMAudioPlayingIndexChangedNotification = "APMAudioPlayingIndexChangedNotification";
// Posted with no object when a song cannot play: its address could not be had (no network, or the
// cloud answered none) or the player failed; the reason under APMAudioFailureReasonKey is for the user.
inline constexpr const char* APMAudioPlayFailedNotification = "APMAudioPlayFailedNotification";
inline constexpr const char* APMAudioFailureReasonKey = "APMAudioFailureReasonKey";
inline constexpr const char* kAudioNoNetworkReason = "网络连接失败, 请检查无线网络连接";
inline constexpr const char* kAudioAddressFailedReason = "加载音乐失败";
inline constexpr const char* kAudioPlayFailedReason = "音乐播放失败";
inline constexpr const char* APMAudioStateKey = "APMAudioStateKey";
inline constexpr const char* APMAudioItem = "APMAudioItem";
inline constexpr const char* APMAudioCurIndex = "APMAudioCurIndex";
inline constexpr const char* kAudioPlayManagerUserInfo = "kAudioPlayManagerUserInfo";

// The screen that shows the play time; both operations are optional.
class audioPlayTimeDelegate {
public:
    virtual ~audioPlayTimeDelegate() = default;
    virtual void retTotalTime(double seconds) {}
    virtual void retCurrentTime(double seconds) {}
};

class AudioPlayManager : public platform::Object,
                         public AudioPlayerDelegate,
                         public NetworkMonitorManagerDelegete,
                         public CADelegateGetFileDownloadUrl,
                         public std::enable_shared_from_this<AudioPlayManager> {
public:
    using FileList = std::vector<std::shared_ptr<CARespFile>>;
    // The audio player's states: 0 stopped, 1 loading, 2 playing, 3 paused, 4 finished, 5 failed.
    enum Status : int { Stopped = 0, Loading = 1, Playing = 2, Paused = 3, Ended = 4, Failed = 5 };
    enum PlayState : int { PlayStatePaused = 0, PlayStatePlaying = 1, PlayStateStopped = 2 };
    enum Mode : int { ModeSingle = 0, ModeCircle = 1, ModeRandom = 2 };

    static AudioPlayManager& instance();
    ~AudioPlayManager() override;

    void initPlayFileList(FileList list);
    void playFileList(FileList list, std::int64_t index);
    // The list in memory, else the list saved for the current user (not kept); empty when neither.
    FileList fileList() const;
    bool hasFileListInMemory() const { return fileList_.has_value(); }
    void setFileList(std::optional<FileList> list);
    std::shared_ptr<CARespFile> currentPlayingItem() const;
    std::int64_t currentPlayingItemIndex() const { return index_; }
    // Any thread.
    std::int64_t playerStatus() const { return status_.load(); }

    void play();
    // Also while the song loads: it then stands paused at its start once loaded.
    void pause();
    void stop();
    // What a play/pause control stands for now: true while a song plays or loads to play (its tap
    // pauses), false while one stands paused or loads to stand paused (its tap plays), none when
    // nothing plays, loads or is paused.
    std::optional<bool> playsOrWill() const;
    void nextPlay();
    void prePlay();
    std::int64_t playAtIndex(std::int64_t index);
    void playAtTime(double seconds);

    FileList addMusic(const FileList& files);
    FileList removeMusic(const FileList& files);
    void clearAllMusic();

    std::int32_t curMode() const { return curMode_; }
    void setCurMode(std::int32_t mode) { curMode_ = mode; }
    bool canPlayNext() const;
    bool canPlayPre() const;
    std::int32_t playState() const { return playState_; }
    void setPlayState(std::int32_t state);
    bool pauseByNetworkMonitor() const { return pauseByNetworkMonitor_; }
    bool pauseByInterrupted() const { return pauseByInterrupted_; }

    const std::optional<platform::Dictionary>& userInfo() const { return userInfo_; }
    void setUserInfo(std::optional<platform::Dictionary> userInfo);
    bool userInfoLoadFromCache() const { return userInfoLoadFromCache_; }

    std::shared_ptr<audioPlayTimeDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<audioPlayTimeDelegate>& delegate) { delegate_ = delegate; }
    // A music screen going away lets go of the play time, unless another screen has taken it since.
    void stopReturnAction(const audioPlayTimeDelegate* leaving) {
        if (delegate_.lock().get() == leaving) delegate_.reset();
    }

    void handleRemoteControlReceivedWithEvent(const platform::ui::RemoteControlEvent& event);
    const std::shared_ptr<AudioPlayer>& player() const { return player_; }
    const std::shared_ptr<CloudAPITask>& taskGetDownloadUrl() const { return taskGetDownloadUrl_; }

    // AudioPlayerDelegate
    void audioPlayerStateChanged(AudioPlayer& player) override;
    void audioPlayerDidFinishPlaying(AudioPlayer& player, bool successfully) override;
    bool implementsAudioPlayerDidFinishPlaying() const override { return true; }
    void audioPlayerDidCurrentPlayTime(double currentTime, double totalDuration) override;
    // NetworkMonitorManagerDelegete
    void networkMonitorShouldPauseTask() override;
    void networkMonitorShouldKeepOnTask() override;
    void networkMonitorDidClickCancel() override;
    // CADelegateGetFileDownloadUrl
    void getFileDownloadUrlResponse(CloudAPITask& task, const std::optional<std::string>& downloadUrl,
                                    const CloudAPIError& error) override;

    // The play-list file of the user signed in now.
    static std::string playListPath();
    // Waits until the list saves queued so far are written.
    void waitForSaves();

private:
    AudioPlayManager();
    void start();
    void takeNextSong();
    void requestAddress(const std::shared_ptr<CARespFile>& song);
    void handAddress(const std::string& url);
    void cacheSong(std::shared_ptr<CARespFile> song);
    void automaticAdvance(std::int64_t from);
    std::int64_t randomIndex() const;
    void postIndexChanged(std::int64_t index);
    void saveList();
    void signedOut();
    void interrupted(const platform::Notification& note);
    void observeSignOut(bool on);

    std::shared_ptr<AudioPlayer> player_;
    std::optional<FileList> fileList_;
    std::int64_t index_ = -1;
    std::atomic<std::int64_t> status_{Stopped};
    std::int32_t playState_ = PlayStatePaused;
    std::int32_t curMode_ = ModeCircle;
    std::vector<std::pair<std::int64_t, std::shared_ptr<CARespFile>>> currentPlayListDict_;
    std::shared_ptr<CloudAPITask> taskGetDownloadUrl_;
    bool awaitingAddress_ = false;   // taskGetDownloadUrl_ is out and its answer not yet taken
    bool pauseByNetworkMonitor_ = false;
    bool pauseByInterrupted_ = false;
    bool bAddObserver_ = false;
    std::optional<platform::Dictionary> userInfo_;
    bool userInfoLoadFromCache_ = false;
    std::weak_ptr<audioPlayTimeDelegate> delegate_;
    std::shared_ptr<platform::DispatchQueue> saveQueue_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
    std::shared_ptr<platform::NotificationCenter::Token> signOutObserver_;
};
