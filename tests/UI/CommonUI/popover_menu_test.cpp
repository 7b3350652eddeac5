/*
 * Tests for a table menu shown in a popover, which closes and then tells its delegate what was
 * chosen. A typical test calls show with a kind and rows, taps a row or its button, and advances
 * the clock so that the popover can close and the report arrive. What is reported depends on the
 * kind: a row's tag, its index, or one of two sort types that take turns. Further tests cover a
 * delegate that is gone, a row that is not a dictionary, and layout at small widths.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/controls/PopoverTableViewController.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/popover_controller.h"
#include "platform/ui/table_view.h"
#include "window_test_support.h"

using platform::Rect;
using platform::Value;
using platform::ui::IndexPath;

namespace {

// Records each report and whether the popover was already closed when it came.
class PopoverMenuRecorder : public popoverTableDelegate {
public:
    void moreActionWithTag(int tag) override { record("more", tag); }
    void fileTypeActionWithTag(int tag) override { record("type", tag); }
    void sortActionDelegate(std::int64_t sortType) override { record("sort", sortType); }
    // An empty answer stands for no current sort type; the sort menu then shows no images and
    // ignores choices.
    std::optional<std::int64_t> getSoryTypeDelegate() override { return sortType; }
    void fileOperTypeWithIndex(std::int64_t index) override { record("oper", index); }

    void record(const std::string& what, std::int64_t value) {
        reports.push_back(what + " " + std::to_string(value));
        // Taken inside the callback, since a check after the clock step would find the popover
        // closed in either order. Each report overwrites it, and without a host it is false.
        popoverClosedWhenReported = host && !host->isPopoverVisible();
    }

    std::optional<std::int64_t> sortType;
    std::vector<std::string> reports;
    std::shared_ptr<platform::ui::PopoverController> host;
    bool popoverClosedWhenReported = false;
};

Value popoverRow(const std::string& title, std::int64_t tag) {
    platform::Dictionary row;
    row.set("textKey", Value(title));
    row.set("tagKey", Value(tag));
    return Value(std::move(row));
}

// Tags 1, 3, 2 differ from the row order, so mixing up a tag with a row index shows: row 1 has tag
// 3.
std::vector<Value> popoverSortRows() { return {popoverRow("名称", 1), popoverRow("时间", 3), popoverRow("大小", 2)}; }

bool popoverSamePixels(const platform::Image& a, const platform::Image& b) {
    // A null picture equals nothing, not even another null one, so two missing pictures cannot
    // count as a match.
    if (a.isNull() || b.isNull()) return false;
    const auto pa = a.pixels(), pb = b.pixels();
    return pa.width == pb.width && pa.height == pb.height && pa.rgba == pb.rgba;
}

class PopoverMenuTest : public commonuitest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        anchor = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::System, Rect(20, 60, 60, 40));
        anchor->setTitle("排序");
        window->addSubview(anchor);
        recorder = std::make_shared<PopoverMenuRecorder>();
    }
    void TearDown() override {
        // A test may leave its menu open or create none at all, hence both checks. The popover is
        // closed and the clock run before the menu is released and the base fixture torn down.
        if (menu && menu->hostPopoverCtr) menu->hostPopoverCtr->dismissPopoverAnimated(false);
        advanceAndRun(1);
        menu.reset();
        WindowTest::TearDown();
    }

    // The menu of the kind, hosted in a popover shown from the anchor button.
    void show(int kind, std::vector<Value> rows) {
        menu = std::make_shared<PopoverTableViewController>();
        menu->whichItem = kind;
        menu->popoverDelegate = recorder;
        menu->setTableCellData(std::move(rows));
        menu->hostPopoverCtr = std::make_shared<platform::ui::PopoverController>(menu);
        // The height is 44 points a row, so the rows must be set first: three rows give 132.
        menu->hostPopoverCtr->setPopoverContentSize({200, 44 * static_cast<double>(menu->dataArray.size())});
        // record reads the host, so it must be set before anything can be tapped; each call to
        // show replaces it along with the menu.
        recorder->host = menu->hostPopoverCtr;
        menu->hostPopoverCtr->presentPopoverFromRect(anchor->bounds(), *anchor, platform::ui::PopoverArrowDirectionUp, false);
        advanceAndRun(1);
        ASSERT_TRUE(menu->hostPopoverCtr->isPopoverVisible());
    }
    // Call it only with the sort menu shown: a cell of another class, or no cell, gives null.
    std::shared_ptr<PopoverSortFileCell> sortCell(std::int64_t row) {
        return std::dynamic_pointer_cast<PopoverSortFileCell>(menu->tableView()->cellForRowAtIndexPath({0, row}));
    }

    std::shared_ptr<platform::ui::Button> anchor;
    std::shared_ptr<PopoverMenuRecorder> recorder;
    std::shared_ptr<PopoverTableViewController> menu;
};

TEST_F(PopoverMenuTest, SortMenuShowsDirectionsAndAlternatesTheRowsSortTypes) {
    const auto ascending = platform::Image::named("fileAsc.png");
    const auto descending = platform::Image::named("fileDes.png");
    ASSERT_FALSE(popoverSamePixels(ascending, descending));

    // Set before show, so that the current type is there when the cells need their pictures.
    recorder->sortType = 2;
    show(PopoverTableViewController::Sort, popoverSortRows());
    ASSERT_NE(ui.findByText("名称"), nullptr);
    EXPECT_EQ(menu->tableView()->numberOfRowsInSection(0), 3);
    EXPECT_DOUBLE_EQ(menu->tableView()->rectForRowAtIndexPath({0, 1}).height(), 44);
    // Rows tagged 1, 3, 2: only tag 1's first type (2) is current.
    EXPECT_TRUE(popoverSamePixels(sortCell(0)->sortBtn->image(), ascending));
    EXPECT_TRUE(popoverSamePixels(sortCell(1)->sortBtn->image(), descending));
    EXPECT_TRUE(popoverSamePixels(sortCell(2)->sortBtn->image(), descending));
    // Rendered: the arrow's accent blue at the middle of the first row's button image.
    const platform::Image screen = ui.screenshot();
    const auto& arrow = *sortCell(0)->sortBtn->imageView();
    const platform::Point middle = arrow.convertPointToView(arrow.bounds().center(), nullptr);
    // The middle is in points and the screenshot in pixels, so both coordinates are multiplied by
    // the scale; at scale 2, point 30 is pixel 60.
    const platform::Color shown = screen.pixelColor(static_cast<int>(middle.x * screen.scale()),
                                                    static_cast<int>(middle.y * screen.scale()));
    EXPECT_NEAR(shown.red * 255, 59, 4);
    EXPECT_NEAR(shown.green * 255, 143, 4);
    EXPECT_NEAR(shown.blue * 255, 229, 4);

    // Choosing tag 1 reports its second type once the popover has closed.
    ui.tap("名称");
    // The report comes after the closing, so the clock has to run before it is read.
    advanceAndRun(1);
    EXPECT_EQ(recorder->reports, std::vector<std::string>{"sort 5"});
    EXPECT_TRUE(recorder->popoverClosedWhenReported);
    EXPECT_EQ(ui.findByText("名称"), nullptr);

    // The row's own button answers as its body does; with type 5 current the row goes back to 2.
    struct Case {
        std::int64_t current;
        bool button;
        const char* report;
    };
    // Tag 1 stands for types 2 and 5. A current 2 gives 5, a current 5 gives 2, and 4, which is
    // neither, starts at the first type, 2.
    for (const Case& c : {Case{2, true, "sort 5"}, Case{5, false, "sort 2"}, Case{5, true, "sort 2"},
                          Case{4, false, "sort 2"}}) {
        SCOPED_TRACE(c.report + std::string(c.button ? " by button" : " by row"));
        // Cleared so that a list of exactly one entry also proves that a tap reports once.
        recorder->reports.clear();
        recorder->sortType = c.current;
        show(PopoverTableViewController::Sort, popoverSortRows());
        if (c.button)
            ui.tap(*sortCell(0)->sortBtn);
        else
            ui.tap("名称");
        advanceAndRun(1);
        EXPECT_EQ(recorder->reports, std::vector<std::string>{c.report});
        EXPECT_FALSE(menu->hostPopoverCtr->isPopoverVisible());
    }
}

TEST_F(PopoverMenuTest, WithoutASortTypeTheSortMenuShowsNoImageAndChoosesNothing) {
    show(PopoverTableViewController::Sort, popoverSortRows());
    EXPECT_TRUE(sortCell(0)->sortBtn->image().isNull());
    // One tap on a row's body and one on another row's button: neither may report, and the menu
    // stays open until TearDown closes it.
    ui.tap("时间");
    ui.tap(*sortCell(2)->sortBtn);
    advanceAndRun(1);
    EXPECT_TRUE(recorder->reports.empty());
    EXPECT_TRUE(menu->hostPopoverCtr->isPopoverVisible());
}

TEST_F(PopoverMenuTest, OtherMenusCloseThenReportTagOrRowIndex) {
    struct Case {
        int kind;
        const char* report;
    };
    // The tapped row has tag 7 and index 1, so the report tells which of them was used: two kinds
    // send the tag, SortOrFilter the index.
    for (const Case& c : {Case{PopoverTableViewController::FileType, "type 7"},
                          Case{PopoverTableViewController::MoreActions, "more 7"},
                          Case{PopoverTableViewController::SortOrFilter, "oper 1"}}) {
        SCOPED_TRACE(c.report);
        recorder->reports.clear();
        platform::Dictionary imageRow;
        imageRow.set("textKey", Value("文件筛选"));
        imageRow.set("tagKey", Value(7));
        imageRow.set("imageKey", Value(std::make_shared<PopoverRowImage>(platform::Image::named("fileAsc.png"))));
        show(c.kind, {popoverRow("文件排序", 3), Value(std::move(imageRow))});
        const auto cell = std::dynamic_pointer_cast<PopoverTableCell>(menu->tableView()->cellForRowAtIndexPath({0, 1}));
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(cell->centerImageView->image().isNull());
        ui.tap("文件筛选");
        advanceAndRun(1);
        EXPECT_EQ(recorder->reports, std::vector<std::string>{c.report});
        EXPECT_TRUE(recorder->popoverClosedWhenReported);
    }
}

TEST_F(PopoverMenuTest, AGoneDelegateIsNotCalledAndTheMenuStillCloses) {
    show(PopoverTableViewController::FileType, {popoverRow("图片", 2)});
    std::weak_ptr<PopoverMenuRecorder> gone = recorder;
    recorder.reset();
    // Proves that the menu does not own its delegate: with the fixture's reference gone, nothing
    // else keeps the recorder alive.
    ASSERT_TRUE(gone.expired());
    ui.tap("图片");
    advanceAndRun(1);
    EXPECT_FALSE(menu->hostPopoverCtr->isPopoverVisible());
    // The sort menu asks its gone delegate for the type: no image, nothing done.
    EXPECT_TRUE(menu->getCellSortImage(1).isNull());
    // No expectation follows; the call passes by returning without a delegate to ask.
    menu->sortAction(Value(1));
}

TEST_F(PopoverMenuTest, RowsKeepOnMissingDataAndOddRowsStayBlank) {
    auto table = std::make_shared<PopoverTableViewController>();
    table->setTableCellData(std::vector<Value>{popoverRow("视频", 4), Value("not a row")});
    // Missing data leaves the two rows in place, whereas the empty list further down removes them.
    table->setTableCellData(std::nullopt);
    ASSERT_EQ(table->dataArray.size(), 2u);
    table->popoverTbBaseColor = platform::Color::rgb(59, 143, 229);
    // 88 points hold two rows of 44, so both have cells to look at.
    table->tableView()->setFrame({0, 0, 200, 88});
    table->tableView()->layoutIfNeeded();
    const auto odd = std::dynamic_pointer_cast<PopoverTableCell>(table->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_NE(odd, nullptr);
    // A row that is no dictionary still gets a cell in the base colour, but with an empty title.
    EXPECT_EQ(odd->centerTitle->text(), "");
    EXPECT_EQ(odd->centerTitle->textColor(), platform::Color::rgb(59, 143, 229));
    const auto first = std::dynamic_pointer_cast<PopoverTableCell>(table->tableView()->cellForRowAtIndexPath({0, 0}));
    EXPECT_EQ(first->centerTitle->text(), "视频");
    table->tableViewDidSelectRowAtIndexPath(*table->tableView(), {0, 1});   // ignored

    table->setTableCellData(std::vector<Value>{});
    table->tableView()->reloadData();
    EXPECT_EQ(table->tableView()->numberOfRowsInSection(0), 0);
}

}  // namespace

namespace {

// A menu narrower than the rows' layout (the file manager's 150 points): each row's title keeps a
// width and lies beside its picture, inside the row.
TEST_F(PopoverMenuTest, ANarrowMenuKeepsEachTitleBesideItsPicture) {
    platform::Dictionary imageRow;
    imageRow.set("textKey", Value("上传文件到此"));
    imageRow.set("tagKey", Value(0));
    imageRow.set("imageKey", Value(std::make_shared<PopoverRowImage>(platform::Image::named("fileAsc.png"))));
    show(PopoverTableViewController::MoreActions, {popoverRow("新建文件夹", 5), Value(std::move(imageRow))});
    for (const double width : {150.0, 240.0}) {
        SCOPED_TRACE(width);
        // The same table is resized from 150 to 240, so the second pass also checks that rows
        // follow a new width.
        menu->tableView()->setFrame({0, 0, width, 88});
        menu->tableView()->layoutIfNeeded();
        for (std::int64_t row = 0; row < 2; ++row) {
            const auto cell = std::dynamic_pointer_cast<PopoverTableCell>(menu->tableView()->cellForRowAtIndexPath({0, row}));
            ASSERT_NE(cell, nullptr);
            // Runs the cell's own layout, so that the frames read next belong to the current
            // width.
            cell->layoutIfNeeded();
            const Rect title = cell->centerTitle->frame();
            const Rect picture = cell->centerImageView->frame();
            EXPECT_GT(title.width(), 0);
            // Must also hold for row 0, which has no picture: its title is measured against the
            // empty image view.
            EXPECT_GE(title.x(), picture.x() + picture.width());
            EXPECT_LE(title.x() + title.width(), cell->contentView()->bounds().width());
        }
    }
}

}  // namespace
