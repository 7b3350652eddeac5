// The tablet transfer segment control: the settings' first page, segment lookup by class name, and
// the acceleration strip that grows the title view and moves the list down while a session runs.
#include <gtest/gtest.h>

#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/popover_controller.h"
#include "platform/ui/screen.h"
#include "transfer/hub/QosCenter.h"
#include "transfer/screens/TransferControl.h"
#include "transfer/screens/UploadListViewController_iPad.h"
#include "transfer_tables_support.h"

namespace tablestest {

class TransferSegmentControlTest : public TransferTablesFixture {
protected:
    void SetUp() override {
        TransferTablesFixture::SetUp();
        platform::ui::Screen::main().selectDevice("tablet");
        tabletWindow_ = std::make_shared<platform::ui::Window>(platform::ui::Screen::main().bounds());
        tabletWindow_->setRootViewController(std::make_shared<platform::ui::ViewController>());
        tabletWindow_->makeKeyAndVisible();
    }
    void TearDown() override {
        if (popover_) popover_->dismissPopoverAnimated(false);
        popover_.reset();
        tabletWindow_->setHidden(true);
        tabletWindow_.reset();
        platform::ui::Screen::main().selectDevice("phone");
        TransferTablesFixture::TearDown();
    }
    static void postQos(std::int64_t state) {
        platform::NotificationCenter::defaultCenter().post(UMDidQosStateChangedNotification, nullptr,
                                                           {{UMQosStateKey, platform::Value(state)}});
        platform::RunLoop::main().runUntilIdle();
    }
    std::shared_ptr<platform::ui::Window> tabletWindow_;
    std::shared_ptr<platform::ui::PopoverController> popover_;
};

TEST_F(TransferSegmentControlTest, TheSettingsOpenTheUploadListFirstAndTheStripMovesItsTable) {
    auto& control = TransferControl_iPad::instance();
    auto navigation = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    const auto first = control.getFirstViewController(navigation);
    const auto page = std::dynamic_pointer_cast<UploadListViewController_iPad>(first);
    ASSERT_TRUE(page);
    EXPECT_EQ(control.getIndexByController(*page), 0);
    EXPECT_EQ(control.getIndexByController(platform::ui::ViewController()), ShareBaseControl::kNoSegment);
    EXPECT_EQ(control.getTitleArray(), (std::vector<std::string>{"上传列表", "下载列表"}));
    EXPECT_EQ(control.gettitleArrayHeight(), 44);   // tablet

    navigation->setViewControllers({page}, false);
    popover_ = std::make_shared<platform::ui::PopoverController>(navigation);
    popover_->setPopoverContentSize(page->preferredContentSize());
    popover_->presentPopoverFromRect({384, 500, 1, 1}, *tabletWindow_, 0, false);
    advanceAndRun(0.5);
    const auto title = page->getChangeView();
    ASSERT_TRUE(title && title->superview());
    // The indicator sits under "上传列表", the first half.
    EXPECT_EQ(control.curIndex, 0);
    EXPECT_EQ(control.shareScrollView->frame().x(), 0);
    EXPECT_EQ(control.shareScrollView->frame().width(), title->bounds().width() / 2);
    EXPECT_TRUE(ui().findByText("上传列表"));

    // The title view sits below the navigation bar, over the table's blank first row: the first
    // task row starts at the title view's bottom.
    const auto bar = navigation->navigationBar();
    EXPECT_EQ(title->frame().y(), bar->convertRectToView(bar->bounds(), page->view().get()).maxY());
    EXPECT_EQ(page->myTableView->frame().y() + page->getFirstCellHeight(), title->frame().maxY());
    EXPECT_EQ(page->myTableView->frame().maxY(), page->view()->bounds().height());
    const double titleHeight = title->frame().height();
    const auto table = page->myTableView->frame();
    postQos(1);
    EXPECT_EQ(title->frame().height(), titleHeight + 53);
    EXPECT_TRUE(ui().findByText("极速传输中..."));
    ASSERT_TRUE(control.qosImgView);
    EXPECT_EQ(control.qosImgView->image().pixelWidth(), 62);   // 31 points at twice the scale
    EXPECT_EQ(page->myTableView->frame().y(), table.y() + 53);
    EXPECT_EQ(page->myTableView->frame().height(), table.height() - 53);
    postQos(1);   // already shown
    EXPECT_EQ(page->myTableView->frame().y(), table.y() + 53);

    // The session announces 0 twice: the first moves the table back, the second changes nothing.
    postQos(0);
    postQos(0);
    EXPECT_EQ(title->frame().height(), titleHeight);
    EXPECT_EQ(page->myTableView->frame().y(), table.y());
    EXPECT_EQ(page->myTableView->frame().height(), table.height());
    EXPECT_FALSE(ui().findByText("极速传输中..."));

    // Tapping the other segment's title replaces the page.
    ui().tapAt(*title, {title->bounds().width() * 3 / 4, title->bounds().height() / 2});
    EXPECT_EQ(control.curIndex, 1);
    ASSERT_FALSE(navigation->viewControllers().empty());
    EXPECT_EQ(navigation->viewControllers().back()->className(), "DonwLoadListController_iPad");
}

}  // namespace tablestest
