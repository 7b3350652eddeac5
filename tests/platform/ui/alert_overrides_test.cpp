// What subclasses and callers of the alert pieces rely on: an alert subclass that shows its own
// alert, seeded random numbers, and resizable images whose caps meet.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/context.h"
#include "platform/graphics/image.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/random_numbers.h"
#include "platform/ui/test_views.h"
#include "platform/ui/ui_fixture.h"

namespace {

// Stands in for an alert with its own look: present() only counts, and each dismissal is noted
// before the base class handles it.
class SelfDrawnAlert : public platform::ui::AlertView {
public:
    SelfDrawnAlert() : AlertView("t", "m", "取消") {}
    void dismissWithClickedButtonIndex(std::int64_t index, bool animated) override {
        dismissed.push_back(index);
        AlertView::dismissWithClickedButtonIndex(index, animated);
    }
    std::vector<std::int64_t> dismissed;
    int presented = 0;

protected:
    // Does not call the base method, which is why show() leaves no platform card and no entry
    // among the visible alerts.
    void present() override { ++presented; }
};

using AlertOverridesTest = uitest::UiTest;

}  // namespace

TEST_F(AlertOverridesTest, SubclassShowsItsOwnAlertAndHearsDismissals) {
    auto alert = std::make_shared<SelfDrawnAlert>();
    alert->show();
    EXPECT_EQ(alert->presented, 1);
    EXPECT_FALSE(alert->isVisible());   // the platform card was not shown
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
    // The call goes through a base reference, so the index is recorded only if the dismissal is
    // dispatched virtually.
    platform::ui::AlertView& base = *alert;
    base.dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(alert->dismissed, (std::vector<std::int64_t>{0}));
}

TEST_F(AlertOverridesTest, SeededRandomNumbersRepeat) {
    const auto draw = [] {
        std::vector<std::int64_t> values;
        for (int i = 0; i < 8; ++i) values.push_back(platform::ui::RandomNumbers::uniform(100));
        return values;
    };
    platform::ui::RandomNumbers::seed(42);
    const auto first = draw();
    // Seeding again with the same number must restart the sequence; without it the second eight
    // draws would merely continue the first.
    platform::ui::RandomNumbers::seed(42);
    EXPECT_EQ(draw(), first);
    for (const auto v : first) EXPECT_TRUE(v >= 0 && v < 100);
    // An upper bound of 0 leaves no number to choose from and answers 0.
    EXPECT_EQ(platform::ui::RandomNumbers::uniform(0), 0);
}

TEST_F(AlertOverridesTest, ResizableImageWithMeetingCapsFillsItsMiddle) {
    platform::GraphicsContext source({4, 4}, 2);
    source.setFillColor(platform::Color::rgb(248, 248, 248));
    source.fillRect({0, 0, 4, 4});
    // Caps of 2 on each side use up the whole 4-point image: 4 - 2 - 2 leaves a centre of width
    // and height 0, yet the larger target still has to be filled.
    const auto image = source.makeImage().resizable({2, 2, 2, 2});
    platform::GraphicsContext target({100, 40}, 1);
    target.drawImage(image, {0, 0, 100, 40});
    const auto drawn = target.makeImage();
    // With 2-point caps in a 100 by 40 target, these are the centre, the top edge between the
    // corners and the left edge between the corners.
    for (const platform::Point p : {platform::Point{50, 20}, platform::Point{50, 1}, platform::Point{1, 20}}) {
        const auto c = uitest::colorAt(drawn, p);
        EXPECT_NEAR(c.red, 248 / 255.0, 0.02);
        EXPECT_NEAR(c.alpha, 1, 0.01);
    }
}
