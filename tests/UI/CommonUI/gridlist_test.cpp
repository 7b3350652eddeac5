#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/gridlist/UIListView.h"
#include "platform/graphics/image.h"
#include "platform/ui/driver.h"
#include "platform/ui/test_views.h"
#include "platform/ui/window.h"
#include "support/clock_fixture.h"

using platform::Color;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::ui::UIDriver;
using platform::ui::View;

namespace {

const Color kGridCellColor = Color::rgb(40, 160, 90);

// A grid data source of `cells` plain 100 x 100 cells labelled "cell <index>"; it logs the cells it
// is asked for and, when asked to commit a deletion, records it.
class GridTestSource : public UIListViewDataSource {
public:
    std::int64_t columns = 3, rows = 0, cells = 0;
    std::vector<std::uint64_t> asked;
    std::vector<ListIndexPath> commits;
    bool removeOnCommit = false;

    std::int64_t numberOfColumnsInListView(UIListView&) override { return columns; }
    std::int64_t numberOfRowsInListView(UIListView&) override { return rows; }
    std::int64_t numberOfCellsInListView(UIListView&) override { return cells; }
    std::shared_ptr<UIListViewCell> cellAtIndexPath(UIListView& grid, const ListIndexPath& path) override {
        auto index = static_cast<std::uint64_t>(path.row * std::max<std::int64_t>(columns, 1) + path.section);
        asked.push_back(index);
        auto cell = grid.dequeueReusableCellWithIdentifier("GridCell");
        if (!cell) {
            cell = std::make_shared<UIListViewCell>(Rect(0, 0, 100, 100), 1, "GridCell");
            auto fill = std::make_shared<View>(Rect(0, 0, 100, 100));
            fill->setBackgroundColor(kGridCellColor);
            fill->setUserInteractionEnabled(false);
            cell->addSubview(fill);
        }
        cell->setAccessibilityLabel("cell " + std::to_string(index));
        cell->setSelectionStyle(UIListViewCell::SelectionStyleGray);
        return cell;
    }
    void commitEditingStyle(UIListView& grid, std::int32_t style, const ListIndexPath& path) override {
        commits.push_back(path);
        lastStyle = style;
        if (removeOnCommit) {
            --cells;
            grid.deleteCells({static_cast<std::uint64_t>(path.row * columns + path.section)}, false);
        }
    }
    std::int32_t lastStyle = 0;
};

// Logs the selection notices.
class GridTestDelegate : public UIListViewDelegate {
public:
    std::vector<std::string> log;
    bool refuse = false;
    bool implementsWillSelectCell() const override { return true; }
    std::optional<ListIndexPath> willSelectCellAtIndexPath(UIListView&, const ListIndexPath& path) override {
        if (refuse) return std::nullopt;
        return path;
    }
    bool implementsDidSelectCell() const override { return true; }
    void didSelectCellAtIndexPath(UIListView&, const ListIndexPath& path) override {
        log.push_back("select " + std::to_string(path.row * 3 + path.section));
    }
    bool implementsDidDeselectCell() const override { return true; }
    void didDeselectCellAtIndexPath(UIListView&, const ListIndexPath& path) override {
        log.push_back("deselect " + std::to_string(path.row * 3 + path.section));
    }
    bool implementsWillChangeEditing() const override { return true; }
    void willChangeEditing(bool editing, UIListView&) override { log.push_back(editing ? "editing on" : "editing off"); }
};

std::vector<std::uint64_t> gridShownIndexes(const UIListView& grid) {
    std::vector<std::uint64_t> indexes;
    for (const auto& path : grid.indexPathsForVisibleCells())
        indexes.push_back(static_cast<std::uint64_t>(path.row * grid.numberOfColumns() + path.section));
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

}  // namespace

// ---- records and cell

TEST(GridListRecords, RangesOverlapWhenTheyTouchAndContainInclusively) {
    CellRange a{0, 0, 2, 2};
    CellRange touching{2, 1, 4, 5};
    auto overlap = a.interSectionRangeWithRange(&touching);
    ASSERT_TRUE(overlap);
    EXPECT_EQ(*overlap, (CellRange{2, 1, 2, 2}));
    CellRange apart{3, 0, 4, 2};
    EXPECT_FALSE(a.interSectionRangeWithRange(&apart));
    EXPECT_FALSE(a.interSectionRangeWithRange(nullptr));
    EXPECT_TRUE(a.containIndexPath(indexPathForRowInColumn(2, 2)));
    EXPECT_FALSE(a.containIndexPath(indexPathForRowInColumn(3, 0)));
    EXPECT_FALSE(a.containIndexPath(std::nullopt));
    auto path = indexPathForRowInColumn(2, 3);
    EXPECT_EQ(path.row, 2);
    EXPECT_EQ(listIndexPathColumn(path), 3u);
    EXPECT_EQ(path.section, 3);
    CellRange copy;
    copy.setRange(&touching);
    copy.setRange(nullptr);
    EXPECT_EQ(copy, touching);
}

TEST(GridListRecords, CellStylesIdentifiersAndSelectionLook) {
    UIListViewCell plain(0, "");
    EXPECT_EQ(plain.reuseIdentifier(), "ListViewCell");
    EXPECT_EQ(plain.frame(), Rect(0, 0, 100, 120));
    ASSERT_TRUE(plain.imageView());
    EXPECT_EQ(plain.imageView()->autoresizingMask(), 31u);
    EXPECT_EQ(plain.textLabel()->frame(), Rect(0, 121, 100, 29));
    EXPECT_EQ(plain.selectionStyle(), 0);

    UIListViewCell bare(1, "Photo");
    EXPECT_EQ(bare.reuseIdentifier(), "Photo");
    EXPECT_EQ(bare.frame(), Rect(0, 0, 100, 150));
    EXPECT_FALSE(bare.imageView());
    EXPECT_TRUE(bare.subviews().empty());

    bare.setBackgroundColor(Color::white());
    bare.setSelected(true, false);
    EXPECT_EQ(bare.backgroundColor(), Color::white());   // style 0 keeps its background
    bare.setSelected(false, false);
    EXPECT_EQ(bare.backgroundColor(), Color::clear());
    bare.setSelectionStyle(UIListViewCell::SelectionStyleGray);
    bare.setSelected(true, false);
    EXPECT_EQ(bare.backgroundColor(), (Color{0.5, 0.5, 0.5, 1}));
    bare.setSelectionStyle(UIListViewCell::SelectionStyleBlue);
    bare.setSelected(true, false);
    EXPECT_EQ(bare.backgroundColor(), (Color{0, 0, 1, 1}));
    EXPECT_EQ(UIListViewCell::listViewCellWithNibName("", "x"), nullptr);
}

// ---- layout

TEST(GridListLayout, CountsFollowColumnsOrRows) {
    struct Case {
        std::int64_t columns, rows, cells, wantColumns, wantRows;
    };
    for (const auto& c : std::vector<Case>{{3, 0, 7, 3, 3}, {0, 2, 7, 4, 2}, {3, 0, 6, 3, 2}, {0, 0, 5, 0, 0},
                                           {-2, -1, -5, 0, 0}}) {
        auto grid = UIListView::create(Rect(0, 0, 300, 400));
        auto source = std::make_shared<GridTestSource>();
        source->columns = c.columns;
        source->rows = c.rows;
        source->cells = c.cells;
        grid->setDataSource(source);
        grid->reloadData();
        EXPECT_EQ(grid->numberOfColumns(), c.wantColumns) << c.columns << " " << c.rows << " " << c.cells;
        EXPECT_EQ(grid->numberOfRows(), c.wantRows) << c.columns << " " << c.rows << " " << c.cells;
    }
}

TEST(GridListLayout, SlotSearchAndCellFrames) {
    auto grid = UIListView::create(Rect(0, 0, 150, 100));
    auto source = std::make_shared<GridTestSource>();
    source->cells = 9;
    grid->setDataSource(source);
    grid->reloadData();
    EXPECT_EQ(grid->indexPathForCellAtPoint({50, 10}), indexPathForRowInColumn(0, 0));
    EXPECT_EQ(grid->indexPathForCellAtPoint({50.5, 10}), indexPathForRowInColumn(0, 1));
    EXPECT_FALSE(grid->indexPathForCellAtPoint({-1, 10}));
    EXPECT_FALSE(grid->indexPathForCellAtPoint({151, 10}));
    EXPECT_EQ(grid->rectForCellAtIndexPath(indexPathForRowInColumn(1, 2)), Rect(100, 50, 50, 50));
    EXPECT_EQ(grid->rectForCellAtIndexPath(indexPathForRowInColumn(3, 0)), Rect());

    using V = View;
    struct Case {
        unsigned mask;
        Rect want;
    };
    const Rect slot(0, 0, 100, 100);
    for (const auto& c : std::vector<Case>{
             {V::AutoresizingNone, Rect(10, 10, 80, 80)},
             {V::FlexibleWidth | V::FlexibleLeftMargin | V::FlexibleHeight | V::FlexibleTopMargin, Rect(10, 10, 90, 90)},
             {V::FlexibleWidth | V::FlexibleRightMargin | V::FlexibleHeight | V::FlexibleBottomMargin, Rect(0, 0, 90, 90)},
             {V::FlexibleWidth | V::FlexibleHeight, Rect(0, 0, 100, 100)},
             {V::FlexibleLeftMargin | V::FlexibleRightMargin | V::FlexibleTopMargin, Rect(10, 20, 80, 80)},
             {V::FlexibleBottomMargin, Rect(0, 0, 80, 80)}}) {
        V cell(Rect(0, 0, 80, 80));
        cell.setAutoresizingMask(c.mask);
        EXPECT_EQ(UIListView::cellFrameAtVisualRect(slot, &cell), c.want) << c.mask;
    }
    EXPECT_EQ(UIListView::cellFrameAtVisualRect(slot, nullptr), slot);
}

TEST(GridListLayout, VisibleRangeStartsOneColumnEarlyAndScrollRectsClamp) {
    auto grid = UIListView::create(Rect(0, 0, 100, 100));
    grid->setColumnWidth(100);
    grid->setRowHeight(100);
    auto source = std::make_shared<GridTestSource>();
    source->cells = 3;
    grid->setDataSource(source);
    grid->reloadData();
    grid->setBounds(Rect(150, 0, 100, 100));
    auto range = grid->visibleRange();
    EXPECT_EQ(range.left, 0u);
    EXPECT_EQ(range.right, 2u);

    grid->setBounds(Rect(0, 0, 100, 100));
    // A middle position near the start clamps at 0; the top position fits the content.
    EXPECT_EQ(grid->scrollRectForSlot(Rect(0, 0, 100, 100), UIListView::ScrollPositionMiddle), Rect(0, 0, 100, 100));
    EXPECT_EQ(grid->scrollRectForSlot(Rect(200, 0, 100, 100), UIListView::ScrollPositionTop), Rect(200, 0, 100, 100));
    EXPECT_EQ(grid->scrollRectForSlot(Rect(200, 0, 100, 100), UIListView::ScrollPositionBottom),
              Rect(200, 0, 100, 100));
    EXPECT_EQ(grid->scrollRectForSlot(Rect(0, 0, 100, 100), 4), Rect());
}

TEST(GridListLayout, EmptyGridAndReuseQueues) {
    auto grid = UIListView::create(Rect(0, 0, 300, 400));
    grid->setColumnWidth(100);
    auto source = std::make_shared<GridTestSource>();
    grid->setDataSource(source);
    grid->reloadData();
    EXPECT_EQ(grid->contentSize(), (Size{300, 0}));
    EXPECT_TRUE(grid->visibleCells().empty());

    EXPECT_EQ(grid->dequeueReusableCellWithIdentifier("never"), nullptr);
    source->cells = 2;
    grid->reloadData();
    auto first = grid->cellAtIndexPath(indexPathForRowInColumn(0, 0));
    auto second = grid->cellAtIndexPath(indexPathForRowInColumn(0, 1));
    ASSERT_TRUE(first && second);
    source->cells = 0;
    grid->reloadData();
    EXPECT_EQ(grid->dequeueReusableCellWithIdentifier("GridCell"), first);
    EXPECT_EQ(grid->dequeueReusableCellWithIdentifier("GridCell"), second);
    EXPECT_EQ(grid->dequeueReusableCellWithIdentifier("GridCell"), nullptr);
}

TEST(GridListLayout, BatchPlansStartFromTheStateBeforeEveryOperation) {
    using Op = ItemOperation;
    struct Case {
        std::uint64_t count;
        std::vector<ItemOperation> operations;
        // Former index and step of every item after the batch; new items as "new".
        std::vector<std::string> want;
    };
    for (const auto& c : std::vector<Case>{
             {4, {Op{Op::kDelete, {1, 3}, false}, Op{Op::kInsert, {0}, false}}, {"new", "0+1", "2+0"}},
             {3, {Op{Op::kInsert, {1}, true}}, {"0+0", "new", "1+1", "2+1"}},
             {3, {Op{Op::kInsert, {3}, true}}, {"0+0", "1+0", "2+0"}},   // at the end: nothing planned
             {5, {Op{Op::kDelete, {2}, false}}, {"0+0", "1+0", "3-1", "4-1"}}}) {
        std::vector<std::string> got;
        for (const auto& item : UIListView::planItemInfos(c.count, c.operations))
            got.push_back(item.newFlag ? "new"
                                       : std::to_string(item.oriIndex) + (item.step < 0 ? "" : "+") +
                                             std::to_string(item.step));
        EXPECT_EQ(got, c.want) << c.count;
    }
}

TEST(GridListLayout, AReleasedDataSourceOrDelegateIsNeverCalled) {
    auto grid = UIListView::create(Rect(0, 0, 300, 400));
    auto source = std::make_shared<GridTestSource>();
    source->cells = 6;
    auto delegate = std::make_shared<GridTestDelegate>();
    grid->setDataSource(source);
    grid->setListViewDelegate(delegate);
    grid->reloadData();
    EXPECT_EQ(grid->visibleCells().size(), 6u);
    source.reset();
    delegate.reset();
    EXPECT_EQ(grid->dataSource(), nullptr);
    grid->reloadData();   // keeps the last counts, asks nobody
    EXPECT_EQ(grid->numberOfCells(), 6);
    EXPECT_TRUE(grid->visibleCells().empty());
}

// ---- a grid screen driven through the UI

class GridScreenTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        window = std::make_shared<platform::ui::Window>(Rect(0, 0, 300, 400));
        window->setHidden(false);
        grid = UIListView::create(Rect(0, 0, 300, 400));
        grid->setColumnWidth(100);
        grid->setRowHeight(100);
        source = std::make_shared<GridTestSource>();
        source->cells = 30;
        delegate = std::make_shared<GridTestDelegate>();
        grid->setDataSource(source);
        grid->setListViewDelegate(delegate);
        window->addSubview(grid);
        window->layoutIfNeeded();
    }
    void TearDown() override {
        window->setHidden(true);
        advanceAndRun(5);
        ClockFixture::TearDown();
    }
    std::shared_ptr<UIListViewCell> cell(std::uint64_t index) {
        return grid->cellAtIndexPath(indexPathForRowInColumn(index / 3, index % 3));
    }
    std::size_t cellSubviews() const {
        return static_cast<std::size_t>(std::count_if(grid->subviews().begin(), grid->subviews().end(), [](const auto& v) {
            return dynamic_cast<UIListViewCell*>(v.get()) != nullptr;
        }));
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<UIListView> grid;
    std::shared_ptr<GridTestSource> source;
    std::shared_ptr<GridTestDelegate> delegate;
    UIDriver ui;
};

TEST_F(GridScreenTest, OnlyVisibleCellsExistAndScrollingReusesThem) {
    EXPECT_EQ(grid->contentSize(), (Size{300, 1000}));
    // Rows 0 to 4 touch the 400-point bounds (row 4 at its top edge).
    EXPECT_EQ(gridShownIndexes(*grid).size(), 15u);
    EXPECT_EQ(cellSubviews(), grid->visibleCells().size());

    source->asked.clear();
    grid->setContentOffset({0, 10});   // still rows 0 to 4
    EXPECT_TRUE(source->asked.empty());
    grid->setContentOffset({0, 100});   // one row on: only row 5 enters
    EXPECT_EQ(source->asked, (std::vector<std::uint64_t>{15, 16, 17}));
    grid->setContentOffset({0, 0});

    ui.drag(*cell(4), {0, -250}, 0.5);
    advanceAndRun(3);
    ASSERT_FALSE(source->asked.empty());
    auto shown = gridShownIndexes(*grid);
    EXPECT_GT(shown.front(), 0u);
    EXPECT_EQ(cellSubviews(), shown.size());
    // Every shown cell lies in the visible range (which starts one row above the first visible one).
    const auto range = grid->visRange();
    for (auto index : shown) {
        EXPECT_GE(index / 3, range.top) << index;
        EXPECT_LE(index / 3, range.bottom) << index;
    }
    EXPECT_LE(range.bottom - range.top, 5u);
}

TEST_F(GridScreenTest, SingleSelectionTapsNotifyDeselectBeforeSelect) {
    ui.tap(*cell(3));
    ui.tap(*cell(5));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"select 3", "deselect 3", "select 5"}));
    EXPECT_TRUE(cell(5)->isSelected());
    EXPECT_FALSE(cell(3)->isSelected());
    ui.tap(*cell(5));
    EXPECT_EQ(delegate->log.size(), 3u);
    EXPECT_EQ(grid->selectedIndexes(), (std::vector<std::uint64_t>{5}));

    delegate->refuse = true;
    ui.tap(*cell(1));
    EXPECT_EQ(grid->selectedIndexes(), (std::vector<std::uint64_t>{5}));
}

TEST_F(GridScreenTest, MultiSelectionTogglesAndProgramSelectionSendsNothing) {
    grid->setAllowsMultiSelection(true);
    ui.tap(*cell(1));
    ui.tap(*cell(2));
    ui.tap(*cell(1));
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"select 1", "select 2", "deselect 1"}));
    grid->selectCellAtIndexPath(indexPathForRowInColumn(0, 0), false, UIListView::ScrollPositionTop);
    grid->selectCellAtIndexPath(indexPathForRowInColumn(10, 0), false, UIListView::ScrollPositionTop);
    EXPECT_TRUE(cell(0)->isSelected());
    grid->deselectCellAtIndexPath(indexPathForRowInColumn(0, 2), false);
    EXPECT_EQ(grid->selectedIndexes(), (std::vector<std::uint64_t>{0}));
    EXPECT_EQ(delegate->log.size(), 3u);
    EXPECT_EQ(grid->indexPathForSelectedCell(), indexPathForRowInColumn(0, 0));
}

TEST_F(GridScreenTest, DeletionRenumbersSelectionAndInsertBeyondTheEndIsIgnored) {
    source->cells = 5;
    grid->setAllowsMultiSelection(true);
    grid->reloadData();
    grid->selectCellAtIndexPath(indexPathForRowInColumn(1, 0), false, 1);
    grid->selectCellAtIndexPath(indexPathForRowInColumn(1, 1), false, 1);
    auto moved = cell(3);
    source->cells = 4;
    grid->deleteCells({2}, false);
    EXPECT_EQ(grid->selectedIndexes(), (std::vector<std::uint64_t>{2, 3}));
    EXPECT_EQ(cell(2), moved);
    advanceAndRun(1.5);
    EXPECT_EQ(moved->frame(), Rect(200, 0, 100, 100));   // glided into the freed slot
    EXPECT_EQ(gridShownIndexes(*grid), (std::vector<std::uint64_t>{0, 1, 2, 3}));

    grid->insertCells({9}, true);
    EXPECT_EQ(grid->numberOfCells(), 4);
    EXPECT_EQ(gridShownIndexes(*grid).size(), 4u);
}

TEST_F(GridScreenTest, SingleCellEditFollowsInsertsAndEndsWhenItsCellIsDeleted) {
    source->cells = 10;
    grid->setAllowsPanGuestureEdit(true);
    grid->reloadData();
    ui.twoFingerDrag(*cell(4), {30, 0}, 0.3);
    ASSERT_EQ(grid->singleEditingIndex(), 4u);
    EXPECT_TRUE(cell(4)->isEditing());
    EXPECT_TRUE(cell(4)->layer()->animationForKey(UIListView::kRotateAnimationKey));
    EXPECT_FALSE(cell(3)->layer()->animationForKey(UIListView::kRotateAnimationKey));

    struct Step {
        bool insert;
        std::uint64_t index;
        std::optional<std::uint64_t> want;
    };
    for (const auto& step : std::vector<Step>{{true, 6, 4}, {true, 1, 5}, {false, 5, std::nullopt}}) {
        source->cells += step.insert ? 1 : -1;
        if (step.insert)
            grid->insertCells({step.index}, false);
        else
            grid->deleteCells({step.index}, false);
        EXPECT_EQ(grid->singleEditingIndex(), step.want) << step.index;
    }
}

TEST_F(GridScreenTest, LongPressEntersEditModeAndDeleteButtonCommits) {
    grid->setAllowsLongPressAnimation(true);
    grid->reloadData();
    source->removeOnCommit = false;
    ui.longPress(*cell(0), 2.0);
    ASSERT_TRUE(grid->isEditing());
    EXPECT_EQ(delegate->log.front(), "editing on");
    for (const auto& shown : grid->visibleCells()) {
        auto wiggle = std::dynamic_pointer_cast<platform::ui::BasicAnimation>(
            shown->layer()->animationForKey(UIListView::kRotateAnimationKey));
        ASSERT_TRUE(wiggle);
        EXPECT_EQ(wiggle->keyPath, "transform.rotation.z");
        EXPECT_EQ(std::get<double>(wiggle->fromValue), -0.01);
        EXPECT_EQ(std::get<double>(wiggle->toValue), 0.01);
        EXPECT_EQ(wiggle->duration, 0.15);
        EXPECT_TRUE(wiggle->autoreverses);
        EXPECT_EQ(shown->layer()->edgeAntialiasingMask(), 15u);
    }
    ASSERT_EQ(grid->deleteButtons().size(), grid->visibleCells().size());
    auto button = grid->deleteButtons().front();
    EXPECT_EQ(button->frame().size, (Size{50, 50}));

    auto target = std::dynamic_pointer_cast<UIListViewCell>(button->superview());
    ASSERT_TRUE(target);
    auto path = grid->indexPathForCell(target.get());
    ui.tap(*button);
    ASSERT_EQ(source->commits.size(), 1u);
    EXPECT_EQ(source->commits.front(), *path);
    EXPECT_EQ(source->lastStyle, 1);
    EXPECT_EQ(grid->cellAtIndexPath(*path), target);   // left in place

    source->removeOnCommit = true;
    auto count = grid->numberOfCells();
    ui.tap(*grid->deleteButtons().front());
    EXPECT_EQ(grid->numberOfCells(), count - 1);
    for (const auto& shownButton : grid->deleteButtons()) EXPECT_TRUE(shownButton->superview());
}

TEST_F(GridScreenTest, EditModeRendersDeleteButtonsOverTheCells) {
    grid->setDelImageName("toast_success");
    grid->setEditing(true, false);
    ASSERT_FALSE(grid->deleteButtons().empty());
    auto button = grid->deleteButtons().front();
    auto picture = platform::Image::named("toast_success");
    ASSERT_TRUE(picture);
    EXPECT_EQ(button->frame().width(), picture.size().width);
    auto shot = ui.screenshot();
    auto cellFrame = button->superview()->convertRectToView(button->superview()->bounds(), nullptr);
    auto centre = button->convertPointToView({button->bounds().width() / 2, button->bounds().height() / 2}, nullptr);
    EXPECT_FALSE(uitest::near(uitest::colorAt(shot, centre), kGridCellColor, 0.05));
    EXPECT_TRUE(uitest::near(uitest::colorAt(shot, {cellFrame.x() + 90, cellFrame.y() + 90}), kGridCellColor, 0.05));
}

TEST_F(GridScreenTest, DeletingTheLastCellEndsEditMode) {
    source->cells = 1;
    grid->reloadData();
    grid->setEditing(true, false);
    source->cells = 0;
    grid->deleteCells({0}, true);
    EXPECT_FALSE(grid->isEditing());
}

TEST_F(GridScreenTest, AnimatedAppendGrowsTheNewCell) {
    source->cells = 4;
    grid->reloadData();
    source->cells = 5;
    grid->insertCells({4}, true);
    auto added = cell(4);
    ASSERT_TRUE(added);
    auto scale = [&] { return std::get<double>(added->layer()->presentationValue("transform.scale")); };
    EXPECT_NEAR(scale(), 0.0, 1e-6);
    EXPECT_EQ(added->layer()->edgeAntialiasingMask(), 0u);
    // The slot is (100, 100, 100, 100): its corner shows the cell only once it has grown.
    const Point corner{104, 104}, middle{150, 150};
    advanceAndRun(0.4);
    EXPECT_NEAR(scale(), 0.5, 0.05);
    auto half = ui.screenshot();
    EXPECT_TRUE(uitest::near(uitest::colorAt(half, middle), kGridCellColor, 0.05));
    EXPECT_FALSE(uitest::near(uitest::colorAt(half, corner), kGridCellColor, 0.05));
    advanceAndRun(0.4);
    EXPECT_NEAR(scale(), 1.0, 1e-6);
    auto full = ui.screenshot();
    EXPECT_TRUE(uitest::near(uitest::colorAt(full, corner), kGridCellColor, 0.05));
}

TEST_F(GridScreenTest, TheStatusBarTapAndZoomingPassOnToTheOutsideDelegate) {
    struct Outside : platform::ui::ScrollViewDelegate {
        std::vector<std::string> log;
        bool allowTop = true;
        std::shared_ptr<platform::ui::View> zoomed = std::make_shared<platform::ui::View>(Rect(0, 0, 300, 400));
        std::shared_ptr<platform::ui::View> viewForZoomingInScrollView(platform::ui::ScrollView&) override { return zoomed; }
        void scrollViewWillBeginZooming(platform::ui::ScrollView&, platform::ui::View*) override {
            log.push_back("willBeginZooming");
        }
        void scrollViewDidEndZooming(platform::ui::ScrollView&, platform::ui::View* view, double) override {
            log.push_back(view == zoomed.get() ? "didEndZooming" : "didEndZooming(other)");
        }
        bool scrollViewShouldScrollToTop(platform::ui::ScrollView&) override {
            log.push_back("shouldScrollToTop");
            return allowTop;
        }
        void scrollViewDidScrollToTop(platform::ui::ScrollView&) override { log.push_back("didScrollToTop"); }
    };
    window->makeKeyAndVisible();
    grid->setContentOffset({0, 500});
    EXPECT_EQ(platform::ui::ScrollView::tapStatusBar(), grid);   // no outside delegate: it goes up
    advanceAndRun(1);
    EXPECT_EQ(grid->contentOffset().y, 0);

    auto outside = std::make_shared<Outside>();
    grid->setDelegate(outside);
    grid->setContentOffset({0, 500});
    outside->allowTop = false;
    platform::ui::ScrollView::tapStatusBar();
    advanceAndRun(1);
    EXPECT_EQ(grid->contentOffset().y, 500);
    outside->allowTop = true;
    platform::ui::ScrollView::tapStatusBar();
    advanceAndRun(1);
    EXPECT_EQ(grid->contentOffset().y, 0);
    grid->setMaximumZoomScale(2);
    grid->setZoomScale(2, true);
    EXPECT_EQ(outside->log, (std::vector<std::string>{"shouldScrollToTop", "shouldScrollToTop", "didScrollToTop",
                                                      "willBeginZooming", "didEndZooming"}));
}
