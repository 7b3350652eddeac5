// The photos page on screen: its tip bar follows the automatic backup setting live; the year
// overview over the emulator's covers; the day timeline's batch limit. Run in UTC+8 and in a zone
// west of UTC.
#include <gtest/gtest.h>

#include "photos/zoned_timeline_fixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "backup/PhotoAutoBackupService.h"
#include "photos/calendar/AlbumSortMonthListViewController.h"
#include "photos/calendar/CalendarExtension.h"
#include "photos/service/CloudPhotoDate.h"
#include "photos/service/CloudPhotosManager.h"
#include "photos/service/PhotoServiceCenter.h"
#include "photos/timeline/AlbumSortDayListWorkerViewController.h"
#include "photos/timeline/AlbumSortYearListViewController.h"
#include "photos/timeline/PhotoListViewController.h"
#include "platform/foundation/file_manager.h"
#include "storage/Util.h"
#include "platform/foundation/date.h"
#include "platform/ui/collection_view.h"
#include "server/emulator.h"

namespace {

constexpr const char* kScreensCoverPath = "/photo/listPhotoCover.action";

class PhotoTimelineScreensTest : public zonedtimeline::ZonedTimelineTest {
protected:
    // Writes the photos straight into the server. A name joins the shot second and the index, so
    // calls with different shot times never clash, and the shoot times lie one second apart.
    // ASSERT_TRUE leaves only this helper on failure; the calling test runs on.
    void addPhotos(int count, platform::Date shot) {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(server().addPhoto(browsertest::kLogin, "s" + std::to_string(shot.secondsSince1970) + "_" +
                                                                   std::to_string(i) + ".jpg",
                                          1600000000, static_cast<std::int64_t>(shot.secondsSince1970) + i));
    }
    // Month cover requests (time type 1) logged so far.
    int monthCoverRequests() {
        int count = 0;
        for (const auto& request : server().requestLog()) {
            if (request.path != kScreensCoverPath) continue;
            for (const auto& [key, value] : request.params) count += key == "timeType" && value == "1";
        }
        return count;
    }
};

TEST_P(PhotoTimelineScreensTest, TheTipBarFollowsTheAutomaticBackupSettingLive) {
    auto& backup = PhotoAutoBackupService::instance();
    // The service is a shared instance, so the value found here is put back at the end. The checks
    // in between are EXPECTs, which let the test reach that last line even when a height is wrong.
    const bool was = backup.enableAutoBackupProperty().value();
    auto page = std::make_shared<PhotoListViewController>();
    navigation->pushViewController(page, false);
    ui.advance(0);
    backup.enableAutoBackupProperty().set(false);
    EXPECT_EQ(page->autoBackupTipView->frame().height(), 30);
    backup.enableAutoBackupProperty().set(true);
    EXPECT_EQ(page->autoBackupTipView->frame().height(), 0);
    backup.enableAutoBackupProperty().set(was);
}

TEST_P(PhotoTimelineScreensTest, TheYearOverviewShowsMonthCoversInTheirSlotsAndOpensTheMonth) {
    // The expected slots follow from four months to a row: March is (3-1)/4 = row 0, slot 2, and
    // October is (10-1)/4 = row 2, slot 1. Twelve months make the three rows.
    addPhotos(2, local(2015, 3, 8));
    addPhotos(1, local(2015, 10, 2));
    loadTimeStructure();
    auto years = std::make_shared<AlbumSortYearListViewController>();
    // The container notes the months handed to it as delegate; the taps at the end are judged by
    // that list.
    years->setPersonPhotoDelegate(container);
    years->setCurDate(local(2015, 3, 8));
    navigation->pushViewController(years, false);
    // Reads the field again on each call, because it may still be null while the wait below polls.
    const auto worker = [&] { return years->albumYearListWorker; };
    ASSERT_TRUE(settleUntil([&] { return worker() && worker()->allyearCover.contains(2015) && !years->isWaitProgressShown(); }));
    // One section for 2015 (other tests' years may list too).
    const std::int64_t section = worker()->sectionForYear(2015);
    const auto rows = worker()->currentListWokerData()->sectionDataList.at(static_cast<std::size_t>(section))->itemDataList;
    ASSERT_EQ(rows.size(), 3u);
    const auto row = [&](std::size_t r) {
        return std::dynamic_pointer_cast<YearImageListItemData>(rows[r])->yearImageListItemWorkerData;
    };
    ASSERT_TRUE(row(0)->coverDataAtIndex(2)->cover);
    ASSERT_TRUE(row(2)->coverDataAtIndex(1)->cover);
    // January has no photo, and neither has slot 2 of row 1, which is July, so both slots stay
    // without a cover.
    EXPECT_FALSE(row(0)->coverDataAtIndex(0)->cover);
    EXPECT_FALSE(row(1)->coverDataAtIndex(2)->cover);
    EXPECT_TRUE(years->isFirstLoaded);
    // Runs the clock past the scroll delay, so that a scroll timed by it is over before the text
    // is looked up.
    ui.advance(AlbumSortYearListViewController::kScrollDelay + 0.5);
    EXPECT_TRUE(ui.findByText("2015年"));
    EXPECT_TRUE(ui.saveScreenshot(platform::fs::join(sandbox->home(), "year-overview.png")));

    // A month without a cover does nothing; March opens the month calendar at March.
    const auto table = years->dataTableView();
    // The row is scrolled into view first, since the taps need a real cell on screen.
    auto cell = std::dynamic_pointer_cast<YearImageListCell>(ui.scrollToRow(*table, IndexPath::forRow(0, section)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->ThirdLabel->text(), "3月");
    ui.tap(*cell->container1st);
    EXPECT_TRUE(container->months.empty());
    ui.tap(*cell->container3rd);
    ASSERT_EQ(container->months.size(), 1u);
    const auto chosen = platform::Calendar().components(container->months[0]);
    EXPECT_EQ(std::pair(chosen.year, chosen.month), std::pair(2015, 3));
}

TEST_P(PhotoTimelineScreensTest, YearOverviewFailuresToastExceptCancelledAndKeepTheSections) {
    auto years = std::make_shared<AlbumSortYearListViewController>();
    navigation->pushViewController(years, false);
    // The page's own first load has to end first; otherwise its answer could replace the sections
    // during the checks.
    ASSERT_TRUE(settleUntil([&] { return !years->isWaitProgressShown() && years->isFirstLoaded; }));
    // Compared again after each failure: a failed answer must leave the list data as it was.
    const auto before = years->albumYearListWorker->currentListWokerData();
    // 4000 is the cancelled case and stays silent; the other two codes show the toast.
    const struct {
        std::int64_t code;
        bool toast;
    } cases[] = {{3001, true}, {4000, false}, {3003, true}};
    for (const auto& c : cases) {
        // The handlers are called directly with empty results, so no request has to fail for real.
        years->processTimeStrutureResponse({}, c.code, false);
        ui.advance(0);
        EXPECT_EQ(ui.findByText("年照片列表加载失败") != nullptr, c.toast) << c.code;
        // Three seconds let the toast go. One left over from 3001 would make the silent 4000 case
        // fail.
        ui.advance(3);
        years->processAllYearCoverListResponse({}, {}, c.code, false);
        ui.advance(0);
        EXPECT_EQ(ui.findByText("年照片列表加载失败") != nullptr, c.toast) << c.code;
        EXPECT_EQ(years->albumYearListWorker->currentListWokerData(), before) << c.code;
        ui.advance(3);
    }
}

TEST_P(PhotoTimelineScreensTest, AddingOrDeletingMoreThanTwoHundredPhotosIsRefusedAndKeepsTheSelection) {
    auto day = AlbumSortDayListWorkerViewController::initLoadFolderId(DateImageListWorkerViewController::kAllImagesFolderId,
                                                                      DateImageListWorkerViewController::kImageSystemFolderId);
    navigation->pushViewController(day, false);
    // Waits until the screen's own load is done, so that it cannot overwrite the day put in by
    // hand below.
    ASSERT_TRUE(settleUntil([&] { return day->isDataLoaded && !day->reloading && day->assetListWorker; }));
    // One day of 201 loaded photos, as its pages would bring them.
    auto date = std::make_shared<CloudPhotoDate>();
    date->date = local(2019, 6, 1);
    // One more than the limit of 200. The count has to match the number of photos handed over
    // below.
    date->count = 201;
    day->dataListSource = AlbumListWorker::sourceListOf({date});
    day->reloadData();
    std::vector<ObjectPtr> photos;
    for (int i = 0; i < 201; ++i) {
        auto photo = std::make_shared<CARespPhotoFile>();
        // Distinct ids, 900000 to 900200, keep the photos apart.
        photo->fileId = 900000 + i;
        photos.push_back(photo);
    }
    day->processHandleGetPhotoListForDate(date->date, photos, 0);
    day->rightMaskSelectType(4);
    day->imageListSelectabel->selectAllItem(true);
    // An ASSERT, because with 200 or fewer selected the refusals below would prove nothing.
    ASSERT_EQ(day->getSelectFiles().size(), 201u);

    day->addPhotoToAlbum();
    ui.advance(0.1);
    EXPECT_TRUE(ui.findByText("单次最多只能添加200张照片哦~"));
    EXPECT_EQ(day->getSelectFiles().size(), 201u);
    // Nothing may be presented over the root: the refusal comes before an album can be chosen.
    EXPECT_FALSE(Util::rootViewController()->presentedViewController());
    // The limit covers deleting too: refused before the sheet.
    ui.advance(3);
    day->deleteFiles();
    ui.advance(0.1);
    EXPECT_TRUE(ui.findByText("单次最多只能删除200张照片哦~"));
    EXPECT_FALSE(ui.findByText("是否确定删除所选照片"));
    EXPECT_EQ(day->getSelectFiles().size(), 201u);
    day->cancelMutilSelect();
}

// The suite name comes from the zone's second letter: "Asia" has an 's' and gives East, "America"
// an 'm' and gives West. Shanghai is eight hours ahead of UTC and Phoenix seven behind, so a day
// or month worked out in UTC by mistake slips over midnight in opposite directions.
INSTANTIATE_TEST_SUITE_P(Zones, PhotoTimelineScreensTest, ::testing::Values("Asia/Shanghai", "America/Phoenix"),
                         [](const auto& info) { return std::string(info.param[1] == 's' ? "East" : "West"); });

}  // namespace
