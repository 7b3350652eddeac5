/*
 * Plays the screen's files or uploads one after another: an address is found for the current item,
 * a player is embedded for it, and the player's end notification starts the next item or closes
 * the screen. Addresses come from a finished local copy, a download in progress, a server request
 * or an upload's own file, and they all meet in playURL(), which also turns an empty address into
 * an error message. The embedded controller saves its position under a cache key and seeks back to
 * it on the next play. Delayed steps carry a generation number, so an error or a close can drop
 * those still waiting.
 */
#include "media/screens/MediaPlayerViewController.h"

#include <cmath>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/Swizzle.h"
#include "media/MoviePlaybackCache.h"
#include "media/screens/VideoLoadingView.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application_delegate.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "transfer/engine/DownloadManager.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/GeneralDownloadManager.h"
#include "transfer/engine/UploadObject.h"

CV_REGISTER_CLASS(MediaPlayerViewController, "MediaPlayerViewController", "UIViewController");
CV_REGISTER_CLASS(CustomMoviePlayerViewController, "CustomMoviePlayerViewController", "MPMoviePlayerViewController");
CV_DECLARE_METHODS("MediaPlayerViewController::getFileDownloadUrlResponse");

namespace {

// The layout: a black full-screen view; the loading indicator is added on first use.
CV_REGISTER_NIB(MediaPlayerViewController::kNibName, [](const std::shared_ptr<platform::Object>&) {
    auto root = std::make_shared<platform::ui::View>(platform::ui::Screen::main().bounds());
    root->setBackgroundColor(platform::Color::black());
    root->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    return platform::ui::Nib::Objects{root};
});

constexpr std::int64_t kRetriedError = -11828;

bool isLiveStreamList(const std::string& url) {
    const auto path = url.substr(0, url.find_first_of("?#"));
    const auto dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == "m3u8";
}

std::string fileURLWithPath(const std::string& path) { return path.empty() ? path : "file://" + path; }

}  // namespace

// --- CustomMoviePlayerViewController

CustomMoviePlayerViewController::CustomMoviePlayerViewController(std::string url)
    : platform::MoviePlayerViewController(std::move(url)) {
    // The platform's own handling of the background (pausing) is left out: the screen decides.
    setBackgroundHandler([](platform::MoviePlayerViewController&) {});
}

// Creation takes two steps because initPlay() needs shared_from_this(), which works once a
// shared_ptr owns the object and so cannot be used from the constructor.
std::shared_ptr<CustomMoviePlayerViewController> CustomMoviePlayerViewController::initWithContentURL(std::string url) {
    auto controller = std::make_shared<CustomMoviePlayerViewController>(std::move(url));
    controller->initPlay();
    return controller;
}

CustomMoviePlayerViewController::~CustomMoviePlayerViewController() {
    observations_.clear();
    if (cachePlaybackTimer) cachePlaybackTimer->invalidate();
}

std::shared_ptr<CustomMoviePlayerViewController> CustomMoviePlayerViewController::customSelf() {
    return std::static_pointer_cast<CustomMoviePlayerViewController>(shared_from_this());
}

// Swaps the address inside the same player. initPlay() runs again to set the source type for the
// new address; it subscribes again only if stopObserving() has cleared bInitPlay since.
void CustomMoviePlayerViewController::setContentURL(std::string url) {
    moviePlayer()->pause();
    moviePlayer()->setContentURL(std::move(url));
    initPlay();
    moviePlayer()->play();
}

void CustomMoviePlayerViewController::initPlay() {
    const auto& player = moviePlayer();
    // The flag keeps a repeated call from subscribing twice, which would run the handlers twice
    // per notification. The start notification and the source type below are still handled on each
    // call.
    if (!bInitPlay) {
        bInitPlay = true;
        auto& center = platform::NotificationCenter::defaultCenter();
        std::weak_ptr<CustomMoviePlayerViewController> weak = customSelf();
        auto on = [&](const char* name, const void* sender, std::function<void(CustomMoviePlayerViewController&,
                                                                                 const platform::Notification&)> fn) {
            observations_.push_back(center.observe(name, sender, [weak, fn](const platform::Notification& n) {
                if (const auto self = weak.lock()) fn(*self, n);
            }));
        };
        // Only this controller's player: an old one being removed never speaks for the new one.
        on(platform::kMoviePlayerPlaybackDidFinishNotification, player.get(),
           [](auto& self, const auto& n) { self.handleDidFinish(n); });
        on(platform::kMoviePlayerPlaybackStateDidChangeNotification, player.get(),
           [](auto& self, auto&) { self.handlePlaybackStateDidChange(); });
        on(platform::kMoviePlayerLoadStateDidChangeNotification, player.get(),
           [](auto& self, auto&) { self.handleLoadStateDidChange(); });
        on(platform::kMovieDurationAvailableNotification, player.get(),
           [](auto& self, auto&) { self.handleDurationAvailable(); });
    }
    platform::NotificationCenter::defaultCenter().post(kMPMoviePlayerStartNotification, this);
    player->setUseApplicationAudioSession(false);
    if (!player->contentURL().empty())
        player->setMovieSourceType(isLiveStreamList(player->contentURL()) ? platform::MovieSourceType::Streaming
                                                                          : platform::MovieSourceType::File);
}

// Loads the saved position but does not seek yet: playbackTimeCurrent holds it until
// handleLoadStateDidChange() finds the player playable. The previous timer is stopped first, so a
// repeated notification leaves one save timer running.
void CustomMoviePlayerViewController::handleDurationAvailable() {
    if (playBackCacheURL.empty()) playBackCacheURL = moviePlayer()->contentURL();
    if (bCachePlaybackTime) playbackTimeCurrent = MoviePlaybackCache::sharedMoviePlaybackCache().cachedPlaybackTimeWithURL(playBackCacheURL);
    if (cachePlaybackTimer) cachePlaybackTimer->invalidate();
    std::weak_ptr<CustomMoviePlayerViewController> weak = customSelf();
    cachePlaybackTimer = platform::RunLoop::main().scheduleTimer(kSaveInterval, true, [weak](platform::Timer&) {
        if (const auto self = weak.lock()) self->cachePlaybackTime();
    });
}

void CustomMoviePlayerViewController::handleLoadStateDidChange() {
    const auto& player = moviePlayer();
    // The load state is a set of bits, so the playable bit is tested by itself; other bits may be
    // set along with it.
    if (!(player->loadState() & platform::kMovieLoadStatePlayable)) return;
    // Seeks only to a point strictly inside the film: a saved 90 of 600 seconds jumps to 90, while
    // 0 or 600 plays from the start. Clearing the value afterwards keeps later load state changes
    // from pulling the viewer back to 90.
    if (playbackTimeCurrent > 0 && playbackTimeCurrent < player->duration()) {
        player->setCurrentPlaybackTime(playbackTimeCurrent);
        playbackTimeCurrent = 0;
    }
}

void CustomMoviePlayerViewController::handlePlaybackStateDidChange() {
    platform::NotificationCenter::defaultCenter().post(kMPMoviePlayerPlayBackStateChangedNotification, this);
}

void CustomMoviePlayerViewController::cachePlaybackTime() { cachePlaybackTimeFunc(moviePlayer()->currentPlaybackTime()); }

// Stores the position, or removes the entry when it is 0 or equals the duration, so a film watched
// to its end starts from the beginning next time. With bCachePlaybackTime false the cache is left
// untouched.
void CustomMoviePlayerViewController::cachePlaybackTimeFunc(double seconds) {
    if (playBackCacheURL.empty()) playBackCacheURL = moviePlayer()->contentURL();
    if (!bCachePlaybackTime) return;
    auto& cache = MoviePlaybackCache::sharedMoviePlaybackCache();
    if (seconds != 0 && seconds != moviePlayer()->duration()) cache.cachePlaybackTime(seconds, playBackCacheURL);
    else cache.removeCache(playBackCacheURL);
}

// Clearing bInitPlay together with the subscriptions lets a later initPlay() subscribe again.
void CustomMoviePlayerViewController::stopObserving() {
    observations_.clear();
    bInitPlay = false;
}

void CustomMoviePlayerViewController::handleDidFinish(const platform::Notification& notification) {
    // Holds the controller until this method returns, because a receiver of the end notification
    // may drop its reference: the retry in handleMovieEnd() calls removePlayer().
    const auto keep = customSelf();
    // Unsubscribing comes before pause(), so the state change caused by pausing is not passed on
    // to the screen.
    stopObserving();
    moviePlayer()->pause();
    // The timer exists once the duration was known, so a film that failed earlier leaves its saved
    // position alone. Reason 0 passes 0 and deletes the entry; any other reason, say 2 at 125
    // seconds, stores 125.
    if (cachePlaybackTimer && cachePlaybackTimer->isValid()) {
        const auto reason = notification.userInfo.at(platform::kMoviePlayerPlaybackDidFinishReasonUserInfoKey).toInt();
        cachePlaybackTimeFunc(reason == 0 ? 0 : moviePlayer()->currentPlaybackTime());
        cachePlaybackTimer->invalidate();
    }
    cachePlaybackTimer.reset();
    // Posted last, after the position is saved, so a player created in response under the same
    // cache key can resume from it.
    platform::NotificationCenter::defaultCenter().post(kMPMoviePlayerEndNotification, this, notification.userInfo);
}

// --- MediaPlayerViewController

MediaPlayerViewController::MediaPlayerViewController(std::vector<std::shared_ptr<CARespFile>> files, std::int32_t type)
    : ViewController(kNibName), fileList(std::move(files)), playType(type) {}

MediaPlayerViewController::MediaPlayerViewController(std::vector<std::shared_ptr<UploadObject>> uploads, std::int32_t type)
    : ViewController(kNibName), playType(type), uploadList(std::move(uploads)) {}

MediaPlayerViewController::~MediaPlayerViewController() {
    observations_.clear();
    if (taskGetDownloadUrl) CloudAPI::cancelTask(taskGetDownloadUrl);
}

std::shared_ptr<MediaPlayerViewController> MediaPlayerViewController::mediaSelf() {
    return std::static_pointer_cast<MediaPlayerViewController>(shared_from_this());
}

// Subscribes once for the life of the screen, with no fixed sender because the player changes from
// item to item. The handlers therefore compare the notification's object with the current player,
// controller or download task.
void MediaPlayerViewController::observe() {
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<MediaPlayerViewController> weak = mediaSelf();
    auto on = [&](const char* name, std::function<void(MediaPlayerViewController&, const platform::Notification&)> fn) {
        observations_.push_back(center.observe(name, nullptr, [weak, fn](const platform::Notification& n) {
            if (const auto self = weak.lock()) fn(*self, n);
        }));
    };
    on(kMPMoviePlayerEndNotification, [](auto& self, const auto& n) { self.handleMovieEnd(n); });
    on(kMPMoviePlayerPlayBackStateChangedNotification, [](auto&, auto&) {});
    on(platform::kMediaPlaybackIsPreparedToPlayDidChangeNotification, [](auto& self, const auto& n) {
        if (self.playerCtrl && n.object == self.playerCtrl->moviePlayer().get()) self.mediaIsPreparedToPlayDidChange();
    });
    // Only this play type waits for a download to finish; the other types get their address in
    // getNextDownloadUrl() or from the server's answer.
    if (playType == 2) {
        // State changes may come from the download worker.
        observations_.push_back(center.observe(
            DMDownloadStateChangedNotification, nullptr,
            [weak](const platform::Notification& n) {
                if (const auto self = weak.lock()) self->onMainThreadDownloadStateChanged(n);
            },
            platform::DispatchQueue::main()));
    }
}

void MediaPlayerViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    // Subscribing comes before the first item is started, so a download state change that follows
    // at once is not missed.
    observe();
    view()->setBackgroundColor(platform::Color::black());
    currentIndex = -1;
    getNextDownloadUrl();
}

void MediaPlayerViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(ViewController), "viewWillDisappear", [&](bool a) { ViewController::viewWillDisappear(a); }, animated);
    removePlayer();
    // Address answers and delayed steps can still arrive after this point; playURL() checks the
    // flag and returns, so no new player starts behind a screen that has gone.
    isDisappeared = true;
}

void MediaPlayerViewController::afterDelay(double seconds, std::function<void(MediaPlayerViewController&)> step) {
    std::weak_ptr<MediaPlayerViewController> weak = mediaSelf();
    // The generation is copied when the step is scheduled. A step scheduled at generation 3 is
    // dropped if cancelDelayedSteps() has moved the counter to 4 by the time it is due. The weak
    // pointer keeps a waiting step from holding the screen alive.
    platform::DispatchQueue::main()->after(seconds, [weak, step, generation = delayGeneration_] {
        const auto self = weak.lock();
        if (self && self->delayGeneration_ == generation) step(*self);
    });
}

// Moves to the next item and starts finding its address; returns false when the list has no
// further item. With two files and currentIndex 1, the test 2 < 2 fails and the search ends. The
// constructors fill either fileList or uploadList, so one index serves both.
bool MediaPlayerViewController::getNextDownloadUrl() {
    if (!fileList.empty() && currentIndex + 1 < static_cast<std::int32_t>(fileList.size())) {
        ++currentIndex;
        const auto file = fileList[static_cast<std::size_t>(currentIndex)];
        playbackCacheURL = "video://fileid=" + std::to_string(file ? file->fileId : 0);
        showLoadingViewWithTip(kLoading);
        currentPlayingFileName = file ? file->fileName : std::string();
        if (!file) return true;
        if (playType == 2) {
            // No player is created here; onMainThreadDownloadStateChanged() starts it when the
            // task for this file reports state 1.
            GeneralDownloadManager::instance()->InsertDownload(file, 0, nullptr);
            return true;
        }
        if (playType == 0) {
            const auto task = GeneralDownloadManager::instance()->GetDownloadTaskByFileId(file->fileId);
            // State 1 is the state in which the task's file is played from disk, so no server
            // request is needed. In any other state the code falls through to the request below.
            if (task && task->state() == 1) {
                const auto url = fileURLWithPath(task->getFilePath().value_or(""));
                afterDelay(1.0, [url](MediaPlayerViewController& self) { self.playURL(url); });
                return true;
            }
        }
        // Receives the answer in place of the screen. It holds the screen weakly, so a pending
        // request does not keep a closed screen alive, and an answer that comes too late is
        // dropped.
        struct Forwarder : CADelegateGetFileDownloadUrl {
            std::weak_ptr<MediaPlayerViewController> screen;
            void getFileDownloadUrlResponse(CloudAPITask& task, const std::optional<std::string>& url,
                                            const CloudAPIError& error) override {
                if (const auto s = screen.lock()) s->getFileDownloadUrlResponse(task, url, error);
            }
        };
        auto forwarder = std::make_shared<Forwarder>();
        forwarder->screen = mediaSelf();
        // At most one address request is kept: an earlier one is cancelled before its handle is
        // overwritten.
        if (taskGetDownloadUrl) CloudAPI::cancelTask(taskGetDownloadUrl);
        taskGetDownloadUrl = CloudAPI::instance().getFileDownloadUrl(CAReqGetFileDownLoadUrl(*file), forwarder);
        tryTimes = 0;
        return true;
    }
    // Uploads are played from their own file and only with playType 0; for other types the method
    // returns false.
    if (!uploadList.empty() && currentIndex + 1 < static_cast<std::int32_t>(uploadList.size()) && playType == 0) {
        ++currentIndex;
        const auto& upload = uploadList[static_cast<std::size_t>(currentIndex)];
        currentPlayingFileName = upload ? upload->fileName() : std::string();
        const auto url = upload ? upload->fileURL().value_or("") : std::string();
        afterDelay(1.0, [url](MediaPlayerViewController& self) { self.playURL(url); });
        // Set after the step is scheduled but well before it runs, since playURL() reads the key
        // only when it creates the player.
        playbackCacheURL = url;
        return true;
    }
    return false;
}

void MediaPlayerViewController::getFileDownloadUrlResponse(CloudAPITask& task, const std::optional<std::string>& downloadUrl,
                                                           const CloudAPIError& error) {
    platform::Interceptors::run<void(MediaPlayerViewController&, CloudAPITask&, const std::optional<std::string>&,
                                     const CloudAPIError&)>(
        className(), "MediaPlayerViewController::getFileDownloadUrlResponse",
        [](MediaPlayerViewController& self, CloudAPITask& answering, const std::optional<std::string>& url,
           const CloudAPIError& failure) {
            std::weak_ptr<MediaPlayerViewController> weak = self.mediaSelf();
            // A failure and a missing address both become an empty string, which playURL() shows
            // as a load failure.
            const std::string address = failure.code == 0 ? url.value_or("") : std::string();
            // The answer is handled later on the main queue, by which time taskGetDownloadUrl has
            // been assigned even if the answer came during the request call. The task's address is
            // only compared, never dereferenced, and an answer from a replaced request is ignored.
            platform::DispatchQueue::main()->async([weak, address, which = &answering] {
                const auto screen = weak.lock();
                if (!screen || screen->taskGetDownloadUrl.get() != which) return;
                screen->taskGetDownloadUrl.reset();
                screen->processDownloadURL(address);
            });
        },
        *this, task, downloadUrl, error);
}

// With playType 1 the download address is first turned into an online address; other types play it
// directly. An empty address skips that step and goes straight to the error path.
void MediaPlayerViewController::processDownloadURL(const std::string& url) {
    if (!url.empty() && playType == 1) {
        getOnlineURLInBackground(url);
        return;
    }
    playURL(url);
}

// buildOnlineURLWithDownloadURL() runs on a background queue, so an override must not touch views;
// the result returns to the main queue for playing. An empty result ends in playURL()'s error
// path.
void MediaPlayerViewController::getOnlineURLInBackground(const std::string& downloadUrl) {
    std::weak_ptr<MediaPlayerViewController> weak = mediaSelf();
    platform::DispatchQueue::global()->async([weak, downloadUrl] {
        std::string online;
        if (const auto self = weak.lock()) online = self->buildOnlineURLWithDownloadURL(downloadUrl);
        platform::DispatchQueue::main()->async([weak, online] {
            if (const auto self = weak.lock()) self->playURL(online);
        });
    });
}

void MediaPlayerViewController::playURL(const std::string& url) {
    if (isDisappeared) return;
    if (url.empty()) {
        // showError() must come first: it cancels all waiting delayed steps and would also cancel
        // the move to the next item if that were scheduled before it.
        showError(kDataLoadFailed);
        afterDelay(2.0, [](MediaPlayerViewController& self) { self.playNext(); });
        return;
    }
    removePlayer();
    createAndPlayMovieWithURL(url);
    if (playerCtrl) playerCtrl->playBackCacheURL = playbackCacheURL;
}

void MediaPlayerViewController::createAndPlayMovieWithURL(const std::string& url) {
    auto controller = CustomMoviePlayerViewController::initWithContentURL(url);
    const auto picture = controller->view();
    picture->setFrame(view()->bounds());
    picture->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    picture->setBackgroundColor(platform::Color::black());
    controller->moviePlayer()->view()->setFrame(view()->bounds());
    // The picture goes to the bottom of the view stack, so the loading view or an error message
    // stays visible above it.
    view()->insertSubviewAtIndex(picture, 0);
    playerCtrl = controller;
    controller->moviePlayer()->play();
    addChildViewController(controller);
    // Runs after playerCtrl is set, so an override can reach the new player through it.
    configPlayer();
}

void MediaPlayerViewController::removePlayer() {
    if (!playerCtrl) return;
    // Moving the pointer out empties playerCtrl first, so an end notification raised during the
    // teardown fails the check in handleMovieEnd().
    const auto controller = std::move(playerCtrl);
    // Saving is switched off and the observers removed before stop(), so stopping cannot change
    // the cache. What remains is the last position saved by the timer, at most about one save
    // interval old.
    controller->bCachePlaybackTime = false;
    controller->stopObserving();
    if (controller->cachePlaybackTimer) controller->cachePlaybackTimer->invalidate();
    controller->moviePlayer()->stop();
    if (controller->isViewLoaded()) controller->view()->removeFromSuperview();
    controller->removeFromParentViewController();
}

void MediaPlayerViewController::mediaIsPreparedToPlayDidChange() {
    // The one-second wait uses afterDelay(), so an error shown in the meantime cancels the hiding
    // and its message stays up.
    afterDelay(1.0, [](MediaPlayerViewController& self) { self.hideLoadingView(); });
}

void MediaPlayerViewController::handleMovieEnd(const platform::Notification& notification) {
    if (!playerCtrl || notification.object != playerCtrl.get()) return;
    const auto reason = notification.userInfo.at(platform::kMoviePlayerPlaybackDidFinishReasonUserInfoKey).toInt(-1);
    // Reason 0 is a normal end: the next item starts, and only when none is left does the code go
    // on to closing.
    if (reason == 0 && getNextDownloadUrl()) return;
    if (reason == 1) {
        const auto error = platform::moviePlayerFinishError(notification);
        // The retry is granted once: tryTimes is 0 on the first such error and 1 on the second,
        // which shows the failure. The counter is touched only for this error code and returns to
        // 0 when a new address is requested.
        if (error && error->code == kRetriedError && tryTimes++ < 1) {
            // The address is copied before removePlayer(), which empties playerCtrl.
            const auto url = playerCtrl->moviePlayer()->contentURL();
            afterDelay(1.0, [url](MediaPlayerViewController& self) { self.playURL(url); });
            removePlayer();
        } else {
            showError(kPlayFailed);
        }
        return;
    }
    if (reason == 0 || reason == 2) {
        // With canDismiss at its default of false, the screen stays open after the last film.
        if (!canDismiss) return;
        if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
        closeScreen();
        cancelDelayedSteps();
    }
}

void MediaPlayerViewController::closeScreen() {
    const auto navigation = navigationController();
    if (navigation && navigation->viewControllers().size() > 1 && navigation->viewControllers().front().get() != this)
        navigation->popViewController(true);
    else
        dismissViewController(true);
}

// Used after a failed address. Unlike handleMovieEnd(), it closes the screen without asking
// canDismiss when no item is left.
void MediaPlayerViewController::playNext() {
    if (getNextDownloadUrl()) return;
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    closeScreen();
}

void MediaPlayerViewController::showLoadingViewWithTip(const std::string& tip) {
    if (!loadingView) {
        loadingView = VideoLoadingView::create();
        loadingView->layer()->setCornerRadius(loadingView->frame().width() * 0.05);
        view()->addSubview(loadingView);
        const auto bounds = view()->bounds();
        loadingView->setCenter({bounds.width() / 2, bounds.height() / 2});
    }
    loadingView->showLoadingText(tip);
    loadingView->setHidden(false);
    loadingView->startProgressAnimation();
}

void MediaPlayerViewController::hideLoadingView() {
    if (!loadingView) return;
    loadingView->stopProgressAnimation();
    loadingView->setHidden(true);
}

void MediaPlayerViewController::showError(const std::string& message) {
    // Drops a waiting hideLoadingView(), which would take the message away, and any waiting start
    // or replay.
    cancelDelayedSteps();
    showLoadingViewWithTip(message);
    loadingView->stopProgressAnimation();
}

void MediaPlayerViewController::onMainThreadDownloadStateChanged(const platform::Notification& notification) {
    if (currentIndex < 0 || currentIndex >= static_cast<std::int32_t>(fileList.size())) return;
    const auto& file = fileList[static_cast<std::size_t>(currentIndex)];
    if (!file) return;
    const auto task = GeneralDownloadManager::instance()->GetDownloadTaskByFileId(file->fileId);
    // Notifications arrive for all download tasks, so those of tasks other than the current file's
    // are skipped.
    if (!task || notification.object != task.get()) return;
    // A missing state becomes -1 and is ignored like any state other than 6, shown as a failure,
    // and 1, played from disk.
    const auto state = notification.userInfo.at(DMDownloadStateKey).toInt(-1);
    if (state == 6) showError(kDataLoadFailed);
    else if (state == 1) playURL(fileURLWithPath(task->getFilePath().value_or("")));
}
