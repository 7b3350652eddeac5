/*
 * Checks how sign-in data is kept on the device, and the error, text and cookie helpers beside it.
 * makeAuthParam builds the authorisation record, saveAuthParam puts it in the keychain, and the
 * token and login parameter getters read it from there. The brief user record is derived from that
 * stored record, so it has to be saved second. All of this goes through static calls on shared
 * storage, which is why the record tests start and end with an empty keychain.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "account/sso/AurinAccountBriefUserInfo.h"
#include "account/sso/AurinAccountLoginInfo.h"
#include "account/sso/AurinAccountParam.h"
#include "account/sso/AurinAccountSDKError.h"
#include "platform/crypto/keychain.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/net/cookie_store.h"
#include "support/sandbox_fixture.h"
#include "support/keychain_support.h"

namespace {

// The keychain is cleared on both sides of a test, because a record left there would be found by
// the next one; RecordWithoutTokenAndRemovedRecord expects nothing before its first save.
class SsoRecordsTest : public SandboxFixture {
protected:
    void SetUp() override { testsupport::clearKeychain(); }
    void TearDown() override { testsupport::clearKeychain(); }

    static std::string fileText(const std::string& path) {
        const auto bytes = platform::fs::readFile(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }
};

TEST_F(SsoRecordsTest, StoredUserTokenIsSealedAndReadsBack) {
    const std::string token = "user-token-7f3a9c";
    const auto record = AurinAccountParam::makeAuthParam({{"userToken", token}, {"userName", "demo"}});
    ASSERT_TRUE(record);
    // makeAuthParam already seals the token, so the record handed to saveAuthParam no longer holds
    // it in the clear. userName stays readable, as the last read below shows.
    EXPECT_NE(record->at("userToken").text(), token);
    ASSERT_TRUE(AurinAccountParam::saveAuthParam(*record));

    EXPECT_EQ(AurinAccountParam::getUserTokenParam(false), token);
    EXPECT_FALSE(AurinAccountParam::getUserTokenParam(true));
    // The record is in the keychain, not in a file of the documents folder.
    EXPECT_FALSE(platform::fs::exists(AurinAccountParam::autoParamFileName()));
    EXPECT_EQ(AurinAccountParam::readAuthParam()->at("userName").text(), "demo");

    // Without the keychain's key the stored token is unreadable, not read in the clear.
    testsupport::clearKeychain();
    EXPECT_FALSE(AurinAccountParam::getUserTokenParam(false));
}

TEST_F(SsoRecordsTest, AnOldPlainRecordIsReadOnceAndMovedIntoTheKeychain) {
    const platform::Dictionary old{{"accessToken", "operator-token-51c0"}, {"openId", "open-77"},
                                   {"mobileName", "13800138000"}, {"userName", "demo"}};
    ASSERT_TRUE(platform::KeyedArchiver::archiveToFile(AurinAccountParam::autoParamFileName(), platform::Value(old)));

    const auto read = AurinAccountParam::readAuthParam();
    ASSERT_TRUE(read);
    // The whole dictionary is compared, so the move may neither drop nor rewrite a field. This
    // record has an accessToken and no userToken, and must still be accepted.
    EXPECT_EQ(*read, old);
    EXPECT_FALSE(platform::fs::exists(AurinAccountParam::autoParamFileName()));
    EXPECT_EQ(AurinAccountParam::readAuthParam(), old);   // now from the keychain
    EXPECT_TRUE(AurinAccountParam::removeAuthParam());
    EXPECT_FALSE(AurinAccountParam::readAuthParam());

    // A damaged old file is dropped, not kept.
    ASSERT_TRUE(platform::fs::writeAtomically(AurinAccountParam::autoParamFileName(), std::string_view("x"), 0600));
    // The keychain record was removed above, so it cannot hide the damaged file. A single x is no
    // keyed archive: the read returns nothing and deletes the file.
    EXPECT_FALSE(AurinAccountParam::readAuthParam());
    EXPECT_FALSE(platform::fs::exists(AurinAccountParam::autoParamFileName()));
}

TEST_F(SsoRecordsTest, RecordWithoutTokenAndRemovedRecord) {
    EXPECT_FALSE(AurinAccountParam::makeAuthParam({{"userName", "demo"}}));
    EXPECT_FALSE(AurinAccountParam::readAuthParam());
    // Without a record the two builders differ: this one keeps the userToken key with an empty
    // text, while getLoginWapParam leaves the key out.
    EXPECT_EQ(AurinAccountParam::getImpliciAutorizeLoginParam().at("userToken").text(), "");
    EXPECT_FALSE(AurinAccountParam::getLoginWapParam("1", true, false, std::nullopt, std::nullopt).contains("userToken"));

    ASSERT_TRUE(AurinAccountParam::saveAuthParam(*AurinAccountParam::makeAuthParam({{"userToken", "t"}})));
    EXPECT_EQ(AurinAccountParam::getLoginWapParam("1", false).at("userToken").text(), "t");
    EXPECT_FALSE(AurinAccountParam::getLoginWapParam("1", true).contains("userToken"));
    EXPECT_TRUE(AurinAccountParam::removeAuthParam());
    EXPECT_FALSE(AurinAccountParam::readAuthParam());
}

TEST_F(SsoRecordsTest, BriefRecordFollowsTheAuthorisation) {
    AurinAccountParam::saveAuthParam(
        *AurinAccountParam::makeAuthParam({{"userToken", "t"}, {"userName", "张三"}, {"userId", ""}}));
    // save takes the name from the stored authorisation, so saveAuthParam has to come first. The
    // empty userId is left out of the content, and so is the UUID.
    ASSERT_TRUE(AurinAccountBriefUserInfo::save("cloud", "UUID-1"));
    const auto content = AurinAccountBriefUserInfo::loadForOutputContent();
    ASSERT_TRUE(content);
    EXPECT_EQ(*content, (platform::Dictionary{{"userName", "张三"}, {"appId", "cloud"}}));
    EXPECT_EQ(fileText(AurinAccountBriefUserInfo::briefFile()).find("张三"), std::string::npos);

    AurinAccountParam::removeAuthParam();
    // With no authorisation left, save still reports success, but its effect is to delete the
    // earlier brief file. remove then answers false because nothing is there to delete.
    EXPECT_TRUE(AurinAccountBriefUserInfo::save("cloud", "UUID-2"));
    EXPECT_FALSE(platform::fs::exists(AurinAccountBriefUserInfo::briefFile()));
    EXPECT_FALSE(AurinAccountBriefUserInfo::load());
    EXPECT_FALSE(AurinAccountBriefUserInfo::remove());
}

TEST_F(SsoRecordsTest, LoginInfoArchiveKeepsEveryField) {
    auto info = std::make_shared<AurinAccountLoginInfo>();
    info->accessToken = "a";
    info->accessTokenExpiresIn = 7200;
    // This value and the userId of 2^40 both exceed 4,294,967,295, the largest unsigned 32-bit
    // number, so a field archived in 32 bits would come back changed.
    info->userTokenExpiresIn = 5'000'000'000;
    info->userId = 1LL << 40;
    info->userName = "demo";
    info->userType = 2;
    info->status = 1;
    info->userIconUrl3 = "u3";
    info->msg = "ok";
    platform::KeyedArchiver archiver;
    archiver.encodeObject("root", info);
    const auto bytes = archiver.finish();
    ASSERT_TRUE(bytes);
    platform::KeyedUnarchiver unarchiver(*bytes);
    const auto back = unarchiver.decodeObject<AurinAccountLoginInfo>("root");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->userTokenExpiresIn, 5'000'000'000);
    EXPECT_EQ(back->userId, 1LL << 40);
    EXPECT_EQ(back->userName, "demo");
    EXPECT_EQ(back->userType, 2);
    EXPECT_EQ(back->userIconUrl3, "u3");
    EXPECT_EQ(back->msg, "ok");
}

// Descriptions are looked up by code, not by error object: the second error of 91001 yields A, the
// text registered first. The table outlives the errors, so another test needs a code of its own.
TEST(SsoErrors, FirstDescriptionOfACodeStays) {
    const auto first = AurinAccountSDKError::errorWithCode(91001, std::string("A"));
    const auto second = AurinAccountSDKError::errorWithCode(91001, std::string("B"));
    EXPECT_EQ(first.domain, "AurinAccountSDKErrorDomain");
    EXPECT_EQ(AurinAccountSDKError::localizedDescription(second), "A");
    const auto undescribed = AurinAccountSDKError::errorWithCode(91002, std::nullopt);
    EXPECT_EQ(AurinAccountSDKError::localizedDescription(undescribed), "");
}

TEST(SsoTexts, BalanceAndPackage) {
    const platform::Dictionary fee{{"totalBalanceAvailable", "1234"}};
    // 1234 is divided by 100 and shown with one decimal, 12.3. A zero, null, missing or
    // non-numeric balance gives dashes instead.
    EXPECT_EQ(AurinAccountParam::getCurrentFee(&fee), "12.3");
    for (const platform::Dictionary& unknown : {platform::Dictionary{{"totalBalanceAvailable", "0"}},
                                                platform::Dictionary{{"totalBalanceAvailable", nullptr}},
                                                platform::Dictionary{}, platform::Dictionary{{"totalBalanceAvailable", "x"}}})
        EXPECT_EQ(AurinAccountParam::getCurrentFee(&unknown), "- -");
    EXPECT_EQ(AurinAccountParam::getCurrentFee(nullptr), "- -");

    auto entry = [](const char* unit, int nameType, const char* amount) {
        return platform::Value(platform::Dictionary{{"unitTypeId", unit}, {"nameType", nameType}, {"balanceAmount", amount}});
    };
    // The amounts sit two levels down. An entry counts with unitTypeId 3 and nameType 1, and the
    // other two each miss one of these. Adding either 999 would make 3047 and show 3.0.
    const platform::Dictionary follow{
        {"items", platform::Array{platform::Dictionary{
                      {"items", platform::Array{entry("3", 1, "2048"), entry("3", 6, "999"), entry("2", 1, "999")}}}}}};
    EXPECT_EQ(AurinAccountParam::getCurrentFollow(&follow), "2.0");
    const platform::Dictionary none{{"items", platform::Array{}}};
    EXPECT_EQ(AurinAccountParam::getCurrentFollow(&none), "0.0");
    EXPECT_EQ(AurinAccountParam::getCurrentFollow(nullptr), "- -");
}

TEST(SsoCookies, ItemsThenTheFixedCookies) {
    AurinAccountParam::setSdkVersion("1.3.0");
    const platform::Array items{platform::Dictionary{{"key", "a"}, {"value", "b"}},
                                platform::Dictionary{{"key", ""}, {"value", "c"}, {"path", "/p"}}};
    const auto cookies = AurinAccountParam::getCookies(&items);
    // Two items plus three fixed cookies, items first. A missing path becomes /, a missing domain
    // an empty text, and an item with an empty key still yields a cookie.
    ASSERT_EQ(cookies.size(), 5u);
    EXPECT_EQ(cookies[0].name, "a");
    EXPECT_EQ(cookies[0].value, "b");
    EXPECT_EQ(cookies[0].domain, "");
    EXPECT_EQ(cookies[0].path, "/");
    EXPECT_EQ(cookies[1].name, "");
    EXPECT_EQ(cookies[1].path, "/p");
    EXPECT_EQ(cookies[2].name, "SdkVersion");
    EXPECT_EQ(cookies[2].value, "1.3.0");
    EXPECT_EQ(cookies[4].name, "phoneSys");
    EXPECT_EQ(cookies[4].value, "iOS");
}

}  // namespace
