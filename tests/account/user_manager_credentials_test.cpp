// The session manager's stored name, password and user record, and its signed-in web addresses.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CmnLib/CmnFunc.h"
#include "account/UserManager.h"
#include "platform/crypto/keychain.h"
#include "platform/foundation/user_defaults.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"
#include "support/keychain_support.h"

namespace {

// Starts each test with a manager that has nothing stored. The session values in APIUtil are
// process-wide and would reach the next test, so TearDown resets them one by one.
class UserManagerCredentialsTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        sandbox_.emplace();
        testsupport::clearKeychain();
        manager = UserManager::create();
    }

    void TearDown() override {
        manager.reset();
        APIUtil::setSessionKey(std::nullopt);
        APIUtil::setEAccessToken(std::nullopt);
        APIUtil::setUserInfo(nullptr);
        // Lets work that is already due run without moving the clock, while the sandbox still
        // exists.
        advanceAndRun(0);
        sandbox_.reset();
        ClockFixture::TearDown();
    }

    std::shared_ptr<UserManager> manager;

private:
    std::optional<TemporarySandbox> sandbox_;
};

TEST_F(UserManagerCredentialsTest, LoginNameIsTheSharedUserDefault) {
    EXPECT_EQ(manager->getSavedLoginName(), std::nullopt);
    EXPECT_EQ(manager->getDisplayLoginName(), std::nullopt);
    // The result tells whether a different earlier name was replaced: false for the first u, false
    // for the same u again, true for v.
    EXPECT_FALSE(manager->saveLoginName("u"));
    EXPECT_FALSE(manager->saveLoginName("u"));
    EXPECT_TRUE(manager->saveLoginName("v"));
    // Other folders read the same key.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("loginName"), "v");
    // A name without @ gets the service's domain added for display, while the stored name stays v.
    // A name with its own domain is shown unchanged.
    EXPECT_EQ(manager->getDisplayLoginName(), "v@velto.com");
    manager->saveLoginName("someone@elsewhere.example");
    EXPECT_EQ(manager->getDisplayLoginName(), "someone@elsewhere.example");
}

TEST_F(UserManagerCredentialsTest, PasswordLivesInTheKeychainOnly) {
    manager->savePassword("s3cret-pass");
    EXPECT_EQ(manager->getSavedPassword(), "s3cret-pass");
    EXPECT_TRUE(platform::UserDefaults::standard().objectForKey("password").isNull());
    EXPECT_EQ(CmnFunc::GetPropertyWithKey("password"), std::nullopt);

    manager->clearPassword();
    EXPECT_EQ(manager->getSavedPassword(), std::nullopt);
    manager->savePassword("again");
    // Saving no value has the same effect as clearPassword.
    manager->savePassword(std::nullopt);
    EXPECT_EQ(manager->getSavedPassword(), std::nullopt);
}

TEST_F(UserManagerCredentialsTest, UserRecordIsCachedAsKeyedArchive) {
    EXPECT_FALSE(manager->getCacheUserInfo());
    CARespUserInfo record;
    record.loginName = "u";
    record.capacity = 1024;
    record.available = 512;
    manager->cacheUserInfo(record);
    EXPECT_TRUE(platform::UserDefaults::standard().dataForKey("userInfoKey").has_value());
    const auto cached = manager->getCacheUserInfo();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->loginName, "u");
    EXPECT_EQ(cached->capacity, 1024);
    EXPECT_EQ(cached->available, 512);

    // clearUserInfo has to empty two places, the stored archive and the current user in APIUtil,
    // so the second one is filled here first.
    APIUtil::setUserInfo(cached);
    manager->clearUserInfo();
    EXPECT_FALSE(manager->getCacheUserInfo());
    EXPECT_FALSE(APIUtil::getUserInfo());
}

// ssoLogin adds the session key for the service's own host and port. The host is compared whole,
// so an address that merely begins with the same text is returned unchanged. The wrapped address
// is percent-coded in full, or its & would start new parameters of the outer one.
TEST_F(UserManagerCredentialsTest, SignedInWebAddresses) {
    APIUtil::setSessionKey("SK1");
    const std::string sso = manager->ssoLogin("https://m.cloudvelto.example/page?a=1&b=2");
    const std::string prefix =
        "https://m.cloudvelto.example/ssoLogin.action?sessionKey=SK1&redirectUrl="
        "https%3A%2F%2Fm.cloudvelto.example%2Fpage%3Fa%3D1%26b%3D2&rand=";
    // The value after rand= is not compared in full: the text before it is fixed, and the rest is
    // searched for an underscore.
    ASSERT_EQ(sso.substr(0, prefix.size()), prefix);
    EXPECT_NE(sso.find('_', prefix.size()), std::string::npos);
    // Any other address (another host, another port of the service's host) opens as it is.
    for (const std::string outside : {"https://m.example/page?a=1&b=2", "https://m.cloudvelto.example:8443/page",
                                      "https://m.cloudvelto.example.evil.example/", "javascript:alert(1)"})
        EXPECT_EQ(manager->ssoLogin(outside), outside);

    // The names are encoded, the group number is not; the query starts with "?&".
    const std::string report = manager->groupReportWithGroupNumber("12345", "我的 群", 99, "a&b.txt");
    // The names are coded twice, first as values of the inner address and then along with that
    // whole address: a&b.txt becomes a%26b.txt and then a%2526b.txt.
    const std::string target = CmnFunc::URLEncode(
        "https://m.cloudvelto.example/toReportGroup.action?&fileId=99&fileName=a%26b.txt&groupNumber=12345"
        "&groupName=%E6%88%91%E7%9A%84%20%E7%BE%A4");
    EXPECT_NE(report.find("&redirectUrl=" + target + "&rand="), std::string::npos) << report;

    APIUtil::setEAccessToken("TOKEN9");
    const std::string feedback = manager->wapLnDex();
    const std::string feedbackStart = "https://help.cloudvelto.example/feedback/wapIndex.do?accessToken=TOKEN9"
                                      "&pID=E4A19C07D2B35F8861C0AE7B39F4D215&clientType=2&EInfo=" +
                                      UserManager::getEInfo() + "&PVersion=";
    // The version that follows PVersion= is not compared, so the address is checked in two pieces
    // around it.
    EXPECT_EQ(feedback.substr(0, feedbackStart.size()), feedbackStart);
    EXPECT_NE(feedback.find("&reURL=" + CmnFunc::URLEncode(UserManager::wapLnDexBack()) + "&modeType=1"),
              std::string::npos);
    EXPECT_EQ(UserManager::wapLnDexBack(), "http://cloudveltoback/back.do");
    // The text goes into the feedback query without further coding, so it must not contain a space
    // itself.
    EXPECT_EQ(UserManager::getEInfo().find(' '), std::string::npos);
}

}  // namespace
