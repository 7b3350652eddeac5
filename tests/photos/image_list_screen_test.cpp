// The image list screen: grid positions, the browser index over photos only, sub-folders,
// multi-select, the camera button without a camera and an added file keeping the grid in step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/browser/browser_test_support.h"
#include "files/recording_upload_starter.h"
#include "photos/tablet/ImageListViewController.h"
#include "viewers/CloudPhotoBrowser.h"

namespace {

class ImageListScreenTest : public browsertest::BrowserTest {
protected:
    RecordingUploadStarter starter;
    void TearDown() override {
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismissWithClickedButtonIndex(0, false);
        if (screen) navigation->popToRootViewController(false);
        ui.advance(1);
        screen.reset();
        BrowserTest::TearDown();
    }

    // The screen on a folder, given its entries without a load of its own.
    void showList(std::int64_t folder, const CAFileList& entries) {
        const auto user = APIUtil::getUserInfo();
        APIUtil::setUserInfo(nullptr);
        screen = ImageListViewController::initLoadFolderId(folder, 0);
        navigation->pushViewController(screen, false);
        ui.advance(0);
        APIUtil::setUserInfo(user);
        screen->fileLists = entries;
        screen->reloadGrid();
        ui.advance(0.5);
    }
    static std::shared_ptr<CARespFile> entry(std::int64_t id, bool file) {
        auto record = std::make_shared<CARespFile>();
        record->fileId = id;
        record->fileName = (file ? "p" : "dir") + std::to_string(id) + (file ? ".jpg" : "");
        if (file) record->md5 = "m" + std::to_string(id);
        return record;
    }
    static CAFileList entries(int files, bool folderFirst) {
        CAFileList list;
        if (folderFirst) list.push_back(entry(900, false));
        for (int i = 0; i < files; ++i) list.push_back(entry(100 + i, true));
        return list;
    }

    std::shared_ptr<ImageListViewController> screen;
};

TEST_F(ImageListScreenTest, GridPositionsAndTheBrowserOverPhotosOnly) {
    showList(folderId("Thirty"), entries(12, true));
    ASSERT_TRUE(screen->listView);
    EXPECT_EQ(screen->listView->numberOfCells(), 13);
    EXPECT_EQ(screen->title(), "云相册");
    // Each thumbnail fills its own slot of the four columns: no tile reaches over another.
    screen->listView->layoutIfNeeded();
    const auto cells = screen->listView->visibleCells();
    ASSERT_GE(cells.size(), 8u);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_LE(cells[i]->frame().width(), screen->widthForColumn(*screen->listView, 0).value_or(0) + 0.5);
        EXPECT_LE(cells[i]->frame().height(), 79.5);   // rows are 79 high
        for (std::size_t j = i + 1; j < cells.size(); ++j)
            EXPECT_TRUE(cells[i]->frame().intersection(cells[j]->frame()).isEmpty()) << i << " " << j;
    }
    // The tenth entry sits in row 2, column 1.
    screen->setEditing(true, false);
    screen->didSelectCellAtIndexPath(*screen->listView, indexPathForRowInColumn(2, 1));
    ASSERT_EQ(screen->selectedFiles.size(), 1u);
    EXPECT_EQ(screen->selectedFiles[0], screen->fileLists[9]);
    // Select all, then leaving editing: nothing stays selected.
    screen->clickSelectAll();
    EXPECT_EQ(screen->selectedFiles.size(), 13u);
    screen->setEditing(false, false);
    EXPECT_TRUE(screen->selectedFiles.empty());
    EXPECT_FALSE(screen->listView->indexPathsForSelectedCells().has_value() &&
                 !screen->listView->indexPathsForSelectedCells()->empty());

    // The third photo after a folder opens the browser at index 2 over the twelve photos.
    screen->didSelectCellAtIndexPath(*screen->listView, indexPathForRowInColumn(0, 3));
    ui.advance(1);
    const auto browser = std::dynamic_pointer_cast<CloudPhotoBrowser>(navigation->topViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->currentIndex(), 2u);
    EXPECT_EQ(browser->numberOfPhotos(), 12u);
    navigation->popViewController(false);
    ui.advance(1);
    // A folder opens a screen of the same kind on it.
    screen->didSelectCellAtIndexPath(*screen->listView, indexPathForRowInColumn(0, 0));
    ui.advance(1);
    const auto sub = std::dynamic_pointer_cast<ImageListViewController>(navigation->topViewController());
    ASSERT_TRUE(sub);
    EXPECT_NE(sub, screen);
    EXPECT_EQ(sub->currentFolderId, 900);
}

TEST_F(ImageListScreenTest, AnAddedFileJoinsTheListBeforeItsCellAndTheCameraMayBeMissing) {
    const std::int64_t folder = folderId("Thirty");
    showList(folder, entries(3, false));
    const auto added = entry(555, true);
    screen->addCellForFile(added);
    ui.advance(1);
    EXPECT_EQ(screen->fileLists.size(), 4u);
    EXPECT_EQ(screen->fileLists.back(), added);
    EXPECT_EQ(screen->listView->numberOfCells(), 4);

    auto& picker = starter;
    picker.cameraAvailable = false;
    screen->toolbarItemClicked(ImageListViewController::kCameraTag, nullptr);
    const auto alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), "照相机不可用");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "确定");
    EXPECT_TRUE(picker.picks.empty());
    alerts[0]->dismissWithClickedButtonIndex(0, false);
    picker.cameraAvailable = true;
    screen->toolbarItemClicked(ImageListViewController::kCameraTag, nullptr);
    ASSERT_EQ(picker.picks.size(), 1u);
    EXPECT_EQ(picker.picks[0].source, "camera");
    EXPECT_EQ(picker.picks[0].folderId, folder);
}

}  // namespace
