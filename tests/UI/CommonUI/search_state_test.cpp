// The selection bar, the search overlay over a list with a search row, and the process-wide record
// of the list in multi-select mode and the open search.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/BaseSelectUIController.h"
#include "UI/CommonUI/BaseListController/CustomSearchBarController.h"
#include "UI/CommonUI/BaseListController/SearchBaseListWorker.h"
#include "UI/CommonUI/GeneralStateCenter.h"
#include "UI/CommonUI/list_test_support.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/test_views.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "support/clock_fixture.h"

namespace {

using Log = std::vector<std::string>;
using platform::Color;
using platform::Rect;
using platform::ui::SearchBar;

// Puts an empty screen inside a navigation controller in a visible phone window, so that the tests
// can send real taps and look at the navigation bar.
class UIFixture : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        platform::ui::Screen::main().selectDevice("phone");
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        window->setBackgroundColor(Color::white());
        screen = std::make_shared<platform::ui::ViewController>();
        navigation = std::make_shared<platform::ui::NavigationController>(screen);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // The hooks are process-wide, so the lambda holds the window weakly; a strong capture
        // would keep it alive for as long as the hook is installed.
        Util::setUIHooks({.mainWindow = [w = std::weak_ptr(window)] { return w.lock(); }});
        // Runs what is already due without moving the clock forward.
        advanceAndRun(0);
    }
    void TearDown() override {
        // The state centre is one object for the whole process, so both records are cleared here;
        // otherwise a list or a search from one test could be seen by the next.
        GeneralStateCenter::instance().setCurSelectable(nullptr);
        GeneralStateCenter::instance().setSearchBar(nullptr);
        Util::setUIHooks({});
        window->setHidden(true);
        advanceAndRun(5);
        ClockFixture::TearDown();
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::ViewController> screen;
    std::shared_ptr<platform::ui::NavigationController> navigation;
    platform::ui::UIDriver ui;
};

// --- The selection bar ---

class BarEvents : public SelectUIDelegate {
public:
    // Codes in the order they arrive, so one comparison checks both the mapping and the number of
    // reports.
    std::vector<std::int64_t> events;
    void onSelectUIEvent(std::int64_t event) override { events.push_back(event); }
};

using SelectionBarTest = UIFixture;

// Cancel reports 0, select-all 1 and unselect-all 2. The label gives the count, except that 0
// shows a prompt instead of a number.
TEST_F(SelectionBarTest, TheBarShowsTheCountAndReportsItsThreeButtons) {
    auto bar = std::make_shared<BaseSelectUIController>();
    auto events = std::make_shared<BarEvents>();
    bar->setSelectUiDelegate(events);
    // The label does not exist yet, so the bar has to remember the 3 and apply it when
    // getSelectView builds the view.
    bar->setSelectCount(3);   // before the view exists
    const auto view = bar->getSelectView();
    EXPECT_EQ(bar->selectTipLabel.lock()->text(), "已选择3个");
    bar->setSelectCount(0);
    EXPECT_EQ(bar->selectTipLabel.lock()->text(), "选择文件");

    // Keeps the bar's own size but moves it down to y 100 and onto the visible screen, where the
    // driver's taps can reach its buttons.
    view->setFrame({0, 100, view->frame().width(), view->frame().height()});
    screen->view()->addSubview(view);
    ui.tap(*bar->cancelBtn.lock());
    ui.tap(*bar->selectAllBtn.lock());
    // Select-all gives way to unselect-all once everything is selected, so the third button can be
    // tapped only after this call.
    bar->setAllSelectState(true);
    EXPECT_TRUE(bar->selectAllBtn.lock()->isHidden());
    ui.tap(*bar->unSelectAllBtn.lock());
    EXPECT_EQ(events->events, (std::vector<std::int64_t>{0, 1, 2}));
}

// --- The search overlay ---

// A list of a search row above rows named by the source records.
class SearchListWorker : public SearchBaseListWorker {
public:
    std::shared_ptr<listtest::LoggingWorker> rows = std::make_shared<listtest::LoggingWorker>("Row", 44);
    // Names only the worker for the record rows; the search row is left to the base class.
    ItemWorkerMap constructItemWorkerMap() override {
        return {{BaseAutoTypeItemData::getDataType<listtest::RowData>(), rows}};
    }
    std::shared_ptr<ListWorkerData> constructItemDataList() override {
        auto data = std::make_shared<ListWorkerData>();
        auto section = std::make_shared<SectionWorkerData>();
        // The search item is null while the worker has no bar. With a bar the rows are search, a,
        // b; without one they are just a, b, and row 0 is a record.
        if (curSearchItemData()) section->itemDataList.push_back(curSearchItemData());
        for (const auto& source : sourceList()) section->itemDataList.push_back(std::make_shared<listtest::RowData>(
                                                    std::static_pointer_cast<listtest::Record>(source)));
        data->sectionDataList.push_back(section);
        return data;
    }
};

class SearchEvents : public CustomSearchBarControllerDelegate {
public:
    // One entry per callback in order of arrival, with the text appended where there is one, so
    // whole sequences can be compared at once.
    Log log;
    void willBecomeActive(CustomSearchBarController&) override { log.push_back("willActive"); }
    void didBecomeActive(CustomSearchBarController&) override { log.push_back("didActive"); }
    void didChangeText(const std::string& text, CustomSearchBarController&) override { log.push_back("text " + text); }
    void didClickSearch(const std::string& text, CustomSearchBarController&) override { log.push_back("search " + text); }
    void didClickCancel(CustomSearchBarController&) override { log.push_back("cancel"); }
    void willBecomeInActive(CustomSearchBarController&) override { log.push_back("willInActive"); }
    void didBecomeInActive(CustomSearchBarController&) override { log.push_back("didInActive"); }
};

class SearchOverlayTest : public UIFixture {
protected:
    static constexpr double kBelowBar = 64;   // the status and navigation bars
    void SetUp() override {
        UIFixture::SetUp();
        result = std::make_shared<platform::ui::ViewController>();
        search = CustomSearchBarController::initWithParentViewResultController(nullptr, result);
        events = std::make_shared<SearchEvents>();
        // The fixture keeps its own pointer to the delegate, both to keep it alive and to read its
        // log.
        search->setSearchDelegate(events);
        worker = std::make_shared<SearchListWorker>();
        adapter = std::make_shared<BaseListWorkerAdapter>();
        adapter->setOrignalListWorker(worker);
        table = adapter->getDataTableView();
        const Rect b = screen->view()->bounds();
        table->setFrame({0, kBelowBar, b.width(), b.height() - kBelowBar});
        screen->view()->addSubview(table);
        // Comes last because it reloads and lays out the table, which needs its worker, its frame
        // and its place in the window by then.
        showList();
    }
    void TearDown() override {
        // Drops the fixture's reference to the overlay while the window and navigation controller
        // still exist; the base teardown takes those down afterwards.
        search.reset();
        UIFixture::TearDown();
    }
    // The list takes the bar (none while the overlay is open) and reloads.
    void showList() {
        // The bar is handed over before the source list, because building the rows looks for the
        // search item. During a search getSearchBar returns null, and the list is built without a
        // search row.
        worker->setSearchBar(search->getSearchBar());
        worker->updateSourceList({std::make_shared<listtest::Record>("a"), std::make_shared<listtest::Record>("b")});
        table->reloadData();
        // Forces the layout now, so that the cells exist when a test asks for them.
        window->layoutIfNeeded();
    }
    // Reads the overlay's own pointer instead of getSearchBar, which returns null while the search
    // is open.
    std::shared_ptr<SearchBar> bar() const { return search->searchBar.lock(); }
    // The y where the open bar ends and the result area begins: the status bar's height plus the
    // bar's own.
    double barTop() const { return platform::ui::Screen::main().statusBarFrame().height() + SearchBar::kHeight; }

    std::shared_ptr<platform::ui::ViewController> result;
    std::shared_ptr<CustomSearchBarController> search;
    std::shared_ptr<SearchEvents> events;
    std::shared_ptr<SearchListWorker> worker;
    std::shared_ptr<BaseListWorkerAdapter> adapter;
    std::shared_ptr<platform::ui::TableView> table;
};

TEST_F(SearchOverlayTest, TheSearchRowHoldsTheBarAndOneSectionForTwoBars) {
    // Row 0 is the search row because the worker puts its item ahead of the records.
    const auto cell = std::dynamic_pointer_cast<SearchControllerCell>(table->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "SearchControllerCell");
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath::forRow(0, 0)).height(), 44);
    EXPECT_EQ(bar()->superview().get(), cell.get());

    // Before a first build: no section; with a list: one section holding the latest bar.
    auto fresh = std::make_shared<SearchListWorker>();
    const auto first = std::make_shared<SearchBar>();
    const auto second = std::make_shared<SearchBar>();
    fresh->setSearchBar(first);
    EXPECT_EQ(fresh->searchSec(), nullptr);
    // With an empty list in place the worker has somewhere to insert its section; before this a
    // bar could be set but searchSec stayed null.
    fresh->setListWorkerData(std::make_shared<ListWorkerData>());
    fresh->setSearchBar(nullptr);
    fresh->setSearchBar(first);
    // The second bar replaces the first inside the existing section. Adding instead of replacing
    // would give two sections or two items below.
    fresh->setSearchBar(second);
    ASSERT_EQ(fresh->listWorkerData()->sectionDataList.size(), 1u);
    ASSERT_EQ(fresh->listWorkerData()->sectionDataList[0]->itemDataList.size(), 1u);
    EXPECT_EQ(fresh->curSearchItemData()->itemWorkerData->searchBar(), second);
    // Clearing the bar removes the whole section, not just its item, so no empty section stays in
    // the list.
    fresh->setSearchBar(nullptr);
    EXPECT_TRUE(fresh->listWorkerData()->sectionDataList.empty());
    EXPECT_EQ(fresh->curSearchItemData(), nullptr);
}

// Follows one search from the tap on the field to the return of the bar. State flips as soon as
// opening starts, while the did-events wait for the end of the slide.
TEST_F(SearchOverlayTest, OpeningSlidesTheBarUpSearchingShowsResultsAndCancelPutsItBack) {
    ASSERT_FALSE(navigation->isNavigationBarHidden());
    ui.tap(*bar()->textField());
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(search->isSearchActive());
    EXPECT_TRUE(GeneralStateCenter::instance().isSearchState());
    // The overlay now owns the bar and offers none to the list, so that a reload cannot pull it
    // back into a cell.
    EXPECT_EQ(search->getSearchBar(), nullptr);
    // Only the will-event has been sent; didActive appears after the slide time has passed.
    EXPECT_EQ(events->log, Log{"willActive"});
    // Sent in the middle of the slide; a second opening would show as another willActive in the
    // log below.
    ui.tap(*bar()->textField());   // a second tap does not open again
    ui.advance(CustomSearchBarController::kSlideDuration);
    EXPECT_EQ(events->log, (Log{"willActive", "didActive"}));
    const double w = search->view()->bounds().width();
    // The bar's container starts at y 0 and so also covers the status bar, and the result area
    // takes the remaining height.
    EXPECT_EQ(search->barContainer.lock()->frame(), Rect(0, 0, w, barTop()));
    const auto area = search->resultContainer.lock();
    EXPECT_EQ(area->frame(), Rect(0, barTop(), w, search->view()->bounds().height() - barTop()));
    EXPECT_TRUE(bar()->showsCancelButton());

    // A reload of the list during the search gets no bar and leaves it in the overlay.
    showList();
    EXPECT_EQ(bar()->superview(), search->barContainer.lock());

    // Typing shows no results (not while editing); the search button does.
    ui.typeText("ab");
    EXPECT_TRUE(area->isHidden());
    ui.pressReturn();
    EXPECT_FALSE(area->isHidden());
    EXPECT_EQ(events->log, (Log{"willActive", "didActive", "text a", "text ab", "search ab"}));

    // The open overlay drawn: the bar at the top in its grey, the white result area below.
    const auto shot = ui.screenshot();
    // Sampled close to the left and lower edges of the bar, with a small tolerance for colour
    // rounding.
    EXPECT_TRUE(uitest::near(uitest::colorAt(shot, {2, barTop() - 2}), Color::rgb(245, 245, 245), 0.03));
    EXPECT_TRUE(uitest::near(uitest::colorAt(shot, {w / 2, barTop() + 100}), Color::white(), 0.03));
    // The button's rectangle is converted out of its own coordinates so that it can be compared
    // with the bar and looked up in the screenshot.
    const Rect cancel = bar()->cancelButton()->convertRectToView(bar()->cancelButton()->bounds(), nullptr);
    EXPECT_GT(cancel.minX(), w / 2);
    EXPECT_LE(cancel.maxY(), barTop());
    // Some ink other than the bar's grey has to lie inside the button, so a cancel button that is
    // laid out but not drawn fails here.
    EXPECT_FALSE(uitest::inkBox(shot, cancel, Color::rgb(245, 245, 245)).isNull());

    events->log.clear();
    ui.tap(*bar()->cancelButton());
    // The navigation bar is back as soon as closing starts, without waiting for the slide.
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    ui.advance(CustomSearchBarController::kSlideDuration);
    // The cancel report comes between the start and the end of closing, so a delegate hears it
    // while the overlay is still sliding back.
    EXPECT_EQ(events->log, (Log{"willInActive", "cancel", "didInActive"}));
    EXPECT_EQ(bar()->text(), "");
    EXPECT_FALSE(search->isSearchActive());
    EXPECT_FALSE(GeneralStateCenter::instance().isSearchState());
    EXPECT_EQ(search->view()->superview(), nullptr);
    EXPECT_EQ(search->getSearchBar(), bar());
    // Closing offers the bar again but does not reload the list; this reload puts it back into row
    // 0.
    showList();
    EXPECT_EQ(bar()->superview(), table->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
}

TEST_F(SearchOverlayTest, ATapOnTheMaskClosesAndAHiddenNavigationBarStaysHidden) {
    // Hidden before the search opens, so closing has to restore the earlier state; simply showing
    // the bar again would fail the last check.
    navigation->setNavigationBarHidden(true);
    // With this on, the result area follows the text: one character shows it and an empty field
    // hides it, with no press of the search button.
    search->setShowResultWhileEditing(true);
    ui.tap(*bar()->textField());
    ui.advance(CustomSearchBarController::kSlideDuration);
    const auto area = search->resultContainer.lock();
    ui.typeText("a");
    EXPECT_FALSE(area->isHidden());
    bar()->textField()->deleteBackward();
    EXPECT_TRUE(area->isHidden());   // the last character went

    // The result area is hidden again by now, and the point lies well below the bar, so the tap
    // lands on the mask.
    ui.tapAt(*search->mask.lock(), {10, 400});
    ui.advance(CustomSearchBarController::kSlideDuration);
    EXPECT_FALSE(search->isSearchActive());
    EXPECT_TRUE(navigation->isNavigationBarHidden());
}

// --- The general state centre ---

class ListScreen {
public:
    // A selectable and its bar with the lifetime of one screen: releasing the ListScreen drops
    // both.
    std::shared_ptr<BaseListSelectable> selectable = std::make_shared<BaseListSelectable>();
    std::shared_ptr<BaseSelectUIController> bar = std::make_shared<BaseSelectUIController>();
    ListScreen() { selectable->setSelectUi(bar); }
};

using GeneralStateCenterTest = SearchOverlayTest;

// Uses the overlay fixture because resetState has to end an open search and a multi-select mode in
// one call.
TEST_F(GeneralStateCenterTest, TheRecordFollowsTheLastListAndResetLeavesBothStates) {
    auto& center = GeneralStateCenter::instance();
    center.resetState();   // nothing recorded: nothing happens
    EXPECT_FALSE(center.isSelectableState());

    ListScreen a, b;
    a.selectable->setSelectedState(true);
    b.selectable->setSelectedState(true);
    // Only the recorded list may clear the record. List b took it over, so switching a off must
    // leave b in place.
    a.selectable->setSelectedState(false);
    EXPECT_EQ(center.curSelectable(), b.selectable);
    EXPECT_TRUE(center.isSelectableState());
    b.selectable->setSelectedState(true);   // again: still recorded
    EXPECT_EQ(center.curSelectable(), b.selectable);

    screen->view()->addSubview(b.bar->getSelectView());
    ui.tap(*bar()->textField());
    ui.advance(CustomSearchBarController::kSlideDuration);
    events->log.clear();
    // Multi-select ends at once, with its bar taken off the screen and its record emptied, whereas
    // the search needs the slide time to close.
    center.resetState();
    EXPECT_EQ(b.bar->view()->superview(), nullptr);
    EXPECT_FALSE(b.selectable->isSelectedState());
    EXPECT_FALSE(center.isSelectableState());
    EXPECT_EQ(center.curSelectable(), nullptr);
    EXPECT_TRUE(center.isSearchState());   // until the overlay has slid back
    ui.advance(CustomSearchBarController::kSlideDuration);
    EXPECT_FALSE(center.isSearchState());
    // The search state therefore depends on the overlay being active, not on whether one is
    // recorded.
    EXPECT_EQ(center.searchBar(), search);   // the record stays
    // There is no "cancel" entry here, unlike after a tap on the cancel button: a reset closes the
    // search without reporting a user's choice.
    EXPECT_EQ(events->log, (Log{"willInActive", "didInActive"}));

    // A selectable class nobody registered is recorded as well.
    class Unregistered : public BaseListSelectable {};
    const auto plain = std::make_shared<Unregistered>();
    plain->setSelectedState(true);
    EXPECT_EQ(center.curSelectable(), plain);
    plain->setSelectedState(false);
    EXPECT_EQ(center.curSelectable(), nullptr);

    // A released list leaves no state.
    auto gone = std::make_unique<ListScreen>();
    gone->selectable->setSelectedState(true);
    // Released while its mode is still on. The centre must not keep the list alive, nor report a
    // state for one that has gone.
    gone.reset();
    EXPECT_FALSE(center.isSelectableState());
}

}  // namespace
