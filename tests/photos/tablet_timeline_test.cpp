// The tablet photo timeline: day grouping and row heights, the empty state, the list notices it
// ignores, the camera button without a camera, the browser's position over all loaded photos, and
// the first load against the emulator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/browser/browser_test_support.h"
#include "files/recording_upload_starter.h"
#include "photos/service/CloudPhotoDate.h"
#include "photos/tablet/DateImageListViewController.h"
#include "platform/foundation/date.h"
#include "viewers/CloudPhotoBrowser.h"

namespace {

class TabletTimelineTest : public browsertest::BrowserTest {
protected:
    RecordingUploadStarter starter;
    const char* device() const override { return "tablet"; }

    void TearDown() override {
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        if (screen) navigation->popToRootViewController(false);
        ui.advance(1);
        screen.reset();
        BrowserTest::TearDown();
    }

    // The timeline on screen without its own first load (nobody signed in while it appears).
    void showTimeline() {
        const auto user = APIUtil::getUserInfo();
        APIUtil::setUserInfo(nullptr);
        screen = DateImageListViewController_iPad::initLoadFolderId(-11, -20001);
        navigation->pushViewController(screen, false);
        ui.advance(0);
        APIUtil::setUserInfo(user);
    }
    // A list as the store announces it for the timeline, sorted and grouped.
    void announce(const CAFileList& list, std::int64_t systemFolder = -20001, std::int64_t folder = -11,
                  std::optional<std::int64_t> error = std::nullopt) {
        postList(folder, systemFolder, list, error);
        settle();
        ui.advance(0.5);
    }
    static std::shared_ptr<CARespFile> photo(std::int64_t id, platform::Date time) {
        auto file = std::make_shared<CARespFile>();
        file->fileId = id;
        file->fileName = "p" + std::to_string(id) + ".jpg";
        file->md5 = "m" + std::to_string(id);
        file->mediaType = 1;
        file->setLastOpTime(time);
        return file;
    }
    static platform::Date day(int year, int month, int dayOfMonth, int hour = 12) {
        return *platform::Calendar().date({.year = year, .month = month, .day = dayOfMonth, .hour = hour});
    }
    // n photos of the day, newest first, ids from `first`.
    static CAFileList photosOf(platform::Date date, int n, std::int64_t first) {
        CAFileList list;
        for (int i = 0; i < n; ++i) list.push_back(photo(first + i, platform::Date{date.secondsSince1970 - i * 60.0}));
        return list;
    }
    double rowHeight(std::int64_t row) {
        return screen->tableViewHeightForRowAtIndexPath(*screen->myTableView, platform::ui::IndexPath::forRow(row, 0))
            .value_or(-1);
    }
    std::vector<std::size_t> dayCounts() {
        std::vector<std::size_t> counts;
        for (const auto& group : screen->dateImagesList) counts.push_back(group->imageFiles ? group->imageFiles->size() : 0);
        return counts;
    }

    std::shared_ptr<DateImageListViewController_iPad> screen;
};

TEST_F(TabletTimelineTest, DaysAreGroupedNewestFirstWithRowsOfSeven) {
    showTimeline();
    auto list = photosOf(day(2024, 5, 2), 7, 100);
    for (auto& file : photosOf(day(2024, 5, 3), 8, 200)) list.push_back(file);
    // Same day and month a year earlier: a day of its own.
    list.push_back(photo(300, day(2023, 5, 3)));
    // No last operation time: its creation date counts.
    auto created = photo(400, day(2024, 5, 2));
    created->setLastOpTime(std::nullopt);
    created->createDate = day(2022, 1, 1);
    list.push_back(created);
    announce(list);
    EXPECT_EQ(dayCounts(), (std::vector<std::size_t>{8, 7, 1, 1}));
    EXPECT_EQ(screen->tableViewNumberOfRowsInSection(*screen->myTableView, 0), 5);
    EXPECT_DOUBLE_EQ(rowHeight(0), 64);
    EXPECT_DOUBLE_EQ(rowHeight(1), 258);   // 20 + 2 × 119
    EXPECT_DOUBLE_EQ(rowHeight(2), 139);   // 20 + 119
    EXPECT_EQ(screen->dateImagesList[3]->date->year, "2022");
    EXPECT_TRUE(screen->emptyView->isHidden());
    EXPECT_EQ(screen->title(), "云相册");
    // Newest first within a day, the second page asked next.
    EXPECT_EQ(screen->dateImagesList[0]->imageFiles->front().asObject<CARespFile>()->fileId, 200);
    EXPECT_EQ(screen->currentPageNum, 1);
    keepRender("tablet-timeline.png");

    // The third photo of the second day opens the browser after the first day's eight.
    const auto cell = std::dynamic_pointer_cast<ImageListDateCell>(
        screen->myTableView->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(2, 0)));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(cell->dataTabelView);
    EXPECT_EQ(cell->dataTabelView->numberOfCells(), 7);
    EXPECT_DOUBLE_EQ(cell->dataTabelView->contentSize().height, 119);
    EXPECT_DOUBLE_EQ(cell->dataTabelView->frame().width(), 1024);   // the landscape screen's width
    EXPECT_DOUBLE_EQ(cell->dataTabelView->frame().height(), 119);
    EXPECT_DOUBLE_EQ(cell->tableExternView->frame().y(), 20);
    EXPECT_FALSE(cell->dataTabelView->visibleCells().empty());
    cell->didSelectCellAtIndexPath(*cell->dataTabelView, indexPathForRowInColumn(0, 2));
    ui.advance(1);
    const auto browser = std::dynamic_pointer_cast<CloudPhotoBrowser>(navigation->topViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentIndex(), 10u);
    EXPECT_EQ(browser->numberOfPhotos(), 17u);
}

TEST_F(TabletTimelineTest, AnEmptyLoadShowsTheTipAndForeignNoticesChangeNothing) {
    showTimeline();
    announce({});
    EXPECT_FALSE(screen->emptyView->isHidden());
    EXPECT_TRUE(ui.findByLabel("cloudPhotoTip.png"));
    keepRender("tablet-timeline-empty.png");

    const auto two = photosOf(day(2024, 6, 1), 2, 500);
    for (const auto& [folder, system] : std::vector<std::pair<std::int64_t, std::int64_t>>{
             {-11, -10000}, {-11, -9000}, {42, -20001}, {-11, -20002}}) {
        SCOPED_TRACE(std::to_string(folder) + " " + std::to_string(system));
        announce(two, system, folder);
        EXPECT_TRUE(screen->dateImagesList.empty());
        EXPECT_FALSE(screen->emptyView->isHidden());
    }
    // The empty state's button picks device photos into the photo upload folder.
    ui.tap(*ui.findByLabel("cloudPhotoTip.png"));
    ASSERT_EQ(starter.picks.size(), 1u);
    EXPECT_EQ(starter.picks[0].source, "library");

    // A failure with nothing loaded: the tip asks to pull, and the empty state goes.
    announce({}, -20001, -11, 3001);
    EXPECT_TRUE(screen->emptyView->isHidden());
    EXPECT_EQ(screen->foldTipLabel()->text(), "网络错误，请下拉刷新");
    announce({}, -20001, -11, 2004);
    EXPECT_EQ(screen->foldTipLabel()->text(), "正在加载...");
    announce(two);
    EXPECT_EQ(dayCounts(), (std::vector<std::size_t>{2}));
}

TEST_F(TabletTimelineTest, WithoutACameraTheCameraButtonOnlyAlerts) {
    showTimeline();
    ASSERT_TRUE(screen->uploadBtn);
    auto& picker = starter;
    picker.cameraAvailable = false;
    ui.tap(*screen->uploadBtn);
    const auto alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "");
    EXPECT_EQ(alerts[0]->message(), "照相机不可用");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
    EXPECT_TRUE(picker.picks.empty());
    alerts[0]->dismissWithClickedButtonIndex(0, false);
    picker.cameraAvailable = true;
    screen->uploadFileAction();
    ASSERT_EQ(picker.picks.size(), 1u);
    EXPECT_EQ(picker.picks[0].source, "camera");
}

TEST_F(TabletTimelineTest, TheFirstLoadAsksImagesRecursivelyInPagesOfFortyTwo) {
    {
        emu::Store store(dataDir());
        const auto user = store.userByLogin(browsertest::kLogin);
        const auto now = static_cast<std::int64_t>(std::time(nullptr));
        store.transaction([&] {
            const auto folder = store.addFolder(user->id, emu::kRootFolder, "TabletPics", now);
            const auto nested = store.addFolder(user->id, folder, "Nested", now);
            store.addFile(user->id, folder, "a.jpg", "a", false, now - 86400);
            store.addFile(user->id, nested, "b.jpg", "b", false, now);
        });
    }
    server().clearRequests();
    screen = DateImageListViewController_iPad::initLoadFolderId(-11, -20001);
    navigation->pushViewController(screen, false);
    ui.advance(0);
    EXPECT_TRUE(runMainUntil([&] {
        settle();
        ui.advance(0.1);
        return !screen->reloading && !screen->dateImagesList.empty();
    }));
    const auto request = server().lastRequest("/listMediaFiles.action");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->param("pageSize"), "42");
    EXPECT_EQ(request->param("mediaType"), "1");
    EXPECT_EQ(request->param("recursive"), "1");
    std::size_t shown = 0;
    for (const auto& group : screen->dateImagesList)
        for (const auto& value : *group->imageFiles) {
            const auto file = value.asObject<CARespFile>();
            if (file->fileName == "a.jpg" || file->fileName == "b.jpg") ++shown;
        }
    EXPECT_EQ(shown, 2u);
}

}  // namespace
