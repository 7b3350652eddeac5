/*
 * Drives a UIDriver against views placed in a shown window, then checks what those views recorded:
 * taps counted, gesture states logged, text changes noted. Touches, typing and pasting enter
 * through the driver, so hit testing, gesture recognition and first responder status all take part
 * in the result. Time is the platform clock, which the driver moves on itself, so durations are
 * checked as clock differences. Refusals are tested as closely as successes: std::runtime_error
 * where a target is absent, unreachable or not editable, std::invalid_argument where the argument
 * itself is unusable.
 */
#include "platform/ui/driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/outline.h"
#include "support/sandbox_fixture.h"
#include "test_views.h"
#include "ui_fixture.h"

using platform::Point;
using platform::Rect;
using platform::ui::GestureRecognizer;
using platform::ui::GestureState;
using platform::ui::UIDriver;
using platform::ui::View;
using platform::ui::Window;
using uitest::addSubview;
using uitest::TestButton;
using uitest::TestLabel;

namespace {

// A text field: a tap starts editing; typing asks `shouldChange` (the delegate) and then changes
// the text, noting each change.
class TestField : public View, public platform::ui::TextProvider, public platform::ui::KeyInput {
public:
    using View::View;
    std::string text;
    std::function<bool(std::string_view)> shouldChange;
    std::vector<std::string> changes;

    bool canBecomeFirstResponder() const override { return true; }
    bool acceptsTextInput() const override { return true; }
    // Editing starts when the touch ends, not when it begins, so a cancelled touch leaves the
    // first responder as it was.
    void touchesEnded(const platform::ui::Touches&, const platform::ui::Event&) override { becomeFirstResponder(); }
    std::string displayedText() const override { return text; }
    // The delegate is asked before anything changes, so a refused insertion leaves both the text
    // and the list alone; with no delegate set, everything is accepted. One call adds one entry
    // whatever its length, which is how the tests tell typing from a paste.
    void insertText(std::string_view typed) override {
        if (shouldChange && !shouldChange(typed)) return;
        text += typed;
        changes.emplace_back(typed);
    }
};

// Places its only subview at the top left on layout.
class PlacingView : public View {
public:
    void layoutSubviews() override {
        // The frame a subview was created with lasts only until layout runs. A label added at x =
        // 1000, outside the 320-point window, is moved to x = 0, so finding it there proves that
        // layout took place.
        if (!subviews().empty()) subviews().front()->setFrame({0, 0, 100, 20});
    }
};

// The cast comes before the division to keep the fraction: 1,500,000,000 ns gives 1.5.
double clockSeconds() { return static_cast<double>(platform::Clock::current().monotonicNanos()) / 1e9; }

class DriverTest : public uitest::UiTest {
protected:
    // The states a recognizer on the view goes through.
    template <class R>
    static std::shared_ptr<R> recognize(View& view, std::vector<GestureState>& states) {
        // The action holds a reference to the caller's vector, so the vector must outlive the
        // touches sent. The recognizer is returned so that a test can configure it further.
        auto recognizer = std::make_shared<R>();
        recognizer->addAction([&states](GestureRecognizer& r) { states.push_back(r.state()); });
        view.addGestureRecognizer(recognizer);
        return recognizer;
    }

    UIDriver ui;
};

}  // namespace

TEST_F(DriverTest, FindsVisibleViewsFrontWindowFirst) {
    auto window = showWindow();
    auto back = addSubview<TestLabel>(*window, {0, 100, 100, 20}, "Cancel");
    addSubview<TestLabel>(*window, {0, 200, 100, 20}, "Ghost")->setHidden(true);
    auto tagged = addSubview(*window, {0, 300, 10, 10});
    tagged->setTag(7);
    tagged->setAccessibilityLabel("Close");
    auto placer = addSubview<PlacingView>(*window, {0, 400, 100, 100});
    auto placed = addSubview<TestLabel>(*placer, {1000, 0, 100, 20}, "Placed");   // shown once laid out
    // The alert window is smaller than the screen and also holds a "Cancel", so the searches below
    // have to choose between two matches.
    auto alert = std::make_shared<Window>(Rect(0, 0, 200, 200));
    alert->setWindowLevel(Window::kLevelAlert);
    alert->setHidden(false);
    auto front = addSubview<TestButton>(*alert, {0, 0, 100, 40}, "Cancel");

    EXPECT_EQ(ui.findByText("Cancel"), front);
    // Matches come in view order. The hidden "Ghost" is left out, while "Placed" is included
    // although it was added off screen.
    EXPECT_EQ(ui.findAll([](const View& v) { return dynamic_cast<const TestLabel*>(&v) != nullptr; }),
              (std::vector<std::shared_ptr<View>>{back, placed}));
    EXPECT_EQ(ui.findByText("Placed"), placed);
    EXPECT_EQ(ui.findByText("Ghost"), nullptr);
    EXPECT_EQ(ui.findByLabel("Close"), tagged);
    EXPECT_EQ(ui.findByTag(7), tagged);
    EXPECT_EQ(ui.findByClass("TestButton"), front);
    EXPECT_EQ(ui.findByClass("UIView"), alert);   // a window is a kind of view
    EXPECT_EQ(ui.view("Close"), tagged);           // by its label when no text matches
    // The find methods answer null for no match; view() throws instead, so its callers need no
    // null check.
    EXPECT_THROW(ui.view("Ghost"), std::runtime_error);
}

TEST_F(DriverTest, TapsReachViewsThroughHitTesting) {
    auto window = showWindow();
    auto ok = addSubview<TestButton>(*window, {0, 100, 100, 40}, "OK");
    ok->setAccessibilityLabel("Confirm");
    auto titled = addSubview<TestButton>(*window, {0, 200, 100, 40}, "");
    addSubview<TestLabel>(*titled, {0, 0, 100, 40}, "Send");   // takes no touches: the button gets them
    auto covered = addSubview<TestButton>(*window, {0, 300, 100, 40}, "Covered");
    // It spans y 280 to 380 and was added later, so it hides the whole button at y 300 to 340.
    addSubview(*window, {0, 280, 320, 100});   // an overlay above it

    ui.tap("OK");
    ui.tap("Confirm");
    ui.tap("Send");
    // One tap came by the title and one by the accessibility label.
    EXPECT_EQ(ok->taps, 2);
    EXPECT_EQ(titled->taps, 1);
    try {
        // A try block is used because the message is checked too: it must name both the intended
        // view and the one that would get the touch.
        ui.tap("Covered");
        FAIL() << "a covered view was tapped";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "UIDriver: a touch on TestButton \"Covered\" lands on UIView");
    }
    EXPECT_EQ(covered->taps, 0);
    EXPECT_THROW(ui.tap("Nothing"), std::runtime_error);
    ok->setHidden(true);
    // Passing the view itself skips the search but not the check that it can be touched.
    EXPECT_THROW(ui.tap(*ok), std::runtime_error);
}

TEST_F(DriverTest, LongPressHoldsWhileTheClockAdvances) {
    auto window = showWindow();
    auto view = addSubview(*window, {0, 100, 100, 100});
    view->setAccessibilityLabel("Photo");
    std::vector<GestureState> states;
    recognize<platform::ui::LongPressGestureRecognizer>(*view, states);

    const double start = clockSeconds();
    ui.longPress("Photo", 0.3);   // shorter than the recognizer's 0.5 s
    EXPECT_TRUE(states.empty());
    ui.longPress("Photo");
    // Both presses count towards the elapsed time, including the one too short to be recognized.
    EXPECT_NEAR(clockSeconds() - start, 0.3 + UIDriver::kLongPressDuration, 1e-6);
    // The finger stays still, so no Changed comes between the two states.
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began, GestureState::Ended}));

    // A refused press leaves no touch down to spoil the next one.
    EXPECT_THROW(ui.longPress("Photo", -1), std::invalid_argument);
    states.clear();
    ui.longPress("Photo");
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began, GestureState::Ended}));
}

TEST_F(DriverTest, SwipesAndDragsMoveSteadilyOnTheClock) {
    auto window = showWindow();
    auto card = addSubview(*window, {60, 200, 200, 100});
    card->setAccessibilityLabel("Card");
    using platform::ui::SwipeGestureRecognizer;
    std::vector<GestureState> left, up;
    // Both recognizers sit on the same card, so a swipe to the left must reach one and leave the
    // other silent.
    recognize<SwipeGestureRecognizer>(*card, left)->setDirection(SwipeGestureRecognizer::Left);
    recognize<SwipeGestureRecognizer>(*card, up)->setDirection(SwipeGestureRecognizer::Up);

    ui.swipe("Card", UIDriver::Direction::Left);
    EXPECT_EQ(left, std::vector<GestureState>{GestureState::Recognized});
    EXPECT_TRUE(up.empty());

    // Added after the card and as large as the window, the list takes the touches even where the
    // card lies.
    auto list = addSubview(*window, {0, 0, 320, 568});
    list->setAccessibilityLabel("List");
    std::vector<GestureState> pans;
    auto pan = recognize<platform::ui::PanGestureRecognizer>(*list, pans);
    Point translation, velocity;
    // This runs on each state change, so after the drag the variables hold the values seen at
    // Ended. Capturing pan by reference also avoids a cycle in which the recognizer's own action
    // would keep it alive.
    pan->addAction([&](GestureRecognizer&) {
        translation = pan->translationInView(list.get());
        velocity = pan->velocityInView(list.get());
    });
    const double start = clockSeconds();
    ui.drag("List", {0, -200}, 0.5);
    EXPECT_NEAR(clockSeconds() - start, 0.5, 1e-6);
    // Only the first and last states are fixed; how many Changed states lie between depends on the
    // driver's steps.
    EXPECT_EQ(pans.front(), GestureState::Began);
    EXPECT_EQ(pans.back(), GestureState::Ended);
    EXPECT_NEAR(translation.x, 0, 1e-9);
    EXPECT_NEAR(translation.y, -200, 1e-9);
    EXPECT_NEAR(velocity.y, -400, 0.01);   // 200 points in 0.5 s
    EXPECT_THROW(ui.drag("List", {0, 10}, 0), std::invalid_argument);
}

TEST_F(DriverTest, TypesThroughShouldChangeThenChange) {
    auto window = showWindow();
    auto code = addSubview<TestField>(*window, {0, 100, 200, 30});
    code->setAccessibilityLabel("Code");
    // The comparison is by string order and meant for single characters: "1" falls between "0" and
    // "9", while "a" sorts after "9" and is refused.
    code->shouldChange = [](std::string_view typed) { return typed >= "0" && typed <= "9"; };
    auto name = addSubview<TestField>(*window, {0, 200, 200, 30});
    name->setAccessibilityLabel("Name");
    addSubview<TestLabel>(*window, {0, 300, 200, 30}, "Just text");

    EXPECT_THROW(ui.typeText("1"), std::runtime_error);   // nothing is being edited
    ui.typeText("Code", "1a2b");
    EXPECT_EQ(code->text, "12");
    // A refused character does not stop the ones after it: "a" is dropped and "2" still arrives.
    EXPECT_EQ(code->changes, (std::vector<std::string>{"1", "2"}));
    ui.typeText("Name", "云盘");   // one character at a time
    EXPECT_EQ(name->changes, (std::vector<std::string>{"云", "盘"}));
    EXPECT_TRUE(name->isFirstResponder());
    // With no field named, the text goes to the first responder, which is still the name field.
    ui.typeText("!");
    EXPECT_EQ(ui.findByText("云盘!"), name);
    // The byte 0xff never occurs in UTF-8. A field is being edited here, so the text is the only
    // reason to refuse.
    EXPECT_THROW(ui.typeText("\xff"), std::invalid_argument);
    EXPECT_THROW(ui.typeText("Just text", "x"), std::runtime_error);
}

TEST_F(DriverTest, PasteIsOneChangeOfManyCharacters) {
    auto window = showWindow();
    auto field = addSubview<TestField>(*window, {0, 100, 200, 30});
    field->setAccessibilityLabel("Number");
    EXPECT_THROW(ui.paste("123"), std::runtime_error);   // nothing is being edited
    ui.typeText("Number", "1");
    ui.paste("3800138000云");
    // The pasted text is offered to the field whole, after the typed "1", so there are two changes
    // rather than thirteen.
    EXPECT_EQ(field->changes, (std::vector<std::string>{"1", "3800138000云"}));
    EXPECT_EQ(field->text, "13800138000云");
    EXPECT_THROW(ui.paste("\xff"), std::invalid_argument);
}

TEST_F(DriverTest, AdvancesTheClockAndCapturesTheLaidOutScreen) {
    bool fired = false;
    platform::RunLoop::main().postDelayed(1.5, [&] { fired = true; });
    ui.advance(1);
    EXPECT_FALSE(fired);
    // 1 + 0.5 reaches the delay of 1.5 exactly, so work due at the very end of an advance must run
    // within it.
    ui.advance(0.5);
    EXPECT_TRUE(fired);
    EXPECT_THROW(ui.advance(-1), std::invalid_argument);

    auto window = showWindow();
    auto placer = addSubview<PlacingView>(*window, {0, 0, 320, 100});
    addSubview<TestLabel>(*placer, {1000, 0, 100, 20}, "Placed");
    // The label is listed at x = 0, not 1000, so the outline lays the views out first. Each level
    // is indented by two spaces.
    EXPECT_EQ(ui.outline(),
              "UIWindow {{0, 0}, {320, 568}}\n"
              "  PlacingView {{0, 0}, {320, 100}}\n"
              "    TestLabel {{0, 0}, {100, 20}} \"Placed\"\n");

    TemporarySandbox sandbox;
    const std::string path = sandbox.home() + "/screen.png";
    ASSERT_TRUE(ui.saveScreenshot(path));
    const auto saved = platform::Image::fromFile(path);
    // 320 by 568 points at scale 2 give 640 by 1136 pixels.
    EXPECT_EQ(saved.pixelWidth(), 640);
    EXPECT_EQ(saved.pixelHeight(), 1136);
    // The folder does not exist, and the failure is reported as false rather than thrown.
    EXPECT_FALSE(ui.saveScreenshot(sandbox.home() + "/missing/screen.png"));
}
