/*
 * Shows its own controls over the base class's movie player and hands the current file to a
 * casting screen once a device is picked. The controls view reads its state from this screen as
 * data source and reports taps to it as delegate, and most of these calls end in the movie player.
 * Changing the quality raises `isChanging`, takes the player down and gets the media anew, and the
 * hand-off button stays disabled until the new media is prepared. The device choice comes back as
 * a dictionary, from which the casting screen is built and presented on a navigation stack of its
 * own.
 */
#include "media/screens/Dlna_MediaPlayerViewController.h"

#include <algorithm>
#include <cmath>

#include "CloudAPI/Classes/CAPreviewTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/Swizzle.h"
#include "files/browser/FileListWorkerViewController.h"
#include "media/screens/VideoLoadingView.h"
#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/dispatch.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/floating_panel.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "shell/base/CustomBarNavationController.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(Dlna_MediaPlayerViewController, "Dlna_MediaPlayerViewController", "MediaPlayerViewController");

namespace {

// The tablet's controls have the same parts as the phone's.
CV_REGISTER_NIB("MoviePlayerView_iPad", [](const std::shared_ptr<platform::Object>& owner) {
    return platform::ui::Nib::load("MoviePlayerView", owner);
});

// Goes by the extension alone: "Clip.MP4" gives true, a name without a dot false. The answer
// decides whether the controls may switch the play mode, and whether the original is played as the
// file itself or through an address asked for with definition 2.
bool directlyPlayable(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot + 1);
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF, and bytes of a UTF-8 name are negative where char is signed.
    std::ranges::transform(ext, ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == "mov" || ext == "mp4";
}

}  // namespace

Dlna_MediaPlayerViewController::~Dlna_MediaPlayerViewController() {
    // Others, such as its superview, may still hold the controls view, so it is told to forget
    // this screen before the reference is dropped.
    if (playerView) {
        playerView->setDataSource(nullptr);
        playerView->setDelegate(nullptr);
    }
    playerView.reset();
    if (floatingController) floatingController->dismissAnimated(false);
    floatingController.reset();
    dlnaDeviceListCtl.reset();
    // The request's callback holds the screen only weakly, so cancelling here ends work nobody
    // waits for; it is not what keeps the callback off a destroyed screen.
    if (getVideoPlayUrlTask) CloudAPI::cancelTask(getVideoPlayUrlTask);
}

std::shared_ptr<Dlna_MediaPlayerViewController> Dlna_MediaPlayerViewController::dlnaSelf() {
    // shared_from_this() needs a living shared owner, so this must not be called from the
    // constructor or the destructor.
    return std::static_pointer_cast<Dlna_MediaPlayerViewController>(shared_from_this());
}

std::string Dlna_MediaPlayerViewController::currentFileName() const { return currentPlayingFileName; }

void Dlna_MediaPlayerViewController::viewDidLoad() {
    callSuper(typeid(MediaPlayerViewController), "viewDidLoad", [&] { MediaPlayerViewController::viewDidLoad(); });
    // Controls that are already in place are unhooked and removed first; otherwise two sets would
    // lie on top of each other and both would report to this screen.
    if (playerView && playerView->superview()) {
        playerView->setDataSource(nullptr);
        playerView->setDelegate(nullptr);
        playerView->removeFromSuperview();
    }
    const char* layout = platform::Device::isTablet() ? "MoviePlayerView_iPad" : "MoviePlayerView";
    playerView = platform::ui::Nib::instantiate<MoviePlayerView>(layout);
    // Without a layout the screen carries on with no controls, which is why playerView has to be
    // tested wherever it is used.
    if (!playerView) return;
    const auto self = dlnaSelf();
    playerView->setDelegate(std::static_pointer_cast<MoviePlayerViewDelegate>(self));
    playerView->setDataSource(std::static_pointer_cast<MoviePlayerViewDataSource>(self));
    playerView->setFrame(view()->bounds());
    playerView->initCodeView();
    playerView->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    view()->addSubview(playerView);
    // The loading indicator stays above the controls.
    if (loadingView) view()->bringSubviewToFront(loadingView.get());
}

void Dlna_MediaPlayerViewController::configPlayer() {
    if (!playerCtrl) return;
    const auto& player = playerCtrl->moviePlayer();
    // With style None the player's built-in buttons do not appear beside those of playerView.
    player->setControlStyle(platform::MovieControlStyle::None);
    player->view()->setBackgroundColor(platform::Color::clear());
    if (const auto navigation = playerCtrl->navigationController()) navigation->setNavigationBarHidden(true, false);
}

void Dlna_MediaPlayerViewController::viewWillAppear(bool animated) {
    callSuper(typeid(MediaPlayerViewController), "viewWillAppear", [&](bool a) { MediaPlayerViewController::viewWillAppear(a); }, animated);
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    // Takes back the false that showMediaDlnaViewController() sets, once this screen shows again.
    canDismiss = true;
    changeStatusBarHidden(true);
}

void Dlna_MediaPlayerViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(MediaPlayerViewController), "viewWillDisappear", [&](bool a) { MediaPlayerViewController::viewWillDisappear(a); }, animated);
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
}

void Dlna_MediaPlayerViewController::viewDidDisappear(bool animated) {
    callSuper(typeid(MediaPlayerViewController), "viewDidDisappear", [&](bool a) { MediaPlayerViewController::viewDidDisappear(a); }, animated);
    // The status bar returns only after the screen has gone, whereas the navigation bar is already
    // back in viewWillDisappear(), before the transition.
    changeStatusBarHidden(false);
}

void Dlna_MediaPlayerViewController::changeStatusBarHidden(bool hidden) {
    // This Info.plist key decides who controls the status bar. When it is true, the screen keeps a
    // flag and asks for the appearance to be read again; otherwise the application-wide switch is
    // set.
    if (platform::Bundle::main().objectForInfoDictionaryKey("UIViewControllerBasedStatusBarAppearance").toBool(false)) {
        shouldHideStatusBar = hidden;
        setNeedsStatusBarAppearanceUpdate();
    } else {
        platform::ui::Screen::main().setStatusBarHidden(hidden);
    }
    // The stack places its screen below the status bar while one shows.
    if (const auto navigation = navigationController(); navigation && navigation->isViewLoaded()) {
        // Marks the layout as stale and runs it at once, so the stack moves together with the
        // status bar and not one layout pass later.
        navigation->view()->setNeedsLayout();
        navigation->view()->layoutIfNeeded();
    }
}

void Dlna_MediaPlayerViewController::didRotateFromInterfaceOrientation(platform::ui::InterfaceOrientation from) {
    MediaPlayerViewController::didRotateFromInterfaceOrientation(from);
    if (playerView) playerView->setFrame(view()->bounds());
}

unsigned Dlna_MediaPlayerViewController::supportedInterfaceOrientations() const {
    return platform::Device::isTablet() ? platform::ui::InterfaceOrientationMaskAll
                                        : platform::ui::InterfaceOrientationMaskLandscape;
}

void Dlna_MediaPlayerViewController::mediaIsPreparedToPlayDidChange() {
    MediaPlayerViewController::mediaIsPreparedToPlayDidChange();
    if (playerView && playerView->pushToDlnaBtn) playerView->pushToDlnaBtn->setEnabled(true);
    // Ends a switch to the original file. For an address asked for by definition the flag was
    // already cleared when the answer came.
    isChanging = false;
    if (playerView) playerView->updateCurrentPlayModeBtn();
}

bool Dlna_MediaPlayerViewController::getNextDownloadUrl() {
    // The base is asked first so that its work is done on every call; the flag only changes the
    // answer. With the two swapped, moviePlayerViewClickPlayOriginalVideo() would fetch nothing,
    // because it raises the flag just before it calls this.
    return MediaPlayerViewController::getNextDownloadUrl() || isChanging;
}

// The string is not used: the address is asked for by the current file's id, with the same
// definition as the fluency button.
void Dlna_MediaPlayerViewController::getOnlineURLInBackground(const std::string&) { getVideoPlayURLForDefiniton(1); }

// The step of the previous and next buttons, in seconds: a tenth of the duration but at least 5. A
// 20-second clip moves by 5, a 600-second video by 60. A duration that is zero, negative, infinite
// or NaN gives 5.
double Dlna_MediaPlayerViewController::fastSeakingDuration(double duration) {
    if (!std::isfinite(duration) || duration <= 0) return 5;
    return std::max(5.0, duration / 10);
}

void Dlna_MediaPlayerViewController::getVideoPlayURLForDefiniton(std::int64_t definition) {
    // An index of -1 is possible, as moviePlayerViewClickPlayOriginalVideo() sets it. Returning
    // here, before anything is changed, leaves the running player alone.
    if (currentIndex < 0 || currentIndex >= static_cast<std::int32_t>(fileList.size())) return;
    const auto& file = fileList[static_cast<std::size_t>(currentIndex)];
    if (!file) return;
    if (playerView && playerView->pushToDlnaBtn) playerView->pushToDlnaBtn->setEnabled(false);
    // Raised before the player is removed, so that getNextDownloadUrl() already answers true
    // should the removal lead to a call of it.
    isChanging = true;
    removePlayer();
    // 1 goes with an address fetched here, 0 with the original file.
    playType = 1;
    VideoPlayRequest request;
    request.fileId = file->fileId;
    request.definiton = definition;
    request.procotolType = 3;
    std::weak_ptr<Dlna_MediaPlayerViewController> weak = dlnaSelf();
    auto block = std::make_shared<CAVideoPlayBlock>();
    // Capturing `block` keeps the request object alive for as long as its callback is held. The
    // screen is captured weakly, so a running request does not keep a closed screen alive.
    getVideoPlayUrlTask = block->videoPlayApi(request, [weak, block](std::shared_ptr<PlayUrlResult> result,
                                                                     const CloudAPIError& error) {
        // The screen is touched on the main queue only, whatever thread the answer comes on. The
        // weak pointer is locked there and not before, so a screen that went away in between is
        // noticed.
        platform::DispatchQueue::main()->async([weak, result, error] {
            const auto self = weak.lock();
            if (!self) return;
            // The request is over, so the destructor has nothing left to cancel.
            self->getVideoPlayUrlTask.reset();
            // Cleared before the error test, so that it falls on failure too; otherwise
            // getNextDownloadUrl() would go on answering true.
            self->isChanging = false;
            if (error.code != 0 || !result || result->url.empty()) {
                self->showError(kDataLoadFailed);
                return;
            }
            self->playURL(result->url);
        });
    });
}

// True implies that playerCtrl exists, so callers use it after a true answer without testing it
// again.
bool Dlna_MediaPlayerViewController::playerPlaying() const {
    return playerCtrl && playerCtrl->moviePlayer()->playbackState() == platform::MoviePlaybackState::Playing;
}

bool Dlna_MediaPlayerViewController::playingMoviePlayerView(MoviePlayerView&) {
    // Stricter than playerPlaying(): the controls are told of playback only once the media is
    // prepared as well.
    return playerPlaying() && playerCtrl->moviePlayer()->isPreparedToPlay();
}

std::optional<std::string> Dlna_MediaPlayerViewController::currentVideoNameForMoviePlayerView(MoviePlayerView&) {
    return currentPlayingFileName;
}

std::optional<double> Dlna_MediaPlayerViewController::currentTimeForMoviePlayerView(MoviePlayerView&) {
    if (!playerCtrl) return 0.0;
    const double t = playerCtrl->moviePlayer()->currentPlaybackTime();
    return std::isfinite(t) ? t : 0.0;
}

std::optional<double> Dlna_MediaPlayerViewController::durationForMoviePlayerView(MoviePlayerView&) {
    const double d = playerCtrl ? playerCtrl->moviePlayer()->duration() : 0;
    // NaN compares false and so becomes 0 here. Infinity passes through, and fastSeakingDuration()
    // deals with it.
    return d > 0 ? d : 0.0;
}

std::optional<bool> Dlna_MediaPlayerViewController::playLocalVideoForMoviePlayerView(MoviePlayerView&) {
    return !uploadList.empty();
}

std::optional<bool> Dlna_MediaPlayerViewController::canSwitchPlayModeForMoviePlayerView(MoviePlayerView&) {
    return directlyPlayable(currentFileName());
}

void Dlna_MediaPlayerViewController::moviePlayerViewClickFinish(MoviePlayerView&, platform::ui::Control*) {
    // While a video plays, the tap removes the player and returns without calling closeScreen(). A
    // paused video counts as not playing, so the tap then closes the screen.
    if (playerPlaying()) {
        removePlayer();
        return;
    }
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    closeScreen();
}

bool Dlna_MediaPlayerViewController::moviePlayerViewClickPlay(MoviePlayerView&, platform::ui::Control*) {
    if (playerCtrl && !playerPlaying()) {
        playerCtrl->moviePlayer()->play();
        playerCtrl->moviePlayer()->setScalingMode(platform::MovieScalingMode::AspectFit);
    }
    return false;
}

bool Dlna_MediaPlayerViewController::moviePlayerViewClickPause(MoviePlayerView&, platform::ui::Control*) {
    if (playerPlaying()) playerCtrl->moviePlayer()->pause();
    return false;
}

void Dlna_MediaPlayerViewController::moviePlayerViewProgressSliderMoved(MoviePlayerView&, double seconds) {
    if (playerCtrl) playerCtrl->moviePlayer()->setCurrentPlaybackTime(seconds);
}

bool Dlna_MediaPlayerViewController::moviePlayerViewClickPrevious(MoviePlayerView& view, platform::ui::Control*) {
    if (!playerCtrl) return false;
    const auto& player = playerCtrl->moviePlayer();
    const double step = fastSeakingDuration(durationForMoviePlayerView(view).value_or(0));
    // Three seconds into a 20-second clip the step of 5 would lead to -2, so the position is held
    // at 0.
    player->setCurrentPlaybackTime(std::max(0.0, player->currentPlaybackTime() - step));
    return false;
}

bool Dlna_MediaPlayerViewController::moviePlayerViewClickNext(MoviePlayerView& view, platform::ui::Control*) {
    if (!playerCtrl) return false;
    const auto& player = playerCtrl->moviePlayer();
    const double step = fastSeakingDuration(durationForMoviePlayerView(view).value_or(0));
    player->setCurrentPlaybackTime(player->currentPlaybackTime() + step);
    return false;
}

void Dlna_MediaPlayerViewController::moviePlayerViewClickFullScreen(MoviePlayerView& view, platform::ui::Control*) {
    if (!playerCtrl || !view.fullButton) return;
    const auto& player = playerCtrl->moviePlayer();
    // Any mode other than AspectFit leads back to AspectFit. The images show what the next tap
    // does: after a change to fill the button gets the "Small" pair, after a change to fit the
    // "Big" pair.
    const bool fit = player->scalingMode() == platform::MovieScalingMode::AspectFit;
    player->setScalingMode(fit ? platform::MovieScalingMode::AspectFill : platform::MovieScalingMode::AspectFit);
    const char* normal = fit ? "ipad_videoSmall@2x.png" : "ipad_videoBig@2x.png";
    const char* highlighted = fit ? "ipad_videoSmall_h@2x.png" : "ipad_videoBig_h@2x.png";
    view.fullButton->setImage(platform::Image::named(normal), platform::ui::ControlState::Normal);
    view.fullButton->setImage(platform::Image::named(highlighted), platform::ui::ControlState::Highlighted);
    view.fullButton->setBackgroundImage(platform::Image{}, platform::ui::ControlState::Normal);
}

std::optional<bool> Dlna_MediaPlayerViewController::moviePlayerViewClickPlayOriginalVideo(MoviePlayerView&,
                                                                                          platform::ui::Control*) {
    showLoadingViewWithTip(kSwitching);
    if (directlyPlayable(currentFileName())) {
        if (playerView && playerView->pushToDlnaBtn) playerView->pushToDlnaBtn->setEnabled(false);
        // Stays raised until mediaIsPreparedToPlayDidChange(), since no callback of this method
        // lowers it.
        isChanging = true;
        removePlayer();
        playType = 0;
        // While the index is -1, getVideoPlayURLForDefiniton() and
        // moviePlayerViewClickPushToDlna() return without doing anything.
        currentIndex = -1;
        getNextDownloadUrl();
    } else {
        getVideoPlayURLForDefiniton(2);
    }
    return false;
}

std::optional<bool> Dlna_MediaPlayerViewController::moviePlayerViewClickPlayFluencyVideo(MoviePlayerView&,
                                                                                         platform::ui::Control*) {
    getVideoPlayURLForDefiniton(1);
    showLoadingViewWithTip(kSwitching);
    return false;
}

void Dlna_MediaPlayerViewController::moviePlayerViewClickPushToDlna(MoviePlayerView&, platform::ui::Control*) {
    if (currentIndex < 0 || currentIndex >= static_cast<std::int32_t>(fileList.size())) return;
    const auto& file = fileList[static_cast<std::size_t>(currentIndex)];
    if (!file) return;
    // A tablet gets a new picker in a floating panel on each tap. A phone keeps one list and
    // slides it in over the video, and a tap while it shows takes it away again.
    if (platform::Device::isTablet()) {
        const auto& maker = FileListHandOffs::installed().dlnaDevicePicker;
        if (!maker) return;
        auto picker = maker({file}, 0, std::static_pointer_cast<CADlnaDeviceDelegate>(dlnaSelf()));
        if (!picker) return;
        floatingController = std::make_shared<platform::ui::FloatingPanelController>();
        if (const auto root = Util::rootViewController()) floatingController->showInView(root->view(), picker, true);
        return;
    }
    if (!dlnaDeviceListCtl) {
        dlnaDeviceListCtl = std::make_shared<DlnaDeviceListViewController>();
        dlnaDeviceListCtl->initDlnaDataSource({file}, 0);
        dlnaDeviceListCtl->setDelegate(std::static_pointer_cast<DlnaDevicesSearchProtocal>(dlnaSelf()));
    }
    // isViewLoaded() comes first, so a list that was never shown is not asked for its view.
    if (dlnaDeviceListCtl->isViewLoaded() && dlnaDeviceListCtl->view()->superview()) {
        dlnaDeviceListCtl->dismissWithAnimate(true);
        return;
    }
    const auto bounds = view()->bounds();
    const auto size = dlnaDeviceListCtl->getInfoViewOriSize();
    // Puts the list at the right edge in its own size: with bounds 800 wide and a list 300 wide it
    // starts at x = 500.
    dlnaDeviceListCtl->pushInViewTransition(view(), bounds, {bounds.width() - size.width, 0, size.width, size.height}, 3);
    // DlnaDeviceDidClickClose() resumes what is paused here.
    if (playerPlaying()) playerCtrl->moviePlayer()->pause();
}

void Dlna_MediaPlayerViewController::DlnaDeviceSelectedRes(const platform::Dictionary& selection) {
    // The panel goes without animation, so its departure does not overlap with the casting screen
    // being presented. On a phone there is no panel and these two lines do nothing.
    if (floatingController) floatingController->dismissAnimated(false);
    floatingController.reset();
    showMediaDlnaViewController(selection);
}

void Dlna_MediaPlayerViewController::DlnaDeviceDidClickClose() {
    // Reuses the tap handler, which ignores the control it is given and starts only a player that
    // exists and is not already playing.
    if (playerView) moviePlayerViewClickPlay(*playerView, nullptr);
}

void Dlna_MediaPlayerViewController::showMediaDlnaViewController(const platform::Dictionary& selection) {
    canDismiss = false;
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    HandOffFiles files;
    // Anything but an array leaves the list empty, and entries that are not a CARespFile are
    // dropped, so the casting screen receives no null files.
    if (const auto* array = selection.at("DLNADATASOURCE").asArray())
        for (const auto& item : *array)
            if (auto file = item.asObject<CARespFile>()) files.push_back(std::move(file));
    // The casting object comes from the selection. Handing it on keeps it alive after the device
    // list is gone, and with it the kit, which stops when the last such object is destroyed.
    auto control = std::make_shared<MediaDlnaCtrViewController>(std::move(files), selection.at("DLNACURINDEX").toInt(),
                                                                selection.at("DLNAMEDIACTR").asObject<DLNAMediaController>());
    auto stack = CustomBarNavationController::load(nullptr);
    if (!stack) return;
    stack->navigationBar()->setBarTintColor(Util::defaultNavigationBarColor());
    stack->setViewControllers({control}, false);
    // Presented from the root controller in a stack of its own, so it does not depend on the stack
    // this screen sits in.
    if (const auto root = Util::rootViewController()) root->presentViewController(stack, true);
}
