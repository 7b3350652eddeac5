// The full-screen video player of one cloud file or local upload: it plays the stored file when it
// can (a finished download, the upload's file) or a play address the cloud hands out for a
// definition, shows the controls and the loading view over the picture, switches definition at the
// same position, asks before mobile data through the network gate and hands the video to a
// renderer. Where a video was left is kept under its resume key in MoviePlaybackCache (saved every
// 3 s while it is shown, removed when it plays to its end) and played from again when it is next
// opened. Presented modally; interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CloudAPIError.h"
#include "media/MoviePlayer.h"
#include "media/screens/MoviePlayerView.h"
#include "media/screens/dlna/DlnaScreens.h"
#include "platform/ui/view_controller.h"
#include "transfer/engine/NetworkMonitorManager.h"

class CloudAPITask;
class PlayUrlResult;
class UploadObject;
class VideoLoadingView;
struct VideoPlayRequest;

namespace platform {
class PlayerLayerView;
class Timer;
}

class MoviePlayerViewController : public platform::ui::ViewController,
                                  public MoviePlayerDelegate,
                                  public MoviePlayerViewDataSource,
                                  public MoviePlayerViewDelegate,
                                  public NetworkMonitorManagerDelegete,
                                  public DlnaDevicesSearchProtocal {
public:
    static constexpr const char* kNibName = "MoviePlayerViewController";
    static constexpr const char* kLoadFailed = "加载视频失败";
    static constexpr const char* kNoNetworkAdvice = "当前网络不可用，请检查网络设置";
    static constexpr const char* kItemFailed = "播放视频失败";
    static constexpr const char* kPlaybackFailed = "视频播放失败";

    MoviePlayerViewController(std::vector<std::shared_ptr<CARespFile>> fileList, std::int64_t playType);
    MoviePlayerViewController(std::vector<std::shared_ptr<UploadObject>> uploadList, std::int64_t playType);
    ~MoviePlayerViewController() override;

    std::weak_ptr<platform::ui::View> playerView;
    std::shared_ptr<platform::PlayerLayerView> playerLayer;
    std::shared_ptr<MoviePlayerView> playerControlView;
    std::shared_ptr<VideoLoadingView> loadingView;
    std::shared_ptr<MoviePlayer> moviePlayer;
    std::vector<std::shared_ptr<CARespFile>> fileList;
    std::vector<std::shared_ptr<UploadObject>> uploadList;
    std::int64_t moviePlayType = 0;
    std::int64_t currentIndex = -1;
    std::int64_t currentDefinitonType = 0;
    std::string currentPlayURL;
    double currentPlayTime = 0;
    bool playLocalVideo = false;
    bool shouldHideStatusBar = false;
    std::weak_ptr<CloudAPITask> getVideoPlayUrlTask;
    std::shared_ptr<DlnaDeviceListViewController> dlnaDeviceListCtl;
    // The resume key of the current video ("video://fileid=ID" for a cloud file, the file URL of an
    // upload), the stored position still to seek to once it plays, and the save timer.
    std::string playbackCacheURL;
    double resumePlayTime = 0;
    std::shared_ptr<platform::Timer> cachePlaybackTimer;
    static constexpr double kSaveInterval = 3.0;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    bool prefersStatusBarHidden() const override { return shouldHideStatusBar; }
    bool shouldAutorotate() const override { return true; }
    bool shouldAutorotateToInterfaceOrientation(platform::ui::InterfaceOrientation) const { return true; }
    unsigned supportedInterfaceOrientations() const override;

    bool playNextDownloadUrl();
    bool canPlayNextVideo();
    void getVideoPlayURLForDefinitonType(std::int64_t definition);
    // Run through the interceptors as "MoviePlayerViewController::processvideoPlayApi".
    void processvideoPlayApi(const VideoPlayRequest& request, const std::shared_ptr<PlayUrlResult>& result,
                             const CloudAPIError& error);
    void videoPlayURLForDefiniton(const PlayUrlResult& result);
    // Run through the interceptors as "MoviePlayerViewController::playURL".
    void playURL(const std::string& url);
    void initPlayerWithURL(const std::string& url);
    void play();
    void pause();
    // Run through the interceptors as "MoviePlayerViewController::closeAction".
    void closeAction();
    void showExchangeTies();
    bool isPlaying() const;
    static bool isSupportDirectPlay(const std::string& fileName);

    void showLoadingProgress(double progress);
    void showLoadingText(const std::string& text);
    void showLoadingError(const std::string& text);
    void hideLoadingView();
    void changeStatusBarHidden(bool hidden);
    // Stores the engine's position under the resume key, or removes the entry at 0 or at the end.
    void cachePlaybackTime();
    void stopCachingPlaybackTime();

    void startNetworkMonitor();
    void stopNetworkMonitor();
    void networkMonitorShouldPauseTask() override;
    void networkMonitorShouldKeepOnTask() override;
    void networkMonitorDidClickCancel() override;

    void moviePlayerDidChangedStatus(MoviePlayer& player, std::int64_t status) override;
    void moviePlayerDidFinishPlayingSuccessfully(MoviePlayer& player, bool successfully) override;
    void moviePlayerDidPlayCurrentTime(MoviePlayer& player, double currentTime, double totalDuration) override;
    void moviePlayerDidLoadedBuffer(MoviePlayer& player, double seconds) override;
    void moviePlayerDidFinishedLoadedBuffer() override;

    bool playingMoviePlayerView(MoviePlayerView& view) override;
    std::optional<std::string> currentVideoNameForMoviePlayerView(MoviePlayerView& view) override;
    std::optional<bool> playLocalVideoForMoviePlayerView(MoviePlayerView& view) override;
    std::optional<bool> canSwitchPlayModeForMoviePlayerView(MoviePlayerView& view) override;
    void moviePlayerViewClickFinish(MoviePlayerView& view, platform::ui::Control* sender) override;
    bool moviePlayerViewClickPlay(MoviePlayerView& view, platform::ui::Control* sender) override;
    bool moviePlayerViewClickPause(MoviePlayerView& view, platform::ui::Control* sender) override;
    void moviePlayerViewClickPushToDlna(MoviePlayerView& view, platform::ui::Control* sender) override;
    std::optional<bool> moviePlayerViewClickPlayOriginalVideo(MoviePlayerView& view, platform::ui::Control* sender) override;
    std::optional<bool> moviePlayerViewClickPlayFluencyVideo(MoviePlayerView& view, platform::ui::Control* sender) override;
    void moviePlayerViewProgressSliderMoved(MoviePlayerView& view, double seconds) override;

    bool implementsDlnaDeviceSelectedRes() const override { return true; }
    void DlnaDeviceSelectedRes(const platform::Dictionary& selection) override;
    void showMediaDlnaViewController(const platform::Dictionary& selection);

    static constexpr const char* kClassName = "MoviePlayerViewController";

private:
    std::shared_ptr<MoviePlayerViewController> screenSelf();
    void playLocalAfterDelay(const std::string& url);
    void takeResumeKey(std::string key);
    std::shared_ptr<CloudAPITask> videoPlayTask_;
};
