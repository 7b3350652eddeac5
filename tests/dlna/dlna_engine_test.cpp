// The casting engine against scripted renderers across the test namespace's veth pair: discovery and
// selection, the media server's addresses and what it serves, the cast itself, seeking, the 0.5 s poll
// and the loss of renderers.
#include <gtest/gtest.h>

#include <atomic>

#include <httplib.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>

#include "dlna_fixture.h"
#include "support/hang_guard.h"
#include "media/dlna/DLNARendererBridge.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"

namespace dlnatest {

namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(path.substr(0, path.rfind('/')));
    std::ofstream(path, std::ios::binary) << bytes;
}

// GET on the media server from this namespace.
httplib::Result fetch(const std::string& url, const httplib::Headers& headers = {}) {
    const auto pathStart = url.find('/', 7);
    httplib::Client client(url.substr(0, pathStart));
    client.set_connection_timeout(5);
    return client.Get(url.substr(pathStart), headers);
}

}  // namespace

class DlnaEngineTest : public DlnaFixture {
protected:
    // Two casting objects, each with its recording delegate; the first has `tv` chosen.
    struct TwoCasters {
        std::shared_ptr<RecordingDelegate> first = std::make_shared<RecordingDelegate>();
        std::shared_ptr<RecordingDelegate> second = std::make_shared<RecordingDelegate>();
        std::shared_ptr<DLNAMediaController> a, b;
    };
    bool twoCasters(emu::DlnaRenderer& tv, TwoCasters& out) {
        out.a = controller(out.first);
        out.b = controller(out.second);
        if (!waitForRenderer(out.a, out.first, tv.options().uuid)) return false;
        out.a->setCurrentMediaRender(out.first->added.back());
        return true;
    }
    // A casting object, its recording delegate, and `tv` chosen (stopped).
    struct Caster {
        std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
        std::shared_ptr<DLNAMediaController> c;
    };
    bool stoppedRendererChosen(emu::DlnaRenderer& tv, Caster& out) {
        tv.setTransportState("STOPPED");
        out.c = controller(out.delegate);
        if (!waitForRenderer(out.c, out.delegate, tv.options().uuid)) return false;
        out.c->setCurrentMediaRender(out.delegate->added.back());
        return true;
    }
    // Casts a local clip through `c`.
    void castClip(DLNAMediaController& c) {
        writeFile(home() + "/Documents/clip.mp4", "not really a clip");
        c.playMediaWithUrl(*c.mediaUrlWithDocument(home() + "/Documents/clip.mp4"), "clip.mp4", 17);
    }
    // `tv` chosen (stopped) and a clip cast to it, stopped while `tv` holds the clip's answer back.
    bool stoppedBeforeTheMediaIsAnswered(emu::DlnaRenderer& tv, Caster& out) {
        if (!stoppedRendererChosen(tv, out)) return false;
        tv.holdAnswers("SetAVTransportURI");
        castClip(*out.c);
        if (!runMainUntil([&] { return tv.heldAnswers() == 1; })) return false;
        out.c->stop();   // the kit holds it until the media is answered
        return true;
    }
    // The transport commands `tv` heard, in the order they came.
    static std::vector<std::string> transportHeard(const emu::DlnaRenderer& tv) {
        std::vector<std::string> names;
        for (const auto& action : tv.actions())
            if (action.name == "SetAVTransportURI" || action.name == "Play" || action.name == "Pause" ||
                action.name == "Stop" || action.name == "Seek")
                names.push_back(action.name);
        return names;
    }
};

TEST_F(DlnaEngineTest, KitDoesNotStartWithoutANamedInterface) {
    platform::upnp::setInterface("");
    auto delegate = std::make_shared<RecordingDelegate>();
    auto c = controller(delegate);
    EXPECT_FALSE(c->isRegistered());
    EXPECT_FALSE(DLNAManager::instance().isKitRunning());
    EXPECT_TRUE(c->getMediaRenderList().empty());
    EXPECT_FALSE(c->mediaUrlWithDocument(home() + "/Documents/a.mp4").has_value());
    // Nothing registered: no poll runs on, neither after the refusal nor after a play and the object's end.
    EXPECT_FALSE(DLNAManager::instance().isPolling());
    c->play();
    c.reset();
    controllers_.clear();
    EXPECT_FALSE(DLNAManager::instance().isPolling());
}

TEST_F(DlnaEngineTest, MediaServerServesOnlyTheAddressesItHandedOut) {
    auto c = controller(std::make_shared<RecordingDelegate>());
    ASSERT_TRUE(c->isRegistered());
    const std::string bytes = testsupport::wavTone(1);
    writeFile(home() + "/Library/Caches/a b.mp4", bytes);
    writeFile(home() + "/Library/Caches/other.mp4", "secret");
    writeFile(home() + "/Library/keychain.db", "secret");

    const auto url = c->mediaUrlWithDocument(home() + "/Library/Caches/a b.mp4");
    ASSERT_TRUE(url.has_value());
    const auto server = DLNAManager::instance().mediaServer();
    ASSERT_TRUE(server);
    EXPECT_EQ(*url, "http://10.231.0.1:" + std::to_string(server->port()) + "/Library/Caches/a%20b.mp4");

    auto whole = fetch(*url);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->body, bytes);
    auto part = fetch(*url, {{"Range", "bytes=4-11"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->body, bytes.substr(4, 8));

    const std::string origin = url->substr(0, url->find('/', 7));
    for (const std::string path : {"/Library/Caches/other.mp4", "/Library/keychain.db", "/Library/Caches/../keychain.db",
                                   "/Library/Caches/a%20b.mp4/../other.mp4", "/etc/passwd", "/"}) {
        auto refused = fetch(origin + path);
        ASSERT_TRUE(refused) << path;
        EXPECT_EQ(refused->status, 404) << path;
        EXPECT_EQ(refused->body.find("secret"), std::string::npos) << path;
    }
    EXPECT_FALSE(c->mediaUrlWithDocument("/etc/passwd").has_value());
    EXPECT_FALSE(c->mediaUrlWithDocument(home() + "/Library/../Library/keychain.db").has_value());

    auto description = fetch(origin + "/cvdlna/description.xml");
    ASSERT_TRUE(description);
    for (const char* field : {"Aurin云 DLNA Media Server", "<modelName>CloudVelto File Media Server</modelName>",
                              "<modelDescription>CloudVelto File Media Server</modelDescription>",
                              "<modelNumber>1.0</modelNumber>", "<manufacturer>Orlan</manufacturer>"})
        EXPECT_NE(description->body.find(field), std::string::npos) << field;
}

TEST_F(DlnaEngineTest, RenderersAreListedOnceAndOnlyWithAVTransport) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    auto& noTransport = renderer({.uuid = "uuid:5c0e1d2a-0000-4000-8000-0000000000b1", .friendlyName = "Speaker",
                                  .avTransport = false});
    auto& nameless = renderer({.uuid = "uuid:5c0e1d2a-0000-4000-8000-0000000000b2", .friendlyName = ""});
    std::vector<platform::Dictionary> posted;
    auto token = platform::NotificationCenter::defaultCenter().observe(
        MRAddedNotification, nullptr, [&](const platform::Notification& n) { posted.push_back(n.userInfo); },
        platform::DispatchQueue::main());
    auto delegate = std::make_shared<RecordingDelegate>();
    auto c = controller(delegate);
    ASSERT_TRUE(waitForRenderer(c, delegate, tv.options().uuid));
    ASSERT_TRUE(waitForRenderer(c, delegate, noTransport.options().uuid));
    ASSERT_TRUE(waitForRenderer(c, delegate, nameless.options().uuid));
    const auto searched = tv.searchesAnswered();
    tv.announce();
    c->refreshRenderer();
    ASSERT_TRUE(runMainUntil([&] { return tv.searchesAnswered() > searched; }));
    // The repeated announcement and search answer reach the kit on libupnp's threads, and a listed
    // renderer's is dropped there.
    // waits-check: allow (nothing shows that a dropped answer has been heard)
    runMainUntil([] { return false; }, 1.5);

    const auto count = std::count_if(delegate->added.begin(), delegate->added.end(),
                                     [&](const auto& r) { return r->uuid == tv.options().uuid; });
    EXPECT_EQ(count, 1);
    const auto list = c->getMediaRenderList();
    std::vector<std::string> names;
    for (const auto& r : list) names.push_back(r->name);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_NE(std::find(names.begin(), names.end(), "TestTV"), names.end());
    for (const auto& r : delegate->added)
        if (r->uuid == nameless.options().uuid) EXPECT_EQ(r->name, "unKnown Device");
    const auto speaker = std::find_if(posted.begin(), posted.end(), [&](const auto& info) {
        return info.at("RendererUUID").toText() == noTransport.options().uuid;
    });
    ASSERT_NE(speaker, posted.end());
    EXPECT_EQ(speaker->at("RendererFriendlyName").toText(), "Speaker");
    EXPECT_EQ(speaker->at("RendererIconUrl").toText(), noTransport.location().substr(0, noTransport.location().rfind('/')) + "/icon.png");

    // The renderer without AVTransport cannot be chosen: every action only writes the console line.
    auto chosen = std::make_shared<DLNAServiceObject>();
    chosen->uuid = noTransport.options().uuid;
    c->setCurrentMediaRender(chosen);
    EXPECT_EQ(c->getCurrentMediaRender(), nullptr);
    testing::internal::CaptureStdout();
    c->play();
    c->pause();
    DLNAManager::instance().updateInfoTime();
    const auto out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("No renderer selected, select one with setmr\n"), std::string::npos);
    // What the calls gave the kit has been handed on: a command for a renderer would be counted.
    DLNAManager::instance().waitForKitQueue();
    EXPECT_EQ(DLNAManager::instance().transportCommandsSent(noTransport.options().uuid), 0u);
    EXPECT_EQ(DLNAManager::instance().transportCommandsSent(tv.options().uuid), 0u);
    // An action handed to libupnp reaches a renderer on libupnp's threads.
    // waits-check: allow (when none should come, nothing shows that none is on its way)
    runMainUntil([] { return false; }, 0.5);
    EXPECT_TRUE(noTransport.actions().empty());
    EXPECT_TRUE(tv.actions().empty());
}

TEST_F(DlnaEngineTest, IconFromAnotherHostIsDropped) {
    auto& tv = renderer({.friendlyName = "FarIcon", .iconUrl = "http://10.231.0.1:9/icon.png"});
    auto delegate = std::make_shared<RecordingDelegate>();
    auto c = controller(delegate);
    ASSERT_TRUE(waitForRenderer(c, delegate, tv.options().uuid));
    EXPECT_EQ(delegate->added.back()->iconUrl, "");
    ASSERT_EQ(c->getMediaRenderList().size(), 1u);
    EXPECT_EQ(c->getMediaRenderList()[0]->iconUrl, "");
}

TEST_F(DlnaEngineTest, CastsAKeptFileAndPlaysWhenTheRendererTakesIt) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    auto delegate = std::make_shared<RecordingDelegate>();
    auto c = controller(delegate);
    ASSERT_TRUE(waitForRenderer(c, delegate, tv.options().uuid));
    c->setCurrentMediaRender(delegate->added.back());
    ASSERT_NE(c->getCurrentMediaRender(), nullptr);

    const std::string bytes = testsupport::wavTone(2);
    writeFile(home() + "/Documents/song one.wav", bytes);
    const auto url = c->mediaUrlWithDocument(home() + "/Documents/song one.wav");
    ASSERT_TRUE(url);
    c->playMediaWithUrl(*url, "song one.wav", static_cast<std::int64_t>(bytes.size()));
    ASSERT_TRUE(runMainUntil([&] { return !delegate->playbackStates.empty(); }));
    EXPECT_EQ(delegate->loadStates, std::vector<int>{2});
    EXPECT_EQ(delegate->playbackStates, std::vector<int>{1});

    const auto set = tv.actionsNamed("SetAVTransportURI");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].args.at("InstanceID"), "0");
    EXPECT_EQ(set[0].args.at("CurrentURI"), *url);
    const auto& meta = set[0].args.at("CurrentURIMetaData");
    EXPECT_NE(meta.find("<dc:title>song one</dc:title>"), std::string::npos) << meta;
    EXPECT_NE(meta.find("object.item.audioItem.musicTrack"), std::string::npos);
    EXPECT_NE(meta.find("xmlns=\"urn:schemas-upnp-org:metadata-1-0/DIDL-Lite/\""), std::string::npos);
    const auto play = tv.actionsNamed("Play");
    ASSERT_EQ(play.size(), 1u);
    EXPECT_EQ(play[0].args.at("Speed"), "1");
    ASSERT_TRUE(runMainUntil([&] { return tv.lastFetch().has_value(); }));
    EXPECT_EQ(tv.lastFetch()->status, 200);
    EXPECT_EQ(tv.lastFetch()->body, bytes);

    // A name of the generic type goes with empty metadata; a refused address gives load state 3.
    writeFile(home() + "/Documents/data.bin", "bytes");
    tv.failNext("SetAVTransportURI", 714);
    c->playMediaWithUrl(*c->mediaUrlWithDocument(home() + "/Documents/data.bin"), "data.bin", 5);
    ASSERT_TRUE(runMainUntil([&] { return delegate->loadStates.size() == 2; }));
    EXPECT_EQ(delegate->loadStates.back(), 3);
    EXPECT_EQ(tv.actionsNamed("SetAVTransportURI").back().args.at("CurrentURIMetaData"), "");
    EXPECT_EQ(tv.actionsNamed("Play").size(), 1u);
}

TEST_F(DlnaEngineTest, SeekSendsRelativeTimeAndRefusesBadTimes) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    auto delegate = std::make_shared<RecordingDelegate>();
    auto c = controller(delegate);
    ASSERT_TRUE(waitForRenderer(c, delegate, tv.options().uuid));
    c->setCurrentMediaRender(delegate->added.back());
    auto& manager = DLNAManager::instance();
    EXPECT_FALSE(manager.seekToTime(-1));
    EXPECT_FALSE(manager.seekToTime(std::nan("")));
    EXPECT_FALSE(manager.seekToTime(std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(manager.seekToTime(3725));
    EXPECT_TRUE(manager.seekToTime(59));
    EXPECT_TRUE(manager.seekToTime(0));
    ASSERT_TRUE(runMainUntil([&] { return delegate->seeks.size() == 3; }));
    const auto seeks = tv.actionsNamed("Seek");
    ASSERT_EQ(seeks.size(), 3u);
    // The kit sends actions from its thread pool, so they may arrive in any order.
    std::vector<std::string> targets;
    for (const auto& seek : seeks) {
        EXPECT_EQ(seek.args.at("Unit"), "REL_TIME");
        targets.push_back(seek.args.at("Target"));
    }
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<std::string>{"00:00:00", "00:00:59", "01:02:05"}));
    EXPECT_EQ(delegate->seeks, (std::vector<bool>{true, true, true}));
}

TEST_F(DlnaEngineTest, AnActionAnswerWithoutEndFailsAtItsCapAndTheNextIsHeard) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    Caster caster;
    ASSERT_TRUE(stoppedRendererChosen(tv, caster));
    tv.answerWithoutEnd("Seek");
    EXPECT_TRUE(DLNAManager::instance().seekToTime(59));
    ASSERT_TRUE(runMainUntil([&] { return caster.delegate->seeks.size() == 1; }));
    EXPECT_EQ(caster.delegate->seeks, std::vector<bool>{false});
    EXPECT_TRUE(DLNAManager::instance().seekToTime(61));
    ASSERT_TRUE(runMainUntil([&] { return caster.delegate->seeks.size() == 2; }));
    EXPECT_EQ(caster.delegate->seeks, (std::vector<bool>{false, true}));
    EXPECT_EQ(tv.actionsNamed("Seek").size(), 2u);
}

TEST_F(DlnaEngineTest, PollAsksEveryHalfSecondAndFollowsTheRenderersState) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    tv.setVolume(37);
    tv.setPosition("0:03:00", "0:01:05");
    tv.setTransportState("playing");
    std::atomic<int> playResults{0};
    auto token = platform::NotificationCenter::defaultCenter().observe(
        kPlayResultNotification, nullptr, [&](const platform::Notification&) { ++playResults; },
        platform::DispatchQueue::main());
    auto delegate = std::make_shared<RecordingDelegate>();
    auto c = controller(delegate);
    ASSERT_TRUE(waitForRenderer(c, delegate, tv.options().uuid));
    c->setCurrentMediaRender(delegate->added.back());
    ASSERT_TRUE(DLNAManager::instance().isPolling());
    tv.clearActions();

    advanceAndRun(0.5);
    ASSERT_TRUE(runMainUntil([&] { return !delegate->playbackStates.empty() && !delegate->positions.empty() &&
                                          !delegate->volumes.empty(); }));
    std::vector<std::string> names;
    for (const auto& a : tv.actions()) names.push_back(a.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GetPositionInfo", "GetTransportInfo", "GetVolume"}));
    EXPECT_EQ(delegate->playbackStates.back(), 1);
    EXPECT_TRUE(runMainUntil([&] { return playResults > 0; })) << "a lower-case \"playing\" posts the play result";
    EXPECT_EQ(delegate->volumes.back(), 37);
    EXPECT_EQ(delegate->positions.back().duration, 180);
    EXPECT_EQ(delegate->positions.back().position, 65);

    tv.setTransportState("STOPPED");
    advanceAndRun(0.5);
    ASSERT_TRUE(runMainUntil([&] { return delegate->playbackStates.back() == 0; }));
    EXPECT_EQ(tv.actionsNamed("GetTransportInfo").size(), 2u);

    // A stop command ends the poll: no more requests however far the clock goes.
    c->stop();
    ASSERT_TRUE(runMainUntil([&] { return !tv.actionsNamed("Stop").empty(); }));
    EXPECT_FALSE(DLNAManager::instance().isPolling());
    const auto before = tv.actions().size();
    advanceAndRun(2);
    DLNAManager::instance().waitForKitQueue();   // what the clock's steps gave the kit has been handed on
    // A poll handed to libupnp reaches the renderer on libupnp's threads.
    // waits-check: allow (when none should come, nothing shows that none is on its way)
    runMainUntil([] { return false; }, 0.3);
    EXPECT_EQ(tv.actions().size(), before);
}

TEST_F(DlnaEngineTest, AStateAskedBeforePlayIsDroppedInsteadOfUndoingIt) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    Caster caster;
    ASSERT_TRUE(stoppedRendererChosen(tv, caster));
    const auto& [delegate, c] = caster;
    // A poll asks while the renderer is stopped; its answer is held until after the play.
    tv.holdAnswers("GetTransportInfo");
    DLNAManager::instance().updateInfoTime();
    ASSERT_TRUE(runMainUntil([&] { return tv.heldAnswers() == 1; }));
    c->play();
    ASSERT_TRUE(runMainUntil([&] { return !delegate->playbackStates.empty(); }));
    EXPECT_EQ(delegate->playbackStates.back(), 1);
    tv.releaseAnswers();
    // A poll asked after the play tells the state again; the older "STOPPED" never arrives as a stop.
    DLNAManager::instance().updateInfoTime();
    ASSERT_TRUE(runMainUntil([&] { return delegate->playbackStates.size() >= 2; }));
    // The released answer tells a state from before the play: the kit drops it on libupnp's threads.
    // waits-check: allow (nothing shows that a dropped answer has been heard)
    runMainUntil([] { return false; }, 0.3);
    EXPECT_EQ(std::count(delegate->playbackStates.begin(), delegate->playbackStates.end(), 0), 0);
    EXPECT_EQ(delegate->playbackStates.back(), 1);
    EXPECT_EQ(tv.actionsNamed("GetTransportInfo").size(), 2u);
}

// A poll answered before a play but heard on the main thread after the play was sent (the answer
// waits in the main queue while the main thread sends the play) is dropped there too.
TEST_F(DlnaEngineTest, AStateAnsweredBeforePlayButHeardAfterItIsDropped) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    Caster caster;
    ASSERT_TRUE(stoppedRendererChosen(tv, caster));
    const auto& [delegate, c] = caster;
    // Heard on the kit's thread, as soon as the kit posts the polled "STOPPED".
    std::atomic<int> posted{0};
    const auto token = platform::NotificationCenter::defaultCenter().observe(
        kStopResultNotification, nullptr, [&](const platform::Notification&) { ++posted; });
    DLNAManager::instance().updateInfoTime();
    // The main thread does not run meanwhile: the casting object's delivery waits in its queue.
    ASSERT_TRUE(testsupport::pollUntil([&] { return posted.load() == 1; }));
    c->play();
    ASSERT_TRUE(runMainUntil([&] { return !tv.actionsNamed("Play").empty() && !delegate->playbackStates.empty(); }));
    ASSERT_TRUE(runMainUntil([&] { return delegate->playbackStates.back() == 1; }));
    EXPECT_EQ(std::count(delegate->playbackStates.begin(), delegate->playbackStates.end(), 0), 0)
        << "the stop polled before the play was told after it";

    // A state polled with no command since is still told.
    tv.setTransportState("STOPPED");
    DLNAManager::instance().updateInfoTime();
    ASSERT_TRUE(runMainUntil([&] { return delegate->playbackStates.back() == 0; }));
}

// A Stop still unanswered holds the next cast back, so the renderer never hears them crossed; its
// answer is not told as the new cast's state.
TEST_F(DlnaEngineTest, TransportCommandsGoInTheOrderGivenAndAnOlderStopIsNotTheNewCasts) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    TwoCasters casters;
    ASSERT_TRUE(twoCasters(tv, casters));
    auto& [first, second, a, b] = casters;
    tv.holdAnswers("Stop");
    a->stop();
    ASSERT_TRUE(runMainUntil([&] { return tv.heldAnswers() == 1; }));
    castClip(*b);
    // A query given after the media still goes at once; the media waits for the Stop's answer.
    b->setVolume(30);
    ASSERT_TRUE(runMainUntil([&] { return !tv.actionsNamed("SetVolume").empty(); }));
    EXPECT_TRUE(tv.actionsNamed("SetAVTransportURI").empty());

    tv.releaseAnswers();
    ASSERT_TRUE(runMainUntil([&] { return tv.actionsNamed("Play").size() == 2 && second->playbackStates.size() == 2; }));
    EXPECT_EQ(transportHeard(tv), (std::vector<std::string>{"Stop", "SetAVTransportURI", "Play", "Play"}));
    EXPECT_EQ(first->playbackStates, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(second->playbackStates, (std::vector<int>{1, 1}));   // the older Stop is not told
    EXPECT_EQ(second->loadStates, std::vector<int>{2});
}

// A stop given while the media's answer is still on its way stands: the answer plays nothing and
// is not told, so no Play reaches the renderer after its Stop.
TEST_F(DlnaEngineTest, AStopGivenBeforeTheMediaIsAnsweredStands) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    Caster caster;
    ASSERT_TRUE(stoppedBeforeTheMediaIsAnswered(tv, caster));
    const auto& [delegate, c] = caster;
    tv.releaseAnswers();
    // The Stop goes once the media is answered, so its answer is heard after the media's.
    ASSERT_TRUE(runMainUntil([&] { return !delegate->playbackStates.empty(); }));
    EXPECT_EQ(delegate->playbackStates, std::vector<int>{0});
    EXPECT_TRUE(delegate->loadStates.empty());
    EXPECT_EQ(DLNAManager::instance().transportCommandsSent(tv.options().uuid), 2u) << "a Play followed the Stop";

    // The next media plays.
    castClip(*c);
    ASSERT_TRUE(runMainUntil([&] { return !tv.actionsNamed("Play").empty() && !delegate->loadStates.empty(); }));
    EXPECT_EQ(delegate->loadStates, std::vector<int>{2});
    EXPECT_EQ(transportHeard(tv), (std::vector<std::string>{"SetAVTransportURI", "Stop", "SetAVTransportURI", "Play"}));
}

// A command given while the kit tells an answer, before it sends the command held behind that
// answer's, goes after the held one: the renderer hears them in the order given.
TEST_F(DlnaEngineTest, ACommandGivenWhileAnAnswerIsToldGoesBehindTheHeldOnes) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    Caster caster;
    ASSERT_TRUE(stoppedBeforeTheMediaIsAnswered(tv, caster));
    const auto& c = caster.c;
    // The media's answer is held on the kit's thread while it is told, until the play is given.
    const testsupport::Signal told, given;
    const auto token = platform::NotificationCenter::defaultCenter().observe(
        kSetAVTransportURIResultNotification, nullptr, [told, given](const platform::Notification&) {
            told.set();
            given.arrived();
        });
    struct Give {
        testsupport::Signal given;
        ~Give() { given.set(); }   // whatever happens to the test, the kit's thread goes on
    } give{given};
    tv.releaseAnswers();
    ASSERT_TRUE(told.arrived());
    c->play();
    given.set();
    ASSERT_TRUE(runMainUntil([&] { return !tv.actionsNamed("Stop").empty() && !tv.actionsNamed("Play").empty(); }));
    EXPECT_EQ(transportHeard(tv), (std::vector<std::string>{"SetAVTransportURI", "Stop", "Play"}));
}

TEST_F(DlnaEngineTest, TwoCastingObjectsEachSendPlayAndTheKitOutlivesOne) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    TwoCasters casters;
    ASSERT_TRUE(twoCasters(tv, casters));
    auto& [first, second, a, b] = casters;
    castClip(*a);
    ASSERT_TRUE(runMainUntil([&] { return tv.actionsNamed("Play").size() == 2; }));
    EXPECT_EQ(second->loadStates, std::vector<int>{2});

    controllers_.erase(controllers_.begin());   // the first casting object goes
    a.reset();
    EXPECT_FALSE(DLNAManager::instance().isPolling());
    DLNAManager::instance().waitForKitQueue();
    EXPECT_TRUE(DLNAManager::instance().isKitRunning());
    EXPECT_NE(b->getCurrentMediaRender(), nullptr);
}

TEST_F(DlnaEngineTest, LosingTheCurrentRendererClearsTheSelection) {
    auto& tv = renderer({.friendlyName = "TestTV"});
    auto& other = renderer({.uuid = "uuid:5c0e1d2a-0000-4000-8000-0000000000c1", .friendlyName = "Other"});
    auto delegate = std::make_shared<RecordingDelegate>();
    auto c = controller(delegate);
    ASSERT_TRUE(waitForRenderer(c, delegate, tv.options().uuid));
    ASSERT_TRUE(waitForRenderer(c, delegate, other.options().uuid));
    auto chosen = std::make_shared<DLNAServiceObject>();
    chosen->uuid = tv.options().uuid;
    c->setCurrentMediaRender(chosen);

    other.stop();
    ASSERT_TRUE(runMainUntil([&] { return !delegate->removed.empty(); }));
    EXPECT_EQ(delegate->removed[0]->uuid, other.options().uuid);
    ASSERT_NE(c->getCurrentMediaRender(), nullptr);

    tv.stop();
    ASSERT_TRUE(runMainUntil([&] { return delegate->removed.size() == 2; }));
    EXPECT_EQ(c->getCurrentMediaRender(), nullptr);
    std::string left;
    for (const auto& r : c->getMediaRenderList()) left += r->uuid + " ";
    EXPECT_TRUE(left.empty()) << "still listed: " << left;
}

}  // namespace dlnatest

// The real peer: gmediarender (libupnp 1.8.4, GStreamer with fake sinks) on the far end. It plays
// faster than real time, so only requests, answers and fetches are checked.
namespace dlnatest {

class DlnaGmediarenderTest : public DlnaFixture {
protected:
    void SetUp() override {
        DlnaFixture::SetUp();
        if (IsSkipped()) return;
        if (std::system("command -v gmediarender >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "DLNA tests need a private network namespace: gmediarender is not installed";
        startRenderer();
        ASSERT_GT(pid_, 0);
    }
    void startRenderer() {
        pid_ = ::fork();
        if (pid_ == 0) {
            const std::string netns = "--net=" + env("CV_DLNA_FAR_NETNS");
            // Its output is kept for a failure's report.
            std::freopen(log().c_str(), "w", stderr);
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            ::execlp("nsenter", "nsenter", netns.c_str(), "gmediarender", "-I", "cvdlna1", "-f", "TestTV", "-u",
                     kUuid, "--gstout-audiosink", "fakesink", "--gstout-videosink", "fakesink", "--logfile=stdout",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    void TearDown() override {
        if (pid_ > 0 && HasFailure()) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ADD_FAILURE() << "gmediarender ended during the test, status " << status;
                pid_ = -1;
            }
            // Without the list of media types it registers at start.
            std::ifstream in(log());
            std::string text, line;
            while (std::getline(in, line))
                if (line.find("Registering support") == std::string::npos) text += line + '\n';
            if (text.size() > 6000) text.erase(0, text.size() - 6000);
            std::cerr << "gmediarender's output (its end):\n" << text << '\n';
        }
        if (pid_ > 0) {
            // Killed outright: a renderer asked to end sends its goodbyes through a media pipeline
            // that can take minutes to wind down on a crowded machine.
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        DlnaFixture::TearDown();
    }
    std::string log() const { return home() + "/gmediarender.log"; }
    // How gmediarender ended on a signal (its failed assertion's line, else the signal), if it did:
    // its LastChange collector is not thread-safe, and an action that meets its media pipeline's
    // change of state can abort it. One whose connection broke may not have ended yet: it is given
    // until the hang limit. None while it runs on, or when it exited.
    std::optional<std::string> rendererCrash() {
        int status = 0;
        if (pid_ <= 0) return std::nullopt;
        if (!runMainUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; })) return std::nullopt;
        pid_ = -1;
        if (!WIFSIGNALED(status)) return std::nullopt;
        std::ifstream in(log());
        for (std::string line; std::getline(in, line);)
            if (line.find("Assertion") != std::string::npos) return line;
        return "ended by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    }
    // The last transport or rendering-control variable a request set in the renderer, as its log
    // says, without the time and the address's token.
    std::string lastReceived() const {
        std::ifstream in(log());
        std::string last;
        for (std::string line; std::getline(in, line);) {
            const auto at = line.find(" | transport] ") != std::string::npos ? line.find(" | transport] ")
                                                                             : line.find(" | control] ");
            if (at == std::string::npos || line.find("] LastChange:") != std::string::npos) continue;
            last = line.substr(line.find("] ", at) + 2);
        }
        if (const auto token = last.find("token="); token != std::string::npos) last.resize(token + 6);
        return last;
    }
    // Searches a second until "TestTV" is listed (each search goes on repeating until the kit
    // stops, and a search at every turn of the loop filled the kit's job queue); it, or none.
    std::shared_ptr<DLNAServiceObject> findTestTv(DLNAMediaController& c, RecordingDelegate& delegate) {
        auto searched = std::chrono::steady_clock::time_point{};
        const auto listed = [&]() -> std::shared_ptr<DLNAServiceObject> {
            for (const auto& r : delegate.added)
                if (r->name == "TestTV") return r;
            for (const auto& r : c.getMediaRenderList())
                if (r->name == "TestTV") return r;
            return nullptr;
        };
        runMainUntil([&] {
            if (const auto now = std::chrono::steady_clock::now(); now - searched >= std::chrono::seconds(1)) {
                c.refreshRenderer();
                searched = now;
            }
            return listed() != nullptr;
        });
        return listed();
    }
    static constexpr const char* kUuid = "0b1c2d3e-0000-4000-8000-00000000cafe";
    pid_t pid_ = -1;
};

TEST_F(DlnaGmediarenderTest, CastsAGeneratedSongAndFollowsTheRenderer) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto c = controller(delegate);
    const std::string bytes = testsupport::wavTone(30);
    writeFile(home() + "/Documents/tone.wav", bytes);
    // gmediarender can abort (on an assertion of its own, or in its media pipeline) when an action
    // meets its pipeline's change of state: the cast is made once more with a new renderer. The
    // same request ending it again is the app's doing; another ending says nothing of the app.
    std::optional<std::string> firstEnding;
    for (int attempt = 0;; ++attempt) {
        const auto renderer = findTestTv(*c, *delegate);
        ASSERT_TRUE(renderer) << "no TestTV found";
        EXPECT_EQ(renderer->uuid, std::string("uuid:") + kUuid);
        c->setCurrentMediaRender(renderer);
        ASSERT_NE(c->getCurrentMediaRender(), nullptr);
        const auto url = c->mediaUrlWithDocument(home() + "/Documents/tone.wav");
        ASSERT_TRUE(url);
        delegate->loadStates.clear();
        delegate->playbackStates.clear();
        c->playMediaWithUrl(*url, "tone.wav", static_cast<std::int64_t>(bytes.size()));
        ASSERT_TRUE(runMainUntil([&] { return !delegate->loadStates.empty() && !delegate->playbackStates.empty(); }));
        if (delegate->playbackStates.front() == 1) break;
        const auto crash = rendererCrash();
        if (!crash) break;   // a failure of the app's: the checks below say which
        const std::string received = lastReceived();
        if (attempt == 0) {
            firstEnding = received;
            delegate->added.clear();
            startRenderer();
            ASSERT_GT(pid_, 0);
            continue;
        }
        if (received == firstEnding)
            FAIL() << "gmediarender ended twice after the same request (" << received << "): " << *crash;
        GTEST_SKIP() << "gmediarender ended on its own as the cast began, after it received "
                     << received << " (the first time after " << *firstEnding << "): " << *crash;
    }
    EXPECT_EQ(delegate->loadStates.front(), 2);
    EXPECT_EQ(delegate->playbackStates.front(), 1);
    const auto server = DLNAManager::instance().mediaServer();
    ASSERT_TRUE(server);
    EXPECT_TRUE(runMainUntil([&] { return server->timesFetched("/Documents/tone.wav") > 0; }));

    // The volume it is given is the one it tells. Asked again until it does: while its media pipeline
    // starts, the renderer may still tell the one it started with.
    c->setVolume(40);
    ASSERT_TRUE(runMainUntil([&] { return !delegate->volumeSets.empty(); }));
    EXPECT_TRUE(delegate->volumeSets.back());
    ASSERT_TRUE(runMainUntil([&] {
        const auto told = delegate->volumes.size();
        advanceAndRun(0.5);
        return runMainUntil([&] { return delegate->volumes.size() > told; }) && delegate->volumes.back() == 40;
    })) << "last told " << (delegate->volumes.empty() ? -1 : delegate->volumes.back());
    c->seekToTime(3);
    ASSERT_TRUE(runMainUntil([&] { return !delegate->seeks.empty(); }));
    EXPECT_TRUE(delegate->seeks.back());
}

}  // namespace dlnatest
