// Collection views with the flow layout: placement in both directions, reuse while scrolling,
// checked updates, selection by touch and supplementary headers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/collection_view.h"
#include "platform/ui/driver.h"
#include "ui_fixture.h"

using platform::Point;
using platform::Rect;
using platform::Size;
using platform::ui::CollectionReusableView;
using platform::ui::CollectionView;
using platform::ui::CollectionViewCell;
using platform::ui::CollectionViewFlowLayout;
using platform::ui::IndexPath;
using platform::ui::UIDriver;

namespace {

// Drives a 320 by 568 collection view through one fixture and checks its item frames, cell reuse,
// batch updates and selection. Items is both data source and delegate: the view pulls counts,
// cells, headers and sizes from it, and it logs selection calls. Tests set layout options first,
// then call show, which connects Items and lays the view out so that cells exist to be read. Later
// changes to the counts or the layout are made directly on the shared objects, and the view is
// then told through reloadData or an update call.
class Items : public platform::ui::CollectionViewDataSource, public platform::ui::CollectionViewDelegate {
public:
    std::vector<int> counts;
    // Raised by the cell factory in SetUp, not by the data source, so it counts cells constructed
    // rather than cells handed out.
    int made = 0;
    int headersAsked = 0;
    std::vector<std::string> events;
    std::optional<Size> wide;   // the size of item 0 of each section, when set

    std::int64_t numberOfSectionsInCollectionView(CollectionView&) override { return static_cast<std::int64_t>(counts.size()); }
    std::int64_t collectionViewNumberOfItemsInSection(CollectionView&, std::int64_t s) override {
        return counts[static_cast<std::size_t>(s)];
    }
    std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& view, const IndexPath& p) override {
        auto cell = view.dequeueReusableCell("item", p);
        // Stamped on every request, so a reused cell carries its new position: {1, 2} gives 1002.
        // Tags are distinct across sections only while rows stay below 1000; the 10000 item test
        // has a single section.
        cell->setTag(p.section * 1000 + p.row);
        return cell;
    }
    std::shared_ptr<CollectionReusableView> collectionViewViewForSupplementaryElementOfKind(CollectionView& view,
                                                                                          const std::string& kind,
                                                                                          const IndexPath& p) override {
        ++headersAsked;
        return view.dequeueReusableSupplementaryView(kind, "header", p);
    }
    void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
        events.push_back("select " + std::to_string(p.row));
    }
    void collectionViewDidDeselectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
        events.push_back("deselect " + std::to_string(p.row));
    }
    std::optional<Size> collectionViewLayoutSizeForItemAtIndexPath(CollectionView&, const IndexPath& p) override {
        // Without a value here the item takes the layout's itemSize.
        if (wide && p.row == 0) return wide;
        return std::nullopt;
    }
};

class CollectionViewTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        // With side insets of 8, a line has 320 - 16 = 304 points. Four items need 4 * 70 + 3 * 4
        // = 292 and a fifth would need 366, so lines hold four. Tests below rely on these numbers.
        layout->itemSize = {70, 70};
        layout->minimumInteritemSpacing = 4;
        layout->minimumLineSpacing = 6;
        layout->sectionInset = {10, 8, 10, 8};
        view = std::make_shared<CollectionView>(Rect{0, 0, 320, 568}, layout);
        view->registerCellClass("item", [this] {
            ++items->made;
            return std::make_shared<CollectionViewCell>();
        });
        view->registerSupplementaryViewClass(platform::ui::kCollectionElementKindSectionHeader, "header",
                                             [] { return std::make_shared<CollectionReusableView>(); });
        window->addSubview(view);
    }

    // The counts go in before the data source is attached, and the forced layout creates the
    // visible cells at once instead of leaving them for a later pass.
    void show(std::vector<int> counts) {
        items->counts = std::move(counts);
        view->setDataSource(items);
        view->setDelegate(items);
        view->layoutIfNeeded();
    }

    // The path must name an existing item, since the result is dereferenced unchecked.
    Rect frameOf(IndexPath p) { return view->layoutAttributesForItemAtIndexPath(p)->frame; }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<CollectionViewFlowLayout> layout = std::make_shared<CollectionViewFlowLayout>();
    std::shared_ptr<CollectionView> view;
    std::shared_ptr<Items> items = std::make_shared<Items>();
    UIDriver ui;
};

}  // namespace

TEST_F(CollectionViewTest, FlowLayoutPlacesItemsInLinesWithInsetsSpacingAndHeaders) {
    layout->headerReferenceSize = {0, 30};
    items->wide = Size{150, 40};
    show({6, 2});
    // Section 0: header 0..30, inset 10; a line of the wide item (centred on the 70 high line) and
    // two more (8 + 150 + 4 + 70 + 4 + 70 = 306 <= 312), then the next line.
    EXPECT_EQ(frameOf({0, 0}), (Rect{8, 40 + 15, 150, 40}));
    EXPECT_EQ(frameOf({0, 1}), (Rect{162, 40, 70, 70}));
    // This item ends at 306. A fourth would end at 306 + 4 + 70 = 380, past the right limit of
    // 312, so item 3 wraps to y = 40 + 70 + 6 = 116.
    EXPECT_EQ(frameOf({0, 2}), (Rect{236, 40, 70, 70}));
    EXPECT_EQ(frameOf({0, 3}), (Rect{8, 116, 70, 70}));
    EXPECT_EQ(frameOf({0, 5}), (Rect{156, 116, 70, 70}));
    // Section 1 starts below section 0's bottom inset, with its own header.
    EXPECT_EQ(frameOf({1, 0}), (Rect{8, 186 + 10 + 30 + 10 + 15, 150, 40}));
    EXPECT_DOUBLE_EQ(view->contentSize().height, 236 + 70 + 10);
    EXPECT_EQ(view->indexPathForItemAtPoint({170, 50}), (IndexPath{0, 1}));
    // The wide item ends at x = 158 and the next starts at 162, so 159 belongs to neither.
    EXPECT_FALSE(view->indexPathForItemAtPoint({159, 50}));   // in the spacing
    EXPECT_EQ(items->headersAsked, 2);

    layout->scrollDirection = CollectionViewFlowLayout::ScrollDirection::Horizontal;
    layout->headerReferenceSize = {0, 0};
    items->wide.reset();
    // The view is not told when the source's sizes change, so the reload makes it ask again.
    view->reloadData();
    // Columns from the top inset down: 10 + 7 * 70 + 6 * 4 = 524 <= 558.
    EXPECT_EQ(frameOf({0, 1}), (Rect{8, 84, 70, 70}));
    EXPECT_EQ(frameOf({0, 5}), (Rect{8, 10 + 5 * 74, 70, 70}));
    EXPECT_EQ(frameOf({1, 0}), (Rect{8 + 70 + 8 + 8, 10, 70, 70}));
    EXPECT_DOUBLE_EQ(view->contentSize().height, 568);
}

TEST_F(CollectionViewTest, ManyItemsMakeOnlyTheVisibleCellsAndReuseThemWhileScrolling) {
    show({10000});   // 4 per line, 76 points a line
    const auto first = view->visibleCells().size();
    EXPECT_EQ(items->made, static_cast<int>(first));
    // Lines start at 10 + 76n, and the eighth, at 542, still shows above 568: 8 lines of 4 cells.
    EXPECT_LE(first, 4u * 8);
    ui.drag(*view, {0, -300}, 0.1);
    ui.advance(5);
    // Each step passes more than one line, so cells keep leaving and entering. The content is 10 +
    // 2500 * 70 + 2499 * 6 + 10 = 190014 points high, so the last steps go beyond its end.
    for (double y = 0; y < 200000; y += 131) view->setContentOffset({0, y});
    // At some offsets the view touches 9 lines, which needs 36 cells instead of 32; the margin of
    // 8 allows for two extra lines however far it scrolls.
    EXPECT_LE(items->made, static_cast<int>(first) + 8);
    view->scrollToItemAtIndexPath({0, 9999}, CollectionView::ScrollPositionBottom, false);
    EXPECT_EQ(view->indexPathsForVisibleItems().back(), (IndexPath{0, 9999}));
    EXPECT_EQ(view->cellForItemAtIndexPath({0, 9999})->tag(), 9999);
    EXPECT_LE(items->made, static_cast<int>(first) + 8);
}

TEST_F(CollectionViewTest, UpdatesMoveItemsAndSelectionAndRefuseMismatches) {
    show({8});
    view->selectItemAtIndexPath({0, 5}, false, CollectionView::ScrollPositionNone);
    // The source must already hold the final count when the updates are checked: 8 - 2 + 3 = 9.
    items->counts = {9};
    view->performBatchUpdates([&] {
        // Deletions use the old indices and insertions the final ones. Old items 2 to 7 therefore
        // fill the places left free by 0, 3 and 8: 1, 2, 4, 5, 6 and 7.
        view->deleteItems({{0, 0}, {0, 1}});
        view->insertItems({{0, 0}, {0, 3}, {0, 8}});
    });
    EXPECT_EQ(view->numberOfItemsInSection(0), 9);
    EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 5}}));   // old 5: -2 deleted, +2 inserted before it
    EXPECT_EQ(view->cellForItemAtIndexPath({0, 5})->tag(), 5);                           // the moved cell, kept
    EXPECT_TRUE(view->cellForItemAtIndexPath({0, 5})->isSelected());

    items->counts = {10};
    // The view knows 9 items, and one deletion would leave 8 where the source reports 10.
    EXPECT_THROW(view->deleteItems({{0, 1}}), std::logic_error);
    // Here the count agrees, 9 + 1 = 10, but the last valid final index is 9.
    EXPECT_THROW(view->insertItems({{0, 10}}), std::logic_error);
    EXPECT_THROW(view->dequeueReusableCell("unknown", {0, 0}), std::logic_error);
    // The refused updates left the view's own count as it was.
    EXPECT_EQ(view->numberOfItemsInSection(0), 9);
    items->counts = {10, 1};
    view->performBatchUpdates([&] {
        view->insertItems({{0, 9}});
        view->insertSections({1});
    });
    EXPECT_EQ(view->numberOfSections(), 2);
    EXPECT_EQ(view->numberOfItemsInSection(0), 10);
}

TEST_F(CollectionViewTest, TapsSelectItems) {
    show({8});
    ui.tap(*view->cellForItemAtIndexPath({0, 2}));
    ui.tap(*view->cellForItemAtIndexPath({0, 6}));
    // In single selection the old item is deselected before the new one is reported.
    EXPECT_EQ(items->events, (std::vector<std::string>{"select 2", "deselect 2", "select 6"}));
    view->setAllowsMultipleSelection(true);
    ui.tap(*view->cellForItemAtIndexPath({0, 1}));
    // Item 6 is still selected from before the switch to multiple selection, so this tap turns it
    // off and leaves only item 1.
    ui.tap(*view->cellForItemAtIndexPath({0, 6}));
    EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 1}}));
    EXPECT_TRUE(view->cellForItemAtIndexPath({0, 1})->isSelected());
    EXPECT_FALSE(view->cellForItemAtIndexPath({0, 6})->isSelected());
}
