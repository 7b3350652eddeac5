// Badges on views: text badges sized by their text and placed by style, the dot, hiding, and a
// rendered badge.
#include <gtest/gtest.h>

#include "kesto/KestoBadge.h"
#include "kesto/KestoLayout.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "platform/ui/test_views.h"
#include "platform/ui/ui_fixture.h"
#include "support/sandbox_fixture.h"

using platform::Color;
using platform::Rect;

namespace {

// Measures with the badge's font and height, so expected widths follow the font actually in use
// and need no fixed numbers.
double textWidth(const std::string& text) {
    platform::TextStyle style;
    style.font = platform::Font::named("Helvetica", 12);
    return platform::measureText(text, style, {platform::kUnbounded, 18}).width;
}

// Counts direct subviews that are labels; each cast result adds 0 or 1. A second badge left behind
// by a repeated call would show up here.
std::size_t labelsIn(const platform::ui::View& view) {
    std::size_t n = 0;
    for (const auto& sub : view.subviews()) n += dynamic_cast<platform::ui::Label*>(sub.get()) != nullptr;
    return n;
}

// The host is 60 by 40 at (100, 100). Badge frames are in its coordinates, so x 60 is its trailing
// edge and negative y lies above it.
class KestoBadgeTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        window->setBackgroundColor(Color::white());
        host = uitest::addSubview<platform::ui::View>(*window, {100, 100, 60, 40});
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<platform::ui::View> host;
};

TEST_F(KestoBadgeTest, TextBadgeIsSizedByItsTextAndPlacedByStyle) {
    KestoViewBadge::setKestoBadgeWithStyle(*host, KestoViewBadge::StyleTopRight, "5");
    const auto label = KestoViewBadge::badgeLabel(*host);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "5");
    EXPECT_DOUBLE_EQ(label->frame().height(), 18);
    // The width is the text plus 12 in total, and the corner radius of 9, half the height of 18,
    // rounds the ends fully.
    EXPECT_DOUBLE_EQ(label->frame().width(), textWidth("5") + 12);
    EXPECT_DOUBLE_EQ(label->frame().maxX(), 70);   // 10 beyond the host's trailing edge
    EXPECT_DOUBLE_EQ(label->frame().y(), -5);
    EXPECT_EQ(label->backgroundColor(), Color::rgb(237, 28, 36));
    EXPECT_EQ(label->textColor(), Color::white());
    EXPECT_DOUBLE_EQ(label->layer()->cornerRadius(), 9);
    EXPECT_TRUE(label->clipsToBounds());

    // Again with a longer text: the same label and constraint, wider.
    KestoViewBadge::setKestoBadgeWithStyle(*host, KestoViewBadge::StyleTopRight, "1234");
    EXPECT_EQ(KestoViewBadge::badgeLabel(*host), label);
    EXPECT_EQ(labelsIn(*host), 1u);
    std::size_t widthConstraints = 0;
    // The constraint is found by its identifier. A repeated call has to change the existing one,
    // since two fixed widths on one label would contradict each other.
    for (const auto& c : KestoLayout::constraints(*host)) widthConstraints += c->identifier == "constraintWidthKey";
    EXPECT_EQ(widthConstraints, 1u);
    EXPECT_DOUBLE_EQ(label->frame().width(), textWidth("1234") + 12);
    // The trailing edge stays at 70, so a longer text makes the badge grow to the left, over the
    // host.
    EXPECT_DOUBLE_EQ(label->frame().maxX(), 70);
    EXPECT_DOUBLE_EQ(label->frame().height(), 18);
}

TEST_F(KestoBadgeTest, RightStyleSitsBesideTheHostCentred) {
    KestoViewBadge::setKestoBadgeWithStyle(*host, KestoViewBadge::StyleRight, "new");
    const auto label = KestoViewBadge::badgeLabel(*host);
    ASSERT_TRUE(label);
    // This style leaves a gap of 5 after the host's edge at 60, and the middle is half the host's
    // height of 40.
    EXPECT_DOUBLE_EQ(label->frame().x(), 65);
    EXPECT_DOUBLE_EQ(label->frame().midY(), 20);
}

TEST_F(KestoBadgeTest, DotHidesAndShowsAgain) {
    KestoViewBadge::hideKestoBadge(*host);   // none yet: nothing happens
    EXPECT_FALSE(KestoViewBadge::badgeLabel(*host));

    KestoViewBadge::setKestoSmallBadge(*host);
    const auto dot = KestoViewBadge::badgeLabel(*host);
    ASSERT_TRUE(dot);
    // A dot of 10 starting at (55, -5) has its centre on the host's top right corner, (60, 0).
    EXPECT_EQ(dot->frame(), Rect(55, -5, 10, 10));
    EXPECT_DOUBLE_EQ(dot->layer()->cornerRadius(), 5);
    EXPECT_FALSE(dot->isHidden());

    KestoViewBadge::hideKestoBadge(*host);
    EXPECT_TRUE(dot->isHidden());
    KestoViewBadge::setKestoSmallBadge(*host);
    // Hiding keeps the label in the host; showing the dot again reveals the same object and adds
    // no other.
    EXPECT_EQ(KestoViewBadge::badgeLabel(*host), dot);
    EXPECT_FALSE(dot->isHidden());
    EXPECT_EQ(labelsIn(*host), 1u);
}

TEST_F(KestoBadgeTest, PointPlacedBadgeKeepsItsOriginAndFirstLabel) {
    KestoViewBadge::initBadgeViewWithPonit(*host, {3, 4});
    const auto label = KestoViewBadge::badgeLabel(*host);
    ASSERT_TRUE(label);
    // Without text the badge is a circle of 18. Once it has text the width becomes the measured
    // text plus 12, and the origin stays.
    EXPECT_EQ(label->frame(), Rect(3, 4, 18, 18));
    KestoBadgeLabel::badgeUpdateText(*label, "99");
    EXPECT_EQ(label->frame(), Rect(3, 4, textWidth("99") + 12, 18));

    // A host that already has a badge keeps it where it is: the new point (30, 30) is ignored.
    KestoViewBadge::initBadgeViewWithPonit(*host, {30, 30});
    EXPECT_EQ(KestoViewBadge::badgeLabel(*host), label);
    EXPECT_DOUBLE_EQ(label->frame().x(), 3);
}

TEST_F(KestoBadgeTest, RendersARoundRedBadge) {
    // The badge reaches 10 past the host's side and 5 above its top, and clipping would cut those
    // parts off.
    host->setClipsToBounds(false);
    KestoViewBadge::setKestoBadgeWithStyle(*host, KestoViewBadge::StyleTopRight, "8");
    platform::ui::UIDriver ui;
    TemporarySandbox sandbox;
    const std::string path = sandbox.home() + "/badge.png";
    ASSERT_TRUE(ui.saveScreenshot(path));
    const platform::Image screen = platform::Image::fromFile(path).withScale(2);
    const Rect badge = KestoViewBadge::badgeLabel(*host)->frame().offsetBy(100, 100);
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {badge.midX(), badge.minY() + 1}), Color::rgb(237, 28, 36)));
    // Half a point inside the corner is about 12 from the centre of the arc, beyond the radius of
    // 9, so the white window shows there. Square corners would be red.
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {badge.minX() + 0.5, badge.minY() + 0.5}), Color::white()));
    // The inset of 4 by 3 leaves corners about 7.8 from the arc's centre, within the radius of 9.
    // No white background enters the search, so the ink found is the figure.
    const Rect ink = uitest::inkBox(screen, badge.insetBy(4, 3), Color::rgb(237, 28, 36));
    EXPECT_FALSE(ink.isNull());   // the white figure
}

}  // namespace
