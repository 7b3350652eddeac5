// Date pickers: columns of wheels (year, month, day, hour, minute by the mode; hours and minutes
// of a count-down) in a time zone. A tap above a column's selected row turns that wheel one row
// back, below it one row on; month, day, hour and minute wheels go round, the year's does not. The
// date is then kept within the limits and, when it changed, value-changed is sent. Setting the
// date in code sends nothing. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/ui/control.h"

namespace platform::ui {

// In the platform's numbering.
enum class DatePickerMode { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

class DatePicker : public Control {
public:
    enum class Component { Year, Month, Day, Hour, Minute };

    static constexpr double kHeight = 216;
    static constexpr double kRowHeight = 36;

    DatePicker();
    explicit DatePicker(const Rect& frame);
    ~DatePicker() override;

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode);
    // The present moment at first; kept within the limits.
    Date date() const { return date_; }
    void setDate(Date date, bool animated = false);
    std::optional<Date> minimumDate() const { return minimumDate_; }
    void setMinimumDate(std::optional<Date> date);
    std::optional<Date> maximumDate() const { return maximumDate_; }
    void setMaximumDate(std::optional<Date> date);
    // Empty: the process default zone.
    const std::string& timeZone() const { return timeZone_; }
    void setTimeZone(std::string zoneId);
    // Empty: numbers only. "zh_CN": the year, month and day wheels read "2026年", "12月", "14日".
    const std::string& locale() const { return locale_; }
    void setLocale(std::string localeId);
    // Minutes step by this (1 .. 30, a divisor of 60; others are ignored).
    int minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int interval);
    // The count-down's length in seconds, 0 .. 23 h 59 min.
    double countDownDuration() const { return countDownDuration_; }
    void setCountDownDuration(double seconds);

    // The columns of the mode, left to right, and where each is in the bounds.
    std::vector<Component> components() const;
    Rect rectForComponent(std::size_t index) const;
    // The value a column shows (the year, the month 1-12, ...; hours and minutes of a count-down).
    int valueOfComponent(Component component) const;
    // The selected row's text of a column, as the wheel draws it.
    std::string wheelText(Component component) const;
    // Turns a wheel by `rows` as a person would: the date kept within the limits, value-changed
    // sent when it changed.
    void turn(Component component, int rows);

    Size sizeThatFits(Size size) const override { return {size.width > 0 ? size.width : 320, kHeight}; }
    void endTracking(const Touch* touch, const Event* event) override;
    void draw(GraphicsContext& context, const Rect& rect) override;

    // The date as the mode shows it ("2026-12-13", "16:40", "2026-12-13 16:40"; "1:30" for a
    // count-down).
    std::string displayedText() const override;

private:
    Date clamped(Date date) const;
    std::string text(Component component, int value) const;

    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    Date date_;
    std::optional<Date> minimumDate_, maximumDate_;
    std::string timeZone_;
    std::string locale_;
    int minuteInterval_ = 1;
    double countDownDuration_ = 0;
};

}   // namespace platform::ui
