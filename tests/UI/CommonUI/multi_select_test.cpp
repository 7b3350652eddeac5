// Lists in multi-select mode on screen: rows in tick containers and a four-icon grid with section
// select-all, driven by taps, with the selection bar counting.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/BaseSelectUIController.h"
#include "UI/CommonUI/BaseListController/MultiSelectListWorkers.h"
#include "UI/CommonUI/BaseListController/MutilSelectContainerCells.h"
#include "UI/CommonUI/list_test_support.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/test_views.h"
#include "platform/ui/window.h"
#include "support/clock_fixture.h"

namespace {

using platform::Color;
using platform::Rect;

// Takes the payload out of the entry first; LoggingWorker's version would answer "?" for the entry
// itself.
std::string nameOf(const ItemBaseData& item) { return listtest::LoggingWorker::nameOf(item.getItemData()); }

// A row view that records what multi-select mode tells it.
class AwareCell : public platform::ui::TableViewCell, public MutilSelectAware {
public:
    using TableViewCell::TableViewCell;
    // Empty until the first call, so a row that was never told differs from one that was told
    // false.
    std::optional<bool> enabled;
    void processEnableMutilSelect(bool on) override { enabled = on; }
};

class AwareWorker : public listtest::LoggingWorker {
public:
    using LoggingWorker::LoggingWorker;
    // Unlike the base it logs no "new". Style is declared further down, which is fine inside a
    // member function body.
    CellPtr newItemView(const IndexPath&) override { return std::make_shared<AwareCell>(Style::Default, identifier); }
    using Style = platform::ui::TableViewCell::Style;
};

class ListWorkerOf : public listtest::TableWorker {
public:
    // The base has already made its own row worker; this one replaces it. The height of 50 differs
    // from the default of 30, so a container that takes over the row's height can be recognised.
    ListWorkerOf() { rows = std::make_shared<AwareWorker>("Row", 50); }
};

class RowSelectable : public BaseListSelectable {
public:
    // The first letter decides: in "s0,n1,s2" rows 0 and 2 can be ticked and row 1 cannot.
    bool isSelectableForItemData(const ItemBaseData& item) override { return nameOf(item).starts_with("s"); }
};

// Rows "g<n>": n icons, each may be ticked; headers select their section.
class GridSelectable : public BaseIconListSelectabel {
public:
    // "head" is the record name TableWorker gives its header entries, so sections can be ticked as
    // well; footers, named "foot", cannot.
    bool isSelectableForItemData(const ItemBaseData& item) override { return nameOf(item).starts_with("g") || nameOf(item) == "head"; }
    bool isSelectableForItemDataIconPos(const ItemBaseData&, std::int64_t) override { return true; }
    std::int64_t iconCountForItemData(const ItemBaseData& item) override {
        // "g6" gives 6 and a header gives 0, so headers add nothing to the count. The "g" must be
        // followed by a number, or std::stoll throws.
        return nameOf(item).starts_with("g") ? std::stoll(nameOf(item).substr(1)) : 0;
    }
};

// The screen: the bar's events act on the selection and reload; ticks are logged.
class Screen : public SelectUIDelegate, public MultiSelectListWorkerDelegate, public MultiSelectIconListWorkerDelegate {
public:
    std::shared_ptr<BaseListSelectable> selectable;
    std::shared_ptr<platform::ui::TableView> table;
    std::vector<std::string> log;
    // Needs selectable and table, which the fixture's show sets. The reload at the end makes the
    // visible cells take on the new selection.
    void onSelectUIEvent(std::int64_t event) override {
        if (event == BaseSelectUIController::SelectAll) selectable->selectAllItem(true);
        if (event == BaseSelectUIController::UnSelectAll) selectable->selectAllItem(false);
        table->reloadData();
    }
    void onSelectItem(const IndexPath& p, bool on) override { log.push_back(tick(p.section, p.row, -1, on)); }
    void onSelectIconItem(const SelectIndex& i, bool on) override { log.push_back(tick(i.section, i.row, i.position, on)); }
    void onSelectSection(std::int64_t s, bool on) override { log.push_back(tick(s, -1, -1, on)); }
    // Writes -1 for a part that does not apply: "0,2,-1 off" is a row, "1,-1,-1 off" a whole
    // section.
    static std::string tick(std::int64_t s, std::int64_t r, std::int64_t p, bool on) {
        return std::to_string(s) + "," + std::to_string(r) + "," + std::to_string(p) + (on ? " on" : " off");
    }
};

class MultiSelectTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        // The device is chosen before the window is made, because the window takes its size from
        // the screen.
        platform::ui::Screen::main().selectDevice(device());
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
        screen = std::make_shared<Screen>();
        bar = std::make_shared<BaseSelectUIController>();
        bar->setSelectUiDelegate(screen);
        list = std::make_shared<ListWorkerOf>();
        adapter = std::make_shared<BaseListWorkerAdapter>();
    }
    void TearDown() override {
        window->setHidden(true);
        // Lets animations that are still running end while the clock of the base fixture is in
        // place.
        advanceAndRun(5);
        // The main screen is shared by all tests, so another device left behind would change the
        // sizes the next one sees.
        platform::ui::Screen::main().selectDevice("phone");
        ClockFixture::TearDown();
    }
    // Read during SetUp, so an override decides the screen size before anything is laid out.
    virtual const char* device() const { return "phone"; }

    // The table below the selection bar, with the multi-select worker wrapping the list.
    void show(const std::shared_ptr<MultiSelectBaseListWorker>& worker, std::shared_ptr<BaseListSelectable> s,
              const std::vector<std::string>& sections) {
        selectable = std::move(s);
        screen->selectable = selectable;
        // The bar is connected before the list data arrives, so it is there when the selectable
        // first learns what can be selected.
        selectable->setSelectUi(bar);
        outer = worker;
        // The adapter talks to the wrapper, while the sources are given to the inner list further
        // down.
        adapter->setOrignalListWorker(outer);
        screen->table = table = adapter->getDataTableView();
        const auto selectView = bar->getSelectView();
        window->addSubview(selectView);
        // The table takes the height that is left under the bar.
        const double top = selectView->frame().maxY();
        table->setFrame({0, top, window->bounds().width(), window->bounds().height() - top});
        window->addSubview(table);
        // The data handed to the selectable on the next line exists only after this update, so the
        // two must stay in this order.
        list->show(sections);
        selectable->setListWorkerData(list->listWorkerData(), true);
        table->reloadData();
        window->layoutIfNeeded();
    }
    // Switches the mode, hands the selectable its data again and rebuilds the cells. The reload is
    // needed because a row's container or plain view is chosen when its cell is made.
    void setMode(bool on) {
        selectable->setSelectedState(on);
        selectable->setListWorkerData(list->listWorkerData(), true);
        table->reloadData();
        window->layoutIfNeeded();
    }
    // Takes the section first, whereas IndexPath::forRow takes the row first; the swap here is
    // intended.
    std::shared_ptr<platform::ui::TableViewCell> cell(std::int64_t s, std::int64_t r) {
        return table->cellForRowAtIndexPath(IndexPath::forRow(r, s));
    }
    // The label is held weakly by the bar, so this may be called only while the bar's view exists,
    // that is after show.
    std::string barText() const { return bar->selectTipLabel.lock()->text(); }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<Screen> screen;
    std::shared_ptr<BaseSelectUIController> bar;
    std::shared_ptr<ListWorkerOf> list;
    std::shared_ptr<BaseListWorkerAdapter> adapter;
    std::shared_ptr<MultiSelectBaseListWorker> outer;
    std::shared_ptr<BaseListSelectable> selectable;
    std::shared_ptr<platform::ui::TableView> table;
    platform::ui::UIDriver ui;
};

// Follows one list through mode off, mode on, a single tick, select-all, drawing, and a tick that
// the selectable no longer accepts.
TEST_F(MultiSelectTest, RowsShowTickContainersOnlyInTheModeAndTicksReachTheBarAndTheScreen) {
    auto rows = std::make_shared<RowSelectable>();
    auto worker = std::make_shared<MultiSelectBaseListWorker>(list, rows);
    worker->setSelectDelegate(screen);
    show(worker, rows, {"s0,n1,s2"});

    // Mode off: the plain rows, told NO.
    EXPECT_EQ(worker->getItemId(IndexPath::forRow(0, 0)), "Row");
    for (int r = 0; r < 3; ++r) {
        const auto plain = std::dynamic_pointer_cast<AwareCell>(cell(0, r));
        ASSERT_TRUE(plain);
        // An empty optional is not equal to false, so this also proves that the row was told.
        EXPECT_EQ(plain->enabled, false);
    }

    // Mode on: ticked rows sit in containers; the other keeps its view and is told YES.
    setMode(true);
    // Containers have an identifier of their own. With a shared one, the table could reuse a plain
    // row where a container is needed.
    EXPECT_EQ(worker->getItemId(IndexPath::forRow(0, 0)), "MutilSel_Row");
    EXPECT_EQ(worker->getItemId(IndexPath::forRow(1, 0)), "Row");
    const auto container = std::dynamic_pointer_cast<MutilSelectBaseContainerCell>(cell(0, 0));
    ASSERT_TRUE(container);
    EXPECT_EQ(container->reuseIdentifier(), "MutilSel_Row");
    const auto inside = std::dynamic_pointer_cast<AwareCell>(container->currentDisplayItemView());
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->enabled, true);
    // The row's own view is nested in the container, so the inner worker still makes and fills it
    // as usual.
    EXPECT_EQ(inside->superview(), container->contentView());
    const auto plain = std::dynamic_pointer_cast<AwareCell>(cell(0, 1));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->enabled, true);
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(0, 0)).height(), 50);   // the plain row's height

    // One tap has to reach two listeners: the bar, which shows the count, and the screen's
    // delegate, which logs the path.
    ui.tap(*container->selectButton.lock());
    EXPECT_EQ(barText(), "已选择1个");
    EXPECT_EQ(screen->log, std::vector<std::string>{"0,0,-1 on"});
    // The bar sends its event to Screen, which selects everything and reloads. Row 1 cannot be
    // ticked, so the count is 2 of 3.
    ui.tap(*bar->selectAllBtn.lock());
    EXPECT_EQ(barText(), "已选择2个");
    // The select-all button goes once everything that can be selected is ticked.
    EXPECT_TRUE(bar->selectAllBtn.lock()->isHidden());
    // The cell is fetched again after the reload, because the table may have given the earlier one
    // to another row.
    const auto last = std::dynamic_pointer_cast<MutilSelectBaseContainerCell>(cell(0, 2));
    ASSERT_TRUE(last && last->isSelected());

    // The list with ticks and the bar, drawn: the ticked mark's blue, the count in the bar.
    const auto shot = ui.screenshot();
    const auto button = last->selectButton.lock();
    // A null target converts to window coordinates, which are the ones the screenshot is read in.
    const Rect mark = button->convertRectToView(button->bounds(), nullptr);
    EXPECT_TRUE(uitest::near(uitest::colorAt(shot, {mark.midX() - 6, mark.midY() - 6}), Color::rgb(43, 132, 204), 0.08));
    const auto label = bar->selectTipLabel.lock();
    const Rect text = label->convertRectToView(label->bounds(), nullptr);
    // Searches the label's area for anything that differs from the given background; a null box
    // would mean that no text was drawn.
    EXPECT_FALSE(uitest::inkBox(shot, text, Color::rgb(248, 248, 248)).isNull());

    // A tick the selectable refuses (the mode went off) still flips the button and reaches the screen.
    screen->log.clear();
    // Changes only the selectable. Nothing is reloaded, so the container and its button are still
    // on screen to be tapped.
    rows->setSelectedState(false);
    ui.tap(*button);
    EXPECT_FALSE(last->isSelected());
    EXPECT_EQ(screen->log, std::vector<std::string>{"0,2,-1 off"});
    // The button now shows off while the selection still holds both rows. Cell and selection agree
    // again only when the cells are rebuilt.
    EXPECT_EQ(rows->getSelectedIndexs().size(), 2u);
}

// The rows have 4 and 6 icons in section 0 and 2 icons in section 1, 12 in all. The counts below
// follow from these numbers.
TEST_F(MultiSelectTest, TheGridTicksIconsAndSectionsAndSetsAtMostFourMarks) {
    auto grid = std::make_shared<GridSelectable>();
    auto worker = std::make_shared<MultiSelectBaseIconListWorker>(list, grid);
    worker->setIconSelectDelegate(screen);
    show(worker, grid, {"h:g4,g6", "h:g2"});
    setMode(true);

    const auto first = std::dynamic_pointer_cast<MutilSelectBaseIconContainerCell>(cell(0, 0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->className(), "MutilSelectBaseIconContainerCell");
    for (const auto& slot : first->selectContainers) EXPECT_FALSE(slot.lock()->isHidden());

    // The slot's place in the array is the icon position: slot 2 of the first row becomes (0, 0,
    // 2).
    ui.tap(*first->selectContainers[2].lock());
    EXPECT_TRUE(grid->isIconItemSelected(SelectIndex::icon(0, 0, 2)));
    EXPECT_EQ(barText(), "已选择1个");

    // Six icons: all six are selectable, only four marks exist.
    grid->selectAllItem(true);
    table->reloadData();
    window->layoutIfNeeded();
    const auto wide = std::dynamic_pointer_cast<MutilSelectBaseIconContainerCell>(cell(0, 1));
    ASSERT_TRUE(wide);
    // The row has six icons but the cell only positions 0 to 3. Position 4 answers false although
    // that icon is selected, so the cell must not be used to read the selection.
    for (int p = 0; p < 4; ++p) EXPECT_TRUE(wide->isSelectedAt(p));
    EXPECT_FALSE(wide->isSelectedAt(4));
    // 4 + 6 + 2: icons without a mark count too.
    EXPECT_EQ(barText(), "已选择12个");

    // A section's select-all touches only that section; its header shows the section's own view 17 in.
    const auto header = std::dynamic_pointer_cast<MutilSelectIconHeaderView>(table->headerViewForSection(1));
    ASSERT_TRUE(header);
    // Inset by 17 on the left and still reaching the right edge, the view is made narrower rather
    // than pushed out of the header.
    EXPECT_EQ(header->currentDisplayHeaderView()->frame().x(), 17);
    EXPECT_EQ(header->currentDisplayHeaderView()->frame().maxX(), header->bounds().width());
    // The header is ticked because both icons of its section are; the tap below therefore clears
    // them.
    EXPECT_TRUE(header->curSelectState());
    ui.tap(*header->selectButton.lock());
    EXPECT_FALSE(grid->isAllSelectInSeciont(1));
    EXPECT_TRUE(grid->isAllSelectInSeciont(0));
    EXPECT_EQ(screen->log.back(), "1,-1,-1 off");
    // The two icons of section 1 are gone from the 12, and the ten of section 0 are untouched.
    EXPECT_EQ(barText(), "已选择10个");
}

TEST_F(MultiSelectTest, TheGridContainerFollowsTheScreenSize) {
    auto grid = std::make_shared<GridSelectable>();
    // Both larger phones get the large container. The tablet, although bigger still, gets the
    // ordinary one, so the choice does not simply grow with the screen.
    const struct {
        const char* device;
        const char* container;
    } cases[] = {{"phone", "MutilSelectBaseIconContainerCell"},
                 {"phone-4.7", "LargeMutilSelectBaseIconContainerCell"},
                 {"phone-5.5", "LargeMutilSelectBaseIconContainerCell"},
                 {"tablet", "MutilSelectBaseIconContainerCell"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        platform::ui::Screen::main().selectDevice(c.device);
        // Built anew after each device change, so no state from the previous screen can decide the
        // result. TearDown puts the phone back afterwards.
        MultiSelectBaseIconListWorker worker(list, grid);
        EXPECT_EQ(worker.createSelectItemView(IndexPath::forRow(0, 0))->className(), c.container);
    }
}

}  // namespace
