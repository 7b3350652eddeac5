// The JSON field converters.
#include <gtest/gtest.h>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/JsonUtil.h"
#include "platform/foundation/date.h"

namespace {

using platform::Value;

TEST(JsonUtilTest, IntegerLongAndBoolAcceptTextsAndNumbers) {
    const auto integer = JsonUtil::jsonTOInteger();
    const auto longer = JsonUtil::jsonTOLong();
    const auto truth = JsonUtil::jsonTOBool();
    // Both directions go through the same conversion, so each case is run on both.
    for (const auto& convert : {integer.fromJson, integer.toJson}) {
        // The leading number is used and the rest ignored, so "42abc" gives 42. A text without
        // one, like a null, gives 0.
        EXPECT_EQ(convert(Value("42abc")), Value(42));
        EXPECT_EQ(convert(Value(" -7")), Value(-7));
        EXPECT_EQ(convert(Value("none")), Value(0));
        EXPECT_EQ(convert(Value()), Value(0));
        EXPECT_EQ(convert(Value(3.9)), Value(3));
        // A value beyond 32 bits is clamped to the largest one, 2^31 - 1, and does not wrap. The
        // long converter below keeps it whole.
        EXPECT_EQ(convert(Value("9876543210")), Value(2147483647));
    }
    EXPECT_EQ(longer.fromJson(Value("9876543210")), Value(9876543210LL));
    EXPECT_EQ(longer.toJson(Value(9876543210LL)), Value(9876543210LL));
    EXPECT_EQ(longer.fromJson(Value()), Value(0));

    EXPECT_EQ(truth.fromJson(Value("true")), Value(true));
    EXPECT_EQ(truth.fromJson(Value(" Yes")), Value(true));
    EXPECT_EQ(truth.fromJson(Value("7")), Value(true));
    EXPECT_EQ(truth.fromJson(Value("false")), Value(false));
    EXPECT_EQ(truth.fromJson(Value("0")), Value(false));
    EXPECT_EQ(truth.toJson(Value(2)), Value(true));
    EXPECT_EQ(truth.toJson(Value(0)), Value(false));
}

TEST(JsonUtilTest, StringIsUnchanged) {
    const auto text = JsonUtil::jsonToString();
    EXPECT_EQ(text.fromJson(Value("a")), Value("a"));
    EXPECT_EQ(text.toJson(Value(5)), Value(5));
}

TEST(JsonUtilTest, DateRoundTripsInTheDeviceZoneToTheSecond) {
    // The zone is shared by the process, so it is saved here and restored at the end.
    const std::string zone = platform::defaultTimeZone();
    ASSERT_TRUE(platform::setDefaultTimeZone("Asia/Shanghai"));
    const auto date = JsonUtil::jsonTODate();
    const platform::Date when{1700000000.75};
    const Value written = date.toJson(Value(when));
    // 1700000000 is 22:13:20 UTC on 14 November, and eight hours more give 06:13:20 the next day.
    // The .75 is dropped, not rounded up.
    EXPECT_EQ(written, Value("2023-11-15 06:13:20"));
    EXPECT_EQ(date.fromJson(written), Value(platform::Date{1700000000}));
    // A text without the time of day does not fit the format and gives null, as does writing
    // something that is not a date.
    EXPECT_EQ(date.fromJson(Value("2023-11-15")), Value());
    EXPECT_EQ(date.toJson(Value("2023-11-15 06:13:20")), Value());
    platform::setDefaultTimeZone(zone);
}

}  // namespace
