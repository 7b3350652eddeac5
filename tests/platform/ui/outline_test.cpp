#include "platform/ui/outline.h"

#include <gtest/gtest.h>

#include "test_views.h"
#include "ui_fixture.h"

using platform::Rect;
using platform::ui::forEachVisibleView;
using platform::ui::outlineScreen;
using platform::ui::View;
using platform::ui::VisibleView;
using platform::ui::Window;
using uitest::addSubview;
using uitest::TestButton;
using uitest::TestLabel;

namespace {

class OutlineTest : public uitest::UiTest {};

}  // namespace

TEST_F(OutlineTest, ListsKindFrameTextLabelAndStateIndentedByDepth) {
    auto window = showWindow();
    auto panel = addSubview(*window, {10, 20, 300, 100});
    panel->setAccessibilityLabel("Panel");
    addSubview<TestLabel>(*panel, {0, 0, 100, 20}, "Say \"hi\"\nthere");
    auto button = addSubview<TestButton>(*panel, {0, 40, 80, 30}, "OK");
    button->setAccessibilityLabel("Confirm");
    button->selected = true;
    addSubview<TestLabel>(*window, {0, 200, 100, 20}, "");   // shows no text

    EXPECT_EQ(outlineScreen(),
              "UIWindow {{0, 0}, {320, 568}}\n"
              "  UIView {{10, 20}, {300, 100}} [Panel]\n"
              "    TestLabel {{0, 0}, {100, 20}} \"Say \\\"hi\\\"\\nthere\"\n"
              "    TestButton {{0, 40}, {80, 30}} \"OK\" [Confirm] (selected)\n"
              "  TestLabel {{0, 200}, {100, 20}}\n");
}

TEST_F(OutlineTest, LeavesOutWhatTheScreenDoesNotShow) {
    auto window = showWindow();
    auto hidden = addSubview(*window, {0, 0, 100, 100});
    hidden->setHidden(true);
    addSubview<TestLabel>(*hidden, {0, 0, 100, 20}, "in a hidden view");
    addSubview<TestLabel>(*window, {0, 0, 100, 20}, "transparent")->setAlpha(0);
    addSubview<TestLabel>(*window, {400, 0, 100, 20}, "off the screen");
    auto holder = addSubview(*window, {0, 0, 0, 0});   // shows nothing itself, but does not clip
    addSubview<TestLabel>(*holder, {0, 30, 100, 20}, "held");
    auto clipper = addSubview(*window, {0, 100, 100, 100});
    clipper->setClipsToBounds(true);
    addSubview<TestLabel>(*clipper, {50, 50, 100, 20}, "half shown");
    addSubview<TestLabel>(*clipper, {150, 0, 100, 20}, "clipped away");
    auto alert = std::make_shared<Window>(Rect(0, 0, 100, 100));
    alert->setWindowLevel(Window::kLevelAlert);
    alert->setHidden(false);
    auto unshown = std::make_shared<Window>(Rect(0, 0, 100, 100));

    EXPECT_EQ(outlineScreen(),
              "UIWindow {{0, 0}, {320, 568}}\n"
              "  TestLabel {{0, 30}, {100, 20}} \"held\"\n"
              "  UIView {{0, 100}, {100, 100}}\n"
              "    TestLabel {{50, 50}, {100, 20}} \"half shown\"\n"
              "UIWindow {{0, 0}, {100, 100}}\n");
}

TEST_F(OutlineTest, VisitsVisiblePartsInTreeOrderUntilStopped) {
    auto window = showWindow();
    auto clipper = addSubview(*window, {0, 100, 100, 100});
    clipper->setClipsToBounds(true);
    auto half = addSubview<TestLabel>(*clipper, {50, 50, 100, 20}, "half shown");
    addSubview<TestLabel>(*window, {0, 300, 10, 10}, "after");

    std::vector<std::pair<const View*, Rect>> seen;
    EXPECT_TRUE(forEachVisibleView(*window, [&](const VisibleView& visible) {
        seen.emplace_back(&visible.view, visible.visibleRect);
        return true;
    }));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].first, window.get());
    EXPECT_EQ(seen[2], std::make_pair(static_cast<const View*>(half.get()), Rect(50, 150, 50, 20)));

    int visits = 0;
    EXPECT_FALSE(forEachVisibleView(*window, [&](const VisibleView&) { return ++visits < 2; }));
    EXPECT_EQ(visits, 2);
}
