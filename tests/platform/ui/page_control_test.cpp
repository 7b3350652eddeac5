/*
 * Checks that a page control's dots are kept as subviews that follow the page count, the current
 * page, the two tint colours and the single-page setting.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/page_control.h"

using platform::Color;
using platform::Rect;
using platform::ui::PageControl;

TEST(PageControlDots, DotsAreSubviewsColouredByPageAndLaidOutInARow) {
    auto control = std::make_shared<PageControl>(Rect{0, 0, 100, 37});
    control->setPageIndicatorTintColor(Color::black());
    control->setCurrentPageIndicatorTintColor(Color{1, 0, 0, 1});
    control->setNumberOfPages(3);
    ASSERT_EQ(control->subviews().size(), 3u);
    control->setCurrentPage(1);
    EXPECT_EQ(control->subviews()[0]->backgroundColor(), Color::black());
    EXPECT_EQ(control->subviews()[1]->backgroundColor(), (Color{1, 0, 0, 1}));
    control->layoutIfNeeded();
    // Three dots 16 apart, centred on x = 50.
    EXPECT_EQ(control->subviews()[0]->frame(), (Rect{34 - 3.5, 18.5 - 3.5, 7, 7}));
    // The last of the three dots is centred on 50 + 16 = 66, and half its width of 7 is taken off.
    EXPECT_EQ(control->subviews()[2]->frame().x(), 66 - 3.5);

    control->setNumberOfPages(1);
    EXPECT_EQ(control->subviews().size(), 1u);
    EXPECT_FALSE(control->subviews()[0]->isHidden());
    control->setHidesForSinglePage(true);
    // The lone dot is hidden rather than removed, so it can still be reached here.
    EXPECT_TRUE(control->subviews()[0]->isHidden());
    control->setNumberOfPages(0);
    EXPECT_TRUE(control->subviews().empty());
}
