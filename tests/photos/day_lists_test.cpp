/*
 * Drives the photo manager against the emulator and checks both what it answers and which requests
 * it sends. A day's list starts as null placeholders, pages of 30 replace them, and a list stays
 * fresh for 1800 seconds of the test clock. Most tests add photos, run a query whose block puts
 * its answer into an Arrivals object, wait for it, and then compare the held lists with the
 * request log. The log is cleared after the setup where only later requests count, and settle()
 * comes before checks that nothing more was sent.
 */
#include "timeline_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <set>

#include "photos/service/CloudPhotoDate.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/keyed_archive.h"

namespace timelinetest {
namespace {

using ::testing::ElementsAre;

// Placeholders become id 0, so the result has the same length and order as the list.
std::vector<std::int64_t> idsOf(const CloudPhotoList& list) {
    std::vector<std::int64_t> ids;
    for (const auto& photo : list) ids.push_back(photo ? photo->fileId : 0);
    return ids;
}

class DayListTest : public TimelineTest {
protected:
    // Loads the whole day (all pages) and waits for every page's answer.
    CloudPhotoList loadDay(platform::Date date, std::int64_t count) {
        // Shared with the block, so an answer that comes after this helper has returned still has
        // somewhere to go.
        auto answers = std::make_shared<Arrivals<ListAnswer>>();
        // Rounds up to whole pages of 30: 30 photos give 1, 31 give 2. A count of 0 still gives
        // one page, and the last index below is held at 0 for the same reason.
        const std::int64_t pages = std::max<std::int64_t>(1, (count + 29) / 30);
        manager().queryHaveTimePhotoFileListForDate(date, count, 0, std::max<std::int64_t>(count - 1, 0), false, collect(answers));
        // The day counts as loaded once no placeholder is left in it.
        EXPECT_TRUE(testsupport::runMainUntil([&] { return placeholders(*manager().getCurrentPhotoList(date)) == 0; }));
        settle();
        // At least, not exactly: a request that is started again may answer twice.
        EXPECT_GE(answers->size(), static_cast<std::size_t>(pages));
        return manager().getCurrentPhotoList(date).value_or(CloudPhotoList{});
    }
    // A file that does not hold a dictionary reads as an empty one.
    static platform::Dictionary cacheFile(const std::string& path) {
        const auto root = platform::KeyedUnarchiver::unarchiveFile(path);
        return root && root->asDictionary() ? *root->asDictionary() : platform::Dictionary{};
    }
};

TEST(DayListPagesTest, IndexRangesMapToPages) {
    // Without network every page answers at once, so the pages asked for can be counted.
    struct Case {
        std::int64_t begin, end;
        std::size_t pages;
    };
    // Indexes count from 0 and pages from 1, so index i lies on page i/30 + 1. For 25..65 that is
    // pages 1 to 3; 29..30 crosses a border and needs two pages, while 30..30 needs only page 2.
    for (const Case c : {Case{0, 29, 1}, Case{25, 65, 3}, Case{30, 30, 1}, Case{29, 30, 2}}) {
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
        // The network manager learns of the change only through a check of its own, so one is
        // started unless one is running, and the wait lasts until the status reads 0.
        ASSERT_TRUE(testsupport::runMainUntil([] {
            auto& network = NetWorkManager::instance();
            if (!network.isChecking() && network.networkStatus() != 0) network.checkReachable();
            return !network.isChecking() && network.networkStatus() == 0;
        }));
        // A new sandbox and manager for each case, so that no page can be answered from what an
        // earlier case left behind.
        TemporarySandbox sandbox;
        auto manager = CloudPhotosManager::create();
        auto answers = std::make_shared<Arrivals<ListAnswer>>();
        manager->queryHaveTimePhotoFileListForDate(platform::Date{1.5e9}, 100, c.begin, c.end, false, collect(answers));
        EXPECT_EQ(answers->size(), c.pages) << c.begin << ".." << c.end;
        // The simulated status is shared by the whole process and must not reach the next test.
        platform::Reachability::reset();
    }
}

TEST_F(DayListTest, PagesAreRequestedForTheRangeAndAShortPageEndsTheDay) {
    const platform::Date may3 = at(2016, 5, 3, 9);
    addPhotos(40, may3);
    addPhotos(2, at(2016, 5, 4, 0, 0, 0), "next");   // the day after: outside the range
    // Which page's answer comes first.
    for (const std::int64_t first : {1, 2, 3}) {
        SCOPED_TRACE(first);
        // A new engine: answers of the round before that are still on their way reach nobody.
        manager_ = CloudPhotosManager::create();
        settle();
        clock().advance(1801);   // the first page cached by the round before is stale again
        emulator().clearRequests();
        // With the answers held back, all three requests are open at once and the placeholders can
        // be looked at before a page replaces them.
        emulator().holdAnswers(kListPath, true);
        auto answers = std::make_shared<Arrivals<ListAnswer>>();
        // The caller believes in 45 photos while the service has 40, and the range runs past both.
        // Indexes 25 to 65 touch pages 1, 2 and 3.
        manager().queryHaveTimePhotoFileListForDate(may3, 45, 25, 65, false, collect(answers));

        const auto pages = manager().getDatePages(may3);
        // 45 expected photos fill page 1 with 30 placeholders and page 2 with 15. Page 3 is asked
        // for but gets no placeholders.
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(placeholders(pages.at(1)), 30u);
        EXPECT_EQ(placeholders(pages.at(2)), 15u);
        ASSERT_TRUE(waitHeld(kListPath, 3));
        const auto requests = logged(kListPath);
        ASSERT_EQ(requests.size(), 3u);
        std::set<std::string> numbers;
        for (const auto& request : requests) {
            EXPECT_EQ(request.method, "GET");
            numbers.insert(request.param("pageNum").value_or(""));
            EXPECT_EQ(request.param("pageSize"), "30");
            EXPECT_EQ(request.param("phType"), "0");
            // The bounds span the whole day, although the date passed in is nine o'clock.
            EXPECT_EQ(request.param("beginDate"), "2016-05-03 00:00:00");
            EXPECT_EQ(request.param("endDate"), "2016-05-03 23:59:59");
        }
        // Compared as a set, because the requests may reach the service in any order.
        EXPECT_EQ(numbers, (std::set<std::string>{"1", "2", "3"}));

        // Holding is switched off before anything is released, so that a request started again is
        // not caught. Then the chosen page goes first and the others follow.
        emulator().holdAnswers(kListPath, false);
        ASSERT_TRUE(emulator().releaseHeldRequest(
            kListPath, [&](const emu::RecordedRequest& r) { return r.param("pageNum") == std::to_string(first); }));
        emulator().releaseHeldRequests();
        // Each page's answer has been merged once its block ran. The runner may start a running
        // request again: then a page answers 4000 or twice.
        ASSERT_TRUE(testsupport::runMainUntil([&] {
            std::set<std::size_t> received;
            for (const auto& answer : answers->items())
                if (answer.code == 0 && answer.received) received.insert(answer.received->size());
            // The 40 photos split into 30, 10 and 0, so these three sizes show that each page has
            // been answered.
            return received == std::set<std::size_t>{0, 10, 30};
        }));
        settle();
        for (const auto& answer : answers->items()) EXPECT_TRUE(answer.code == 0 || answer.code == 4000) << answer.code;
        const auto list = *manager().getCurrentPhotoList(may3);
        // The short second page cuts the day from the expected 45 to the real 40; the five spare
        // placeholders must go, whichever page came first.
        EXPECT_EQ(list.size(), 40u);
        EXPECT_EQ(placeholders(list), 0u);
        // A page merged twice or in the wrong place would leave fewer than 40 distinct ids.
        std::set<std::int64_t> distinct;
        for (const auto& photo : list) distinct.insert(photo ? photo->fileId : 0);
        EXPECT_EQ(distinct.size(), 40u);
    }
}

TEST_F(DayListTest, AFreshDayIsAnsweredFromMemoryUntil1800SecondsHavePassed) {
    const platform::Date day = at(2016, 5, 3, 9);
    addPhotos(3, day);
    struct Case {
        double after;
        bool requested;
    };
    // Both sides of the limit: at exactly 1800 seconds the list is still fresh, one second later
    // it is not.
    for (const Case c : {Case{1800, false}, Case{1801, true}}) {
        SCOPED_TRACE(c.after);
        // Without this the second round would find the first round's list still fresh at 1800
        // seconds and would not load it anew.
        manager().processLogout();
        ASSERT_EQ(loadDay(day, 3).size(), 3u);
        emulator().clearRequests();
        clock().advance(c.after);
        auto answers = std::make_shared<Arrivals<ListAnswer>>();
        manager().queryHaveTimePhotoFileListForDate(day, 3, 0, 2, false, collect(answers));
        if (c.requested) {
            ASSERT_TRUE(answers->waitFor(1));
        } else {
            ASSERT_EQ(answers->size(), 1u);   // at once
            EXPECT_EQ(idsOf(*answers->items()[0].day).size(), 3u);
        }
        // Gives a request sent late the time to show up in the log before it is counted.
        settle();
        EXPECT_EQ(logged(kListPath).size(), c.requested ? 1u : 0u);
    }
}

TEST_F(DayListTest, WithoutNetworkQueriesAnswerAtOnceWith3003AndSendNothing) {
    const platform::Date day = at(2016, 5, 3, 9);
    setNetwork(platform::NetworkStatus::NotReachable);
    auto lists = std::make_shared<Arrivals<ListAnswer>>();
    manager().queryHaveTimePhotoFileListForDate(day, 5, 0, 4, false, collect(lists));
    manager().queryPhotoFileListWithBeginDate(day, day, 30, true, 0, collect(lists));
    manager().queryUnknownTimePhotoFileListWithPageSize(30, true, 1, collect(lists));
    // Checked without running the main loop, so the three answers must have come within the calls
    // themselves.
    ASSERT_EQ(lists->size(), 3u);
    for (const auto& answer : lists->items()) EXPECT_EQ(answer.code, 3003);
    EXPECT_EQ(placeholders(*lists->items()[0].day), 5u);   // placeholders included

    std::vector<std::int64_t> codes;
    // 0 stands for an answer without an error. These two blocks also run within the call, as the
    // vector is compared right after.
    manager().queryCoverListForMonth(at(2016, 5, 1, 0), true, [&](auto, std::optional<CloudAPIError> e) { codes.push_back(e ? e->code : 0); });
    manager().queryAllYearCoverList([&](auto, std::optional<CloudAPIError> e) { codes.push_back(e ? e->code : 0); }, true);
    EXPECT_EQ(codes, (std::vector<std::int64_t>{3003, 3003}));
    Arrivals<std::int64_t> structure;
    manager().queryTimeStrutureListType(0, [&](auto, std::optional<CloudAPIError> e) { structure.put(e ? e->code : 0); });
    // Unlike the others, this answer is waited for and need not come within the call.
    ASSERT_TRUE(structure.waitFor(1));
    EXPECT_EQ(structure.items()[0], 3003);
    settle();
    EXPECT_TRUE(emulator().requestLog().empty());
}

TEST_F(DayListTest, DeletingTheLastPhotoOfADayEmptiesItEverywhere) {
    const platform::Date lonely = at(2016, 5, 3, 9), busy = at(2016, 5, 1, 9);
    const auto lonelyId = addPhotos(1, lonely, "l")[0];
    addPhotos(2, busy, "b");
    Arrivals<int> structure;
    // The time structure must be loaded before the delete, so that the day can be seen to vanish
    // from it.
    manager().queryTimeStrutureListType(0, [&](auto, auto) { structure.put(0); });
    ASSERT_TRUE(structure.waitFor(1));
    const CloudPhotoList day = loadDay(lonely, 1);
    ASSERT_EQ(day.size(), 1u);
    // The second day is loaded too, because the result is expected to list it beside the emptied
    // one.
    ASSERT_EQ(loadDay(busy, 2).size(), 2u);
    emulator().clearRequests();

    // The reply runs through the hook that reporting installs.
    auto hooked = std::make_shared<std::atomic<int>>(0);
    using DeleteReply = void(CloudPhotosManager&, const CloudPhotoList&, std::int64_t, const CloudAPIError&,
                             const CloudPhotosManager::DeleteResultBlock&);
    const auto hook = platform::Interceptors::install<DeleteReply>(
        "CloudPhotosManager", "CloudPhotosManager::processDeletePhotos", platform::Interceptors::Scope::ExactClass,
        [hooked](CloudPhotosManager& self, const CloudPhotoList& photos, std::int64_t type, const CloudAPIError& error,
                 const CloudPhotosManager::DeleteResultBlock& block, const platform::Interceptors::Next<DeleteReply>& next) {
            // Counts the reply and passes it on. Without the call to next the real handler would
            // not run and the delete would never report back.
            ++*hooked;
            next(self, photos, type, error, block);
        });
    Arrivals<std::vector<CloudPhotosManager::DayEntry>> results;
    manager().deletePhotos(day, 0, [&](auto days, auto, const CloudAPIError& error) {
        // Success comes as an error object with code 0, not as a missing one.
        EXPECT_EQ(error.code, 0);
        results.put(days.value_or(std::vector<CloudPhotosManager::DayEntry>{}));
    });
    ASSERT_TRUE(results.waitFor(1));
    platform::Interceptors::remove(hook);
    EXPECT_EQ(hooked->load(), 1);
    const auto requests = emulator().requestLog();
    // The delete is the only request: the lists are brought up to date without loading the days
    // again.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/batchDeleteFile.action");
    EXPECT_EQ(emulator().lastRequest("/batchDeleteFile.action")->param("fileIdList"), std::to_string(lonelyId));

    std::vector<std::pair<std::string, std::size_t>> days;
    const auto result = results.items();
    for (const auto& entry : result[0]) days.emplace_back(CloudPhotosManager::dayKey(entry.date), entry.photos.size());
    // The emptied day stays in the result with 0 photos, which tells the caller to clear it, and
    // the days come in date order.
    EXPECT_THAT(days, ElementsAre(std::pair<std::string, std::size_t>{"2016-05-01", 2},
                                  std::pair<std::string, std::size_t>{"2016-05-03", 0}));
    // The cache file keeps the day's key with an empty array, whereas the time structure below
    // drops the day altogether.
    const platform::Value cached = cacheFile(CloudPhotosManager::getPhotoListCachePath()).at("2016-05-03");
    ASSERT_TRUE(cached.asArray());
    EXPECT_TRUE(cached.asArray()->empty());
    std::vector<std::string> remaining;
    for (const auto& d : manager().timeStructureMgr()->dayTimes()) remaining.push_back(CloudPhotosManager::dayKey(d->date));
    EXPECT_THAT(remaining, ElementsAre("2016-05-01"));

    // Placeholders only: nothing is sent and the block is never called.
    bool called = false;
    manager().deletePhotos(CloudPhotoList{nullptr, nullptr}, 0, [&](auto, auto, auto) { called = true; });
    // Time for a wrong request or a late call of the block to appear before both are ruled out.
    settle();
    EXPECT_FALSE(called);
    EXPECT_EQ(emulator().requestLog().size(), 1u);
}

TEST_F(DayListTest, SettingAShootTimeMovesPhotosIntoTheirDay) {
    const platform::Date target = at(2016, 5, 3, 10, 11, 12);
    const auto already = addPhotos(1, at(2016, 5, 3, 8), "k")[0];
    std::vector<std::int64_t> loose;
    for (int i = 0; i < 4; ++i) loose.push_back(addPhoto("u" + std::to_string(i) + ".jpg", std::nullopt));
    Arrivals<int> structure;
    manager().queryTimeStrutureListType(0, [&](auto, auto) { structure.put(0); });
    ASSERT_TRUE(structure.waitFor(1));
    // The target day is loaded first, so the move has a held list to add to.
    ASSERT_THAT(idsOf(loadDay(target, 1)), ElementsAre(already));
    auto answers = std::make_shared<Arrivals<ListAnswer>>();
    manager().queryUnknownTimePhotoFileListWithPageSize(30, true, 1, collect(answers));
    ASSERT_TRUE(answers->waitFor(1));
    const CloudPhotoList noDate = *answers->items()[0].noDate;
    ASSERT_GE(noDate.size(), 4u);   // perhaps with the demo's own picture
    // Three of the four loose photos, picked by id, since the list may hold others. One stays
    // behind, so the list handed back is not empty.
    CloudPhotoList chosen;
    for (const auto& photo : noDate)
        if (chosen.size() < 3 && std::find(loose.begin(), loose.end(), photo->fileId) != loose.end()) chosen.push_back(photo);
    ASSERT_EQ(chosen.size(), 3u);
    emulator().clearRequests();

    Arrivals<CloudPhotoList> left;
    manager().setShootTimeForPhotoList(chosen, target, [&](CloudPhotoList list, const CloudAPIError& error) {
        EXPECT_EQ(error.code, 0);
        left.put(std::move(list));
    });
    ASSERT_TRUE(left.waitFor(1));
    const auto request = emulator().lastRequest("/photo/setShootTime.action");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    // The ids go out in the order chosen, joined with semicolons.
    EXPECT_EQ(request->param("phFileIdList"), std::to_string(chosen[0]->fileId) + ";" + std::to_string(chosen[1]->fileId) +
                                                  ";" + std::to_string(chosen[2]->fileId));
    EXPECT_EQ(request->param("shootTime"), "2016-05-03 10:11:12");
    // The block receives the photos still without a date, that is the old list less the three
    // moved.
    EXPECT_EQ(left.items()[0].size(), noDate.size() - 3);
    // The moved photos follow the one already there, in the order chosen.
    EXPECT_THAT(idsOf(*manager().getCurrentPhotoList(target)),
                ElementsAre(already, chosen[0]->fileId, chosen[1]->fileId, chosen[2]->fileId));
    const auto days = manager().timeStructureMgr()->dayTimes();
    ASSERT_EQ(days.size(), 1u);
    // The day's count grows from 1 to 4 without a new time structure query.
    EXPECT_EQ(days[0]->count, 4);

    // Setting the shoot time of nothing sends nothing and answers the list at once.
    std::optional<std::size_t> answered;
    manager().setShootTimeForPhotoList({}, target, [&](CloudPhotoList list, const CloudAPIError&) { answered = list.size(); });
    // Compared right after the call; an answer that came later would leave the optional empty.
    EXPECT_EQ(answered, noDate.size() - 3);
}

TEST_F(DayListTest, AFurtherPageAppendsWhenItLinesUpElseEverythingIsFetchedAgain) {
    for (int i = 0; i < 65; ++i) addPhoto("u" + std::to_string(i) + ".jpg", std::nullopt);
    struct Case {
        std::int64_t firstPageSize;   // what is held before the further page
        std::string pageNum, pageSize;
    };
    // 60 held photos are two full pages of 30, so page 3 starts at index 60 and can be appended.
    // With 45 held, page 3 would leave a gap from 45 to 59, so the first 3 x 30 = 90 are fetched
    // as one page instead.
    for (const Case& c : {Case{60, "3", "30"}, Case{45, "1", "90"}}) {
        SCOPED_TRACE(c.firstPageSize);
        auto answers = std::make_shared<Arrivals<ListAnswer>>();
        manager().queryUnknownTimePhotoFileListWithPageSize(c.firstPageSize, true, 1, collect(answers));
        ASSERT_TRUE(answers->waitFor(1));
        // The further page is judged against exactly this number, so the round must not start with
        // more or fewer photos held.
        ASSERT_EQ(manager().getCurrentNoDatePhotos().size(), static_cast<std::size_t>(c.firstPageSize));
        emulator().clearRequests();
        manager().queryMoreUnknownTimePhotoFileListWithPageSize(30, 3, 1, collect(answers));
        ASSERT_TRUE(answers->waitFor(2));
        const auto requests = logged(kListPath);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].param("pageNum"), c.pageNum);
        EXPECT_EQ(requests[0].param("pageSize"), c.pageSize);
        EXPECT_EQ(requests[0].param("phType"), "1");
        const CloudPhotoList all = manager().getCurrentNoDatePhotos();
        // At least the 65 added here; the service may hold undated pictures of its own.
        EXPECT_GE(all.size(), 65u);
        const auto ids = idsOf(all);
        EXPECT_EQ(std::set<std::int64_t>(ids.begin(), ids.end()).size(), all.size());   // nothing twice
    }
}

TEST_F(DayListTest, ATimeStructureQueryMakesTheNextCoverQueriesAskTheService) {
    addPhotos(2, at(2016, 5, 3, 9));
    const platform::Date may = at(2016, 5, 1, 0);
    // Runs one cover query to its end and gives the number of covers. 0 means that no list came or
    // that no answer arrived in time.
    const auto coversOnce = [&](auto query) {
        Arrivals<std::size_t> covers;
        query([&](std::optional<CloudCoverList> list, std::optional<CloudAPIError>) { covers.put(list ? list->size() : 0); });
        EXPECT_TRUE(covers.waitFor(1));
        settle();
        return covers.items().empty() ? std::size_t{0} : covers.items()[0];
    };
    // False lets the manager answer from memory while its covers are fresh, which the request
    // counts below rely on.
    const auto month = [&](auto block) { manager().queryCoverListForMonth(may, false, block); };
    const auto years = [&](auto block) { manager().queryAllYearCoverList(block, false); };
    EXPECT_EQ(coversOnce(month), 1u);
    EXPECT_EQ(coversOnce(years), 1u);
    EXPECT_EQ(coversOnce(month), 1u);   // loaded and fresh: from memory
    EXPECT_EQ(coversOnce(years), 1u);
    // Four queries but two requests: one for the month and one for the years.
    EXPECT_EQ(logged(kCoverPath).size(), 2u);
    // The month was asked for first and waited for, so its request is the first in the log. It
    // covers 1 to 31 May as plain dates without a time.
    const auto monthRequest = logged(kCoverPath)[0];
    EXPECT_EQ(monthRequest.param("beginDate"), "2016-05-01");
    EXPECT_EQ(monthRequest.param("endDate"), "2016-05-31");
    EXPECT_EQ(monthRequest.param("timeType"), "1");

    Arrivals<int> structure;
    manager().queryTimeStrutureListType(0, [&](auto, auto) { structure.put(0); });
    ASSERT_TRUE(structure.waitFor(1));
    coversOnce(month);
    coversOnce(years);
    // Both covers are asked for once more, 2 + 2 = 4, although no time has been added to the
    // clock: the structure query alone ended their use from memory.
    EXPECT_EQ(logged(kCoverPath).size(), 4u);
}

TEST_F(DayListTest, AnAnswerToARequestSentBeforeSignOutReachesNoList) {
    const platform::Date day = at(2016, 5, 3, 9);
    addPhotos(3, day);
    emulator().holdAnswers(kListPath, true);
    auto answers = std::make_shared<Arrivals<ListAnswer>>();
    manager().queryHaveTimePhotoFileListForDate(day, 3, 0, 2, false, collect(answers));
    // Sign-out has to come after the request has reached the service; earlier, the test would not
    // cover an answer already under way.
    ASSERT_TRUE(waitHeld(kListPath, 1));
    manager().processLogout();
    emulator().holdAnswers(kListPath, false);
    emulator().releaseHeldRequests();
    settle();
    // The day may be missing altogether or still hold placeholders. Both are fine, as long as no
    // real photo got in.
    const auto list = manager().getCurrentPhotoList(day).value_or(CloudPhotoList{});
    EXPECT_TRUE(std::none_of(list.begin(), list.end(), [](const auto& photo) { return photo != nullptr; }));
    // The block need not be called at all, but if it is, it must not report success.
    for (const auto& answer : answers->items()) EXPECT_NE(answer.code, 0);
}

}  // namespace
}  // namespace timelinetest
