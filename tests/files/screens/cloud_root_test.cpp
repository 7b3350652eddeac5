// The phone's cloud tab: the title's type menu swapping the child list, unknown types, the top
// area following the selection count and the top-view notification, and the main list's extra rows
// (advertisement, search, network) when offline.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "UI/CommonUI/BaseListController/NetWorkControllerItem.h"
#include "UI/CommonUI/BaseListController/SearchBaseListWorker.h"
#include "support/advert_row_maker.h"
#include "files/browser/CloudFileListWorker.h"
#include "files/screens/CloudRootViewController.h"
#include "files/screens/DocumentListViewController.h"
#include "files/screens/oper_screens_support.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "shell/tabs/TopLeftControl.h"

namespace {

// Drives the cloud tab's root screen on the fixture's navigation stack and checks what it shows
// after menu choices, notifications and network changes. The tests start from open(), which pushes
// the screen and lets its first load and animations finish. From there they either call the screen
// directly or send it a notification through post(), then look at the child controller, the top
// area or the rows of the main list's worker. Menu changes are animated, so the UI clock is moved
// on before the result is read.
class CloudRootTest : public operscreens::ScreensFixture<> {
protected:
    advertrow::MakerScope adRows;
    void TearDown() override {
        ScreensFixture::TearDown();
        // The tab's shared top-left button goes with the frame, as after a sign-out.
        TopLeftControl::clearTopLeftControl();
    }

    std::shared_ptr<CloudRootViewController> open() {
        auto root = std::make_shared<CloudRootViewController>();
        navigation->pushViewController(root, false);
        ui.advance(0);
        settle();
        ui.advance(0.5);
        return root;
    }

    // Posts with no sender object. The tests of the top area read the view straight after this
    // returns, so they rely on the observers having run within the call.
    static void post(const char* name, platform::Dictionary info) {
        platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
    }
};

TEST_F(CloudRootTest, TheTypeMenuSwapsTheChildAndUnknownTypesOnlyCloseIt) {
    const auto root = open();
    ASSERT_TRUE(std::dynamic_pointer_cast<MainFileListWorkerViewController>(root->curController()));
    ASSERT_TRUE(root->curRightTop);   // the main list's tools beside the title

    EXPECT_TRUE(root->titleClickMenu());
    ui.advance(0.5);
    EXPECT_TRUE(root->sortMenuCtrl->view()->superview());
    EXPECT_FALSE(root->titleClickMenu());   // the second tap closes it
    ui.advance(0.5);
    EXPECT_FALSE(root->sortMenuCtrl->view()->superview());

    root->sortSelType(1);
    ui.advance(0.5);
    EXPECT_EQ(root->curController()->title(), "图片");
    EXPECT_EQ(root->titleView->titleLable->text(), "图片");

    // The child is kept by pointer: a type without a list must leave this very controller in
    // place, and a rebuilt one with the same title would fail the comparison.
    const auto shown = root->curController();
    for (const std::int64_t type : {5, 6, 7, 10}) {
        SCOPED_TRACE(type);
        root->titleClickMenu();
        ui.advance(0.5);
        root->sortSelType(type);
        ui.advance(0.5);
        EXPECT_EQ(root->curController(), shown);
        EXPECT_FALSE(root->titleView->bSelected());
        EXPECT_FALSE(root->sortMenuCtrl->view()->superview());
    }

    root->sortSelType(4);
    ui.advance(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<DocumentListViewController>(root->curController()));
    root->sortSelType(0);
    ui.advance(0.5);
    const auto main = std::dynamic_pointer_cast<MainFileListWorkerViewController>(root->curController());
    ASSERT_TRUE(main);
    EXPECT_EQ(root->titleView->titleLable->text(), "云盘");
    // The tools beside the title have to be the new main list's own view, by identity. Leaving the
    // main list and coming back must not keep the tools of the earlier child.
    EXPECT_EQ(root->curRightTop, main->getRightTopView());
    EXPECT_TRUE(root->curRightTop->superview());
    EXPECT_TRUE(main->createRightItems().empty());   // the tab shows the tools, not the list
}

TEST_F(CloudRootTest, TheTopAreaFollowsTheSelectionCountAndTheTopViewNotification) {
    const auto root = open();
    const auto top = root->topInfoView.lock();
    ASSERT_TRUE(top);
    // Taken before any move, because the hidden position is derived from it: an area 100 high is
    // parked at y = -100. The loop below also checks that moving does not change the height.
    const double height = top->frame().height();
    post(SELECTCOUNTNOTIFICATION, {{"count", 3}});
    EXPECT_TRUE(top->isHidden());
    post(SELECTCOUNTNOTIFICATION, {{"count", 0}});
    EXPECT_FALSE(top->isHidden());

    post("SETTOPVIEWHIDDENNOTIFICATION", {{"TopviewAnimatekey", 2}});   // no hidden key: nothing
    EXPECT_DOUBLE_EQ(top->frame().y(), 0);
    struct Case {
        std::int64_t move;
        bool hidden;
        double y;
        bool hiddenAfter;
    };
    // The cases run in order on one view, so a case starts where the last one ended. Move 2 shifts
    // the area up but leaves it unhidden, 1 brings it back to y 0 although hidden is true, and 3
    // shifts it and hides it. Move 4 with hidden false undoes both, and 9 shifts nothing but still
    // applies the hidden flag.
    for (const Case c : {Case{2, true, -height, false}, Case{1, true, 0, false}, Case{3, true, -height, true},
                         Case{4, false, 0, false}, Case{9, true, 0, true}}) {
        SCOPED_TRACE(c.move);
        post("SETTOPVIEWHIDDENNOTIFICATION", {{"TopviewHiddenkey", c.hidden}, {"TopviewAnimatekey", c.move}});
        EXPECT_DOUBLE_EQ(top->frame().y(), c.y);
        EXPECT_EQ(top->isHidden(), c.hiddenAfter);
        EXPECT_DOUBLE_EQ(top->frame().height(), height);
    }
}

TEST_F(CloudRootTest, OfflineTheMainListShowsTheNetworkRowUnderTheBannerAndSearchRows) {
    adRows.maker->banner = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 320, 50));
    const auto root = open();
    const auto main = std::dynamic_pointer_cast<MainFileListWorkerViewController>(root->curController());
    ASSERT_TRUE(main && main->mainListWorker);
    post(ADBANNERUPDATENOTIFICATION, {});
    platform::RunLoop::main().runUntilIdle();
    setNetwork(platform::NetworkStatus::NotReachable);
    main->reloadData();
    const auto& worker = *main->mainListWorker;
    // The kind of a row, by the class of its data.
    const auto row = [&](std::int64_t index) {
        const auto item = main->mainListWorker->getItem({0, index});
        // An index without an item gives an empty name, so a missing row fails the comparison
        // instead of dereferencing null.
        return item ? std::string(item->className()) : std::string();
    };
    ASSERT_GE(main->mainListWorker->getCountInSection(0), 3);
    const auto adRow = worker.curAdItemData.lock();
    ASSERT_TRUE(adRow);
    EXPECT_EQ(main->mainListWorker->getItem({0, 0}), adRow->getItemData());
    EXPECT_EQ(row(1), "SearchControllerItemWorkerData");
    EXPECT_EQ(row(2), "NetWorkControllerItemWorkerData");
    EXPECT_TRUE(worker.curNewWorkItemData);

    // Closing the banner keeps the search and network rows in place.
    post(ADBANNERDIDCLOSECLICKNOTIFICATION, {});
    // The rows are read after the main loop has drained. With the banner gone the others move up
    // by one: search from 1 to 0, network from 2 to 1.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(row(0), "SearchControllerItemWorkerData");
    EXPECT_EQ(row(1), "NetWorkControllerItemWorkerData");

    setNetwork(platform::NetworkStatus::ReachableViaWiFi);
    main->reloadData();
    // The network row's data goes at the reload after the connection is back, so the row does not
    // outlast the offline state.
    EXPECT_FALSE(main->mainListWorker->curNewWorkItemData);
}

}  // namespace
