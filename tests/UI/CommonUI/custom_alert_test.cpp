/*
 * Checks an alert class that shows its content through a styled alert underneath: which delegate
 * calls each button causes, when the alert closes and how long it keeps itself alive. A recorder
 * turns the delegate calls into one ordered list of strings. The modal tests have to queue their
 * taps on the main run loop before they call showModal, because that call does not return until
 * the alert is answered. Alerts still open at the end are cleared before the window goes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/alerts/AlertModalResult.h"
#include "UI/CommonUI/alerts/CustomAlertView.h"
#include "UI/CommonUI/alerts/StyledAlertView.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_fixture.h"
#include "styled_alert_test_support.h"
#include "window_test_support.h"

using platform::ui::AlertView;
using platform::ui::AlertViewDelegate;
using platform::ui::View;

namespace {

class CustomAlertRecorder : public AlertViewDelegate {
public:
    void alertViewClickedButtonAtIndex(AlertView&, std::int64_t index) override {
        calls.push_back("click " + std::to_string(index));
    }
    void alertViewWillDismissWithButtonIndex(AlertView&, std::int64_t index) override {
        calls.push_back("willDismiss " + std::to_string(index));
    }
    void alertViewDidDismissWithButtonIndex(AlertView&, std::int64_t index) override {
        calls.push_back("didDismiss " + std::to_string(index));
    }
    // The three callbacks share this list, so a comparison checks their order, their indexes and
    // the absence of further calls.
    std::vector<std::string> calls;
};

class CustomAlertTest : public commonuitest::WindowTest {
protected:
    void TearDown() override {
        // Comes before the base teardown because clearing alerts needs the fixture's clock to run
        // their closing steps.
        commonuitest::clearStyledAlerts([this](double seconds) { advanceAndRun(seconds); });
        commonuitest::WindowTest::TearDown();
    }

    // With a cancel title the cancel button is index 0 and the others start at 1. An empty cancel
    // title adds no such button, and the others start at 0.
    std::shared_ptr<CustomAlertView> makeAlert(std::string cancel = "取消", std::vector<std::string> others = {"确定"}) {
        return std::make_shared<CustomAlertView>("重命名", "", recorder, std::move(cancel), others);
    }

    std::shared_ptr<CustomAlertRecorder> recorder = std::make_shared<CustomAlertRecorder>();
};

}  // namespace

TEST_F(CustomAlertTest, ButtonThatDoesNotDismissKeepsTheAlertUntilClosedInCode) {
    auto alert = makeAlert();
    // Index 1 is the confirm button here, so tapping it reports a click but leaves the alert on
    // screen.
    alert->setIndexNotDismiss(1);
    auto content = std::make_shared<View>(platform::Rect(0, 0, 276, 40));
    alert->setCustomView(content);
    // The view is handed on to the styled alert as its content, and the getter stays null.
    EXPECT_EQ(alert->customView(), nullptr);
    alert->show();
    advanceAndRun(1);
    const auto styled = alert->styledAlertView();
    EXPECT_TRUE(styled->isVisible());
    EXPECT_EQ(styled->alertContentView(), content);
    EXPECT_EQ(styled->cornerRadius(), 10);
    EXPECT_EQ(styled->transitionStyle, StyledAlertTransitionFade);
    EXPECT_EQ(styled->items()[0].type, StyledAlertButtonTypeCancel);
    // While shown, the alert holds a strong reference to itself, so it survives a caller that
    // drops its pointer. Closing must clear it, or the alert would never be freed.
    EXPECT_EQ(alert->strongSelf(), alert);

    ui.tap("确定");
    advanceAndRun(1);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"click 1"}));
    EXPECT_TRUE(styled->isVisible());
    EXPECT_EQ(alert->strongSelf(), alert);
    // The tap is over: the alert answers the next tap.
    EXPECT_FALSE(StyledAlertView::isAnimating());
    ui.tap("确定");
    advanceAndRun(1);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"click 1", "click 1"}));

    alert->dismissWithClickedButtonIndex(1, true);
    advanceAndRun(1);
    EXPECT_FALSE(styled->isVisible());
    EXPECT_EQ(recorder->calls.size(), 2u);   // closing in code calls nobody
    EXPECT_EQ(alert->strongSelf(), nullptr);
}

TEST_F(CustomAlertTest, AfterAButtonThatDoesNotDismissTheNextAlertComesIn) {
    auto first = makeAlert();
    first->setIndexNotDismiss(1);
    first->show();
    advanceAndRun(1);
    ui.tap("确定");
    advanceAndRun(1);
    const auto firstStyled = first->styledAlertView();
    ASSERT_TRUE(firstStyled && firstStyled->isVisible());

    auto second = std::make_shared<CustomAlertView>("删除", "", recorder, "取消", std::vector<std::string>{"删除"});
    second->show();
    // Two seconds give the first alert time to go out and the second time to come in.
    advanceAndRun(2);
    const auto secondStyled = second->styledAlertView();
    ASSERT_TRUE(secondStyled);
    EXPECT_TRUE(secondStyled->isVisible());
    EXPECT_FALSE(firstStyled->isVisible());
    EXPECT_EQ(StyledAlertView::currentAlertView(), secondStyled);

    // Closing the second brings the first back; each is then closed in code.
    second->dismissWithClickedButtonIndex(0, false);
    advanceAndRun(2);
    EXPECT_TRUE(firstStyled->isVisible());
    first->dismissWithClickedButtonIndex(1, false);
    advanceAndRun(2);
    EXPECT_EQ(first->strongSelf(), nullptr);
    EXPECT_EQ(second->strongSelf(), nullptr);
}

TEST_F(CustomAlertTest, CancelCallsOnlyDidDismissAndOthersCallAllThree) {
    auto alert = makeAlert();
    alert->show();
    advanceAndRun(1);
    ui.tap("取消");
    advanceAndRun(1);
    // Cancel skips both the click and the willDismiss call, so a delegate that must react to it
    // has to do so in didDismiss.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"didDismiss 0"}));
    EXPECT_FALSE(alert->styledAlertView()->isVisible());
    EXPECT_EQ(alert->strongSelf(), nullptr);

    // No cancel title: further buttons count from 0, and the first closes.
    recorder->calls.clear();
    auto plain = makeAlert("", {"第一", "第二"});
    plain->show();
    advanceAndRun(1);
    ui.tap("第一");
    advanceAndRun(1);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"click 0", "willDismiss 0", "didDismiss 0"}));
    EXPECT_FALSE(plain->styledAlertView()->isVisible());
}

TEST_F(CustomAlertTest, ShowModalReturnsTheTappedIndexAndAlwaysCloses) {
    for (const std::string button : {"取消", "确定"}) {
        SCOPED_TRACE(button);
        recorder->calls.clear();
        auto alert = makeAlert();
        // A modal alert ignores this setting: the confirm button closes it as well, since the
        // caller needs an answer.
        alert->setIndexNotDismiss(1);
        // Queued first, because showModal blocks this function. The tap runs from inside its wait.
        platform::RunLoop::main().post([this, button] {
            ui.advance(1);
            ui.tap(button);
        });
        const std::int64_t expected = button == "取消" ? 0 : 1;
        EXPECT_EQ(alert->showModal(), expected);
        EXPECT_EQ(alertmodal::sharedModalResult(), expected);
        advanceAndRun(1);
        EXPECT_FALSE(alert->styledAlertView()->isVisible());
        // The answer comes back as the return value, so the delegate hears nothing, not even for
        // the confirm button.
        EXPECT_TRUE(recorder->calls.empty());
        EXPECT_EQ(alert->strongSelf(), nullptr);
    }
}

TEST_F(CustomAlertTest, ShowModalDoesNotTakeAnotherAlertsAnswer) {
    // The outer alert waits; the inner one is shown and answered inside its wait.
    auto outer = makeAlert();
    auto inner = makeAlert("否", {"是"});
    // Starts at a value that is no button index, so an inner alert that never returned cannot pass
    // for an answered one.
    std::int64_t innerAnswer = -1;
    // The outer wait runs this job, which opens the inner alert and waits in turn. The inner one
    // is answered with 1 first, then the outer one with 0. If the two shared one answer, the outer
    // call would end early with 1.
    platform::RunLoop::main().post([&] {
        ui.advance(1);
        platform::RunLoop::main().post([&] {
            ui.advance(1);
            ui.tap("是");
            ui.advance(1);
            // Back to the outer one, which is still waiting.
            platform::RunLoop::main().post([&] {
                ui.advance(1);
                ui.tap("取消");
            });
        });
        innerAnswer = inner->showModal();
    });
    EXPECT_EQ(outer->showModal(), 0);
    EXPECT_EQ(innerAnswer, 1);
}
