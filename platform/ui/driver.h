// The UI driver: what the tests and the host do on the screen, as a person would. It finds the
// views the screen shows (visible as forEachVisibleView() has it), touches them at the middle of
// their visible part through the application's hit testing, gesture recognizers and responders,
// types into the first responder, lets time pass on the clock and captures the screen. Each step
// lays out the windows first and lets the main run loop handle what became due after it. A step
// on a view that is not shown, or whose touch would land on an unrelated view, throws
// std::runtime_error. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/geometry.h"

namespace platform {
class Image;
struct Date;
}  // namespace platform

namespace platform::ui {

class Button;
class DatePicker;
struct IndexPath;
class SegmentedControl;
class Slider;
class TableView;
class TableViewCell;
class View;

class UIDriver {
public:
    enum class Direction { Up, Down, Left, Right };
    using Match = std::function<bool(const View&)>;

    // How long a long press holds; how far and how quickly a swipe goes; how often a stroke moves.
    static constexpr double kLongPressDuration = 1;
    static constexpr double kSwipeDistance = 100;
    static constexpr double kSwipeDuration = 0.1;
    static constexpr double kMoveInterval = 1.0 / 60;

    // The visible views of the shown windows for which `match` holds: the front window first, each
    // window in tree order.
    std::vector<std::shared_ptr<View>> findAll(const Match& match);
    // The first visible view showing exactly this text (as a TextProvider), with this
    // accessibility label, of this kind (viewKind(), or a registered subclass of the named class),
    // or with this tag; null when none.
    std::shared_ptr<View> findByText(std::string_view text);
    std::shared_ptr<View> findByLabel(std::string_view label);
    std::shared_ptr<View> findByClass(std::string_view name);
    std::shared_ptr<View> findByTag(std::int64_t tag);
    // The first visible view showing the text, else the first with it as its label; throws when none.
    std::shared_ptr<View> view(std::string_view textOrLabel);
    // Every visible view showing the text, then every other one with it as its label.
    std::vector<std::shared_ptr<View>> views(std::string_view textOrLabel);

    // A touch down and up at once (a switch flips, a button sends its touch-up-inside; bar
    // items, segments and back buttons are found by their titles).
    void tap(std::string_view textOrLabel);
    void tap(View& view);
    // A tap at a point of the view, in its coordinates.
    void tapAt(View& view, Point point);
    // A touch held while the clock advances by `seconds`.
    void longPress(std::string_view textOrLabel, double seconds = kLongPressDuration);
    void longPress(View& view, double seconds = kLongPressDuration);
    // A quick stroke of kSwipeDistance points.
    void swipe(std::string_view textOrLabel, Direction direction);
    void swipe(View& view, Direction direction);
    // A touch moved steadily by `translation` points over `seconds` on the clock (one move each
    // kMoveInterval), then lifted.
    void drag(std::string_view textOrLabel, Point translation, double seconds = 0.5);
    void drag(View& view, Point translation, double seconds = 0.5);
    // The same with two fingers side by side (kTwoFingerSpacing apart), moved and lifted together.
    static constexpr double kTwoFingerSpacing = 4;
    void twoFingerDrag(View& view, Point translation, double seconds = 0.5);

    // The back button of the frontmost navigation bar that shows one; null when none does.
    std::shared_ptr<Button> backButton();
    // Taps that back button; throws when no bar shows one.
    void back();
    // Scrolls the table, without animation, until the row is in view, and gives its cell; throws
    // std::out_of_range when the table has no such row.
    std::shared_ptr<TableViewCell> scrollToRow(TableView& table, const IndexPath& indexPath);

    // Drags the slider's thumb to where `value` lies (clamped to its limits).
    void slide(Slider& slider, double value);
    // Taps the segment at `index`; std::out_of_range when there is none.
    void selectSegment(SegmentedControl& control, std::int64_t index);
    // Turns the picker's wheels row by row, by taps, until it shows the date (in its zone, to the
    // minute); throws when the limits or the mode do not let it.
    void pickDate(DatePicker& picker, const Date& date);

    // Types into the first responder one character at a time; throws when it takes no typing
    // (see KeyInput) and std::invalid_argument for text that is not UTF-8.
    void typeText(std::string_view text);
    // Taps the view to start editing it (it or a view inside it becomes the first responder, or
    // this throws), then types.
    void typeText(std::string_view textOrLabel, std::string_view text);
    void typeText(View& input, std::string_view text);
    // Pastes into the first responder: the whole text arrives as one change, as the edit menu's
    // paste makes it; throws as typeText does.
    void paste(std::string_view text);
    // The return key of the keyboard: types a new line.
    void pressReturn() { typeText("\n"); }

    // Lets `seconds` pass: a manual clock advances (due timers fire) and the main loop catches up;
    // on the real clock the main loop runs that long. Negative or non-finite: std::invalid_argument.
    void advance(double seconds);

    // The screen as renderScreen() draws it, and as PNG (false when the file cannot be written).
    Image screenshot();
    bool saveScreenshot(const std::string& path);
    // The screen as outlineScreen() lists it.
    std::string outline();
    // The view's line of that outline, without its indentation; empty when it is not visible.
    std::string outlineLine(const View& view);

private:
    // A touch from a screen point moved steadily by `translation` over `seconds`, then lifted.
    void stroke(Point from, Point translation, double seconds, int fingers = 1);
};

}  // namespace platform::ui
