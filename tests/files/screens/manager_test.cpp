// The file manager screens against the emulator: the phone screen's menus in their coloured
// panel, and the tablet file manager's multiple selection, select all, delete limits, the sort
// settings' order change and the filter panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "UI/CommonUI/controls/PopoverTableViewController.h"
#include "UI/CommonUI/popups/ToolbarMoreViewController.h"
#include "files/browser/ShareFileCell.h"
#include "files/browser/StarFileListController.h"
#include "files/browser/browser_test_support.h"
#include "files/screens/FileManagerViewController_iPad.h"
#include "files/screens/SortMenuViewController.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/popover_panel.h"
#include "platform/ui/renderer.h"
#include "platform/ui/toolbar.h"

namespace {

using browsertest::BrowserTest;
using browsertest::TabletBrowserTest;

// Compared exactly, because it is checked against the colour the popover itself reports. Colours
// read back from a screenshot go through managerNear instead.
const platform::Color kManagerPanelColour = platform::Color::rgb(23, 107, 175);

// Each channel has to be within 0.03 by itself, so a large difference in one is not averaged away
// by the other two. The bound is strict: a difference of exactly 0.03 does not count as near.
bool managerNear(const platform::Color& a, const platform::Color& b) {
    return std::abs(a.red - b.red) < 0.03 && std::abs(a.green - b.green) < 0.03 && std::abs(a.blue - b.blue) < 0.03;
}

// Pushes without animation and runs one zero-length step, so the screen is on the stack on return.
// It does not wait for the folder's listing; callers settle before they look at fileLists.
template <class Screen>
std::shared_ptr<Screen> managerOpen(BrowserTest& test, platform::ui::NavigationController& navigation,
                                    platform::ui::UIDriver& ui, std::int64_t folder) {
    auto screen = std::make_shared<Screen>(folder, 0);
    navigation.pushViewController(screen, false);
    ui.advance(0);
    return screen;
}

// The titles of a menu's rows.
std::vector<std::string> managerMenuTitles(const platform::ui::PopoverController& popover) {
    // Content that is not a PopoverTableViewController gives an empty vector, so a wrong panel
    // shows up as a failed comparison of titles and not as a null dereference.
    std::vector<std::string> titles;
    const auto menu = std::dynamic_pointer_cast<PopoverTableViewController>(popover.contentViewController());
    if (!menu) return titles;
    for (const auto& row : menu->dataArray) titles.push_back(row["textKey"].toText());
    return titles;
}

// The two static functions republish the fixture's settle and folderId under public names.
// newFolderFromTheMoreMenu is a free template outside the fixture's class and reaches them through
// its Test parameter, so any fixture passed to it must offer both.
class FileManagerMenuTest : public BrowserTest {
public:
    static void settleAll() { settle(); }
    static std::int64_t folderOf(const std::string& name, std::int64_t parent) { return folderId(name, parent); }
};

// Follows menuPopover through its replacements: the button opens the operation menu, and picking a
// row there closes that popover and puts a new one, with the chosen menu's rows, in the same
// field.
TEST_F(FileManagerMenuTest, TheOperationMenuLeadsToTheSortAndFileTypeMenusInTheColouredPanel) {
    auto screen = managerOpen<FileManagerController>(*this, *navigation, ui, FileBrowserController::kRootFolderId);
    settle();
    EXPECT_EQ(screen->title(), "云盘");
    // A button tagged 5001 in the navigation bar, as the menus expect.
    auto operButton = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, platform::Rect{0, 0, 44, 44});
    // The action below forwards the sender's tag to toolbarItemClicked, so this tag is what
    // selects the operation menu.
    operButton->setTag(FileManagerController::kOperTypeTag);
    // The screen's navigation item will own the button, and the button owns this action. A strong
    // capture of the screen would close an ownership cycle and keep it alive, hence the weak
    // pointer, locked at the time of the tap.
    operButton->addAction("toolItemsAction:withEvent:", platform::ui::ControlEvents::TouchUpInside,
                          [w = std::weak_ptr(screen)](platform::ui::Control& sender, const platform::ui::Event* event) {
                              if (const auto s = w.lock()) s->toolbarItemClicked(sender.tag(), event);
                          });
    screen->navigationItem()->setRightBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(operButton));
    ui.advance(0);
    ui.tap(*operButton);
    ui.advance(1);
    ASSERT_TRUE(screen->menuPopover && screen->menuPopover->isPopoverVisible());
    EXPECT_EQ(managerMenuTitles(*screen->menuPopover), (std::vector<std::string>{"文件排序", "文件筛选"}));
    EXPECT_EQ(screen->menuPopover->baseColor(), kManagerPanelColour);
    EXPECT_EQ(screen->menuPopover->cornerRadius(), 0);
    EXPECT_EQ(screen->menuPopover->popoverContentSize(), platform::Size(150, 88));

    struct Case {
        const char* choice;
        std::vector<std::string> rows;
    };
    // The first case starts from the operation menu left open above. The second has to open it
    // again, because each round ends by dismissing the menu it checked.
    for (const Case& c : {Case{"文件排序", {"名称", "时间", "大小"}},
                          Case{"文件筛选", {"全部", "心标", "图片", "视频", "音乐", "文档"}}}) {
        SCOPED_TRACE(c.choice);
        if (!screen->menuPopover->isPopoverVisible()) {
            ui.tap(*operButton);
            ui.advance(1);
        }
        // Keeping the old popover alive lets its visibility be read after the field has moved on.
        // It also means the new popover cannot reuse the old one's address, so the pointer
        // comparison below is meaningful.
        const auto first = screen->menuPopover;
        ui.tap(c.choice);
        ui.advance(1);
        EXPECT_FALSE(first->isPopoverVisible());
        ASSERT_NE(screen->menuPopover, first);
        ASSERT_TRUE(screen->menuPopover->isPopoverVisible());
        EXPECT_EQ(managerMenuTitles(*screen->menuPopover), c.rows);
        screen->menuPopover->dismissPopoverAnimated(false);
    }

    // The more menu's hidden settings entry hands this navigation to the settings opener.
    std::vector<std::shared_ptr<platform::ui::NavigationController>> opened;
    // The opener is shared by the whole class and captures a local vector by reference, so it must
    // not outlive this test.
    FileManagerController::setSettingsOpener([&opened](const auto& nav) { opened.push_back(nav); });
    screen->moreActionWithTag(2);
    // Cleared before the assertions, since a failing ASSERT returns at once and would leave the
    // dangling capture installed for later tests.
    FileManagerController::setSettingsOpener({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], navigation);
}

// The more menu's "新建文件夹" asks for the name as the browser does and creates the folder, whose row
// then shows (phone and tablet).
template <class Screen, class Test>
void newFolderFromTheMoreMenu(Test& test, platform::ui::NavigationController& navigation, platform::ui::UIDriver& ui,
                              std::int64_t folder) {
    // Shared by the phone and tablet tests, which differ in the Screen and the fixture. A failed
    // ASSERT in here returns from this function, not from the calling test, so callers put nothing
    // after it that depends on success.
    const auto screen = managerOpen<Screen>(test, navigation, ui, folder);
    Test::settleAll();
    // Tag 5 brings up renameviewCtrl, the same name prompt used for renaming; actionSheetTag 1
    // marks it as asking for a new folder.
    screen->moreActionWithTag(5);
    ui.advance(1);
    ASSERT_TRUE(screen->renameviewCtrl && screen->renameviewCtrl->textNewName);
    EXPECT_EQ(screen->renameviewCtrl->actionSheetTag, 1);
    ui.tap(*screen->renameviewCtrl->textNewName);
    // Emptied first so that the folder's name is exactly the typed text, whatever the field was
    // filled with.
    screen->renameviewCtrl->textNewName->setText("");
    ui.typeText(*screen->renameviewCtrl->textNewName, "新的文件夹");
    ui.tap("确定");
    // The request and the list's update are asynchronous, so this waits for the entry to appear in
    // fileLists. The predicate tolerates null entries and requires a folder, so a file of the same
    // name would not satisfy it.
    ASSERT_TRUE(testsupport::runMainUntil([&] {
        return std::any_of(screen->fileLists.begin(), screen->fileLists.end(),
                           [](const auto& file) { return file && file->fileName == "新的文件夹" && !file->isFile(); });
    }));
    // Having the entry in fileLists does not yet mean its row is drawn; the interface needs time
    // to lay it out before its text can be found.
    ui.advance(1);
    EXPECT_NE(ui.findByText("新的文件夹"), nullptr) << ui.outline();
    EXPECT_NE(Test::folderOf("新的文件夹", folder), 0);   // the service has it
}

TEST_F(FileManagerMenuTest, NewFolderFromTheMoreMenuCreatesTheFolder) {
    newFolderFromTheMoreMenu<FileManagerController>(*this, *navigation, ui, folderId("Music"));
}

// Adds the tablet helpers for entering multiple selection, toggling rows and faking a large
// selection, beside the two public forwards that the shared new-folder check needs.
class TabletFileManagerTest : public TabletBrowserTest {
public:
    static void settleAll() { settle(); }
    static std::int64_t folderOf(const std::string& name, std::int64_t parent) { return folderId(name, parent); }

protected:
    // The non-empty check is an EXPECT because a fatal gtest assertion cannot be used in a
    // function that returns a value. An empty folder therefore records a failure and the test goes
    // on.
    std::shared_ptr<FileManagerViewController_iPad> openManager(std::int64_t folder) {
        auto screen = managerOpen<FileManagerViewController_iPad>(*this, *navigation, ui, folder);
        settle();
        EXPECT_FALSE(screen->fileLists.empty());
        return screen;
    }

    // fbState is 0 in normal browsing and 1 while selecting. The tap goes through the real button,
    // so the header and navigation bar change along with the state. A failed ASSERT leaves just
    // this helper; the test itself continues.
    void enterSelection(FileManagerViewController_iPad& screen) {
        const auto button = ui.findByTag(FileManagerViewController_iPad::kMultiSelectTag);
        ASSERT_TRUE(button) << ui.outline();
        ui.tap(*button);
        ui.advance(1);
        ASSERT_EQ(screen.fbState(), 1);
    }

    // A tap on a row's icon, as a person toggles it while selecting: one tap is one toggle.
    void tapRow(FileManagerViewController_iPad& screen, std::int64_t row) {
        // Rows count from 1 for files: row n shows fileLists[n - 1], so row 1 is the first entry.
        // Callers pass table rows, not list indices.
        const auto path = platform::ui::IndexPath::forRow(row, 0);
        // The row has to be in view both to have a cell to look up and to receive a tap. The
        // zero-length step afterwards lets the scroll take effect before the lookup.
        screen.myTableView->scrollToRowAtIndexPath(path, platform::ui::TableView::ScrollPosition::Middle, false);
        ui.advance(0);
        const auto cell = std::dynamic_pointer_cast<ShareFileCell>(screen.myTableView->cellForRowAtIndexPath(path));
        ASSERT_TRUE(cell) << ui.outline();
        // A tap that cannot be delivered throws. Catching it here adds the screen's outline to the
        // failure, which shows what was in the way.
        try {
            ui.tapAt(*cell, {60, 30});
        } catch (const std::exception& e) {
            FAIL() << e.what() << "\n" << ui.outline();
        }
        ui.advance(1);
    }

    // Rows 1 ... n selected directly, over a list of n plain files.
    static void selectFakeFiles(FileManagerViewController_iPad& screen, int n) {
        // Writes the list and the selection straight into the screen, without taps or requests;
        // the service knows none of these ids. With n = 200 the ids run from 100000 to 100199 and
        // the selected rows from 1 to 200, row i standing for file f(i - 1). Header titles and
        // table cells are not refreshed here.
        FileBrowserController::FileList files;
        for (int i = 0; i < n; ++i) {
            auto file = std::make_shared<CARespFile>();
            file->fileId = 100000 + i;
            file->fileName = "f" + std::to_string(i);
            file->md5 = "m";
            files.push_back(file);
        }
        screen.fileLists = files;
        screen.selectedIndexPaths.clear();
        for (int i = 1; i <= n; ++i) screen.selectedIndexPaths.push_back(platform::ui::IndexPath::forRow(i, 0));
    }

    // Gives the message of the last alert in the list, or an empty string when none is up, so a
    // missing alert fails a text comparison instead of calling back() on an empty list.
    static std::string visibleAlertMessage() {
        const auto alerts = platform::ui::AlertView::visibleAlerts();
        return alerts.empty() ? std::string() : alerts.back()->message();
    }
};

// Checks that emptying the selection, by the header button or by the last row, is not the same as
// leaving selection mode: fbState stays 1 until selectSumBtn is tapped.
TEST_F(TabletFileManagerTest, SelectAllThenNoneAndTogglingRowsNeverLeavesMultipleSelection) {
    const auto screen = openManager(FileBrowserController::kRootFolderId);
    // The root begins with the private-space entry, which is never selected.
    ASSERT_EQ(screen->fileLists.front()->fileId, FileBrowserController::kSecurityFileId);
    enterSelection(*screen);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    ASSERT_TRUE(screen->bgHeaderView && !screen->bgHeaderView->isHidden());
    EXPECT_EQ(screen->bgHeaderView->backgroundColor(), platform::Color::rgb(244, 245, 247));
    EXPECT_EQ(screen->selectBtn->tag(), FileManagerViewController_iPad::kSelectAllTag);
    EXPECT_EQ(screen->selectBtn->title(), "全选");

    // One less than the list, for the private-space entry: a root of 6 entries has 5 that can be
    // selected.
    const auto selectable = static_cast<std::size_t>(screen->fileLists.size() - 1);
    // The same button does both jobs. Its tag says which one the next tap performs, so tag and
    // title must change together after each tap.
    ui.tap(*screen->selectBtn);
    EXPECT_EQ(screen->selectedIndexPaths.size(), selectable);
    EXPECT_EQ(screen->selectBtn->tag(), FileManagerViewController_iPad::kUnselectAllTag);
    EXPECT_EQ(screen->selectBtn->title(), "取消全选");
    EXPECT_EQ(screen->selectSumBtn->title(), "已选" + std::to_string(selectable) + "项");
    ui.tap(*screen->selectBtn);
    EXPECT_TRUE(screen->selectedIndexPaths.empty());
    EXPECT_EQ(screen->selectBtn->title(), "全选");
    EXPECT_EQ(screen->selectSumBtn->title(), "取消");
    EXPECT_EQ(screen->fbState(), 1);
    EXPECT_FALSE(screen->bgHeaderView->isHidden());

    // Ticking every row by hand, each by a tap (the table's row tap and its row selection both see
    // it; one tap is one toggle): the private entry in front counts, so all are selected.
    const auto toggle = [&](std::size_t row) {
        const auto before = screen->selectedIndexPaths.size();
        tapRow(*screen, static_cast<std::int64_t>(row));
        // Compares for a change in either direction, so the lambda serves both the marking and the
        // unmarking pass. Were one tap handled twice, the row would be marked and unmarked again
        // and the size would equal the old one.
        EXPECT_NE(screen->selectedIndexPaths.size(), before) << row;
        // The operation bar is up exactly while a row is marked.
        EXPECT_EQ(screen->toolView->isHidden(), screen->selectedIndexPaths.empty());
    };
    // Starts at 2 because row 1 is the private-space entry, and includes size() because rows count
    // from 1: with 6 entries, rows 2 to 6 give the 5 selectable ones.
    for (std::size_t row = 2; row <= screen->fileLists.size(); ++row) toggle(row);
    EXPECT_EQ(screen->selectedIndexPaths.size(), selectable);
    EXPECT_EQ(screen->selectBtn->title(), "取消全选");
    // Off again one by one: the last one off keeps multiple selection and the header.
    for (std::size_t row = 2; row <= screen->fileLists.size(); ++row) toggle(row);
    EXPECT_TRUE(screen->selectedIndexPaths.empty());
    EXPECT_EQ(screen->selectBtn->title(), "全选");
    EXPECT_EQ(screen->fbState(), 1);
    EXPECT_TRUE(navigation->isNavigationBarHidden());

    // Only the done button ends it.
    ui.tap(*screen->selectSumBtn);
    EXPECT_EQ(screen->fbState(), 0);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(screen->bgHeaderView->isHidden());
}

// The tick button and the row tap are separate paths into the same selection; this covers the
// button, the other test the row.
TEST_F(TabletFileManagerTest, ARowsSelectButtonBringsTheOperationBarAsARowTapDoes) {
    const auto screen = openManager(folderId("Thirty"));
    enterSelection(*screen);
    ASSERT_TRUE(screen->toolView);
    // With nothing marked yet the operation bar has no more item. Checking its absence first makes
    // finding it after the tap evidence that marking a row filled the bar.
    EXPECT_EQ(ui.findByTag(FileManagerViewController_iPad::kToolbarMoreTag), nullptr);
    // The tick at a row's leading edge, as a person taps it.
    const auto cell = std::dynamic_pointer_cast<ShareFileCell>(
        screen->myTableView->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(cell && cell->selectButton && !cell->selectButton->isHidden()) << ui.outline();
    ui.tap(*cell->selectButton);
    ui.advance(1);
    EXPECT_EQ(screen->selectedIndexPaths.size(), 1u);
    EXPECT_EQ(screen->selectSumBtn->title(), "已选1项");
    EXPECT_FALSE(screen->toolView->isHidden());
    EXPECT_NE(ui.findByTag(FileManagerViewController_iPad::kToolbarMoreTag), nullptr) << ui.outline();
    // Not being hidden is not enough: the bar's lower edge must also lie within the view, so it
    // has really moved onto the screen.
    EXPECT_LE(screen->toolView->frame().maxY(), screen->view()->bounds().height());
    // Off again: the bar goes and the selection stays on.
    ui.tap(*cell->selectButton);
    ui.advance(1);
    EXPECT_TRUE(screen->selectedIndexPaths.empty());
    EXPECT_TRUE(screen->toolView->isHidden());
    EXPECT_EQ(screen->fbState(), 1);
}

TEST_F(TabletFileManagerTest, NewFolderFromTheMoreMenuCreatesTheFolder) {
    newFolderFromTheMoreMenu<FileManagerViewController_iPad>(*this, *navigation, ui, folderId("Music"));
}

TEST_F(TabletFileManagerTest, AFolderOpensAsATabletFileManagerOfThatFolder) {
    const auto screen = openManager(FileBrowserController::kRootFolderId);
    // Stays -1 when the folder is missing, which the assertion below catches before the row is
    // used. The entry at index i is row i + 1.
    std::int64_t row = -1;
    for (std::size_t i = 0; i < screen->fileLists.size(); ++i)
        if (screen->fileLists[i]->fileName == "Thirty") row = static_cast<std::int64_t>(i) + 1;
    ASSERT_GT(row, 0);
    // Calls the table's selection handler directly, so the row need not be scrolled into view for
    // a tap.
    screen->tableViewDidSelectRowAtIndexPath(*screen->myTableView, FileBrowserController::getIndexPathWithIndex(row));
    ui.advance(1);
    settle();
    const auto opened = std::dynamic_pointer_cast<FileManagerViewController_iPad>(navigation->topViewController());
    ASSERT_NE(opened, nullptr) << navigation->topViewController()->className();
    // A new screen is pushed on top; the one for the root keeps its own folder and list.
    EXPECT_NE(opened, screen);
    EXPECT_EQ(opened->currentFolderId, folderId("Thirty"));
    EXPECT_EQ(opened->fileLists.size(), 30u);
    // The tablet's own bar: its multi-select button is there.
    EXPECT_TRUE(ui.findByTag(FileManagerViewController_iPad::kMultiSelectTag));
}

// Covers the three outcomes by count: 0 gives an alert, 201 gives a message that is not an alert,
// and 200 gives the question.
TEST_F(TabletFileManagerTest, DeleteRefusesNothingSelectedAndMoreThan200AndAsksForExactly200) {
    const auto screen = openManager(folderId("Thirty"));
    enterSelection(*screen);
    server().clearRequests();

    screen->toolbarItemClicked(0, nullptr);
    EXPECT_EQ(visibleAlertMessage(), "请选择删除的文件或文件夹");
    // Dismissed so that the empty alert list expected after the 201 case can be put down to that
    // case alone.
    platform::ui::AlertView::visibleAlerts().back()->dismiss();

    selectFakeFiles(*screen, 201);
    screen->toolbarItemClicked(0, nullptr);
    EXPECT_NE(ui.findByText("单次最多只能删除200个文件哦~"), nullptr) << ui.outline();
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());

    // Exactly 200: the question, answered "取消", sends nothing.
    selectFakeFiles(*screen, 200);
    std::string asked;
    // The answer is queued before the click because the question is waited for inside
    // toolbarItemClicked: the very next line after the call already reads what was asked. Without
    // a queued answer nothing would end that wait.
    platform::RunLoop::main().post([&] {
        asked = visibleAlertMessage();
        // Plain dismissal chooses no button and counts as declining, in contrast to the deletion
        // test, which names the button it presses.
        platform::ui::AlertView::visibleAlerts().back()->dismiss();
    });
    screen->toolbarItemClicked(0, nullptr);
    EXPECT_EQ(asked, "是否确定删除所选文件");
    settle();
    EXPECT_EQ(server().requestCount("/batchDeleteFile.action"), 0);
}

TEST_F(TabletFileManagerTest, DeletingSelectedFilesSendsThemAndTheirRowsGo) {
    const auto screen = openManager(folderId("TwentyNine"));
    enterSelection(*screen);
    const auto count = screen->fileLists.size();
    for (std::int64_t row : {1, 2}) tapRow(*screen, row);
    ASSERT_EQ(screen->selectedIndexPaths.size(), 2u);
    // Queued ahead of the click, as the call waits for the reply. The first button other than
    // cancel is the one that confirms.
    platform::RunLoop::main().post([&] {
        const auto alert = platform::ui::AlertView::visibleAlerts().back();
        alert->dismissWithClickedButtonIndex(alert->firstOtherButtonIndex(), false);
    });
    screen->toolbarItemClicked(0, nullptr);
    settle();
    // The rows go after the service has answered, so the size is polled. Two rows were selected,
    // so a list of 29 has to come down to 27.
    EXPECT_TRUE(runMainUntil([&] { return screen->fileLists.size() == count - 2; })) << screen->fileLists.size();
}

TEST_F(TabletFileManagerTest, TheSortPageOrderReloadsOnlyInNormalBrowsingAndHoldsOnLaterLoads) {
    const auto screen = openManager(folderId("Paged"));
    struct Case {
        int choice;   // the sort page's button tag, -1 none
        const char* orderBy;
    };
    // The order of the cases matters. Choosing tag 0 sets the size order; confirming a fresh page
    // with no choice then gives the name order, which leaves the global sort type at 0, as checked
    // after the loop.
    for (const Case& c : {Case{0, "filesize"}, Case{-1, "filename"}}) {
        SCOPED_TRACE(c.orderBy);
        server().clearRequests();
        // The page is neither shown nor given the file screen. view() builds its controls so that
        // its handlers can be called, and the request that follows shows that the open screen
        // learned of the new order on its own.
        auto page = std::make_shared<SettingSortViewController>();
        page->view();
        if (c.choice >= 0) {
            platform::ui::Button button;
            button.setTag(c.choice);
            page->typeBtn_Click(button);
        }
        page->Sure_BtnClick();
        settle();
        const auto request = server().lastRequest("/listFiles.action");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->param("orderBy").value_or(""), c.orderBy);
        // A later load of the screen keeps the order.
        server().clearRequests();
        // With the earlier requests cleared, the last one recorded can come only from this
        // refresh, so it proves that the order was kept and not just sent once.
        screen->refreshTableViewDataSource();
        settle();
        const auto later = server().lastRequest("/listFiles.action");
        ASSERT_TRUE(later);
        EXPECT_EQ(later->param("orderBy").value_or(""), c.orderBy);
    }
    EXPECT_EQ(FileSystemManager::instance().getFolderGlobalSortType(), 0);

    // While rows are being selected the announcement reloads nothing.
    enterSelection(*screen);
    server().clearRequests();
    // Posted directly, without a sort page, to isolate how the screen reacts to the notification
    // while fbState is 1.
    platform::NotificationCenter::defaultCenter().post(kModifyOrderByChangedNofication);
    settle();
    EXPECT_EQ(server().requestCount("/listFiles.action"), 0);
}

TEST_F(TabletFileManagerTest, TheFilterPopoverShowsTheMaskWhoseButtonsReloadByTypeOrOpenTheStarredList) {
    std::int64_t mixed = 0;
    {
        // The store lives in its own block so that it is closed before the screen asks the service
        // for this folder. Two images and one text file let the image filter be told from no
        // filter by row count.
        emu::Store store(dataDir());
        const auto user = store.userByLogin(browsertest::kLogin);
        ASSERT_TRUE(user);
        const std::int64_t now = std::time(nullptr);
        mixed = store.addFolder(user->id, emu::kRootFolder, "FilterMixed", now);
        store.addFile(user->id, mixed, "a.jpg", "x", false, now);
        store.addFile(user->id, mixed, "b.png", "y", false, now + 1);
        store.addFile(user->id, mixed, "c.txt", "z", false, now + 2);
    }
    const auto screen = openManager(mixed);
    ASSERT_EQ(screen->fileLists.size(), 3u);
    // Used again before later choices, because each button closes the panel. Its assertions return
    // from the lambda alone.
    const auto openFilter = [&] {
        const auto filter = ui.findByTag(FileManagerViewController_iPad::kFilterTag);
        ASSERT_TRUE(filter);
        ui.tap(*filter);
        ui.advance(1);
        ASSERT_TRUE(screen->popController && screen->popController->isPopoverVisible());
    };
    openFilter();
    // The panel is the base's, in its mask's size, with the three buttons showing.
    ASSERT_TRUE(screen->fileFilterViewController && screen->fileFilterMaskView);
    EXPECT_EQ(screen->popController->contentViewController(), screen->fileFilterViewController);
    EXPECT_EQ(screen->fileFilterViewController->view(), screen->fileFilterMaskView);
    EXPECT_EQ(screen->popController->popoverContentSize(), screen->fileFilterMaskView->frame().size);
    EXPECT_FALSE(screen->fileFilterMaskView->isHidden());
    for (const char* title : {"心标", "全部", "图片"}) EXPECT_NE(ui.findByText(title), nullptr) << title << ui.outline();
    EXPECT_TRUE(ui.saveScreenshot(::testing::TempDir() + "tablet_manager_filter.png"));

    struct Case {
        const char* button;
        std::int64_t mediaType;
        std::size_t rows;
    };
    // Media type 1 keeps a.jpg and b.png, 2 of the 3 files; type 0 brings back all 3.
    for (const Case c : {Case{"图片", 1, 2}, Case{"全部", 0, 3}}) {
        SCOPED_TRACE(c.button);
        if (!screen->popController->isPopoverVisible()) openFilter();
        server().clearRequests();
        ui.tap(c.button);
        settle();
        EXPECT_FALSE(screen->popController->isPopoverVisible());
        // The mask is hidden on its own account as well as the popover, so opening the panel again
        // has to unhide it; the starred-files step below checks that.
        EXPECT_TRUE(screen->fileFilterMaskView->isHidden());
        EXPECT_EQ(screen->currentMediaType, c.mediaType);
        const auto request = server().lastRequest("/listFiles.action");
        ASSERT_TRUE(request);
        EXPECT_EQ(request->param("mediaType").value_or(""), std::to_string(c.mediaType));
        EXPECT_EQ(screen->fileLists.size(), c.rows);
    }

    // The starred-files button opens the starred list; the mask shows again for the next tap.
    openFilter();
    EXPECT_FALSE(screen->fileFilterMaskView->isHidden());
    ui.tap("心标");
    ui.advance(1);
    EXPECT_FALSE(screen->popController->isPopoverVisible());
    EXPECT_NE(std::dynamic_pointer_cast<StarFileListController>(navigation->topViewController()), nullptr);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

TEST_F(TabletFileManagerTest, TheStarredFileTypeResortsWithMediaType8AndEndsSelection) {
    const auto screen = openManager(folderId("Thirty"));
    // At least three files make index 1 valid and ensure that ending with one row is a real
    // reduction.
    ASSERT_GE(screen->allFileList.size(), 3u);
    // The star is set on the object in memory alone, not at the service, so the starred filter has
    // to work from allFileList to find it.
    screen->allFileList[1]->starLabel = 1;
    // Kept as an id, since fileLists is rebuilt by the filter and positions change: index 1 here
    // becomes index 0 there.
    const auto starred = screen->allFileList[1]->fileId;
    // A file type chosen while selecting returns the screen to normal browsing.
    enterSelection(*screen);
    screen->fileTypeActionWithTag(8);
    settle();
    EXPECT_EQ(screen->fbState(), 0);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(screen->_mediaType, 8);
    ASSERT_EQ(screen->fileLists.size(), 1u);
    EXPECT_EQ(screen->fileLists[0]->fileId, starred);

    // Type 0 lifts the filter. That all rows return shows that filtering narrowed fileLists and
    // left allFileList whole.
    screen->fileTypeActionWithTag(0);
    settle();
    EXPECT_EQ(screen->fileLists.size(), screen->allFileList.size());
}

TEST_F(TabletFileManagerTest, RendersNormalAndSelectingWithTheMorePopover) {
    const auto screen = openManager(folderId("Thirty"));
    ui.advance(1);
    // Taken before selection starts, as the reference for the pixel comparison at the end.
    const auto normal = ui.screenshot();
    EXPECT_TRUE(ui.saveScreenshot(::testing::TempDir() + "tablet_manager_normal.png"));
    // The navigation bar shows the two right buttons and the list the files.
    EXPECT_NE(ui.findByTag(FileManagerViewController_iPad::kMultiSelectTag), nullptr);
    EXPECT_NE(ui.findByText(screen->fileLists[0]->fileName), nullptr);

    enterSelection(*screen);
    tapRow(*screen, 1);
    // One file allows more than four operations: three, then the more item.
    const auto more = ui.findByTag(FileManagerViewController_iPad::kToolbarMoreTag);
    ASSERT_TRUE(more) << ui.outline();
    ASSERT_FALSE(screen->suffix_OptItems.empty());
    ui.tap(*more);
    ui.advance(1);
    ASSERT_TRUE(screen->popController && screen->popController->isPopoverVisible());
    ASSERT_TRUE(screen->toolbarMore);
    // The panel's list holds more than the operations themselves: one entry plus two for each
    // operation left over from the bar, so 3 leftover operations make 7 entries.
    EXPECT_EQ(screen->toolbarMore->tools.size(), 1 + 2 * screen->suffix_OptItems.size());
    const auto selecting = ui.screenshot();
    EXPECT_TRUE(ui.saveScreenshot(::testing::TempDir() + "tablet_manager_selecting.png"));
    // The grey selection header across the top instead of the navigation bar.
    EXPECT_TRUE(managerNear(selecting.pixelColor(400, 30), platform::Color::rgb(244, 245, 247)));
    // The same point must not have had the header's grey before; otherwise the check above would
    // pass without any header being drawn.
    EXPECT_FALSE(managerNear(normal.pixelColor(400, 30), platform::Color::rgb(244, 245, 247)));
}

}  // namespace
