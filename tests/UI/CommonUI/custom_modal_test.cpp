#include <gtest/gtest.h>

#include <memory>

#include "UI/CommonUI/popups/UICustomModal.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui_fixture.h"
#include "platform/ui/view_controller.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"
#include "window_test_support.h"

using platform::Rect;
using platform::ui::ViewController;
using platform::ui::PopoverArrowDirectionNone;

namespace {

class CustomModalTest : public commonuitest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        platform::ui::Screen::main().selectDevice("tablet");
        window->setFrame(platform::ui::Screen::main().bounds());
        root = std::make_shared<ViewController>();
        window->setRootViewController(root);
        Util::setUIHooks({.mainWindow = [w = std::weak_ptr(window)] { return w.lock(); }});
        advanceAndRun(0.5);
    }
    void TearDown() override {
        while (!UICustomModalManager::instance().modalVCArr().empty()) CustomModal::dismissCustomModal();
        advanceAndRun(1);
        Util::setUIHooks({});
        root.reset();
        WindowTest::TearDown();
    }

    static std::shared_ptr<ViewController> content(platform::Size size) {
        auto controller = std::make_shared<ViewController>();
        controller->setPreferredContentSize(size);
        return controller;
    }

    std::shared_ptr<ViewController> root;
};

}  // namespace

TEST_F(CustomModalTest, TwoModalsCloseInReverseOrderCentredWithoutArrow) {
    auto& manager = UICustomModalManager::instance();
    CustomModal::dismissCustomModal();   // nothing shown: nothing happens
    EXPECT_TRUE(manager.modalVCArr().empty());

    auto first = content({400, 300});
    auto second = content({300, 200});
    CustomModal::showCustomModal(first, false, true);
    CustomModal::showCustomModal(second, false, false);
    advanceAndRun(1);
    ASSERT_EQ(manager.modalVCArr().size(), 2u);
    const Rect b = Util::mainWindowBounds();
    for (const auto& [controller, size] : {std::pair{first, platform::Size{400, 300}}, std::pair{second, platform::Size{300, 200}}}) {
        const auto& v = controller->view();
        EXPECT_EQ(v->convertRectToView(v->bounds(), nullptr),
                  Rect(b.width() / 2 - size.width / 2, b.height() / 2 - size.height / 2, size.width, size.height));
        EXPECT_DOUBLE_EQ(v->layer()->cornerRadius(), 8);
    }
    auto top = manager.modalVCArr().back();
    EXPECT_EQ(top->popController->popoverArrowDirection(), PopoverArrowDirectionNone);
    std::weak_ptr<UICustomModalController> topWeak = top;

    CustomModal::dismissCustomModal();
    advanceAndRun(1);
    EXPECT_FALSE(top->popController->isPopoverVisible());
    EXPECT_TRUE(manager.modalVCArr().front()->popController->isPopoverVisible());
    CustomModal::dismissCustomModal();
    advanceAndRun(1);
    EXPECT_TRUE(manager.modalVCArr().empty());
    EXPECT_EQ(first->view()->window(), nullptr);
    // Closed in code and no longer held by itself.
    top.reset();
    EXPECT_TRUE(topWeak.expired());
}

TEST_F(CustomModalTest, OutsideTapClosesOnlyWhenAllowedAndLeavesTheStack) {
    auto& manager = UICustomModalManager::instance();
    auto fixed = content({300, 200});
    CustomModal::showCustomModal(fixed, false, true);
    advanceAndRun(1);
    ui.tapAt(*window, {20, 20});
    advanceAndRun(1);
    EXPECT_TRUE(manager.modalVCArr().back()->popController->isPopoverVisible());
    CustomModal::dismissCustomModal();
    advanceAndRun(1);

    auto loose = content({300, 200});
    CustomModal::showCustomModal(loose, true, true);
    advanceAndRun(1);
    const std::weak_ptr<UICustomModalController> closed = manager.modalVCArr().back();
    ui.tapAt(*window, {20, 20});
    advanceAndRun(1);
    EXPECT_TRUE(manager.modalVCArr().empty());
    EXPECT_TRUE(closed.expired());

    // Over a modal that stays, the closed one goes and the one below remains the top.
    CustomModal::showCustomModal(content({300, 200}), false, true);
    advanceAndRun(1);
    const auto below = manager.modalVCArr().back();
    CustomModal::showCustomModal(content({200, 100}), true, true);
    advanceAndRun(1);
    ui.tapAt(*window, {5, 5});
    advanceAndRun(1);
    ASSERT_EQ(manager.modalVCArr().size(), 1u);
    EXPECT_EQ(manager.modalVCArr().back(), below);
    EXPECT_TRUE(below->popController->isPopoverVisible());
}
