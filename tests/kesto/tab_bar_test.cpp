// The kit's tab bar: badge geometry, the red point, slots with a special item, tall items,
// selection through the delegate, the background, and a rendered bar.
#include <gtest/gtest.h>

#include <algorithm>

#include "kesto/KestoTabBar.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "platform/ui/test_views.h"
#include "platform/ui/ui_fixture.h"
#include "support/sandbox_fixture.h"

using platform::Color;
using platform::Image;
using platform::Rect;
using platform::roundHalfAway;

namespace {

// The icon is 24 wide in one plain colour, which gives the badge tests a known right edge and the
// rendering test a known colour.
const Image kIcon = Image::fromColor(Color::rgb(0, 0, 255), {24, 24});

// Measures text with the font the badge is expected to use, a system font of size 12, so the
// expected sizes follow the platform's real font metrics instead of fixed numbers.
platform::Size measured(const std::string& text, double width) {
    platform::TextStyle style;
    style.font = platform::Font::system(12);
    return platform::measureText(text, style, {width, 20});
}

// Records questions and notifications in separate lists, so a refused tap shows up in the first
// but not in the second. The default of -1 matches no item, so nothing is refused until a test
// sets it.
class TabBarRecordingDelegate : public KestoTabBarDelegate {
public:
    std::optional<bool> tabBarShouldSelectItemAtIndex(KestoTabBar&, std::int64_t index) override {
        asked.push_back(index);
        return index != refused;
    }
    void tabBarDidSelectItemAtIndex(KestoTabBar&, std::int64_t index) override { told.push_back(index); }

    std::int64_t refused = -1;
    std::vector<std::int64_t> asked, told;
};

// Puts a bar at the bottom of the window, 519 + 49 = 568. Points inside the bar need 519 added to
// their y to become window points.
class KestoTabBarTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        window->setBackgroundColor(Color::white());
        bar = std::make_shared<KestoTabBar>(Rect{0, 519, 320, 49});
        window->addSubview(bar);
    }

    // Builds items titled Tab0, Tab1 and so on, which is how the tests find them for tapping. Both
    // states use the same icon, so the selection does not change the picture.
    std::vector<std::shared_ptr<KestoTabBarItem>> makeItems(std::size_t count) {
        std::vector<std::shared_ptr<KestoTabBarItem>> items;
        for (std::size_t i = 0; i < count; ++i) {
            auto item = std::make_shared<KestoTabBarItem>();
            item->title = "Tab" + std::to_string(i);
            item->setFinishedSelectedImage(kIcon, kIcon);
            items.push_back(item);
        }
        return items;
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<KestoTabBar> bar;
    platform::ui::UIDriver ui;
};

TEST_F(KestoTabBarTest, BadgeWidthFollowsTheCountAndLargeCountsRead99Plus) {
    bar->setItems(makeItems(5));
    window->layoutIfNeeded();
    const auto& item = bar->items().front();
    const double w = item->bounds().width();
    // The icon is centred in the item and half of its 24 points is 12. Five items share 320
    // points, so an item is 64 wide and the edge is at 32 + 12 = 44.
    const double right = roundHalfAway(w / 2 + 12);   // the image's right edge

    struct Case {
        std::string value, shown;
        bool narrow;
    };
    // The shape does not follow the length of the text: "new" has three letters and gets the
    // narrow badge, while "12" gets the wide one. Values such as "150" are shown shortened.
    for (const Case& c : {Case{"7", "7", true}, Case{"12", "12", false}, Case{"150", "99+", false},
                          Case{"new", "new", true}, Case{"-4", "-4", true}}) {
        item->setBadgeValue(c.value);
        window->layoutIfNeeded();
        ASSERT_TRUE(item->badgeLabel()) << c.value;
        const auto& label = *item->badgeLabel();
        const platform::Size text = measured(c.shown, w);
        EXPECT_EQ(label.text(), c.shown);
        EXPECT_EQ(item->badgeValue(), c.value);   // the stored count is kept
        EXPECT_DOUBLE_EQ(label.frame().height(), text.height + 4) << c.value;
        EXPECT_DOUBLE_EQ(label.frame().y(), 2) << c.value;
        if (c.narrow) {
            // Using the larger of width and height keeps a slim character from giving a badge
            // narrower than it is high. It starts 8 points before the icon's right edge, at 36 in
            // a 64 wide item.
            EXPECT_DOUBLE_EQ(label.frame().width(), std::max(text.width, text.height) + 4) << c.value;
            EXPECT_DOUBLE_EQ(label.frame().x(), right - 8) << c.value;
        } else {
            // The text width cancels out at the right end: right + 5 - text + text + 9 is right +
            // 14. Wide badges thus end at the same place, 58 in a 64 wide item, and longer texts
            // grow to the left.
            EXPECT_DOUBLE_EQ(label.frame().width(), text.width + 9) << c.value;
            EXPECT_DOUBLE_EQ(label.frame().x(), right + 5 - text.width) << c.value;
        }
        EXPECT_EQ(label.backgroundColor(), Color::rgb(237, 28, 36));
        EXPECT_DOUBLE_EQ(label.layer()->cornerRadius(), label.frame().height() / 2);
        // Five values are set on the same item in turn, so a label left over from an earlier value
        // would be counted here.
        EXPECT_EQ(std::count_if(item->subviews().begin(), item->subviews().end(),
                                [](const auto& v) { return dynamic_cast<platform::ui::Label*>(v.get()); }),
                  1);
    }
    // "7" is taller than wide: the narrow badge is its height plus 4.
    EXPECT_GT(measured("7", w).height, measured("7", w).width);
}

TEST_F(KestoTabBarTest, RedPointShowsOnlyWithoutBadge) {
    bar->setItems(makeItems(4));
    const auto& item = bar->items()[1];
    item->setShowRedPoint(true);
    item->setBadgeValue("3");
    window->layoutIfNeeded();
    // A badge takes precedence over the red point even though the point was switched on first.
    // Once the badge is gone, the earlier switch takes effect without being set again.
    EXPECT_TRUE(item->redPointRect().isNull());

    item->setBadgeValue("");
    window->layoutIfNeeded();
    EXPECT_FALSE(item->badgeLabel());
    for (const auto& sub : item->subviews()) EXPECT_EQ(dynamic_cast<platform::ui::Label*>(sub.get()), nullptr);
    const Rect image = item->imageRect();
    const Rect point = item->redPointRect();
    ASSERT_FALSE(point.isNull());
    // The point is 9 by 9 and overlaps the image's upper right corner, starting 4 points inside
    // the right edge and 2 above the top.
    EXPECT_EQ(point, Rect(image.maxX() - 4, image.y() - 2, 9, 9));

    item->badgeBackgroundColor.reset();
    EXPECT_TRUE(item->redPointRect().isNull());   // neither colour nor image: nothing drawn
}

TEST_F(KestoTabBarTest, SpecialItemTakesTheThirdSlot) {
    auto items = makeItems(4);
    bar->setItems(items);
    auto special = std::make_shared<KestoTabBarItem>();
    bar->addSpecialItem(special);
    window->layoutIfNeeded();
    // The special item counts as a slot: four items and one special make five, and 320 / 5 = 64.
    // The items after it move one slot to the right.
    EXPECT_DOUBLE_EQ(bar->itemWidth(), 64);
    const std::vector<double> xs{items[0]->frame().x(), items[1]->frame().x(), special->frame().x(),
                                 items[2]->frame().x(), items[3]->frame().x()};
    EXPECT_EQ(xs, (std::vector<double>{0, 64, 128, 192, 256}));

    // Replacing the items keeps the special item. Now there are three slots, 320 / 3 is rounded to
    // 107, and the third slot starts at 2 * 107 = 214.
    bar->setItems(makeItems(2));
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(bar->itemWidth(), 107);
    EXPECT_DOUBLE_EQ(special->frame().x(), 214);

    // A tap on the special item selects nothing.
    ui.tapAt(*special, {50, 25});
    EXPECT_FALSE(bar->selectedItem());
}

TEST_F(KestoTabBarTest, TallItemReachesAboveTheBar) {
    auto items = makeItems(3);
    items[1]->itemHeight = 70;
    bar->setItems(items);
    window->layoutIfNeeded();
    // Items stand on the bar's lower edge, so one that is 70 high in a bar of 49 starts at 49 - 70
    // = -21.
    EXPECT_DOUBLE_EQ(items[1]->frame().y(), -21);
    EXPECT_DOUBLE_EQ(items[1]->frame().height(), 70);
    EXPECT_DOUBLE_EQ(items[0]->frame().y(), 0);
    EXPECT_DOUBLE_EQ(bar->minimumContentHeight(), 49);

    items[2]->itemHeight = 40;
    // Writing the height is a plain assignment to a field, so the layout has to be requested by
    // hand after items are already in place.
    bar->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(bar->minimumContentHeight(), 40);
    // The background starts at the top of the lowest item, 49 - 40 = 9, and keeps its height of
    // 49.
    EXPECT_EQ(bar->backgroundView()->frame(), Rect(0, 9, 320, 49));

    bar->setItemWidth(0);
    // A width of zero is not taken over as it stands, so items cannot collapse to nothing.
    EXPECT_GT(bar->itemWidth(), 0);
}

TEST_F(KestoTabBarTest, SelectionAsksAndTellsTheDelegate) {
    auto delegate = std::make_shared<TabBarRecordingDelegate>();
    delegate->refused = 2;
    bar->setDelegate(delegate);
    auto items = makeItems(3);
    bar->setItems(items);

    ui.tap("Tab1");
    EXPECT_EQ(bar->selectedItem(), items[1]);
    EXPECT_TRUE(items[1]->isSelected());

    ui.tap("Tab2");   // refused
    EXPECT_EQ(bar->selectedItem(), items[1]);
    EXPECT_FALSE(items[2]->isSelected());

    ui.tap("Tab1");   // again: nothing changes, the delegate still hears of it
    EXPECT_TRUE(items[1]->isSelected());
    // The delegate is asked on each tap, including the one on the tab already selected. Index 2
    // was asked about but is missing from the second list because it was refused.
    EXPECT_EQ(delegate->asked, (std::vector<std::int64_t>{1, 2, 1}));
    EXPECT_EQ(delegate->told, (std::vector<std::int64_t>{1, 1}));
}

TEST_F(KestoTabBarTest, TranslucentBackground) {
    EXPECT_EQ(bar->backgroundView()->backgroundColor(), Color::rgb(245, 245, 245, 1));
    bar->setTranslucent(true);
    // Only the alpha changes, from 1 to 0.9, and the grey itself stays the same.
    EXPECT_EQ(bar->backgroundView()->backgroundColor(), Color::rgb(245, 245, 245, 0.9));
    EXPECT_TRUE(bar->isTranslucent());
}

TEST_F(KestoTabBarTest, RendersBackgroundIconsTitlesAndBadge) {
    // Black behind the bar makes sure that the light grey sampled below comes from the bar's own
    // background.
    window->setBackgroundColor(Color::black());
    auto items = makeItems(4);
    bar->setItems(items);
    bar->setSelectedItem(items[0]);
    items[1]->setBadgeValue("5");
    items[2]->setShowRedPoint(true);

    TemporarySandbox sandbox;
    const std::string path = sandbox.home() + "/tab_bar.png";
    ASSERT_TRUE(ui.saveScreenshot(path));
    const Image screen = Image::fromFile(path).withScale(2);

    // Despite its name this is the first item's rectangle, moved into window coordinates.
    const Rect bar0 = items[0]->frame().offsetBy(0, 519);
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {bar0.x() + 3, 521}), Color::rgb(245, 245, 245)));
    const Rect icon = items[0]->imageRect().offsetBy(bar0.x(), bar0.y());
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, icon.center()), Color::rgb(0, 0, 255)));
    const Rect title = items[0]->titleRect().offsetBy(bar0.x(), bar0.y());
    // Below the icon, which ends where the title starts.
    const Rect around{title.x() - 2, title.y() + 0.5, title.width() + 4, title.height() + 1.5};
    const Rect ink = uitest::inkBox(screen, around, Color::rgb(245, 245, 245));
    ASSERT_FALSE(ink.isNull());
    EXPECT_TRUE(title.insetBy(-1, -1).contains(ink));

    const Rect badge = items[1]->badgeLabel()->frame().offsetBy(items[1]->frame().x(), 519);
    // The sample is 1 point below the badge's top edge and in its middle, where the rounded ends
    // do not reach and the text has not begun.
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {badge.midX(), badge.minY() + 1}), Color::rgb(237, 28, 36), 0.05));
    const Rect point = items[2]->redPointRect().offsetBy(items[2]->frame().x(), 519);
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, point.center()), Color::rgb(255, 0, 0)));
}

}  // namespace
