// The list-framework file list screen as the renderer draws it on a 375×667 phone against the
// emulator: the root list with the private space first, an empty folder with its tip, an operations
// row open under a file, and multiple selection with the selection bar and the bottom bar.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/BaseListController/BaseSelectUIController.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/BaseListController/MutilSelectContainerCells.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/browser/ShareFileCell.h"
#include "files/screens/oper_screens_support.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/renderer.h"
#include "platform/ui/table_view.h"
#include "storage/Util.h"

namespace {

using platform::Rect;

// Pixels darker than the light backgrounds (text or icons) in the area, in points; grey text is
// below 0.8, black below 0.45.
bool listRenderShowsInk(const platform::Image& image, const Rect& area, double below = 0.45) {
    const double scale = image.scale();
    for (int y = static_cast<int>(area.minY() * scale); y < area.maxY() * scale; ++y)
        for (int x = static_cast<int>(area.minX() * scale); x < area.maxX() * scale; ++x)
            if (image.pixelColor(x, y).red < below) return true;
    return false;
}

Rect listRenderOnScreen(const platform::ui::View& view) { return view.convertRectToView(view.bounds(), nullptr); }

class FileListRenderTest : public operscreens::ScreensFixture<> {
protected:
    const char* device() const override { return "phone-4.7"; }

    std::shared_ptr<FileListWorkerViewController> open(std::shared_ptr<CARespFile> folder) {
        auto screen = FileListWorkerViewController::initLoadFolder(std::move(folder), 0);
        navigation->pushViewController(screen, false);
        ui.advance(0);
        settle();
        EXPECT_TRUE(runMainUntil([&] {
            platform::RunLoop::main().post([] {});
            return !screen->reloading;
        }));
        ui.advance(1);
        return screen;
    }

    std::shared_ptr<CARespFile> folderNamed(const std::string& name) {
        auto record = std::make_shared<CARespFile>();
        record->fileId = ensureFolder(name);
        record->fileName = name;
        return record;
    }
};

TEST_F(FileListRenderTest, TheRootListDrawsThePrivateSpaceFirstAndAnEmptyFolderItsTip) {
    ASSERT_EQ(window->bounds().size.width, 375);
    ASSERT_EQ(window->bounds().size.height, 667);
    const auto root = open(nullptr);
    const auto entry = ui.findByText("私密空间");
    ASSERT_NE(entry, nullptr);
    const auto shot = platform::ui::renderScreen();
    const Rect entryRect = listRenderOnScreen(*entry);
    EXPECT_TRUE(listRenderShowsInk(shot, entryRect));
    // Every other entry is drawn below it.
    const auto documents = ui.findByText("Documents");
    ASSERT_NE(documents, nullptr);
    EXPECT_GT(listRenderOnScreen(*documents).minY(), entryRect.maxY());
    EXPECT_TRUE(listRenderShowsInk(shot, listRenderOnScreen(*documents)));

    const auto empty = open(folderNamed("Nothing here"));
    ASSERT_TRUE(empty->dataListSource.empty());
    const auto tip = ui.findByText("里面是空的\n快点上传文件吧~");
    ASSERT_NE(tip, nullptr);
    ASSERT_FALSE(empty->emptyTipView()->isHidden());
    const Rect tipRect = listRenderOnScreen(*tip);
    EXPECT_GT(tipRect.minY(), 64);
    EXPECT_LT(tipRect.maxY(), 667);
    EXPECT_TRUE(listRenderShowsInk(platform::ui::renderScreen(), tipRect, 0.8));
}

TEST_F(FileListRenderTest, AnOperationsRowOpensUnderItsFile) {
    const auto screen = open(folderNamed("TwentyNine"));
    const auto worker = screen->cloudFileListWorker();
    const auto fileRow = std::static_pointer_cast<CloudFileItemData>(
        worker->listWorkerData()->sectionDataList.front()->itemDataList[2]);
    worker->onSingleSelectData(fileRow->itemWorkerData);
    ui.advance(1);
    const auto table = screen->dataTableView();
    const auto operRow = std::dynamic_pointer_cast<SingleSelectCell>(table->cellForRowAtIndexPath({0, 3}));
    ASSERT_NE(operRow, nullptr);
    const Rect fileRect = table->convertRectToView(table->rectForRowAtIndexPath({0, 2}), nullptr);
    const Rect operRect = listRenderOnScreen(*operRow);
    EXPECT_EQ(operRect.minY(), fileRect.maxY());
    EXPECT_EQ(operRect.size.height, 60);
    // The operation's picture, found by its label (the rows' own download buttons share it).
    std::shared_ptr<platform::ui::View> download;
    for (const auto& view : ui.views("下载"))
        if (!download && operRect.contains(listRenderOnScreen(*view))) download = view;
    ASSERT_NE(download, nullptr);
    const Rect downloadRect = listRenderOnScreen(*download);
    EXPECT_GE(downloadRect.minY(), operRect.minY());
    EXPECT_LE(downloadRect.maxY(), operRect.maxY());
    EXPECT_TRUE(listRenderShowsInk(platform::ui::renderScreen(), operRect));
}

TEST_F(FileListRenderTest, MultipleSelectionDrawsTheSelectionBarAndTheBottomBar) {
    const auto screen = open(folderNamed("TwentyNine"));
    screen->startMutilSelect();
    ui.advance(1);
    const auto selectBar = screen->selectUiCtrl->getSelectView();
    ASSERT_EQ(selectBar->superview(), Util::mainWindow());
    // The tick boxes of the first two rows.
    for (const std::int64_t row : {0, 1}) {
        const auto cell = std::dynamic_pointer_cast<MutilSelectBaseContainerCell>(
            screen->dataTableView()->cellForRowAtIndexPath({0, row}));
        ASSERT_NE(cell, nullptr);
        const auto tick = cell->selectButton.lock();
        ASSERT_NE(tick, nullptr);
        ui.tap(*tick);
    }
    ui.advance(1);
    ASSERT_EQ(screen->getSelectFiles().size(), 2u);

    const auto shot = platform::ui::renderScreen();
    const auto selectAll = ui.findByText("全选");
    ASSERT_NE(selectAll, nullptr);
    EXPECT_TRUE(listRenderShowsInk(shot, listRenderOnScreen(*selectAll), 0.8));
    const auto count = ui.findByText("已选择2个");
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(listRenderShowsInk(shot, listRenderOnScreen(*count)));
    const auto bottom = screen->opToolView.lock();
    ASSERT_NE(bottom, nullptr);
    const Rect bottomRect = listRenderOnScreen(*bottom);
    EXPECT_EQ(bottomRect.size.height, 60);
    EXPECT_EQ(bottomRect.maxY(), 667);
    // Two files: download, move and delete, drawn in the bar.
    const auto move = ui.view("移动");
    ASSERT_NE(move, nullptr);
    EXPECT_TRUE(listRenderShowsInk(shot, listRenderOnScreen(*move), 0.8));
    EXPECT_GE(listRenderOnScreen(*move).minY(), bottomRect.minY());
    const Rect tableRect = listRenderOnScreen(*screen->dataTableView());
    EXPECT_EQ(tableRect.maxY(), bottomRect.minY());
}

TEST_F(FileListRenderTest, TickingHidesTheRowsArrowsUnderTheTickBoxesAndEndingShowsThemAgain) {
    const auto screen = open(folderNamed("TwentyNine"));
    const auto arrowOf = [&](std::int64_t row) {
        auto cell = screen->dataTableView()->cellForRowAtIndexPath({0, row});
        if (const auto container = std::dynamic_pointer_cast<MutilSelectBaseContainerCell>(cell))
            cell = container->currentDisplayItemView();
        const auto file = std::dynamic_pointer_cast<ShareFileCell>(cell);
        return file ? file->singleSelBtn.lock() : nullptr;
    };
    const auto arrow = arrowOf(0);
    ASSERT_NE(arrow, nullptr);
    ASSERT_FALSE(arrow->isHidden());

    screen->startMutilSelect();
    ui.advance(1);
    for (const std::int64_t row : {0, 1}) {
        SCOPED_TRACE(row);
        const auto container = std::dynamic_pointer_cast<MutilSelectBaseContainerCell>(
            screen->dataTableView()->cellForRowAtIndexPath({0, row}));
        ASSERT_NE(container, nullptr);
        const auto tick = container->selectButton.lock();
        const auto rowArrow = arrowOf(row);
        ASSERT_NE(tick, nullptr);
        ASSERT_NE(rowArrow, nullptr);
        // The arrow shared the tick box's corner of the row and was drawn over it.
        const bool overlaps = listRenderOnScreen(*rowArrow).intersects(listRenderOnScreen(*tick));
        EXPECT_TRUE(rowArrow->isHidden() || !overlaps);
        EXPECT_FALSE(tick->isHidden());
    }

    screen->cancelMutilSelect();
    ui.advance(1);
    const auto again = arrowOf(0);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->isHidden());
}

}  // namespace
