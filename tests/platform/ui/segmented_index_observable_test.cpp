// The observable selected index of a segmented control: every change is told once, whether it
// comes from a tap, from code or from segments inserted or removed before the selected one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/driver.h"
#include "platform/ui/segmented_control.h"
#include "test_views.h"
#include "ui_fixture.h"

namespace {

class SegmentedIndexObservableTest : public uitest::UiTest {
protected:
    platform::ui::UIDriver driver_;
};

TEST_F(SegmentedIndexObservableTest, EveryChangeOfTheSelectedIndexIsToldOnce) {
    using platform::ui::SegmentedControl;
    auto window = showWindow();
    auto control = uitest::addSubview<SegmentedControl>(*window, {20, 100, 280, 29},
                                                        std::vector<std::string>{"未备份", "暂不备份"});
    std::vector<std::pair<std::int64_t, std::int64_t>> told;   // (new, old)
    auto token = control->selectedSegmentIndexProperty().observe(
        [&](const std::int64_t& now, const std::int64_t& before) { told.emplace_back(now, before); });

    control->setSelectedSegmentIndex(0);   // in code
    control->setSelectedSegmentIndex(0);   // unchanged: nothing told
    driver_.tap("暂不备份");                // a tap
    control->insertSegmentWithTitle("稍后", 0);   // moves the selection to 2
    control->removeSegmentAtIndex(2);       // the selected one goes
    control->setSelectedSegmentIndex(7);    // out of range: ignored
    using Change = std::pair<std::int64_t, std::int64_t>;
    EXPECT_EQ(told, (std::vector<Change>{{0, SegmentedControl::kNoSegment}, {1, 0}, {2, 1}, {SegmentedControl::kNoSegment, 2}}));
    EXPECT_EQ(control->selectedSegmentIndexProperty().value(), control->selectedSegmentIndex());
}

}  // namespace
