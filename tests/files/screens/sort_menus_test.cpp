// The title type menu dropped from the top and the sort settings page.
#include <gtest/gtest.h>

#include "UI/CommonUI/popups/UICustomModal.h"
#include "files/screens/SortMenuViewController.h"
#include "files/screens/oper_screens_support.h"
#include "platform/ui/image_view.h"

namespace {

// Covers two small pages: the type menu that drops from the top of the window, and the sort
// settings page shown as a modal. The menu reports through its delegate, here a recorder that
// keeps the chosen types in order and counts cancels, and it stays open after a choice. Confirming
// the settings page saves the order in FileSystemManager and posts a notification, so its tests
// read the saved value, the notification count and the orderBy field of the folder listing that
// follows.
class RecordingSortDelegate : public SortMenuViewControllerDelegate {
public:
    void sortSelType(std::int64_t type) override { types.push_back(type); }
    void sortselCancel() override { ++cancels; }
    std::vector<std::int64_t> types;
    int cancels = 0;
};

class SortMenuTest : public browsertest::BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        menu = std::make_shared<SortMenuViewController>();
        delegate = std::make_shared<RecordingSortDelegate>();
        menu->delegate = delegate;
    }

    // As the cloud tab's title does: the panel drops from the top of the main window.
    void drop() {
        const auto root = menu->view();
        root->setAutoresizingMask(platform::ui::View::FlexibleWidth);
        root->setFrame(window->bounds());
        const auto size = menu->getInfoViewOriSize();
        // The target rectangle starts at 0, 0 and has the panel's own size, so the slide from the
        // top edge ends flush with the window.
        menu->pushInViewTransition(window, window->bounds(), {0, 0, size.width, size.height},
                                   MaskLayerInfoViewController::EdgeTop);
        ui.advance(0.5);
    }

    // Goes through all seven entry buttons, so an expectation with a single name also says that no
    // other one is highlighted.
    std::vector<std::string> highlighted() const {
        std::vector<std::string> names;
        for (const auto& button : {menu->allFileBtn, menu->recentlyUpBtn, menu->starBtn, menu->photoBtn, menu->musicBtn,
                                   menu->videoBtn, menu->doucmentBtn})
            if (button->isHighlighted()) names.push_back(button->currentTitle());
        return names;
    }

    std::shared_ptr<SortMenuViewController> menu;
    std::shared_ptr<RecordingSortDelegate> delegate;
};

TEST_F(SortMenuTest, EachEntrySendsItsContentTypeAndIsHighlightedWhenShownAgain) {
    drop();
    // Rendered: the white panel of entries at the top over the dimmed list.
    const auto panel = menu->infoView()->convertRectToView(menu->infoView()->bounds(), window.get());
    EXPECT_DOUBLE_EQ(panel.y(), 0);
    EXPECT_DOUBLE_EQ(panel.width(), window->bounds().width());
    EXPECT_TRUE(operscreens::sameColor(operscreens::screenColorAt(ui, {4, 4}), platform::Color::white()));
    EXPECT_FALSE(operscreens::sameColor(operscreens::screenColorAt(ui, {4, panel.maxY() + 20}), platform::Color::white()));
    EXPECT_EQ(highlighted(), (std::vector<std::string>{"全部文件"}));

    // Each title with the type the delegate must receive. The round ends on 0 and the choice after
    // it is 9, so the highlight seen on reopening differs from the initial one.
    const std::pair<const char*, std::int64_t> entries[] = {{"最近上传", 9}, {"心标", 8}, {"图片", 1}, {"音乐", 2},
                                                            {"视频", 3},     {"文档", 4}, {"全部文件", 0}};
    for (const auto& [title, type] : entries) {
        ui.tap(title);
        EXPECT_EQ(delegate->types.back(), type) << title;
        EXPECT_EQ(menu->curSelMediaType, type);
    }
    // The menu stays until its delegate dismisses it.
    EXPECT_TRUE(ui.findByText("最近上传"));

    ui.tap("最近上传");
    // Closing from code is not a cancel, so the count is still 0 at the end. The same menu object
    // is then dropped again and highlights the type chosen last.
    menu->dismissWithAnimate(true);
    ui.advance(0.5);
    EXPECT_FALSE(ui.findByText("最近上传"));
    drop();
    EXPECT_EQ(highlighted(), (std::vector<std::string>{"最近上传"}));
    EXPECT_EQ(delegate->cancels, 0);
}

TEST_F(SortMenuTest, TypesWithoutAButtonHighlightAllFiles) {
    // Loads the view without showing it; the test needs only the state of the buttons.
    menu->view();
    for (std::int64_t type : {5, 6, 7, 10, 42}) {
        menu->setBtnSelectStare(type);
        EXPECT_EQ(highlighted(), (std::vector<std::string>{"全部文件"})) << type;
    }
    menu->setBtnSelectStare(8);
    EXPECT_EQ(highlighted(), (std::vector<std::string>{"心标"}));
    // Button tags and content types are separate numberings: tag 7 gives type 10, which is one of
    // the types that fall back above.
    EXPECT_EQ(SortMenuViewController::mediaTypeForTag(7), 10);
}

TEST_F(SortMenuTest, AMaskTapDismissesAndCancelsOnce) {
    drop();
    // The point is 10 above the window's bottom, below the panel, so the mask and not an entry
    // takes the tap.
    ui.tapAt(*menu->maskBtn, {10, window->bounds().height() - 10});
    ui.advance(0.5);
    EXPECT_FALSE(ui.findByText("最近上传"));
    EXPECT_EQ(delegate->cancels, 1);
    EXPECT_TRUE(delegate->types.empty());
}

class SortSettingsTest : public browsertest::BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        // Saved before the page is made, because the page takes its starting mark from the order
        // in force. The notification recorder comes after the save, so it counts only what happens
        // from then on.
        FileSystemManager::instance().saveGlobalSortType(1);
        notices = std::make_unique<filestest::Notes>(std::initializer_list<const char*>{kModifyOrderByChangedNofication});
        page = std::make_shared<SettingSortViewController>();
        CustomModal::showCustomModal(page, false, false);
        ui.advance(0.5);
    }

    void TearDown() override {
        notices.reset();
        BrowserTest::TearDown();
    }

    // The order field the folder's next listing asks the server for.
    std::string listedOrder() {
        // The log is emptied first, so the value can only come from the listing that open()
        // causes. Without one the result would be an empty string.
        server().clearRequests();
        open(folderId("Paged"));
        return operscreens::lastParam(server(), "/listFiles.action", "orderBy");
    }

    std::unique_ptr<filestest::Notes> notices;
    std::shared_ptr<SettingSortViewController> page;
};

// The page opens on the order in force (time here), and confirming it untouched keeps that order.
TEST_F(SortSettingsTest, OpensOnTheOrderInForceAndConfirmingKeepsIt) {
    EXPECT_EQ(page->preferredContentSize(), (platform::Size{320, 210}));
    // Order 1 is time and belongs to the third row, so the rows do not follow the numbers.
    EXPECT_EQ(page->orderBy, 1);
    EXPECT_TRUE(page->checkFirst->isHidden());
    EXPECT_TRUE(page->checkSeconde->isHidden());
    EXPECT_FALSE(page->checkThird->isHidden());
    ui.tap("确定");
    ui.advance(0.5);
    EXPECT_EQ(FileSystemManager::instance().getFolderGlobalSortType(), 1);
    // Confirming posts the notification even when the order has not changed.
    EXPECT_EQ(notices->count(kModifyOrderByChangedNofication), 1u);
    EXPECT_FALSE(ui.findByText("按大小排序"));
    EXPECT_EQ(listedOrder(), "lastOpTime");
}

// Kept inside a phone's window the page is narrower than its content size: each mark is the tick
// picture at its own size on the white page (no block of colour), with the rows' inset from the
// page's right edge, and both buttons stay on the page.
TEST_F(SortSettingsTest, EachMarkIsATickInsetFromThePagesEdgeAtAnyWidth) {
    constexpr double kRowInset = 20;
    const auto root = page->view();
    const double width = root->bounds().width();
    EXPECT_LT(width, SettingSortViewController::kContentWidth);
    const platform::Image tick = platform::Image::named("check_mark");
    ASSERT_FALSE(tick.isNull());
    // Hidden marks are measured too, so the layout is checked for all three rows and not just for
    // the one whose tick shows.
    for (const auto& check : {page->checkFirst, page->checkSeconde, page->checkThird}) {
        EXPECT_TRUE(check->image().isSame(tick));
        EXPECT_EQ(check->frame().size, tick.size());
        // Measured from the actual width: on a page 300 wide a tick must end at 280. Placed by the
        // content width of 320 it would end at 300, right on the page's edge.
        EXPECT_DOUBLE_EQ(check->frame().maxX(), width - kRowInset);
    }
    for (const char* title : {"取消", "确定"}) {
        const auto button = ui.findByText(title);
        ASSERT_TRUE(button);
        const auto box = button->convertRectToView(button->bounds(), root.get());
        EXPECT_GE(box.minX(), 0) << title;
        EXPECT_LE(box.maxX(), width) << title;
    }
    // Rendered: the shown mark's corner is the page's white, and the page's edge beside it too.
    const auto mark = page->checkThird->convertRectToView(page->checkThird->bounds(), window.get());
    const auto edge = root->convertRectToView(root->bounds(), window.get());
    // One point inside the mark's corner, where a mark with a filled background would show its
    // colour. The next sample lies in the 20-point inset, beyond the mark.
    EXPECT_TRUE(operscreens::sameColor(operscreens::screenColorAt(ui, {mark.minX() + 1, mark.minY() + 1}), platform::Color::white()));
    EXPECT_TRUE(operscreens::sameColor(operscreens::screenColorAt(ui, {edge.maxX() - 2, mark.midY()}), platform::Color::white()));
}

TEST_F(SortSettingsTest, TheFirstChoiceOrdersFolderListsBySize) {
    // Tapping the row already in force changes nothing. The next tap moves the tick to the size
    // row, order 3, which the listing sends as filesize.
    ui.tap("按时间排序");
    EXPECT_EQ(page->orderBy, 1);
    ui.tap("按大小排序");
    EXPECT_EQ(page->orderBy, 3);
    EXPECT_FALSE(page->checkFirst->isHidden());
    EXPECT_TRUE(page->checkSeconde->isHidden());
    EXPECT_TRUE(page->checkThird->isHidden());
    ui.tap("确定");
    ui.advance(0.5);
    EXPECT_EQ(FileSystemManager::instance().getFolderGlobalSortType(), 3);
    EXPECT_EQ(notices->count(kModifyOrderByChangedNofication), 1u);
    EXPECT_EQ(listedOrder(), "filesize");
}

// A tap on a row changes only the page's own choice: without confirming, the saved order stays 1
// and nothing is posted.
TEST_F(SortSettingsTest, CancelOnlyCloses) {
    ui.tap("按名称排序");
    ui.tap("取消");
    ui.advance(0.5);
    EXPECT_FALSE(ui.findByText("按名称排序"));
    EXPECT_EQ(FileSystemManager::instance().getFolderGlobalSortType(), 1);
    EXPECT_EQ(notices->count(kModifyOrderByChangedNofication), 0u);
}

}  // namespace
