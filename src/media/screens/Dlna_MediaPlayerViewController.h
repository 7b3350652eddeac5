// The media player screen with the movie controls over it: play, pause, seek, step, full screen,
// the switch between the stored file and the transcoded stream, and casting to a renderer. Opened
// with play type 2 as the only screen of a presented navigation controller. Interface thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "files/browser/HandOffScreens.h"
#include "media/screens/MediaPlayerViewController.h"
#include "media/screens/MoviePlayerView.h"
#include "media/screens/dlna/DlnaScreens.h"

namespace platform::ui {
class FloatingPanelController;
}

// The screen answers the player view's questions as its data source and takes its button taps as
// its delegate, so the view can stay free of playback logic. The device list reports back through
// the two Dlna protocol callbacks. No constructor is added: the inherited ones take the list and
// the play type.
class Dlna_MediaPlayerViewController : public MediaPlayerViewController,
                                       public DlnaDevicesSearchProtocal,
                                       public MoviePlayerViewDataSource,
                                       public MoviePlayerViewDelegate,
                                       public CADlnaDeviceDelegate {
public:
    static constexpr const char* kSwitching = "正在切换...";

    using MediaPlayerViewController::MediaPlayerViewController;
    ~Dlna_MediaPlayerViewController() override;

    std::shared_ptr<MoviePlayerView> playerView;
    std::shared_ptr<platform::ui::FloatingPanelController> floatingController;
    // Backs prefersStatusBarHidden, which reads nothing else. It starts false, so the status bar
    // is not hidden until this changes.
    bool shouldHideStatusBar = false;
    bool isChanging = false;
    std::shared_ptr<DlnaDeviceListViewController> dlnaDeviceListCtl;
    std::shared_ptr<CloudAPITask> getVideoPlayUrlTask;

    void viewDidLoad() override;
    void configPlayer() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void changeStatusBarHidden(bool hidden);
    bool prefersStatusBarHidden() const override { return shouldHideStatusBar; }
    void didRotateFromInterfaceOrientation(platform::ui::InterfaceOrientation from) override;
    unsigned supportedInterfaceOrientations() const override;
    void mediaIsPreparedToPlayDidChange() override;
    bool getNextDownloadUrl() override;
    void getOnlineURLInBackground(const std::string& downloadUrl) override;

    // One tenth of the duration, at least 5 s; 5 s for an undefined duration.
    static double fastSeakingDuration(double duration);
    // Works from a definition number, while getOnlineURLInBackground starts from a download
    // address that is already known.
    void getVideoPlayURLForDefiniton(std::int64_t definition);

    // A plain yes or no, unlike the optional answers below, so there is no way to say "unknown"
    // here.
    bool playingMoviePlayerView(MoviePlayerView& view) override;
    std::optional<std::string> currentVideoNameForMoviePlayerView(MoviePlayerView& view) override;
    // No value differs from 0: zero is a real position, the start of the video, while an empty
    // optional means there is no time to give. The same holds for the duration and for the
    // optional yes-or-no answers, where empty is not the same as false.
    std::optional<double> currentTimeForMoviePlayerView(MoviePlayerView& view) override;
    std::optional<double> durationForMoviePlayerView(MoviePlayerView& view) override;
    std::optional<bool> playLocalVideoForMoviePlayerView(MoviePlayerView& view) override;
    std::optional<bool> canSwitchPlayModeForMoviePlayerView(MoviePlayerView& view) override;

    void moviePlayerViewClickFinish(MoviePlayerView& view, platform::ui::Control* sender) override;
    bool moviePlayerViewClickPlay(MoviePlayerView& view, platform::ui::Control* sender) override;
    bool moviePlayerViewClickPause(MoviePlayerView& view, platform::ui::Control* sender) override;
    // Receives a position in seconds, not a fraction of the slider's width, so it compares
    // directly with the current time and the duration.
    void moviePlayerViewProgressSliderMoved(MoviePlayerView& view, double seconds) override;
    bool moviePlayerViewClickPrevious(MoviePlayerView& view, platform::ui::Control* sender) override;
    bool moviePlayerViewClickNext(MoviePlayerView& view, platform::ui::Control* sender) override;
    void moviePlayerViewClickFullScreen(MoviePlayerView& view, platform::ui::Control* sender) override;
    std::optional<bool> moviePlayerViewClickPlayOriginalVideo(MoviePlayerView& view, platform::ui::Control* sender) override;
    std::optional<bool> moviePlayerViewClickPlayFluencyVideo(MoviePlayerView& view, platform::ui::Control* sender) override;
    void moviePlayerViewClickPushToDlna(MoviePlayerView& view, platform::ui::Control* sender) override;

    // Tells a caller that the callback after it is really handled. The two belong together: if the
    // handler goes, this answer must go too. The close callback is paired in the same way.
    bool implementsDlnaDeviceSelectedRes() const override { return true; }
    void DlnaDeviceSelectedRes(const platform::Dictionary& selection) override;
    bool implementsDlnaDeviceDidClickClose() const override { return true; }
    void DlnaDeviceDidClickClose() override;
    // Takes the same kind of selection dictionary as DlnaDeviceSelectedRes, so a device choice can
    // be passed on without being unpacked.
    void showMediaDlnaViewController(const platform::Dictionary& selection);

private:
    // Gives a shared pointer typed as this class; holding it keeps the screen alive across a call,
    // which a raw this pointer cannot do.
    std::shared_ptr<Dlna_MediaPlayerViewController> dlnaSelf();
    std::string currentFileName() const;
    bool playerPlaying() const;
};
