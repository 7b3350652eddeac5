// The error model: server names to numbers, fixed messages, the generic description.
#include <gtest/gtest.h>

#include "CloudAPI/Classes/CloudAPIError.h"

namespace {

struct NameCase {
    const char* name;
    std::int64_t code;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.name << '"'; }

class ServerNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(ServerNameTest, NameGivesItsNumber) {
    const auto error = CloudAPIError::errorWithStringCode(GetParam().name);
    EXPECT_EQ(error.code, GetParam().code);
    EXPECT_EQ(error.domain, "CloudAPIErrorDomain");
}

INSTANTIATE_TEST_SUITE_P(Names, ServerNameTest,
                         ::testing::Values(NameCase{"Success", 0}, NameCase{"FileNotFound", 1001},
                                           NameCase{"InvalidSessionKey", 2004}, NameCase{"invalidsessionkey", 9999},
                                           NameCase{"SafeAccessLoginTimeout", 2101},
                                           NameCase{"GroupSpaceNumberOverLimit", 6000},
                                           NameCase{"GroupSpaceMemberOverLimit", 6001}, NameCase{"repeatQos", 6100},
                                           NameCase{"RepeatQos", 9999}, NameCase{"platformFailure", 6104},
                                           NameCase{"ShareOverLimitedNumber", 6106},
                                           NameCase{"UserInvalidOpenToken", 6115}, NameCase{"XMLTranslateError", 3004},
                                           NameCase{"Unknown", 9999}, NameCase{"", 9999}));

TEST(CloudAPIErrorTest, FixedMessagesWinOverTheServerMessage) {
    const platform::Dictionary info{{platform::Error::kLocalizedDescriptionKey, "server says"}};
    EXPECT_EQ(CloudAPIError::errorWithStringCode("Unknown", info).localizedDescription(), "未知错误");
    EXPECT_EQ(CloudAPIError::errorWithStringCode("FileNotFound", info).localizedDescription(), "server says");
    EXPECT_EQ(CloudAPIError::errorWithCode(0).localizedDescription(), "操作成功");
    EXPECT_EQ(CloudAPIError::errorWithCode(3000).localizedDescription(), "请求超时");
    EXPECT_EQ(CloudAPIError::errorWithCode(3001).localizedDescription(), "请求连接失败");
    EXPECT_EQ(CloudAPIError::errorWithCode(4000).localizedDescription(), "用户取消");
    EXPECT_EQ(CloudAPIError::errorWithCode(4001).localizedDescription(), "尚未登录");
}

TEST(CloudAPIErrorTest, CodeWithoutMessageHasGenericDescription) {
    const auto error = CloudAPIError::errorWithCode(3002);
    EXPECT_TRUE(error.userInfo.empty());
    const std::string description = error.localizedDescription();
    EXPECT_NE(description.find("CloudAPIErrorDomain"), std::string::npos) << description;
    EXPECT_NE(description.find("3002"), std::string::npos) << description;
}

TEST(CloudAPIErrorTest, NumberSixThousandFourOnlyFromTheNumber) {
    EXPECT_EQ(CloudAPIError::codeForName("GroupSpaceNumberOverLimit"), 6000);
    EXPECT_EQ(CloudAPIError::errorWithCode(6004).code, 6004);
    EXPECT_FALSE(CloudAPIError::codeForName("NotAName"));
}

TEST(CloudAPIErrorTest, DefaultIsSuccess) {
    const CloudAPIError error;
    EXPECT_TRUE(error.isSuccess());
    EXPECT_EQ(error.domain, CloudAPIError::kDomain);
}

}  // namespace
