/*
 * Checks the conversions between instants and text or calendar fields, with Shanghai as the
 * default zone unless a test names or sets another. An instant is a count of seconds since 1970,
 * and the expectations are either fixed numbers or what ICU gives for the same instant. The
 * comparisons with ICU cover the quicker routes: stamps in the wire form, HTTP dates, and the day
 * and stamp texts of LocalDays. They concentrate on places where such routes could part from ICU,
 * such as clock changes, skipped days, the calendar switch of 1582 and years beyond four digits.
 */
#include "platform/foundation/date.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/local_days.h"
#include "platform/foundation/value.h"

using platform::Calendar;
using platform::Date;
using platform::DateComponents;
using platform::DateFormatter;

namespace {

// 2013-05-06 07:08:09 in Shanghai (UTC+8), a Monday.
constexpr Date kMonday{1367795289};

// The default zone and locale belong to the process, not to a formatter, so they are set before
// each test. Tests that give no zone count on Shanghai, and a test may change the default without
// putting it back.
class DateTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::setDefaultTimeZone("Asia/Shanghai"));
        platform::setDefaultLocale("zh_CN");
    }
    void TearDown() override {
        platform::setDefaultTimeZone("");
        platform::setDefaultLocale("");
    }
};

// The Chinese words need no quotes because pattern letters are ASCII. A single M or d writes no
// leading zero, so May 6 becomes 5月6日, and the text for "a" comes from the default locale.
TEST_F(DateTest, FormatsPatternsLiterallyInTheDefaultZone) {
    struct Case {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"yyyy-MM-dd HH:mm", "2013-05-06 07:08"},
        {"今天 HH:mm", "今天 07:08"},
        {"昨天 HH:mm", "昨天 07:08"},
        {"MM-dd HH:mm", "05-06 07:08"},
        {"yyyy-MM-dd HH:mm:ss", "2013-05-06 07:08:09"},
        {"yyyy'年'M'月'd'日'", "2013年5月6日"},
        {"hh:mm a", "07:08 上午"},
    };
    for (const auto& c : cases) EXPECT_EQ(DateFormatter(c.pattern).string(kMonday), c.expected) << c.pattern;
}

TEST_F(DateTest, NamedLocaleAndZoneWin) {
    // kMonday is 23:08:09 UTC on Sunday 5 May, which is 19:08 in New York at UTC-4, so the weekday
    // and the day change along with the hour.
    EXPECT_EQ(DateFormatter("EEE d MMM HH:mm", "en_US", "America/New_York").string(kMonday), "Sun 5 May 19:08");
    // With a locale but no zone the default zone still applies, hence Monday.
    EXPECT_EQ(DateFormatter("EEE", "zh_CN").string(kMonday), "周一");
}

TEST_F(DateTest, FormattersFollowTheDefaultZoneAtEachUse) {
    // Built once, before the zone changes. The same object must write 07:08 and then 19:08, so it
    // may not hold on to the zone it first saw.
    const DateFormatter formatter("HH:mm");
    EXPECT_EQ(formatter.string(kMonday), "07:08");
    ASSERT_TRUE(platform::setDefaultTimeZone("America/New_York"));
    EXPECT_EQ(formatter.string(kMonday), "19:08");
    // An unknown zone is refused and the earlier default stays in force.
    EXPECT_FALSE(platform::setDefaultTimeZone("Nowhere/Atlantis"));
    EXPECT_EQ(platform::defaultTimeZone(), "America/New_York");
}

TEST_F(DateTest, ParsesWholeTextsStrictly) {
    const DateFormatter day("yyyy-MM-dd", "en_US");
    // A pattern without a time gives local midnight: kMonday less 7 h 8 min 9 s (25689 seconds) is
    // 1367769600.
    EXPECT_EQ(day.date("2013-05-06"), Date{1367769600});
    EXPECT_EQ(day.date("2013-05-06 07:08:09"), std::nullopt);   // trailing text
    EXPECT_EQ(day.date("2013-02-30"), std::nullopt);            // no such day
    EXPECT_EQ(day.date(""), std::nullopt);
    EXPECT_EQ(day.date("06/05/2013"), std::nullopt);

    const DateFormatter wire("yyyy-MM-dd HH:mm:ss", "en_US");
    EXPECT_EQ(wire.date("2013-05-06 07:08:09"), kMonday);
    EXPECT_EQ(wire.date("2013-05-06"), std::nullopt);
    // The text carries whole seconds, so the 0.75 is lost and equality cannot be asked for; what
    // matters is that the formatter can read its own output.
    ASSERT_TRUE(wire.date(wire.string(Date{kMonday.secondsSince1970 + 0.75})));
}

TEST_F(DateTest, WritesAndReadsHttpDates) {
    const Date date{784887151};
    EXPECT_EQ(DateFormatter::rfc1123(date), "Tue, 15 Nov 1994 08:12:31 GMT");
    // The zone written in the text wins over the Shanghai default. "GMT" and "+0800" are both
    // accepted for Z, and 16:12:31 +0800 is the same instant as 08:12:31 GMT.
    EXPECT_EQ(DateFormatter("EEE, d MMM yyyy HH:mm:ss Z", "en_US").date("Tue, 15 Nov 1994 08:12:31 GMT"), date);
    EXPECT_EQ(DateFormatter("EEE, d MMM yyyy HH:mm:ss Z", "en_US").date("Tue, 15 Nov 1994 16:12:31 +0800"), date);
}

TEST_F(DateTest, WireStampsReadAsIcuReadsThem) {
    // The same form spelled with quoted separators is read by ICU's parser alone.
    struct Case {
        const char* zone;
        const char* text;
    } cases[] = {
        {"Asia/Shanghai", "2013-05-06 07:08:09"},
        {"Asia/Shanghai", "2016-02-29 23:59:59"},   // a leap day
        {"Asia/Shanghai", "2015-02-29 12:00:00"},   // no such day
        {"Asia/Shanghai", "2013-04-31 00:00:00"},
        {"Asia/Shanghai", "2013-13-01 00:00:00"},
        {"Asia/Shanghai", "2013-05-06 24:00:00"},
        {"Asia/Shanghai", "2013-05-06 07:60:00"},
        {"Asia/Shanghai", "2013-05-06 07:08:60"},
        {"Asia/Shanghai", "0000-01-01 00:00:00"},
        {"Asia/Shanghai", "1900-01-01 00:00:00"},   // local mean time before the zone's standard time
        {"Asia/Shanghai", "2013-5-6 7:8:9"},
        {"Asia/Shanghai", "2013-05-06T07:08:09"},
        {"Asia/Shanghai", " 2013-05-06 07:08:09"},
        {"Asia/Shanghai", "2013-05-06 07:08:0x"},
        {"Europe/Berlin", "2024-03-31 02:30:00"},    // skipped by the change to summer time
        {"Europe/Berlin", "2024-10-27 02:30:00"},    // repeated by the change back
        {"Europe/Berlin", "2024-07-01 12:00:00"},
        {"UTC", "1970-01-01 00:00:00"},
        {"UTC", "9999-12-31 23:59:59"},
    };
    // The rows carry no expected value. Both patterns must give the same instant or both must
    // refuse, so a new row needs only a zone and a text.
    for (const auto& c : cases) {
        const auto fast = DateFormatter("yyyy-MM-dd HH:mm:ss", "en_US", c.zone).date(c.text);
        const auto icu = DateFormatter("yyyy'-'MM'-'dd' 'HH':'mm':'ss", "en_US", c.zone).date(c.text);
        EXPECT_EQ(fast, icu) << c.zone << " " << c.text;
    }
    // Two fixed answers anchor the comparison above, which would also pass if both readers were
    // wrong in the same way.
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm:ss", "en_US", "Asia/Shanghai").date("2013-05-06 07:08:09"), kMonday);
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm:ss", "en_US", "UTC").date("2013-02-29 00:00:00"), std::nullopt);
}

TEST_F(DateTest, HttpDatesAreWrittenAsIcuWritesThem) {
    // GMT is quoted text in this pattern, so the zone argument has to be GMT for the written time
    // to be true.
    const DateFormatter icu("EEE', 'dd MMM yyyy HH':'mm':'ss' GMT'", "en_US", "GMT");
    // Part seconds go down, not towards zero: 784887151.999 still ends in :31, and -1.5 is
    // 23:59:58 on 31 December 1969. The list also holds a leap day (951782400), the first
    // Gregorian day (-12219292800) and both sides of the step from year 9999 to 10000.
    for (const double seconds : {0.0, 784887151.0, 784887151.999, -1.5, -2208988800.0, 951782400.0, 4102444800.0,
                                 253402300799.0, -12219292800.0, 253402300800.0, -62135596800.0}) {
        EXPECT_EQ(DateFormatter::rfc1123(Date{seconds}), icu.string(Date{seconds})) << seconds;
    }
}

TEST_F(DateTest, FormattersAreSafeAcrossThreads) {
    const DateFormatter formatter("yyyy-MM-dd HH:mm:ss", "en_US", "Asia/Shanghai");
    std::vector<std::thread> threads;
    // One slot for each thread, allocated before they start, so they count without a lock. The
    // slots are read after the joins.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // The threads work on days of their own, one day apart, so state leaking from one
                // call into another would show up as a wrong date.
                const Date date{kMonday.secondsSince1970 + t * 86400 + i};
                if (formatter.date(formatter.string(date)) != date) ++failures[t];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST_F(DateTest, CurrentDateReadsTheProcessClock) {
    // The half second is exact in a double, so plain equality is enough to show that the fraction
    // is kept.
    platform::Clock::install(std::make_shared<platform::ManualClock>(1'500'000'000.5));
    EXPECT_EQ(platform::currentDate(), Date{1'500'000'000.5});
    platform::Clock::install(nullptr);
}

TEST_F(DateTest, CalendarComponentsInTheDefaultZone) {
    const DateComponents c = Calendar().components(kMonday);
    EXPECT_EQ(c.year, 2013);
    EXPECT_EQ(c.month, 5);
    EXPECT_EQ(c.day, 6);
    EXPECT_EQ(c.hour, 7);
    EXPECT_EQ(c.minute, 8);
    EXPECT_EQ(c.second, 9);
    // Weekdays count from Sunday as 1, so Monday is 2.
    EXPECT_EQ(c.weekday, 2);
    // In UTC the same instant is still 23:08 on 5 May.
    EXPECT_EQ(Calendar("UTC").components(kMonday).day, 5);
    // The way back is exact because kMonday is a whole second.
    EXPECT_EQ(Calendar().date(c), kMonday);
}

TEST_F(DateTest, CalendarCarriesOverflowingFields) {
    // Day 32 of January is not refused; the extra day carries over to 1 February.
    const auto date = Calendar().date({.year = 2013, .month = 1, .day = 32});
    ASSERT_TRUE(date);
    const DateComponents c = Calendar().components(*date);
    EXPECT_EQ(c.month, 2);
    EXPECT_EQ(c.day, 1);
}

TEST_F(DateTest, AddingDaysKeepsWallTimeAcrossDst) {
    // The day added is a calendar day, not 86400 seconds: 1615737600 - 1615654800 is 82800, or 23
    // hours. Going back over the same change must land on the first noon again.
    const Calendar newYork("America/New_York");
    // Noon on 13 March 2021, the day before clocks went forward: the next noon is 23 h later.
    EXPECT_EQ(newYork.addingDays(Date{1615654800}, 1), Date{1615737600});
    EXPECT_EQ(newYork.addingDays(Date{1615737600}, -1), Date{1615654800});
    // The fraction of a second survives, and Shanghai has no clock change here, so two days are
    // exactly 2 * 86400 seconds.
    EXPECT_EQ(Calendar().addingDays(Date{kMonday.secondsSince1970 + 0.25}, 2),
              Date{kMonday.secondsSince1970 + 2 * 86400 + 0.25});
}

TEST_F(DateTest, SameDayDependsOnTheZone) {
    const Date justBeforeMidnight{1367769600 - 1};   // 2013-05-05 23:59:59 in Shanghai
    const Date midnight{1367769600};
    EXPECT_FALSE(Calendar().isSameDay(justBeforeMidnight, midnight));
    // 86399 seconds after midnight is 23:59:59, the last second of the day.
    EXPECT_TRUE(Calendar().isSameDay(midnight, Date{midnight.secondsSince1970 + 86399}));
    // Shanghai's midnight is 16:00 UTC on 5 May, so in UTC both instants lie in one afternoon.
    EXPECT_TRUE(Calendar("UTC").isSameDay(justBeforeMidnight, midnight));
}

TEST_F(DateTest, LocalDaysAreTheDaysAndTimesTheFormatterWrites) {
    // Gives the instant of a UTC hour. tm counts years from 1900 and months from 0, and timegm
    // ignores the default zone. It also knows no Julian calendar: utc(1582, 10, 4, 12) is simply
    // ten and a half days before utc(1582, 10, 15, 0).
    const auto utc = [](int year, int month, int day, int hour) {
        std::tm parts{};
        parts.tm_year = year - 1900;
        parts.tm_mon = month - 1;
        parts.tm_mday = day;
        parts.tm_hour = hour;
        return static_cast<double>(::timegm(&parts));
    };
    struct Case {
        const char* zone;
        std::vector<double> around;   // each also a day, an hour, a second, a millisecond and less on either side
    };
    const std::vector<Case> cases = {
        // Midnight; local mean time before the zone's standard time; the first Gregorian days
        // and the Julian days before them; the last four-digit year and the first five-digit one;
        // the first year of the era and the year before it.
        {"Asia/Shanghai",
         {utc(2026, 3, 9, 16), 0, utc(1900, 1, 1, 0), utc(1582, 10, 15, 0), utc(1582, 10, 4, 12), utc(1583, 1, 1, 0),
          utc(9999, 12, 31, 16), utc(10000, 1, 1, 0), utc(1, 1, 1, 0), utc(0, 6, 1, 0)}},
        // The change to summer time and back, an hour either side of midnight.
        {"Europe/Berlin", {utc(2026, 3, 28, 23), utc(2026, 3, 29, 1), utc(2026, 10, 24, 22), utc(2026, 10, 25, 1)}},
        // Summer time began at midnight (no 00:00 on 4 November) and ended at midnight.
        {"America/Sao_Paulo", {utc(2018, 11, 4, 3), utc(2019, 2, 17, 2), utc(2019, 2, 17, 3)}},
        // 30 December 2011 was skipped.
        {"Pacific/Apia", {utc(2011, 12, 30, 10), utc(2011, 12, 29, 10)}},
    };
    // The steps of 0.0004 are less than a millisecond, so they show whether LocalDays cuts part
    // milliseconds at a day's edge the way the formatter does.
    const double steps[] = {-86400, -3600, -1, -0.001, -0.0004, 0, 0.0004, 0.001, 1, 3600, 86400};
    for (const auto& c : cases) {
        const DateFormatter icu("yyyy-MM-dd", "en_US", c.zone);
        const DateFormatter icuStamps("yyyy-MM-dd HH:mm:ss", "en_US", c.zone);
        const platform::LocalDays days(c.zone);
        for (const double at : c.around) {
            for (const double step : steps) {
                const Date date{at + step};
                // Stays just before the instant while date moves around it. Where the instant is a
                // local midnight, the pair can fall on two days, and the formatter's texts decide
                // whether it does.
                const Date earlier{at - 0.0004};
                SCOPED_TRACE(testing::Message() << c.zone << " " << std::fixed << date.secondsSince1970);
                EXPECT_EQ(days.dayText(date), icu.string(date));
                EXPECT_EQ(days.stampText(date), icuStamps.string(date));
                // One day number for two dates exactly when the formatter writes one day for both.
                ASSERT_TRUE(days.dayOf(date) && days.dayOf(earlier));
                // Both day numbers were found to exist first, since two empty results would also
                // compare equal.
                EXPECT_EQ(days.dayOf(date) == days.dayOf(earlier), icu.string(date) == icu.string(earlier));
            }
        }
    }
    // Not placed, written by the formatter.
    const platform::LocalDays days;
    // Made without a zone, it takes the default one.
    EXPECT_EQ(days.zone(), "Asia/Shanghai");
    // NaN and instants some 300 million years away have no day number, yet both texts must still
    // match the formatter's.
    for (const double far : {std::numeric_limits<double>::quiet_NaN(), 1e16, -1e16}) {
        EXPECT_FALSE(days.dayOf(Date{far}));
        EXPECT_EQ(days.dayText(Date{far}), DateFormatter("yyyy-MM-dd", "en_US").string(Date{far}));
        EXPECT_EQ(days.stampText(Date{far}), DateFormatter("yyyy-MM-dd HH:mm:ss", "en_US").string(Date{far}));
    }
}

TEST_F(DateTest, StampsInTheDefaultZoneFollowItsChanges) {
    const DateFormatter icu("yyyy-MM-dd HH:mm:ss", "en_US");   // the default zone at each use
    // Either side of midnight in Shanghai, of a summer-time change in Berlin and of a skipped day.
    const double instants[] = {1773072000 - 0.5, 1773072000, 1774746000 - 1, 1774746000, 1325239200, -0.25};
    // Shanghai comes first and last, so a return to a zone used earlier is covered as well as a
    // first change. Days remembered from the zone before would give wrong texts here.
    for (const char* zone : {"Asia/Shanghai", "Europe/Berlin", "Pacific/Apia", "UTC", "Asia/Shanghai"}) {
        ASSERT_TRUE(platform::setDefaultTimeZone(zone));
        for (const double at : instants) {
            SCOPED_TRACE(testing::Message() << zone << " " << std::fixed << at);
            EXPECT_EQ(platform::stampTextInDefaultZone(Date{at}), icu.string(Date{at}));
        }
    }
    // Another thread keeps its own zone's days, and sees the change too.
    ASSERT_TRUE(platform::setDefaultTimeZone("America/Sao_Paulo"));
    std::string there;
    // Joined at once, so the text can be read without a lock. The instant is 03:00 UTC on 4
    // November 2018, where São Paulo's clocks went from 00:00 to 01:00.
    std::thread([&] { there = platform::stampTextInDefaultZone(Date{1541300400}); }).join();
    EXPECT_EQ(there, icu.string(Date{1541300400}));
    EXPECT_EQ(platform::stampTextInDefaultZone(Date{1541300400}), there);
}

}  // namespace
