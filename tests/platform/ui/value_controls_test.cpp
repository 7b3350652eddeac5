// Switches, sliders, segmented controls, page controls, progress views, activity indicators and
// date pickers operated through the UI driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/date.h"
#include "platform/foundation/value.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/date_picker.h"
#include "platform/ui/driver.h"
#include "platform/ui/page_control.h"
#include "platform/ui/progress_view.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/slider.h"
#include "platform/ui/switch.h"
#include "test_views.h"
#include "ui_fixture.h"

using platform::Date;
using platform::ui::Control;
using platform::ui::ControlEvents;
using platform::ui::DatePicker;
using platform::ui::SegmentedControl;
using platform::ui::UIDriver;
using uitest::addSubview;

namespace {

// Shows a window before each test and keeps it in the fixture, so the controls added to it can be
// reached by the driver, by label or by point.
class ValueControlsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
    }

    // Counts the value-changed events of a control.
    static std::shared_ptr<int> countChanges(Control& control) {
        // The action stored in the control outlives this call, so the count is shared between the
        // action and the test. Tests reset it through the pointer, which the action sees too.
        auto count = std::make_shared<int>(0);
        control.addAction("changed", ControlEvents::ValueChanged,
                          [count](Control&, const platform::ui::Event*) { ++*count; });
        return count;
    }

    std::shared_ptr<platform::ui::Window> window;
    UIDriver ui;
};

}   // namespace

TEST_F(ValueControlsTest, SwitchFlipsOnTap) {
    auto toggle = addSubview<platform::ui::Switch>(*window, {20, 100, 10, 10});
    toggle->setAccessibilityLabel("Wi-Fi only");
    // The frame asked for was 10 by 10: a switch keeps its own size whatever it is given.
    EXPECT_EQ(toggle->frame().size, platform::ui::Switch::kSize);
    const auto changes = countChanges(*toggle);
    ui.tap("Wi-Fi only");
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(toggle->displayedState(), "on");
    ui.tap("Wi-Fi only");
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(*changes, 2);
    toggle->setOn(true);   // in code: no event
    EXPECT_EQ(*changes, 2);
    // The finger goes down on the switch and is lifted 200 points lower. The switch was turned on
    // in code just before, so still being on shows that the lift did nothing.
    ui.drag("Wi-Fi only", {0, 200}, 0.1);   // lifted outside: no flip
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(*changes, 2);
}

TEST_F(ValueControlsTest, SliderFollowsTheDraggedThumb) {
    auto slider = addSubview<platform::ui::Slider>(*window, {20, 100, 280, 31});
    slider->setMinimumValue(10);
    slider->setMaximumValue(20);
    EXPECT_EQ(slider->value(), 10);
    const auto changes = countChanges(*slider);
    // 17.5 lies three quarters of the way from 10 to 20. The value comes from a dragged position,
    // hence the tolerance in the check.
    ui.slide(*slider, 17.5);
    EXPECT_NEAR(slider->value(), 17.5, 1e-6);
    EXPECT_GT(*changes, 1);   // continuous: one per move

    // No longer continuous, the slider reports a whole drag with one event, however many moves it
    // takes.
    slider->setContinuous(false);
    *changes = 0;
    ui.slide(*slider, 30);   // past the maximum: stops there
    EXPECT_EQ(slider->value(), 20);
    EXPECT_EQ(*changes, 1);

    // A touch away from the thumb does not move it.
    *changes = 0;
    // The value is 20, the maximum, so the thumb stands at the right end, far from x = 30.
    ui.tapAt(*slider, {30, 15});
    EXPECT_EQ(slider->value(), 20);
    EXPECT_EQ(*changes, 0);
    // The range shrinks to 10..10, which pulls the value down from 20 as well.
    slider->setMaximumValue(5);   // below the minimum: raised to it
    EXPECT_EQ(slider->maximumValue(), 10);
    EXPECT_EQ(slider->value(), 10);
}

TEST_F(ValueControlsTest, SegmentedControlPicksByTitleAndIndex) {
    auto control =
        addSubview<SegmentedControl>(*window, {20, 100, 280, 29}, std::vector<std::string>{"Day", "Month", "Year"});
    const auto changes = countChanges(*control);
    // A new control has no selection, so the first tap on any segment counts as a change.
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    ui.tap("Month");
    EXPECT_EQ(control->selectedSegmentIndex(), 1);
    ui.tap("Month");   // already selected: no event
    ui.selectSegment(*control, 2);
    EXPECT_EQ(control->selectedSegmentIndex(), 2);
    // One event for Month and one for index 2; the second tap on Month added none.
    EXPECT_EQ(*changes, 2);
    // The displayed state counts from 1, the index from 0.
    EXPECT_EQ(control->displayedState(), "segment 3 selected");

    control->setSelectedSegmentIndex(0);   // in code: no event
    // Disables Month alone. The tap on it must leave Day selected and the count at 2.
    control->setEnabled(false, 1);
    ui.tap("Month");
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    EXPECT_EQ(*changes, 2);

    // Momentary: the event sees the tapped segment, then none is selected.
    control->setMomentary(true);
    // Starts at a value that is no segment's index, so reading 0 afterwards proves that the
    // handler ran and saw Day.
    std::int64_t seen = -2;
    control->addAction("seen", ControlEvents::ValueChanged, [&](Control& c, const platform::ui::Event*) {
        seen = static_cast<SegmentedControl&>(c).selectedSegmentIndex();
    });
    ui.tap("Day");
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
    // Three segments have the indices 0 to 2, so the driver refuses 3 with an exception instead of
    // tapping beside them.
    EXPECT_THROW(ui.selectSegment(*control, 3), std::out_of_range);

    // The titles become Day, Week, Month, Year, so index 2 selects Month. Without Day, Month moves
    // to index 1 and the selection moves with it; removing Month itself then leaves nothing
    // selected.
    control->insertSegmentWithTitle("Week", 1);
    EXPECT_EQ(control->titleForSegmentAtIndex(1), "Week");
    control->setSelectedSegmentIndex(2);
    control->removeSegmentAtIndex(0);
    EXPECT_EQ(control->selectedSegmentIndex(), 1);   // follows its segment
    control->removeSegmentAtIndex(1);
    EXPECT_EQ(control->selectedSegmentIndex(), SegmentedControl::kNoSegment);
}

TEST_F(ValueControlsTest, PageControlStepsTowardsTheTappedSide) {
    auto pages = addSubview<platform::ui::PageControl>(*window, {20, 100, 280, 37});
    pages->setNumberOfPages(3);
    const auto changes = countChanges(*pages);
    // The control is 280 wide with its middle at 140: x = 260 steps forward and x = 20 steps back.
    // Two steps forward and one back make the three events; the tap on the last page sends none.
    ui.tapAt(*pages, {260, 18});
    ui.tapAt(*pages, {260, 18});
    ui.tapAt(*pages, {260, 18});   // the last page: no further
    EXPECT_EQ(pages->currentPage(), 2);
    ui.tapAt(*pages, {20, 18});
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(*changes, 3);
    EXPECT_EQ(pages->displayedState(), "page 2 of 3");
    // With one page left, the current page falls from 1 to 0, the last one that exists.
    pages->setNumberOfPages(1);
    EXPECT_EQ(pages->currentPage(), 0);
    EXPECT_EQ(platform::ui::PageControl::sizeForNumberOfPages(4).width, 64);
}

TEST_F(ValueControlsTest, ProgressAndActivityIndicator) {
    auto progress = addSubview<platform::ui::ProgressView>(*window, {20, 100, 280, 2});
    progress->setProgress(0.4);
    EXPECT_EQ(progress->displayedState(), "40%");
    // Values outside 0..1 stop at the nearer end. NaN compares false with everything, so an
    // ordinary clamp would let it through; it has to end as 0.
    progress->setProgress(7);
    EXPECT_EQ(progress->progress(), 1);
    progress->setProgress(std::nan(""));
    EXPECT_EQ(progress->progress(), 0);

    auto spinner = addSubview<platform::ui::ActivityIndicatorView>(*window, {20, 200, 20, 20});
    // The spinner is hidden whenever it is not animating, so it starts hidden and hides again
    // after the stop.
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_EQ(spinner->step(), 0);
    // The manual clock moves by exactly five intervals, which makes the step count exact.
    advanceAndRun(platform::ui::ActivityIndicatorView::kStepInterval * 5);
    EXPECT_EQ(spinner->step(), 5);
    advanceAndRun(1);   // a whole turn
    EXPECT_EQ(spinner->step(), 5);
    spinner->stopAnimating();
    advanceAndRun(1);
    EXPECT_EQ(spinner->step(), 5);
    EXPECT_TRUE(spinner->isHidden());
}

TEST_F(ValueControlsTest, DatePickerTurnsItsWheelsWithinTheLimits) {
    platform::Calendar calendar("Asia/Shanghai");
    // The calendar's answer is dereferenced unchecked, so pass only dates that exist.
    const auto at = [&calendar](int y, int mo, int d, int h = 0, int mi = 0) {
        return *calendar.date({.year = y, .month = mo, .day = d, .hour = h, .minute = mi});
    };
    auto picker = addSubview<DatePicker>(*window, {0, 100, 320, DatePicker::kHeight});
    // The picker must use the calendar's time zone, or midnight in one could be another day in the
    // other and the texts would not match.
    picker->setTimeZone("Asia/Shanghai");
    picker->setDatePickerMode(platform::ui::DatePickerMode::Date);
    picker->setDate(at(2026, 1, 31));
    const auto changes = countChanges(*picker);

    ui.pickDate(*picker, at(2026, 2, 14));   // 31 January, then February's last day, then the 14th
    EXPECT_EQ(picker->displayedText(), "2026-02-14");
    // The wheels turn one after another and each turn reports its own change, so one pick gives
    // several events.
    EXPECT_GT(*changes, 1);

    // Wheels go round: the 28th of February is followed by the 1st.
    picker->setDate(at(2026, 2, 28));
    // 2026 is not a leap year, so the day wheel ends at 28. Turning past it changes the day alone;
    // the month stays February.
    picker->turn(DatePicker::Component::Day, 1);
    EXPECT_EQ(picker->displayedText(), "2026-02-01");

    picker->setMaximumDate(at(2026, 6, 30));
    picker->setMinimumDate(at(2026, 1, 1));
    // The target lies after the maximum, where the wheels cannot come to rest, so the driver
    // throws.
    EXPECT_THROW(ui.pickDate(*picker, at(2027, 3, 1)), std::runtime_error);
    picker->setDate(at(2026, 5, 1));
    *changes = 0;
    // A year on from 1 May 2026 is 1 May 2027, past the maximum of 30 June 2026. The date lands on
    // the limit itself, and the turn still counts as one event.
    picker->turn(DatePicker::Component::Year, 1);
    EXPECT_EQ(picker->date(), at(2026, 6, 30));   // held at the limit
    EXPECT_EQ(*changes, 1);
    // A date set in code is held to the limits too: 2020 becomes the minimum.
    picker->setDate(at(2020, 1, 1));
    EXPECT_EQ(picker->date(), at(2026, 1, 1));

    picker->setDatePickerMode(platform::ui::DatePickerMode::DateAndTime);
    // Minutes now go in steps of 15, so 45 is a value the wheel can reach.
    picker->setMinuteInterval(15);
    ui.pickDate(*picker, at(2026, 3, 2, 9, 45));
    EXPECT_EQ(picker->displayedText(), "2026-03-02 09:45");

    picker->setDatePickerMode(platform::ui::DatePickerMode::CountDownTimer);
    picker->setCountDownDuration(90 * 60);
    EXPECT_EQ(picker->displayedText(), "1:30");
    // The hour wheel goes round as well: from 1:30, two steps back pass 0 and reach 23, and the
    // minutes stay at 30.
    picker->turn(DatePicker::Component::Hour, -2);
    EXPECT_EQ(picker->countDownDuration(), 23 * 3600 + 30 * 60);
}

TEST_F(ValueControlsTest, DatePickerInTheChineseLocaleLabelsItsDateWheels) {
    platform::Calendar calendar("Asia/Shanghai");
    auto picker = addSubview<DatePicker>(*window, {0, 100, 320, DatePicker::kHeight});
    picker->setTimeZone("Asia/Shanghai");
    picker->setDatePickerMode(platform::ui::DatePickerMode::Date);
    picker->setDate(*calendar.date({.year = 2026, .month = 3, .day = 9}));
    // Before the locale is set, the month is padded to two digits. The Chinese labels drop the
    // padding and add the unit.
    EXPECT_EQ(picker->wheelText(DatePicker::Component::Month), "03");
    picker->setLocale("zh_CN");
    EXPECT_EQ(picker->wheelText(DatePicker::Component::Year), "2026年");
    EXPECT_EQ(picker->wheelText(DatePicker::Component::Month), "3月");
    EXPECT_EQ(picker->wheelText(DatePicker::Component::Day), "9日");
    // The value read back does not change with the labels.
    EXPECT_EQ(picker->displayedText(), "2026-03-09");
    picker->setDatePickerMode(platform::ui::DatePickerMode::DateAndTime);
    // The hour wheel keeps its plain two digits in this locale, unlike the date wheels.
    EXPECT_EQ(picker->wheelText(DatePicker::Component::Hour), "00");
}
