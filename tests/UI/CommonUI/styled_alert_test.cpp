#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/alerts/StyledAlertView.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/screen.h"
#include "platform/ui/test_views.h"
#include "platform/ui/text_field.h"
#include "platform/ui/ui_fixture.h"
#include "styled_alert_test_support.h"
#include "window_test_support.h"

using platform::Color;
using platform::Rect;
using platform::ui::Label;
using platform::ui::TextField;
using platform::ui::View;

namespace {

// Clears the class-wide alert stack after each test.
class StyledAlertTest : public commonuitest::WindowTest {
protected:
    void TearDown() override {
        commonuitest::clearStyledAlerts([this](double seconds) { advanceAndRun(seconds); });
        commonuitest::WindowTest::TearDown();
    }

    static std::shared_ptr<StyledAlertView> alertWith(std::vector<std::int64_t> types, std::string title = "标题",
                                                      std::string message = "") {
        auto alert = std::make_shared<StyledAlertView>(title, message);
        int n = 0;
        for (const auto type : types)
            alert->addButtonWithTitle("按钮" + std::to_string(n++), type,
                                      [](StyledAlertView& a) { a.dismissAnimated(true); });
        return alert;
    }

    // Shows it and lets its coming-in finish.
    void present(const std::shared_ptr<StyledAlertView>& alert) {
        alert->show();
        advanceAndRun(1);
    }
};

// Logs the handlers and notifications of the alerts as "<name>:<event>".
struct StyledAlertEventLog {
    std::vector<std::string> events;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> tokens;

    void watch(StyledAlertView& alert, const std::string& name) {
        alert.willShowHandler = [this, name](StyledAlertView&) { events.push_back(name + ":willShow"); };
        alert.didShowHandler = [this, name](StyledAlertView&) { events.push_back(name + ":didShow"); };
        alert.willDismissHandler = [this, name](StyledAlertView&) { events.push_back(name + ":willDismiss"); };
        alert.didDismissHandler = [this, name](StyledAlertView&) { events.push_back(name + ":didDismiss"); };
        for (const char* note : {StyledAlertViewWillShowNotification, StyledAlertViewDidShowNotification,
                                 StyledAlertViewWillDismissNotification, StyledAlertViewDidDismissNotification})
            tokens.push_back(platform::NotificationCenter::defaultCenter().observe(
                note, &alert, [this, name, note](const platform::Notification&) {
                    events.push_back(name + ":" + note);
                }));
    }
};

}  // namespace

TEST_F(StyledAlertTest, TwoButtonsSitSideBySideOthersStack) {
    auto two = alertWith({StyledAlertButtonTypeCancel, StyledAlertButtonTypeDefault});
    present(two);
    const double W = two->bounds().width();
    const Rect box = two->containerView()->frame();
    EXPECT_DOUBLE_EQ(box.width(), 300);
    EXPECT_DOUBLE_EQ(box.x(), (W - 300) / 2);
    ASSERT_EQ(two->buttons().size(), 2u);
    const Rect left = two->buttons()[0]->frame(), right = two->buttons()[1]->frame();
    EXPECT_EQ(left, Rect(0, left.y(), 150, 44));
    EXPECT_EQ(right, Rect(150, left.y(), 150, 44));
    const double twoHeight = two->preferredHeight();
    EXPECT_DOUBLE_EQ(twoHeight, 12 + two->heightForTitleLabel() + 12 + 44);
    two->dismissAnimated(false);
    advanceAndRun(1);

    // Three stacked, the last of cancel type: 5 lower and the box 5 taller.
    auto three = alertWith({StyledAlertButtonTypeDefault, StyledAlertButtonTypeDefault, StyledAlertButtonTypeCancel});
    present(three);
    const auto& b = three->buttons();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_DOUBLE_EQ(b[0]->frame().width(), 300);
    EXPECT_DOUBLE_EQ(b[1]->frame().y() - b[0]->frame().y(), 44);
    EXPECT_DOUBLE_EQ(b[2]->frame().y() - b[1]->frame().y(), 49);
    EXPECT_DOUBLE_EQ(three->preferredHeight(), 12 + three->heightForTitleLabel() + 12 + 3 * 44 + 5);
    three->dismissAnimated(false);
    advanceAndRun(1);

    // One button stacks alone; no cancel offset when the last is not of cancel type.
    auto one = alertWith({StyledAlertButtonTypeCancel});
    present(one);
    EXPECT_DOUBLE_EQ(one->buttons()[0]->frame().width(), 300);
    EXPECT_DOUBLE_EQ(one->preferredHeight(), 12 + one->heightForTitleLabel() + 12 + 44);
}

TEST_F(StyledAlertTest, MessageReservesThreeToFiveLinesAndContentPlacesTheBox) {
    auto alert = alertWith({StyledAlertButtonTypeDefault}, "", "一行");
    present(alert);
    const double line = alert->messageFont().lineHeight();
    EXPECT_DOUBLE_EQ(alert->heightForMessageLabel(), 3 * line);
    EXPECT_DOUBLE_EQ(alert->messageLabel()->frame().height(), 3 * line);
    alert->setMessage(std::string(400, 'x') + " " + std::string(400, 'y') + " end of a long message that wraps");
    advanceAndRun(0.1);
    EXPECT_LE(alert->heightForMessageLabel(), 5 * line + 0.5);
    EXPECT_GT(alert->heightForMessageLabel(), 3 * line);
    alert->dismissAnimated(false);
    advanceAndRun(1);

    // A content view with a text field: upper 80 %; the same with only labels: centred.
    const auto placed = [this](bool withField) {
        auto content = std::make_shared<View>(Rect(0, 0, 276, 60));
        if (withField)
            content->addSubview(std::make_shared<TextField>(Rect(0, 0, 260, 30)));
        else
            content->addSubview(std::make_shared<Label>(Rect(0, 0, 260, 30)));
        auto a = alertWith({StyledAlertButtonTypeCancel, StyledAlertButtonTypeDefault}, "新建", "");
        a->addContentView(content);
        present(a);
        const double H = a->bounds().height(), h = a->preferredHeight();
        const double top = a->containerView()->frame().y();
        EXPECT_DOUBLE_EQ(h, 12 + a->heightForTitleLabel() + 12 + 60 + 12 + 44);
        EXPECT_EQ(a->alertContentView()->frame(), Rect(12, 12 + a->heightForTitleLabel() + 12, 276, 60));
        a->dismissAnimated(false);
        advanceAndRun(1);
        return std::make_pair(top, (withField ? 0.8 * H - h : H - h) / 2);
    };
    const auto [fieldTop, fieldExpected] = placed(true);
    EXPECT_DOUBLE_EQ(fieldTop, fieldExpected);
    const auto [labelTop, labelExpected] = placed(false);
    EXPECT_DOUBLE_EQ(labelTop, labelExpected);
    EXPECT_GT(labelTop, fieldTop);
}

TEST_F(StyledAlertTest, ShownAlertsStackAndComeBack) {
    StyledAlertEventLog log;
    auto a = alertWith({StyledAlertButtonTypeDefault}, "A");
    auto b = alertWith({StyledAlertButtonTypeDefault}, "B");
    a->transitionStyle = StyledAlertTransitionFade;
    log.watch(*a, "A");
    log.watch(*b, "B");
    present(a);
    EXPECT_EQ(StyledAlertView::currentAlertView(), a);
    EXPECT_EQ(a->alertWindow()->windowLevel(), 1999);
    EXPECT_EQ(StyledAlertView::backgroundWindow()->windowLevel(), 1998);
    log.events.clear();

    present(b);
    EXPECT_EQ(log.events, (std::vector<std::string>{
                              "A:willDismiss", "A:StyledAlertViewWillDismissNotification", "A:didDismiss",
                              "A:StyledAlertViewDidDismissNotification", "B:willShow",
                              "B:StyledAlertViewWillShowNotification", "B:didShow",
                              "B:StyledAlertViewDidShowNotification"}));
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(StyledAlertView::sharedQueue().size(), 2u);
    EXPECT_NE(ui.findByText("B"), nullptr);
    EXPECT_EQ(ui.findByText("A"), nullptr);
    log.events.clear();

    ui.tap("按钮0");   // B's button dismisses it
    advanceAndRun(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{
                              "B:willDismiss", "B:StyledAlertViewWillDismissNotification", "B:didDismiss",
                              "B:StyledAlertViewDidDismissNotification", "A:willShow",
                              "A:StyledAlertViewWillShowNotification", "A:didShow",
                              "A:StyledAlertViewDidShowNotification"}));
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(StyledAlertView::sharedQueue(), (std::vector<std::shared_ptr<StyledAlertView>>{a}));
    EXPECT_NE(ui.findByText("A"), nullptr);
}

TEST_F(StyledAlertTest, ShowingWhileComingInOnlyQueues) {
    auto a = alertWith({StyledAlertButtonTypeDefault}, "A");
    auto b = alertWith({StyledAlertButtonTypeDefault}, "B");
    a->show();
    EXPECT_TRUE(StyledAlertView::isAnimating());
    b->show();
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(StyledAlertView::sharedQueue().size(), 2u);
    // Once A has come in it goes out, and B comes in.
    advanceAndRun(2);
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(StyledAlertView::currentAlertView(), b);

    // A queued alert dismissed while not visible leaves silently.
    bool heard = false;
    a->didDismissHandler = [&heard](StyledAlertView&) { heard = true; };
    a->dismissAnimated(true);
    EXPECT_FALSE(heard);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(StyledAlertView::sharedQueue(), (std::vector<std::shared_ptr<StyledAlertView>>{b}));
}

TEST_F(StyledAlertTest, ActionThatDoesNotDismissKeepsTheAlertAndLetsTheNextIn) {
    auto a = std::make_shared<StyledAlertView>("A", "");
    int taps = 0;
    a->addButtonWithTitle("留下", StyledAlertButtonTypeDefault, [&taps](StyledAlertView&) { ++taps; });
    present(a);
    ui.tap("留下");
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(a->isVisible());
    EXPECT_FALSE(StyledAlertView::isAnimating());
    // The next alert comes in as over any shown alert.
    auto b = alertWith({StyledAlertButtonTypeDefault}, "B");
    present(b);
    advanceAndRun(2);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());
}

TEST_F(StyledAlertTest, DismissingTheOnlyAlertFadesTheBackgroundWithTheTransition) {
    for (const std::int64_t style : {StyledAlertTransitionSlideFromBottom, StyledAlertTransitionSlideFromTop,
                                     StyledAlertTransitionFade, StyledAlertTransitionBounce,
                                     StyledAlertTransitionDropDown}) {
        SCOPED_TRACE(style);
        auto a = alertWith({StyledAlertButtonTypeDefault}, "A");
        a->transitionStyle = style;
        bool dismissed = false;
        a->didDismissHandler = [&dismissed](StyledAlertView&) { dismissed = true; };
        present(a);
        const auto background = StyledAlertView::backgroundWindow();
        ASSERT_NE(background, nullptr);
        EXPECT_DOUBLE_EQ(background->alpha(), 1);
        a->dismissAnimated(true);
        // Both start at once: the background already fading while the box goes out.
        EXPECT_DOUBLE_EQ(background->alpha(), 0);
        EXPECT_TRUE(StyledAlertView::isAnimating());
        EXPECT_FALSE(dismissed);
        advanceAndRun(1);
        EXPECT_TRUE(dismissed);
        EXPECT_EQ(StyledAlertView::backgroundWindow(), nullptr);
        EXPECT_TRUE(StyledAlertView::sharedQueue().empty());
        EXPECT_EQ(a->alertWindow(), nullptr);
    }
}

TEST_F(StyledAlertTest, RemovedKeyframeTransitionStillMovesTheQueueOn) {
    auto a = alertWith({StyledAlertButtonTypeDefault}, "A");
    a->transitionStyle = StyledAlertTransitionBounce;
    bool shown = false;
    a->didShowHandler = [&shown](StyledAlertView&) { shown = true; };
    a->show();
    a->resetTransition();
    advanceAndRun(0.1);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(StyledAlertView::isAnimating());
}

TEST_F(StyledAlertTest, RendersSolidAndGradientBackgrounds) {
    auto solid = alertWith({StyledAlertButtonTypeCancel, StyledAlertButtonTypeDefault}, "两个按钮");
    present(solid);
    auto image = ui.screenshot();
    // White window under black at 0.5: mid grey in the corner; the box white.
    const Color corner = uitest::colorAt(image, {5, 5});
    EXPECT_NEAR(corner.red, 0.5, 0.03);
    const Rect box = solid->containerView()->frame();
    EXPECT_GT(uitest::colorAt(image, {box.midX(), box.minY() + 6}).red, 0.95);
    // The generated button face: 248 grey, blue title elsewhere.
    const Rect button = solid->buttons()[0]->frame().offsetBy(box.x(), box.y());
    EXPECT_NEAR(uitest::colorAt(image, {button.minX() + 4, button.maxY() - 4}).red, 248 / 255.0, 0.02);
    solid->dismissAnimated(false);
    advanceAndRun(1);

    auto three = alertWith({StyledAlertButtonTypeDefault, StyledAlertButtonTypeDestructive, StyledAlertButtonTypeCancel},
                           "三个按钮");
    three->backgroundStyle = StyledAlertBackgroundGradient;
    present(three);
    image = ui.screenshot();
    const Rect s = platform::ui::Screen::main().bounds();
    // Clear in the middle, darkest at the far corners (extended beyond the end circle).
    const Color corner2 = uitest::colorAt(image, {2, 2});
    EXPECT_LT(corner2.red, 0.35);
    const Rect tbox = three->containerView()->frame();
    const Color aside = uitest::colorAt(image, {s.midX(), tbox.minY() - 4});
    EXPECT_GT(aside.red, corner2.red + 0.2);
    // The destructive button shows the bundle image: red.
    const Rect red = three->buttons()[1]->frame().offsetBy(tbox.x(), tbox.y());
    const Color face = uitest::colorAt(image, {red.minX() + 6, red.minY() + 6});
    EXPECT_GT(face.red, 0.6);
    EXPECT_LT(face.green, 0.4);
}

TEST_F(StyledAlertTest, TabletCentresTheBoxInItsWideWindow) {
    platform::ui::Screen::main().selectDevice("tablet");
    window->setFrame(platform::ui::Screen::main().bounds());
    auto alert = alertWith({StyledAlertButtonTypeCancel, StyledAlertButtonTypeDefault}, "平板", "一行");
    present(alert);
    const double W = alert->bounds().width(), H = alert->bounds().height();
    EXPECT_DOUBLE_EQ(W, 1024);
    const Rect box = alert->containerView()->frame();
    EXPECT_EQ(box, Rect((W - 300) / 2, (H - alert->preferredHeight()) / 2, 300, alert->preferredHeight()));
    EXPECT_EQ(alert->buttons()[1]->frame().width(), 150);
    ui.tap("按钮1");
    advanceAndRun(1);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(StyledAlertView::backgroundWindow(), nullptr);
}
