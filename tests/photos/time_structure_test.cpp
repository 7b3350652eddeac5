/*
 * Checks how per-day photo counts turn into day, month and year lists, how those lists are cached,
 * corrected locally and dropped at logout. Most tests hand records straight to
 * TimeStructureManager, while one sends a real query through the fixture's service and waits for
 * its answer. Results are flattened into text, so one comparison covers both content and order.
 * The manager keeps lists in memory and records in a cache file, and several tests change one side
 * to show which of the two an answer comes from. The last two tests need no fixture and cover the
 * date types the lists are built on.
 */
#include "timeline_fixture.h"

#include <gmock/gmock.h>

#include "photos/service/CloudPhotoDate.h"
#include "photos/service/TimeStructureManager.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"

namespace timelinetest {
namespace {

using ::testing::ElementsAre;

// A count of 0 is valid input: it makes a record that the cache keeps but the lists leave out.
std::shared_ptr<CARespTimeStructure> day(platform::Date date, std::int64_t count) {
    auto record = std::make_shared<CARespTimeStructure>();
    record->shootDate = date;
    record->count = count;
    return record;
}

// The code starts at -1, so lists that never went through describe cannot pass for a successful
// answer, whose code is 0.
struct TimeLists {
    std::vector<std::string> days, months, years;
    std::int64_t code = -1;
};

// Copies the lists into plain strings, so a result taken earlier does not change when the manager
// later alters its records. Two May days and one February day of 2016 give the year text "2016: 5
// 2", with months in list order, not sorted.
TimeLists describe(const CloudPhotoDayList& days, const CloudPhotoMonthList& months, const CloudPhotoYearList& years,
               std::int64_t code = 0) {
    TimeLists lists;
    // dayKey pads month and day, as in "2016-05-03 4", while the month lines below use bare
    // numbers, as in "2016-5".
    for (const auto& d : days) lists.days.push_back(CloudPhotosManager::dayKey(d->date) + " " + std::to_string(d->count));
    for (const auto& m : months) lists.months.push_back(std::to_string(m->year) + "-" + std::to_string(m->month));
    for (const auto& y : years) {
        std::string text = std::to_string(y->year) + ":";
        for (const auto& m : y->months) text += " " + std::to_string(m->month);
        lists.years.push_back(text);
    }
    lists.code = code;
    return lists;
}

// Reads the lists held in memory, not the cache file, so the code is simply the default 0.
TimeLists current(const TimeStructureManager& manager) {
    return describe(manager.dayTimes(), manager.monthTimes(), manager.yearTimes());
}

class TimeStructureTest : public TimelineTest {
protected:
    TimeStructureManager& times() { return *manager().timeStructureMgr(); }
    // Newest first. The empty day is the sole record of December 2015, so leaving it out must also
    // make that month vanish from the month and year lists.
    TimeStructureList answer() {
        return {day(at(2016, 5, 3), 4), day(at(2016, 5, 1), 2), day(at(2015, 12, 24), 0), day(at(2015, 11, 2), 1)};
    }
};

TEST_F(TimeStructureTest, AnswerGivesDaysMonthsAndYearsAndIsCached) {
    Arrivals<TimeLists> heard;
    times().processTimeStructures(answer(), CloudAPIError(), [&](auto d, auto m, auto y, const CloudAPIError& e) {
        heard.put(describe(d, m, y, e.code));
    });
    // There is no wait here: the callback has to run before processTimeStructures returns.
    ASSERT_EQ(heard.size(), 1u);
    const TimeLists first = heard.items()[0];
    // Three of the four records remain. With 24 December gone, 2015 lists only month 11.
    EXPECT_THAT(first.days, ElementsAre("2016-05-03 4", "2016-05-01 2", "2015-11-02 1"));
    EXPECT_THAT(first.months, ElementsAre("2016-5", "2015-11"));
    EXPECT_THAT(first.years, ElementsAre("2016: 5", "2015: 11"));
    const std::string path = TimeStructureManager::getTimeStructureCachePath();
    EXPECT_EQ(path, Util::currentUserAppDataDirectory() + "/TimeStructureCache/TimeStructureCache.plist");
    const auto cached = times().getTimeStructureFromCache();
    ASSERT_TRUE(cached);
    // All four records are cached, the one with count 0 included; empty days are filtered when the
    // lists are built, not when the file is written.
    EXPECT_EQ(cached->size(), 4u);

    // A later success without records, and a failure, change nothing; both still answer the lists.
    const auto before = platform::fs::readFile(path);
    times().processTimeStructures(TimeStructureList{}, CloudAPIError(), [&](auto d, auto m, auto y, const CloudAPIError& e) {
        heard.put(describe(d, m, y, e.code));
    });
    times().processTimeStructures(std::nullopt, CloudAPIError::errorWithCode(3002),
                                  [&](auto d, auto m, auto y, const CloudAPIError& e) { heard.put(describe(d, m, y, e.code)); });
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard.items()[1].days, first.days);
    EXPECT_EQ(heard.items()[2].days, first.days);
    EXPECT_EQ(heard.items()[2].code, 3002);
    // Comparing the whole file text shows that neither call altered the cache, which checking the
    // lists alone would miss.
    EXPECT_EQ(platform::fs::readFile(path), before);
}

TEST_F(TimeStructureTest, MonthsThatAreNotAdjacentGiveOneRecordAtTheFirstPlace) {
    // May 2016 comes up again after January 2015. The second record must join the month already
    // listed, and February must join the 2016 entry although 2015 was opened in between.
    times().handleDateStructure(TimeStructureList{day(at(2016, 5, 3), 1), day(at(2015, 1, 2), 1), day(at(2016, 5, 1), 1),
                                                  day(at(2016, 2, 1), 1)});
    const TimeLists lists = current(times());
    EXPECT_THAT(lists.months, ElementsAre("2016-5", "2015-1", "2016-2"));
    EXPECT_THAT(lists.years, ElementsAre("2016: 5 2", "2015: 1"));
}

TEST_F(TimeStructureTest, LocalCorrectionsAddRemoveAndUpdateByDay) {
    times().handleDateStructure(answer());
    // The records carry a full shoot time; they match their day.
    times().addTimeStructures({day(at(2016, 5, 1, 20, 30), 3), day(at(2014, 3, 3), 2)}, nullptr);
    // Adding sums the counts for a known day, 2 + 3 = 5 for 1 May, and inserts an unknown day as a
    // new record.
    EXPECT_THAT(current(times()).days, ElementsAre("2016-05-03 4", "2016-05-01 5", "2015-11-02 1", "2014-03-03 2"));
    EXPECT_THAT(current(times()).years, ElementsAre("2016: 5", "2015: 11", "2014: 3"));

    // An update replaces the count instead of adding to it, and ignores a day that is not known: 2
    // November falls to 0 and leaves the lists, while 2013 never appears.
    times().updateTimeStructure({day(at(2015, 11, 2, 8), 0), day(at(2013, 1, 1), 7)}, nullptr);
    EXPECT_THAT(current(times()).days, ElementsAre("2016-05-03 4", "2016-05-01 5", "2014-03-03 2"));
    EXPECT_THAT(current(times()).years, ElementsAre("2016: 5", "2014: 3"));
    EXPECT_EQ(times().getTimeStructureFromCache()->size(), 5u);   // the emptied day stays cached

    std::optional<TimeLists> answered;
    // Removal drops the whole day whatever count is passed: 3 May had 4 photos, is given 1 and
    // still disappears. The unknown day in 2000 is skipped without an error.
    times().removeTimeStructures({day(at(2016, 5, 3), 1), day(at(2000, 1, 1), 1)},
                                 [&](auto d, auto m, auto y, const CloudAPIError& e) { answered = describe(d, m, y, e.code); });
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->code, 0);
    EXPECT_THAT(answered->days, ElementsAre("2016-05-01 5", "2014-03-03 2"));
}

TEST_F(TimeStructureTest, ServiceTimeStructureComesNewestFirstAndOnlyWithShootTimes) {
    addPhotos(2, at(2021, 3, 4, 8), "a");
    addPhotos(1, at(2020, 12, 31, 23, 59), "b");
    // Without a shoot time this photo belongs to no day, so it must add nothing to the counts
    // below.
    addPhoto("unknown.jpg", std::nullopt);
    Arrivals<TimeLists> heard;
    manager().queryTimeStrutureListType(0, [&](CloudPhotosManager::TimeStructureLists lists, std::optional<CloudAPIError> error) {
        // Type 0 answers with the day list; std::get throws if the variant holds another kind.
        heard.put(describe(std::get<CloudPhotoDayList>(lists), {}, {}, error ? error->code : 0));
    });
    ASSERT_TRUE(heard.waitFor(1));
    EXPECT_EQ(heard.items()[0].code, 0);
    EXPECT_THAT(heard.items()[0].days, ElementsAre("2021-03-04 2", "2020-12-31 1"));
    const auto request = logged(kTimeStructurePath);
    ASSERT_EQ(request.size(), 1u);
    EXPECT_EQ(request[0].param("beginDate"), "1970-01-01");
}

TEST_F(TimeStructureTest, WithoutNetworkTheCacheAnswersWith3003AndNothingIsSent) {
    setNetwork(platform::NetworkStatus::NotReachable);
    std::optional<TimeLists> answered;
    times().getTimeStructureFromDate(at(1970, 1, 1), at(2026, 1, 1), [&](auto d, auto m, auto y, const CloudAPIError& e) {
        answered = describe(d, m, y, e.code);
    });
    ASSERT_TRUE(answered);   // at once, on this thread
    EXPECT_EQ(answered->code, 3003);
    EXPECT_TRUE(answered->days.empty());

    // Only the file is written here, not the lists in memory, so the days in the next answer must
    // come from the cache.
    times().saveTimeStructureToCache(answer());
    times().getTimeStructureFromDate(at(1970, 1, 1), at(2026, 1, 1), [&](auto d, auto m, auto y, const CloudAPIError& e) {
        answered = describe(d, m, y, e.code);
    });
    EXPECT_THAT(answered->days, ElementsAre("2016-05-03 4", "2016-05-01 2", "2015-11-02 1"));
    EXPECT_TRUE(emulator().requestLog().empty());
}

TEST_F(TimeStructureTest, SignOutForgetsTheTimeStructureSoTheNextUserNeverSeesIt) {
    times().handleDateStructure(answer());
    times().saveTimeStructureToCache(answer());
    manager().processLogout();
    EXPECT_TRUE(current(times()).days.empty());

    signInLocally("other");
    // A correction for the next user writes only their own day into their cache.
    times().addTimeStructures({day(at(2020, 2, 2), 1)}, nullptr);
    EXPECT_THAT(current(times()).days, ElementsAre("2020-02-02 1"));
    const auto cached = times().getTimeStructureFromCache();
    ASSERT_TRUE(cached);
    // Had the first user's four records stayed in memory, the correction would have saved them
    // along with its own and the count would be 5.
    EXPECT_EQ(cached->size(), 1u);
}

TEST(CloudPhotoDateTest, DerivesItsFieldsOnceAndKeepsValuesSetByHand) {
    ASSERT_TRUE(platform::setDefaultTimeZone("Asia/Shanghai"));
    CloudPhotoDate date;
    date.date = *platform::Calendar().date({2016, 5, 3, 0, 30, 0, 0});
    // The day is set before anything is read. The first getter then derives the missing fields
    // from the date but must leave this 9 in place.
    date.setDay(9);
    EXPECT_EQ(date.year(), 2016);
    EXPECT_EQ(date.month(), 5);
    EXPECT_EQ(date.day(), 9);
    date.date = *platform::Calendar().date({2001, 1, 1, 0, 0, 0, 0});
    EXPECT_EQ(date.year(), 2016);   // derived values stay
    platform::setDefaultTimeZone("");
}

TEST(DateImagesTest, ComparesDaysByTheirTexts) {
    const auto group = [](std::string y, std::string m, std::string d) {
        auto date = std::make_shared<GroupSpaceDate>(std::nullopt, std::nullopt);
        date->year = std::move(y);
        date->month = std::move(m);
        date->day = std::move(d);
        return date;
    };
    DateImages may3(group("2016", "05", "03"));
    // Texts are compared as they are, so "05" and "5" count as different days; the parts must be
    // padded the same way on both sides.
    EXPECT_FALSE(may3.isSameDate(*group("2016", "5", "3")));
    EXPECT_TRUE(may3.isSameDate(*group("2016", "05", "03")));
    EXPECT_FALSE(may3.isAfterDate(*group("2016", "05", "03")));
    // The year decides before month and day: "01" sorts before "12", yet 2016 is still the later
    // date.
    EXPECT_TRUE(DateImages(group("2016", "01", "01")).isAfterDate(*group("2015", "12", "31")));
    EXPECT_FALSE(DateImages(group("2015", "12", "31")).isAfterDate(*group("2016", "01", "01")));

    // With no list present, adding a file must create one first.
    may3.imageFiles.reset();
    may3.addFileAtFirstIndex(platform::Value("a"));
    ASSERT_TRUE(may3.imageFiles);
    EXPECT_EQ(*may3.imageFiles, std::vector<platform::Value>{platform::Value("a")});
}

}  // namespace
}  // namespace timelinetest
