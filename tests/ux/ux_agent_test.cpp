// The launch sequence, the session handshake, custom events and exceptions through the cache and
// out after the next handshake, screenshots, and crash capture in a forked child.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <regex>

#include <httplib.h>

#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application_delegate.h"
#include "platform/foundation/sandbox.h"
#include "platform/ui/window.h"
#include "ux/Harvester/UXHarvestController.h"
#include "ux/Harvester/UXHarvester.h"
#include "ux/UXRecordCache.h"
#include "ux/UXScreenshotUtil.h"
#include "ux_fixture.h"

namespace uxtest {
namespace {

// A file that is absent or can't be read gives empty text, so two absent files compare equal. The
// callers that compare contents first make sure that the file has been written.
std::string readText(const std::string& path) {
    const auto bytes = platform::fs::readFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::string firstStartPath() { return platform::Sandbox::documents() + "/firstStart.plist"; }

class UXHandshakeTest : public AgentFixture {};

// Runs two handshakes in one sandbox. The first has to create firstStart.plist and send the
// identity stored in it; the second has to leave the file byte for byte as it was and send the
// same imei.
TEST_F(UXHandshakeTest, TheFirstHandshakeMakesTheIdentityTheSecondReusesIt) {
    writeProductKey();
    handshake();
    const auto identity = platform::plist::readFile(firstStartPath());
    ASSERT_TRUE(identity && identity->isDictionary());
    const auto& fields = identity->dictionary();
    EXPECT_EQ(fields.at("imei").toText().size(), 36u);
    EXPECT_TRUE(std::regex_match(fields.at("apmid").toText(), std::regex("[0-9a-f]{40}")));
    EXPECT_TRUE(std::regex_match(fields.at("createTime").toText(), std::regex(R"(\d{14})")));
    // Kept before the second handshake, which is compared with it below; a rewrite that changed
    // any field, createTime included, would show.
    const std::string stored = readText(firstStartPath());
    auto& session = UedApplicationData::getInstance();
    EXPECT_EQ(session.imei(), fields.at("imei").toText());
    EXPECT_EQ(session.apmid(), fields.at("apmid").toText());

    // The request and the session line the collector decrypted.
    const auto request = collector_.lastRequest(kSession);
    // lastRequest may hold nothing, so this has to stop the test before the request is
    // dereferenced.
    ASSERT_TRUE(request);
    // regex_match covers the whole body, so the order of the parameters is fixed and an extra one
    // fails. The class [^&]+ also means that the encrypted data can't contain a bare ampersand.
    EXPECT_TRUE(std::regex_match(request->body, std::regex(R"(pid=[^&]+&v=v1\.2&batch=0&t=\d{13}&data=[^&]+&SDKVersion=1\.4\.3)")))
        << request->body;
    EXPECT_EQ(request->param("pid"), bundleMetaData().at(UXEVeltoUtil::kAppId).toText());
    const auto lines = collector_.lines(kSession);
    ASSERT_EQ(lines.size(), 1u);
    const auto cells = columns(lines[0]);
    // Stops the test on a wrong column count, so that the indexes up to 40 used below exist.
    ASSERT_EQ(cells.size(), 47u);
    EXPECT_EQ(cells[7], "-");   // no session id yet
    EXPECT_EQ(cells[40], fields.at("imei").toText());
    EXPECT_EQ(cells[5], fields.at("apmid").toText());
    EXPECT_EQ(cells[8], "2");
    EXPECT_TRUE(ApplicationUtil::isUXRunning());
    EXPECT_TRUE(session.hasSession());
    // Both ends have to hold the same key under the session id; later lines could not be decrypted
    // otherwise.
    EXPECT_EQ(collector_.sessionKey(*session.sessionId()), session.key());

    handshake();
    EXPECT_EQ(readText(firstStartPath()), stored);
    // The collector keeps the lines of both handshakes, so index 1 is the second one. at() throws
    // if that line never arrived.
    EXPECT_EQ(columns(collector_.lines(kSession).at(1))[40], fields.at("imei").toText());
}

// Works through one good reply and then three kinds of failure on the same session object. The
// stop count runs on through the test, 0, 1, 2, 3, so each failed handshake has to stop the
// engines exactly once.
TEST_F(UXHandshakeTest, RepliesSetTheStrategyOrStopTheEngines) {
    writeProductKey();
    collector_.setNextSessionAnswer({.sessionId = "s-zero", .key = std::string(48, 'a'), .dataUploadStrategy = 0});
    handshake();
    auto& session = UedApplicationData::getInstance();
    // The reply carries the strategy as the number 0, while the session keeps it as text.
    EXPECT_EQ(session.dataUploadStrategy(), "0");
    EXPECT_EQ(session.sessionId(), "s-zero");
    EXPECT_EQ(session.key(), std::string(48, 'a'));
    EXPECT_TRUE(ApplicationUtil::isUXRunning());
    EXPECT_EQ(UXAgentInternal::stopCount(), 0);

    // A refusal stops measurement and harvesting; the last good session stays.
    collector_.setNextSessionAnswer({.code = std::string("1")});
    handshake();
    EXPECT_EQ(UXAgentInternal::stopCount(), 1);
    EXPECT_TRUE(UXLogger::wrote("get session return :1"));
    EXPECT_EQ(session.sessionId(), "s-zero");

    // A lost reply and an unreachable collector stop them too.
    collector_.failNextRequests(kSession, 1, 0);
    handshake();
    EXPECT_EQ(UXAgentInternal::stopCount(), 2);
    // Comes last because the collector answers nothing after this, so no later step could open a
    // session.
    collector_.stop();
    handshake();
    EXPECT_EQ(UXAgentInternal::stopCount(), 3);
    const auto logged = UXLogger::recentLines();
    // rfind with position 0 looks at the start of the line alone, which makes it a prefix test.
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& l) { return l.rfind("error:", 0) == 0; }));
}

// Launches with a bundle whose "metaData" resource the test writes.
class UXLaunchTest : public AgentFixture {
protected:
    // The order matters: the base class makes the sandbox that the new bundle folder lies in, and
    // the original path and resource have to be read while the main bundle is still the real one.
    // Info.plist is copied because the launch will look for it in the new folder.
    void SetUp() override {
        AgentFixture::SetUp();
        original_ = platform::Bundle::main().bundlePath();
        complete_ = bundleMetaData();
        bundle_ = sandbox_->home() + "/bundle";
        std::filesystem::create_directories(bundle_);
        std::filesystem::copy_file(original_ + "/Info.plist", bundle_ + "/Info.plist");
    }
    // The main path goes back first, since the folder it points to belongs to the sandbox that the
    // base class takes down.
    void TearDown() override {
        platform::Bundle::setMainPath(original_);
        AgentFixture::TearDown();
    }
    // May be called several times in a test; each call replaces the resource. The ASSERT returns
    // from this helper alone, so after a failed write the main path is not switched, but the
    // calling test goes on.
    void useMetaData(platform::Dictionary meta) {
        ASSERT_TRUE(platform::plist::writeFile(bundle_ + "/metaData.plist", platform::Value(std::move(meta))));
        platform::Bundle::setMainPath(bundle_);
    }
    // Returns a copy, so a test can remove or change keys and still get the complete set from the
    // next call.
    platform::Dictionary completeMetaData() const { return complete_; }
    // Returns once the handshake this launch sent has been answered, or at once if it sent none,
    // as when the agent stays off. Both counts are read before the launch: if the answered count
    // were read afterwards, a quick reply might already be in it and the wait would run out. With
    // 4 answered before, it waits for the fifth.
    void launch() {
        const int sent = ApiManager::handshakesSent();
        const int before = ApiManager::handshakesAnswered();
        ApplicationUtil::didFinishLaunchingWithOptions();
        if (ApiManager::handshakesSent() > sent) ASSERT_TRUE(waitFor([&] { return ApiManager::handshakesAnswered() > before; }));
    }

    std::string original_, bundle_;
    platform::Dictionary complete_;   // the app bundle's own resource
};

TEST_F(UXLaunchTest, ALaunchWithNetworkStartsTheAgentInstallsCrashCaptureAndOpensASession) {
    auto meta = completeMetaData();
    // The channel is the one key a launch can do without: its absence is logged and it reads as
    // empty text, but the agent starts. The next test shows that the application key and id are
    // required.
    meta.remove(UXEVeltoUtil::kAppChannel);
    useMetaData(meta);
    launch();
    EXPECT_TRUE(UXLogger::wrote("please write UED_APM_APP_CHANNEL"));
    EXPECT_EQ(ApplicationUtil::getAppChannel(), "");
    EXPECT_EQ(ApplicationUtil::getAppId(), meta.at(UXEVeltoUtil::kAppId).toText());
    EXPECT_EQ(UXAgentInternal::startCount(), 1);
    EXPECT_TRUE(UxUncaughtExceptionHandler::isInstalled());
    EXPECT_EQ(ApplicationUtil::agentState(), "running");
    EXPECT_EQ(collector_.requestCount(kSession), 1);
    // The agent's start brought the harvester to its connected state.
    UXHarvestController::waitForHarvesterQueue();
    const auto controller = UXHarvestController::harvestController();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->harvester()->currentState(), UXHarvesterStateConnected);
    EXPECT_TRUE(controller->harvestTimer()->isRunning());
}

TEST_F(UXLaunchTest, IncompleteMetaDataOrNoNetworkLeavesTheAgentOff) {
    // Removes one key at a time from a fresh complete copy, so each is shown to be required by
    // itself.
    for (const char* missing : {UXEVeltoUtil::kAppKey, UXEVeltoUtil::kAppId}) {
        auto meta = completeMetaData();
        meta.remove(missing);
        useMetaData(meta);
        launch();
        EXPECT_TRUE(UXLogger::wrote("please write UED_APM_APP_KEY,UED_APM_APP_ID")) << missing;
        EXPECT_EQ(ApplicationUtil::agentState(), "off");
        // Incomplete metadata must not leave a product key file behind, since a later launch would
        // take its values from there.
        EXPECT_FALSE(platform::fs::exists(UXEVeltoUtil::productKeyFilePath()));
    }
    // The metadata is complete again, so the network is the one reason left for the agent to stay
    // off.
    useMetaData(completeMetaData());
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    launch();
    EXPECT_TRUE(UXLogger::wrote("network is disable"));
    EXPECT_EQ(ApplicationUtil::agentState(), "off");
    EXPECT_FALSE(UxUncaughtExceptionHandler::isInstalled());
    // The network returning later, and then a return to the foreground, change nothing: no agent
    // observes them.
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    for (const char* name : {platform::ui::kApplicationWillEnterForegroundNotification,
                             platform::ui::kApplicationDidBecomeActiveNotification})
        platform::NotificationCenter::defaultCenter().post(name);
    // Runs whatever the notifications may have queued on the main loop. Without it the checks
    // below could pass merely because they came too early.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(ApplicationUtil::agentState(), "off");
    EXPECT_EQ(collector_.requestCount(kSession), 0);
}

// The file and the bundle name different ids, and the session request has to carry the file's. The
// public key is the bundle's own in both, so the handshake itself works as usual.
TEST_F(UXLaunchTest, AProductKeyFileHoldingIdAndKeyIsLeftUntouched) {
    const auto meta = completeMetaData();
    ASSERT_TRUE(UXEVeltoUtil::writeMetaDataProductIdPublicKeyChannel("kept-id", meta.at(UXEVeltoUtil::kAppKey).toText(),
                                                                     "kept-channel"));
    const std::string before = readText(UXEVeltoUtil::productKeyFilePath());
    auto changed = meta;
    changed.set(UXEVeltoUtil::kAppId, "another-id");
    useMetaData(changed);
    launch();
    EXPECT_EQ(readText(UXEVeltoUtil::productKeyFilePath()), before);
    EXPECT_EQ(collector_.lastRequest(kSession)->param("pid"), "kept-id");
}

// Started with a single-sign-on application key and no product key file: the signed request brings
// the product id and key, the file takes the bundle's channel, and only a whole answer launches.
TEST_F(UXLaunchTest, TheProductKeyRequestWritesTheFileAndOnlyAWholeAnswerLaunches) {
    useMetaData(completeMetaData());
    ApplicationUtil::setIsUXLogEnable(true);
    const std::string channel = completeMetaData().at(UXEVeltoUtil::kAppChannel).toText();
    collector_.setProduct("sso-key", "product-7");
    // Registers a product with an empty public key. That answer still gets a file, with the id and
    // an empty key in it, but it is not whole and launches nothing; an unregistered key gets no
    // file at all.
    collector_.setProduct("sso-key-no-public", "product-8", std::string());
    struct Case {
        const char* appKey;
        std::optional<std::string> productId, publicKey;   // of the file written; none: no file
        bool launches;
    };
    // The launching case last: the agent it starts stays for the process.
    const std::vector<Case> cases = {
        {"sso-key-no-public", "product-8", "", false},
        {"unknown-key", std::nullopt, std::nullopt, false},
        {"sso-key", "product-7", emu::AnalyticsCollector::publicKey(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.appKey);
        // Each pass starts without the file, the collector's requests and the log lines of the
        // pass before. Otherwise the waits below would be met at once by old results.
        platform::fs::removeItem(UXEVeltoUtil::productKeyFilePath());
        collector_.clear();
        UXLogger::clearRecentLines();
        ApplicationUtil::didFinishLaunchingWithOptionsAppId(std::string(c.appKey));
        const auto answered = [] {
            for (const auto& line : UXLogger::recentLines())
                if (line.find("getProductIdAndPublicKey return:") != std::string::npos) return true;
            return false;
        };
        ASSERT_TRUE(waitFor(answered));
        const auto request = collector_.lastRequest("/api/appReportRest/getProductIdAndPublicKey");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->param("eVeltoAppKey"), c.appKey);
        EXPECT_EQ(request->param("t")->size(), 13u);
        // The file is written after the answer is logged.
        if (c.productId) ASSERT_TRUE(waitFor([] { return platform::fs::exists(UXEVeltoUtil::productKeyFilePath()); }));
        if (c.launches) {
            // The launch runs on the main queue; its handshake's reply comes on a queue of its own.
            ASSERT_TRUE(waitFor([] {
                // The main loop belongs to this thread, so the wait has to turn it itself; merely
                // sleeping would never let the queued launch run.
                platform::RunLoop::main().runOnce(0);
                return ApplicationUtil::agentState() == "running";
            }));
            // The id comes from the answer and not from the bundle's metadata, which holds an id
            // of its own.
            EXPECT_EQ(collector_.lastRequest(kSession)->param("pid"), "product-7");
        } else {
            // Gives a launch that was queued by mistake the chance to run before the state is
            // checked.
            platform::RunLoop::main().runUntilIdle();
            EXPECT_EQ(ApplicationUtil::agentState(), "off");
            EXPECT_EQ(collector_.requestCount(kSession), 0);
        }
        const auto file = platform::plist::readFile(UXEVeltoUtil::productKeyFilePath());
        EXPECT_EQ(file.has_value(), c.productId.has_value());
        // Ends the pass for the case without a file, and keeps the dereferences below from
        // touching an empty optional.
        if (!file || !c.productId) continue;
        EXPECT_EQ(file->dictionary().at(UXEVeltoUtil::kAppId).toText(), *c.productId);
        EXPECT_EQ(file->dictionary().at(UXEVeltoUtil::kAppKey).toText(), *c.publicKey);
        EXPECT_EQ(file->dictionary().at(UXEVeltoUtil::kAppChannel).toText(), channel);
    }
    // The collector answers only a request signed with the key and time it carries.
    httplib::Client client(collector_.url());
    // The application key is one registered above, so the refusal can't be put down to an unknown
    // key: the sign is what doesn't fit the key and time. The refusal comes as a code in the body.
    const auto forged = client.Post("/api/appReportRest/getProductIdAndPublicKey",
                                    "t=1765800000000&eVeltoAppKey=sso-key&sign=00112233445566778899aabb",
                                    "application/x-www-form-urlencoded");
    ASSERT_TRUE(forged);
    EXPECT_NE(forged->body.find("\"code\":\"2\""), std::string::npos) << forged->body;
}

class UXEventsTest : public AgentFixture {};

// Follows both kinds of record through their different routes. Custom events wait in memory until
// a harvest, which stores them or sends them; an exception goes straight into its table and leaves
// after a handshake.
TEST_F(UXEventsTest, CustomEventsAndExceptionsWaitInTheCacheAndLeaveAfterTheNextHandshake) {
    startAgent();
    // Without a session nothing is taken.
    ApplicationUtil::trackCustomKeyValueEvent(std::string("too_early"));
    ApplicationUtil::upException(nullptr);
    EXPECT_TRUE(UXHarvestController::harvestableCustomEvents().empty());

    writeProductKey();
    collector_.setNextSessionAnswer({.sessionId = "s-1", .key = std::string(48, 'b'), .dataUploadStrategy = 0});
    handshake();
    // Wi-Fi only, on mobile data: the harvest keeps the events in the cache.
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWWAN);
    ApplicationUtil::trackCustomKeyValueEvent(std::string("upload_file"), {{"size", "1"}});
    ApplicationUtil::trackCustomKeyValueEvent(std::string("\t"));   // cleans to nothing
    ASSERT_EQ(UXHarvestController::harvestableCustomEvents().size(), 1u);
    // The harvest counts as successful although nothing is sent: it has moved the event from
    // memory into the table.
    ASSERT_TRUE(UXHarvestController::harvestNow());
    CustomEventDao events;
    EXPECT_EQ(events.rowCount("customevent_cache"), 1);
    EXPECT_EQ(collector_.requestCount(kCustomEvents), 0);
    const UXException exception{"NSRangeException", "index 3 beyond bounds", {"0 app frame", "1 app main"}};
    ApplicationUtil::upException(&exception);
    ExceptionDao exceptions;
    EXPECT_EQ(exceptions.rowCount("exception_cache"), 1);

    // The next handshake, on Wi-Fi: the exceptions go at once, the events with the next harvest.
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    handshake();
    ASSERT_TRUE(waitFor([&] { return !collector_.lines(kErrors).empty(); }));
    // The arrival of the line at the collector does not show that the row is gone yet, so the
    // removal has its own wait.
    ASSERT_TRUE(waitFor([&] { return exceptions.rowCount("exception_cache") == 0; }));
    const auto errorCells = columns(collector_.lines(kErrors)[0]);
    ASSERT_EQ(errorCells.size(), 46u);
    EXPECT_EQ(errorCells[10], "index 3 beyond bounds");
    // Compares the start only, because the UUID that follows depends on the build. The frames are
    // joined by the [apmdnt] mark, and further marks separate them from the image facts.
    EXPECT_EQ(errorCells[9].rfind("0 app frame[apmdnt]1 app main[apmdnt][apmdnt][apmdnt]dSYM UUID:", 0), 0u);
    ApplicationUtil::trackCustomKeyValueEventBegin(std::string("preview"));
    ApplicationUtil::trackCustomKeyValueEventEnd(std::string("preview"));
    // A second end of the same event is counted too: an end leaves the begin time in place, so
    // both records share it. The end without a begin adds nothing, which leaves two.
    ApplicationUtil::trackCustomKeyValueEventEnd(std::string("preview"));
    ApplicationUtil::trackCustomKeyValueEventEnd(std::string("never_begun"));
    const auto pending = UXHarvestController::harvestableCustomEvents();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0]->startTime, pending[1]->startTime);
    ASSERT_TRUE(UXHarvestController::harvestNow());
    const auto sent = collector_.lines(kCustomEvents);
    // The two previews and the upload_file event that the earlier harvest had left in the table.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(events.rowCount("customevent_cache"), 0);
    std::vector<std::string> ids;
    for (const auto& line : sent) ids.push_back(columns(line).at(6));
    // Sorted because the order in which cached and new events are sent is not part of the test.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"preview", "preview", "upload_file"}));
    for (const auto& line : sent) EXPECT_EQ(columns(line).size(), 15u);
}

TEST_F(UXEventsTest, AnEndBeforeItsBeginIsAnErrorAndTheTouchTrailStopsGrowing) {
    openSession();
    // A begin time far in the future makes the end come before it whenever the test runs.
    UedApplicationData::getInstance().setBeginTime("later", "2999-01-01 00:00:00 000");
    ApplicationUtil::trackCustomKeyValueEventEnd(std::string("later"));
    EXPECT_TRUE(UXHarvestController::harvestableCustomEvents().empty());
    const auto lines = UXLogger::recentLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        // The prefix test comes first, so back() is never called on an empty line.
        return l.rfind("custom event time error:2999-01-01 00:00:00 000 -->", 0) == 0 && l.back() == ' ';
    }));
    ApplicationUtil::touchesBegan(1.25, 2);
    // One decimal is kept. 1.25 lies exactly halfway and becomes 1.2, the even neighbour; 2 is
    // written as 2.0.
    EXPECT_EQ(UedApplicationData::getInstance().tagXY(), "1.2,2.0");
    UedApplicationData::getInstance().setTagXY(std::string(9995, 'x'));
    ApplicationUtil::touchesBegan(10, 20);
    ApplicationUtil::touchesBegan(10, 20);
    // Of the two touches one is added: "10.0,20.0" has 9 characters and its separator makes 10,
    // giving 10005. The second finds the trail too long and adds nothing. The length is thus
    // checked before adding, and the trail may pass its limit by one entry.
    EXPECT_EQ(UedApplicationData::getInstance().tagXY()->size(), 9995u + 10u);
}

TEST_F(UXEventsTest, EachPageSendsOneScreenshotInTheTestChannelOnWiFi) {
    writeProductKey();
    handshake();
    auto window = std::make_shared<platform::ui::Window>(platform::Rect(0, 0, 320, 568));
    window->makeKeyAndVisible();
    ApplicationUtil::viewWillAppear(std::string("FileList"), std::string("Files"));
    EXPECT_FALSE(UXScreenshotUtil::screenshot());   // not the test channel
    EXPECT_FALSE(platform::fs::exists(UXScreenshotUtil::archivePath()));
    const auto meta = bundleMetaData();
    // Writes the same id and key again and changes the channel alone, so that the next refusal is
    // due to mobile data.
    UXEVeltoUtil::writeMetaDataProductIdPublicKeyChannel(meta.at(UXEVeltoUtil::kAppId).toText(),
                                                         meta.at(UXEVeltoUtil::kAppKey).toText(), "UXTestMode");
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWWAN);
    EXPECT_FALSE(UXScreenshotUtil::screenshot());   // mobile data
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
    ApplicationUtil::viewWillDisappear();
    // The page disappears twice, yet the request count below has to stay at one.
    ApplicationUtil::viewWillDisappear();
    ASSERT_TRUE(waitFor([] { return UXScreenshotUtil::screenshotsAnswered() > 0; }));
    const auto shots = collector_.lines("/api/appReportRest/screenshot");
    ASSERT_EQ(shots.size(), 1u);
    // The page is named by the first argument of viewWillAppear, FileList, and not by its title.
    EXPECT_EQ(shots[0], meta.at(UXEVeltoUtil::kAppId).toText() + "\t2\t" + ApplicationUtil::getAppVersion() + "\tFileList");
    EXPECT_EQ(collector_.requestCount("/api/appReportRest/screenshot"), 1);
}

// Builds headers by hand, so that the expected facts don't depend on the program running the test.
// Bytes not set stay zero.
TEST(UXImageHeaderTest, HeadersGiveTheImageFacts) {
    // A 64-bit header: __TEXT segment and UUID commands.
    std::vector<std::uint8_t> header(32 + 72 + 24, 0);
    // memcpy writes the number in the machine's byte order and needs no alignment.
    const auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&header[at], &v, 4); };
    const auto put64 = [&](std::size_t at, std::uint64_t v) { std::memcpy(&header[at], &v, 8); };
    put32(0, 0xFEEDFACF);
    put32(4, 0x1000007);
    put32(8, 3);
    put32(16, 2);
    put32(32, 0x19);
    put32(36, 72);
    std::memcpy(&header[40], "__TEXT", 6);
    put64(56, 0x100000000ULL);
    // The second command starts where the first ends, 32 + 72 = 104. Its 16 UUID bytes follow at
    // 104 + 8 = 112 and fill the buffer to its end at 128.
    put32(104, 0x1B);
    put32(108, 24);
    // 17 is 0x11, so the bytes run 00, 11, 22 up to FF, and a swapped byte would show in the text
    // below.
    for (int i = 0; i < 16; ++i) header[112 + std::size_t(i)] = static_cast<std::uint8_t>(i * 17);
    const auto facts =
        UxUncaughtExceptionHandler::factsFromHeader(header.data(), header.size(), "/app/bin/CloudVelto", 0x104000000ULL);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->image_name, "CloudVelto");
    EXPECT_EQ(facts->image_base_address, "0x0000000104000000");
    // This is the address stored in the __TEXT command at offset 56, whereas the base address is
    // the one passed in. Both are written with 16 digits.
    EXPECT_EQ(facts->slide_address, "0x0000000100000000");
    EXPECT_EQ(facts->binary_uuid, "00112233-4455-6677-8899-AABBCCDDEEFF");
    EXPECT_EQ(facts->cpu_arch, "x86_64");

    // A 32-bit header: a ten-character slide makes the base address its last eight digits.
    std::vector<std::uint8_t> small(28 + 56, 0);
    const auto put = [&](std::size_t at, std::uint32_t v) { std::memcpy(&small[at], &v, 4); };
    put(0, 0xFEEDFACE);
    put(4, 12);
    put(8, 9);
    put(16, 1);
    put(28, 0x1);
    put(32, 56);
    std::memcpy(&small[36], "__TEXT", 6);
    // The segment's address again lies 24 bytes into its command, 28 + 24 = 52, but is four bytes
    // wide here, which gives the slide eight digits.
    put(52, 0x4000);
    const auto armFacts = UxUncaughtExceptionHandler::factsFromHeader(small.data(), small.size(), "App", 0x12345678);
    ASSERT_TRUE(armFacts);
    EXPECT_EQ(armFacts->cpu_arch, "armv7");
    EXPECT_EQ(armFacts->slide_address, "0x00004000");
    // Without a UUID command the field has no value, as opposed to an empty text.
    EXPECT_FALSE(armFacts->binary_uuid);
    // Replaces the facts for the whole process. They have to be loaded again below, because the
    // crash tests in this program expect its own image name.
    UxUncaughtExceptionHandler::setImageFacts(*armFacts);
    EXPECT_EQ(UxUncaughtExceptionHandler::getImageBaseAddress(), "0x12345678");
    UxUncaughtExceptionHandler::loadMainImageFacts();   // the running program's facts again
    EXPECT_EQ(UxUncaughtExceptionHandler::getImageName(), "test_ux");

    // The bytes not listed are zero. The length equals the 32-bit header's above, so the first
    // four bytes are what gets it refused.
    const std::uint8_t foreign[28] = {0x7f, 'E', 'L', 'F'};
    EXPECT_FALSE(UxUncaughtExceptionHandler::factsFromHeader(foreign, sizeof foreign, "x", 0));
    // A known processor family with an unknown subtype still names the family; 12 with 9 gave
    // armv7 above. An unknown family gives question marks.
    EXPECT_EQ(UxUncaughtExceptionHandler::cpuArchName(12, 4), "arm-unknow");
    EXPECT_EQ(UxUncaughtExceptionHandler::cpuArchName(99, 0), "???");
    // 10 is SIGBUS in Apple's numbering, while Linux commonly uses 7 for it and 10 for SIGUSR1.
    // The names thus follow the device's numbers and not the host's.
    EXPECT_EQ(UxUncaughtExceptionHandler::signalName(10), "SIGBUS");
}

class UXCrashTest : public AgentFixture {
protected:
    // Crashes a forked child with the signal; the parent keeps its registration.
    static void crashChild(int signal) {
        // The child inherits the handlers installed before the fork, so its crash is recorded as
        // the app's would be, and the test process lives on.
        const pid_t child = fork();
        if (child == 0) {
            ::raise(signal);
            // Reached only if the signal did not end the child. _exit skips the exit handlers and
            // buffered output copied from the parent.
            _exit(0);
        }
        int status = 0;
        // Waiting also makes sure that the child has finished with its crash record before nextRun
        // looks for it.
        waitpid(child, &status, 0);
        // Death by a signal and a non-zero exit code both count as a crash; only a normal exit
        // with 0 fails.
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // What the next run does at its launch: without a session yet, the installation stores the
    // record the crash left (this process stays registered, as the next run would register).
    static void nextRun() {
        // Assigns a fresh object over the shared one, so the references others hold stay valid
        // while the session is gone. With a session still open, this would not be the state of a
        // new launch.
        UedApplicationData::getInstance() = UedApplicationData();
        ASSERT_TRUE(UxUncaughtExceptionHandler::install());
    }
};

TEST_F(UXCrashTest, ACrashWithASessionIsSentAfterTheNextRunsHandshake) {
    openSession();
    ASSERT_TRUE(UxUncaughtExceptionHandler::install());
    crashChild(SIGSEGV);
    nextRun();
    ExceptionDao exceptions;
    EXPECT_EQ(exceptions.rowCount("exception_cache"), 1);
    handshake();
    ASSERT_TRUE(waitFor([&] { return !collector_.lines(kErrors).empty(); }));
    const auto cells = columns(collector_.lines(kErrors)[0]);
    ASSERT_EQ(cells.size(), 46u);
    EXPECT_EQ(cells[10], "Application received signal SIGSEGV");
    // The base address changes from run to run, so its form is checked and that it ends the cell.
    EXPECT_TRUE(std::regex_search(cells[9], std::regex(R"(\[apmdnt\]Base Address:0x[0-9a-f]+$)"))) << cells[9];
    EXPECT_NE(cells[9].find("[apmdnt]Binary Image:test_ux"), std::string::npos);
}

TEST_F(UXCrashTest, WithoutASessionACrashIsNotRecorded) {
    // There is a product key but no handshake, so the lack of a session is what keeps the crash
    // from being recorded.
    writeProductKey();
    ASSERT_TRUE(UxUncaughtExceptionHandler::install());
    crashChild(SIGSEGV);
    nextRun();
    ExceptionDao exceptions;
    EXPECT_EQ(exceptions.rowCount("exception_cache"), 0);
}

}  // namespace
}  // namespace uxtest
