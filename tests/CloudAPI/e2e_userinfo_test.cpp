// User information operations, end to end against the emulator.
#include "e2e_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"

namespace cloudtest {
namespace {

using ::testing::ElementsAre;

class UserInfoE2ETest : public EmulatorTest {
protected:
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(UserInfoE2ETest, UserRecordAndProfileAreReadAndKept) {
    signIn();
    CloudAPI::instance().getUserInfo(recorder);
    ASSERT_TRUE(recorder->heard.waitFor(1));
    CloudAPI::instance().getUserInfoExt(recorder);
    ASSERT_TRUE(recorder->heard.waitFor(2));

    const auto user = std::dynamic_pointer_cast<CARespUserInfo>(recorder->last("getUserInfoResponse")->record);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->loginName, kDemoLogin);
    EXPECT_EQ(user->capacity, 10737418240);
    EXPECT_EQ(user->maxFilesize, 4294967296);
    EXPECT_GT(user->available, 0);
    EXPECT_LT(user->available, user->capacity);   // the seeded files take some space
    EXPECT_EQ(APIUtil::getUserInfo(), user);

    const auto profile = std::dynamic_pointer_cast<CARespUserInfoExt>(recorder->last("getUserInfoExtResponse")->record);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->loginName, kDemoLogin);
    EXPECT_EQ(profile->nickname, "Demo");
    EXPECT_EQ(profile->email, "demo@cloudvelto.example");
    EXPECT_EQ(profile->safeMobile, "13800138000");
    EXPECT_EQ(APIUtil::getUserInfoExt(), profile);
}

TEST_F(UserInfoE2ETest, FailedReadKeepsTheStoredRecords) {
    const auto session = signIn();
    const auto kept = std::make_shared<CARespUserInfoExt>();
    APIUtil::setUserInfoExt(kept);
    APIUtil::setSessionSecret("not-the-session-secret");
    CloudAPI::instance().getUserInfoExt(recorder);
    ASSERT_TRUE(recorder->heard.waitFor(1));
    EXPECT_EQ(recorder->heard.items().front().error.code, 2005);
    EXPECT_FALSE(recorder->heard.items().front().record);
    EXPECT_EQ(APIUtil::getUserInfoExt(), kept);
}

TEST_F(UserInfoE2ETest, ProfileUpdateSendsTheTextFieldsOnly) {
    signIn();
    CAReqUpdateUserInfoExt update;
    update.nickname = "Velto & Co";
    update.email = "new@cloudvelto.example";
    update.headPortrait = platform::Data{0x89, 'P', 'N', 'G'};
    CloudAPI::instance().updateUserInfoExt(update, recorder);
    ASSERT_TRUE(recorder->heard.waitFor(1));

    const Heard heard = recorder->heard.items().front();
    EXPECT_EQ(heard.callback, "updateUserInfoExtResponse");
    EXPECT_EQ(heard.error.code, 0);
    const auto profile = std::dynamic_pointer_cast<CARespUserInfoExt>(heard.record);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->nickname, "Velto & Co");
    EXPECT_EQ(profile->email, "new@cloudvelto.example");
    EXPECT_EQ(profile->mobile, "13800138000");   // an empty field leaves the value
    EXPECT_EQ(APIUtil::getUserInfoExt(), profile);

    const auto request = emulator().lastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_TRUE(request->query.empty());
    EXPECT_TRUE(request->body.starts_with("nickname=Velto%20%26%20Co&gender=&birthday=&realname=&mobile=&"
                                          "email=new%40cloudvelto.example&idNumber=&safeMobile=&"
                                          "safeMobileVerifyCode=&clientType="))
        << request->body;
    EXPECT_EQ(request->body.find("headPortrait"), std::string::npos);
}

TEST_F(UserInfoE2ETest, BatchLookUpListsTheKnownUsers) {
    signIn();
    CloudAPI::instance().getBatchUserInfo({.account = "demo;nobody"}, recorder);
    ASSERT_TRUE(recorder->heard.waitFor(1));
    const Heard heard = recorder->heard.items().front();
    EXPECT_EQ(heard.error.code, 0);
    const auto users = std::dynamic_pointer_cast<CARespGetBatchUserInfo>(heard.record);
    ASSERT_TRUE(users && users->userList);
    ASSERT_EQ(users->userList->size(), 1u);
    EXPECT_EQ((*users->userList)[0]->userAccount, kDemoLogin);
    EXPECT_EQ((*users->userList)[0]->nickname, "Demo");
    EXPECT_EQ(emulator().lastRequest()->method, "POST");

    // The block request hears the outcome only.
    Inbox<CloudAPIError> outcomes;
    CAGetBatchUserInfo().batchGetUserInfoApi({.account = "demo"}, [&](const CloudAPIError& error) { outcomes.put(error); });
    ASSERT_TRUE(outcomes.waitFor(1));
    EXPECT_EQ(outcomes.items().front().code, 0);
    EXPECT_EQ(emulator().lastRequest()->method, "GET");
    EXPECT_EQ(emulator().lastRequest()->param("account"), "demo");
    CAGetBatchUserInfo().batchGetUserInfoApi({}, [&](const CloudAPIError& error) { outcomes.put(error); });
    ASSERT_TRUE(outcomes.waitFor(2));
    EXPECT_EQ(outcomes.items()[1].code, 2001);   // no account sent: "InvalidArgument"
}

}  // namespace
}  // namespace cloudtest
