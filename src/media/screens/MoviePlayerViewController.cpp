/*
 * Plays a list of cloud files, or of uploads, one after another in landscape, under a
 * MoviePlayerView whose data source and delegate it is. For each entry it picks a local path or
 * asks the cloud for a play url; both ways end in playURL, which loads the shared MoviePlayer and
 * puts a fresh picture layer into the layout's area. The player's status, buffer and finish calls
 * then drive the loading view, the resume point, the save timer and the step to the next entry.
 * currentIndex, playLocalVideo, playbackCacheURL and currentPlayURL carry the state between these
 * steps, so they must be set before playURL runs. Asynchronous callbacks hold the screen weakly
 * and do nothing once it is gone.
 */
#include "media/screens/MoviePlayerViewController.h"

#include <cmath>
#include <cstdio>

#include "CloudAPI/Classes/CAPreviewTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/Swizzle.h"
#include "media/MoviePlaybackCache.h"
#include "media/screens/VideoLoadingView.h"
#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/media/player_view.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "shell/base/CustomBarNavationController.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/GeneralDownloadManager.h"
#include "transfer/engine/UploadObject.h"

CV_REGISTER_CLASS(MoviePlayerViewController, "MoviePlayerViewController", "UIViewController");
// These strings must match the names given to Interceptors::run in the three methods below; rename
// them together.
CV_DECLARE_METHODS("MoviePlayerViewController::processvideoPlayApi", "MoviePlayerViewController::closeAction",
                   "MoviePlayerViewController::playURL");

namespace {

// The layout: the picture area over the whole screen.
CV_REGISTER_NIB(MoviePlayerViewController::kNibName, [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<platform::ui::View>(platform::ui::Screen::main().bounds());
    root->setBackgroundColor(platform::Color::black());
    root->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    auto area = std::make_shared<platform::ui::View>(root->bounds());
    area->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    area->setBackgroundColor(platform::Color::black());
    root->addSubview(area);
    // playerView is a weak reference: the root's list of subviews keeps the area alive, so users
    // of playerView have to lock it and cope with null.
    if (const auto screen = std::dynamic_pointer_cast<MoviePlayerViewController>(owner)) screen->playerView = area;
    return platform::ui::Nib::Objects{root};
});

// For the log only. The caller checks for 0 to 3 first, so the empty default is not printed.
const char* statusName(std::int64_t status) {
    switch (status) {
    case 0: return "Stopped";
    case 1: return "PrepareToPlay";
    case 2: return "Playing";
    case 3: return "Paused";
    default: return "";
    }
}

// A missing key counts as false, which sends changeStatusBarHidden down the branch that sets the
// bar on the screen itself.
bool statusBarByController() {
    return platform::Bundle::main().objectForInfoDictionaryKey("UIViewControllerBasedStatusBarAppearance").toBool(false);
}

}  // namespace

// Each constructor fills one list and leaves the other empty; canPlayNextVideo relies on that,
// since one currentIndex serves both lists.
MoviePlayerViewController::MoviePlayerViewController(std::vector<std::shared_ptr<CARespFile>> files, std::int64_t playType)
    : ViewController(kNibName), fileList(std::move(files)), moviePlayType(playType) {}

MoviePlayerViewController::MoviePlayerViewController(std::vector<std::shared_ptr<UploadObject>> uploads,
                                                     std::int64_t playType)
    : ViewController(kNibName), uploadList(std::move(uploads)), moviePlayType(playType) {}

// The delegate is dropped before stop(), so that a status change caused by stopping cannot call
// back into an object under destruction, where screenSelf() could no longer give a shared pointer.
MoviePlayerViewController::~MoviePlayerViewController() {
    if (cachePlaybackTimer) cachePlaybackTimer->invalidate();
    if (moviePlayer) {
        moviePlayer->setDelegate(nullptr);
        moviePlayer->stop();
    }
}

// Needs a shared_ptr that already owns the screen, so it must not be called from the constructor
// or the destructor.
std::shared_ptr<MoviePlayerViewController> MoviePlayerViewController::screenSelf() {
    return std::static_pointer_cast<MoviePlayerViewController>(shared_from_this());
}

// Besides answering, this fits the picture layer to the area again on a tablet, so the query has a
// visible side effect there.
unsigned MoviePlayerViewController::supportedInterfaceOrientations() const {
    if (platform::Device::isTablet() && playerLayer)
        if (const auto area = playerView.lock()) playerLayer->setFrame(area->bounds());
    return platform::ui::InterfaceOrientationMaskLandscape;
}

void MoviePlayerViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    // One before the first entry: canPlayNextVideo raises the index before it reads the list, so
    // the first call lands on 0.
    currentIndex = -1;
    const auto self = screenSelf();
    playerControlView = MoviePlayerView::create(view()->bounds());
    playerControlView->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    // The control view keeps both references weakly, so the screen owning the view makes no
    // ownership cycle.
    playerControlView->setDataSource(self);
    playerControlView->setDelegate(self);
    view()->addSubview(playerControlView);
    loadingView = VideoLoadingView::create();
    const auto bounds = view()->bounds();
    loadingView->setCenter({bounds.width() / 2, bounds.height() / 2});
    // Added after the control view, so the loading view lies above the controls.
    view()->addSubview(loadingView);
    loadingView->setLoadingProgress(0);
}

void MoviePlayerViewController::viewWillAppear(bool animated) {
    callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    changeStatusBarHidden(true);
    // The player is created with the first url, so coming back to a screen that has one does not
    // move on to the next video.
    if (!moviePlayer) playNextDownloadUrl();
}

void MoviePlayerViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(ViewController), "viewWillDisappear", [&](bool a) { ViewController::viewWillDisappear(a); }, animated);
    changeStatusBarHidden(false);
    if (moviePlayer && moviePlayer->isPlaying()) pause();
}

// The position is read before stop(), while the player still stands where the person left it.
// Saving here also covers the time since the last timer tick, which would be lost otherwise. The
// monitor is stopped last and only matters for a video from the network.
void MoviePlayerViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    dismissViewController(animated, std::move(completion));
    cachePlaybackTime();   // where the person left it, however soon
    stopCachingPlaybackTime();
    if (moviePlayer) moviePlayer->stop();
    stopNetworkMonitor();
}

void MoviePlayerViewController::changeStatusBarHidden(bool hidden) {
    shouldHideStatusBar = hidden;
    if (statusBarByController()) setNeedsStatusBarAppearanceUpdate();
    else platform::ui::Screen::main().setStatusBarHidden(hidden);
}

// Only the text after the last dot counts, in any case: "Clip.MP4" gives "mp4" and true,
// "a.mp4.mkv" gives "mkv" and false, and a name without a dot is false.
bool MoviePlayerViewController::isSupportDirectPlay(const std::string& fileName) {
    const auto dot = fileName.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = fileName.substr(dot + 1);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "mov" || ext == "mp4";
}

// The controls are refreshed after the index has moved, because they ask this screen for the name
// and the local flag of the current entry. False means that the list is used up.
bool MoviePlayerViewController::playNextDownloadUrl() {
    const bool next = canPlayNextVideo();
    if (next && playerControlView) playerControlView->updateCurrentVideoInfo();
    return next;
}

// The url is copied into the callback, and the weak reference means that a screen closed within
// that second starts nothing.
void MoviePlayerViewController::playLocalAfterDelay(const std::string& url) {
    std::weak_ptr<MoviePlayerViewController> weak = screenSelf();
    platform::DispatchQueue::main()->after(1.0, [weak, url] {
        if (const auto self = weak.lock()) self->playURL(url);
    });
}

// The old timer has to go before the key changes: its tick reads playbackCacheURL when it fires
// and would store the previous video's position under the new key. An empty key turns off both
// resuming and saving for this entry.
void MoviePlayerViewController::takeResumeKey(std::string key) {
    stopCachingPlaybackTime();
    playbackCacheURL = std::move(key);
    resumePlayTime = playbackCacheURL.empty() ? 0 : MoviePlaybackCache::sharedMoviePlaybackCache().cachedPlaybackTimeWithURL(playbackCacheURL);
}

// Only a point inside the video is worth keeping. In a video of 100 s, 95 is stored, while 0 or
// exactly 100 removes the entry, so the next viewing starts at the beginning.
void MoviePlayerViewController::cachePlaybackTime() {
    if (!moviePlayer || playbackCacheURL.empty()) return;
    const double seconds = moviePlayer->currentPlaybackTime();
    auto& cache = MoviePlaybackCache::sharedMoviePlaybackCache();
    if (seconds != 0 && seconds != moviePlayer->totalDuration()) cache.cachePlaybackTime(seconds, playbackCacheURL);
    else cache.removeCache(playbackCacheURL);
}

// The pointer is cleared as well as the timer stopped, because moviePlayerDidChangedStatus starts
// a new timer only when there is none. Calling it twice does no harm.
void MoviePlayerViewController::stopCachingPlaybackTime() {
    if (cachePlaybackTimer) cachePlaybackTimer->invalidate();
    cachePlaybackTimer.reset();
}

// Moves to the next entry and starts fetching or loading it. True means that an entry was taken,
// not that it plays; errors show up later in the loading view. With three files and currentIndex
// 2, 3 < 3 fails, the upload list is empty, and the answer is false.
bool MoviePlayerViewController::canPlayNextVideo() {
    if (currentIndex + 1 < static_cast<std::int64_t>(fileList.size())) {
        ++currentIndex;
        const auto& file = fileList[static_cast<std::size_t>(currentIndex)];
        playLocalVideo = false;
        // The key is built from the file id rather than the play url, so a downloaded copy and a
        // stream of the same file share one resume point.
        takeResumeKey(file ? "video://fileid=" + std::to_string(file->fileId) : std::string());
        std::int64_t definition = 1;
        // Play type 0 asks for definition 3 and may use a downloaded copy instead; any other type
        // asks for definition 1 and goes to the cloud without looking for a copy.
        if (moviePlayType == 0) {
            definition = 3;
            const auto task = file ? GeneralDownloadManager::instance()->GetDownloadTaskByFileId(file->fileId) : nullptr;
            if (task && task->state() == 1) {
                playLocalVideo = true;
                playLocalAfterDelay("file://" + task->getFilePath().value_or(""));
            }
        }
        if (!playLocalVideo) getVideoPlayURLForDefinitonType(definition);
        return true;
    }
    // Uploads play for type 0 only; with another type the method falls through to false. The path
    // of the upload serves as both address and resume key.
    if (currentIndex + 1 < static_cast<std::int64_t>(uploadList.size()) && moviePlayType == 0) {
        playLocalVideo = true;
        ++currentIndex;
        const auto& upload = uploadList[static_cast<std::size_t>(currentIndex)];
        const auto url = upload ? upload->fileURL().value_or("") : std::string();
        takeResumeKey(url);
        playLocalAfterDelay(url);
        return true;
    }
    return false;
}

// Asks the cloud for the current file's url. An index outside the file list or a null file returns
// without a request, so for uploads this does nothing.
void MoviePlayerViewController::getVideoPlayURLForDefinitonType(std::int64_t definition) {
    if (currentIndex < 0 || currentIndex >= static_cast<std::int64_t>(fileList.size())) return;
    const auto& file = fileList[static_cast<std::size_t>(currentIndex)];
    if (!file) return;
    VideoPlayRequest request;
    request.fileId = file->fileId;
    request.definiton = definition;
    request.procotolType = 3;
    // Remembered before the answer comes, so that pressing play after a failed request asks for
    // the same definition again.
    currentDefinitonType = definition;
    std::weak_ptr<MoviePlayerViewController> weak = screenSelf();
    auto block = std::make_shared<CAVideoPlayBlock>();
    // The callback holds block, which keeps the request object alive beyond this method.
    videoPlayTask_ = block->videoPlayApi(request, [weak, request, block](std::shared_ptr<PlayUrlResult> result,
                                                                          const CloudAPIError& error) {
        // The answer is handled on the main queue, where the views and the player are used. Being
        // queued, the reset below also runs after videoPlayTask_ has been assigned, even if the
        // answer arrives during the call.
        platform::DispatchQueue::main()->async([weak, request, result, error] {
            const auto self = weak.lock();
            if (!self) return;
            self->videoPlayTask_.reset();
            // Set again from the request itself: when two requests overlap, the definition follows
            // the answer being handled now.
            self->currentDefinitonType = request.definiton;
            self->processvideoPlayApi(request, result, error);
        });
    });
    getVideoPlayUrlTask = videoPlayTask_;
}

void MoviePlayerViewController::processvideoPlayApi(const VideoPlayRequest& request,
                                                    const std::shared_ptr<PlayUrlResult>& result,
                                                    const CloudAPIError& error) {
    // The lambda captures nothing and gets the screen and the arguments as parameters, as the
    // explicit signature requires. An error code, a missing result and an empty url all end in the
    // same message.
    platform::Interceptors::run<void(MoviePlayerViewController&, const VideoPlayRequest&,
                                     const std::shared_ptr<PlayUrlResult>&, const CloudAPIError&)>(
        className(), "MoviePlayerViewController::processvideoPlayApi",
        [](MoviePlayerViewController& self, const VideoPlayRequest&, const std::shared_ptr<PlayUrlResult>& answer,
           const CloudAPIError& failure) {
            if (failure.code != 0 || !answer || answer->url.empty()) {
                self.showLoadingError(kLoadFailed);
                return;
            }
            self.videoPlayURLForDefiniton(*answer);
        },
        *this, request, result, error);
}

void MoviePlayerViewController::videoPlayURLForDefiniton(const PlayUrlResult& result) {
    // Kept for later: the play button and networkMonitorShouldKeepOnTask use it to tell whether
    // there is an address to play. Local videos call playURL directly and leave it alone.
    currentPlayURL = result.url;
    playURL(currentPlayURL);
}

void MoviePlayerViewController::playURL(const std::string& url) {
    platform::Interceptors::run<void(MoviePlayerViewController&, const std::string&)>(
        className(), "MoviePlayerViewController::playURL",
        [](MoviePlayerViewController& self, const std::string& address) {
            self.initPlayerWithURL(address);
            self.startNetworkMonitor();
        },
        *this, url);
}

// The MoviePlayer is created once and reused for later urls, while the layer is rebuilt each time.
// If the player refuses the url, the old layer is already gone and the error shows over the black
// area.
void MoviePlayerViewController::initPlayerWithURL(const std::string& url) {
    if (playerLayer) {
        playerLayer->removeFromSuperview();
        playerLayer.reset();
    }
    if (!moviePlayer) {
        moviePlayer = MoviePlayer::create();
        moviePlayer->setDelegate(screenSelf());
    }
    if (!moviePlayer->playURL(url)) {
        showLoadingError(kItemFailed);
        return;
    }
    const auto area = playerView.lock();
    if (!area) return;
    playerLayer = std::make_shared<platform::PlayerLayerView>(area->bounds());
    playerLayer->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    // Read after playURL has accepted the address, so the layer shows the player that belongs to
    // this url.
    playerLayer->setPlayer(moviePlayer->player());
    area->addSubview(playerLayer);
}

void MoviePlayerViewController::play() {
    if (moviePlayer) moviePlayer->play();
    // Resuming watches the network again, since the monitor may have been stopped once the whole
    // video was buffered.
    startNetworkMonitor();
}

void MoviePlayerViewController::pause() {
    if (moviePlayer) moviePlayer->pause();
}

// Pausing comes first, so the position that the dismissal saves no longer runs on.
void MoviePlayerViewController::closeAction() {
    platform::Interceptors::run<void(MoviePlayerViewController&)>(className(), "MoviePlayerViewController::closeAction",
                                                                  [](MoviePlayerViewController& self) {
                                                                      self.pause();
                                                                      self.dismissViewControllerAnimated(true);
                                                                  },
                                                                  *this);
}

// Prepares a change of definition. The position is noted while the old stream is still loaded; for
// play type 0 moviePlayerDidChangedStatus seeks there when the new stream plays. Switching at 754
// s makes the new stream go to 754 s.
void MoviePlayerViewController::showExchangeTies() {
    pause();
    showLoadingText("正在切换...");
    currentPlayTime = moviePlayer ? moviePlayer->currentPlaybackTime() : 0;
}

// Goes by the rate of the underlying player, not by MoviePlayer's status; without a player it is
// false. The control view picks its play or pause button from this answer.
bool MoviePlayerViewController::isPlaying() const {
    return moviePlayer && moviePlayer->player() && moviePlayer->player()->rate() != 0;
}

// Progress is a fraction: 1 or more means enough is loaded and hides the view, anything less shows
// it again.
void MoviePlayerViewController::showLoadingProgress(double progress) {
    if (!loadingView) return;
    if (progress >= 1) {
        hideLoadingView();
        return;
    }
    loadingView->setHidden(false);
    loadingView->setLoadingProgress(progress);
}

void MoviePlayerViewController::showLoadingText(const std::string& text) {
    if (!loadingView) return;
    loadingView->setHidden(false);
    loadingView->showLoadingText(text);
}

void MoviePlayerViewController::showLoadingError(const std::string& text) {
    if (!loadingView) return;
    // Without a network the failure says so, as the lists do.
    const bool offline = !playLocalVideo && NetWorkManager::instance().networkStatus() == 0;
    loadingView->setHidden(false);
    loadingView->showLoadingError(text, offline ? kNoNetworkAdvice : "");
    // Nothing plays: the play button shows, the pause button not.
    if (playerControlView) playerControlView->showPlayingState();
}

void MoviePlayerViewController::hideLoadingView() {
    if (loadingView) loadingView->setHidden(true);
}

// Local videos need no network, so starting and stopping both depend on playLocalVideo. The flag
// must therefore be set for the entry before playURL runs.
void MoviePlayerViewController::startNetworkMonitor() {
    if (playLocalVideo) return;
    NetworkMonitorManager::instance().startMonitor(screenSelf());
}

void MoviePlayerViewController::stopNetworkMonitor() {
    if (playLocalVideo) return;
    NetworkMonitorManager::instance().stopMonitor(screenSelf());
}

// A video still preparing is paused too, or it could start and go on loading after the monitor
// asked for a pause.
void MoviePlayerViewController::networkMonitorShouldPauseTask() {
    if (moviePlayer) {
        moviePlayer->setPauseByEnterBackground(false);
        const auto status = moviePlayer->status();
        if (status == MoviePlayer::Playing || status == MoviePlayer::PrepareToPlay) moviePlayer->pause();
    }
    hideLoadingView();
}

// A paused player simply goes on from its position. In any other state the stored url is loaded
// anew, with the loading view back at 0.
void MoviePlayerViewController::networkMonitorShouldKeepOnTask() {
    if (moviePlayer && moviePlayer->status() == MoviePlayer::Paused) {
        moviePlayer->play();
        return;
    }
    showLoadingProgress(0);
    if (!currentPlayURL.empty()) playURL(currentPlayURL);
}

// Without a player there is nothing to show yet, so cancelling leaves the screen; otherwise the
// person stays on the paused video.
void MoviePlayerViewController::networkMonitorDidClickCancel() {
    if (!moviePlayer) {
        closeAction();
        return;
    }
    if (moviePlayer->status() == MoviePlayer::Playing) moviePlayer->pause();
}

void MoviePlayerViewController::moviePlayerDidChangedStatus(MoviePlayer& player, std::int64_t status) {
    if (status >= 0 && status <= 3) std::fprintf(stderr, "movie player %s\n", statusName(status));
    // The controls follow at once, not only at the next time update.
    if (playerControlView) playerControlView->showPlayingState();
    if (status != MoviePlayer::Playing) return;
    // Return to the point noted by showExchangeTies. The value is passed to the seek before it is
    // cleared below, so a later change to Playing does not jump back again.
    if (currentPlayTime != 0 && moviePlayType == 0) {
        std::weak_ptr<MoviePlayerViewController> weak = screenSelf();
        player.seekToTime(currentPlayTime, [weak](bool) {
            if (const auto self = weak.lock()) self->currentPlayTime = 0;
        });
    }
    currentPlayTime = 0;
    hideLoadingView();
    // Where this video was left last time: played on from there.
    const double resume = resumePlayTime;
    // Cleared before the seek, because its completion calls play(), which can report Playing
    // again; the saved point must be used only once. A saved 300 s in a video of 1200 s is sought,
    // while 754 s in one of 600 s is dropped.
    resumePlayTime = 0;
    if (resume > 0 && resume < player.totalDuration()) {
        std::weak_ptr<MoviePlayerViewController> weak = screenSelf();
        player.seekToTime(resume, [weak](bool) {
            const auto self = weak.lock();
            if (!self) return;
            self->play();
            // The controls read the saved point at once, as they will once the time updates come.
            if (self->playerControlView && self->moviePlayer)
                self->playerControlView->updateCurrentPLayTime(self->moviePlayer->currentPlaybackTime(),
                                                               self->moviePlayer->totalDuration());
        });
    }
    // Playing is reported again after each pause, so the check keeps a single timer running. It
    // starts only here, since before playback there is no position worth saving.
    if (!cachePlaybackTimer && !playbackCacheURL.empty()) {
        std::weak_ptr<MoviePlayerViewController> weak = screenSelf();
        cachePlaybackTimer = platform::RunLoop::main().scheduleTimer(kSaveInterval, true, [weak](platform::Timer&) {
            if (const auto self = weak.lock()) self->cachePlaybackTime();
        });
    }
}

// Playback waits until the buffer reaches 3 s past the current position. At 10 s with 6.5 s loaded
// the progress is 6.5 / 13 = 0.5; at 13 s loaded it is 1 and the video plays. Near the end that
// margin cannot be reached: at 118 s of 120 s it would take 121 s, so a loaded time that rounds to
// the duration counts as enough.
void MoviePlayerViewController::moviePlayerDidLoadedBuffer(MoviePlayer& player, double seconds) {
    const double duration = player.totalDuration();
    if (duration == 0 || std::lround(static_cast<float>(seconds)) != std::lround(static_cast<float>(duration))) {
        const double progress = seconds / (player.currentPlaybackTime() + 3.0);
        if (progress < 1) {
            showLoadingProgress(progress);
            return;
        }
    }
    player.play();
    hideLoadingView();
}

// With everything buffered, a change of network no longer matters to this video.
void MoviePlayerViewController::moviePlayerDidFinishedLoadedBuffer() { stopNetworkMonitor(); }

void MoviePlayerViewController::moviePlayerDidPlayCurrentTime(MoviePlayer&, double currentTime, double totalDuration) {
    if (playerControlView) playerControlView->updateCurrentPLayTime(currentTime, totalDuration);
}

// A failure keeps the video, its saved point and its timer; only a real end clears them and moves
// on. The timer is stopped before the entry is removed, so that no later tick writes it back.
// After the last entry the screen closes.
void MoviePlayerViewController::moviePlayerDidFinishPlayingSuccessfully(MoviePlayer&, bool successfully) {
    if (!successfully) {
        showLoadingError(kPlaybackFailed);
        return;
    }
    // Watched to the end: next time it starts from the beginning.
    stopCachingPlaybackTime();
    if (!playbackCacheURL.empty()) MoviePlaybackCache::sharedMoviePlaybackCache().removeCache(playbackCacheURL);
    if (!playNextDownloadUrl()) closeAction();
}

bool MoviePlayerViewController::playingMoviePlayerView(MoviePlayerView&) { return isPlaying(); }

std::optional<std::string> MoviePlayerViewController::currentVideoNameForMoviePlayerView(MoviePlayerView&) {
    // Before the first entry is taken the index is -1; raising it to 0 gives the first name and
    // keeps the unsigned conversion from turning it into a huge number.
    const auto index = static_cast<std::size_t>(std::max<std::int64_t>(currentIndex, 0));
    if (!fileList.empty()) return index < fileList.size() && fileList[index] ? std::optional(fileList[index]->fileName) : std::nullopt;
    if (!uploadList.empty())
        return index < uploadList.size() && uploadList[index] ? std::optional(uploadList[index]->fileName()) : std::nullopt;
    return std::nullopt;
}

std::optional<bool> MoviePlayerViewController::playLocalVideoForMoviePlayerView(MoviePlayerView&) { return playLocalVideo; }

// Uploads answer false, because only the file list is consulted; a cloud file qualifies by its mov
// or mp4 extension.
std::optional<bool> MoviePlayerViewController::canSwitchPlayModeForMoviePlayerView(MoviePlayerView&) {
    if (currentIndex < 0 || currentIndex >= static_cast<std::int64_t>(fileList.size())) return false;
    const auto& file = fileList[static_cast<std::size_t>(currentIndex)];
    return file && isSupportDirectPlay(file->fileName);
}

void MoviePlayerViewController::moviePlayerViewClickFinish(MoviePlayerView&, platform::ui::Control*) { closeAction(); }

bool MoviePlayerViewController::moviePlayerViewClickPause(MoviePlayerView&, platform::ui::Control*) {
    pause();
    return true;
}

// With an address or a local video this resumes. Otherwise no url has arrived so far, and play
// acts as a retry with the definition asked for last.
bool MoviePlayerViewController::moviePlayerViewClickPlay(MoviePlayerView&, platform::ui::Control*) {
    if (!currentPlayURL.empty() || playLocalVideo) {
        play();
    } else {
        showLoadingText("正在加载...");
        getVideoPlayURLForDefinitonType(currentDefinitonType);
    }
    return true;
}

// Definition 3 is also what canPlayNextVideo requests for play type 0. Answering a value instead
// of nullopt tells the control view that the switch was taken up, so it may change its selected
// button.
std::optional<bool> MoviePlayerViewController::moviePlayerViewClickPlayOriginalVideo(MoviePlayerView&, platform::ui::Control*) {
    showExchangeTies();
    getVideoPlayURLForDefinitonType(3);
    return true;
}

std::optional<bool> MoviePlayerViewController::moviePlayerViewClickPlayFluencyVideo(MoviePlayerView&, platform::ui::Control*) {
    showExchangeTies();
    getVideoPlayURLForDefinitonType(1);
    return true;
}

void MoviePlayerViewController::moviePlayerViewProgressSliderMoved(MoviePlayerView&, double seconds) {
    if (moviePlayer) moviePlayer->seekToTime(seconds, [](bool) {});
}

// Works as a toggle: a device list that is on screen is dismissed, otherwise it slides in. Uploads
// do nothing, as they have no entry in the file list.
void MoviePlayerViewController::moviePlayerViewClickPushToDlna(MoviePlayerView&, platform::ui::Control*) {
    if (currentIndex < 0 || currentIndex >= static_cast<std::int64_t>(fileList.size())) return;
    const auto& file = fileList[static_cast<std::size_t>(currentIndex)];
    if (!file) return;
    if (!dlnaDeviceListCtl) {
        dlnaDeviceListCtl = std::make_shared<DlnaDeviceListViewController>();
        dlnaDeviceListCtl->initDlnaDataSource({file}, 0);
        dlnaDeviceListCtl->setDelegate(std::static_pointer_cast<DlnaDevicesSearchProtocal>(screenSelf()));
    }
    // isViewLoaded is asked first, so that a list not shown yet does not load its view just for
    // this test.
    if (dlnaDeviceListCtl->isViewLoaded() && dlnaDeviceListCtl->view()->superview()) {
        dlnaDeviceListCtl->dismissWithAnimate(true);
        return;
    }
    const auto bounds = view()->bounds();
    const auto size = dlnaDeviceListCtl->getInfoViewOriSize();
    // The target frame sits against the right edge: in bounds 844 wide, a panel 300 wide starts at
    // x = 544.
    dlnaDeviceListCtl->pushInViewTransition(view(), bounds, {bounds.width() - size.width, 0, size.width, size.height}, 3);
}

void MoviePlayerViewController::DlnaDeviceSelectedRes(const platform::Dictionary& selection) {
    showMediaDlnaViewController(selection);
}

// Hands playback over to the cast screen, with the files, index and media controller from the
// selection. The video here is paused first and stays paused if the navigation stack cannot be
// loaded.
void MoviePlayerViewController::showMediaDlnaViewController(const platform::Dictionary& selection) {
    pause();
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    HandOffFiles files;
    if (const auto* array = selection.at("DLNADATASOURCE").asArray())
        for (const auto& item : *array)
            if (auto file = item.asObject<CARespFile>()) files.push_back(std::move(file));
    auto control = std::make_shared<MediaDlnaCtrViewController>(std::move(files), selection.at("DLNACURINDEX").toInt(),
                                                                selection.at("DLNAMEDIACTR").asObject<DLNAMediaController>());
    control->currentTime = moviePlayer ? moviePlayer->currentPlaybackTime() : 0;
    std::weak_ptr<MoviePlayerViewController> weak = screenSelf();
    // Brings the position back from the cast screen. Playing waits for the seek to finish, so the
    // old position is not played first; both callbacks are weak, so the cast screen does not keep
    // this one alive.
    control->clockBlock = [weak](double seconds) {
        const auto self = weak.lock();
        if (!self || !self->moviePlayer) return;
        self->moviePlayer->seekToTime(seconds, [weak](bool) {
            if (const auto screen = weak.lock()) screen->play();
        });
    };
    auto stack = CustomBarNavationController::load(nullptr);
    if (!stack) return;
    stack->navigationBar()->setBarTintColor(Util::defaultNavigationBarColor());
    stack->setViewControllers({control}, false);
    // Presented from the app's root controller rather than from this screen; without a root
    // nothing appears.
    if (const auto root = Util::rootViewController()) root->presentViewController(stack, true);
}
