// The image list screen: grid positions, the browser index over photos only, sub-folders,
// multi-select, the camera button without a camera and an added file keeping the grid in step.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/browser/browser_test_support.h"
#include "files/recording_upload_starter.h"
#include "photos/tablet/ImageListViewController.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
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

    // The mean brightness (0..1) of an image's visible pixels, and their share of all pixels.
    static std::pair<double, double> visibleBrightness(const platform::Image& image) {
        const auto pixels = image.pixels();
        double sum = 0;
        std::size_t visible = 0;
        for (std::size_t i = 0; i + 3 < pixels.rgba.size(); i += 4) {
            const double alpha = pixels.rgba[i + 3];
            if (alpha < 128) continue;
            // Premultiplied: divide the alpha back out.
            sum += (pixels.rgba[i] + pixels.rgba[i + 1] + pixels.rgba[i + 2]) / (3 * alpha);
            ++visible;
        }
        const auto all = pixels.rgba.size() / 4;
        return {visible ? sum / static_cast<double>(visible) : 0, all ? static_cast<double>(visible) / static_cast<double>(all) : 0};
    }

    std::shared_ptr<ImageListViewController> screen;
};

TEST_F(ImageListScreenTest, TheGridStartsBelowTheBarAndTheCameraStandsOutOnIt) {
    showList(folderId("Thirty"), entries(8, false));
    screen->listView->layoutIfNeeded();
    const auto& bar = navigation->navigationBar();
    const auto barBottom = bar->convertRectToView(bar->bounds(), nullptr).maxY();
    const auto cells = screen->listView->visibleCells();
    ASSERT_FALSE(cells.empty());
    for (const auto& cell : cells) EXPECT_GE(cell->convertRectToView(cell->bounds(), nullptr).minY(), barBottom - 0.5);

    // The camera item's picture on the bar's background: a light bar wants a dark picture.
    const auto item = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item);
    const auto button = std::dynamic_pointer_cast<platform::ui::Button>(item->customView());
    ASSERT_TRUE(button);
    const auto [icon, iconCover] = visibleBrightness(button->image());
    ASSERT_GT(iconCover, 0.2);
    const auto background = bar->backgroundImage(platform::ui::BarPosition::TopAttached, platform::ui::BarMetrics::Default);
    ASSERT_FALSE(background.isNull());
    const auto [barBrightness, barCover] = visibleBrightness(background);
    ASSERT_GT(barCover, 0.9);
    EXPECT_GT(std::abs(barBrightness - icon), 0.3) << "icon " << icon << " on bar " << barBrightness;

    // So does the title (the browser's title label is white, for its coloured bar).
    const auto title = std::dynamic_pointer_cast<platform::ui::Label>(screen->navigationItem()->titleView());
    ASSERT_TRUE(title);
    const auto color = title->textColor();
    const double titleBrightness = (color.red + color.green + color.blue) / 3;
    EXPECT_GT(std::abs(barBrightness - titleBrightness), 0.3) << "title " << titleBrightness << " on bar " << barBrightness;
}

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
