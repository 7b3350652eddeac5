// The file browser's navigation bar (title label, top tools, transfer entry, tablet upload item),
// its bar-item factories, the table's height around the tool view, the hand-off of the screen state
// to the next file manager on the stack, and the tablet file manager's move-target modal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/BackgroundScaleButton.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "UI/CommonUI/widgets/Buttons.h"
#include "files/browser/MoveFileViewController.h"
#include "files/browser/ShareFileCell.h"
#include "files/browser/browser_test_support.h"
#include "files/screens/FileManagerController.h"
#include "files/screens/FileManagerViewController_iPad.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/popover_controller.h"
#include "platform/ui/toolbar.h"
#include "storage/UtilUI.h"
#include "storage/Util.h"
#include "transfer/screens/TransferControl.h"

namespace browsertest {
namespace {

using Items = BaseFileController::BarItems;

// "flex", "fix<width>" or "tag<tag>" for each item.
std::vector<std::string> navBarShape(const Items& items) {
    // Spaces are sorted out before any tag is looked for, and a width is cut to an int, so a fixed
    // space of -16 points reads "fix-16". An item that is neither a space nor tagged gives "?",
    // which keeps the shape as long as the item list: a comparison then fails at that place
    // instead of shifting the rest.
    std::vector<std::string> shape;
    for (const auto& item : items) {
        if (item->isFlexibleSpace())
            shape.push_back("flex");
        else if (item->isFixedSpace())
            shape.push_back("fix" + std::to_string(static_cast<int>(item->width())));
        else if (const auto tag = BaseFileController::customViewTag(*item))
            shape.push_back("tag" + std::to_string(*tag));
        else
            shape.push_back("?");
    }
    return shape;
}

// Only the direct superview counts, so a view nested deeper inside the item's custom view gives
// false. A null item, a null view and an item without a custom view give false as well, which lets
// callers pass members that may not have been made yet.
bool navBarHolds(const std::shared_ptr<platform::ui::BarButtonItem>& item, const std::shared_ptr<platform::ui::View>& view) {
    return item && view && item->customView() && view->superview() == item->customView();
}

// A browser whose subclass lets scrolling drive the title state.
class NavBarScrollingTitleBrowser : public FileBrowserController {
public:
    using FileBrowserController::FileBrowserController;
    // Read at each call, so a test can switch the rule on a live screen between two layouts.
    bool adjustTitleStateWhileScrolling() override { return adjustsTitle; }
    bool adjustsTitle = true;
};

// Replaces the upload action by a counter: a press can be checked by number, and the base class's
// action does not run.
class NavBarUploadCountingBrowser : public FileBrowserController {
public:
    using FileBrowserController::FileBrowserController;
    void uploadFileAction() override { ++uploads; }
    int uploads = 0;
};

// The transfer entry, the UI hooks and the modal list live in process-wide objects, so this
// fixture sets them up and clears them around each test; otherwise one test's entry or open modal
// would show up in the next.
class BrowserNavBarTest : public BrowserTest {
protected:
    // The hooks read the base fixture's window, so the base set-up has to come first.
    void SetUp() override {
        BrowserTest::SetUp();
        TransferControl_iphone::instance().resetEntrance();
        // The right-hand menus dock in the overlay window: the main window stands in for it.
        UtilUIHooks hooks;
        // The hooks stay in Util after this function returns. The weak pointer keeps them from
        // holding the window alive beyond its test; once the window is gone the hook returns null.
        hooks.mainWindow = [w = std::weak_ptr<platform::ui::Window>(window)] { return w.lock(); };
        hooks.mainMaskWindow = hooks.mainWindow;
        Util::setUIHooks(hooks);
    }
    // A test that stops at a failed ASSERT can leave its modal open. The loop ends only because a
    // dismissal takes an entry off the list, so dismissCustomModal must keep doing that at once
    // and not after an animation.
    void TearDown() override {
        while (!UICustomModalManager::instance().modalVCArr().empty()) UICustomModalManager::instance().dismissCustomModal();
        TransferControl_iphone::instance().resetEntrance();
        BrowserTest::TearDown();
    }

    // Pushes without animation and returns the same screen with its concrete type, so tests reach
    // subclass members such as the upload counter. Tests read fileLists and the bar straight after
    // the call, so the first listing must have arrived and the appearance steps must have run
    // before it returns.
    template <class Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        navigation->pushViewController(screen, false);
        ui.advance(0);
        settle();
        return screen;
    }

    // Selects the rows of the named entries, as their select buttons would.
    static void selectNamed(FileBrowserController& screen, std::vector<std::string> names) {
        // A row is the list index plus one, because row 0 comes before the files: fileLists[0] is
        // row 1. A name that is not listed leaves -1, and the ASSERT then returns from this helper
        // only, so the calling test goes on. With duplicate names the last one is taken, since the
        // search does not stop at a match.
        for (const auto& name : names) {
            std::int64_t row = -1;
            for (std::size_t i = 0; i < screen.fileLists.size(); ++i)
                if (screen.fileLists[i]->fileName == name) row = static_cast<std::int64_t>(i) + 1;
            ASSERT_GT(row, 0) << name;
            const auto path = FileBrowserController::getIndexPathWithIndex(row);
            // A table hands out cells for rows on screen, so the row is scrolled into view first,
            // without animation so that the cell is there for the next statement.
            screen.myTableView->scrollToRowAtIndexPath(path, platform::ui::TableView::ScrollPosition::Middle, false);
            const auto cell = std::dynamic_pointer_cast<ShareFileCell>(screen.myTableView->cellForRowAtIndexPath(path));
            ASSERT_NE(cell, nullptr) << name;
            screen.clickSelectAtCell(*cell, path);
        }
    }

    // Fires the touch-up actions of an item's button.
    static void press(const std::shared_ptr<platform::ui::BarButtonItem>& item) {
        // Sends the event straight to the button with no hit test, so it also works for an item
        // fresh from a factory that was never put in a bar. An item whose custom view is not a
        // button fails here.
        const auto button = std::dynamic_pointer_cast<platform::ui::Button>(item->customView());
        ASSERT_NE(button, nullptr);
        button->sendActionsForControlEvents(platform::ui::ControlEvents::TouchUpInside);
    }

    // The first match wins here, while selectNamed takes the last. The result is a table row and
    // not a list index: an entry at index 4 gives 5, and a missing name gives -1.
    static std::int64_t rowOf(FileBrowserController& screen, const std::string& name) {
        for (std::size_t i = 0; i < screen.fileLists.size(); ++i)
            if (screen.fileLists[i]->fileName == name) return static_cast<std::int64_t>(i) + 1;
        return -1;
    }
};

class TabletBrowserNavBarTest : public BrowserNavBarTest {
protected:
    // The device name is all that differs from the phone fixture; the set-up and helpers are
    // shared.
    const char* device() const override { return "tablet"; }
};

TEST_F(BrowserNavBarTest, APhoneShowsTheTitleLabelTheTopToolsAndTheTransferEntry) {
    auto& transfers = TransferControl_iphone::instance();
    const auto screen = show(folderId("Paged"));
    const auto label = std::dynamic_pointer_cast<platform::ui::Label>(screen->navigationItem()->titleView());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textColor(), Util::defaultNavigationTitleColor());   // dark on the light bar

    const auto items = screen->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(items.size(), 3u);
    // The first item is a spacer of negative width, which pulls the items after it 16 points
    // towards the screen's edge.
    EXPECT_EQ(navBarShape({items[0]}), std::vector<std::string>{"fix-16"});
    ASSERT_NE(screen->topToolBtn, nullptr);
    EXPECT_EQ(screen->topToolBtn->tag(), FileBrowserController::kOpRightMenu);
    EXPECT_EQ(screen->topToolExitBtn->tag(), FileBrowserController::kOpCloseTopTools);
    // The open and the close button share one bar item and trade places by being hidden, so the
    // item list does not change when the tools open.
    EXPECT_TRUE(navBarHolds(items[1], screen->topToolBtn));
    EXPECT_TRUE(navBarHolds(items[1], screen->topToolExitBtn));
    EXPECT_FALSE(screen->topToolBtn->isHidden());
    EXPECT_TRUE(screen->topToolExitBtn->isHidden());
    // The transfer entry is the transfer screens' one, shown and centred in its item.
    ASSERT_NE(screen->transEntranceView, nullptr);
    EXPECT_EQ(screen->transEntranceView, transfers.getLastTransferEntranceView());
    EXPECT_TRUE(navBarHolds(items[2], screen->transEntranceView));
    EXPECT_FALSE(screen->transEntranceView->isHidden());
    // The frame is in the item's own coordinates, so a middle of 20 means an item 40 points wide.
    EXPECT_DOUBLE_EQ(screen->transEntranceView->frame().midX(), 20);

    // The top tool button opens the right-hand tool menu.
    ui.tap(*screen->topToolBtn);
    ui.advance(1);
    ASSERT_NE(screen->rightMaskView, nullptr);
    EXPECT_NE(screen->rightMaskView->view()->superview(), nullptr);
    // The same operation closes the open menu. The mask controller is kept and only its view
    // leaves the window, so the check is on the superview and not on a null rightMaskView.
    screen->toolbarItemClicked(FileBrowserController::kOpRightMenu, nullptr);
    ui.advance(1);
    EXPECT_EQ(screen->rightMaskView->view()->superview(), nullptr);

    // A hidden entry (the tool switch hides it) shows again when the screen comes back; the
    // buttons and the entry are made once.
    const auto tool = screen->topToolBtn;
    // Both pointers are kept to compare identity after the return; an equal-looking new button or
    // entry would fail.
    const auto entry = screen->transEntranceView;
    screen->processToptoolHide(false);
    EXPECT_TRUE(entry->isHidden());
    // Covering the screen and popping back makes it appear again, which is the step that has to
    // unhide the entry.
    push(FileBrowserController::initLoadFolderId(folderId("Thirty"), 0));
    navigation->popViewController(false);
    ui.advance(0);
    EXPECT_EQ(screen->topToolBtn, tool);
    EXPECT_EQ(screen->transEntranceView, entry);
    EXPECT_FALSE(entry->isHidden());
    EXPECT_TRUE(navBarHolds(screen->navigationItem()->rightBarButtonItems().at(2), entry));
}

TEST_F(BrowserNavBarTest, TheRightTopViewHoldsTheEntryAndTheToolAndThenTheBarHasNoItems) {
    const auto screen = show(folderId("Paged"));
    const auto tools = std::dynamic_pointer_cast<TransparentToolbar>(screen->getRightTopView());
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools, screen->topRightTools);
    EXPECT_EQ(tools->frame().size, (platform::Size{80, 40}));
    const auto& items = tools->items();
    ASSERT_EQ(items.size(), 5u);
    // A view has one superview, so building the toolbar takes the entry and the button out of the
    // bar items that held them before. The flexible spaces around the two spread them over the 80
    // points.
    EXPECT_TRUE(items[0]->isFlexibleSpace() && items[2]->isFlexibleSpace() && items[4]->isFlexibleSpace());
    EXPECT_TRUE(navBarHolds(items[1], screen->transEntranceView));
    EXPECT_TRUE(navBarHolds(items[3], screen->topToolBtn));
    // A second call must return the same toolbar. The item factory is asked last on purpose: it
    // gives an empty list once the toolbar holds the tools, whereas the phone test above finds
    // three items without it.
    EXPECT_EQ(screen->getRightTopView(), tools);
    EXPECT_TRUE(screen->createRightItems().empty());
}

TEST_F(BrowserNavBarTest, TheItemListFactoriesLeaveOutIncompleteElements) {
    const auto screen = show(folderId("Paged"));
    using Shape = std::vector<std::string>;
    struct Case {
        const char* what;
        Items items;
        Shape shape;
    };
    // Names and tags are paired by index. Three names with the tags 5 and 6 give two items, and an
    // empty second name drops its own tag 6, so 7 follows 5 with a single one-point space and no
    // gap is left at the ends. The spread form puts a flexible space before, between and after the
    // items.
    const Case cases[] = {
        {"images, one tag missing", screen->rightBarButtonItemImageNameArray({"a.png", "b.png", "c.png"}, {5, 6}),
         {"tag5", "fix1", "tag6"}},
        {"images, one name empty", screen->rightBarButtonItemImageNameArray({"a.png", "", "c.png"}, {5, 6, 7}),
         {"tag5", "fix1", "tag7"}},
        {"images with highlights", screen->rightBarButtonItemImageNameArray({"a.png", "b.png"}, {"ah.png", "bh.png"}, {1, 2}),
         {"tag1", "fix1", "tag2"}},
        {"titles", screen->rightBarButtonItemTitleNameArray({"粘贴", "取消"}, {17, 18}), {"tag17", "fix1", "tag18"}},
        {"spread images", screen->BarButtonItemImageNameArray({"a.png", "b.png"}, {1, 2}),
         {"flex", "tag1", "flex", "tag2", "flex"}},
        {"no elements", screen->rightBarButtonItemImageNameArray({}, {}), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(navBarShape(c.items), c.shape) << c.what;

    // A factory's item reaches the router with its tag.
    const auto items = screen->rightBarButtonItemTitleNameArray({"取消"}, {FileBrowserController::kOpCancelPaste});
    // State 2 is pasting. Pressing the cancel item must bring it back to 0, which shows that the
    // factory wired the button to this screen and passed its tag on.
    screen->setFbState(2);
    press(items.front());
    EXPECT_EQ(screen->fbState(), 0);
}

TEST_F(BrowserNavBarTest, TheTableMakesRoomForTheToolViewAsTheTitleStateRuleSays) {
    const auto screen = push(std::make_shared<NavBarScrollingTitleBrowser>(folderId("Paged"), 0));
    ASSERT_NE(screen->toolView, nullptr);
    // The mask gets a known height of 50, so the cases with both views shown reveal which of the
    // two the table gives way to.
    screen->fileOperMaskView = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 320, 50));
    screen->view()->addSubview(screen->fileOperMaskView);
    // Taken once before the cases run, so each expected height starts from the full height and not
    // from what the previous case left.
    const double viewHeight = screen->getViewRectHeight();
    const double toolHeight = screen->toolView->frame().height();
    ASSERT_GT(toolHeight, 0);
    struct Case {
        bool adjusts;
        bool maskShown;
        bool toolShown;
        double height;
    };
    // While scrolling does not drive the title, a shown mask wins over the tool view: with both
    // shown, the table loses 50 points and not 50 plus the tool height. A case with neither shown
    // must restore the full height, so the reductions may not add up from call to call.
    const Case cases[] = {
        {false, false, true, viewHeight - toolHeight},
        {false, true, true, viewHeight - 50},
        {false, false, false, viewHeight},
        {true, true, true, viewHeight - toolHeight},   // the mask does not count
        {true, true, false, viewHeight},
    };
    // The frame passed in must reach the tool view in each case, also when the tool view is
    // reported as not shown.
    const platform::Rect toolFrame{0, 100, 320, toolHeight};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.adjusts << c.maskShown << c.toolShown);
        screen->adjustsTitle = c.adjusts;
        screen->fileOperMaskView->setHidden(!c.maskShown);
        screen->setRectExchange(toolFrame, c.toolShown);
        EXPECT_DOUBLE_EQ(screen->myTableView->frame().height(), c.height);
        EXPECT_EQ(screen->toolView->frame(), toolFrame);
    }
}

TEST_F(BrowserNavBarTest, PastingGoesOnInTheFolderOpenedAndEndsForTheOpenerToo) {
    const auto root = push(FileManagerController::initLoadFolderId(FileBrowserController::kRootFolderId, 0));
    selectNamed(*root, {"TwentyNine"});
    // Cutting acts on the selection, so the entry is selected first; the cut then puts the screen
    // in state 2.
    root->toolbarItemClicked(FileBrowserController::kOpCut, nullptr);
    ASSERT_EQ(root->fbState(), 2);

    // Opening a folder while pasting: the next file manager pastes too, and still lists its folder.
    const std::int64_t row = rowOf(*root, "Thirty");
    ASSERT_GT(row, 0);
    // Calls the table's delegate method as a tap on the row would, so the folder opens through the
    // browser's own navigation and not through the push helper.
    root->tableViewDidSelectRowAtIndexPath(*root->myTableView, FileBrowserController::getIndexPathWithIndex(row));
    ui.advance(1);
    settle();
    const auto opened = std::dynamic_pointer_cast<FileManagerController>(navigation->topViewController());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->currentFolderId, folderId("Thirty"));
    EXPECT_EQ(opened->fbState(), 2);
    EXPECT_EQ(opened->fileLists.size(), 30u);
    // The browser on top is the navigation controller's delegate. The place goes to the opened
    // folder here and back to the root after the pop.
    EXPECT_EQ(navigation->delegate(), opened);

    // Drops the listing requests made so far, so the count below belongs to the paste alone: one
    // folder was cut, which makes one move request.
    server().clearRequests();
    opened->toolbarItemClicked(FileBrowserController::kOpPaste, nullptr);
    settle();
    EXPECT_EQ(opened->fbState(), 0);
    EXPECT_EQ(server().requestCount("/moveFolder.action"), 1);

    // Back on the opener, the paste has ended there too.
    navigation->popViewController(false);
    ui.advance(0);
    EXPECT_EQ(root->fbState(), 0);
    EXPECT_EQ(navigation->delegate(), root);
}

// The navigation controller's own delegate (the frame's bar layer, say) while a browser borrows it.
class NavBarShowRecorder : public platform::ui::NavigationControllerDelegate {
public:
    void navigationControllerWillShowViewController(platform::ui::NavigationController&,
                                                    platform::ui::ViewController& controller, bool) override {
        shown.push_back(&controller);
    }
    // The pointers are not owned and serve only to compare addresses; a controller may be gone
    // after its pop, so they must not be dereferenced.
    std::vector<platform::ui::ViewController*> shown;
};

TEST_F(BrowserNavBarTest, AScreenThatIsNoFileManagerKeepsItsOwnStateAndTheFormerDelegateComesBack) {
    const auto recorder = std::make_shared<NavBarShowRecorder>();
    // Set before the first browser appears, so that browser finds a delegate to put aside and give
    // back later.
    navigation->setDelegate(recorder);
    const auto plain = show(folderId("Paged"));
    EXPECT_EQ(navigation->delegate(), plain);
    plain->setFbState(2);
    const auto next = push(FileBrowserController::initLoadFolderId(folderId("Thirty"), 0));
    // Both screens are plain file browsers, so the state 2 set on the first one does not travel
    // with the push, unlike between two file managers.
    EXPECT_EQ(next->fbState(), 0);
    // The recorder heard the show it missed while the browser held its place, and holds it again
    // once the next browser gives it back.
    ASSERT_FALSE(recorder->shown.empty());
    EXPECT_EQ(recorder->shown.back(), next.get());
    EXPECT_EQ(navigation->delegate(), next);
    navigation->popViewController(false);
    ui.advance(0);
    EXPECT_EQ(recorder->shown.back(), plain.get());
}

TEST_F(TabletBrowserNavBarTest, ATabletHasNoTitleLabelAndAnUploadItem) {
    const auto screen = push(std::make_shared<NavBarUploadCountingBrowser>(folderId("Paged"), 0));
    EXPECT_EQ(screen->navigationItem()->titleView(), nullptr);
    // The tablet does not use the item list of the phone. It sets a single right item whose custom
    // view is a toolbar, and that toolbar holds the upload button with tag 2.
    EXPECT_TRUE(screen->createRightItems().empty());
    const auto item = screen->navigationItem()->rightBarButtonItem();
    ASSERT_NE(item, nullptr);
    const auto bar = std::dynamic_pointer_cast<TransparentToolbar>(item->customView());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->frame().size, (platform::Size{80, 80}));
    EXPECT_EQ(navBarShape(bar->items()), std::vector<std::string>{"tag2"});
    press(bar->items().front());
    EXPECT_EQ(screen->uploads, 1);
}

TEST_F(TabletBrowserNavBarTest, OnlyPastingIsHandedOnToTheNextFileManager) {
    // State 1 is selecting and comes from clicking a row's select button; state 2 is pasting and
    // is set directly. Only 2 may arrive at the next file manager, while 1 must read 0 there.
    for (const std::int32_t state : {1, 2}) {
        SCOPED_TRACE(state);
        const auto opener = push(FileManagerController::initLoadFolderId(folderId("Paged"), 0));
        if (state == 1)
            selectNamed(*opener, {opener->fileLists.at(0)->fileName});
        else
            opener->setFbState(2);
        ASSERT_EQ(opener->fbState(), state);
        const auto next = push(FileManagerController::initLoadFolderId(folderId("Thirty"), 0));
        EXPECT_EQ(next->fbState(), state == 2 ? 2 : 0);
        // Pops both screens, so the second round starts from the same stack and its opener takes
        // nothing over from the first.
        navigation->popViewController(false);
        navigation->popViewController(false);
        ui.advance(0);
    }
}

TEST_F(TabletBrowserNavBarTest, TheTabletFileManagerMovesThroughTheTabletMoveScreenInACustomModal) {
    const auto screen = push(FileManagerViewController_iPad::initLoadFolderId(folderId("Paged"), 0));
    screen->setFbState(1);
    ASSERT_FALSE(screen->fileLists.empty());
    const auto path = FileBrowserController::getIndexPathWithIndex(1);
    screen->clickSelectAtCell(ui.scrollToRow(*screen->myTableView, path), &path);
    // From here on one listing is expected, that of the move screen, so the requests of the screen
    // below must not count.
    server().clearRequests();
    screen->toolbarItemClicked(FileBrowserController::kOpMove, nullptr);
    ui.advance(1);
    settle();
    const auto& modals = UICustomModalManager::instance().modalVCArr();
    ASSERT_EQ(modals.size(), 1u);
    // The popover shows a navigation controller and not the move screen itself, so the move screen
    // is looked up on top of that stack.
    const auto flow = std::dynamic_pointer_cast<platform::ui::NavigationController>(
        modals.front()->popController->contentViewController());
    ASSERT_NE(flow, nullptr);
    const auto move = std::dynamic_pointer_cast<MoveFileViewController_iPad>(flow->topViewController());
    ASSERT_NE(move, nullptr);
    // The target choice starts at the root, although the chosen file lies in another folder.
    EXPECT_EQ(move->currentFolderId, FileBrowserController::kRootFolderId);
    EXPECT_EQ(modals.front()->popController->popoverContentSize(), (platform::Size{450, 400}));
    EXPECT_TRUE(modals.front()->popController->isPopoverVisible());
    EXPECT_EQ(server().requestCount("/listFiles.action"), 1);
    // The files to move travel through the shared file system manager and not through the move
    // screen: one row was selected, so one id waits there.
    ASSERT_EQ(FileSystemManager::instance().getMoveSrcFileId().size(), 1u);
    // The move bar's two buttons share the panel's width (they were laid out for the whole screen,
    // leaving "移动到此处" beyond the panel's edge).
    const auto panel = move->view();
    ASSERT_TRUE(move->fileOperMaskView);
    std::vector<std::string> titles;
    for (const auto& view : move->fileOperMaskView->subviews()) {
        const auto button = std::dynamic_pointer_cast<platform::ui::Button>(view);
        if (!button) continue;
        titles.push_back(button->title());
        // The buttons lie in the mask view, so their bounds are converted to the panel's
        // coordinates before they are held against its edges. On a panel 450 points wide each
        // button takes 225, give or take one point for rounding.
        const auto frame = button->convertRectToView(button->bounds(), panel.get());
        EXPECT_GE(frame.minX(), 0) << button->title();
        EXPECT_LE(frame.maxX(), panel->bounds().width()) << button->title();
        EXPECT_NEAR(frame.width(), panel->bounds().width() / 2, 1) << button->title();
    }
    // The titles are gathered in subview order, so this also fixes which button comes first and
    // that there are no others.
    EXPECT_EQ(titles, (std::vector<std::string>{"取消", "移动到此处"}));
    // The panel's bar sits below a status-bar gap: the first folder starts under the bar, not
    // 44 points down the panel, where the bar covered it.
    expectFirstFolderRightBelowTheBar(*move);
    // The panel's bar is white with the blue title (the plain bar showed its grey and black).
    const auto bar = flow->navigationBar();
    EXPECT_EQ(bar->barTintColor(), platform::Color::white());
    EXPECT_EQ(bar->titleTextAttributes().color, platform::Color::rgb(43, 132, 206));
    // Going back from the first screen of the flow has to close the whole modal, not just pop a
    // screen.
    move->navBackPoppverViewController();
    EXPECT_TRUE(UICustomModalManager::instance().modalVCArr().empty());
}

}  // namespace
}  // namespace browsertest
