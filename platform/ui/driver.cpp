/*
 * Drives the user interface from code the way a person would: it finds visible views, touches
 * them, types into them and captures the screen. A search lays the windows out first and then
 * walks the visible views. A touch is aimed at a screen point, checked by a hit test to reach the
 * intended view, and sent through the Application. After each action the main run loop runs until
 * idle, so the next call sees the results. Time passes through advance(), on a manual clock or the
 * real one.
 */
#include "platform/ui/driver.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/graphics/image.h"
#include "platform/foundation/date.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/outline.h"
#include "platform/ui/renderer.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/slider.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_provider.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

// Positions and visibility are read from frames, so callers run this before they search, aim or
// capture.
void layOut() {
    CV_ASSERT_MAIN_THREAD();
    Application::instance().layoutIfNeeded();
}

void settle() { RunLoop::main().runUntilIdle(); }

std::string textOf(const View& view) {
    // A view that provides no text gives an empty string, the same as one whose text is empty.
    const auto* provider = dynamic_cast<const TextProvider*>(&view);
    return provider ? provider->displayedText() : std::string();
}

// The view as error messages name it.
std::string describe(const View& view) {
    std::string name = viewKind(view);
    if (const std::string text = textOf(view); !text.empty()) name += " \"" + text + "\"";
    if (!view.accessibilityLabel().empty()) name += " [" + view.accessibilityLabel() + "]";
    return name;
}

// Visits the visible views of the shown windows, the front window first, until `visit` returns false.
void visitVisible(const std::function<bool(View&)>& visit) {
    const auto windows = Application::instance().windows();
    // The list is walked from its end because the front window comes last. The return leaves the
    // whole walk, so a visitor that has stopped is not called again for the windows behind.
    for (auto window = windows.rbegin(); window != windows.rend(); ++window)
        if (!forEachVisibleView(**window, [&visit](const VisibleView& visible) { return visit(visible.view); })) return;
}

std::shared_ptr<View> findFirst(const UIDriver::Match& match) {
    layOut();
    std::shared_ptr<View> found;
    visitVisible([&](View& view) {
        if (!match(view)) return true;
        // The caller gets shared ownership, so the view found outlives its removal from the window
        // for as long as the pointer is held.
        found = std::static_pointer_cast<View>(view.shared_from_this());
        return false;
    });
    return found;
}

// Where a touch on the view lands, in screen points: the middle of its visible part.
Point touchPoint(View& view) {
    const auto window = view.window();
    // Stays empty when the view has no window, its window is hidden or the walk does not meet it;
    // these cases end in the same error below. The rectangle is in window coordinates, hence the
    // conversion to the screen at the end.
    std::optional<Rect> visibleRect;
    if (window && !window->isHidden())
        forEachVisibleView(*window, [&](const VisibleView& visible) {
            if (&visible.view == &view) visibleRect = visible.visibleRect;
            return !visibleRect;
        });
    if (!visibleRect) throw std::runtime_error("UIDriver: " + describe(view) + " is not visible");
    return window->convertPointToScreen(visibleRect->center());
}

// Throws unless a touch at the point reaches the view: the view hit is it, inside it or around it.
void checkReaches(View& view, Point screenPoint) {
    const auto hit = Application::instance().hitTest(screenPoint);
    // Both directions count. A touch aimed at a label may be taken by the button around it, and
    // one aimed at a container may land on a view inside it. A sibling that covers the view is
    // neither, so it raises the error.
    if (hit && (hit->isDescendantOfView(&view) || view.isDescendantOfView(hit.get()))) return;
    throw std::runtime_error("UIDriver: a touch on " + describe(view) +
                             (hit ? " lands on " + describe(*hit) : " reaches no view"));
}

// Throws std::invalid_argument unless `seconds` is a finite time, not negative (positive when asked).
void checkSeconds(double seconds, bool positive) {
    // NaN compares false with everything and would pass the range tests alone, so finiteness is
    // tested too.
    if (!std::isfinite(seconds) || seconds < 0 || (positive && seconds == 0))
        throw std::invalid_argument(positive ? "UIDriver: the time must be finite and positive"
                                             : "UIDriver: the time must be finite and not negative");
}

// Where a touch on the view lands, once checked to reach it.
Point reachablePoint(View& view) {
    layOut();
    const Point at = touchPoint(view);
    checkReaches(view, at);
    return at;
}

// A point of the view on the screen, once checked to be shown and to reach the view.
Point reachablePoint(View& view, Point point) {
    layOut();
    touchPoint(view);   // throws when the view is not visible
    // The point is in the view's own coordinates; a null target converts it to the window's. The
    // visibility check above has also made sure that there is a window to call.
    const Point at = view.window()->convertPointToScreen(view.convertPointToView(point, nullptr));
    checkReaches(view, at);
    return at;
}

}  // namespace

// --- Finding ---

std::vector<std::shared_ptr<View>> UIDriver::findAll(const Match& match) {
    layOut();
    std::vector<std::shared_ptr<View>> found;
    visitVisible([&](View& view) {
        if (match(view)) found.push_back(std::static_pointer_cast<View>(view.shared_from_this()));
        return true;
    });
    return found;
}

std::shared_ptr<View> UIDriver::findByText(std::string_view text) {
    // The predicate holds only a string_view, which is enough because the search ends before this
    // returns.
    return findFirst([text](const View& view) { return textOf(view) == text; });
}

std::shared_ptr<View> UIDriver::findByLabel(std::string_view label) {
    return findFirst([label](const View& view) { return view.accessibilityLabel() == label; });
}

std::shared_ptr<View> UIDriver::findByClass(std::string_view name) {
    // Matches the view's own kind or a class it derives from, as isKindOf() tells it; the first
    // match in walking order wins, even if a later view fits the name exactly.
    return findFirst([name](const View& view) { return viewKind(view) == name || view.isKindOf(name); });
}

std::shared_ptr<View> UIDriver::findByTag(std::int64_t tag) {
    return findFirst([tag](const View& view) { return view.tag() == tag; });
}

// Matches by text come first, then those by accessibility label. The second search leaves out
// views whose text matches as well, so a view with both appears once.
std::vector<std::shared_ptr<View>> UIDriver::views(std::string_view textOrLabel) {
    auto found = findAll([textOrLabel](const View& view) { return textOf(view) == textOrLabel; });
    for (auto& labelled : findAll([textOrLabel](const View& view) {
             return view.accessibilityLabel() == textOrLabel && textOf(view) != textOrLabel;
         }))
        found.push_back(std::move(labelled));
    return found;
}

// Text wins over label: a view showing the text is returned even if a view further forward has it
// as its label. The result is never null, so callers dereference it directly.
std::shared_ptr<View> UIDriver::view(std::string_view textOrLabel) {
    if (auto found = findByText(textOrLabel)) return found;
    if (auto found = findByLabel(textOrLabel)) return found;
    throw std::runtime_error("UIDriver: no visible view shows \"" + std::string(textOrLabel) + "\"");
}

// --- Touches ---

void UIDriver::tap(std::string_view textOrLabel) { tap(*view(textOrLabel)); }

void UIDriver::tap(View& view) {
    const Point at = reachablePoint(view);
    auto& app = Application::instance();
    app.endTouch(app.beginTouch(at));
    settle();
}

void UIDriver::tapAt(View& view, Point point) {
    const Point at = reachablePoint(view, point);
    auto& app = Application::instance();
    app.endTouch(app.beginTouch(at));
    settle();
}

void UIDriver::longPress(std::string_view textOrLabel, double seconds) { longPress(*view(textOrLabel), seconds); }

void UIDriver::longPress(View& view, double seconds) {
    // Checked before the touch begins: advance() would also reject a bad time, but only with the
    // finger already down and no matching end.
    checkSeconds(seconds, false);
    const Point at = reachablePoint(view);
    auto& app = Application::instance();
    const auto touch = app.beginTouch(at);
    advance(seconds);
    app.endTouch(touch);
    settle();
}

void UIDriver::swipe(std::string_view textOrLabel, Direction direction) { swipe(*view(textOrLabel), direction); }

void UIDriver::swipe(View& view, Direction direction) {
    const double d = kSwipeDistance;
    // The direction is that of the finger. Screen y grows downwards, so a swipe up has a negative
    // y.
    const Point translation = direction == Direction::Up     ? Point{0, -d}
                              : direction == Direction::Down ? Point{0, d}
                              : direction == Direction::Left ? Point{-d, 0}
                                                             : Point{d, 0};
    drag(view, translation, kSwipeDuration);
}

void UIDriver::drag(std::string_view textOrLabel, Point translation, double seconds) {
    drag(*view(textOrLabel), translation, seconds);
}

void UIDriver::drag(View& view, Point translation, double seconds) {
    checkSeconds(seconds, true);
    stroke(reachablePoint(view), translation, seconds);
}

void UIDriver::twoFingerDrag(View& view, Point translation, double seconds) {
    checkSeconds(seconds, true);
    stroke(reachablePoint(view), translation, seconds, 2);
}

// Plays one straight stroke. The first finger starts at the given point and each further one
// kTwoFingerSpacing to the right of the last; they share one translation and so stay the same
// distance apart. The time must be positive and checked by the caller.
void UIDriver::stroke(Point from, Point translation, double seconds, int fingers) {
    auto& app = Application::instance();
    // Each event carries the time the finger made it, so a busy machine that hands them over late
    // does not slow the stroke down (a swipe that turns a page still turns it).
    const double start = currentMediaTime();
    std::vector<Point> starts;
    std::vector<Application::TouchId> touches;
    for (int finger = 0; finger < fingers; ++finger) {
        starts.push_back({from.x + finger * kTwoFingerSpacing, from.y});
        touches.push_back(app.beginTouch(starts.back(), start));
    }
    // The small subtraction keeps rounding errors from adding a step: a quotient of 3.0000000001
    // gives 3 steps, while 3.2 gives 4. A stroke shorter than one interval still gets one move.
    const int steps = std::max(1, static_cast<int>(std::ceil(seconds / kMoveInterval - 1e-9)));
    for (int step = 1; step <= steps; ++step) {
        advance(seconds / steps);
        // Positions are worked out from the start, not added up, so errors do not gather and the
        // last move has the full translation. With 4 steps and a y of -100 the moves are at -25,
        // -50, -75 and -100.
        const double done = static_cast<double>(step) / steps;
        for (std::size_t i = 0; i < touches.size(); ++i)
            app.moveTouch(touches[i], {starts[i].x + translation.x * done, starts[i].y + translation.y * done},
                          start + seconds * done);
    }
    for (auto touch : touches) app.endTouch(touch, start + seconds);
    settle();
}

// --- Navigation ---

std::shared_ptr<Button> UIDriver::backButton() {
    // A bar may have a back button that is not on show, so the button itself is looked up among
    // the visible views. The nested search is harmless to this loop, which walks a list of its
    // own.
    for (const auto& view : findAll([](const View& view) { return dynamic_cast<const NavigationBar*>(&view) != nullptr; })) {
        auto shown = static_cast<NavigationBar&>(*view).backButton();
        const View* button = shown.get();
        if (shown && !findAll([button](const View& v) { return &v == button; }).empty()) return shown;
    }
    return nullptr;
}

void UIDriver::back() {
    const auto button = backButton();
    if (!button) throw std::runtime_error("UIDriver: no navigation bar shows a back button");
    tap(*button);
}

std::shared_ptr<TableViewCell> UIDriver::scrollToRow(TableView& table, const IndexPath& indexPath) {
    layOut();
    // The section is tested first, so the table is asked for a row count only for a section it
    // has.
    if (indexPath.section < 0 || indexPath.section >= table.numberOfSections() || indexPath.row < 0 ||
        indexPath.row >= table.numberOfRowsInSection(indexPath.section))
        throw std::out_of_range("UIDriver: the table has no row " + std::to_string(indexPath.row) + " in section " +
                                std::to_string(indexPath.section));
    table.scrollToRowAtIndexPath(indexPath, TableView::ScrollPosition::None, false);
    settle();
    // Scrolling changes which rows are on show, so the table is laid out again before its cell is
    // asked for.
    layOut();
    return table.cellForRowAtIndexPath(indexPath);
}

// --- Controls ---

void UIDriver::slide(Slider& slider, double value) {
    // The stroke starts on the thumb where it stands now, not in the middle of the slider. Both
    // ends are turned into screen points and their difference is the translation: from x 60 to x
    // 110 the finger moves 50.
    const Rect thumb = slider.thumbRectForValue(slider.value());
    const Point from = reachablePoint(slider, thumb.center());
    const Rect target = slider.thumbRectForValue(value);
    const Point to = slider.window()->convertPointToScreen(slider.convertPointToView(target.center(), nullptr));
    stroke(from, {to.x - from.x, to.y - from.y}, 0.5);
}

void UIDriver::selectSegment(SegmentedControl& control, std::int64_t index) {
    if (index < 0 || index >= control.numberOfSegments())
        throw std::out_of_range("UIDriver: no segment " + std::to_string(index));
    tapAt(control, control.rectForSegmentAtIndex(index).center());
}

void UIDriver::pickDate(DatePicker& picker, const Date& date) {
    using Component = DatePicker::Component;
    if (picker.datePickerMode() == DatePickerMode::CountDownTimer)
        throw std::runtime_error("UIDriver: a count-down picker shows no date");
    // Broken down in the picker's own zone, so that the numbers can be compared with those on its
    // wheels.
    const DateComponents target = Calendar(picker.timeZone()).components(date);
    const auto wanted = [&target](Component component) {
        switch (component) {
            case Component::Year: return target.year;
            case Component::Month: return target.month;
            case Component::Day: return target.day;
            case Component::Hour: return target.hour;
            case Component::Minute: return target.minute;
        }
        return 0;
    };
    const auto columns = picker.components();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Rect column = picker.rectForComponent(i);
        const int step = columns[i] == Component::Minute ? picker.minuteInterval() : 1;
        // Read when the column's turn comes, since turning an earlier wheel may have moved this
        // one. The division drops a remainder: at an interval of 15, going from 0 to 50 gives 3
        // rows and stops at 45, which the check at the end reports.
        const int rows = (wanted(columns[i]) - picker.valueOfComponent(columns[i])) / step;
        // One row below the selected row turns the wheel on, one above turns it back. From day 17
        // to day 14, rows is -3, so the row above is tapped three times.
        const Point row{column.midX(), column.midY() + (rows < 0 ? -1 : 1) * DatePicker::kRowHeight};
        for (int n = 0; n < std::abs(rows); ++n) tapAt(picker, row);
    }
    // The limits or the minute interval can keep a wheel from its value. Only the columns on show
    // are compared, so a picker without time wheels ignores the time of day.
    for (const Component component : columns)
        if (picker.valueOfComponent(component) != wanted(component))
            throw std::runtime_error("UIDriver: the date picker stops at " + picker.displayedText());
}

// --- Typing ---

void UIDriver::typeText(std::string_view text) {
    if (!text::isValidUtf8(text)) throw std::invalid_argument("UIDriver: typed text must be UTF-8");
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte gives the length of the character, which holds only for valid UTF-8, hence
        // the check above. 0xC3 starts two bytes and 0xE5 three.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // Looked up anew for each character, because the one before may have moved the focus to
        // another field or ended editing.
        const auto first = Responder::firstResponder();
        auto* input = dynamic_cast<KeyInput*>(first.get());
        if (!input) throw std::runtime_error("UIDriver: no first responder takes typing");
        input->insertText(text.substr(at, length));
        settle();
        at += length;
    }
}

void UIDriver::paste(std::string_view text) {
    if (!text::isValidUtf8(text)) throw std::invalid_argument("UIDriver: pasted text must be UTF-8");
    const auto first = Responder::firstResponder();
    auto* input = dynamic_cast<KeyInput*>(first.get());
    if (!input) throw std::runtime_error("UIDriver: no first responder takes typing");
    // The whole text goes in as one insertion, where typeText() makes one for each code point.
    input->insertText(text);
    settle();
}

void UIDriver::typeText(std::string_view textOrLabel, std::string_view text) { typeText(*view(textOrLabel), text); }

void UIDriver::typeText(View& input, std::string_view text) {
    tap(input);
    const auto first = Responder::firstResponder();
    const auto* editing = dynamic_cast<const View*>(first.get());
    // Without this check the text could go to a field that was being edited before the tap. The
    // responder must take keys and lie within the tapped view, so a container around a text field
    // may be given too.
    if (!dynamic_cast<const KeyInput*>(first.get()) || !editing || !editing->isDescendantOfView(&input))
        throw std::runtime_error("UIDriver: tapping " + describe(input) + " did not start editing it");
    typeText(text);
}

// --- Time and capture ---

void UIDriver::advance(double seconds) {
    checkSeconds(seconds, false);
    // A manual clock jumps the whole time at once and then the due work runs. On another clock the
    // main run loop runs for that long; the condition is never true, so only the time limit ends
    // it.
    if (auto* manual = dynamic_cast<ManualClock*>(&Clock::current())) {
        manual->advance(seconds);
        settle();
    } else {
        RunLoop::main().runUntil([] { return false; }, seconds);
    }
}

Image UIDriver::screenshot() {
    layOut();
    return renderScreen();
}

bool UIDriver::saveScreenshot(const std::string& path) { return screenshot().writePNG(path); }

std::string UIDriver::outline() {
    layOut();
    return outlineScreen();
}

// The outline has one line for each visible view, in the order the windows are walked.
std::string UIDriver::outlineLine(const View& view) {
    layOut();
    bool found = false;
    for (const auto& window : Application::instance().windows()) {
        forEachVisibleView(*window, [&](const VisibleView& visible) {
            // Assigned at each visit, but the walk stops at the first match, so the last value
            // written is the answer.
            found = &visible.view == &view;
            return !found;
        });
        if (found) break;
    }
    // The qualified name is needed: inside this member, a plain outlineLine would find the member
    // itself. A view that is not visible gives an empty string.
    return found ? platform::ui::outlineLine(view) : std::string();
}

}  // namespace platform::ui
