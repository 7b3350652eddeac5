// The day timeline and the month calendar against the emulator, in UTC+8 and west of UTC: days
// drawn as placeholders and refilled when their page arrives, scrolling to a chosen day, the
// header tap, and the month calendar's cover requests, taps and empty state.
#include <gtest/gtest.h>

#include "photos/zoned_timeline_fixture.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "photos/calendar/AlbumSortMonthListViewController.h"
#include "photos/calendar/CalendarExtension.h"
#include "photos/service/CloudPhotosManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "photos/service/TimeStructureManager.h"
#include "photos/timeline/AlbumListWorker.h"
#include "photos/timeline/AlbumSortDayListWorkerViewController.h"
#include "platform/foundation/date.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/collection_view.h"
#include "platform/ui/table_view.h"
#include "server/emulator.h"

namespace {

constexpr const char* kDayMonthCoverPath = "/photo/listPhotoCover.action";
constexpr const char* kDayMonthListPath = "/photo/listPhotoFile.action";

class TimelineDayMonthScreensTest : public zonedtimeline::ZonedTimelineTest {
protected:
    void TearDown() override {
        server().holdAnswers(kDayMonthListPath, false);
        server().releaseHeldRequests();
        ZonedTimelineTest::TearDown();
    }
    // Photos at 12:00 UTC, the same calendar day in both zones: 9 on 8 March 2015, 2 on 1 March,
    // 40 on 20 February; once for the suite's emulator.
    void seedPhotos() {
        static bool seeded = false;
        if (seeded) return;
        seeded = true;
        const auto noonUtc = [](int y, int m, int d) { return *platform::Calendar("UTC").date({y, m, d, 12, 0, 0, 0}); };
        const struct {
            platform::Date day;
            int count;
        } days[] = {{noonUtc(2015, 3, 8), 9}, {noonUtc(2015, 3, 1), 2}, {noonUtc(2015, 2, 20), 40}};
        for (const auto& [day, count] : days)
            for (int i = 0; i < count; ++i)
                ASSERT_TRUE(server().addPhoto(browsertest::kLogin,
                                              "d" + std::to_string(static_cast<std::int64_t>(day.secondsSince1970)) + "_" +
                                                  std::to_string(i) + ".jpg",
                                              1600000000, static_cast<std::int64_t>(day.secondsSince1970) + i));
    }
    // The months ("yyyy-MM" of beginDate) of the month cover requests (time type 1) logged so far.
    std::set<std::string> monthCoverRequests() {
        std::set<std::string> months;
        for (const auto& request : server().requestLog())
            if (request.path == kDayMonthCoverPath && request.param("timeType") == "1")
                months.insert(request.param("beginDate").value_or("").substr(0, 7));
        return months;
    }
    std::size_t monthCoverRequestCount() {
        std::size_t count = 0;
        for (const auto& request : server().requestLog())
            count += request.path == kDayMonthCoverPath && request.param("timeType") == "1" ? 1 : 0;
        return count;
    }
    // Pushes the month calendar over the seeded photos with its calendar zero high, so that no day
    // cell shows when the months arrive, and waits for the months; answers the calendar's full frame.
    platform::Rect pushMonthWithoutDayCells(const std::shared_ptr<AlbumSortMonthListViewController>& month) {
        seedPhotos();
        loadTimeStructure();
        server().clearRequests();
        navigation->pushViewController(month, false);
        navigation->view()->layoutIfNeeded();
        const auto full = month->calendarView->frame();
        month->calendarView->setFrame({full.x(), full.y(), full.width(), 0});
        EXPECT_TRUE(settleUntil([&] { return month->monthsDataSource.size() == 2; }));
        return full;
    }
    // The month cover requests logged before one asked now (for January 2014) has been answered,
    // without letting the clock move; the log is emptied after.
    std::set<std::string> monthCoverRequestsBeforeALaterOne() {
        const auto answered = std::make_shared<std::atomic<bool>>(false);
        PhotoServiceCenter::instance().cloudPhotosManager()->queryCoverListForMonth(
            cal_localDateForDayStamp(cal_dateWithYearMonthDay(2014, 1, 1)), true,
            [answered](std::optional<CloudCoverList>, std::optional<CloudAPIError>) {
                platform::RunLoop::main().post([answered] { *answered = true; });
            });
        EXPECT_TRUE(runMainUntil([&] { return answered->load(); }, 60));
        EXPECT_TRUE(monthCoverRequests().contains("2014-01"));
        auto months = monthCoverRequests();
        months.erase("2014-01");
        server().clearRequests();
        return months;
    }
    // The months of the calendar's sections with day cells on screen.
    static std::set<std::string> visibleMonths(AlbumSortMonthListViewController& month) {
        std::set<std::string> months;
        for (const auto section : month.calendarView->currentDisplaySections())
            months.insert(platform::DateFormatter("yyyy-MM", "en_US", "UTC")
                              .string(month.calendarView->monthDatas.at(static_cast<std::size_t>(section))));
        return months;
    }
    std::shared_ptr<AlbumSortDayListWorkerViewController> showDays() {
        auto day = AlbumSortDayListWorkerViewController::initLoadFolderId(
            DateImageListWorkerViewController::kAllImagesFolderId, DateImageListWorkerViewController::kImageSystemFolderId);
        day->setPersonPhotoDelegate(container);
        navigation->pushViewController(day, false);
        return day;
    }
    // Sizes of the strips of a section and how many of their entries are photos.
    static std::pair<std::vector<std::size_t>, std::size_t> strips(const AlbumListWorker& worker, std::size_t section) {
        std::pair<std::vector<std::size_t>, std::size_t> found;
        for (const auto& row : worker.currentListWokerData()->sectionDataList.at(section)->itemDataList) {
            const auto item = std::dynamic_pointer_cast<DateImageListItemData>(row);
            if (!item || !item->multiImageitemWorkerData) {
                ADD_FAILURE() << "a row that is no strip";
                continue;
            }
            const auto& strip = item->multiImageitemWorkerData;
            found.first.push_back(strip->images.size());
            for (const auto& entry : strip->images) found.second += entry ? 1 : 0;
        }
        return found;
    }
    std::optional<platform::ui::IndexPath> firstVisibleRow(platform::ui::TableView& table) {
        ui.advance(0.5);
        table.layoutIfNeeded();
        const auto rows = table.indexPathsForVisibleRows();
        if (rows.empty()) return std::nullopt;
        return rows.front();
    }

};

TEST_P(TimelineDayMonthScreensTest, DaysShowPlaceholdersUntilTheirPageArrivesAndAHeaderOpensTheMonth) {
    seedPhotos();
    server().holdAnswers(kDayMonthListPath, true);
    const auto day = showDays();
    ASSERT_TRUE(settleUntil([&] { return day->dataListSource.size() == 3 && day->assetListWorker; }));
    const auto& worker = *day->assetListWorker;
    EXPECT_EQ(strips(worker, 0), (std::pair<std::vector<std::size_t>, std::size_t>{{4, 4, 1}, 0}));
    EXPECT_EQ(strips(worker, 1), (std::pair<std::vector<std::size_t>, std::size_t>{{2}, 0}));
    EXPECT_TRUE(ui.saveScreenshot(platform::fs::join(sandbox->home(), "day-timeline-placeholders.png")));

    server().holdAnswers(kDayMonthListPath, false);
    server().releaseHeldRequests();
    ASSERT_TRUE(settleUntil([&] { return strips(*day->assetListWorker, 0).second == 9; }));
    EXPECT_EQ(strips(*day->assetListWorker, 0).first, (std::vector<std::size_t>{4, 4, 1}));
    EXPECT_TRUE(ui.saveScreenshot(platform::fs::join(sandbox->home(), "day-timeline-loaded.png")));

    // A tap on a placeholder opens nothing.
    day->didSelectedPhotoFile(nullptr, day->assetListWorker->getCurrentLoadedPhotoList());
    EXPECT_EQ(navigation->topViewController(), day);

    ui.tap("2015-03-08");
    ASSERT_EQ(container->months.size(), 1u);
    EXPECT_EQ(platform::DateFormatter("yyyy-MM-dd").string(container->months[0]), "2015-03-08");
}

TEST_P(TimelineDayMonthScreensTest, AChosenDayIsScrolledToOrTheDayBeforeItWithAToast) {
    seedPhotos();
    const auto day = showDays();
    ASSERT_TRUE(settleUntil([&] { return day->dataListSource.size() == 3 && !day->reloading; }));
    const auto table = day->dataTableView();
    const struct {
        platform::Date chosen;
        std::optional<std::int64_t> section;   // none: no scroll
        bool toast;
    } cases[] = {
        {local(2015, 3, 1), 1, false},     // a day with photos
        {local(2015, 3, 5), 0, true},      // between two days: the day before it in list order
        {local(2015, 2, 22), 1, true},
        {local(2015, 1, 1), std::nullopt, true},   // earlier than all: only the toast
    };
    for (const auto& c : cases) {
        day->scrollToRowAtIndexPath(platform::ui::IndexPath::forRow(2, 2), platform::ui::TableView::ScrollPosition::Top, false);
        ui.advance(3);   // earlier toasts go
        const auto before = firstVisibleRow(*table);
        day->setCurDate(c.chosen);
        day->scrollToDateAndLoad(false);
        EXPECT_FALSE(day->curDate());
        EXPECT_EQ(ui.findByText("所选日期无照片") != nullptr, c.toast) << c.chosen.secondsSince1970;
        const auto after = firstVisibleRow(*table);
        EXPECT_EQ(after, c.section ? platform::ui::IndexPath::forRow(0, *c.section) : before) << c.chosen.secondsSince1970;
    }
}

TEST_P(TimelineDayMonthScreensTest, WithoutMonthsTheCalendarShowsTheEmptyTipAndAsksForNothing) {
    auto month = std::make_shared<AlbumSortMonthListViewController>();
    navigation->pushViewController(month, false);
    ui.advance(2);
    EXPECT_TRUE(month->monthsDataSource.empty());
    EXPECT_FALSE(month->emptyTipView()->isHidden());
    EXPECT_TRUE(ui.findByText("您的Aurin云中没有照片哦，快来备份吧！"));
    EXPECT_TRUE(monthCoverRequests().empty());
}

TEST_P(TimelineDayMonthScreensTest, TheMonthCalendarAsksForEachVisibleMonthAndOpensACoveredDay) {
    seedPhotos();
    loadTimeStructure();
    auto month = std::make_shared<AlbumSortMonthListViewController>();
    month->setPersonPhotoDelegate(container);
    month->setCurDate(cal_dateWithYearMonthDay(2015, 3, 1));
    navigation->pushViewController(month, false);
    ASSERT_TRUE(settleUntil([&] {
        return month->monthsDataSource.size() == 2 && !month->calendarView->currentDisplaySections().empty() &&
               monthCoverRequests() == visibleMonths(*month);
    }));
    EXPECT_TRUE(monthCoverRequests().contains("2015-03"));
    EXPECT_TRUE(ui.saveScreenshot(platform::fs::join(sandbox->home(), "month-calendar.png")));

    // A covered day returns to the day timeline at that day.
    auto cover = std::make_shared<CARespPhotoCoverFile>();
    cover->shootTime = local(2015, 3, 8);
    month->tempMonthCoverDict["2015-03"] = {cover};
    month->calendarView->reloadDataForMonth(cal_dateWithYearMonthDay(2015, 3, 1));
    const auto grid = month->calendarView->collectionView.lock();
    const auto path = month->calendarView->indexPathForDate(cal_dateWithYearMonthDay(2015, 3, 8));
    ASSERT_TRUE(grid && path);
    grid->layoutIfNeeded();
    const auto cell = grid->cellForItemAtIndexPath(*path);
    ASSERT_TRUE(cell);
    ui.tap(*cell);
    ASSERT_EQ(container->days.size(), 1u);
    EXPECT_EQ(dayDescription(container->days[0]), "2015-3-8");

}

TEST_P(TimelineDayMonthScreensTest, TheCoverRequestWaitsASecondAtATimeUntilDayCellsShow) {
    auto month = std::make_shared<AlbumSortMonthListViewController>();
    const auto full = pushMonthWithoutDayCells(month);
    ASSERT_EQ(month->monthsDataSource.size(), 2u);
    month->calendarView->layoutIfNeeded();
    ASSERT_TRUE(month->calendarView->currentDisplaySections().empty());

    // The tries one and two seconds after the months arrived find no cells; from then on cells
    // show, and no request is made before the next try.
    ui.advance(2.05);
    month->calendarView->setFrame(full);
    ui.advance(0.85);
    EXPECT_EQ(monthCoverRequestsBeforeALaterOne(), std::set<std::string>{});

    // The try three seconds after the months asks once per visible month.
    ui.advance(0.15);
    ASSERT_TRUE(settleUntil([&] { return monthCoverRequests() == visibleMonths(*month); }));
    EXPECT_EQ(monthCoverRequestCount(), visibleMonths(*month).size());
}

TEST_P(TimelineDayMonthScreensTest, TheCoverRetryStopsWhenTheMonthCalendarIsLeft) {
    auto month = std::make_shared<AlbumSortMonthListViewController>();
    const auto full = pushMonthWithoutDayCells(month);
    ASSERT_EQ(month->monthsDataSource.size(), 2u);
    navigation->popViewController(false);

    // Day cells would show now, but no try is left to see them.
    month->calendarView->setFrame(full);
    ui.advance(3);
    month->calendarView->layoutIfNeeded();
    ASSERT_FALSE(month->calendarView->currentDisplaySections().empty());
    EXPECT_EQ(monthCoverRequestsBeforeALaterOne(), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Zones, TimelineDayMonthScreensTest, ::testing::Values("Asia/Shanghai", "America/Phoenix"),
                         [](const auto& info) { return std::string(info.param[1] == 's' ? "East" : "West"); });

}  // namespace
