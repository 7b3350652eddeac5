// The older file screen base on a shown screen: the size text, the option bar on phones and
// tablets, the operation view and the table around it, the action sheets, tag dispatch and the
// share promotion bubble.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/controls/BubbleTipView.h"
#include "support/marketing_actions.h"
#include "files/browser/BaseFileController.h"
#include "files/browser/ShareFileCell.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/window.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"

namespace {

// A screen that offers the option items of its tags and records the taps.
class OptionScreen : public BaseFileController {
public:
    // Titles "操作21" ... by tag; 13 is the share item.
    std::vector<std::int64_t> offered{13, 21, 22, 23, 24, 25, 26};
    // The tags handed to addOptionItems when the bar is rebuilt. A test may change this list at
    // will, but the bar follows only once setBarItemEnable runs again; a tag that is not in the
    // offered pool yields no item.
    std::vector<std::int64_t> shown{13, 21, 22, 23, 24, 25, 26};
    std::vector<std::int64_t> clicked;
    // Null until the base class first asks for the item, so a test can tell from it whether the
    // short tablet bar was built.
    BarItemPtr more;

    BarItems optionToolbarItems() override {
        BarItems items;
        // All items carry the same image, so the title is what a test finds and taps them by: tag
        // 23 becomes "操作23".
        for (const std::int64_t tag : offered)
            items.push_back(optionItemWithImageName("op_tool_share", "操作" + std::to_string(tag), tag));
        return items;
    }
    void setBarItemEnable() override { addOptionItems(shown); }
    BarItemPtr getiPadMoreBarItemButtom() override {
        // Made once and kept, so that repeated rebuilds get the same item. Its tag 99 lies outside
        // the pool, which sets it apart from the option items in a list of tags.
        if (!more) more = optionItemWithImageName(std::nullopt, "更多", 99);
        return more;
    }
    void toolbarItemClicked(std::int64_t tag, const platform::ui::Event*) override { clicked.push_back(tag); }
};

// Keeps the pressed indexes rather than titles; a test turns an index back into its title through
// the sheet and so need not know the order of the buttons.
class SheetRecorder : public platform::ui::ActionSheetDelegate {
public:
    std::vector<std::int64_t> pressed;
    void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet&, std::int64_t index) override {
        pressed.push_back(index);
    }
};

// Reads the tags in bar order and skips items without one, such as the spaces. A spread bar and a
// plain bar with the same buttons therefore give the same list, and the spaces have to be checked
// through the item count.
std::vector<std::int64_t> baseTestTags(const BaseFileController::BarItems& items) {
    std::vector<std::int64_t> tags;
    for (const auto& item : items)
        if (const auto tag = BaseFileController::customViewTag(*item)) tags.push_back(*tag);
    return tags;
}

// Puts an OptionScreen on a navigation stack in a visible window, outside edit mode and with
// nothing selected. A derived fixture needs to change only the device.
class BaseFileControllerTest : public testsupport::ClockFixture {
protected:
    // Called from SetUp and not from a constructor, where a call would not yet reach the override
    // of a derived fixture.
    virtual const char* device() const { return "phone"; }

    void SetUp() override {
        ClockFixture::SetUp();
        sandbox = std::make_unique<TemporarySandbox>();
        // Has to come before the window is made, since the window takes its size from the bounds
        // of the selected screen.
        platform::ui::Screen::main().selectDevice(device());
        window = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        navigation = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        UtilUIHooks hooks;
        // The hook holds the window weakly: the stored hooks do not keep it alive, and after the
        // window is gone they return null.
        hooks.mainWindow = [w = std::weak_ptr<platform::ui::Window>(window)] { return w.lock(); };
        Util::setUIHooks(hooks);
        screen = std::make_shared<OptionScreen>();
        // Pushed above an empty root screen, so that a test can pop it and see what leaving does.
        navigation->pushViewController(screen, false);
        ui.advance(0);
    }

    // The screen and its stack are let go first, then the clock runs on while the window, the
    // hooks and the sandbox still exist, so that timers and animations left by a test end with
    // those in place. The 5 seconds outlast the 3 seconds of the share bubble.
    void TearDown() override {
        screen.reset();
        window->setRootViewController(nullptr);
        navigation.reset();
        ui.advance(5);
        window->setHidden(true);
        window.reset();
        Util::setUIHooks({});
        sandbox.reset();
        // The selected device is shared by the whole process, and without this a tablet test would
        // leave its layout to whatever runs next.
        platform::ui::Screen::main().selectDevice("phone");
        ClockFixture::TearDown();
    }

    // Selects a first row and lets the operation view's animation end.
    void selectARow() {
        // The path goes straight into the screen's list, which tells the screen nothing; the
        // showTView call after it makes the operation view follow. A second call adds a second
        // entry unless the list is cleared in between.
        screen->selectedIndexPaths.push_back(platform::ui::IndexPath::forRow(1, 0));
        screen->showTView();
        ui.advance(1);
    }

    std::unique_ptr<TemporarySandbox> sandbox;
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::NavigationController> navigation;
    std::shared_ptr<OptionScreen> screen;
    platform::ui::UIDriver ui;
};

class TabletBaseFileControllerTest : public BaseFileControllerTest {
protected:
    const char* device() const override { return "tablet"; }
};

// Each unit starts at a power of 1024 and has one more decimal than the unit before it: none for
// bytes, then one, two and three. A size just under a limit stays in the smaller unit and is
// rounded there, so 1048575 / 1024 = 1023.999 reads "1024.0 KB". Zero gives an empty text, while a
// negative size gives no text at all.
TEST(BaseFileControllerSizeTest, SizeTextByRange) {
    const struct {
        std::int64_t bytes;
        std::optional<std::string> text;
    } cases[] = {
        {0, ""},
        {1, "1 bytes"},
        {1023, "1023 bytes"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024.0 KB"},
        {1048576, "1.00 MB"},
        {1073741823, "1024.00 MB"},
        {1073741824, "1.000 GB"},
        {5LL * 1073741824 + 536870912, "5.500 GB"},
        {-1, std::nullopt},
        {INT64_MIN, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(BaseFileController::formatFileSize(c.bytes), c.text) << c.bytes;
}

TEST_F(BaseFileControllerTest, APhoneShowsSevenOptionItemsSideBySideAndSpreadsSix) {
    screen->setEditing(true, true);
    ASSERT_EQ(screen->optionItems.size(), 7u);
    EXPECT_TRUE(std::none_of(screen->optionItems.begin(), screen->optionItems.end(),
                             [](const auto& item) { return item->isFlexibleSpace() || item->isFixedSpace(); }));
    EXPECT_EQ(screen->myToolbar->items(), screen->optionItems);

    screen->shown = {21, 22, 23, 24, 25, 26};
    screen->setBarItemEnable();
    const auto& items = screen->myToolbar->items();
    // Six buttons with a space before, between and after them make 6 + 7 = 13 items: the spaces
    // sit at the even indexes and the buttons at the odd ones.
    ASSERT_EQ(items.size(), 13u);
    for (std::size_t i = 0; i < items.size(); i += 2) {
        EXPECT_TRUE(items[i]->isFlexibleSpace()) << i;
        EXPECT_EQ(items[i], items[0]);   // one space shared by every gap
    }
    EXPECT_EQ(baseTestTags(items), (std::vector<std::int64_t>{21, 22, 23, 24, 25, 26}));
    // Spread evenly: the gaps between the shown buttons are equal.
    screen->myToolbar->layoutIfNeeded();
    std::vector<double> lefts;
    for (const auto& item : items)
        if (item->customView()) lefts.push_back(item->customView()->frame().x());
    ASSERT_EQ(lefts.size(), 6u);
    // Every later gap is compared with the first one, with half a point allowed for rounding in
    // the layout.
    for (std::size_t i = 2; i < lefts.size(); ++i) EXPECT_NEAR(lefts[i] - lefts[i - 1], lefts[1] - lefts[0], 0.5);

    // The rounded background spans the shown items with 5 points to spare on each side.
    screen->funcBgView = std::make_shared<platform::ui::View>(platform::Rect(0, 300, 10, 44));
    screen->view()->addSubview(screen->funcBgView);
    screen->showFunctionItemsBackground();
    // Indexes 0 and 12 are spaces, so 1 and 11 are the outermost buttons.
    const auto& first = *items[1]->customView();
    const auto& last = *items[11]->customView();
    // The buttons lie inside the toolbar, while the background is a child of the screen's view;
    // the edges can be compared only after conversion to that view.
    const platform::Rect a = first.convertRectToView(first.bounds(), screen->view().get());
    const platform::Rect b = last.convertRectToView(last.bounds(), screen->view().get());
    EXPECT_FALSE(screen->funcBgView->isHidden());
    EXPECT_DOUBLE_EQ(screen->funcBgView->frame().x(), a.x() - 5);
    EXPECT_DOUBLE_EQ(screen->funcBgView->frame().x() + screen->funcBgView->frame().width(), b.x() + b.width() + 5);
    // Only the horizontal extent is adjusted: the y of 300 given above is kept.
    EXPECT_DOUBLE_EQ(screen->funcBgView->frame().y(), 300);
    screen->setEditing(false, true);
    screen->showFunctionItemsBackground();
    EXPECT_TRUE(screen->funcBgView->isHidden());
}

TEST_F(BaseFileControllerTest, OptionItemsFollowTheOrderOfTheTagsAndUnknownTagsAddNothing) {
    // 99 is not in the pool and drops out. The pool itself begins with 13, so a result that begins
    // with 25 shows that the order comes from this list.
    screen->shown = {25, 99, 21, 13};
    screen->setEditing(true, true);
    EXPECT_EQ(baseTestTags(screen->optionItems), (std::vector<std::int64_t>{25, 21, 13}));
    // The backup keeps the whole pool, including items that are not shown, which is why 24 can be
    // swapped in below.
    EXPECT_EQ(screen->backup_optionItems.size(), 7u);

    // Swapping one shown item for another of the pool keeps its place.
    screen->toChangeToolViewBarItemInTag(21, 24);
    EXPECT_EQ(baseTestTags(screen->myToolbar->items()), (std::vector<std::int64_t>{25, 24, 13}));
    screen->toChangeToolViewBarItemInTag(77, 22);   // no such item: nothing changes
    EXPECT_EQ(baseTestTags(screen->myToolbar->items()), (std::vector<std::int64_t>{25, 24, 13}));

    screen->enableOptionItems({25}, false);
    // These indexes count the spaces as well: the button with tag 25 is at 1, and the second
    // button, which was not named in the call, is at 3.
    EXPECT_FALSE(screen->optionItems[1]->isEnabled());
    EXPECT_TRUE(screen->optionItems[3]->isEnabled());
}

TEST_F(BaseFileControllerTest, ATapOnAnOptionItemReportsItsTag) {
    screen->setEditing(true, true);
    // Lets the operation view finish its animation before the driver looks for the button.
    ui.advance(1);
    ui.tap("操作23");
    EXPECT_EQ(screen->clicked, (std::vector<std::int64_t>{23}));
}

// The limit on a tablet is four buttons. With five, the first three and the item tagged 99 form
// the bar, and 24 and 25 move to the suffix list. The bar then has 4 buttons and 5 spaces, 9 items
// in all.
TEST_F(TabletBaseFileControllerTest, ATabletWithFiveOptionItemsShowsThreeAndMore) {
    screen->shown = {21, 22, 23, 24, 25};
    screen->setEditing(true, true);
    ASSERT_NE(screen->more, nullptr);
    EXPECT_EQ(baseTestTags(screen->prefix_OptItems), (std::vector<std::int64_t>{21, 22, 23, 99}));
    EXPECT_EQ(baseTestTags(screen->suffix_OptItems), (std::vector<std::int64_t>{24, 25}));
    EXPECT_EQ(baseTestTags(screen->myToolbar->items()), (std::vector<std::int64_t>{21, 22, 23, 99}));
    EXPECT_EQ(screen->myToolbar->items().size(), 9u);   // the four spread by spaces

    // Four or fewer keep the plain bar.
    screen->shown = {21, 22, 23, 24};
    // A rebuild at the limit drops the 99 item from the bar, even though the screen still holds
    // the one it made earlier.
    screen->setBarItemEnable();
    EXPECT_EQ(baseTestTags(screen->myToolbar->items()), (std::vector<std::int64_t>{21, 22, 23, 24}));
}

TEST_F(TabletBaseFileControllerTest, TheOperationViewWaitsForTheFirstSelection) {
    screen->setEditing(true, true);
    ui.advance(1);
    // Edit mode alone does not bring up the view on a tablet; a phone shows it at once.
    EXPECT_TRUE(screen->toolView->isHidden());
    selectARow();
    EXPECT_FALSE(screen->toolView->isHidden());
    const double height = screen->getViewRectHeight();
    // When shown, the view ends flush with the bottom edge. When hidden, its top lies exactly on
    // that edge, so it is moved fully out of sight as well as being marked hidden.
    EXPECT_DOUBLE_EQ(screen->getToolViewRect().y(), height - screen->getToolViewRect().height());
    screen->selectedIndexPaths.clear();
    screen->showTView();
    ui.advance(1);
    EXPECT_TRUE(screen->toolView->isHidden());
    EXPECT_DOUBLE_EQ(screen->getToolViewRect().y(), height);
}

TEST_F(BaseFileControllerTest, TheTableIsShortenedOnlyWhenAHiddenOperationPanelExists) {
    // Taken before anything is shown, as the full height that the three cases below are measured
    // against: no panel leaves the table at this height, a hidden panel takes off the operation
    // view's height, and a visible panel takes off its own 100 points.
    const double height = screen->getViewRectHeight();
    screen->setEditing(true, true);   // a phone shows the operation view at once
    ui.advance(1);
    EXPECT_FALSE(screen->toolView->isHidden());
    EXPECT_TRUE(screen->myToolbar->isDescendantOfView(screen->toolView.get()));
    EXPECT_DOUBLE_EQ(screen->myTableView->frame().height(), height);   // no operation panel

    screen->fileOperMaskView = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 320, 100));
    screen->fileOperMaskView->setHidden(true);
    screen->showToolView(true);
    EXPECT_DOUBLE_EQ(screen->myTableView->frame().height(), height - screen->getToolViewRect().height());

    screen->fileOperMaskView->setHidden(false);
    // With the panel visible and the operation view dismissed, the table makes room for the panel
    // alone.
    screen->showToolView(false);
    EXPECT_DOUBLE_EQ(screen->myTableView->frame().height(), height - 100);
    EXPECT_TRUE(screen->toolView->isHidden());
}

TEST_F(BaseFileControllerTest, SixOptionItemsWidenTheBarSoThatTheStripScrollsToTheLast) {
    // Six 60-point items and the bar's margins do not fit a 320-point phone: the last item lay
    // past the bar's edge, where the strip could not scroll to it.
    const auto lastItemInStrip = [&] {
        // The bar can end with a space, so the last item that has a view is the one wanted. Its
        // frame is converted to the scroll view's coordinates, the same ones contentSize is
        // measured in.
        std::shared_ptr<platform::ui::View> last;
        for (const auto& item : screen->myToolbar->items())
            if (item->customView()) last = item->customView();
        // The empty rectangle returned for a missing item would pass the comparisons below, so it
        // is this check that reports the absence.
        EXPECT_NE(last, nullptr);
        return last ? last->convertRectToView(last->bounds(), screen->toolView->toolScrollView.get()) : platform::Rect{};
    };
    screen->shown = {21, 22, 23, 24, 25, 26};
    screen->setEditing(true, true);
    ui.advance(1);
    ASSERT_FALSE(screen->toolView->isHidden());
    const auto& strip = *screen->toolView->toolScrollView;
    const double view = screen->view()->bounds().width();
    // Six items need at least 6 * 60 = 360 points, more than the 320 of the phone; four need 240
    // and leave room for the margins.
    EXPECT_GT(screen->myToolbar->frame().width(), view);
    EXPECT_LE(lastItemInStrip().maxX(), strip.contentSize().width);
    // The button at the right is the marker that more items can be scrolled to.
    EXPECT_FALSE(screen->toolView->rightBtn->isHidden());
    // Four items fit: the bar is the view's width again, with no marker.
    screen->shown = {21, 22, 23, 24};
    screen->setBarItemEnable();
    screen->myToolbar->layoutIfNeeded();
    EXPECT_EQ(screen->myToolbar->frame().width(), view);
    EXPECT_LE(lastItemInStrip().maxX(), strip.contentSize().width);
    EXPECT_TRUE(screen->toolView->rightBtn->isHidden());
}

TEST_F(BaseFileControllerTest, TheUploadSheetOpensInTheOperationViewWhateverViewIsGiven) {
    const auto delegate = std::make_shared<SheetRecorder>();
    ASSERT_TRUE(screen->toolView->isHidden());
    // Neither edit mode nor a selection is needed: the call brings up the hidden operation view
    // itself, and it accepts a null view.
    const auto sheet = screen->uploadActionWithDelegate(delegate, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(screen->toolView->isHidden());
    EXPECT_EQ(sheet->tag(), BaseFileController::kUploadSheetTag);
    EXPECT_EQ(sheet->title(), "请选择要上传的文件");
    ASSERT_NE(ui.findByText("系统相册"), nullptr);
    EXPECT_NE(ui.findByText("即拍即传"), nullptr);
    ui.tap("即拍即传");
    ui.advance(1);
    ASSERT_EQ(delegate->pressed.size(), 1u);
    EXPECT_EQ(sheet->buttonTitleAtIndex(delegate->pressed.front()), "即拍即传");
}

TEST_F(BaseFileControllerTest, AnOptionSheetListsItsEntriesInOrderWithCancelLast) {
    const auto delegate = std::make_shared<SheetRecorder>();
    screen->setEditing(true, true);
    ui.advance(1);
    // The three entries take the indexes 0 to 2 in the order given, and the cancel button is added
    // after them at 3.
    const auto sheet = screen->optionActionWithDelegate(delegate, nullptr, {{41, "移动"}, {42, "重命名"}, {43, "删除"}});
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->tag(), BaseFileController::kBaseOperationSheetTag);
    EXPECT_EQ(sheet->title(), "基本操作");
    ASSERT_EQ(sheet->numberOfButtons(), 4);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "移动");
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), "删除");
    EXPECT_EQ(sheet->buttonTitleAtIndex(3), "取消");
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    ui.advance(1);
    EXPECT_FALSE(sheet->isVisible());
}

// The bubble needs three things together: the promotion, which the scope object provides, the
// share item 13 among the shown tags, and a selection. A flag on the screen then holds it back
// until the selection has been empty once.
TEST_F(BaseFileControllerTest, TheShareBubbleShowsOncePerStayInEditMode) {
    marketingtest::GrantableScope grantable;
    screen->setEditing(true, true);
    ui.advance(1);
    EXPECT_EQ(ui.findByText(BaseFileController::kGrantCoinTip), nullptr);   // nothing selected yet
    selectARow();
    ASSERT_NE(screen->popTipView, nullptr);
    EXPECT_NE(ui.findByText(BaseFileController::kGrantCoinTip), nullptr);
    // Cleared when the bubble appears. This is what keeps the next showTView from opening it again
    // while rows remain selected.
    EXPECT_FALSE(screen->bShouldShowpopTipView);
    ui.advance(4);   // it goes by itself after 3 s
    EXPECT_EQ(ui.findByText(BaseFileController::kGrantCoinTip), nullptr);

    screen->showTView();   // still selected: not again
    ui.advance(1);
    EXPECT_EQ(ui.findByText(BaseFileController::kGrantCoinTip), nullptr);

    screen->selectedIndexPaths.clear();   // an empty selection allows it again
    // The screen has to see the empty list: clearing it and selecting again without this call
    // would leave the flag cleared.
    screen->showTView();
    ui.advance(1);
    selectARow();
    EXPECT_NE(ui.findByText(BaseFileController::kGrantCoinTip), nullptr);

    // The bubble has been up for 1 second here and is looked for 1 second later. That is short of
    // its 3 seconds, so its absence comes from leaving the screen and not from its timer.
    navigation->popViewController(false);   // leaving the screen takes it away
    ui.advance(1);
    EXPECT_EQ(ui.findByText(BaseFileController::kGrantCoinTip), nullptr);
}

TEST_F(BaseFileControllerTest, NoShareBubbleWithoutThePromotionOrTheShareItem) {
    screen->setEditing(true, true);
    selectARow();
    EXPECT_EQ(screen->popTipView, nullptr);
    // The flag is still set because no bubble was shown, so it cannot be the reason why none
    // appears in the second half.
    EXPECT_TRUE(screen->bShouldShowpopTipView);

    marketingtest::GrantableScope grantable;
    screen->shown = {21, 22};
    screen->setBarItemEnable();
    // The row selected above is still selected, so this call tries again with the promotion
    // present and only the share item absent.
    screen->showTView();
    ui.advance(1);
    EXPECT_EQ(screen->popTipView, nullptr);
}

TEST_F(BaseFileControllerTest, NormalToolBarAndTitleItemsCarryTheirTags) {
    EXPECT_FALSE(screen->isEditing());
    const auto normal = screen->myToolbar->items();
    ASSERT_EQ(normal.size(), 5u);
    EXPECT_EQ(BaseFileController::customViewTag(*normal[0]), BaseFileController::kLeftItemTag);
    EXPECT_TRUE(normal[1]->isFlexibleSpace());
    EXPECT_TRUE(normal[4]->isFixedSpace());   // no right item: a 64-point space
    EXPECT_DOUBLE_EQ(normal[4]->width(), 64);

    // The left item gets 1010, the right one 1020, and the centre items count up from 1030. A side
    // given as nullopt adds no tag. The order is left, centre, right, so 1020 comes after 1030 in
    // the second list.
    const auto titles = screen->toolbarItemsWithLeftTitle("左", {"一", "二"}, std::nullopt);
    EXPECT_EQ(baseTestTags(titles), (std::vector<std::int64_t>{1010, 1030, 1031}));
    const auto images = screen->toolbarItemsWithLeftImgNameCenterImgName(std::nullopt, "c.png", "r.png");
    EXPECT_EQ(baseTestTags(images), (std::vector<std::int64_t>{1030, 1020}));
}

}  // namespace
