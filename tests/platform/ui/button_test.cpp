// Controls' target-action driven by touches, buttons' per-state content, labels and image views.
#include "platform/ui/button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/interceptors.h"
#include "platform/graphics/context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/outline.h"
#include "platform/ui/renderer.h"
#include "test_views.h"
#include "ui_fixture.h"

using platform::Color;
using platform::Image;
using platform::Interceptors;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Control;
using platform::ui::ControlEvents;
using platform::ui::ControlState;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::UIDriver;
using uitest::addSubview;

namespace {

// Each call makes a new image, so tests can tell images apart by their surface even where the
// colours are alike.
Image solid(Color color, Size size = {10, 10}) { return Image::fromColor(color, size); }

// Logs the control events its control sends, by name.
struct EventLog {
    std::vector<std::string> events;

    // The handlers keep a pointer to this log, so it has to stay in place and outlive the events
    // of the control. The names are string literals and stay valid after the local table is gone.
    void listen(Control& control) {
        const std::pair<ControlEvents, const char*> names[] = {
            {ControlEvents::TouchDown, "down"},          {ControlEvents::TouchDownRepeat, "repeat"},
            {ControlEvents::TouchDragInside, "drag-in"}, {ControlEvents::TouchDragOutside, "drag-out"},
            {ControlEvents::TouchDragEnter, "enter"},    {ControlEvents::TouchDragExit, "exit"},
            {ControlEvents::TouchUpInside, "up-in"},     {ControlEvents::TouchUpOutside, "up-out"},
            {ControlEvents::TouchCancel, "cancel"},      {ControlEvents::ValueChanged, "value"}};
        for (const auto& [event, name] : names)
            control.addAction(name, event,
                              [this, name](Control&, const platform::ui::Event*) { events.push_back(name); });
    }
};

// Gives each test its own window and a driver to touch it with. Some tests use just the fixture's
// clock and setup and build their controls outside the window.
class ControlTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
    }

    std::shared_ptr<platform::ui::Window> window;
    UIDriver ui;
};

}   // namespace

TEST_F(ControlTest, TouchesBecomeControlEvents) {
    struct Case {
        const char* name;
        Point translation;   // how far the touch moves before it lifts
        std::vector<std::string> events;
    };
    // The button is 40 high, so a move of 60 leaves it wherever the touch began, yet it still ends
    // as a touch inside: the control tolerates some distance beyond its edge. A move of 200 goes
    // past that margin, giving the exit and then the events for outside.
    const Case cases[] = {
        {"tap", {0, 0}, {"down", "up-in"}},
        {"drag within the slop", {0, 60}, {"down", "drag-in", "up-in"}},
        {"drag out", {0, 200}, {"down", "drag-in", "exit", "drag-out", "up-out"}},
    };
    for (const auto& c : cases) {
        // The button stands at the same place in each case, so without a pause the next touch
        // could count as a second tap and log \"repeat\" as well.
        advanceAndRun(1);   // not a repeated tap
        auto button = addSubview<Button>(*window, {100, 100, 100, 40}, ButtonType::System);
        button->setTitle(c.name);
        EventLog log;
        log.listen(*button);
        if (c.translation == Point{})
            ui.tap(*button);
        else
            ui.drag(*button, c.translation, 0.05);
        // Drags repeat their drag event; the log keeps each change of event.
        std::vector<std::string> events;
        // How many drag events arrive depends on the steps the driver takes, so runs of the same
        // event are cut to one: drag-in, drag-in, exit becomes drag-in, exit.
        for (const auto& e : log.events)
            if (events.empty() || events.back() != e) events.push_back(e);
        EXPECT_EQ(events, c.events) << c.name;
        EXPECT_FALSE(button->isHighlighted()) << c.name;
        // The removal keeps the next case's button from sharing its place with this one.
        button->removeFromSuperview();
    }
}

TEST_F(ControlTest, HighlightShowsWhileTheTouchIsDownAndDisabledControlsPassTouchesOn) {
    auto parent = addSubview<uitest::TouchRecorder>(*window, {0, 100, 320, 100});
    auto button = addSubview<Button>(*parent, {10, 10, 100, 40});
    button->setTitle("Send");
    button->setTitle("Sending", ControlState::Highlighted);
    auto& app = platform::ui::Application::instance();
    // The button lies at (10, 110) in the window, 10 inside its parent at y 100, so this point is
    // its centre. Beginning and ending the touch by hand lets the test look at the state in
    // between.
    const auto touch = app.beginTouch({60, 130});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->currentTitle(), "Sending");
    // The label has to follow the state at once; no layout pass is run between the touch and this
    // check.
    EXPECT_EQ(button->titleLabel()->text(), "Sending");
    app.endTouch(touch);
    EXPECT_EQ(button->currentTitle(), "Send");

    EventLog log;
    log.listen(*button);
    button->setEnabled(false);
    // A disabled control is not just silent: the touch goes to the view behind it, so the parent
    // records its beginning and its end.
    ui.tap(*button);
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(parent->log, (std::vector<std::string>{"began", "ended"}));
    // The outline prints the frame in the parent's coordinates, hence {10, 10} and not the (10,
    // 110) of the window.
    EXPECT_NE(platform::ui::outlineScreen().find("UIButton {{10, 10}, {100, 40}} \"Send\" (disabled)"),
              std::string::npos)
        << platform::ui::outlineScreen();
}

TEST_F(ControlTest, TargetsAreHeldWeaklyAndQueryable) {
    auto button = addSubview<Button>(*window, {0, 100, 100, 40}, ButtonType::System);
    button->setTitle("Go");
    auto target = std::make_shared<platform::Object>();
    int first = 0, second = 0, untargeted = 0;
    // This handler is replaced by the next call, which names the same target and action, so its
    // counter stays at 0 even for the event it was added for.
    button->addTarget(target, "go:", ControlEvents::TouchUpInside,
                      [&](Control&, const platform::ui::Event*) { ++first; });
    // The same target and action again: one entry for both events, with the newer handler.
    button->addTarget(target, "go:", ControlEvents::TouchDown, [&](Control&, const platform::ui::Event*) { ++second; });
    button->addAction("note:", ControlEvents::TouchUpInside,
                      [&](Control&, const platform::ui::Event*) { ++untargeted; });
    EXPECT_EQ(button->allTargets(), (std::vector<std::shared_ptr<platform::Object>>{target}));
    EXPECT_EQ(button->actionsForTarget(target.get(), ControlEvents::TouchDown), (std::vector<std::string>{"go:"}));
    // A null target asks for the actions added without one, so \"go:\" is left out although the
    // mask takes in its events.
    EXPECT_EQ(button->actionsForTarget(nullptr, ControlEvents::AllEvents), (std::vector<std::string>{"note:"}));
    EXPECT_EQ(button->allControlEvents(), ControlEvents::TouchUpInside | ControlEvents::TouchDown);

    // One tap sends both a touch down and a touch up inside. The merged entry answers both, so its
    // newer handler counts 2, while the untargeted action answers one and counts 1.
    ui.tap("Go");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(untargeted, 1);

    // Taking away one event leaves the entry in place for the other, so the next tap adds one
    // call, from 2 to 3, and not two.
    button->removeTarget(target.get(), "go:", ControlEvents::TouchDown);
    advanceAndRun(1);
    ui.tap("Go");
    EXPECT_EQ(second, 3);
    // The button holds the target weakly, so this releases the last reference. The untargeted
    // action doesn't depend on it and goes on counting.
    target.reset();   // gone: its actions are not sent
    advanceAndRun(1);
    ui.tap("Go");
    EXPECT_EQ(second, 3);
    EXPECT_EQ(untargeted, 3);
    EXPECT_TRUE(button->allTargets().empty());
    // A null target with an empty action name clears what is left here, the \"note:\" entry, so
    // that no events remain.
    button->removeTarget(nullptr, {}, ControlEvents::AllEvents);
    EXPECT_EQ(button->allControlEvents(), ControlEvents::None);
}

TEST_F(ControlTest, ActionsAndButtonSettersRunThroughTheirHooks) {
    auto button = addSubview<Button>(*window, {0, 100, 100, 40}, ButtonType::System);
    button->setTitle("Hooked");
    std::vector<std::string> seen;
    // The hook names UIButton although the function belongs to UIControl, so it sees the actions
    // that a button sends.
    const auto sendHook =
        Interceptors::install<void(Control&, const std::string&, platform::Object*, const platform::ui::Event*)>(
            "UIButton", "UIControl::sendAction", Interceptors::Scope::ClassAndSubclasses,
            [&seen](Control& control, const std::string& action, platform::Object* target,
                    const platform::ui::Event* event, const auto& next) {
                // The action was added without a target and sent by a touch, so the entry reads
                // \"tapped: with event\" and has no \"to target\" in it.
                seen.push_back(action + (target ? " to target" : "") + (event ? " with event" : ""));
                // The handler runs through this call; if it were left out the action would be
                // logged but the tap count would stay at 0.
                next(control, action, target, event);
            });
    const auto enabledHook = Interceptors::install<void(Button&, bool)>(
        "UIButton", "UIButton::setEnabled", Interceptors::Scope::ClassAndSubclasses,
        [&seen](Button& b, bool enabled, const auto& next) {
            // Logged before the setter goes on, so the list gives the order of the calls: the
            // tap's action first, then the disabling.
            seen.push_back(enabled ? "enable" : "disable");
            next(b, enabled);
        });
    int taps = 0;
    button->addAction("tapped:", ControlEvents::TouchUpInside, [&](Control&, const platform::ui::Event*) { ++taps; });
    ui.tap("Hooked");
    button->setEnabled(false);
    // Both hooks write to a local vector, so they are removed before it goes out of scope.
    Interceptors::remove(sendHook);
    Interceptors::remove(enabledHook);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"tapped: with event", "disable"}));
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(ControlTest, ButtonStatesFallBackToNormal) {
    // The button is in no window; its contents for each state can be asked for without being
    // shown.
    Button button(ButtonType::Custom);
    const Image normal = solid(Color::rgb(255, 0, 0)), selected = solid(Color::rgb(0, 255, 0));
    button.setTitle("Normal");
    button.setTitle("Selected", ControlState::Selected);
    button.setTitleColor(Color::black());
    button.setImage(normal);
    button.setImage(selected, ControlState::Selected);
    struct Case {
        ControlState state;
        const char* title;
        Image image;
    };
    // A combined state without content of its own uses the content of Selected before that of
    // Normal, so Selected with Highlighted gives \"Selected\". Highlighted or Disabled alone, for
    // which nothing was set, gives Normal.
    const Case cases[] = {
        {ControlState::Normal, "Normal", normal},
        {ControlState::Highlighted, "Normal", normal},
        {ControlState::Disabled, "Normal", normal},
        {ControlState::Selected, "Selected", selected},
        {ControlState::Selected | ControlState::Highlighted, "Selected", selected},
        {ControlState::Selected | ControlState::Disabled, "Selected", selected},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(button.title(c.state), c.title) << static_cast<unsigned>(c.state);
        // Comparing surfaces checks that the very same image comes back, not one that merely looks
        // the same.
        EXPECT_EQ(button.image(c.state).surface(), c.image.surface()) << static_cast<unsigned>(c.state);
        EXPECT_EQ(button.titleColor(c.state), Color::black());
    }
    button.setSelected(true);
    EXPECT_EQ(button.titleLabel()->text(), "Selected");
    EXPECT_EQ(button.imageView()->image().surface(), selected.surface());
    // An empty title counts as not set, so the button shows \"Normal\" although it is still
    // selected.
    button.setTitle("", ControlState::Selected);   // cleared: normal again
    EXPECT_EQ(button.currentTitle(), "Normal");
    // The fallback ends at Normal, and with nothing set there either the result is a null image.
    EXPECT_TRUE(button.backgroundImage(ControlState::Highlighted).isNull());
}

TEST_F(ControlTest, ButtonLaysOutImageAndTitleWithInsets) {
    auto button = addSubview<Button>(*window, {0, 100, 200, 60}, ButtonType::Custom);
    button->setImage(solid(Color::black(), {20, 20}));
    button->setTitle("Upload");
    // The title is measured rather than written down as a number, so the expected positions hold
    // for whatever font is in use.
    const Size title = button->titleLabel()->sizeThatFits({});
    const Size fits = button->sizeThatFits({});
    // Side by side the widths add up while the taller part sets the height, each rounded up to
    // whole points.
    EXPECT_EQ(fits, (Size{std::ceil(20 + title.width), std::ceil(std::max(20.0, title.height))}));
    button->layoutIfNeeded();
    // The pair is centred together: the image, then the title.
    const double start = (200 - 20 - title.width) / 2;
    // A title 60 wide, for example, gives a start of (200 - 20 - 60) / 2 = 60, so the image stands
    // at 60 and the title at 80.
    EXPECT_NEAR(button->imageView()->frame().x(), start, 1e-9);
    EXPECT_NEAR(button->titleLabel()->frame().x(), start + 20, 1e-9);
    EXPECT_NEAR(button->imageView()->frame().midY(), 30, 1e-9);

    button->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Left);
    // Insets are given as top, left, bottom, right, so this moves the content 10 in from the left
    // edge.
    button->setContentEdgeInsets({0, 10, 0, 0});
    button->setTitleEdgeInsets({0, 8, 0, 0});
    button->setImageEdgeInsets({4, 0, 0, 0});
    button->layoutIfNeeded();
    // Centred vertically in the content less its insets: half the top inset lower.
    EXPECT_EQ(button->imageView()->frame().origin, (Point{10, 20 + 4.0 / 2}));
    // The title starts after the content inset of 10, the image's 20 and its own inset of 8, which
    // moves the title alone.
    EXPECT_NEAR(button->titleLabel()->frame().x(), 10 + 20 + 8, 1e-9);
    button->setContentEdgeInsets({5, 10, 5, 10});
    // The content insets add 10 on each side to the fitting width. The title's inset of 8 is still
    // set but doesn't count: it shifts the title without asking for more room.
    EXPECT_EQ(button->sizeThatFits({}).width, std::ceil(20 + title.width) + 20);
}

TEST_F(ControlTest, LabelMeasuresWhatItDrawsAndShrinksToFit) {
    Label label;
    // An empty label takes no room at all, not even the height of a line.
    EXPECT_EQ(label.sizeThatFits({100, 0}), (Size{0, 0}));
    label.setText("A caption long enough to wrap over a few lines");
    const Size one = label.sizeThatFits({100, 0});   // one line: truncated
    EXPECT_LE(one.height, std::ceil(label.font().lineHeight()));
    // Zero means no limit on the lines, so the same text that was cut to one line now wraps to at
    // least three within the width of 100.
    label.setNumberOfLines(0);
    const Size many = label.sizeThatFits({100, 0});
    EXPECT_LE(many.width, 100);
    EXPECT_GE(many.height, 3 * std::floor(label.font().lineHeight()));
    label.setNumberOfLines(2);
    // Two lines are fewer than the text needs, so the limit sets the height; the tolerance of 1
    // leaves room for rounding.
    EXPECT_NEAR(label.sizeThatFits({100, 0}).height, std::ceil(2 * label.font().lineHeight()), 1);

    label.setNumberOfLines(1);
    label.setFrame({0, 0, 100, 30});
    label.setAdjustsFontSizeToFitWidth(true);
    label.setMinimumScaleFactor(0.5);
    // The caption doesn't fit 100 even at half size, so the scale stops at the minimum of 0.5 and
    // gives 17 * 0.5 = 8.5.
    EXPECT_DOUBLE_EQ(label.effectiveStyle().font.pointSize(), 17 * 0.5);   // shrinks to the floor
    label.setText("Short");
    // The shrunk size belongs to the text shown and not to the label's font, so a shorter text is
    // back at 17 at once.
    EXPECT_DOUBLE_EQ(label.effectiveStyle().font.pointSize(), 17);
    // A shrunk text fits its width whole: the size the width ratio gives can still overflow by
    // the rounding of glyph advances.
    for (const double width : {84.0, 88.0, 95.0, 101.0}) {
        platform::ui::Label time({0, 0, width, 18});
        time.setFont(platform::Font::system(12));
        time.setText("2026-12-15 12:57:19");
        time.setAdjustsFontSizeToFitWidth(true);
        time.setMinimumScaleFactor(0.6);
        auto style = time.effectiveStyle();
        // Makes sure the text did have to shrink at this width; otherwise the width check below
        // would prove nothing about shrinking.
        EXPECT_LT(style.font.pointSize(), 12);
        // Measured without bounds, so nothing is wrapped or cut to make it fit, and compared
        // without a tolerance, since even a small overflow would truncate the text.
        EXPECT_LE(platform::measureText(time.text(), style, {platform::kUnbounded, platform::kUnbounded}).width, width)
            << width;
    }

    label.setTextColor(Color::black());
    label.setHighlightedTextColor(Color::white());
    label.setHighlighted(true);
    EXPECT_EQ(label.effectiveStyle().color, Color::white());
    // The bold run covers the first four characters, \"Bold\"; the rest has no run and takes the
    // label's own style.
    platform::AttributedText attributed{"Bold part", {{0, 4, platform::Font::boldSystem(17), std::nullopt, false}}};
    label.setAttributedText(attributed);
    EXPECT_EQ(label.text(), "Bold part");
    EXPECT_EQ(label.displayedText(), "Bold part");
    // Plain text replaces the attributed text altogether, so an old bold run can't be applied to a
    // new string.
    label.setText("Plain");
    EXPECT_FALSE(label.attributedText());
}

TEST_F(ControlTest, LabelTouchesRunThroughTheirHooks) {
    auto label = addSubview<Label>(*window, {0, 100, 100, 30});
    label->setText("Touch me");
    // The label has to accept touches, or the tap would not be delivered to it and neither hook
    // would run.
    label->setUserInteractionEnabled(true);
    std::vector<std::string> seen;
    using Hook = void(Label&, const platform::ui::Touches&, const platform::ui::Event&);
    const auto began =
        Interceptors::install<Hook>("UILabel", "UILabel::touchesBegan", Interceptors::Scope::ClassAndSubclasses,
                                    [&](Label& l, const auto& t, const auto& e, const auto& next) {
                                        // Reading the text from the label passed to the hook shows
                                        // that it gets the very view that was touched.
                                        seen.push_back("began " + l.text());
                                        next(l, t, e);
                                    });
    const auto ended =
        Interceptors::install<Hook>("UILabel", "UILabel::touchesEnded", Interceptors::Scope::ClassAndSubclasses,
                                    [&](Label& l, const auto& t, const auto& e, const auto& next) {
                                        seen.push_back("ended");
                                        next(l, t, e);
                                    });
    ui.tap("Touch me");
    // Both hooks capture the local list by reference and so must be gone before the test ends.
    Interceptors::remove(began);
    Interceptors::remove(ended);
    EXPECT_EQ(seen, (std::vector<std::string>{"began Touch me", "ended"}));
}

TEST_F(ControlTest, ImageViewAnimatesItsFramesOnTheClock) {
    const Image red = solid(Color::rgb(255, 0, 0)), green = solid(Color::rgb(0, 255, 0)),
                blue = solid(Color::rgb(0, 0, 255)), still = solid(Color::white());
    auto view = addSubview<ImageView>(*window, {0, 100, 10, 10}, still);
    view->setAnimationImages({red, green, blue});
    // The duration is for one pass over the three frames: 0.3 / 3 = 0.1 for each, and the two
    // passes take 0.6 together.
    view->setAnimationDuration(0.3);
    view->setAnimationRepeatCount(2);
    EXPECT_EQ(view->displayedImage().surface(), still.surface());
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    // Compares surfaces, so the test follows which image is displayed without having to render the
    // view.
    const auto shows = [&](const Image& image) { return view->displayedImage().surface() == image.surface(); };
    EXPECT_TRUE(shows(red));
    advanceAndRun(0.1);
    EXPECT_TRUE(shows(green));
    advanceAndRun(0.1);
    EXPECT_TRUE(shows(blue));
    advanceAndRun(0.1);
    EXPECT_TRUE(shows(red));   // the second pass
    // The second pass began at 0.3, so this reaches 0.55, which is 0.25 into the pass and within
    // the third frame's 0.2 to 0.3.
    advanceAndRun(0.25);
    EXPECT_TRUE(shows(blue));
    // The clock now stands at 0.6, where the second pass ends; the view stops by itself, with no
    // call to stopAnimating.
    advanceAndRun(0.05);   // two passes done: the still image again
    EXPECT_FALSE(view->isAnimating());
    EXPECT_TRUE(shows(still));

    view->setHighlightedImage(green);
    view->setHighlighted(true);
    // The highlighted image takes the place of the still one while the view isn't animating.
    EXPECT_TRUE(shows(green));
    view->setAnimationRepeatCount(0);   // for ever, until stopped
    view->startAnimating();
    advanceAndRun(10);
    EXPECT_TRUE(view->isAnimating());
    view->stopAnimating();
    // Stopping returns to the image for the current state, and as the view is still highlighted
    // that is the green one, not the white.
    EXPECT_TRUE(shows(green));
    // The fitting size comes from the image, so it is found even though an empty size is passed
    // in.
    EXPECT_EQ(view->sizeThatFits({}), (Size{10, 10}));
}

TEST_F(ControlTest, ImageViewSetterRunsThroughItsHook) {
    auto view = std::make_shared<ImageView>();
    int calls = 0;
    const auto hook = Interceptors::install<void(ImageView&, const Image&)>(
        "UIImageView", "UIImageView::setImage", Interceptors::Scope::ClassAndSubclasses,
        [&calls](ImageView& v, const Image& image, const auto& next) {
            ++calls;
            // The image is stored by this call, so the check that the view has one also shows that
            // the setter was carried through.
            next(v, image);
        });
    view->setImage(solid(Color::black()));
    Interceptors::remove(hook);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(view->image().isNull());
}

TEST_F(ControlTest, ABarButtonGlowsWhileTouchedWhenItAsksForTheTouchGlow) {
    // On black, brightness in the rendered picture comes from the glow, since neither button has a
    // title, an image or a background of its own.
    window->setBackgroundColor(Color::black());
    auto glowing = addSubview<Button>(*window, {20, 100, 60, 44});
    glowing->setShowsTouchWhenHighlighted(true);
    auto plain = addSubview<Button>(*window, {120, 100, 60, 44});
    auto& app = platform::ui::Application::instance();
    // Both buttons go through the same steps, so the plain one shows that a touch brightens
    // nothing unless the button asks for it.
    for (const auto& button : {glowing, plain}) {
        const Point centre{button->frame().midX(), button->frame().midY()};
        EXPECT_TRUE(uitest::near(uitest::colorAt(platform::ui::renderScreen(), centre), Color::black()));
        const auto touch = app.beginTouch(centre);
        ASSERT_TRUE(button->isHighlighted());
        // The picture and the outline are both taken while the touch is down and then kept, as the
        // glow is gone once the touch ends.
        const Image shown = platform::ui::renderScreen();
        const std::string outline = platform::ui::outlineScreen();
        app.endTouch(touch);
        const bool glows = button == glowing;
        SCOPED_TRACE(glows ? "glow" : "plain");
        const Color atCentre = uitest::colorAt(shown, centre);
        // One channel is enough to tell the glow from the black around it: above 0.7 at the centre
        // for the glowing button, and not above it for the plain one.
        EXPECT_EQ(atCentre.red > 0.7, glows);
        // Soft: fainter away from the centre, nothing beyond the glow's radius.
        EXPECT_LT(uitest::colorAt(shown, {centre.x + 15, centre.y}).red, glows ? atCentre.red : 0.05);
        // The button is 60 wide, so a point 25 from the centre is still inside it; black there
        // means the glow ends by its own radius and isn't cut off at the edge.
        EXPECT_TRUE(uitest::near(uitest::colorAt(shown, {centre.x + 25, centre.y}), Color::black()));
        EXPECT_EQ(outline.find("(highlighted, glowing)") != std::string::npos, glows) << outline;
        // Renders again after the touch has ended, to show that the glow doesn't linger.
        EXPECT_TRUE(uitest::near(uitest::colorAt(platform::ui::renderScreen(), centre), Color::black()));
    }
}
