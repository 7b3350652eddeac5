/*
 * Checks the texts that Util and GroupSpaceDate make from dates, byte counts and durations against
 * literal strings. The date tests share a fixture that fixes the clock, time zone and locale,
 * because their results depend on all three, and a test that needs another moment moves the clock
 * before it asks for a text. The size and duration tests and those that build a GroupSpaceDate
 * from texts need no fixture, since everything they depend on is passed in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "storage/DateText.h"
#include "storage/GroupSpaceDate.h"
#include "storage/Util.h"
#include "support/clock_fixture.h"

namespace {

// 2024-06-15 12:00:00 in Shanghai (UTC+8, no daylight saving).
constexpr double kNoon = 1718424000;
constexpr double kHour = 3600;
// With no clock change in the zone, whole days keep the time of day: kNoon - 2 * kDay is 13 June,
// 12:00.
constexpr double kDay = 86400;

class UtilDatesTest : public testsupport::ClockFixture {
protected:
    // The base set-up comes first because setNow writes to the fixture's clock.
    void SetUp() override {
        ClockFixture::SetUp();
        setNow(kNoon);
        // kNoon is 04:00 UTC, so the expected hours hold only in this zone. A failed assertion
        // here keeps the test body from running.
        ASSERT_TRUE(platform::setDefaultTimeZone("Asia/Shanghai"));
        platform::setDefaultLocale("zh_CN");
    }
    void TearDown() override {
        platform::setDefaultTimeZone("");
        platform::setDefaultLocale("");
        ClockFixture::TearDown();
    }
    void setNow(double secondsSince1970) { clock().setWallTime(secondsSince1970); }
    static platform::Date at(double secondsSince1970) { return {secondsSince1970}; }
};

// Under a minute, an hour and about half a day the text counts whole units, rounded down: 3599 s
// is 59 minutes. Beyond that the calendar decides, and the year appears only when it differs or
// the date lies in the future.
TEST_F(UtilDatesTest, RelativeTextFollowsTheThresholds) {
    struct Case {
        double now;
        double secondsAgo;
        const char* text;
    };
    // From noon, 13 hours back is always yesterday. Only a late clock shows that the same distance
    // can still be today.
    const double lateEvening = kNoon + 11.5 * kHour;   // 23:30
    const Case cases[] = {
        {kNoon, 0, "刚刚"},
        {kNoon, 59, "刚刚"},
        {kNoon, 60, "1分钟前"},
        {kNoon, 3599, "59分钟前"},
        {kNoon, 3600, "1小时前"},
        {kNoon, 11 * kHour + 59 * 60, "11小时前"},
        {lateEvening, 13 * kHour, "今天 10:30"},
        {kNoon, 13 * kHour, "昨天 23:00"},
        {kNoon, 2 * kDay, "06-13 12:00"},
        {kNoon, 366 * kDay, "2023-06-15 12:00"},
        {kNoon, -kHour, "2024-06-15 13:00"},
    };
    for (const Case& c : cases) {
        setNow(c.now);
        EXPECT_EQ(Util::textForDate(at(c.now - c.secondsAgo)), c.text) << c.secondsAgo << " s ago";
    }
    // No date gives no text, not an empty one.
    EXPECT_EQ(Util::textForDate(std::nullopt), std::nullopt);
}

// The thresholds are those of the one-part text, but a counted text such as 5分钟前 goes into the
// second part and leaves the day absent.
TEST_F(UtilDatesTest, TwoPartTextSplitsDayAndTime) {
    const double lateEvening = kNoon + 11.5 * kHour;
    EXPECT_EQ(Util::dateTextForDate(at(kNoon + kHour)), (DateText{"2024-06-15", "13:00"}));
    EXPECT_EQ(Util::dateTextForDate(at(kNoon - 30)), (DateText{std::nullopt, "刚刚"}));
    EXPECT_EQ(Util::dateTextForDate(at(kNoon - 300)), (DateText{std::nullopt, "5分钟前"}));
    EXPECT_EQ(Util::dateTextForDate(at(kNoon - 2 * kHour)), (DateText{std::nullopt, "2小时前"}));
    EXPECT_EQ(Util::dateTextForDate(at(kNoon - 13 * kHour)), (DateText{"昨天", "23:00"}));
    EXPECT_EQ(Util::dateTextForDate(at(kNoon - 2 * kDay)), (DateText{"06-13", "12:00"}));
    EXPECT_EQ(Util::dateTextForDate(at(kNoon - 366 * kDay)), (DateText{"2023-06-15", "12:00"}));
    setNow(lateEvening);
    EXPECT_EQ(Util::dateTextForDate(at(lateEvening - 13 * kHour)), (DateText{"今天", "10:30"}));
    EXPECT_EQ(Util::dateTextForDate(std::nullopt), std::nullopt);
}

// A day is read as local midnight, and the whole text must fit the format: a trailing time makes
// it unreadable.
TEST_F(UtilDatesTest, ReadsAndWritesDayTexts) {
    const auto date = Util::dateFromString("2024-06-15");
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(Util::stringFromDate(*date, "yyyy-MM-dd HH:mm"), "2024-06-15 00:00");
    EXPECT_EQ(Util::dateFromString("2024-06-15 10:00"), std::nullopt);
    EXPECT_EQ(Util::dateFromString("15.06.2024"), std::nullopt);
}

TEST(UtilSizes, SizeTextUsesOneUnitStep) {
    struct Case {
        std::int64_t bytes;
        const char* text;
    };
    const std::int64_t mib = 1048576;
    // Rounding never carries into the next unit. 1536 bytes are 1.5 KB and give 2KB, but 1048575
    // bytes are 1023.999 KB and stay 1023KB instead of becoming 1024KB.
    const Case cases[] = {
        {-5, "-5B"},
        {0, "0B"},
        {1023, "1023B"},
        {1024, "1KB"},
        {1535, "1KB"},
        {1536, "2KB"},
        {1047551, "1023KB"},
        {1048575, "1023KB"},
        {mib, "1.00M"},
        {1572864, "1.50M"},
        {mib + 15728, "1.01M"},       // 1.49999 hundredths: truncated
        {mib + 15729, "1.02M"},       // 1.50002 hundredths: rounded half up
        {3 * mib + 1043334, "3.99M"},   // 0.995 MiB above 3: never rounds into 4
        {1073741823, "1023.99M"},
        {1073741824, "1.00G"},
        {1610612736, "1.50G"},
        {5LL * 1073741824 + 1073741823, "5.99G"},
    };
    for (const Case& c : cases) EXPECT_EQ(Util::textForSize(c.bytes), c.text) << c.bytes;
}

// Unlike textForSize, zero gives an empty text here, sizes below 1 MiB give none, and the M form
// drops the fraction: 1.5 MiB is 1.00M.
TEST(UtilSizes, QuotaTextAndUnits) {
    EXPECT_EQ(Util::formatFileSize(0), "");
    EXPECT_EQ(Util::formatFileSize(500 * 1024), std::nullopt);
    EXPECT_EQ(Util::formatFileSize(-1), std::nullopt);
    EXPECT_EQ(Util::formatFileSize(1572864), "1.00M");
    EXPECT_EQ(Util::formatFileSize(1610612736), "1.50G");

    EXPECT_EQ(Util::GBFromLonglongBytes(1610612736), 1);
    // Truncated toward zero: -1.5 gives -1, not -2.
    EXPECT_EQ(Util::GBFromLonglongBytes(-1610612736), -1);
    EXPECT_EQ(Util::MBFromLonglongBytes(1572864), 1);
    EXPECT_DOUBLE_EQ(Util::GBFromFloatBytes(1610612736.0), 1.5);
    EXPECT_DOUBLE_EQ(Util::ratioForUsedSpace(1, 4), 0.25);
    // A total of zero or less gives 0 instead of a division.
    EXPECT_EQ(Util::ratioForUsedSpace(5, 0), 0);
    EXPECT_EQ(Util::ratioForUsedSpace(5, -3), 0);
}

// Fractions of a second are cut off, and hours run past 24 without a day part: 360000 / 3600 is
// 100.
TEST(UtilSizes, ClockText) {
    EXPECT_EQ(Util::converToTimeTextForSeconds(59.9), "00:00:59");
    EXPECT_EQ(Util::converToTimeTextForSeconds(754), "00:12:34");
    EXPECT_EQ(Util::converToTimeTextForSeconds(3661), "01:01:01");
    EXPECT_EQ(Util::converToTimeTextForSeconds(360000), "100:00:00");
    // Converting infinity or NaN to an integer is undefined in C++, so these must be caught before
    // the split into hours, minutes and seconds.
    EXPECT_EQ(Util::converToTimeTextForSeconds(std::numeric_limits<double>::infinity()), "00:00:00");
    EXPECT_EQ(Util::converToTimeTextForSeconds(std::nan("")), "00:00:00");
    EXPECT_EQ(Util::converToTimeTextForSeconds(-5), "00:00:00");
}

// A GroupSpaceDate made from a date fills the time separately and takes the present from the
// clock, leaving nowTime absent.
TEST_F(UtilDatesTest, GroupSpaceDateFromADate) {
    const GroupSpaceDate today(at(kNoon - 2 * kHour));
    EXPECT_EQ(today.year, "2024");
    EXPECT_EQ(today.month, "06");
    EXPECT_EQ(today.day, "15");
    EXPECT_EQ(today.time, "10:00");
    EXPECT_EQ(today.dateDescribe, "今天");
    EXPECT_EQ(today.nowTime, std::nullopt);

    EXPECT_EQ(GroupSpaceDate(at(kNoon - kDay)).dateDescribe, "昨天");
    EXPECT_EQ(GroupSpaceDate(at(kNoon - 2 * kDay)).dateDescribe, std::nullopt);
    // 1 July against 30 June: the months differ.
    setNow(kNoon + 15 * kDay);
    // Here the clock is at 30 June and the date is 29 June. The next pair moves both on by a day,
    // and the description is lost although they are still one day apart.
    EXPECT_EQ(GroupSpaceDate::getDescribe(at(kNoon + 14 * kDay)), "昨天");
    setNow(kNoon + 16 * kDay);
    EXPECT_EQ(GroupSpaceDate::getDescribe(at(kNoon + 15 * kDay)), std::nullopt);
}

// The text is split at its hyphens only, so the time stays attached to the day and the time field
// is absent. The description still compares days alone: 10:00 and 12:00 on the 15th are 今天.
TEST(GroupSpaceDateText, SplitsAndDescribesAgainstThePresentText) {
    const GroupSpaceDate today("2024-06-15 10:00:00", "2024-06-15 12:00:00");
    EXPECT_EQ(today.year, "2024");
    EXPECT_EQ(today.month, "06");
    EXPECT_EQ(today.day, "15 10:00:00");
    EXPECT_EQ(today.time, std::nullopt);
    EXPECT_EQ(today.nowTime, "2024-06-15 12:00:00");
    EXPECT_EQ(today.dateDescribe, "今天");

    EXPECT_EQ(GroupSpaceDate("2024-06-14", "2024-06-15").dateDescribe, "昨天");
    EXPECT_EQ(GroupSpaceDate("2024-06-13", "2024-06-15").dateDescribe, std::nullopt);
    EXPECT_EQ(GroupSpaceDate("2024-06-01 08:00", "2024-05-31 09:00").dateDescribe, std::nullopt);
    // Without a present text there is nothing to compare with; the clock does not step in.
    EXPECT_EQ(GroupSpaceDate("2024-06-15", std::nullopt).dateDescribe, std::nullopt);
}

TEST(GroupSpaceDateText, BlankOrShortTexts) {
    // An absent text and one of white space alone count the same: the parts become empty, not
    // absent, and the present text is not kept.
    for (const auto& blank : {std::optional<std::string_view>(), std::optional<std::string_view>(" \n")}) {
        const GroupSpaceDate date(blank, "2024-06-15");
        EXPECT_EQ(date.year, "");
        EXPECT_EQ(date.month, "");
        EXPECT_EQ(date.day, "");
        EXPECT_EQ(date.time, "");
        EXPECT_EQ(date.nowTime, std::nullopt);
        EXPECT_EQ(date.dateDescribe, std::nullopt);
    }
    // Fewer parts than a date has: the missing ones stay absent.
    const GroupSpaceDate yearOnly("2024", "2024-06-15");
    EXPECT_EQ(yearOnly.year, "2024");
    EXPECT_EQ(yearOnly.month, std::nullopt);
    EXPECT_EQ(yearOnly.day, std::nullopt);
    EXPECT_EQ(yearOnly.dateDescribe, std::nullopt);
}

}  // namespace
