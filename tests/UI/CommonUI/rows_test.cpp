// The table list model's changes, the network row and the operations row.
#include <gtest/gtest.h>

#include "UI/CommonUI/BaseListController/CloudListViewController.h"
#include "UI/CommonUI/BaseListController/NetWorkControllerItem.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "UI/CommonUI/list_test_support.h"
#include "files/oper/CloudFileOperControl.h"
#include "files/FileOper.h"
#include "files/OperDelegate.h"
#include "platform/ui/button.h"
#include "platform/ui/window.h"
#include "support/clock_fixture.h"

namespace {

using listtest::Record;
using platform::ui::TableView;

// A model screen whose rows are records; cells are plain.
class ModelScreen : public BaseListViewController {
public:
    // Reads the model and not the table, so tests compare the two separately. The section must
    // exist and its rows must all be records, since neither is checked.
    std::vector<std::string> names(std::int64_t section) const {
        std::vector<std::string> out;
        for (const auto& item : tableViewData->sectionDataList[static_cast<std::size_t>(section)]->cellDataList)
            out.push_back(std::dynamic_pointer_cast<Record>(item)->name);
        return out;
    }
    double heightForCellItem(const ObjectPtr&) override { return 40; }
};

// Puts a screen with two sections in a shown window: rows a, b, a, c in the first and x in the
// second. Tests change the model through the screen and then check that model and table agree.
class TableModelTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        window = std::make_shared<platform::ui::Window>(platform::Rect(0, 0, 320, 480));
        window->setHidden(false);
        screen = std::make_shared<ModelScreen>();
        window->setRootViewController(screen);
        window->layoutIfNeeded();
        screen->tableViewData = std::make_shared<TableViewData>();
        for (const auto& rows : {std::vector<std::string>{"a", "b", "a", "c"}, std::vector<std::string>{"x"}}) {
            auto section = std::make_shared<SectionData>();
            section->headerData = std::make_shared<Record>("head");
            // Each row gets a record of its own, so the two "a" rows look alike but are different
            // objects until a test makes them one.
            for (const auto& row : rows) section->cellDataList.push_back(std::make_shared<Record>(row));
            screen->tableViewData->sectionDataList.push_back(section);
        }
        // The model was filled directly, without the screen's insert and delete methods, so the
        // table has to be told to read it again. Later row counts then start from 4 and 1.
        screen->dataTableView->reloadData();
        screen->dataTableView->layoutIfNeeded();
    }
    void TearDown() override {
        window->setHidden(true);
        ClockFixture::TearDown();
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<ModelScreen> screen;
};

TEST_F(TableModelTest, InsertingSeveralItemsPutsEachAtItsOwnRow) {
    // The first item goes to row 1 and the others to rows 2 and 3, in the order given, which moves
    // "b" from row 1 to row 4.
    screen->insertCellItems({std::make_shared<Record>("n1"), std::make_shared<Record>("n2"), std::make_shared<Record>("n3")},
                            IndexPath::forRow(1, 0));
    EXPECT_EQ(screen->names(0), (std::vector<std::string>{"a", "n1", "n2", "n3", "b", "a", "c"}));
    // The table must have followed the model: 4 rows and 3 new ones make 7.
    EXPECT_EQ(screen->dataTableView->numberOfRowsInSection(0), 7);
    screen->addCellItems({std::make_shared<Record>("y"), std::make_shared<Record>("z")}, 1);
    EXPECT_EQ(screen->names(1), (std::vector<std::string>{"x", "y", "z"}));
}

TEST_F(TableModelTest, DeletingRemovesExactlyTheRowsAskedForEvenWhenRowsAreEqual) {
    // Rows 0 and 2 hold equal-looking records ("a"); row 3 is asked for with row 0.
    auto& rows = screen->tableViewData->sectionDataList[0]->cellDataList;
    // Deleting by object instead of by row would now take row 2 along with row 0.
    rows[2] = rows[0];   // the very same object twice
    // Both rows are meant as they stand before the deletion. Removing row 0 first would leave
    // three rows, and row 3 would no longer exist. From a, b, a, c this leaves b, a.
    screen->deleteItemAtIndexPaths({IndexPath::forRow(0, 0), IndexPath::forRow(3, 0)});
    EXPECT_EQ(screen->names(0), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(screen->dataTableView->numberOfRowsInSection(0), 2);

    // The last row of a section: the header data goes, the section stays.
    screen->deleteCellItem(screen->tableViewData->sectionDataList[1]->cellDataList[0]);
    // This form of deletion is given the object and has to find its row itself.
    EXPECT_EQ(screen->tableViewData->sectionDataList.size(), 2u);
    EXPECT_TRUE(screen->names(1).empty());
    EXPECT_EQ(screen->tableViewData->sectionDataList[1]->headerData, nullptr);
    EXPECT_EQ(screen->dataTableView->numberOfRowsInSection(1), 0);
    // A section beyond the model: no rows, no header view.
    EXPECT_EQ(screen->tableViewNumberOfRowsInSection(*screen->dataTableView, 5), 0);
    EXPECT_EQ(screen->tableViewViewForHeaderInSection(*screen->dataTableView, 5), nullptr);
}

// --- The network row ---

class Tapped : public NetWorkCellDeleagate {
public:
    int taps = 0;
    void netWorkCellOnClick(const ObjectPtr& sender) override {
        // The row passes no sender, so a delegate cannot tell from the argument which cell was
        // tapped.
        EXPECT_EQ(sender, nullptr);
        ++taps;
    }
};

TEST(NetWorkRowTest, APaleYellowRowOf44PointsWhoseTapReachesTheCurrentDelegate) {
    NetWorkControllerItemWorker worker;
    EXPECT_EQ(worker.itemIdentify(), "NetWorkControllerCell");
    // The height does not depend on the data, so null is accepted as well.
    EXPECT_EQ(worker.heightForItemData(nullptr), 44);
    EXPECT_EQ(worker.heightForItemData(std::make_shared<Record>("anything")), 44);
    const auto cell = std::dynamic_pointer_cast<NetWorkCellTableViewCell>(worker.newItemView({}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->contentView()->backgroundColor(), platform::Color::rgb(254, 248, 220));
    EXPECT_EQ(cell->selectionStyle(), platform::ui::TableViewCell::SelectionStyle::None);

    worker.onItemClicked(cell, {});   // nobody to tell
    // Two delegates with their own counters show who was told, not merely that someone was.
    auto first = std::make_shared<Tapped>();
    auto second = std::make_shared<Tapped>();
    auto model = std::make_shared<NetWorkControllerItemWorkerData>();
    model->cellDelegate = first;
    worker.updateItem(cell, model);
    worker.onItemClicked(cell, {});
    auto reused = std::make_shared<NetWorkControllerItemWorkerData>();
    reused->cellDelegate = second;
    // The same cell is filled again, as a table does when it reuses cells. The next tap must reach
    // the second delegate, and the first one's count stays at 1.
    worker.updateItem(cell, reused);
    worker.onItemClicked(cell, {});
    EXPECT_EQ(first->taps, 1);
    EXPECT_EQ(second->taps, 1);
    NetWorkControllerItemData data(model);
    // The wrapper reports the type id that belongs to its own class and hands back the very model
    // it was given.
    EXPECT_EQ(data.getDataType(), BaseAutoTypeItemData::getDataType<NetWorkControllerItemData>());
    EXPECT_EQ(data.getItemData(), model);
}

// --- The operations row ---

class Chosen : public OperDelegate {
public:
    // Records the types in the order of choosing, so that an extra or missing call shows up in a
    // plain comparison.
    std::vector<std::uint64_t> types;
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override { types.push_back(oper->operType()); }
};

// Lists the titles of the direct subviews that are buttons, in subview order. Other views are
// skipped and buttons nested deeper are not found.
std::vector<std::string> titles(const platform::ui::View& bar) {
    std::vector<std::string> out;
    for (const auto& view : bar.subviews())
        if (const auto button = std::dynamic_pointer_cast<platform::ui::Button>(view)) out.push_back(button->currentTitle());
    return out;
}

TEST(SingleSelectRowTest, FiveOperationsShowThreeAndMoreInARowOf60) {
    auto chosen = std::make_shared<Chosen>();
    auto model = std::make_shared<SingleSelectItemWorkerData>();
    for (std::uint64_t type : {1, 2, 3, 4, 5}) model->addOper(type);
    model->opDelegate = chosen;
    SingleSelectItemWorker worker;
    EXPECT_EQ(worker.heightForItemData(model), 60);
    EXPECT_EQ(worker.itemIdentify(), "SingleSelectCell");
    const auto cell = std::dynamic_pointer_cast<SingleSelectCell>(worker.newItemView({}));
    ASSERT_TRUE(cell);
    worker.updateItem(cell, model);
    ASSERT_TRUE(cell->opCtrl);
    const auto& bar = cell->opCtrl->toolOperList();
    // Of five operations, 1, 2 and 3 stay in the bar and a fourth entry of type 999 opens the
    // rest, so 4 and 5 go to the pop-up list.
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_EQ(bar[0]->operType(), 1u);
    EXPECT_EQ(bar[2]->operType(), 3u);
    EXPECT_EQ(bar[3]->operType(), 999u);
    ASSERT_EQ(cell->opCtrl->popOperList().size(), 2u);
    EXPECT_EQ(cell->opCtrl->popOperList()[0]->operType(), 4u);
    // The cell refers to its bar weakly. The pointer taken here keeps the first bar alive, so it
    // can still be recognised after the refill below.
    const auto barView = cell->currentOperView.lock();
    ASSERT_TRUE(barView);
    EXPECT_EQ(barView->frame(), cell->bounds());
    EXPECT_EQ(titles(*barView).size(), 4u);

    // A chosen operation reaches the delegate; the more entry never does.
    cell->opCtrl->didSelecteOper(bar[1]);
    // Choosing the more entry creates the pop-up controller, which the next line fetches.
    cell->opCtrl->didSelecteOper(bar[3]);
    const auto pop = std::dynamic_pointer_cast<CloudFileOperPopController>(cell->opCtrl->getCurrentPopOperCtrl());
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->opList().size(), 2u);
    cell->opCtrl->didSelecteOper(cell->opCtrl->popOperList()[1]);
    // 2 comes from the bar and 5 from the pop-up list; 999 is absent.
    EXPECT_EQ(chosen->types, (std::vector<std::uint64_t>{2, 5}));

    // Refilled for another row: one bar only; four operations all go to the bar.
    auto four = std::make_shared<SingleSelectItemWorkerData>();
    // Four is the limit: they fit without a more entry, so nothing is left for the pop-up list.
    for (std::uint64_t type : {7, 8, 9, 10}) four->addOper(type);
    worker.updateItem(cell, four);
    int bars = 0;
    // Counts subviews that are the present bar or the first one. A refill that adds a bar without
    // removing the old one would give 2; a bar that is used again counts once.
    for (const auto& view : cell->subviews()) bars += view == cell->opCtrl->getToolView() || view == barView;
    EXPECT_EQ(bars, 1);
    EXPECT_EQ(cell->opCtrl->toolOperList().size(), 4u);
    EXPECT_TRUE(cell->opCtrl->popOperList().empty());

    // No operations: an empty bar; a gone delegate hears nothing.
    auto none = std::make_shared<SingleSelectItemWorkerData>();
    worker.updateItem(cell, none);
    EXPECT_TRUE(titles(*cell->opCtrl->getToolView()).empty());
    // Both the test's pointer and the model's are dropped, so the refilled row has nobody to tell.
    chosen.reset();
    model->opDelegate.reset();
    worker.updateItem(cell, model);
    // There is nothing to compare here: the step passes if choosing an operation without a
    // delegate does not crash.
    cell->opCtrl->didSelecteOper(cell->opCtrl->toolOperList()[0]);
}

}  // namespace
