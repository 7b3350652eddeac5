/*
 * Shows a date, a time or a countdown as a row of wheels and lets a tap move one wheel by a row.
 * components() picks the wheels for the mode, and rectForComponent(), endTracking() and draw()
 * share its order, so a tap hits the column that was drawn. A tap goes from endTracking() to
 * turn(), which changes the value through setDate() or setCountDownDuration() and sends
 * ValueChanged if it moved. Dates are stored as one instant, date_, and split into fields in
 * timeZone_ when needed; the countdown has its own value in seconds.
 */
#include "platform/ui/date_picker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/foundation/date.h"
#include "platform/graphics/context.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/touch.h"

namespace platform::ui {

CV_REGISTER_CLASS(DatePicker, "UIDatePicker", "UIControl");

namespace {

// 86340 seconds, or 23:59, the largest value the hour and minute wheels can show.
constexpr double kMaxCountDown = 23 * 3600 + 59 * 60;
const Color kOtherRowColor = Color::white(0.6);

// Steps `value` by `rows` within lo..hi, going round.
int wrap(int value, int rows, int lo, int hi) {
    // The remainder of a negative number is negative in C++, so count is added and the remainder
    // taken again. Stepping month 1 by -1 in 1..12 gives -1, then 11, and so month 12.
    const int count = hi - lo + 1;
    return lo + ((value - lo + rows) % count + count) % count;
}

int daysInMonth(const Calendar& calendar, int year, int month) {
    // Day 0 of the next month stands for the last day of this one: for February 2024 it asks for
    // day 0 of month 3 and reads 29. December asks for month 13, so this relies on Calendar
    // carrying out-of-range fields. If no date comes back, 28 is used, a day that every month has.
    const auto last = calendar.date({.year = year, .month = month + 1, .day = 0});
    return last ? calendar.components(*last).day : 28;
}

std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

}   // namespace

DatePicker::DatePicker() : DatePicker(Rect{0, 0, 320, kHeight}) {}

DatePicker::DatePicker(const Rect& frame) : Control(frame), date_(currentDate()) {}

DatePicker::~DatePicker() = default;

// --- Properties ---

void DatePicker::setDatePickerMode(DatePickerMode mode) {
    mode_ = mode;
    setNeedsDisplay();
}

Date DatePicker::clamped(Date date) const {
    // The maximum is applied last, so it wins if the two limits cross.
    if (minimumDate_ && date < *minimumDate_) date = *minimumDate_;
    if (maximumDate_ && date > *maximumDate_) date = *maximumDate_;
    return date;
}

void DatePicker::setDate(Date date, bool) {
    CV_ASSERT_MAIN_THREAD();
    // NaN compares false with both limits and would pass through clamped(), so non-finite values
    // are dropped and the old date stays. Setting a date here sends no ValueChanged; only turn()
    // does that.
    if (!std::isfinite(date.secondsSince1970)) return;
    date_ = clamped(date);
    setNeedsDisplay();
}

void DatePicker::setMinimumDate(std::optional<Date> date) {
    minimumDate_ = date;
    // Setting the current date again pulls it inside the new limit and asks for a redraw.
    setDate(date_);
}

void DatePicker::setMaximumDate(std::optional<Date> date) {
    maximumDate_ = date;
    setDate(date_);
}

void DatePicker::setTimeZone(std::string zoneId) {
    // The instant in date_ stays the same; only the fields read from it change.
    timeZone_ = std::move(zoneId);
    setNeedsDisplay();
}

void DatePicker::setMinuteInterval(int interval) {
    // The interval must divide 60 so that the minute wheel closes evenly: 15 gives the rows 0, 15,
    // 30 and 45, while 7 is ignored and the old interval stays.
    if (interval < 1 || interval > 30 || 60 % interval != 0) return;
    minuteInterval_ = interval;
    setNeedsDisplay();
}

void DatePicker::setCountDownDuration(double seconds) {
    // Checked first because std::clamp would hand a NaN straight back.
    if (!std::isfinite(seconds)) return;
    countDownDuration_ = std::clamp(seconds, 0.0, kMaxCountDown);
    setNeedsDisplay();
}

// --- Wheels ---

std::vector<DatePicker::Component> DatePicker::components() const {
    switch (mode_) {
        case DatePickerMode::Date:
            return {Component::Year, Component::Month, Component::Day};
        case DatePickerMode::Time:
        case DatePickerMode::CountDownTimer:
            return {Component::Hour, Component::Minute};
        case DatePickerMode::DateAndTime:
            return {Component::Year, Component::Month, Component::Day, Component::Hour, Component::Minute};
    }
    return {};
}

Rect DatePicker::rectForComponent(std::size_t index) const {
    const auto count = components().size();
    if (index >= count) return {};
    const Rect b = bounds();
    // Columns share the width equally: five columns in 320 points are 64 wide each, and index 3
    // starts 192 points from the left edge. An index past the last column gives an empty
    // rectangle.
    const double width = b.width() / static_cast<double>(count);
    return {b.minX() + width * static_cast<double>(index), b.minY(), width, b.height()};
}

int DatePicker::valueOfComponent(Component component) const {
    if (mode_ == DatePickerMode::CountDownTimer) {
        // Seconds short of a full minute are cut off: 5430 seconds make 90 minutes, shown as 1
        // hour and 30 minutes.
        const int minutes = static_cast<int>(countDownDuration_ / 60);
        return component == Component::Hour ? minutes / 60 : component == Component::Minute ? minutes % 60 : 0;
    }
    const DateComponents c = Calendar(timeZone_).components(date_);
    switch (component) {
        case Component::Year:
            return c.year;
        case Component::Month:
            return c.month;
        case Component::Day:
            return c.day;
        case Component::Hour:
            return c.hour;
        case Component::Minute:
            return c.minute;
    }
    return 0;
}

void DatePicker::turn(Component component, int rows) {
    CV_ASSERT_MAIN_THREAD();
    if (mode_ == DatePickerMode::CountDownTimer) {
        // Each wheel goes round by itself with no carry. With an interval of 15, turning 1:45
        // forward on the minute wheel takes row 3 to row 0 and gives 1:00, not 2:00.
        int hours = valueOfComponent(Component::Hour), minutes = valueOfComponent(Component::Minute);
        if (component == Component::Hour) hours = wrap(hours, rows, 0, 23);
        if (component == Component::Minute)
            minutes = wrap(minutes / minuteInterval_, rows, 0, 60 / minuteInterval_ - 1) * minuteInterval_;
        const double old = countDownDuration_;
        setCountDownDuration(hours * 3600.0 + minutes * 60.0);
        if (countDownDuration_ != old) sendActionsForControlEvents(ControlEvents::ValueChanged);
        return;
    }
    const Calendar calendar(timeZone_);
    DateComponents c = calendar.components(date_);
    switch (component) {
        case Component::Year:
            c.year += rows;
            break;
        case Component::Month:
            // The year is left alone, so a forward turn from December lands in January of the same
            // year.
            c.month = wrap(c.month, rows, 1, 12);
            break;
        case Component::Day:
            c.day = wrap(c.day, rows, 1, daysInMonth(calendar, c.year, c.month));
            break;
        case Component::Hour:
            c.hour = wrap(c.hour, rows, 0, 23);
            break;
        case Component::Minute:
            c.minute = wrap(c.minute / minuteInterval_, rows, 0, 60 / minuteInterval_ - 1) * minuteInterval_;
            break;
    }
    // A day past the end of the new month shows its last day, as the wheels do.
    c.day = std::min(c.day, daysInMonth(calendar, c.year, c.month));
    // The day must already be cut to the month's length here, or 31 January turned to February
    // could carry over into March. If the calendar yields no date, the picker keeps the one it has
    // and sends nothing.
    const auto turned = calendar.date(c);
    if (!turned) return;
    const Date old = date_;
    setDate(Date{turned->secondsSince1970 + std::fmod(date_.secondsSince1970, 1.0)});
    // Compared after setDate() has clamped, so a turn that a limit pushes back to the old date
    // sends no event.
    if (date_ != old) sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void DatePicker::endTracking(const Touch* touch, const Event*) {
    // touchesEnded() sets the inside flag before calling this and sends its up event afterwards,
    // so ValueChanged reaches actions before TouchUpInside does.
    if (!touch || !isTouchInside()) return;
    const Point at = touch->locationInView(this);
    const auto columns = components();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Rect column = rectForComponent(i);
        // The inside test allows kTrackingSlop points around the bounds, so a release can count as
        // inside and still lie in no column; nothing turns then.
        if (!column.contains(at)) continue;
        // A release above the middle row steps back and one below it steps forward. The middle row
        // itself, including its upper edge but not its lower, does nothing.
        if (at.y < column.midY() - kRowHeight / 2) turn(columns[i], -1);
        if (at.y >= column.midY() + kRowHeight / 2) turn(columns[i], 1);
        return;
    }
}

// --- Drawing and text ---

std::string DatePicker::text(Component component, int value) const {
    // Only year, month and day take a suffix; hours and minutes leave the switch and are padded
    // below. A countdown skips this block, and its hours stay unpadded.
    if (locale_ == "zh_CN" && mode_ != DatePickerMode::CountDownTimer) {
        switch (component) {
            case Component::Year: return std::to_string(value) + "年";
            case Component::Month: return std::to_string(value) + "月";
            case Component::Day: return std::to_string(value) + "日";
            default: break;
        }
    }
    if (component == Component::Year) return std::to_string(value);
    if (component == Component::Hour && mode_ == DatePickerMode::CountDownTimer) return std::to_string(value);
    return twoDigits(value);
}

void DatePicker::setLocale(std::string localeId) {
    if (locale_ == localeId) return;
    locale_ = std::move(localeId);
    setNeedsDisplay();
}

std::string DatePicker::wheelText(Component component) const { return text(component, valueOfComponent(component)); }

void DatePicker::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    context.setFillColor(Color::white(0, 0.15));
    context.fillRect({b.minX(), b.midY() - kRowHeight / 2, b.width(), 0.5});
    context.fillRect({b.minX(), b.midY() + kRowHeight / 2, b.width(), 0.5});
    TextStyle style;
    style.font = Font::system(21);
    style.alignment = TextAlignment::Center;
    style.numberOfLines = 1;
    const auto columns = components();
    // A countdown has no day wheel, and its year and month read as 0, so the calendar is not
    // asked.
    const int days =
        mode_ == DatePickerMode::CountDownTimer
            ? 31
            : daysInMonth(Calendar(timeZone_), valueOfComponent(Component::Year), valueOfComponent(Component::Month));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const Rect column = rectForComponent(i);
        const int value = valueOfComponent(columns[i]);
        // The selected row, and its neighbours on the wheel (the year's run on without end).
        for (int row = -2; row <= 2; ++row) {
            // Starts as plain addition, which the year keeps; the other wheels replace it with a
            // wrapped value, so December has January below it.
            int shown = value + row;
            switch (columns[i]) {
                case Component::Year:
                    break;
                case Component::Month:
                    shown = wrap(value, row, 1, 12);
                    break;
                case Component::Day:
                    shown = wrap(value, row, 1, days);
                    break;
                case Component::Hour:
                    shown = wrap(value, row, 0, 23);
                    break;
                case Component::Minute:
                    shown = wrap(value, row * minuteInterval_, 0, 59);
                    break;
            }
            style.color = row == 0 ? Color::black() : kOtherRowColor;
            const std::string label = text(columns[i], shown);
            const double height = measureText(label, style).height;
            // Centres the label on its row: each row lies kRowHeight from the next, and half the
            // measured text height is taken off to get the top edge.
            const double y = column.midY() + row * kRowHeight - height / 2;
            drawText(context, label, style, {column.x(), y, column.width(), height});
        }
    }
}

// Ignores the locale, so the text keeps one shape for its readers: "1:05" for a countdown, "09:05"
// for a time, "2024-03-07" for a date and "2024-03-07 09:05" for both.
std::string DatePicker::displayedText() const {
    const auto value = [this](Component c) { return valueOfComponent(c); };
    switch (mode_) {
        case DatePickerMode::CountDownTimer:
            return std::to_string(value(Component::Hour)) + ":" + twoDigits(value(Component::Minute));
        case DatePickerMode::Time:
            return twoDigits(value(Component::Hour)) + ":" + twoDigits(value(Component::Minute));
        case DatePickerMode::Date:
        case DatePickerMode::DateAndTime: {
            std::string text = std::to_string(value(Component::Year)) + "-" + twoDigits(value(Component::Month)) + "-" +
                               twoDigits(value(Component::Day));
            if (mode_ == DatePickerMode::DateAndTime) {
                text += ' ';
                text += twoDigits(value(Component::Hour));
                text += ':';
                text += twoDigits(value(Component::Minute));
            }
            return text;
        }
    }
    return {};
}

}   // namespace platform::ui
