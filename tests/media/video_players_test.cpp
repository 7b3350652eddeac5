// The video players against the emulator on the manual clock: the media dispatcher's choice of
// player, the movie player screen (stored file, definitions, buffering, failures, closing), the
// player stack on the full-screen movie player with its resume positions, and the casting player's
// controls; rendered with the controls and while buffering.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/FileSystemManager.h"
#include "media/MoviePlaybackCache.h"
#include "media/screens/Dlna_MediaPlayerViewController.h"
#include "media/screens/MediaPlayManager.h"
#include "media/screens/MediaPlayerViewController.h"
#include "media/screens/MoviePlayerViewController.h"
#include "media/screens/VideoLoadingView.h"
#include "platform/device/device.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/kits/document_interaction.h"
#include "platform/net/reachability.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "support/media_files.h"
#include "support/sandbox_fixture.h"
#include "support/window_support.h"
#include "support/work_under_way.h"
#include "transfer/download_support.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/engine/GeneralDownloadManager.h"
#include "transfer/engine/NetworkMonitorManager.h"
#include "transfer/screens/MediaOpenManager.h"
#include "viewers/MttFileSupportSDK.h"

namespace video_players_test {

using Files = std::vector<std::shared_ptr<CARespFile>>;

// --- The resume store alone.

TEST(MoviePlaybackCacheTest, EveryKeyHasAnEntryOfItsOwnHoldingEightNativeBytes) {
    TemporarySandbox sandbox;
    // One shared object serves every home: it works out an entry's path from the current home at
    // each call, which the second half of this test relies on.
    auto& cache = MoviePlaybackCache::sharedMoviePlaybackCache();
    // Keys without a path component, and uploads of the same name in different folders.
    const std::vector<std::string> keys{"video://fileid=1", "video://fileid=2", "file:///a/clip.mp4", "file:///b/clip.mp4"};
    // Stores 10.5, 11.5, 12.5 and 13.5. Two keys sharing an entry would show as a wrong value, and
    // halves are exact in binary, so plain equality is enough.
    for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(cache.cachePlaybackTime(10.5 + static_cast<double>(i), keys[i]));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(cache.cachedPlaybackTimeWithURL(keys[i]), 10.5 + static_cast<double>(i));
        const auto path = cache.cacheFile(keys[i]);
        // Even a key with slashes ends as one file directly in the folder, with no subfolders made
        // from the address.
        EXPECT_EQ(platform::fs::deletingLastComponent(path), platform::fs::join(platform::Sandbox::documents(), "MoviePlaybackCache"));
        const auto bytes = platform::fs::readFile(path);
        ASSERT_TRUE(bytes);
        ASSERT_EQ(bytes->size(), 8u);
        double stored = 0;
        // Copied out byte by byte because the string's buffer need not be aligned for a double.
        // The bytes are in the machine's own order.
        std::memcpy(&stored, bytes->data(), 8);
        EXPECT_EQ(stored, 10.5 + static_cast<double>(i));
    }
    // Takes away the value and its file, while the neighbouring entry keeps its 11.5.
    cache.removeCache(keys[0]);
    EXPECT_EQ(cache.cachedPlaybackTimeWithURL(keys[0]), 0);
    EXPECT_FALSE(platform::fs::exists(cache.cacheFile(keys[0])));
    EXPECT_EQ(cache.cachedPlaybackTimeWithURL(keys[1]), 11.5);

    // Read back from the files in another home; an entry that is not 8 bytes counts as none.
    const auto home = platform::Sandbox::home();
    TemporarySandbox other;
    const auto entry = cache.cacheFile("video://fileid=9");
    // Seven bytes, one short of a double, must read as 0, the same answer as for no entry.
    ASSERT_TRUE(platform::fs::writeAtomically(entry, std::string_view("1234567")));
    EXPECT_EQ(cache.cachedPlaybackTimeWithURL("video://fileid=9"), 0);
    // Back in the first home, the last key still gives 10.5 + 3 = 13.5.
    ASSERT_TRUE(platform::Sandbox::setHome(home));
    EXPECT_EQ(cache.cachedPlaybackTimeWithURL(keys[3]), 13.5);
}

// --- Against the emulator.

class VideoPlayersTest : public downloadtest::DownloadFixture {
protected:
    // Runs the clock on by a second, waiting for the work under way to end before each step and after.
    void letWorkEnd() {
        // A failed ASSERT leaves this helper alone and not the calling test, which runs on with
        // the failure recorded.
        ASSERT_TRUE(testsupport::letWorkEnd([this](double seconds) { advanceAndRun(seconds); }));
    }

    // What the emulator serves, by name. The contents are tones whatever the extension says: the
    // name decides which player opens, the bytes decide how long it plays. long.mp4 runs 140 s to
    // leave room for resume positions, and bad.mp4 holds no media.
    std::map<std::string, std::string> files() const override {
        const auto shortClip = testsupport::wavTone(4);
        return {{"Clip.MP4", shortClip},     {"a.mov", shortClip},   {"a.mp4.avi", shortClip},
                {"noext", shortClip},        {"film.mkv", shortClip}, {"b.avi", shortClip},
                {"long.mp4", testsupport::wavTone(140, 1000)},        {"bad.mp4", testsupport::notMedia()}};
    }

    void SetUp() override {
        DownloadFixture::SetUp();
        profile_ = platform::Device::profile();
        // The download manager is shared by the whole process, so its list is read anew for this
        // test's home, and the work this starts must end before a window is shown.
        GeneralDownloadManager::instance()->reloadDownloadList();
        letWorkEnd();
        navigation_ = testsupport::showMainWindow(window_);
        maskWindow_ = testsupport::hookMaskWindow(window_);
    }

    void TearDown() override {
        // The screen goes first, so its player no longer makes new work while the wait below lets
        // the rest end.
        if (navigation_->presentedViewController()) navigation_->dismissViewController(false);
        letWorkEnd();
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        // The document test installs a factory that refers to its own local vector, which is gone
        // by now.
        MediaOpenManager::setPreviewFactory(nullptr);
        if (const auto& menu = MediaPlayManager::instance().documentInteractionController()) menu->dismissMenuAnimated(false);
        platform::UrlSchemes::reset();
        platform::kits::OpenInApps::reset();
        // Removing the downloads starts work of its own, so there is a second wait before the
        // network monitor is reset.
        GeneralDownloadManager::instance()->removeAll();
        letWorkEnd();
        // One test switches to the cellular network; the status is process-wide and would
        // otherwise reach the next test.
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        NetworkMonitorManager::instance().reset();
        platform::Device::setProfile(profile_);
        platform::ui::Screen::main().selectDevice("phone");
        // Both windows are let go before the base class takes down what they stand on.
        window_.reset();
        maskWindow_.reset();
        DownloadFixture::TearDown();
    }

    void useTablet() {
        // The device is chosen before the windows are built again. navigation_ is replaced, so
        // whatever was presented from the earlier one is no longer seen by presented().
        platform::ui::Screen::main().selectDevice("tablet");
        navigation_ = testsupport::showMainWindow(window_);
        maskWindow_ = testsupport::hookMaskWindow(window_);
    }

    template <class T>
    std::shared_ptr<T> presented() {
        // Null when nothing is presented and also when the screen is of another type, so one
        // assertion covers both.
        return std::dynamic_pointer_cast<T>(navigation_->presentedViewController());
    }
    std::shared_ptr<Dlna_MediaPlayerViewController> castingPlayer() {
        // The casting player is not presented by itself: it is the top of a navigation stack that
        // is. Null when either layer is something else.
        const auto stack = std::dynamic_pointer_cast<platform::ui::NavigationController>(navigation_->presentedViewController());
        return stack ? std::dynamic_pointer_cast<Dlna_MediaPlayerViewController>(stack->topViewController()) : nullptr;
    }

    // The file finished in the download list.
    // A clip downloaded, and its finish told on the main thread: told later, it would reach a player
    // opened meanwhile as a copy just finished and start it playing again.
    void downloaded(const std::shared_ptr<CARespFile>& file) {
        GeneralDownloadManager::instance()->InsertDownload(file, 0, nullptr);
        ASSERT_TRUE(waitFor([&] {
            // State 1 is the finished one. The task is looked up again on each try, as the
            // insertion need not have made it yet.
            return DownloadManager::getDownloadState(GeneralDownloadManager::instance()->GetDownloadTaskByFileId(file->fileId)) == 1;
        }));
        ASSERT_TRUE(testsupport::waitForWorkToEnd());
    }

    // How many play-address requests came, and the definition and protocol of the last one.
    int playRequests() { return emulator().requestCount("/videoPlay.action"); }
    // Gives "definition/protocol", such as "1/3", or an empty string when no request came. The
    // parameter names are spelled the way the request spells them; with any other spelling the
    // result would be just "/".
    std::string lastDefinition() {
        const auto r = emulator().lastRequest("/videoPlay.action");
        if (!r) return {};
        EXPECT_EQ(r->method, "POST");
        return value(*r, "definiton") + "/" + value(*r, "procotolType");
    }
    int requests(const std::string& path) {
        int count = 0;
        // Adds 1 for each exact match of the path, so a request with a longer path does not count.
        for (const auto& r : emulator().requestLog()) count += r.path == path;
        return count;
    }
    // Looks among the parsed parameters first and then in the raw body. The first match wins, and
    // an absent name gives an empty string.
    static std::string value(const emu::RecordedRequest& r, const std::string& name) {
        for (const auto& [k, v] : r.params)
            if (k == name) return v;
        // A form body.
        const auto key = name + "=";
        // For the body "a=1&b=22" and the name b: the first field ends at 3 and does not match,
        // the next starts at 4 and ends at 8, and the value is the 8 - 4 - 2 = 2 characters from
        // 6, "22". Values are returned without percent-decoding.
        for (std::size_t at = 0; at < r.body.size();) {
            const auto end = std::min(r.body.find('&', at), r.body.size());
            if (r.body.compare(at, key.size(), key) == 0) return r.body.substr(at + key.size(), end - at - key.size());
            at = end + 1;
        }
        return {};
    }
    static std::string loadingText(const std::shared_ptr<VideoLoadingView>& view) {
        // A hidden view gives an empty string, so comparing the text also proves that the view is
        // showing.
        return view && !view->isHidden() ? view->tipsText() : std::string();
    }
    bool moviePlaying(const std::shared_ptr<MoviePlayerViewController>& screen) {
        // The screen makes its player late, after the address has come or the delay has passed, so
        // the pointer is tested on every try.
        return waitFor([&] { return screen->moviePlayer && screen->moviePlayer->status() == MoviePlayer::Playing; });
    }
    bool stackPlaying(const std::shared_ptr<MediaPlayerViewController>& screen) {
        // The controller is read again each time because switching the definition or finishing can
        // drop it and put another in its place.
        return waitFor([&] {
            return screen->playerCtrl &&
                   screen->playerCtrl->moviePlayer()->playbackState() == platform::MoviePlaybackState::Playing;
        });
    }
    // Plays on until the media time `time()` reaches `seconds`, the clock advancing as waitFor()
    // advances it. Measured by media time: the wait fails only when the media time stands still for
    // the hang limit (a stalled stream, a stuck player), however long the whole play takes.
    bool playUntil(const std::function<double()>& time, double seconds) {
        // Each wait asks for no more than some progress beyond the last position, so the hang
        // limit starts afresh with every step forward.
        for (double reached = time(); reached < seconds; reached = time())
            if (!waitFor([&] { return time() > reached; })) return false;
        return true;
    }
    std::string render(const std::string& name) {
        // The picture is written for looking at; what is checked is that saving worked, not the
        // pixels.
        const std::string path = "video_players_" + name + ".png";
        EXPECT_TRUE(ui_.saveScreenshot(path));
        return path;
    }

    std::shared_ptr<platform::ui::Window> window_, maskWindow_;
    std::shared_ptr<platform::ui::NavigationController> navigation_;
    platform::ui::UIDriver ui_;
    platform::DeviceProfile profile_;
};

// --- The dispatcher.

TEST_F(VideoPlayersTest, MovAndMp4PlayTheStoredFileAndOtherVideosWithoutACopyTheTranscodedStream) {
    // Clip.MP4 shows that the case of the extension does not matter, a.mp4.avi that the last
    // extension alone decides, and noext that a name without one goes to the transcoded stream.
    struct Case {
        const char* name;
        std::int64_t playType;
    } cases[] = {{"Clip.MP4", 0}, {"a.mov", 0}, {"a.mp4.avi", 1}, {"noext", 1}, {"film.mkv", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MediaPlayManager::supportDirectPlayForVideoName(c.name), c.playType == 0);
        // The number after the list is the kind of file: 3 opens a video here, while the document
        // test below uses 4 for the preview and finds that 1 opens nothing.
        MediaPlayManager::instance().showFromRect({}, nullptr, {remoteFile(c.name)}, 3, navigation_);
        const auto screen = presented<MoviePlayerViewController>();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->moviePlayType, c.playType);
        ASSERT_EQ(screen->fileList.size(), 1u);
        EXPECT_EQ(screen->fileList[0]->fileName, c.name);
        // Closed before the next case, or presented() could return the old screen, and its pending
        // request could reach into the next round.
        navigation_->dismissViewController(false);
        letWorkEnd();
    }
}

TEST_F(VideoPlayersTest, AnMkvNeverDownloadedAsksTheFluentStreamAndPlaysItsList) {
    emulator().clearRequests();
    MediaPlayManager::instance().showFromRect({}, nullptr, {remoteFile("film.mkv")}, 3, navigation_);
    const auto screen = presented<MoviePlayerViewController>();
    ASSERT_TRUE(screen);
    // Read with no wait in between: the text is up as soon as the screen is presented.
    EXPECT_EQ(loadingText(screen->loadingView), "正在加载...");
    ASSERT_TRUE(moviePlaying(screen));
    EXPECT_EQ(playRequests(), 1);
    // Definition 1 is the fluent stream. An mp4 without a copy asks for 3, and the original button
    // for an avi asks for 2.
    EXPECT_EQ(lastDefinition(), "1/3");
    EXPECT_NE(screen->currentPlayURL.find(".m3u8?token="), std::string::npos);
    // The list names the file's bytes on the same host.
    EXPECT_EQ(requests("/play/" + std::to_string(screen->fileList[0]->fileId)) > 0, true);
    EXPECT_NEAR(screen->moviePlayer->totalDuration(), 4, 0.1);
    EXPECT_TRUE(screen->playerControlView->playOriginalButton->isHidden());
    // The answer is optional, and an empty one is turned into true so that it fails here instead
    // of passing for a no.
    EXPECT_FALSE(screen->canSwitchPlayModeForMoviePlayerView(*screen->playerControlView).value_or(true));
}

TEST_F(VideoPlayersTest, AFinishedMkvGoesToTheBrowserAppOnPhonesAndToTheOpenInMenuAfterAQuestionOnTablets) {
    const auto film = remoteFile("film.mkv");
    downloaded(film);
    // A task without a path gives an empty string, which the next assertion catches before the
    // path is compared with the menu's address.
    const auto path = GeneralDownloadManager::instance()->GetDownloadTaskByFileId(film->fileId)->getFilePath().value_or("");
    ASSERT_FALSE(path.empty());

    // A phone whose browser app previews files.
    platform::UrlSchemes::setInstalled("mttbrowser", true);
    // Both schemes are set as installed here. The next test sets neither, and the phone then
    // offers the browser app instead of opening it.
    platform::UrlSchemes::setInstalled("mttfilesupport", true);
    MediaPlayManager::instance().showFromRect({}, nullptr, {film}, 3, navigation_);
    letWorkEnd();
    EXPECT_FALSE(navigation_->presentedViewController());
    ASSERT_FALSE(platform::UrlSchemes::openedURLs().empty());
    EXPECT_EQ(platform::UrlSchemes::openedURLs().back(), MttFileSupportSDK::sharedInstance().invocationURL());

    // A tablet asks first; with no app for the file the open-in menu cannot show.
    useTablet();
    // The same file and the same call as on the phone; the device alone makes the difference.
    MediaPlayManager::instance().showFromRect({}, nullptr, {film}, 3, navigation_);
    auto alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), MediaPlayManager::kTabletOpenVideoMessage);
    EXPECT_EQ(alerts[0]->tag(), MediaPlayManager::kOpenVideoAlertTag);
    // The menu controller exists and points at the finished copy while the question is still on
    // screen, before the user has chosen anything.
    const auto menu = MediaPlayManager::instance().documentInteractionController();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->URL(), "file://" + path);
    ui_.tap("打开方式");
    letWorkEnd();
    // The question has gone and one other alert has taken its place, so the count is 1 again with
    // a different message.
    alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "没有检测到可用的播放器");
    // Cleared so that the question raised by the next opening is the one tapped.
    alerts[0]->dismissWithClickedButtonIndex(0, false);

    // An app for mkv files: the same menu controller shows it.
    platform::kits::OpenInApps::install("VideoBox", {"mkv"});
    MediaPlayManager::instance().showFromRect({}, nullptr, {film}, 3, navigation_);
    ui_.tap("打开方式");
    letWorkEnd();
    // The identical object is reused. It was made before the app was installed, so the apps must
    // be looked up when the menu is shown and not when the controller is created.
    EXPECT_EQ(MediaPlayManager::instance().documentInteractionController(), menu);
    EXPECT_TRUE(menu->isMenuVisible());
    EXPECT_EQ(menu->menuApps(), std::vector<std::string>{"VideoBox"});
}

TEST_F(VideoPlayersTest, APhoneWithoutTheBrowserAppOffersItAndTheOpenInMenu) {
    const auto film = remoteFile("film.mkv");
    downloaded(film);
    MediaPlayManager::instance().showFromRect({}, nullptr, {film}, 3, navigation_);
    letWorkEnd();
    EXPECT_FALSE(navigation_->presentedViewController());
    // On failure the outline of the views on screen goes into the message.
    ASSERT_TRUE(ui_.findByText("安装QQ浏览器")) << ui_.outline();
    ui_.tap("选择打开方式");
    letWorkEnd();
    const auto alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "没有检测到可用的播放器");
}

TEST_F(VideoPlayersTest, ADocumentPushesThePreviewWithTheOnlineFlagOffAndOtherTypesOpenNothing) {
    std::vector<MediaOpenManager::PreviewOpening> openings;
    // Records each opening and supplies an empty controller, so the navigation has something to
    // push without a real preview.
    MediaOpenManager::setPreviewFactory([&](const MediaOpenManager::PreviewOpening& opening) {
        openings.push_back(opening);
        return std::make_shared<platform::ui::ViewController>();
    });
    auto doc = std::make_shared<CARespFile>();
    doc->fileId = 77;
    doc->fileName = "report.doc";
    // A document under type 1 and an empty list under type 4 are both passed over quietly, with no
    // opening recorded.
    MediaPlayManager::instance().showFromRect({}, nullptr, {doc}, 1, navigation_);
    MediaPlayManager::instance().showFromRect({}, nullptr, {}, 4, navigation_);
    EXPECT_TRUE(openings.empty());
    MediaPlayManager::instance().showFromRect({}, nullptr, {doc}, 4, navigation_);
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0].respFile, doc);
    EXPECT_FALSE(openings[0].isOnlineContent);
    EXPECT_EQ(openings[0].title, std::optional<std::string>("report.doc"));
    EXPECT_EQ(openings[0].fileIcon, FileSystemManager::instance().getIconWithFile(*doc, 0));
    // The root and the preview: it is pushed onto the stack and not presented over it.
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);
}

// --- The movie player screen.

TEST_F(VideoPlayersTest, AFinishedMp4PlaysFromItsFileAfterOneSecondWithoutRequestGateOrDefinitions) {
    const auto clip = remoteFile("Clip.MP4");
    downloaded(clip);
    // Cleared after the download, so the count of 0 below speaks for the opening alone.
    emulator().clearRequests();
    // Set after the download has ended, so that the cellular network meets the playback and not
    // the transfer.
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWWAN);
    MediaPlayManager::instance().showFromRect({}, nullptr, {clip}, 3, navigation_);
    const auto screen = presented<MoviePlayerViewController>();
    ASSERT_TRUE(screen);
    // 0.9 s and then 0.2 s bracket the delay: no player before one second, one by 1.1 s.
    ui_.advance(0.9);
    EXPECT_FALSE(screen->moviePlayer);
    ui_.advance(0.2);
    ASSERT_TRUE(screen->moviePlayer);
    EXPECT_EQ(screen->moviePlayer->currentUrl().rfind("file://", 0), 0u);
    ASSERT_TRUE(moviePlaying(screen));
    EXPECT_EQ(playRequests(), 0);
    // A finished copy needs no network, so the question about playing over cellular must not
    // appear.
    EXPECT_FALSE(ui_.findByText("正在使用非wifi网络"));
    EXPECT_TRUE(screen->playerControlView->playOriginalButton->isHidden());
    EXPECT_TRUE(screen->playerControlView->playFluencyButton->isHidden());
    // The first line asks what the screen wants, the second what was really applied to the
    // display.
    EXPECT_TRUE(screen->prefersStatusBarHidden());
    EXPECT_TRUE(platform::ui::Screen::main().isStatusBarHidden());
    render("movie_screen");
}

TEST_F(VideoPlayersTest, AnMp4WithoutACopyAsksTheOriginalAndSwitchingToFluencyResumesAtTheSamePosition) {
    emulator().clearRequests();
    MediaPlayManager::instance().showFromRect({}, nullptr, {remoteFile("long.mp4")}, 3, navigation_);
    const auto screen = presented<MoviePlayerViewController>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(moviePlaying(screen));
    EXPECT_EQ(playRequests(), 1);
    EXPECT_EQ(lastDefinition(), "3/3");
    EXPECT_FALSE(screen->playerControlView->playOriginalButton->isHidden());
    // The whole file is in before the seek: no later load report resumes the playback.
    ASSERT_TRUE(waitFor([&] { return screen->moviePlayer->playerItem()->isPlaybackBufferFull(); }));
    screen->moviePlayer->seekToTime(125, nullptr);
    // The position alone is not enough, since a seek lands on 125 while the player still waits for
    // its buffer. 125 of 140 s leaves 15 s to play during the switch.
    ASSERT_TRUE(waitFor([&] { return screen->moviePlayer->currentPlaybackTime() >= 125 && screen->isPlaying(); }));
    screen->moviePlayerViewClickPlayFluencyVideo(*screen->playerControlView, nullptr);
    EXPECT_EQ(loadingText(screen->loadingView), "正在切换...");
    // The second request may be out before its answer is in, so the new address is awaited too.
    ASSERT_TRUE(waitFor([&] { return playRequests() == 2 && screen->currentPlayURL.find(".m3u8") != std::string::npos; }));
    ASSERT_TRUE(waitFor([&] {
        // currentPlayTime has to be back at 0 as well: the wait ends when the new stream is
        // playing from the old position and no position is left to restore.
        return screen->moviePlayer->status() == MoviePlayer::Playing && screen->currentPlayTime == 0 &&
               screen->moviePlayer->currentPlaybackTime() >= 125;
    }));
    // Three seconds of room for the play that goes on while waiting. Starting from the beginning
    // would have failed the wait above, a jump ahead fails here.
    EXPECT_LT(screen->moviePlayer->currentPlaybackTime(), 128);
    EXPECT_EQ(lastDefinition(), "1/3");
}

TEST_F(VideoPlayersTest, TheBufferShowsItsShareOfThreeSecondsAheadAndPlaysOnceThereOrWhole) {
    auto screen = std::make_shared<MoviePlayerViewController>(Files{remoteFile("long.mp4")}, 0);
    // Asking for the view builds it, and with it the loading view. The screen is never presented,
    // so the buffer reports come from the direct calls below.
    screen->view();
    const auto player = MoviePlayer::create();
    const auto path = platform::fs::join(home(), "buffer.wav");
    ASSERT_TRUE(platform::fs::writeAtomically(path, std::string_view(testsupport::wavTone(10))));
    ASSERT_TRUE(player->playURL("file://" + path));
    ASSERT_TRUE(waitFor([&] { return player->status() == MoviePlayer::Playing; }));
    player->pause();
    // The share is counted from the position, which moved while the tone played: back to the start.
    bool sought = false;
    player->seekToTime(0, [&](bool finished) { sought = finished; });
    ASSERT_TRUE(waitFor([&] { return sought && player->currentPlaybackTime() == 0; }));
    // 2 s of the 3 s wanted is 66.67 per cent, shown cut to 66. This holds with the position at
    // exactly 0, which is why the seek above is awaited.
    screen->moviePlayerDidLoadedBuffer(*player, 2);
    EXPECT_EQ(loadingText(screen->loadingView), "缓冲中 66%");
    EXPECT_FALSE(player->isPlaying());
    // Reaching 3 s starts the paused player and hides the text within the same call.
    screen->moviePlayerDidLoadedBuffer(*player, 3);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(screen->loadingView->isHidden());
    // A whole video shorter than 3 s ahead starts too.
    player->pause();
    // Puts the loading view up again, so that the last check tests this round and does not pass on
    // the state left by the previous one.
    screen->showLoadingProgress(0.5);
    screen->moviePlayerDidLoadedBuffer(*player, 10);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(screen->loadingView->isHidden());
}

TEST_F(VideoPlayersTest, MovieScreenFailuresStayOnScreenAndTheEndOfTheOnlyVideoClosesIt) {
    // The address request fails.
    emulator().failNextRequests("/videoPlay.action", 1, "InternalError", 500);
    // This clip was not downloaded, so the screen has to ask for an address and meets the failure
    // set for that one request.
    MediaPlayManager::instance().showFromRect({}, nullptr, {remoteFile("Clip.MP4")}, 3, navigation_);
    auto screen = presented<MoviePlayerViewController>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return loadingText(screen->loadingView) == "加载视频失败"; }));
    // Without an address no player is made at all, unlike the next case, where the player exists
    // and fails by itself.
    EXPECT_FALSE(screen->moviePlayer);
    navigation_->dismissViewController(false);
    letWorkEnd();

    // Bytes that are no video fail after the engine's one retry.
    MediaPlayManager::instance().showFromRect({}, nullptr, {remoteFile("bad.mp4")}, 3, navigation_);
    screen = presented<MoviePlayerViewController>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return loadingText(screen->loadingView) == "视频播放失败"; }));
    EXPECT_EQ(screen->moviePlayer->retryTimes(), 1u);
    letWorkEnd();
    // All work has ended and the screen is still up: a failure leaves the closing to the user.
    EXPECT_EQ(navigation_->presentedViewController(), screen);
    navigation_->dismissViewController(false);
    letWorkEnd();

    // The only video played to its end.
    MediaPlayManager::instance().showFromRect({}, nullptr, {remoteFile("a.mov")}, 3, navigation_);
    screen = presented<MoviePlayerViewController>();
    ASSERT_TRUE(moviePlaying(screen));
    // The 4 s tone runs out while waiting, and the screen closes itself because no other video
    // follows.
    ASSERT_TRUE(waitFor([&] { return !navigation_->presentedViewController(); }));
    // The local pointer keeps the closed screen and its player alive, so the final status can
    // still be read.
    EXPECT_EQ(screen->moviePlayer->status(), MoviePlayer::Stopped);
}

// --- The player stack.

TEST_F(VideoPlayersTest, APlayerStackResumesALeftVideoNearWhereItStoppedAndForgetsOneWatchedToTheEnd) {
    const auto film = remoteFile("long.mp4");
    MediaPlayManager::instance().playFileList({film}, 2, navigation_);
    auto player = castingPlayer();
    ASSERT_TRUE(player);
    // Play type 2 puts the file into the download queue and plays the finished copy.
    ASSERT_TRUE(stackPlaying(player));
    // The key is made from the file's id, so it stays the same whether a copy or a stream is
    // played.
    EXPECT_EQ(player->playbackCacheURL, "video://fileid=" + std::to_string(film->fileId));
    // The controller may be absent for a moment; 0.0 then stands for no progress instead of a read
    // through null.
    ASSERT_TRUE(playUntil([&] { return player->playerCtrl ? player->playerCtrl->moviePlayer()->currentPlaybackTime() : 0.0; }, 95));
    navigation_->dismissViewController(false);
    letWorkEnd();
    const double saved = MoviePlaybackCache::sharedMoviePlaybackCache().cachedPlaybackTimeWithURL(player->playbackCacheURL);
    // The saved position may lie up to 3 s behind the 95 s reached, but not clearly ahead of it.
    EXPECT_GT(saved, 92);
    EXPECT_LT(saved, 95.5);

    MediaPlayManager::instance().playFileList({film}, 2, navigation_);
    player = castingPlayer();
    ASSERT_TRUE(player);
    ASSERT_TRUE(waitFor([&] {
        // Half a second of tolerance below the saved value allows for a seek that lands slightly
        // early.
        return player->playerCtrl && player->playerCtrl->moviePlayer()->currentPlaybackTime() >= saved - 0.5;
    }));
    EXPECT_LT(player->playerCtrl->moviePlayer()->currentPlaybackTime(), saved + 3);
    // Played to its end: the entry goes, and the screen closes.
    player->playerCtrl->moviePlayer()->setCurrentPlaybackTime(138);
    // From 138 there are 2 s left of the 140, after which the stack closes by itself.
    ASSERT_TRUE(waitFor([&] { return !navigation_->presentedViewController(); }));
    EXPECT_EQ(MoviePlaybackCache::sharedMoviePlaybackCache().cachedPlaybackTimeWithURL(player->playbackCacheURL), 0);
    // A reading of 0 could also come from an entry that cannot be read, so the file itself must be
    // gone.
    EXPECT_FALSE(platform::fs::exists(MoviePlaybackCache::sharedMoviePlaybackCache().cacheFile(player->playbackCacheURL)));
}

TEST_F(VideoPlayersTest, TheMovieScreenResumesALeftVideoWhereItWasLastSavedAndForgetsOneWatchedToTheEnd) {
    const auto film = remoteFile("long.mp4");
    // The same form of key as in the player stack above, so a position saved by one of the two
    // screens is found by the other.
    const std::string key = "video://fileid=" + std::to_string(film->fileId);
    auto& cache = MoviePlaybackCache::sharedMoviePlaybackCache();
    MediaPlayManager::instance().showFromRect({}, nullptr, {film}, 3, navigation_);
    auto screen = presented<MoviePlayerViewController>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(moviePlaying(screen));
    EXPECT_EQ(screen->playbackCacheURL, key);
    // 0 is the answer for no entry: starting to play does not create one.
    EXPECT_EQ(cache.cachedPlaybackTimeWithURL(key), 0);
    ASSERT_TRUE(playUntil([&] { return screen->moviePlayer->currentPlaybackTime(); }, 95));
    // Leaves through the screen's own close action, where the stack test dismisses from outside;
    // the position must be saved either way.
    screen->closeAction();
    letWorkEnd();
    const double saved = cache.cachedPlaybackTimeWithURL(key);
    EXPECT_GT(saved, 92);
    EXPECT_LT(saved, 95.5);
    EXPECT_TRUE(platform::fs::exists(cache.cacheFile(key)));

    // Opened again: it plays on from the saved position.
    MediaPlayManager::instance().showFromRect({}, nullptr, {film}, 3, navigation_);
    screen = presented<MoviePlayerViewController>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] {
        // Playing is part of the condition because the position can be restored before the
        // playback starts.
        return screen->moviePlayer && screen->moviePlayer->currentPlaybackTime() >= saved - 0.5 && screen->isPlaying();
    }));
    EXPECT_LT(screen->moviePlayer->currentPlaybackTime(), saved + 3);
    // Played to its end: the entry goes, and the screen closes.
    screen->moviePlayer->seekToTime(138, [weak = std::weak_ptr(screen)](bool) {
        // A weak pointer, because the player holds this callback and the screen holds the player:
        // a strong one would keep the screen alive for as long as the seek is pending. play() is
        // called since a seek leaves the player waiting for its buffer.
        if (const auto s = weak.lock()) s->play();
    });
    ASSERT_TRUE(waitFor([&] { return !navigation_->presentedViewController(); }));
    EXPECT_EQ(cache.cachedPlaybackTimeWithURL(key), 0);
    EXPECT_FALSE(platform::fs::exists(cache.cacheFile(key)));
}

TEST_F(VideoPlayersTest, AStackRetriesTheKnownStreamErrorOnceAfterOneSecondThenShowsPlayFailed) {
    // When each movie controller starts its content, on the clock.
    std::vector<std::int64_t> starts;
    // Declared after the vector its callback writes to, so it is destroyed before that vector when
    // the test ends.
    const auto token = platform::NotificationCenter::defaultCenter().observe(
        kMPMoviePlayerStartNotification, nullptr,
        [&](const platform::Notification&) { starts.push_back(platform::Clock::current().monotonicNanos()); });
    auto player = std::make_shared<MediaPlayerViewController>(Files{remoteFile("bad.mp4")}, 0);
    player->canDismiss = true;
    navigation_->presentViewController(player, false);
    ASSERT_TRUE(waitFor([&] { return loadingText(player->loadingView) == "播放失败"; }));
    // Counts attempts with the first one included, so one retry gives 2, whereas retryTimes() of
    // the movie player gives 1 for the same.
    EXPECT_EQ(player->tryTimes, 2);
    ASSERT_EQ(starts.size(), 2u);
    // In nanoseconds, so at least one second. There is no upper bound, because waiting moves the
    // clock on in steps.
    EXPECT_GE(starts[1] - starts[0], 1'000'000'000);
    // The screen stays.
    letWorkEnd();
    EXPECT_EQ(navigation_->presentedViewController(), player);
    EXPECT_EQ(starts.size(), 2u);
}

TEST(CustomMoviePlayerTest, AStreamListInCapitalsPlaysAsAStreamAndOtherAddressesAsFiles) {
    // What decides is the extension of the path, in either case and with the query left out; m3u8
    // as the name of a folder does not count. Nothing is loaded, the type is known right after
    // creation.
    struct Case {
        const char* url;
        platform::MovieSourceType type;
    } cases[] = {{"http://127.0.0.1:1/play/3.M3U8?token=x", platform::MovieSourceType::Streaming},
                 {"http://127.0.0.1:1/play/3.m3u8", platform::MovieSourceType::Streaming},
                 {"http://127.0.0.1:1/play/3?token=x", platform::MovieSourceType::File},
                 {"file:///tmp/m3u8/clip.mp4", platform::MovieSourceType::File}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto controller = CustomMoviePlayerViewController::initWithContentURL(c.url);
        EXPECT_EQ(controller->moviePlayer()->movieSourceType(), c.type);
        EXPECT_FALSE(controller->moviePlayer()->useApplicationAudioSession());
    }
}

// --- The casting player.

TEST(CastingPlayerTest, TheSeekStepIsATenthOfTheDurationAndAtLeastFiveSeconds) {
    // 3600 s gives 360 and 51 s gives 5.1, while 49 s would give 4.9 and is raised to 5. A
    // duration that is not yet known can be 0, NaN or infinite, and an infinite tenth would be no
    // usable step, so these give 5 too.
    struct Case {
        double duration, step;
    } cases[] = {{30, 5}, {3600, 360}, {49, 5}, {51, 5.1}, {0, 5}, {NAN, 5}, {INFINITY, 5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Dlna_MediaPlayerViewController::fastSeakingDuration(c.duration), c.step) << c.duration;
}

TEST_F(VideoPlayersTest, TheOriginalButtonAsksDefinitionTwoForAnAviAndRestartsAnMp4WithTheStoredFile) {
    const auto avi = remoteFile("b.avi");
    downloaded(avi);
    MediaPlayManager::instance().playFileList({avi}, 2, navigation_);
    auto player = castingPlayer();
    ASSERT_TRUE(stackPlaying(player));
    // The download queue's late reports must be in before the requests are cleared and the
    // definition is switched.
    letWorkEnd();
    emulator().clearRequests();
    player->moviePlayerViewClickPlayOriginalVideo(*player->playerView, nullptr);
    EXPECT_EQ(loadingText(player->loadingView), "正在切换...");
    // Casting is barred at once while the address is being exchanged, and it comes back after the
    // new video plays.
    EXPECT_FALSE(player->playerView->pushToDlnaBtn->isEnabled());
    ASSERT_TRUE(stackPlaying(player));
    // Exactly one request for the switch; it would be 0 if the wait above had been satisfied by
    // the old playback.
    EXPECT_EQ(playRequests(), 1);
    EXPECT_EQ(lastDefinition(), "2/3");
    EXPECT_EQ(player->playType, 1);
    ASSERT_TRUE(waitFor([&] { return player->playerView->pushToDlnaBtn->isEnabled(); }));
    navigation_->dismissViewController(false);
    letWorkEnd();

    const auto clip = remoteFile("Clip.MP4");
    downloaded(clip);
    MediaPlayManager::instance().playFileList({clip}, 2, navigation_);
    player = castingPlayer();
    ASSERT_TRUE(stackPlaying(player));
    letWorkEnd();   // the queue's reports of the finished copy are in
    // Goes to the stream first, so that the original button has something to come back from.
    player->moviePlayerViewClickPlayFluencyVideo(*player->playerView, nullptr);
    ASSERT_TRUE(stackPlaying(player));
    EXPECT_NE(player->playerCtrl->moviePlayer()->contentURL().find(".m3u8"), std::string::npos);
    emulator().clearRequests();
    player->moviePlayerViewClickPlayOriginalVideo(*player->playerView, nullptr);
    // For an mp4 the change is made within the call: stored file again, same place in the list.
    // The avi above went to 1, the stream.
    EXPECT_EQ(player->playType, 0);
    EXPECT_EQ(player->currentIndex, 0);
    ASSERT_TRUE(stackPlaying(player));
    // The finished copy is used, so going back to the original asks the server for nothing.
    EXPECT_EQ(playRequests(), 0);
    EXPECT_EQ(player->playerCtrl->moviePlayer()->contentURL().rfind("file://", 0), 0u);
}

TEST_F(VideoPlayersTest, FinishWhilePlayingOnlyStopsAndFinishWhileStillClosesAndAClosedPanelResumes) {
    const auto clip = remoteFile("long.mp4");
    downloaded(clip);
    MediaPlayManager::instance().playFileList({clip}, 2, navigation_);
    const auto player = castingPlayer();
    ASSERT_TRUE(stackPlaying(player));
    EXPECT_TRUE(player->playingMoviePlayerView(*player->playerView));
    EXPECT_EQ(player->currentVideoNameForMoviePlayerView(*player->playerView), std::optional<std::string>("long.mp4"));

    // The renderer list closed without a choice resumes playback.
    player->moviePlayerViewClickPause(*player->playerView, nullptr);
    // Confirms that playback has stopped; otherwise the resume below would prove nothing.
    EXPECT_FALSE(player->playingMoviePlayerView(*player->playerView));
    player->DlnaDeviceDidClickClose();
    ASSERT_TRUE(stackPlaying(player));
    ui_.advance(1.1);   // the loading indicator goes a second after the video is ready
    EXPECT_TRUE(player->loadingView->isHidden());
    render("casting_player");

    ASSERT_TRUE(stackPlaying(player));   // a loaded machine may stall playback for a moment
    player->moviePlayerViewClickFinish(*player->playerView, nullptr);
    // The first finish drops the controller at once, and the screen is still there after all work
    // has ended.
    EXPECT_FALSE(player->playerCtrl);
    letWorkEnd();
    EXPECT_TRUE(castingPlayer());
    // With nothing playing any more, the same button now closes the screen.
    player->moviePlayerViewClickFinish(*player->playerView, nullptr);
    ASSERT_TRUE(waitFor([&] { return !navigation_->presentedViewController(); }));
}

TEST_F(VideoPlayersTest, TheLoadingViewWhileBufferingRendersOverTheControls) {
    MediaPlayManager::instance().showFromRect({}, nullptr, {remoteFile("long.mp4")}, 3, navigation_);
    const auto screen = presented<MoviePlayerViewController>();
    ASSERT_TRUE(moviePlaying(screen));
    // Two thirds is cut to 66 and not rounded to 67. The call is made during playback, so the view
    // lies over visible controls.
    screen->showLoadingProgress(2.0 / 3.0);
    EXPECT_EQ(loadingText(screen->loadingView), "缓冲中 66%");
    // Found through the window's own views, which shows that the text is part of what is drawn and
    // not just set on the object.
    EXPECT_TRUE(ui_.findByText("缓冲中 66%"));
    render("buffering");
}

}  // namespace video_players_test
