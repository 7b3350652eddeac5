// Sign-in and session operations, end to end against the emulator.
#include "e2e_fixture.h"
#include "CloudAPI/Classes/CloudAPIErrorCodes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPINotifications.h"
#include "CloudAPI/Classes/UserSessionInfo.h"
#include "CmnLib/CmnFunc.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/system_time.h"
#include "platform/net/reachability.h"

namespace cloudtest {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

constexpr const char* kKeepAlivePath = "/keepUserSession.action";
constexpr const char* kDemoMobile = "13800138000";

class SignInE2ETest : public EmulatorTest {
protected:
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    // Signs the demo user in with the password and waits for the user records and the first keep-alive.
    void passwordSignIn() {
        CloudAPI::instance().userLogin(kDemoLogin, kDemoPassword, recorder);
        ASSERT_TRUE(recorder->heard.waitFor(2));
        ASSERT_TRUE(waitForQueueIdle());
    }
};

TEST_F(SignInE2ETest, PasswordSignInOverTlsStoresTheSessionAndKeepsItAlive) {
    passwordSignIn();

    EXPECT_THAT(recorder->names(), UnorderedElementsAre("getUserInfoResponse", "getUserInfoExtResponse"));
    for (const Heard& heard : recorder->heard.items()) EXPECT_EQ(heard.error.code, 0) << heard.callback;
    const auto user = std::dynamic_pointer_cast<CARespUserInfo>(recorder->last("getUserInfoResponse")->record);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->loginName, kDemoLogin);
    const auto profile = std::dynamic_pointer_cast<CARespUserInfoExt>(recorder->last("getUserInfoExtResponse")->record);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->nickname, "Demo");
    EXPECT_EQ(CloudAPI::instance().getUserInfo(), user);
    EXPECT_EQ(CloudAPI::instance().getUserInfoExt(), profile);

    // The session works: the user records came with it, and another signed request passes.
    EXPECT_FALSE(APIUtil::isEmptyStr(APIUtil::getSessionKey()));
    EXPECT_FALSE(APIUtil::isEmptyStr(APIUtil::getSessionSecret()));
    const auto token = APIUtil::getEAccessToken();
    ASSERT_TRUE(token && !token->empty());
    EXPECT_EQ(APIUtil::getAccessToken(kDemoLogin), token);
    // The server clock from the answer's "Date" header, beside the machine's clock requests are
    // signed with (not the manual clock the app runs on).
    ASSERT_TRUE(APIUtil::getHttpDate() && APIUtil::getCurrentDate());
    EXPECT_NEAR(APIUtil::getHttpDate()->secondsSince1970, static_cast<double>(std::time(nullptr)), 60);
    EXPECT_NEAR(APIUtil::getCurrentDate()->secondsSince1970, platform::systemNow(), 60);
    EXPECT_EQ(APIUtil::getKeepAlive(), 450);

    // A keep-alive at once, then one every 450 s.
    EXPECT_EQ(emulator().requestCount(kKeepAlivePath), 1);
    advanceAndRun(449);
    ASSERT_TRUE(waitForQueueIdle());
    EXPECT_EQ(emulator().requestCount(kKeepAlivePath), 1);
    advanceAndRun(1);
    ASSERT_TRUE(waitForQueueIdle());
    EXPECT_EQ(emulator().requestCount(kKeepAlivePath), 2);
    advanceAndRun(450);
    ASSERT_TRUE(waitForQueueIdle());
    EXPECT_EQ(emulator().requestCount(kKeepAlivePath), 3);
    EXPECT_EQ(emulator().lastRequest()->header("sessionKey"), APIUtil::getSessionKey());
}

TEST_F(SignInE2ETest, FailedSignInGoesOverTlsAndStoresNothing) {
    struct Case {
        const char* login;
        const char* password;
        std::int64_t code;
    };
    for (const Case& c : {Case{kDemoLogin, "wrong", 2002}, Case{"nobody", "any", 2006}}) {
        SCOPED_TRACE(c.login);
        auto recorder = std::make_shared<Recorder>();
        CloudAPI::instance().userLogin(c.login, c.password, recorder);
        ASSERT_TRUE(recorder->heard.waitFor(1));
        ASSERT_THAT(recorder->names(), ElementsAre("getUserInfoResponse"));
        EXPECT_EQ(recorder->heard.items().front().error.code, c.code);
        EXPECT_FALSE(recorder->heard.items().front().record);

        const auto request = emulator().lastRequest();
        ASSERT_TRUE(request);
        EXPECT_EQ(request->path, "/userLogin.action");
        EXPECT_TRUE(request->secure);
        EXPECT_FALSE(request->header("sessionKey"));
        EXPECT_EQ(request->param("loginName"), c.login);
        const std::string deviceIdentity = "&idfa=" + CmnFunc::URLEncode(APIUtil::getIDFA()) +
                                           "&mac=" + CmnFunc::URLEncode(APIUtil::getMAC().value_or(""));
        EXPECT_TRUE(request->query.ends_with(deviceIdentity)) << request->query;
        EXPECT_EQ(APIUtil::getSessionKey(), std::nullopt);
        EXPECT_EQ(APIUtil::getKeepAlive(), 0);
    }
    EXPECT_EQ(emulator().requestCount(kKeepAlivePath), 0);
}

TEST_F(SignInE2ETest, SignOutSendsTheKeyThenEndsTheSessionAndTheKeepAlive) {
    passwordSignIn();
    const auto key = APIUtil::getSessionKey();
    auto recorder = std::make_shared<Recorder>();

    CloudAPI::instance().userLogout(recorder);
    EXPECT_EQ(APIUtil::getUserInfo(), nullptr);   // at once
    ASSERT_TRUE(recorder->heard.waitFor(1));
    EXPECT_THAT(recorder->names(), ElementsAre("userLogoutResponse"));
    EXPECT_EQ(recorder->heard.items().front().error.code, 0);
    const auto request = emulator().lastRequest();
    EXPECT_EQ(request->path, "/userLogout.action");
    EXPECT_EQ(request->header("sessionKey"), key);
    EXPECT_EQ(APIUtil::getSessionKey(), std::nullopt);
    EXPECT_EQ(APIUtil::getSessionSecret(), std::nullopt);
    EXPECT_EQ(APIUtil::getKeepAlive(), 0);

    // The cycle ends; a keep-alive asked for now sends nothing and raises no new sign-in.
    const int keepAlives = emulator().requestCount(kKeepAlivePath);
    advanceAndRun(450 * 3);
    EXPECT_EQ(CloudAPI::instance().keepUserSession(recorder), nullptr);
    ASSERT_TRUE(recorder->heard.waitFor(2));
    ASSERT_TRUE(waitForQueueIdle());
    EXPECT_THAT(recorder->names(), ElementsAre("userLogoutResponse", "keepUserSessionResponse"));
    EXPECT_EQ(recorder->last("keepUserSessionResponse")->error.code, 4001);
    EXPECT_EQ(emulator().requestCount(kKeepAlivePath), keepAlives);
}

TEST_F(SignInE2ETest, SignOutWithoutNetworkStillEndsTheLocalSession) {
    signIn();
    APIUtil::setKeepAlive(600);
    platform::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(waitForQueueIdle());
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);

    CloudAPI::instance().userLogout(recorder);
    ASSERT_TRUE(recorder->heard.waitFor(1));
    EXPECT_EQ(recorder->heard.items().front().error.code, 3003);
    EXPECT_EQ(APIUtil::getSessionKey(), std::nullopt);
    EXPECT_EQ(APIUtil::getKeepAlive(), 0);
    EXPECT_EQ(emulator().requestCount("/userLogout.action"), 0);
}

TEST_F(SignInE2ETest, AccessTokenSignInHandsOverTheSession) {
    passwordSignIn();
    const auto token = APIUtil::getEAccessToken();
    resetClientSession();

    Inbox<BlockResult<UserSessionInfo>> results;
    const auto collect = [&](std::shared_ptr<UserSessionInfo> session, const CloudAPIError& error) {
        results.put({session, error});
    };
    CALoginByOpenVeltoAccessTokenBlock().loginByOpenVeltoAccessToken(token, collect);
    ASSERT_TRUE(results.waitFor(1));
    const auto signedIn = results.items().front();
    EXPECT_EQ(signedIn.error.code, 0);
    ASSERT_TRUE(signedIn.record);
    EXPECT_EQ(signedIn.record->loginName, kDemoLogin);
    EXPECT_EQ(signedIn.record->keepAlive, 600);
    EXPECT_EQ(signedIn.record->getFileDiffSpan, 300);
    EXPECT_EQ(signedIn.record->getUserInfoSpan, 3600);
    EXPECT_EQ(APIUtil::getSessionKey(), signedIn.record->sessionKey);
    EXPECT_EQ(APIUtil::getSessionSecret(), signedIn.record->sessionSecret);
    EXPECT_EQ(APIUtil::getKeepAlive(), 450);
    const auto tokenRequest = emulator().lastRequest("/loginByOpenVeltoAccessToken.action");
    ASSERT_TRUE(tokenRequest);
    EXPECT_TRUE(tokenRequest->secure);

    // A wrong token, and none at all (still sent with the device identity).
    resetClientSession();
    CALoginByOpenVeltoAccessTokenBlock().loginByOpenVeltoAccessToken("not-a-token", collect);
    ASSERT_TRUE(results.waitFor(2));
    EXPECT_EQ(results.items()[1].error.code, 6115);   // "UserInvalidOpenToken"
    ASSERT_TRUE(results.items()[1].record);
    EXPECT_EQ(results.items()[1].record->sessionKey, "");
    EXPECT_EQ(APIUtil::getSessionKey(), std::nullopt);

    CALoginByOpenVeltoAccessTokenBlock().loginByOpenVeltoAccessToken(std::nullopt, collect);
    ASSERT_TRUE(results.waitFor(3));
    EXPECT_EQ(results.items()[2].error.code, 2001);   // "InvalidArgument"
    const auto request = emulator().lastRequest();
    EXPECT_FALSE(request->param("accessToken"));
    EXPECT_TRUE(request->param("idfa"));
    EXPECT_TRUE(request->param("mac"));
}

TEST_F(SignInE2ETest, PrivateSpaceOpensWithTheTextedAccessKey) {
    signIn();
    auto& api = CloudAPI::instance();
    CAReqListFile privateSpace;
    privateSpace.folderId = kPrivateFolder;

    api.listFiles(privateSpace, recorder);
    api.getSafeAccessKey(recorder);
    ASSERT_TRUE(recorder->heard.waitFor(2));
    EXPECT_EQ(recorder->last("listFilesResponse")->error.code, 2101);   // "SafeAccessLoginTimeout"
    EXPECT_EQ(recorder->last("getSafeAccessKey")->error.code, 0);
    const auto code = emulator().lastTextMessage(kDemoMobile);
    ASSERT_TRUE(code);

    EXPECT_EQ(code->size(), 4u);
    api.safeAccessKeyLogin("0000" == *code ? "1111" : "0000", recorder);
    ASSERT_TRUE(recorder->heard.waitFor(3));
    EXPECT_EQ(recorder->last("safeAccessKeyLogin")->error.code, 2108);   // "VerificationCodeError"

    api.getSafeAccessKey(recorder);
    ASSERT_TRUE(recorder->heard.waitFor(4));
    api.safeAccessKeyLogin(emulator().lastTextMessage(kDemoMobile), recorder);
    ASSERT_TRUE(recorder->heard.waitFor(5));
    EXPECT_EQ(recorder->last("safeAccessKeyLogin")->error.code, 0);
    api.listFiles(privateSpace, recorder);
    ASSERT_TRUE(recorder->heard.waitFor(6));
    const auto listed = recorder->last("listFilesResponse");
    EXPECT_EQ(listed->error.code, 0);
    const auto list = std::dynamic_pointer_cast<CARespListFiles>(listed->record);
    ASSERT_TRUE(list && list->fileList);
    ASSERT_EQ(list->fileList->size(), 1u);
}

TEST_F(SignInE2ETest, PrivateSpaceCodeIsSpentAfterFiveWrongTries) {
    signIn();
    auto& api = CloudAPI::instance();
    std::size_t expected = 0;
    const auto login = [&](const std::string& code) {
        api.safeAccessKeyLogin(code, recorder);
        EXPECT_TRUE(recorder->heard.waitFor(++expected));
        const auto heard = recorder->last("safeAccessKeyLogin");
        return heard ? heard->error : CloudAPIError::errorWithCode(-1);
    };
    api.getSafeAccessKey(recorder);
    ASSERT_TRUE(recorder->heard.waitFor(++expected));
    const std::string code = emulator().lastTextMessage(kDemoMobile).value_or("");
    ASSERT_EQ(code.size(), 4u);
    const std::string wrong = code == "0000" ? "1111" : "0000";

    for (int i = 0; i < 4; ++i) EXPECT_EQ(login(wrong).code, 2108) << i;   // "VerificationCodeError"
    const CloudAPIError spent = login(wrong);
    EXPECT_EQ(spent.code, 2100);   // "InvalidVerifyCode": the fifth wrong try spends the code
    EXPECT_THAT(spent.localizedDescription(), ::testing::HasSubstr("请重新获取验证码"));
    EXPECT_EQ(login(code).code, 2100) << "the right code no longer opens the space once spent";

    api.getSafeAccessKey(recorder);
    ASSERT_TRUE(recorder->heard.waitFor(++expected));
    EXPECT_EQ(login(emulator().lastTextMessage(kDemoMobile).value_or("")).code, 0);
}

TEST_F(SignInE2ETest, CodeRequestsAreLimitedPerAccountAndPerNumber) {
    signIn();
    auto& api = CloudAPI::instance();
    std::size_t expected = 0;
    const auto apply = [&](const std::string& mobile) {
        api.userVerifyApply(mobile, recorder);
        EXPECT_TRUE(recorder->heard.waitFor(++expected));
        const auto heard = recorder->last("userVerifyApplyResponse");
        return heard ? heard->error : CloudAPIError::errorWithCode(-1);
    };
    const auto actAs = [](const std::optional<emu::SessionGrant>& grant) {
        ASSERT_TRUE(grant);
        APIUtil::setSessionKey(grant->sessionKey);
        APIUtil::setSessionSecret(grant->sessionSecret);
    };
    const std::string shared = "13900000100";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(apply(shared).code, 0) << i;

    // Another account with room of its own: the number's sixth code is refused, another number not.
    actAs(emulator().openSession("friend"));
    for (int i = 0; i < 2; ++i) EXPECT_EQ(apply(shared).code, 0) << i;
    const CloudAPIError refused = apply(shared);
    EXPECT_EQ(refused.code, cloudapi::kTooManyRequests);   // in words that say when to try again
    EXPECT_THAT(refused.localizedDescription(), ::testing::HasSubstr("分钟后再试"));
    EXPECT_EQ(apply("13900000101").code, 0);

    // One account texting strangers' numbers: its sixth code is refused, whatever the number or kind.
    actAs(emulator().openSession("demo"));
    EXPECT_EQ(apply("13900000102").code, 0);
    EXPECT_EQ(apply("13900000103").code, 0);
    EXPECT_EQ(apply("13900000104").code, cloudapi::kTooManyRequests);
    EXPECT_FALSE(emulator().lastTextMessage("13900000104"));
    api.getSafeAccessKey(recorder);
    ASSERT_TRUE(recorder->heard.waitFor(++expected));
    EXPECT_EQ(recorder->last("getSafeAccessKey")->error.code, cloudapi::kTooManyRequests);
}

TEST_F(SignInE2ETest, SecurityMobileIsCancelledAndBoundAgainWithTextedCodes) {
    signIn();
    auto& api = CloudAPI::instance();
    std::size_t expected = 0;
    const auto hear = [&](const char* callback) {
        EXPECT_TRUE(recorder->heard.waitFor(++expected));
        const auto heard = recorder->last(callback);
        EXPECT_TRUE(heard) << callback;
        return heard ? heard->error.code : -1;
    };

    api.getCancelBindCode(recorder);
    EXPECT_EQ(hear("getCancelBindCode"), 0);
    api.cancleSafeMobile(emulator().lastTextMessage(kDemoMobile), recorder);
    EXPECT_EQ(hear("cancleSafeMobile"), 0);
    api.getUserInfoExt(recorder);
    EXPECT_EQ(hear("getUserInfoExtResponse"), 0);
    EXPECT_EQ(APIUtil::getUserInfoExt()->safeMobile, "");

    const std::string mobile = "13900000042";
    api.userVerifyApply(mobile, recorder);
    EXPECT_EQ(hear("userVerifyApplyResponse"), 0);
    CAReqUpdateUserInfoExt update;
    update.safeMobile = mobile;
    update.safeMobileVerifyCode = emulator().lastTextMessage(mobile).value_or("");
    api.updateUserInfoExt(update, recorder);
    EXPECT_EQ(hear("updateUserInfoExtResponse"), 0);
    EXPECT_EQ(APIUtil::getUserInfoExt()->safeMobile, mobile);

    api.reportToken("device-token-1", recorder);
    EXPECT_EQ(hear("reportTokenResponse"), 0);
    EXPECT_EQ(emulator().lastRequest()->param("deviceToken"), "device-token-1");
    EXPECT_EQ(emulator().lastRequest()->method, "POST");
}

}  // namespace
}  // namespace cloudtest
