/*
 * Checks the Kesto helpers that add styles and behaviour to ordinary buttons, labels, bar items
 * and view controllers. The helpers are static functions that take the platform object as an
 * argument, and what they attach to it must survive later state changes and touches. Bar items
 * made by KestoBarItem are passed on to KestoNavigation, which sets them on a controller's
 * navigation item. Expected colours mostly come from the shared KestoUEDConfig, the same source
 * that the styles are checked against.
 */
#include <gtest/gtest.h>

#include "kesto/KestoNavigation.h"
#include "kesto/KestoUEDConfig.h"
#include "kesto/KestoViewExtensions.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/test_views.h"
#include "platform/ui/ui_fixture.h"
#include "platform/ui/view_controller.h"

using platform::Color;
using platform::Rect;
using platform::ui::BarButtonItem;
using platform::ui::Button;

namespace {

// Gives an empty white window. Tests that draw or touch add their own views to it, while the
// others work on detached objects.
class KestoExtensionsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        window->setBackgroundColor(Color::white());
    }

    std::shared_ptr<platform::ui::Window> window;
    platform::ui::UIDriver ui;
    // A reference to the shared configuration, not a copy. Comparing with its colours keeps the
    // tests valid when the configured values change.
    IKestoUEDConfigBehavior& config = KestoUEDConfig::instanceConfig();
};

}  // namespace

TEST_F(KestoExtensionsTest, StyledButtonsKeepTheirBordersThroughEnableAndSelect) {
    // A button without a Kesto style reports style 0. Its own border of 3 must come through
    // enabling and selecting untouched, so the styling may not act on ordinary buttons.
    auto plain = std::make_shared<Button>();
    plain->layer()->setBorderWidth(3);
    plain->setEnabled(false);
    plain->setEnabled(true);
    plain->setSelected(true);
    EXPECT_EQ(plain->layer()->borderWidth(), 3);
    EXPECT_TRUE(plain->isEnabled());
    EXPECT_EQ(KestoButton::buttonStyle(*plain), 0u);

    auto second = KestoButton::buttonWithButtonStyle(KestoButton::StyleSecond, {});
    EXPECT_EQ(second->layer()->cornerRadius(), 6);
    EXPECT_EQ(second->layer()->borderWidth(), 1);
    // Disabling and enabling again must bring back the style's own border of 1, not drop it.
    second->setEnabled(false);
    second->setEnabled(true);
    EXPECT_EQ(second->layer()->borderWidth(), 1);

    auto main = KestoButton::buttonWithButtonStyle(KestoButton::StyleMain, {});
    EXPECT_EQ(main->tintColor(), config.KestoMainButtonTextColor());
    main->setEnabled(false);
    // The main style goes the other way: it has a border of 1 while disabled and none while
    // enabled.
    EXPECT_EQ(main->layer()->borderWidth(), 1);
    EXPECT_FALSE(main->isEnabled());
    EXPECT_EQ(main->titleColor(platform::ui::ControlState::Disabled), config.KestoDisabledButtonTextColor());
    main->setEnabled(true);
    EXPECT_EQ(main->layer()->borderWidth(), 0);

    auto select = KestoButton::buttonWithButtonStyle(KestoButton::StyleSelect, {});
    select->setSelected(true);
    EXPECT_TRUE(select->isSelected());
    // Selection changes both the border and the title colour, and taking it back must restore
    // both.
    EXPECT_EQ(select->layer()->borderColor(), config.KestoSelectButtonSelectedSeparatorColor());
    EXPECT_EQ(select->titleColor(), config.KestoSelectButtonSelectedTextColor());
    select->setSelected(false);
    EXPECT_EQ(select->layer()->borderColor(), config.KestoBorderLineNormalColor());
    EXPECT_EQ(select->titleColor(), config.KestoSelectButtonNormalTextColor());

    // Rendered: the main style's grey background with the white title.
    main->setFrame({20, 100, 200, 44});
    main->setTitle("提交");
    window->addSubview(main);
    const platform::Image screen = ui.screenshot();
    // 10 points in from the button's corner at (20, 100), to the left of the centred title, so
    // this reads plain background.
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {30, 110}), Color::rgb(102, 102, 102)));
    // The area spans the middle of the button. Anything there that isn't the grey background is
    // the title.
    EXPECT_FALSE(uitest::inkBox(screen, {80, 105, 80, 34}, Color::rgb(102, 102, 102)).isNull());
}

TEST_F(KestoExtensionsTest, ButtonTextWidthAndTapCallback) {
    auto helper = KestoButton::buttonWithButtonStyle(KestoButton::StyleHelper, {});
    helper->setFrame({5, 6, 10, 30});
    // In the helper style the frame takes the width of the text, while the origin stays where it
    // was.
    KestoButton::setKestoButtonText(*helper, "帮助中心");
    EXPECT_EQ(helper->frame().width(), KestoButton::buttonWidthWithText(*helper, "帮助中心"));
    EXPECT_GT(helper->frame().width(), 30 + 40);
    EXPECT_EQ(helper->frame().origin, (platform::Point{5, 6}));
    auto second = KestoButton::buttonWithButtonStyle(KestoButton::StyleSecond, {});
    second->setFrame({0, 0, 10, 30});
    KestoButton::setKestoButtonText(*second, "确定提交");
    // In the second style the text is set but the width isn't touched, so the caller stays in
    // charge of the frame.
    EXPECT_EQ(second->frame().width(), 10);
    EXPECT_EQ(second->title(), "确定提交");

    int first = 0, later = 0;
    // The 10-point width is replaced so that the tap below has a proper button to hit in the
    // window.
    second->setFrame({20, 200, 120, 44});
    window->addSubview(second);
    KestoButton::clickedBlock(*second, [&](Button&) { ++first; });
    // The later callback replaces the earlier one. If they added up, both counts would be 1.
    KestoButton::clickedBlock(*second, [&](Button&) { ++later; });
    ui.tap("确定提交");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(later, 1);
}

TEST_F(KestoExtensionsTest, LabelTintWhileTouched) {
    auto label = uitest::addSubview<platform::ui::Label>(*window, Rect{20, 300, 200, 40});
    // Turned on so that the touches below are delivered to the label.
    label->setUserInteractionEnabled(true);
    label->setBackgroundColor(Color::white());
    KestoLabel::setSingleTouchedColor(*label, Color::rgb(156, 156, 156));
    auto& app = platform::ui::Application::instance();
    // Begin and end are sent separately, since the tint exists just between them and a whole tap
    // would hide it.
    auto touch = app.beginTouch({50, 320});
    EXPECT_EQ(label->backgroundColor(), Color::rgb(156, 156, 156));
    EXPECT_EQ(KestoLabel::originBackgroudColor(*label), Color::white());
    app.endTouch(touch);
    EXPECT_EQ(label->backgroundColor(), Color::white());
    // The stored colour is cleared at the end of the touch. An empty value means that no touch is
    // in progress.
    EXPECT_FALSE(KestoLabel::originBackgroudColor(*label));

    // A second finger while the first rests changes nothing.
    touch = app.beginTouch({50, 320});
    // Were the colour saved again here, the grey tint would be stored as the original, and the
    // label would stay grey after both fingers lift.
    auto other = app.beginTouch({150, 320});
    EXPECT_EQ(KestoLabel::originBackgroudColor(*label), Color::white());
    app.endTouch(other);
    app.endTouch(touch);
    EXPECT_EQ(label->backgroundColor(), Color::white());

    // A colour set during the touch is the one it returns to.
    touch = app.beginTouch({50, 320});
    // Ending the touch must not write back the stored white over a colour set in the meantime.
    label->setBackgroundColor(Color::rgb(0, 255, 0));
    app.endTouch(touch);
    EXPECT_EQ(label->backgroundColor(), Color::rgb(0, 255, 0));
}

TEST_F(KestoExtensionsTest, BarItemsAndNavigation) {
    auto a = KestoBarItem::barItemWithTitle("编辑", Color::black(), Color::white(), {});
    auto b = KestoBarItem::barItemWithImage(platform::Image::named("KestoBack.png"), {}, {});
    // A spacing of 0 adds no spacers, so the items come back as they were given.
    EXPECT_EQ(KestoBarItem::createBarButtonItemArray({a, b}, 0), (KestoNavigation::Items{a, b}));
    const auto spaced = KestoBarItem::createBarButtonItemArray({a, b}, 8);
    ASSERT_EQ(spaced.size(), 3u);
    EXPECT_TRUE(spaced[1]->isFixedSpace());
    // The spacer's width is the negative of the argument, so 8 pulls the items closer together
    // instead of pushing them apart.
    EXPECT_EQ(spaced[1]->width(), -8);
    EXPECT_EQ(KestoBarItem::customButton(*a)->frame().height(), 30);
    EXPECT_FALSE(KestoBarItem::customButton(*b)->image().isNull());

    auto root = std::make_shared<platform::ui::ViewController>();
    auto top = std::make_shared<platform::ui::ViewController>();
    auto navigation = std::make_shared<platform::ui::NavigationController>(root);
    window->setRootViewController(navigation);
    // Pushed above a root so that the back item has something to return to, and without animation
    // so that the stack is settled at once.
    navigation->pushViewController(top, false);
    advanceAndRun(0.1);

    KestoNavigation::setKestoTitle(*top, "文件");
    EXPECT_EQ(top->navigationItem()->title(), "文件");
    // Setting the title also styles the bar of the navigation controller, not just the item's
    // text.
    EXPECT_EQ(navigation->navigationBar()->titleTextAttributes().color, config.KestoNavigationBarTitleColor());

    auto c = KestoBarItem::barItemWithTitle("c", Color::black(), Color::white(), {});
    KestoNavigation::setKestoLeftItems(*top, {a, b, c});
    // Three items with a spacer between neighbours: 3 + 2 = 5.
    EXPECT_EQ(top->navigationItem()->leftBarButtonItems().size(), 5u);
    KestoNavigation::setKestoLeftItems(*top, {a});
    // The new list replaces the old one, and a single item gets no spacer.
    EXPECT_EQ(top->navigationItem()->leftBarButtonItems().size(), 1u);

    int right = 0;
    KestoNavigation::setKestoRightItemWithText(*top, "完成", [&](Button&) { ++right; });
    EXPECT_EQ(KestoBarItem::customButton(*top->navigationItem()->rightBarButtonItems().front())->titleColor(),
              config.KestoNavigationBarRightTextNormalColor());
    // Takes the place of the left item set above, so the front item used below is the back button.
    KestoNavigation::setKestoBackBarItem(*top);
    advanceAndRun(0.1);
    // The action is sent straight to the button inside the bar item, so this step doesn't depend
    // on where the bar places it.
    KestoBarItem::customButton(*top->navigationItem()->leftBarButtonItems().front())
        ->sendActionsForControlEvents(platform::ui::ControlEvents::TouchUpInside);
    // Leaves time for the animated pop to end. The root alone must then remain.
    advanceAndRun(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}
