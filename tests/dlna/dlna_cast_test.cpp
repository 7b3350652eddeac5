// Casting from the remote control, end to end: the address each kind of file goes as (kept-offline
// copy on our media server, cloud download address, transcoded play address of a video, all served
// by the emulator on this end of the pair), what the renderer fetches, and the slider against the poll.
#include <gtest/gtest.h>

#include <atomic>

#include <httplib.h>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/DataAdditions.h"
#include "dlna_fixture.h"
#include "media/dlna/DLNARendererBridge.h"
#include "media/screens/dlna/DlnaScreens.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/slider.h"
#include "server/emulator.h"
#include "storage/FavoritedFileCache.h"
#include "support/window_support.h"
#include "storage/kept_offline_queue_fake.h"

namespace dlnatest {

namespace {

class RootListing : public CADelegateListFiles {
public:
    std::optional<CAFileList> files;
    bool done = false;
    void listFilesResponse(CloudAPITask&, std::int64_t, std::shared_ptr<CARespListFiles> list, const platform::Value&,
                           const CloudAPIError&) override {
        if (list) files = list->fileList;
        done = true;
    }
};

std::shared_ptr<CARespFile> castFile(std::int64_t id, const std::string& name, std::int32_t mediaType) {
    auto file = std::make_shared<CARespFile>();
    file->fileId = id;
    file->fileName = name;
    file->fileSize = 1000;
    file->mediaType = mediaType;
    return file;
}

}  // namespace

// A remote control pushed on a shown window, casting to a scripted renderer.
class DlnaCastTest : public DlnaFixture {
protected:
    void SetUp() override {
        DlnaFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        navigation_ = testsupport::showMainWindow(window_);
    }
    void TearDown() override {
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        if (navigation_) navigation_->popToRootViewController(false);
        ui_.advance(1);
        navigation_.reset();
        window_.reset();
        DlnaFixture::TearDown();
    }

    // The casting object with `tv` chosen, as a picker hands it over.
    std::shared_ptr<DLNAMediaController> castTo(emu::DlnaRenderer& tv) {
        auto delegate = std::make_shared<RecordingDelegate>();
        auto c = controller(delegate);
        if (!waitForRenderer(c, delegate, tv.options().uuid)) return nullptr;
        c->setCurrentMediaRender(delegate->added.back());
        c->delegate.reset();
        return c;
    }

    std::shared_ptr<MediaDlnaCtrViewController> openRemote(HandOffFiles files, std::int64_t index,
                                                          std::shared_ptr<DLNAMediaController> ctr) {
        auto remote = std::make_shared<MediaDlnaCtrViewController>(std::move(files), index, std::move(ctr));
        navigation_->pushViewController(remote, false);
        ui_.advance(0);
        return remote;
    }

    // Polls `tv` until `done`, one poll at a time: the next once the renderer has been asked the last
    // (an answer the kit drops as older than a command, or one still on its way, is asked again).
    bool pollUntil(emu::DlnaRenderer& tv, const std::function<bool()>& done) {
        return runMainUntil([&] {
            if (done()) return true;
            // No poll runs until the renderer has answered the media and the play: that is waited for
            // without moving the clock, whose repeating searches would otherwise pile up in the kit.
            if (!DLNAManager::instance().isPolling()) return false;
            const auto asked = tv.actionsNamed("GetTransportInfo").size();
            advanceAndRun(0.5);
            runMainUntil([&] {
                return done() || !DLNAManager::instance().isPolling() ||
                       tv.actionsNamed("GetTransportInfo").size() > asked;
            });
            return done();
        });
    }

    std::shared_ptr<platform::ui::Window> window_;
    std::shared_ptr<platform::ui::NavigationController> navigation_;
    platform::ui::UIDriver ui_;
};

// The emulator serves on this end's address, so that the renderer on the far end can fetch the cloud
// addresses it hands out.
class DlnaCloudCastTest : public DlnaCastTest {
protected:
    void SetUp() override {
        DlnaCastTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const std::string seed = home() + "/seed.json";
        std::string files;
        for (const auto& [name, bytes] : contents()) {
            if (!files.empty()) files += ",";
            files += R"({"file":")" + name + R"(","base64":")" +
                     base64Encoding(platform::Data(bytes.begin(), bytes.end())) + "\"}";
        }
        ASSERT_TRUE(platform::fs::writeAtomically(
            seed, R"({"users":[{"loginName":"alice","password":"pw-alice-2026","capacity":10737418240,"maxFilesize":4294967296,"files":[)" + files + "]}]}"));
        emu::Emulator::Options options;
        options.dataDir = home() + "/emulator";
        options.seedFile = seed;
        options.host = "10.231.0.1";
        emulator_ = std::make_unique<emu::Emulator>(std::move(options));
        ASSERT_TRUE(emulator_->start());
        CloudAPI::instance().setServerUrl(emulator_->baseUrl());
        ASSERT_TRUE(platform::http::setExtraCAFile(emulator_->caFile()));
        platform::Reachability::reset();
        const auto grant = emulator_->openSession("alice");
        ASSERT_TRUE(grant);
        APIUtil::setSessionKey(grant->sessionKey);
        APIUtil::setSessionSecret(grant->sessionSecret);
        auto user = std::make_shared<CARespUserInfo>();
        user->loginName = "alice";
        APIUtil::setUserInfo(user);
    }
    void TearDown() override {
        DlnaCastTest::TearDown();
        APIUtil::setSessionKey(std::nullopt);
        APIUtil::setSessionSecret(std::nullopt);
        APIUtil::setUserInfo(nullptr);
        CloudAPI::instance().setServerUrl({});
        platform::http::setExtraCAFile({});
        if (emulator_) emulator_->stop();
    }

    static std::map<std::string, std::string> contents() {
        return {{"song.mp3", testsupport::wavTone(2)},
                {"film.mp4", testsupport::wavTone(3, 8000, 660)},
                {"second.mp4", testsupport::wavTone(1)}};
    }

    std::shared_ptr<CARespFile> cloudFile(const std::string& name) {
        auto listing = std::make_shared<RootListing>();
        CAReqListFile request;
        request.folderId = -11;
        CloudAPI::instance().listFiles(request, listing);
        EXPECT_TRUE(runMainUntil([&] { return listing->done; }));
        if (listing->files)
            for (const auto& file : *listing->files)
                if (file->fileName == name) return file;
        ADD_FAILURE() << "the account has no " << name;
        return castFile(0, name, 0);
    }

    std::unique_ptr<emu::Emulator> emulator_;
};

TEST_F(DlnaCloudCastTest, ACloudSongGoesAsItsDownloadAddressAndTheRendererFetchesItsBytes) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    const auto ctr = castTo(tv);
    ASSERT_TRUE(ctr);
    const auto song = cloudFile("song.mp3");
    emulator_->clearRequests();
    openRemote({song}, 0, ctr);

    ASSERT_TRUE(runMainUntil([&] { return !tv.actionsNamed("Play").empty(); }));
    EXPECT_EQ(emulator_->requestCount("/getFileDownloadUrl.action"), 1);
    EXPECT_EQ(emulator_->requestCount("/videoPlay.action"), 0);
    const auto set = tv.actionsNamed("SetAVTransportURI");
    ASSERT_EQ(set.size(), 1u);
    const auto& uri = set[0].args.at("CurrentURI");
    EXPECT_EQ(uri.rfind(emulator_->baseUrl() + "/downloadFile.action?token=", 0), 0u) << uri;
    EXPECT_NE(set[0].args.at("CurrentURIMetaData").find("<dc:title>song</dc:title>"), std::string::npos);
    ASSERT_TRUE(runMainUntil([&] { return tv.lastFetch().has_value(); }));
    EXPECT_EQ(tv.lastFetch()->url, uri);
    EXPECT_EQ(tv.lastFetch()->status, 200);
    EXPECT_EQ(tv.lastFetch()->body, contents().at("song.mp3"));
}

TEST_F(DlnaCloudCastTest, ARendererThatCannotFetchTheSongIsSaidOnTheRemoteUntilItPlaysAgain) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    const auto ctr = castTo(tv);
    ASSERT_TRUE(ctr);
    const auto song = cloudFile("song.mp3");
    emulator_->failNextRequests("/downloadFile.action", 1, "NotFound", 404);
    const auto remote = openRemote({song}, 0, ctr);
    ASSERT_TRUE(runMainUntil([&] { return tv.lastFetch().has_value(); }));
    EXPECT_EQ(tv.lastFetch()->status, 404);
    // The renderer's transport status tells the poll it failed: the remote says so instead of playing.
    // (A poll sent before the kit has heard the Play's answer is dropped: the next one tells it.)
    ASSERT_TRUE(pollUntil(tv, [&] { return ui_.findByText("无法在电视播放:song.mp3（电视播放出错）") != nullptr; }));
    EXPECT_FALSE(ui_.findByText("正在电视播放:song.mp3"));
    EXPECT_EQ(remote->playState, 3);

    // Stopped and played again, the song is fetched and the name line says it plays.
    ui_.tap(*remote->stopPlayBtn);
    ASSERT_TRUE(runMainUntil([&] { return remote->playState == 0; }));
    ui_.tap(*remote->playBtn);
    ASSERT_TRUE(runMainUntil([&] { return tv.lastFetch() && tv.lastFetch()->status == 200; }));
    ASSERT_TRUE(runMainUntil([&] { return remote->playState == 1; }));
    EXPECT_TRUE(ui_.findByText("正在电视播放:song.mp3"));
    EXPECT_TRUE(remote->castFailure.empty());
    EXPECT_EQ(tv.actionsNamed("SetAVTransportURI").size(), 2u);
}

TEST_F(DlnaCloudCastTest, AVideoGoesAsItsTranscodedPlayAddressAndAFailedRequestCastsNothing) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    const auto ctr = castTo(tv);
    ASSERT_TRUE(ctr);
    const auto film = cloudFile("film.mp4");
    const auto second = cloudFile("second.mp4");
    emulator_->clearRequests();
    // The renderer fetches on Play, before its answer is heard: a Play heard after the next video's
    // failure would clear what the name line says of it.
    std::atomic<bool> playHeard{false};
    const auto token = platform::NotificationCenter::defaultCenter().observe(
        kPlayResultNotification, nullptr, [&](const platform::Notification&) { playHeard = true; },
        platform::DispatchQueue::main());
    const auto remote = openRemote({film, second}, 0, ctr);

    ASSERT_TRUE(runMainUntil([&] { return tv.lastFetch() && playHeard; }));
    EXPECT_EQ(emulator_->requestCount("/getFileDownloadUrl.action"), 0);
    const auto asked = emulator_->lastRequest("/videoPlay.action");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->param("fileId"), std::to_string(film->fileId));
    EXPECT_EQ(asked->param("definiton"), "3");
    EXPECT_EQ(asked->param("procotolType"), "3");
    const auto uri = tv.actionsNamed("SetAVTransportURI").at(0).args.at("CurrentURI");
    EXPECT_EQ(uri.rfind(emulator_->baseUrl() + "/play/" + std::to_string(film->fileId) + "?token=", 0), 0u) << uri;
    EXPECT_EQ(tv.lastFetch()->body, contents().at("film.mp4"));

    // The next video's address is refused: the renderer is sent nothing, no alert shows and the name
    // line says why.
    emulator_->failNextRequests("/videoPlay.action", 1, "InternalError", 500);
    ui_.tap(*remote->nextPlayBtn);
    ASSERT_TRUE(runMainUntil([&] { return emulator_->requestCount("/videoPlay.action") == 2; }));
    // waits-check: allow (a second in which nothing may reach the renderer is the subject)
    runMainUntil([] { return false; }, 1);
    EXPECT_EQ(tv.actionsNamed("SetAVTransportURI").size(), 1u);
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
    EXPECT_TRUE(ui_.findByText("无法在电视播放:second.mp4（未能取得播放地址）"));
    EXPECT_EQ(remote->castFailure, "未能取得播放地址");
}

// Each address the renderer is given answers, as a renderer asks it (HEAD first, then whole or
// ranged), with the media type that the metadata sent with it names, while it is the one cast.
TEST_F(DlnaCloudCastTest, CloudAddressesAnswerWithTheMediaTypeTheMetadataNames) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    const auto ctr = castTo(tv);
    ASSERT_TRUE(ctr);
    const auto remote = openRemote({cloudFile("song.mp3"), cloudFile("film.mp4")}, 0, ctr);
    const std::vector<std::pair<std::string, std::string>> expected{{"/downloadFile.action", "audio/mpeg"},
                                                                    {"/play/", "video/mp4"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i > 0) ui_.tap(*remote->nextPlayBtn);
        ASSERT_TRUE(runMainUntil([&] { return tv.actionsNamed("SetAVTransportURI").size() == i + 1; }));
        const auto set = tv.actionsNamed("SetAVTransportURI")[i];
        const auto& uri = set.args.at("CurrentURI");
        const auto& metadata = set.args.at("CurrentURIMetaData");
        EXPECT_NE(uri.find(expected[i].first), std::string::npos) << uri;
        EXPECT_NE(metadata.find("protocolInfo=\"http-get:*:" + expected[i].second + ":"), std::string::npos) << metadata;
        const auto origin = uri.substr(0, uri.find('/', 7));
        httplib::Client client(origin);
        const auto path = uri.substr(origin.size());
        const auto head = client.Head(path);
        ASSERT_TRUE(head);
        EXPECT_EQ(head->status, 200);
        EXPECT_EQ(head->get_header_value("Content-Type"), expected[i].second) << uri;
        const auto whole = client.Get(path);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->get_header_value("Content-Type"), expected[i].second) << uri;
        const auto part = client.Get(path, {{"Range", "bytes=0-3"}});
        ASSERT_TRUE(part);
        EXPECT_EQ(part->status, 206);
        EXPECT_EQ(part->get_header_value("Content-Type"), expected[i].second) << uri;
        EXPECT_EQ(part->body, whole->body.substr(0, 4));
    }
}

// The cloud address a renderer is handed serves while the cast lasts and ends with it: when another
// file's cast replaces it, at 停止 and when the renderer goes (the session's end is the service's:
// EmulatorTest.ATokenAddressEndsWithWhatGrantedIt).
TEST_F(DlnaCloudCastTest, TheCloudAddressCastEndsWithTheCast) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    const auto ctr = castTo(tv);
    ASSERT_TRUE(ctr);
    const auto remote = openRemote({cloudFile("song.mp3"), cloudFile("film.mp4")}, 0, ctr);
    const auto status = [](const std::string& uri) {
        const auto origin = uri.substr(0, uri.find('/', 7));
        const auto answer = httplib::Client(origin).Head(uri.substr(origin.size()));
        return answer ? answer->status : 0;
    };
    const auto castNumber = [&](std::size_t n) {
        EXPECT_TRUE(runMainUntil([&] { return tv.actionsNamed("SetAVTransportURI").size() == n; }));
        const auto set = tv.actionsNamed("SetAVTransportURI");
        return set.size() == n ? set.back().args.at("CurrentURI") : std::string();
    };
    const std::string song = castNumber(1);
    EXPECT_EQ(status(song), 200);

    ui_.tap(*remote->nextPlayBtn);
    const std::string film = castNumber(2);
    EXPECT_NE(film.find("/play/"), std::string::npos) << film;
    EXPECT_TRUE(runMainUntil([&] { return status(song) == 404; })) << "the song's address after the film replaced it";
    EXPECT_EQ(status(film), 200);

    // 停止 right after the film's media went: its answer, if still on its way, must not undo the stop.
    ui_.tap(*remote->stopPlayBtn);
    EXPECT_TRUE(runMainUntil([&] { return status(film) == 404; })) << "the film's address after 停止";
    // The play button plays from the start once the remote has heard the stop (until then it pauses).
    ASSERT_TRUE(runMainUntil([&] { return remote->playState == 0 && remote->playBtn->accessibilityLabel() == "播放"; }));

    ui_.tap(*remote->playBtn);
    const std::string again = castNumber(3);
    EXPECT_EQ(status(again), 200);
    tv.stop();
    ASSERT_TRUE(runMainUntil([&] { return remote->lostRenderer; }));
    EXPECT_TRUE(runMainUntil([&] { return status(again) == 404; })) << "the address after the renderer went";
    EXPECT_EQ(emulator_->requestCount("/endFileDownloadUrl.action"), 3);
}

TEST_F(DlnaCastTest, AKeptOfflineCopyGoesFromOurMediaServerWithoutAskingTheCloud) {
    const auto saved = KeptOfflineQueue::registered();
    auto queue = std::make_shared<keptoffline::FakeQueue>();
    queue->kept.push_back(keptoffline::FakeQueue::task(41, "kept song.mp3"));
    KeptOfflineQueue::registerQueue(queue);
    struct Restore {
        std::shared_ptr<KeptOfflineQueue> queue;
        ~Restore() { KeptOfflineQueue::registerQueue(queue); }
    } restore{saved};
    const auto path = FavoritedFileCache::currentCache().cachePathForFileId(41);
    ASSERT_TRUE(path);
    const std::string bytes = testsupport::wavTone(2);
    ASSERT_TRUE(platform::fs::writeAtomically(*path, bytes));

    auto& tv = renderer({.friendlyName = "TestTV"});
    const auto ctr = castTo(tv);
    ASSERT_TRUE(ctr);
    // No server address is set: a cloud request would fail and send an empty address.
    openRemote({castFile(41, "kept song.mp3", 2)}, 0, ctr);
    ASSERT_TRUE(runMainUntil([&] { return tv.lastFetch().has_value(); }));
    const auto expected = ctr->mediaUrlWithDocument(*path);
    ASSERT_TRUE(expected);
    EXPECT_EQ(tv.actionsNamed("SetAVTransportURI").at(0).args.at("CurrentURI"), *expected);
    EXPECT_EQ(tv.lastFetch()->status, 200);
    EXPECT_EQ(tv.lastFetch()->body, bytes);
}

TEST_F(DlnaCastTest, ARefusedAddressIsSaidOnTheRemoteAndItsCloseButtonGoesBack) {
    const auto saved = KeptOfflineQueue::registered();
    auto queue = std::make_shared<keptoffline::FakeQueue>();
    queue->kept.push_back(keptoffline::FakeQueue::task(42, "refused.mp3"));
    KeptOfflineQueue::registerQueue(queue);
    struct Restore {
        std::shared_ptr<KeptOfflineQueue> queue;
        ~Restore() { KeptOfflineQueue::registerQueue(queue); }
    } restore{saved};
    const auto path = FavoritedFileCache::currentCache().cachePathForFileId(42);
    ASSERT_TRUE(path);
    ASSERT_TRUE(platform::fs::writeAtomically(*path, testsupport::wavTone(1)));

    auto& tv = renderer({.friendlyName = "TestTV"});
    tv.failNext("SetAVTransportURI", 714);
    const auto ctr = castTo(tv);
    ASSERT_TRUE(ctr);
    const auto remote = openRemote({castFile(42, "refused.mp3", 2)}, 0, ctr);
    ASSERT_TRUE(runMainUntil([&] { return ui_.findByText("无法在电视播放:refused.mp3（电视不接受这个文件）") != nullptr; }));
    EXPECT_TRUE(tv.actionsNamed("Play").empty());

    // Pushed over another screen, the remote's close button takes it back there.
    ASSERT_EQ(navigation_->topViewController(), remote);
    ui_.tap("关闭");
    ui_.advance(1);
    EXPECT_NE(navigation_->topViewController(), remote);
}

TEST_F(DlnaCastTest, ARemoteThatGoesAfterAnotherCastLeavesThatCastPlaying) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    const auto first = castTo(tv);
    ASSERT_TRUE(first);
    auto earlier = openRemote({castFile(7, "earlier.mp3", 2)}, 0, first);
    ASSERT_TRUE(runMainUntil([&] { return earlier->playState == 1; }));
    // Another screen's casting object, with the renderer already known.
    const auto second = controller(std::make_shared<RecordingDelegate>());
    second->delegate.reset();
    ASSERT_TRUE(second->setCurrentMediaRender(first->getCurrentMediaRender()));
    const auto later = openRemote({castFile(8, "later.mp3", 2)}, 0, second);
    // Both casts have reached the renderer with their Play (the later one's Stop of the earlier comes before it).
    ASSERT_TRUE(runMainUntil([&] {
        return later->playState == 1 && tv.actionsNamed("SetAVTransportURI").size() == 2 && tv.actionsNamed("Play").size() >= 2;
    }));
    EXPECT_TRUE(second->isCasting());
    EXPECT_FALSE(first->isCasting());

    // The earlier remote leaves the stack and goes: the renderer is not told to stop.
    tv.clearActions();
    navigation_->setViewControllers({navigation_->viewControllers().front(), later}, false);
    earlier.reset();
    ui_.advance(1);
    // waits-check: allow (a second in which no Stop may be sent is the subject)
    runMainUntil([] { return false; }, 1);
    EXPECT_TRUE(tv.actionsNamed("Stop").empty());

    // The remote of the cast that plays still stops it.
    ui_.tap(*later->stopPlayBtn);
    ASSERT_TRUE(runMainUntil([&] { return !tv.actionsNamed("Stop").empty(); }));
}

// A cast that ends by itself is stopped as 停止 stops it, and neither that, 停止 nor the loss of the
// renderer leaves a clock or a pause button claiming that something plays.
TEST_F(DlnaCastTest, AnEndedStoppedOrLostCastShowsNothingPlaying) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    tv.setPosition("0:04:00", "0:01:00");
    const auto ctr = castTo(tv);
    ASSERT_TRUE(ctr);
    const auto remote = openRemote({castFile(5, "one.mp3", 2)}, 0, ctr);
    const auto slider = remote->progressSlider.lock();
    const auto clock = remote->currentPlayTimeLabel.lock();
    ASSERT_TRUE(slider && clock);
    // The remote says it plays once the media is answered, before its Play reaches the renderer: a
    // state set on the renderer before that Play would be undone by it. Each play is the next Play.
    std::size_t plays = 0;
    const auto playing = [&] {
        ++plays;
        return pollUntil(tv, [&] {
            return remote->playState == 1 && clock->text() == "00:01:00" && tv.actionsNamed("Play").size() >= plays;
        });
    };
    const auto showsStopped = [&](const char* when) {
        EXPECT_EQ(remote->playState, 0) << when;
        EXPECT_EQ(remote->playBtn->accessibilityLabel(), "播放") << when;
        EXPECT_EQ(clock->text(), "00:00:00") << when;
        EXPECT_DOUBLE_EQ(slider->value(), 0) << when;
        EXPECT_FALSE(slider->isUserInteractionEnabled()) << when;
        EXPECT_FALSE(DLNAManager::instance().isPolling()) << when;
        // Answers still on their way change nothing.
        advanceAndRun(0.5);
        // waits-check: allow (late answers arriving in this window must change nothing)
        runMainUntil([] { return false; }, 0.5);
        EXPECT_EQ(clock->text(), "00:00:00") << when;
        EXPECT_EQ(remote->playBtn->accessibilityLabel(), "播放") << when;
    };
    ASSERT_TRUE(playing());
    EXPECT_EQ(remote->playBtn->accessibilityLabel(), "暂停");
    EXPECT_DOUBLE_EQ(slider->value(), 0.25);

    // The renderer reaches the end of the file.
    tv.setTransportState("STOPPED");
    ASSERT_TRUE(pollUntil(tv, [&] { return remote->playState == 0; }))
        << "state " << remote->playState << ", polling " << DLNAManager::instance().isPolling() << ", asked "
        << tv.actionsNamed("GetTransportInfo").size() << ", stops " << tv.actionsNamed("Stop").size() << ", plays " << tv.actionsNamed("Play").size() << ", media " << tv.actionsNamed("SetAVTransportURI").size();
    ASSERT_TRUE(runMainUntil([&] { return !tv.actionsNamed("Stop").empty(); }));
    showsStopped("ended by itself");
    EXPECT_TRUE(ui_.findByText("正在电视播放:one.mp3"));

    // Played again, then 停止.
    ui_.tap(*remote->playBtn);
    ASSERT_TRUE(playing());
    ui_.tap(*remote->stopPlayBtn);
    ASSERT_TRUE(runMainUntil([&] { return remote->playState == 0; }));
    showsStopped("停止");

    // Played again, then the renderer goes.
    ui_.tap(*remote->playBtn);
    ASSERT_TRUE(playing());
    tv.stop();
    ASSERT_TRUE(runMainUntil([&] { return remote->lostRenderer; }));
    ASSERT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1u);
    showsStopped("renderer lost");
    EXPECT_FALSE(remote->playBtn->isEnabled());
}

TEST_F(DlnaCastTest, DraggingTheSliderFreezesItAgainstPositionAnswersUntilRelease) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    tv.setPosition("0:04:00", "0:01:00");
    const auto ctr = castTo(tv);
    ASSERT_TRUE(ctr);
    const auto remote = openRemote({castFile(5, "one.mp3", 2)}, 0, ctr);
    ASSERT_TRUE(runMainUntil([&] { return !tv.actionsNamed("Play").empty(); }));
    const auto slider = remote->progressSlider.lock();
    const auto position = remote->currentPlayTimeLabel.lock();
    ASSERT_TRUE(slider && position);
    EXPECT_FALSE(slider->isUserInteractionEnabled());   // no duration known yet
    ASSERT_TRUE(pollUntil(tv, [&] { return remote->currentPlayTime == 60; }));
    EXPECT_TRUE(slider->isUserInteractionEnabled());
    EXPECT_DOUBLE_EQ(slider->value(), 0.25);
    EXPECT_EQ(position->text(), "00:01:00");

    // Held at the middle while the renderer moves on to 3:00.
    slider->sendActionsForControlEvents(platform::ui::ControlEvents::TouchDown);
    slider->setValue(0.5);
    slider->sendActionsForControlEvents(platform::ui::ControlEvents::ValueChanged);
    EXPECT_EQ(position->text(), "00:02:00");
    tv.setPosition("0:04:00", "0:03:00");
    ASSERT_TRUE(pollUntil(tv, [&] { return remote->currentPlayTime == 180; }));
    EXPECT_DOUBLE_EQ(slider->value(), 0.5);
    EXPECT_EQ(position->text(), "00:02:00");
    EXPECT_TRUE(tv.actionsNamed("Seek").empty());

    // Let go: a seek to the slider's place, and the answers move the slider again.
    slider->sendActionsForControlEvents(platform::ui::ControlEvents::TouchUpInside);
    ASSERT_TRUE(runMainUntil([&] { return !tv.actionsNamed("Seek").empty(); }));
    EXPECT_EQ(tv.actionsNamed("Seek").back().args.at("Unit"), "REL_TIME");
    EXPECT_EQ(tv.actionsNamed("Seek").back().args.at("Target"), "00:02:00");
    tv.setPosition("0:04:00", "0:02:00");
    ASSERT_TRUE(pollUntil(tv, [&] { return remote->currentPlayTime == 120; }));
    tv.setPosition("0:04:00", "0:02:30");
    ASSERT_TRUE(pollUntil(tv, [&] { return remote->currentPlayTime == 150; }));
    EXPECT_DOUBLE_EQ(slider->value(), 150.0 / 240);
    EXPECT_EQ(position->text(), "00:02:30");
}

}  // namespace dlnatest
