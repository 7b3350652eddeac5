// The two text-message steps through the UI driver: the number step's "next" follows the field and
// pushes the code step, whose buttons do nothing.
#include <gtest/gtest.h>

#include <memory>

#include "UI/CommonUI/widgets/UIColorButton.h"
#include "account/screens/MessageLoginViewController.h"
#include "account/screens/MessageValidationViewController.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/test_views.h"
#include "platform/ui/text_field.h"
#include "platform/ui/driver.h"
#include "platform/ui/ui_fixture.h"

using platform::Color;
using platform::Rect;
using platform::ui::NavigationController;
using platform::ui::View;

namespace {

// Runs both steps inside a real navigation controller in a window, so taps, pushes and the back
// action take the same route as in use. No account service takes part.
class MessageStepsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        first = MessageValidationViewController::initMessageValidationView();
        navigation = std::make_shared<NavigationController>(first);
        window = showWindow();
        window->setRootViewController(navigation);
        // Runs the work already due in the main loop without moving the clock, so the first step
        // is in place before a test touches it.
        advanceAndRun(0);
    }
    void TearDown() override {
        // The window is taken off the screen before the base class tears down what it set up.
        window->setHidden(true);
        UiTest::TearDown();
    }

    // Converting to a null view gives screen coordinates, the ones a screenshot is sampled in.
    static Rect onScreen(const View& view) { return view.convertRectToView(view.bounds(), nullptr); }
    // The colour of the button's background beside its title.
    Color buttonColour(const View& button) {
        // Six points in from the left edge, at half height, lies clear of the rounded corners of 4
        // and of the centred title. The screenshot is taken on each call, so the colour is the
        // current one.
        const Rect frame = onScreen(button);
        return uitest::colorAt(ui.screenshot(), {frame.minX() + 6, frame.midY()});
    }

    std::shared_ptr<MessageValidationViewController> first;
    std::shared_ptr<NavigationController> navigation;
    std::shared_ptr<platform::ui::Window> window;
    platform::ui::UIDriver ui;
};

TEST_F(MessageStepsTest, NextFollowsTheNumberAndOpensTheCodeStep) {
    EXPECT_EQ(first->title(), "短信认证登陆");
    EXPECT_EQ(first->numberField->clearButtonMode(), platform::ui::TextFieldViewMode::WhileEditing);
    EXPECT_DOUBLE_EQ(first->borderView->layer()->borderWidth(), 1);
    EXPECT_EQ(first->borderView->layer()->borderColor(), Color::rgb(229, 229, 229));
    EXPECT_DOUBLE_EQ(first->nextBtn->layer()->cornerRadius(), 4);

    // Empty: disabled and drawn light grey; a digit enables it in orange; cleared again, disabled.
    EXPECT_FALSE(first->nextBtn->isEnabled());
    EXPECT_TRUE(uitest::near(buttonColour(*first->nextBtn), Color::rgb(238, 238, 238)));
    EXPECT_EQ(first->nextBtn->currentTitleColor(), Color::rgb(188, 188, 188));
    // One digit is enough: the button asks only for text that is not blank and does not check the
    // number's length.
    ui.typeText(*first->numberField, "1");
    EXPECT_TRUE(first->nextBtn->isEnabled());
    EXPECT_TRUE(uitest::near(buttonColour(*first->nextBtn), Color::rgb(255, 132, 0)));
    EXPECT_EQ(first->nextBtn->currentTitleColor(), Color::white());
    first->numberField->deleteBackward();
    EXPECT_FALSE(first->nextBtn->isEnabled());
    ui.typeText("   ");
    EXPECT_FALSE(first->nextBtn->isEnabled());   // spaces count as empty
    // Drops the three spaces, so that the number handed to the next step is exactly the eleven
    // digits typed below.
    first->numberField->setText("");
    ui.typeText("13812345678");
    // A disabled button would not open the next step, so going on would only produce misleading
    // failures.
    ASSERT_TRUE(first->nextBtn->isEnabled());

    ui.tap("下一步");
    ui.advance(NavigationController::kTransitionDuration);
    // The cast gives null when the top controller is still the number step, which ends the test
    // before its members are read.
    const auto second = std::dynamic_pointer_cast<MessageLoginViewController>(navigation->topViewController());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->userNumber, "13812345678");
    EXPECT_EQ(second->title(), "填写验证码");
    EXPECT_EQ(second->numberLab->text(), "13812345678");
    EXPECT_TRUE(second->msgPromptLab->isHidden());
    EXPECT_EQ(second->inputView->layer()->borderColor(), Color::rgb(229, 229, 229));
    EXPECT_DOUBLE_EQ(second->loginBtn->layer()->cornerRadius(), 4);
    EXPECT_NE(ui.findByText("13812345678"), nullptr);
    // Unlike the first step's button, this one is drawn in orange from the start, while the code
    // field is still empty.
    EXPECT_TRUE(uitest::near(buttonColour(*second->loginBtn), Color::rgb(255, 132, 0)));
    EXPECT_EQ(second->loginBtn->currentTitleColor(), Color::white());

    // Going back pops the code step.
    ui.back();
    ui.advance(NavigationController::kTransitionDuration);
    // The same object is on top again, not a new number step.
    EXPECT_EQ(navigation->topViewController(), first);
}

TEST_F(MessageStepsTest, TheCodeStepsButtonsDoNothing) {
    // Built directly with a number and pushed without animation, so the test does not depend on
    // the first step's button and has no transition to wait for.
    const auto second = MessageLoginViewController::initMessageLoginView("13812345678");
    navigation->pushViewController(second, false);
    advanceAndRun(0);
    // Fills in a code first, so the buttons are tried with input present and any clearing of the
    // field would be noticed.
    ui.typeText(*second->codeTextField, "123456");
    for (const auto& button : {second->codeBtn, second->loginBtn}) {
        SCOPED_TRACE(button->currentTitle());
        ui.tap(*button);
        // A second on the clock gives a delayed reaction, such as a push or an alert, the time to
        // appear before the checks.
        ui.advance(1);
        EXPECT_EQ(navigation->viewControllers().size(), 2u);
        EXPECT_EQ(navigation->topViewController(), second);
        EXPECT_FALSE(navigation->presentedViewController());
        EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
        EXPECT_EQ(second->codeTextField->text(), "123456");
        // The caption is compared after either button, so a countdown or any other change of the
        // text would fail here.
        EXPECT_EQ(second->codeBtn->currentTitle(), "获取验证码");
    }
}

}  // namespace
