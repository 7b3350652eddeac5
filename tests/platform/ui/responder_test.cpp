/*
 * Checks how focus moves between views and how the keyboard follows it. The fixture records the
 * keyboard notifications in the order they are posted. A change that shows or hides the keyboard
 * posts its "will" pair during the call, and the "did" pair follows once the clock has been
 * advanced by the 0.25 s of the animation, or sooner if another change cuts in. The first
 * responder and the keyboard are read through static calls, since they belong to the whole program
 * and not to one view.
 */
#include "platform/ui/responder.h"

#include <gtest/gtest.h>

#include "platform/foundation/notification_center.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/window.h"
#include "ui_fixture.h"

using platform::Notification;
using platform::NotificationCenter;
using platform::Rect;
using platform::ui::Keyboard;
using platform::ui::Responder;
using platform::ui::View;

namespace {

// A text input: the keyboard shows while it is first responder.
class TextInput : public View {
public:
    using View::View;
    bool canBecomeFirstResponder() const override { return true; }
    bool canResignFirstResponder() const override { return resignable; }
    // This is what brings up the keyboard; being first responder alone does not, as Focusable
    // shows.
    bool acceptsTextInput() const override { return true; }
    // Set to false, it makes the view refuse to give up focus, which blocks other views from
    // taking it.
    bool resignable = true;
};

// Takes focus without text input.
class Focusable : public View {
public:
    bool canBecomeFirstResponder() const override { return true; }
};

class KeyboardTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        for (const char* name :
             {platform::ui::kKeyboardWillShowNotification, platform::ui::kKeyboardDidShowNotification,
              platform::ui::kKeyboardWillHideNotification, platform::ui::kKeyboardDidHideNotification,
              platform::ui::kKeyboardWillChangeFrameNotification, platform::ui::kKeyboardDidChangeFrameNotification}) {
            // The callback captures the fixture, so the tokens are kept as members beside the data
            // it writes to.
            tokens.push_back(NotificationCenter::defaultCenter().observe(name, nullptr, [this](const Notification& n) {
                posted.push_back(n.name);
                // Holds just the newest notification, so its details have to be checked before the
                // next one is posted.
                last = n;
            }));
        }
        window = showWindow();
        field = std::make_shared<TextInput>(Rect(10, 10, 200, 30));
        other = std::make_shared<TextInput>(Rect(10, 50, 200, 30));
        window->addSubview(field);
        window->addSubview(other);
    }

    std::vector<std::shared_ptr<NotificationCenter::Token>> tokens;
    std::vector<std::string> posted;
    Notification last;
    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<TextInput> field, other;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(KeyboardTest, TextInputBecomingFirstShowsTheKeyboard) {
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(Responder::firstResponder(), field);
    // Both are posted inside becomeFirstResponder, before the clock moves, with the frame change
    // ahead of the show.
    EXPECT_EQ(posted, (Names{"UIKeyboardWillChangeFrameNotification", "UIKeyboardWillShowNotification"}));
    // On a screen 568 high the keyboard of 216 ends up at 568 - 216 = 352. It starts at 568, just
    // below the visible area.
    EXPECT_EQ(last.userInfo.at(platform::ui::kKeyboardFrameEndUserInfoKey).toText(), "{{0, 352}, {320, 216}}");
    EXPECT_EQ(last.userInfo.at(platform::ui::kKeyboardFrameBeginUserInfoKey).toText(), "{{0, 568}, {320, 216}}");
    EXPECT_EQ(last.userInfo.at(platform::ui::kKeyboardAnimationDurationUserInfoKey).toDouble(), 0.25);
    EXPECT_EQ(last.userInfo.at(platform::ui::kKeyboardAnimationCurveUserInfoKey).toInt(), 7);
    // Visibility and frame give the final state from the start, not the place reached by the
    // animation.
    EXPECT_TRUE(Keyboard::isVisible());
    EXPECT_EQ(Keyboard::frame(), Rect(0, 352, 320, 216));

    // At 0.24 s the animation is still running; the next 0.01 s brings it to 0.25 s and the "did"
    // pair is posted.
    advanceAndRun(0.24);
    EXPECT_EQ(posted.size(), 2u);
    advanceAndRun(0.01);
    EXPECT_EQ(posted, (Names{"UIKeyboardWillChangeFrameNotification", "UIKeyboardWillShowNotification",
                             "UIKeyboardDidChangeFrameNotification", "UIKeyboardDidShowNotification"}));

    // Another text input takes over: the keyboard stays.
    posted.clear();
    // The old field resigns and the new one takes over in a single step, so no hide and show are
    // posted in between.
    ASSERT_TRUE(other->becomeFirstResponder());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_TRUE(posted.empty());

    // Resigning hides it.
    ASSERT_TRUE(other->resignFirstResponder());
    EXPECT_EQ(posted, (Names{"UIKeyboardWillChangeFrameNotification", "UIKeyboardWillHideNotification"}));
    EXPECT_EQ(last.userInfo.at(platform::ui::kKeyboardFrameEndUserInfoKey).toText(), "{{0, 568}, {320, 216}}");
    advanceAndRun(0.25);
    EXPECT_EQ(posted.back(), "UIKeyboardDidHideNotification");
    EXPECT_FALSE(Keyboard::isVisible());
    EXPECT_EQ(Responder::firstResponder(), nullptr);
}

TEST_F(KeyboardTest, QuickChangesKeepTheNotificationsPaired) {
    ASSERT_TRUE(field->becomeFirstResponder());
    auto focusable = std::make_shared<Focusable>();
    window->addSubview(focusable);
    ASSERT_TRUE(focusable->becomeFirstResponder());   // focus without text input hides the keyboard
    // The clock has not moved since the keyboard began to show, so its "did" pair is brought
    // forward and posted before the hide begins. Observers thus see every show finished before its
    // hide.
    EXPECT_EQ(posted, (Names{"UIKeyboardWillChangeFrameNotification", "UIKeyboardWillShowNotification",
                             "UIKeyboardDidChangeFrameNotification", "UIKeyboardDidShowNotification",
                             "UIKeyboardWillChangeFrameNotification", "UIKeyboardWillHideNotification"}));
    advanceAndRun(1);
    EXPECT_EQ(posted.back(), "UIKeyboardDidHideNotification");
    // Four pairs make 8: the early "did" pair is not posted a second time when its original moment
    // passes.
    EXPECT_EQ(posted.size(), 8u);
}

TEST_F(KeyboardTest, FirstResponderRules) {
    // Only a view in a window, and only one that can.
    auto detached = std::make_shared<TextInput>();
    // This view is willing to take focus but has no window; the next one has a window but is not
    // willing.
    EXPECT_FALSE(detached->becomeFirstResponder());
    auto plain = std::make_shared<View>();
    window->addSubview(plain);
    EXPECT_FALSE(plain->becomeFirstResponder());
    EXPECT_TRUE(posted.empty());

    // A first responder that refuses to resign keeps its place, unless editing is ended by force.
    ASSERT_TRUE(field->becomeFirstResponder());
    field->resignable = false;
    // Taking focus first asks the current holder to resign, and its refusal makes the whole call
    // fail with nothing changed.
    EXPECT_FALSE(other->becomeFirstResponder());
    EXPECT_FALSE(window->endEditing(false));
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(window->endEditing(true));
    EXPECT_EQ(Responder::firstResponder(), nullptr);
    EXPECT_FALSE(Keyboard::isVisible());

    // Leaving the window resigns.
    field->resignable = true;
    ASSERT_TRUE(other->becomeFirstResponder());
    // The result tells whether the subtree is free of focus afterwards, so it is true although
    // another view keeps the focus.
    EXPECT_TRUE(field->endEditing(false));   // not in its subtree: nothing to do
    EXPECT_TRUE(other->isFirstResponder());
    other->removeFromSuperview();
    EXPECT_EQ(Responder::firstResponder(), nullptr);
    EXPECT_FALSE(Keyboard::isVisible());

    // So does a window going away.
    ASSERT_TRUE(field->becomeFirstResponder());
    // The window also owns the field as a subview, so both pointers have to go before the field is
    // destroyed along with its window.
    field.reset();
    window.reset();
    EXPECT_EQ(Responder::firstResponder(), nullptr);
    EXPECT_FALSE(Keyboard::isVisible());
}
