// Replacing a view's size constraint: the old one is taken off and the new one places the view.
#include <gtest/gtest.h>

#include <memory>

#include "kesto/KestoLayout.h"
#include "platform/ui/view.h"

namespace {

TEST(KestoLayoutRemove, AReplacedHeightConstraintNoLongerPlacesTheView) {
    auto bar = std::make_shared<platform::ui::View>(platform::Rect(0, 0, 320, 44));
    auto other = std::make_shared<platform::ui::View>(platform::Rect());
    const auto tall = KestoLayout::add(*bar, KestoLayout::size(bar, KestoLayoutAttribute::Height, 30));
    KestoLayout::update(*bar);
    EXPECT_EQ(bar->frame().height(), 30);

    EXPECT_FALSE(KestoLayout::remove(*other, tall));   // not the other view's
    EXPECT_TRUE(KestoLayout::remove(*bar, tall));
    EXPECT_FALSE(KestoLayout::remove(*bar, tall));     // already gone
    KestoLayout::add(*bar, KestoLayout::size(bar, KestoLayoutAttribute::Height, 0));
    KestoLayout::update(*bar);
    EXPECT_EQ(bar->frame().height(), 0);
    EXPECT_EQ(KestoLayout::constraints(*bar).size(), 1u);
}

}  // namespace
