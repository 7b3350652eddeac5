// Client, traffic, configuration, space card, recommendation, splash and test operations, end to
// end against the emulator and its outside configuration host; the version check and the XML
// action report against a stand-in service.
#include "e2e_fixture.h"
#include "bytes_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CAClientTasks.h"
#include "CloudAPI/Classes/CAContactsTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/DataflowHelper.h"
#include "framework_fixtures.h"
#include "server/outside_hosts.h"

namespace cloudtest {
namespace {

using ::testing::ElementsAre;

// One shape serves all the callbacks of ClientDelegate. They fill it by position in brace lists,
// so the order of the fields matters: {"hasRecommender", error, result} sets the first three and
// leaves record null, actions empty and both counters 0. Add new fields at the end, or the
// existing lists put their values in the wrong place.
struct ClientAnswer {
    std::string callback{};
    CloudAPIError error{};
    std::int64_t result = 0;
    // Held as the base type because the version, card and splash answers share it. Tests cast it
    // back with dynamic_pointer_cast, which gives null for a missing record and for one of another
    // type alike.
    std::shared_ptr<platform::Object> record{};
    CAActionList actions{};
    std::int64_t uploadAtCallback = 0;     // the traffic counters when the report was answered
    std::int64_t downloadAtCallback = 0;
};

// Implements every interface these tests need, so await() can hand the same kind of object to
// whichever operation is under test. The callbacks check nothing themselves: they record what they
// were given, and the test body judges it after the wait.
class ClientDelegate : public CADelegateClientVersionCheck,
                       public CADelegateDataflowReport,
                       public CADelegateReportData,
                       public CADelegateGetActionList,
                       public CADelegateSpaceCardExchange,
                       public CADelegateCommender,
                       public CADelegateGetSplashImageInfo {
public:
    Inbox<ClientAnswer> heard;

    void clientVersionCheckResponse(CloudAPITask&, std::shared_ptr<CARespVersionCheck> check,
                                    const CloudAPIError& error) override {
        heard.put({"version", error, 0, std::move(check)});
    }
    void dataflowReportResponse(CloudAPITask&, const CloudAPIError& error) override {
        // The counters are read inside the callback because they still change afterwards: a
        // successful report takes its snapshot off once this has returned. The two values are the
        // reference the traffic test subtracts from.
        const auto& dataflow = DataflowHelper::instance();
        heard.put({"dataflow", error, 0, nullptr, {}, dataflow.uploadDataflow(), dataflow.downloadDataflow()});
    }
    void reportingDataReponse(CloudAPITask&, const CloudAPIError& error) override { heard.put({"reportData", error}); }
    void getActionListResponse(CloudAPITask&, const CAActionList& list, const CloudAPIError& error) override {
        heard.put({"actions", error, 0, nullptr, list});
    }
    void spaceCardExchangeResponse(CloudAPITask&, std::shared_ptr<CARespSpaceCardExchange> card,
                                   const CloudAPIError& error) override {
        heard.put({"card", error, 0, std::move(card)});
    }
    void hasRecommenderResponse(const CloudAPIError& error, std::int64_t result) override {
        heard.put({"hasRecommender", error, result});
    }
    void getSpaceWithRecommenderResponse(const CloudAPIError& error) override { heard.put({"recommend", error}); }
    void getSplashImageResponse(CloudAPITask&, std::shared_ptr<CARespGetSplashImageInfo> splash,
                                const CloudAPIError& error) override {
        heard.put({"splash", error, 0, std::move(splash)});
    }
};

// Runs one operation and returns its first answer. Each call makes a new delegate, so an answer to
// an earlier operation can't be taken for this one, and the local pointer keeps the delegate alive
// during the wait. What the started call returns is dropped, so a call that refuses to start shows
// up here as a wait that fails.
ClientAnswer await(const std::function<void(std::shared_ptr<ClientDelegate>)>& start) {
    auto delegate = std::make_shared<ClientDelegate>();
    start(delegate);
    // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value.
    // The run therefore goes on after a failed wait, and the size check below keeps front() off an
    // empty list.
    EXPECT_TRUE(delegate->heard.waitFor(1));
    return delegate->heard.size() > 0 ? delegate->heard.items().front() : ClientAnswer{};
}

class ClientE2ETest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        // A failure here ends SetUp before the address is set. GoogleTest then skips the test body
        // but still runs TearDown, so TearDown has to cope with hosts that never started.
        ASSERT_TRUE(hosts.start());
        CAClientServices::setUrl(CAOutsideService::ActionList, hosts.configServiceUrl());
        grant = signIn();
    }
    void TearDown() override {
        EmulatorTest::TearDown();
        // The service address and the traffic counters belong to the process, not to the fixture.
        // Left as they are, they would carry over into whichever test runs next.
        CAClientServices::setUrl(CAOutsideService::ActionList, {});
        hosts.stop();
        DataflowHelper::instance().setUploadDataflow(0);
        DataflowHelper::instance().setDownloadDataflow(0);
    }

    emu::OutsideHosts hosts;
    // Kept so that a test can expire this very session on the emulator while the client still
    // believes it is signed in.
    emu::SessionGrant grant;
};

TEST_F(ClientE2ETest, TrafficReportTakesOnlyItsSnapshotOffTheCounters) {
    auto& dataflow = DataflowHelper::instance();
    dataflow.setUploadDataflow(5000);
    dataflow.setDownloadDataflow(7000);
    // The arguments 2 and 3 are file counts. The byte counts come from DataflowHelper, which is
    // why the request must show 5000 and 7000.
    const ClientAnswer sent = await([](auto d) { CloudAPI::instance().dataflowReport(2, 3, d); });
    EXPECT_EQ(sent.error.code, 0);
    const auto request = emulator().lastRequest();
    EXPECT_EQ(request->param("uploadFileCount"), "2");
    EXPECT_EQ(request->param("downloadFileCount"), "3");
    EXPECT_EQ(request->param("uploadDataflow"), "5000");
    EXPECT_EQ(request->param("downloadDataflow"), "7000");
    EXPECT_EQ(request->param("networkAccessMode"), "WIFI");
    // Compares equal only if the parameter was sent with an empty value; a parameter left out
    // altogether would fail.
    EXPECT_EQ(request->param("telecomsOperator"), "");
    // What the report's own exchange counted, after the snapshot, stays.
    ASSERT_TRUE(waitForQueueIdle());
    // Shows that the report's own exchange was counted before the callback. If it added u bytes,
    // the callback saw 5000 + u, and once the queue is idle the counter must hold u. A client that
    // reset the counter to 0 would lose those u bytes and fail the next check.
    EXPECT_GT(sent.uploadAtCallback, 5000);
    EXPECT_EQ(dataflow.uploadDataflow(), sent.uploadAtCallback - 5000);
    EXPECT_EQ(dataflow.downloadDataflow(), sent.downloadAtCallback - 7000);

    // The longer form sends the caller's counts; its snapshot still comes off.
    dataflow.setUploadDataflow(900);
    dataflow.setDownloadDataflow(800);
    // Here 1 and 1 are the file counts, 11 and 22 the byte counts to send. The amount taken off
    // afterwards is still the 900 that stood in the counter, not the 11 that was reported.
    const ClientAnswer longer = await([](auto d) { CloudAPI::instance().dataflowReport(1, 1, 11, 22, d); });
    EXPECT_EQ(longer.error.code, 0);
    EXPECT_EQ(emulator().lastRequest()->param("uploadDataflow"), "11");
    EXPECT_EQ(emulator().lastRequest()->param("downloadDataflow"), "22");
    ASSERT_TRUE(waitForQueueIdle());
    EXPECT_EQ(dataflow.uploadDataflow(), longer.uploadAtCallback - 900);

    // A failed report leaves the counters as they were.
    emulator().expireSession(grant.sessionKey);
    // Set again because the two reports before left remainders of their own in the counters.
    dataflow.setUploadDataflow(5000);
    dataflow.setDownloadDataflow(7000);
    const ClientAnswer failed = await([](auto d) { CloudAPI::instance().dataflowReport(2, 3, d); });
    EXPECT_EQ(failed.error.code, CloudAPIError::kInvalidSessionKey);
    ASSERT_TRUE(waitForQueueIdle());
    // Compared with the value at the callback and not with 5000, because that value includes
    // whatever the failed exchange itself had added. Equality means that nothing was taken off
    // after the callback.
    EXPECT_EQ(dataflow.uploadDataflow(), failed.uploadAtCallback);
    EXPECT_EQ(dataflow.downloadDataflow(), failed.downloadAtCallback);
}

TEST_F(ClientE2ETest, ActionListIsReadFromTheConfigurationHost) {
    // Each entry covers one case: a known type with a JSON object, a type in the wrong letter case
    // with a JSON array, a parameter list that is no JSON, and an entry with no parameter list at
    // all. The expected types are 1 for share, 0 for the unmatched Share, 6 for alert and 4 for
    // web_share.
    hosts.setActionList(
        "<configs>"
        "<config><id>a</id><type>share</type><version>2</version><paramlist>{\"title\":\"Hi\"}</paramlist></config>"
        "<config><id>b</id><type>Share</type><version>1</version><paramlist>[1,2]</paramlist></config>"
        "<config><id>c</id><type>alert</type><version>1</version><paramlist>not json</paramlist></config>"
        "<config><id>d</id><type>web_share</type><version>1</version></config>"
        "</configs>");
    resetClientSession();   // no session is needed
    const ClientAnswer answer = await([](auto d) { CloudAPI::instance().getActionList(d); });
    EXPECT_EQ(answer.error.code, 0);
    ASSERT_EQ(answer.actions.size(), 4u);
    const CARespAction& share = *answer.actions[0];
    EXPECT_EQ(share.actionId, "a");
    EXPECT_EQ(share.actionType, 1);
    EXPECT_EQ(share.version, "2");
    ASSERT_TRUE(share.actionParam);
    EXPECT_EQ(share.actionParam->at("title"), platform::Value("Hi"));
    EXPECT_FALSE(share.jsonError);
    // Types compare exactly; a JSON array is no parameter list and no error either.
    EXPECT_EQ(answer.actions[1]->actionType, 0);
    EXPECT_FALSE(answer.actions[1]->actionParam);
    EXPECT_FALSE(answer.actions[1]->jsonError);
    EXPECT_EQ(answer.actions[2]->actionType, 6);
    EXPECT_FALSE(answer.actions[2]->actionParam);
    // The flag separates text that can't be parsed from a list that is missing or of another kind:
    // entry c sets it, while b and d leave it false. In b and c alike actionParam is empty, so the
    // pointer alone doesn't tell them apart.
    EXPECT_TRUE(answer.actions[2]->jsonError);
    EXPECT_EQ(answer.actions[3]->actionType, 4);
    EXPECT_FALSE(answer.actions[3]->jsonError);

    const auto request = hosts.lastRequest();
    EXPECT_EQ(request->path, "/download/client/configs/configs.xml");
    EXPECT_TRUE(request->param("clientType"));
    EXPECT_FALSE(request->header("sessionKey"));

    // A failure gives an empty list.
    hosts.stop();
    // With the host stopped the connection itself fails, hence the connect error and not a bad
    // response. TearDown calls stop() once more, so stopping twice must be harmless.
    const ClientAnswer failed = await([](auto d) { CloudAPI::instance().getActionList(d); });
    EXPECT_EQ(failed.error.code, CloudAPIError::kRequestConnectFail);
    EXPECT_TRUE(failed.actions.empty());
}

// The order of the calls matters. The first one uses up the card on the emulator, so the same
// serial is then refused as CardExchanged, while a request without a serial gets CardNotFound.
TEST_F(ClientE2ETest, SpaceCardIsExchangedOnce) {
    const ClientAnswer exchanged = await([](auto d) { CloudAPI::instance().spaceCardExchange("VELTO-2026-0001", d); });
    EXPECT_EQ(exchanged.error.code, 0);
    const auto card = std::dynamic_pointer_cast<CARespSpaceCardExchange>(exchanged.record);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->cardSerial, "VELTO-2026-0001");
    EXPECT_EQ(card->loginName, kDemoLogin);
    EXPECT_EQ(card->authEnd, "2026-12-31");
    EXPECT_EQ(card->spaceValue, 1024);   // megabytes

    const ClientAnswer again = await([](auto d) { CloudAPI::instance().spaceCardExchange("VELTO-2026-0001", d); });
    // codeForName() gives an optional. An unknown name would give an empty one, which equals no
    // number, so a misspelt name fails here and can't pass unnoticed.
    EXPECT_EQ(again.error.code, CloudAPIError::codeForName("CardExchanged"));
    const auto empty = std::dynamic_pointer_cast<CARespSpaceCardExchange>(again.record);
    ASSERT_TRUE(empty);   // always given, empty on a failure
    EXPECT_EQ(empty->cardSerial, "");

    // A serial that isn't given is still sent, as an empty parameter, and the refusal comes from
    // the emulator rather than from the client.
    const ClientAnswer none = await([](auto d) { CloudAPI::instance().spaceCardExchange(std::nullopt, d); });
    EXPECT_EQ(emulator().lastRequest()->param("cardSerial"), "");
    EXPECT_EQ(none.error.code, CloudAPIError::codeForName("CardNotFound"));
}

// Follows one account through its states: -1 before a referrer is recorded and 1 afterwards. The
// refused "nobody" in between must not use up the single chance, as "friend" is accepted right
// after it.
TEST_F(ClientE2ETest, RecommenderIsRecordedOnce) {
    auto& api = CloudAPI::instance();
    EXPECT_EQ(await([&](auto d) { api.hasRecommenderWithDelegate(d); }).result, -1);   // no referrer yet
    EXPECT_EQ(await([&](auto d) { api.getSpaceWithRecommender("nobody", d); }).error.code,
              CloudAPIError::codeForName("NoSuchRecommendUser"));
    EXPECT_EQ(await([&](auto d) { api.getSpaceWithRecommender("friend", d); }).error.code, 0);
    EXPECT_EQ(emulator().lastRequest()->param("recommend"), "friend");
    EXPECT_EQ(await([&](auto d) { api.hasRecommenderWithDelegate(d); }).result, 1);
    EXPECT_EQ(await([&](auto d) { api.getSpaceWithRecommender("friend", d); }).error.code,
              CloudAPIError::codeForName("RecommendUserExist"));

    resetClientSession();
    const ClientAnswer failed = await([&](auto d) { api.hasRecommenderWithDelegate(d); });
    EXPECT_EQ(failed.error.code, CloudAPIError::kNotSignedIn);
    // Without a session the result is 1 as well, the same value as for a recorded referrer.
    // Callers have to look at the error before they read the result.
    EXPECT_EQ(failed.result, 1);
}

TEST_F(ClientE2ETest, SplashImageAndTestRequest) {
    // The screen size comes back as part of the image address. The phone model is set here just to
    // show, further down, that it doesn't reach the request.
    const ClientAnswer splash = await(
        [](auto d) { CloudAPI::instance().getSplashImageInfo({.screenSize = "750x1334", .phoneModel = "x"}, d); });
    EXPECT_EQ(splash.error.code, 0);
    const auto image = std::dynamic_pointer_cast<CARespGetSplashImageInfo>(splash.record);
    ASSERT_TRUE(image);
    EXPECT_NE(image->imageUrl.find("/splash/750x1334.png"), std::string::npos);
    EXPECT_EQ(image->md5.size(), 32u);
    EXPECT_EQ(image->type, "");
    const auto request = emulator().lastRequest();
    EXPECT_EQ(request->param("screenSize"), "750x1334");
    EXPECT_FALSE(request->param("phoneModel"));
    // Nothing is started here, so there is no callback to wait for; the refusal shows in the
    // returned value.
    EXPECT_FALSE(CloudAPI::instance().getSplashImageInfo({}, nullptr));

    // The test request answers 1 whatever happens.
    resetClientSession();
    // Shared with the callback, which holds a copy of the pointer. If the wait fails and the test
    // returns early, a late answer still has a live inbox to write to.
    auto inbox = std::make_shared<Inbox<std::int32_t>>();
    // The CATestBlock is a temporary that is gone at the end of this statement, possibly before
    // the answer arrives. The request must therefore not depend on it afterwards.
    ASSERT_TRUE(CATestBlock().runTest([inbox](std::int32_t value) { inbox->put(value); }));
    ASSERT_TRUE(inbox->waitFor(1));
    EXPECT_EQ(inbox->items().front(), 1);
}

// --- Against a stand-in service.

using cloudtest::BytesStream;

using ClientStandInTest = cloudfw::FrameworkTest;

TEST_F(ClientStandInTest, VersionCheckNeedsNoSession) {
    cloudfw::clearSession();
    server.answer(200,
                  "<versionCheckResult><upgrade>1</upgrade><clientVersion>2.0.0</clientVersion>"
                  "<downloadUrl>http://get.example</downloadUrl><upgradeTip>Update</upgradeTip></versionCheckResult>");
    const ClientAnswer answer = await([](auto d) { CloudAPI::instance().clientVersionCheck(d); });
    EXPECT_EQ(answer.error.code, 0);
    const auto check = std::dynamic_pointer_cast<CARespVersionCheck>(answer.record);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->upgrade, 1);
    EXPECT_EQ(check->clientVersion, "2.0.0");
    EXPECT_EQ(check->downloadUrl, "http://get.example");
    EXPECT_EQ(check->upgradeTip, "Update");
    const auto request = server.requests().front();
    EXPECT_EQ(request.path, "/clientVersionCheck.action");
    EXPECT_NE(request.query().find("initiative=1"), std::string::npos);
    EXPECT_EQ(request.header("sessionKey"), "");

    // Well-formed XML with status 200 but without the expected root element. It must count as a
    // bad response with no record, not as a check that found no upgrade.
    server.answer(200, "<other/>");
    const ClientAnswer missing = await([](auto d) { CloudAPI::instance().clientVersionCheck(d); });
    EXPECT_EQ(missing.error.code, CloudAPIError::kBadResponse);
    EXPECT_FALSE(missing.record);
}

TEST_F(ClientStandInTest, ActionReportIsStreamedAsXml) {
    const std::string document = "<report><action key=\"open\"/></report>";
    const ClientAnswer answer = await([&](auto d) {
        // The length travels beside the stream as a number of its own. It is what the
        // Content-Length check below is about, so it has to match the bytes the stream yields.
        CloudAPI::instance().reportingData({std::make_shared<BytesStream>(document), std::int64_t(document.size())}, d);
    });
    EXPECT_EQ(answer.error.code, 0);
    const auto request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/userActionReport.action");
    EXPECT_EQ(request.header("Content-Type"), "text/xml");
    EXPECT_EQ(request.header("Content-Length"), std::to_string(document.size()));
    EXPECT_EQ(request.body, document);
}

}  // namespace
}  // namespace cloudtest
