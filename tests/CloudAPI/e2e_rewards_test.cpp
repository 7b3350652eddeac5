// Sign-in rewards, coins, marketing tasks, feedback and QR-code binding, end to end against the
// emulator.
#include "e2e_fixture.h"

#include <gtest/gtest.h>

#include "CloudAPI/Classes/CAClientTasks.h"
#include "CloudAPI/Classes/CARewardTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/xml.h"
#include "server/store.h"

namespace cloudtest {
namespace {

// The callbacks fill this from the front and leave out the rest: {"qr", error} keeps number at 0,
// sign null and memo absent.
struct RewardAnswer {
    std::string callback{};
    CloudAPIError error{};
    std::int64_t number = 0;   // result or coin count
    // Set by the sign-in callback alone, and null for the other answers.
    std::shared_ptr<CARespUserSign> sign{};
    std::optional<std::string> memo{};
};

// Turns five delegate interfaces into one kind of answer, so that await() can serve all of these
// operations. The tag in callback records which method was called.
class RewardDelegate : public CADelegateUserSignCheck,
                       public CADelegateUserSign,
                       public CADelegateGrantCoin,
                       public CADelegateDimensional,
                       public CADelegateUserFeedback {
public:
    Inbox<RewardAnswer> heard;

    void userSignCheckResponse(CloudAPITask&, std::int32_t result, const CloudAPIError& error) override {
        heard.put({"signCheck", error, result});
    }
    void userSignResponse(CloudAPITask&, std::shared_ptr<CARespUserSign> sign, const CloudAPIError& error) override {
        heard.put({"sign", error, 0, std::move(sign)});
    }
    void getUserCoinResponse(CloudAPITask&, std::int64_t coin, const CloudAPIError& error) override {
        heard.put({"coin", error, coin});
    }
    void grantCoinResponse(CloudAPITask&, std::int32_t result, const std::optional<std::string>& memo,
                           const CloudAPIError& error) override {
        heard.put({"grant", error, result, nullptr, memo});
    }
    void DimensionalCodeBindResponse(CloudAPITask&, const CloudAPIError& error) override { heard.put({"qr", error}); }
    void userFeedbackResponse(CloudAPITask&, const CloudAPIError& error) override { heard.put({"feedback", error}); }
};

class RewardsE2ETest : public EmulatorTest {
protected:
    void SetUp() override {
        EmulatorTest::SetUp();
        signIn();
    }

    RewardAnswer await(const std::function<void(std::shared_ptr<RewardDelegate>)>& start) {
        // A new delegate for each call means that waiting for one answer cannot be satisfied by an
        // earlier operation. The starter receives the concrete type, which converts to whichever
        // interface the operation asks for.
        auto delegate = std::make_shared<RewardDelegate>();
        start(delegate);
        EXPECT_TRUE(delegate->heard.waitFor(1));
        // The size check keeps front() from being called on an empty list after the wait ran out;
        // the test has then already been marked as failed.
        return delegate->heard.size() > 0 ? delegate->heard.items().front() : RewardAnswer{};
    }

    // Request must be named by the caller, as in awaitResult<CADoTaskBlock>, while Start is
    // deduced from the lambda. It suits block forms that answer with a number and an error.
    template <class Request, class Start>
    std::pair<std::int32_t, CloudAPIError> awaitResult(Start start) {
        // The callback holds its own reference to the inbox, so an answer that comes after the
        // wait ran out still writes to a living object.
        auto inbox = std::make_shared<Inbox<std::pair<std::int32_t, CloudAPIError>>>();
        start(Request(), [inbox](std::int32_t result, const CloudAPIError& error) { inbox->put({result, error}); });
        EXPECT_TRUE(inbox->waitFor(1));
        // The number -1 marks a missing answer; it differs from the 0 and 1 that the tests expect.
        return inbox->size() > 0 ? inbox->items().front() : std::pair{-1, CloudAPIError()};
    }

    std::string accessToken() {
        // Opens the emulator's data directory directly and registers a token for the demo user
        // there. The coin count is asked for with such a token, which signing in does not hand to
        // the test.
        emu::Store store(platform::Sandbox::home() + "/emulator");
        store.addAccessToken("demo-operator-token", store.userByLogin(kDemoLogin)->id);
        return "demo-operator-token";
    }
};

TEST_F(RewardsE2ETest, DailySignInGrantsCoinsOnce) {
    auto& api = CloudAPI::instance();
    // 0 means not signed in yet today; the same check gives 1 after the sign-in below.
    EXPECT_EQ(await([&](auto d) { api.userSignCheck(d); }).number, 0);

    const RewardAnswer signed_ = await([&](auto d) { api.userSign(d); });
    EXPECT_EQ(signed_.error.code, 0);
    ASSERT_TRUE(signed_.sign);
    EXPECT_EQ(signed_.sign->signResult, 1);
    EXPECT_EQ(signed_.sign->resultTip, "签到成功，获得10金币");

    // The block forms reach the same state through their own paths.
    const auto check = awaitResult<CAUserSignCheckBlock>([](auto request, auto block) { request.userSignChickApi(block); });
    // The reward was claimed through the delegate form, yet the block form sees it, so the state
    // is kept by the server and not by the calling object.
    EXPECT_EQ(check.first, 1);
    EXPECT_EQ(check.second.code, 0);
    EXPECT_EQ(emulator().lastRequest()->path, "/mkt/userSignCheck.action");

    // This block form hands over a record instead of a number, so awaitResult() does not fit and
    // the wait is written out.
    auto again = std::make_shared<Inbox<BlockResult<CARespUserSign>>>();
    CAUserSignBlock().userSignApi(
        [again](std::shared_ptr<CARespUserSign> sign, const CloudAPIError& error) { again->put({std::move(sign), error}); });
    ASSERT_TRUE(again->waitFor(1));
    EXPECT_EQ(again->items().front().record->signResult, -1);   // already signed in today
    // The path shows that the second attempt was really sent, and that -1 is the server's refusal.
    EXPECT_EQ(emulator().lastRequest()->path, "/mkt/userSign.action");

    const std::string token = accessToken();
    const RewardAnswer coins = await([&](auto d) { api.getUserCoin(token, d); });
    EXPECT_EQ(coins.error.code, 0);
    // Two sign-ins were sent but the balance is 10 and not 20, so the refused one added nothing.
    EXPECT_EQ(coins.number, 10);
    EXPECT_TRUE(emulator().lastRequest()->secure);   // the token goes over TLS only
}

// Each operation has its own default on failure: 1 for the check, -1 for the sign-in and 100 for a
// grant. The error has to be read before the number.
TEST_F(RewardsE2ETest, FailuresKeepTheDefaults) {
    auto& api = CloudAPI::instance();
    // The session is still signed in here, so the refusal concerns the token alone.
    const RewardAnswer coins = await([&](auto d) { api.getUserCoin("someone-else's", d); });
    EXPECT_EQ(coins.error.code, CloudAPIError::codeForName("UserInvalidOpenToken"));

    // From here on there is no session, and the remaining calls end with the client's own error
    // for that.
    resetClientSession();
    const RewardAnswer check = await([&](auto d) { api.userSignCheck(d); });
    EXPECT_EQ(check.error.code, CloudAPIError::kNotSignedIn);
    // This equals the result for "already signed in today", and only the error code tells the two
    // apart.
    EXPECT_EQ(check.number, 1);
    const RewardAnswer sign = await([&](auto d) { api.userSign(d); });
    EXPECT_EQ(sign.error.code, CloudAPIError::kNotSignedIn);
    // The record exists even when the call fails, so a delegate receives -1 in it and not a null
    // pointer.
    ASSERT_TRUE(sign.sign);
    EXPECT_EQ(sign.sign->signResult, -1);
    const RewardAnswer grant = await([&](auto d) { api.grantCoinWithTaskId("t1", d); });
    // Lies outside the 1, 2 and 3 that the server gives as grant results in the test below.
    EXPECT_EQ(grant.number, 100);
    EXPECT_FALSE(grant.memo);
    // The check of a user task reports its failure too.
    const auto task = awaitResult<CACheckUserTaskBlock>([](auto request, auto block) { request.checkUserTaskApi("t1", block); });
    EXPECT_EQ(task.second.code, CloudAPIError::kNotSignedIn);
}

TEST_F(RewardsE2ETest, MarketingTasksAreCheckedAndRewardsGrantedWithinTheDailyLimitAndPool) {
    auto& api = CloudAPI::instance();
    // The check gives 0 before the task is done and 1 after it. A result of 0 from doTask, in
    // contrast, comes with success.
    EXPECT_EQ(awaitResult<CACheckUserTaskBlock>([](auto r, auto b) { r.checkUserTaskApi("invite", b); }).first, 0);
    const auto done = awaitResult<CADoTaskBlock>([](auto r, auto b) { r.doTask("invite", b); });
    EXPECT_EQ(done.first, 0);
    EXPECT_EQ(done.second.code, 0);
    EXPECT_EQ(awaitResult<CACheckUserTaskBlock>([](auto r, auto b) { r.checkUserTaskApi("invite", b); }).first, 1);

    // 1 granted, three times a day; then 2, the user's daily limit.
    const RewardAnswer granted = await([&](auto d) { api.grantCoinWithTaskId("invite", d); });
    EXPECT_EQ(granted.error.code, 0);
    EXPECT_EQ(granted.number, 1);
    // Compares an optional with a text, so an absent memo would fail here too.
    EXPECT_EQ(granted.memo, "20 coins granted.");
    EXPECT_EQ(emulator().lastRequest()->param("taskId"), "invite");
    // The limit counts grants per user and not per task: one for "invite" and two for "share" make
    // three, so the fourth request, again for "share", gets 2.
    EXPECT_EQ(await([&](auto d) { api.grantCoinWithTaskId("share", d); }).number, 1);
    EXPECT_EQ(await([&](auto d) { api.grantCoinWithTaskId("share", d); }).number, 1);
    EXPECT_EQ(await([&](auto d) { api.grantCoinWithTaskId("share", d); }).number, 2);

    // 3 once the day's pool is empty, whatever the user's count.
    emulator().setCoinPoolEmpty(true);
    // The user is already at the daily limit, yet the answer is 3 and not 2, so the empty pool is
    // reported ahead of the limit.
    EXPECT_EQ(await([&](auto d) { api.grantCoinWithTaskId("share", d); }).number, 3);
    emulator().setCoinPoolEmpty(false);
    // With the pool filled again the answer is back to 2, so the user's count was kept in the
    // meantime.
    EXPECT_EQ(await([&](auto d) { api.grantCoinWithTaskId("share", d); }).number, 2);
}

TEST_F(RewardsE2ETest, FeedbackSendsEveryFieldAndQrCodesBind) {
    // This device has no mobile carrier: the carrier travels as the empty text.
    const RewardAnswer feedback =
        await([&](auto d) { CloudAPI::instance().userFeedback({.name = "Ann", .feedback = "Great app"}, d); });
    EXPECT_EQ(feedback.error.code, 0);
    auto request = emulator().lastRequest();
    EXPECT_EQ(request->method, "POST");
    // Tests that each parameter was sent at all; one sent with an empty value passes. Only name
    // and feedback were set, so the others must be sent without being filled in.
    for (const char* key : {"clientType", "networkAccessMode", "name", "mobile", "email", "qq"})
        EXPECT_TRUE(request->param(key)) << key;
    // An absent parameter would not equal the empty text, so this proves that it was sent.
    EXPECT_EQ(request->param("telecomsOperator"), "");
    EXPECT_EQ(request->param("mobile"), "");
    EXPECT_EQ(request->param("feedback"), "Great app");

    EXPECT_EQ(await([&](auto d) { CloudAPI::instance().DimensionalCodeBind("qr-1", d); }).error.code, 0);
    EXPECT_EQ(emulator().lastRequest()->param("qrCode"), "qr-1");
    // An empty code is answered with an error whose number is looked up by name, so the test does
    // not fix the value.
    EXPECT_EQ(await([&](auto d) { CloudAPI::instance().DimensionalCodeBind("", d); }).error.code,
              CloudAPIError::codeForName("QRCodeNotFound"));
}

// Hands the task an answer document with the framework's error.
void feedReward(CloudAPITask& task, std::string_view xml, const CloudAPIError& error = {}) {
    const auto document = platform::XmlDocument::parse(xml);
    ASSERT_TRUE(document);
    const auto root = document->root();
    // Calls the task's response handler directly, so reading an answer can be tested without a
    // server or a session.
    task._dealWithResponse(&*root, error);
}

TEST(RewardReadingTest, MissingElementsGiveTheDefaultsAndBadResponse) {
    std::vector<std::pair<platform::Value, CloudAPIError>> answers;
    // Collects the answers in call order. The handler runs this callback before it returns, which
    // is why the count can be checked without waiting.
    const auto keep = [&](const platform::Value& result, const CloudAPIError& error) { answers.emplace_back(result, error); };
    feedReward(*CloudAPITaskFactory::getCloudAPITask(10076, {}, keep), "<other/>");
    feedReward(*CloudAPITaskFactory::getCloudAPITask(10077, {}, keep), "<other/>");
    ASSERT_EQ(answers.size(), 2u);
    // The error passed in was the default one, so this code comes from the task itself, after it
    // found none of its elements in the document.
    EXPECT_EQ(answers[0].second.code, CloudAPIError::kBadResponse);
    ASSERT_TRUE(answers[0].first.asObject<CARespUserSign>());
    EXPECT_EQ(answers[0].first.asObject<CARespUserSign>()->signResult, -1);
    EXPECT_EQ(answers[1].second.code, CloudAPIError::kBadResponse);
    EXPECT_EQ(answers[1].first.toInt(), 1);
}

TEST(RewardReadingTest, SignRecordArchivesUnderItsKeys) {
    CARespUserSign sign;
    sign.signResult = 3;
    // 2 to the power of 40 does not fit in 32 bits, so storing or reading the flag in a narrower
    // type would lose it.
    sign.activityFlag = 1LL << 40;
    sign.buttonTip = "Go";
    platform::KeyedArchiver archiver;
    sign.encodeWithCoder(archiver);
    const auto bytes = archiver.finish();
    ASSERT_TRUE(bytes);
    platform::KeyedUnarchiver reader(*bytes);
    // Only three fields were set, yet all seven keys must be present: fields left at their
    // defaults are written too. Note that signResult is stored under "result".
    for (const char* key : {"result", "resultTip", "activityFlag", "prizeListUrl", "buttonTip", "buttonUrl", "activityTip"})
        EXPECT_TRUE(reader.containsKey(key)) << key;
    // Reads into a new record, so the values checked below can only come from the archive.
    CARespUserSign read;
    ASSERT_TRUE(read.initWithCoder(reader));
    EXPECT_EQ(read.signResult, 3);
    EXPECT_EQ(read.activityFlag, 1LL << 40);
    EXPECT_EQ(read.buttonTip, "Go");
}

}  // namespace
}  // namespace cloudtest
