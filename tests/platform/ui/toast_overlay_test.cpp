// The toast overlay: placement, the fades and the stay on the clock, the text toast, and the turn
// over a window of an older system.
#include "platform/ui/toast_overlay.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "platform/device/device.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/split_view_controller.h"
#include "test_views.h"
#include "ui_fixture.h"

using platform::Point;
using platform::Rect;
using platform::ui::ToastOverlay;
using platform::ui::View;

namespace {

class ToastOverlayTest : public uitest::UiTest {
protected:
    void TearDown() override {
        platform::Device::setProfile({});
        UiTest::TearDown();
    }

    static double shownOpacity(const View& view) {
        return std::get<double>(view.layer()->presentationValue("opacity"));
    }
};

TEST_F(ToastOverlayTest, PlacesTheViewByPosition) {
    const auto window = showWindow();
    const struct {
        const char* position;
        Point center;
    } cases[] = {{"center", {160, 284}}, {"bottom", {160, 568 - 20 - ToastOverlay::kVerticalPadding}},
                 {"top", {160, 284}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const auto toast = std::make_shared<View>(Rect(0, 0, 100, 40));
        ToastOverlay::showToast(window, toast, 1, c.position);
        EXPECT_EQ(toast->superview(), window);
        EXPECT_EQ(toast->center(), c.center);
        EXPECT_EQ(window->subviews().back(), toast);   // on top
        toast->removeFromSuperview();
    }
}

TEST_F(ToastOverlayTest, TouchesReachTheViewsUnderAToast) {
    const auto window = showWindow();
    const auto button = uitest::addSubview<platform::ui::Button>(*window, {60, 234, 200, 100});
    int taps = 0;
    button->addAction("tapped", platform::ui::ControlEvents::TouchUpInside,
                      [&](platform::ui::Control&, const platform::ui::Event*) { ++taps; });
    // A full-size toast (a panel over a clear mask) and a text toast, both over the button's middle.
    const auto mask = std::make_shared<View>(window->bounds());
    ToastOverlay::showToast(window, mask, 2, "center");
    const auto text = ToastOverlay::makeToast(window, "网络异常", 2, "center");
    advanceAndRun(0.3);
    ASSERT_EQ(window->subviews().back(), text);
    EXPECT_EQ(window->hitTest({160, 284}, nullptr), button);
    platform::ui::UIDriver().tapAt(*window, {160, 284});
    EXPECT_EQ(taps, 1);
    mask->removeFromSuperview();
    text->removeFromSuperview();
}

TEST_F(ToastOverlayTest, FadesInStaysFadesOutAndLeaves) {
    const auto window = showWindow();
    const auto toast = std::make_shared<View>(Rect(0, 0, 100, 40));
    ToastOverlay::showToast(window, toast, 1.5, "center");
    EXPECT_LT(shownOpacity(*toast), 0.01);
    advanceAndRun(0.1);
    EXPECT_GT(shownOpacity(*toast), 0.2);
    EXPECT_LT(shownOpacity(*toast), 0.9);
    advanceAndRun(0.1);   // faded in
    EXPECT_DOUBLE_EQ(shownOpacity(*toast), 1);
    advanceAndRun(1.45);   // kept
    EXPECT_EQ(toast->superview(), window);
    EXPECT_DOUBLE_EQ(shownOpacity(*toast), 1);
    advanceAndRun(0.15);   // fading out
    EXPECT_EQ(toast->superview(), window);
    EXPECT_LT(shownOpacity(*toast), 0.9);
    advanceAndRun(0.1);   // 1.5 s and two fades of 0.2 s
    EXPECT_EQ(toast->superview(), nullptr);
}

TEST_F(ToastOverlayTest, AViewTakenOutMeanwhileStaysOut) {
    const auto window = showWindow();
    const auto toast = std::make_shared<View>(Rect(0, 0, 100, 40));
    ToastOverlay::showToast(window, toast, 1, "center");
    advanceAndRun(0.5);
    toast->removeFromSuperview();
    const auto other = std::make_shared<View>(window->bounds());
    window->addSubview(other);
    advanceAndRun(2);
    EXPECT_EQ(toast->superview(), nullptr);
    EXPECT_EQ(other->superview(), window);

    ToastOverlay::showToast(nullptr, toast, 1, "center");   // nothing
    ToastOverlay::showToast(window, nullptr, 1, "center");
    EXPECT_EQ(toast->superview(), nullptr);
}

TEST_F(ToastOverlayTest, ANewToastTakesThePlaceOfTheOneShowing) {
    const auto window = showWindow();
    const auto column = uitest::addSubview<View>(*window, {0, 0, 160, 568});
    const auto first = ToastOverlay::makeToast(window, "非法序列号", 2, "bottom");
    advanceAndRun(0.5);
    const auto second = ToastOverlay::makeToast(column, "序列号不能为空", 2, "bottom");
    EXPECT_EQ(first->superview(), nullptr);   // at once, on another host too
    EXPECT_EQ(second->superview(), column);
    EXPECT_TRUE(ToastOverlay::isToast(*second));
    EXPECT_FALSE(ToastOverlay::isToast(*column));
    // The first toast's own timers leave the second alone.
    advanceAndRun(2);
    EXPECT_EQ(second->superview(), column);
    advanceAndRun(1);
    EXPECT_EQ(second->superview(), nullptr);
}

// Each toast put over a host is announced once, with its view, already over the host and whatever
// its fade; one given no host or no view is not.
TEST_F(ToastOverlayTest, EveryToastShownIsAnnouncedWithItsView) {
    const auto window = showWindow();
    std::vector<std::string> announced;
    const auto observer = platform::NotificationCenter::defaultCenter().observe(
        platform::ui::kToastDidShowNotification, nullptr, [&](const platform::Notification& note) {
            const auto* view = static_cast<const View*>(note.object);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->superview(), window);
            const auto* label = view->subviews().empty()
                                    ? nullptr
                                    : dynamic_cast<const platform::ui::Label*>(view->subviews().front().get());
            announced.push_back(label ? label->text() : "(a view)");
        });
    ToastOverlay::makeToast(window, "非法序列号", 2, "bottom");
    ToastOverlay::makeToast(window, "序列号不能为空", 2, "bottom");   // takes the place of the first
    ToastOverlay::showToast(window, std::make_shared<View>(Rect(0, 0, 100, 40)), 1, "center");
    ToastOverlay::showToast(nullptr, std::make_shared<View>(Rect(0, 0, 100, 40)), 1, "center");
    ToastOverlay::showToast(window, nullptr, 1, "center");
    EXPECT_EQ(announced, (std::vector<std::string>{"非法序列号", "序列号不能为空", "(a view)"}));
    platform::NotificationCenter::defaultCenter().remove(observer);
    advanceAndRun(3);
}

TEST_F(ToastOverlayTest, ATextToastWrapsWithinItsShareOfTheHost) {
    const auto window = showWindow();
    platform::ui::UIDriver ui;
    const auto panel = ToastOverlay::makeToast(window, "文件已上传", 2, "bottom");
    ASSERT_TRUE(panel);
    const auto label = ui.findByText("文件已上传");
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->isDescendantOfView(panel.get()));
    EXPECT_EQ(std::static_pointer_cast<platform::ui::Label>(label)->textColor(), platform::Color::white());
    EXPECT_NEAR(panel->frame().maxY(), 568 - ToastOverlay::kVerticalPadding, 1e-9);

    const std::string longText(200, 'x');
    const auto wide = ToastOverlay::makeToast(window, longText, 2, "center");
    EXPECT_LE(wide->frame().size.width, 320 * ToastOverlay::kMaxWidthShare + 1e-9);
    EXPECT_GT(wide->frame().size.height, panel->frame().size.height);   // wrapped on several lines
    advanceAndRun(2.4);
    EXPECT_FALSE(ui.findByText("文件已上传"));
    EXPECT_EQ(ToastOverlay::makeToast(nullptr, "x", 1, "center"), nullptr);
}

// On a tablet the screens stand side by side: a toast over the window stands inside the widest
// column, sized for it, and stays the window's (above any popover and its dimming); with a screen
// presented over the whole window it stands in the window's middle again.
TEST_F(ToastOverlayTest, OnATabletAToastOverTheWindowStandsInsideTheWidestColumn) {
    platform::ui::Screen::main().selectDevice("tablet");
    auto split = std::make_shared<platform::ui::SplitViewController>();
    split->setViewControllers({std::make_shared<platform::ui::ViewController>(), std::make_shared<platform::ui::ViewController>()});
    const auto window = showWindow();
    window->setRootViewController(split);
    advanceAndRun(0);
    const Rect column = split->detailViewController()->view()->frame();
    ASSERT_LT(column.width(), window->bounds().width());
    EXPECT_EQ(ToastOverlay::areaFor(*window), column);
    // A popover over the dimmed window takes no part.
    const auto dimming = uitest::addSubview<View>(*window, window->bounds());
    auto popover = std::make_shared<platform::ui::ViewController>();
    popover->view()->setFrame({234, 417, 300, 190});
    window->addSubview(popover->view());
    EXPECT_EQ(ToastOverlay::areaFor(*window), column);

    const std::string text = "验证码将发送给手机138****8000";
    const auto panel = ToastOverlay::makeToast(window, text + text + text, 2, "bottom");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->superview(), window);
    EXPECT_EQ(window->subviews().back(), panel);
    EXPECT_TRUE(column.contains(panel->frame()));
    EXPECT_LE(panel->frame().width(), column.width() * ToastOverlay::kMaxWidthShare + 1e-9);
    EXPECT_NEAR(panel->center().x, column.midX(), 1e-9);
    EXPECT_NEAR(panel->frame().maxY(), column.maxY() - ToastOverlay::kVerticalPadding, 1e-9);
    // A view of its own frame is placed in the column's middle.
    const auto own = std::make_shared<View>(ToastOverlay::areaFor(*window));
    ToastOverlay::showToast(window, own, 1, "center");
    EXPECT_EQ(own->frame(), column);

    // A screen presented over the whole window: the window is the toast's place.
    auto presented = std::make_shared<platform::ui::ViewController>();
    presented->view()->setFrame(window->bounds());
    window->insertSubviewAtIndex(presented->view(), window->subviews().size() - 2);
    EXPECT_EQ(ToastOverlay::areaFor(*window), window->bounds());
    const auto over = ToastOverlay::makeToast(window, text, 2, "center");
    EXPECT_EQ(over->center(), window->bounds().center());
    // Only a window's toasts move: a column's own stay in its middle.
    const auto inColumn = std::make_shared<View>(Rect(0, 0, 100, 40));
    ToastOverlay::showToast(split->masterViewController()->view(), inColumn, 1, "center");
    EXPECT_EQ(inColumn->center(), split->masterViewController()->view()->bounds().center());
    dimming->removeFromSuperview();
    platform::ui::Screen::main().selectDevice("phone");
}

TEST_F(ToastOverlayTest, OnAnOlderSystemAToastOverAWindowTurnsWithTheScreen) {
    const auto window = showWindow();
    const auto plainView = std::make_shared<View>(window->bounds());
    window->addSubview(plainView);
    platform::DeviceProfile older;
    older.systemVersion = "7.1";
    platform::Device::setProfile(older);
    platform::ui::Screen::main().setOrientation(platform::ui::InterfaceOrientation::LandscapeRight);

    const auto overWindow = std::make_shared<View>(Rect(0, 0, 100, 40));
    ToastOverlay::showToast(window, overWindow, 1, "center");
    EXPECT_EQ(overWindow->transform(), platform::AffineTransform::rotation(std::numbers::pi / 2));
    const auto overView = std::make_shared<View>(Rect(0, 0, 100, 40));
    ToastOverlay::showToast(plainView, overView, 1, "center");
    EXPECT_EQ(overView->transform(), platform::AffineTransform::identity());

    platform::Device::setProfile({});
    const auto current = std::make_shared<View>(Rect(0, 0, 100, 40));
    ToastOverlay::showToast(window, current, 1, "center");
    EXPECT_EQ(current->transform(), platform::AffineTransform::identity());
}

}  // namespace
