/*
 * Checks two controls that let the user pick one of several choices: a segmented control and a
 * group of buttons. Both are built by a factory from a list of titles, put in a window and tapped
 * by their visible text. The segmented control reports a tap through a callback, the button group
 * through a delegate, and both report a tap on the current choice again. Frames are read after a
 * layout pass, since the positions are worked out there.
 */
#include <gtest/gtest.h>

#include "kesto/KestoButtonGroup.h"
#include "kesto/KestoSegmentedControl.h"
#include "kesto/KestoUEDConfig.h"
#include "kesto/KestoViewExtensions.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/test_views.h"
#include "platform/ui/ui_fixture.h"

using platform::Color;
using platform::Rect;

namespace {

// Gives each test a shown window with a white background, against which the grey of a selected
// segment can be told apart in a screenshot.
class KestoSelectionTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        window->setBackgroundColor(Color::white());
    }

    std::shared_ptr<platform::ui::Window> window;
    platform::ui::UIDriver ui;
};

// Keeps each reported index in order, so a repeated tap shows up as a repeated entry.
class RecordingDelegate : public KestoButtonGroupDelegate {
public:
    std::vector<std::int64_t> chosen;
    void buttonGroup(KestoButtonGroup&, std::int64_t index) override { chosen.push_back(index); }
};

}  // namespace

TEST_F(KestoSelectionTest, SegmentedControlSelectsAndReportsEveryTap) {
    // Lists of no titles and of five titles are refused with a null result, so a caller has to
    // check the pointer before use.
    EXPECT_EQ(KestoSegmentedControl::makeSegmentedWithTitles({}, {0, 0, 300, 50}, {}), nullptr);
    EXPECT_EQ(KestoSegmentedControl::makeSegmentedWithTitles({"1", "2", "3", "4", "5"}, {0, 0, 300, 50}, {}), nullptr);

    std::vector<std::int64_t> taps;
    auto control = KestoSegmentedControl::makeSegmentedWithTitles(
        {"全部文件", "图片", "一二三四五六七"}, {0, 100, 320, 50}, 4, [&](std::int64_t index) { taps.push_back(index); });
    ASSERT_NE(control, nullptr);
    window->addSubview(control);
    // The height of 50 that was asked for is not kept: the control is 34 high, and its content is
    // inset by 10 at the sides and 2 at top and bottom, giving 300 by 30.
    EXPECT_EQ(control->frame(), (Rect{0, 100, 320, 34}));
    EXPECT_EQ(control->contentView()->frame(), (Rect{10, 2, 300, 30}));
    EXPECT_EQ(control->selectIndex(), 0);   // index 4 is out of range
    const auto& labels = control->segTittleLabels();
    // With three segments a title is cut after six characters, so the seventh is gone. With two
    // segments, further down, the limit is ten.
    EXPECT_EQ(labels[2]->text(), "一二三四五六");
    // Two separators of half a point leave 299 points for three segments, about 99.67 each. The
    // first separator is centred on that boundary, starting a quarter point before it, and the
    // second label starts a quarter point after it.
    const double pixel = 0.5, width = (300 - pixel * 2) / 3;
    EXPECT_DOUBLE_EQ(labels[1]->frame().minX(), width + pixel / 2);
    EXPECT_DOUBLE_EQ(control->segLines()[0]->frame().minX(), width - pixel / 2);
    EXPECT_EQ(labels[0]->backgroundColor(), Color::rgb(217, 217, 217));

    // Rendered: the selected segment's grey and the white of the others.
    advanceAndRun(1);
    const platform::Image screen = ui.screenshot();
    // The control spans y 100 to 134, so 117 is its middle. The content starts at x 10, so x 20
    // lies in the first segment and 10 + width + 10 in the second.
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {20, 117}), Color::rgb(217, 217, 217)));
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {10 + width + 10, 117}), Color::white()));

    ui.tap("图片");
    ui.tap("图片");
    EXPECT_EQ(taps, (std::vector<std::int64_t>{1, 1}));
    EXPECT_EQ(control->selectIndex(), 1);
    EXPECT_EQ(labels[1]->textColor(), Color::white());
    EXPECT_EQ(labels[0]->textColor(), Color::rgb(136, 136, 136));

    // The new colour reaches the label that is already selected at once, and later selections use
    // it as well.
    control->setSelectTextColor(Color::rgb(255, 0, 0));
    EXPECT_EQ(labels[1]->textColor(), Color::rgb(255, 0, 0));
    control->setSeclectSegIndex(2);
    EXPECT_EQ(labels[2]->textColor(), Color::rgb(255, 0, 0));
    // An index outside the segments is ignored and the earlier selection stays, as with the 4
    // passed at creation.
    control->setSeclectSegIndex(-1);
    EXPECT_EQ(control->selectIndex(), 2);

    auto two = KestoSegmentedControl::makeSegmentedWithTitles({"一二三四五六七", "一二三四五六七八九十十一"},
                                                             {0, 0, 320, 34}, {});
    EXPECT_EQ(two->segTittleLabels()[0]->text(), "一二三四五六七");
    EXPECT_EQ(two->segTittleLabels()[1]->text(), "一二三四五六七八九十");
}

TEST_F(KestoSelectionTest, ButtonGroupMarksOneButtonAndTellsTheDelegate) {
    auto group = KestoButtonGroup::buttonGroupWithTitles({"一周", "一个月", "三个月", "半年", "一年"}, 0, true,
                                                         {0, 0, 200, 200});
    auto delegate = std::make_shared<RecordingDelegate>();
    group->setDelegate(delegate);
    window->addSubview(group);
    advanceAndRun(0.1);

    const auto& buttons = group->buttons();
    ASSERT_EQ(buttons.size(), 5u);
    EXPECT_EQ(buttons[0]->frame().origin, (platform::Point{13, 13}));
    // The margin of 13 at the edges is also the gap between neighbours in a row.
    EXPECT_EQ(buttons[1]->frame().minX(), buttons[0]->frame().maxX() + 13);
    double y = 13;
    for (const auto& button : buttons) {
        // The bound is loose on purpose of the rule it states: a button has to start within the
        // 200 points, but may reach past them by up to its own width. The next line checks that
        // rows only go downwards in title order.
        EXPECT_LE(button->frame().maxX(), 200 + KestoButton::buttonWidthWithText(*button, button->title()));
        EXPECT_GE(button->frame().minY(), y);
        y = button->frame().minY();
    }
    EXPECT_GT(buttons[4]->frame().minY(), 13);   // wrapped to a later row
    EXPECT_TRUE(buttons[0]->isSelected());
    EXPECT_EQ(group->checkedImageView()->superview(), buttons[0]);
    EXPECT_FALSE(group->checkedImageView()->image().isNull());

    ui.tap("三个月");
    ui.tap("三个月");
    EXPECT_EQ(delegate->chosen, (std::vector<std::int64_t>{2, 2}));
    EXPECT_FALSE(buttons[0]->isSelected());
    EXPECT_TRUE(buttons[2]->isSelected());
    // There is one check mark for the whole group. It moves into the chosen button and starts 15
    // points before that button's right edge.
    EXPECT_EQ(group->checkedImageView()->frame().minX(), buttons[2]->frame().width() - 15);
    EXPECT_EQ(buttons[2]->layer()->borderColor(), KestoUEDConfig::instanceConfig().KestoSelectButtonSelectedSeparatorColor());

    // One column, fixed width; without break mode a row runs past the edge.
    group->setGroupStyle(1);
    group->setButtonWidth(80);
    group->layoutIfNeeded();
    // The second button lies below the first: 13 margin + 30 height + 13 gap = 56.
    EXPECT_EQ(buttons[1]->frame(), (Rect{13, 56, 80, 30}));
    auto row = KestoButtonGroup::buttonGroupWithTitles({"一周", "一个月", "三个月", "半年", "一年"}, 0, false,
                                                       {0, 0, 200, 200});
    row->layoutIfNeeded();
    // All five stay in the first row, so the last one still has the top margin as its y and ends
    // outside the group's 200 points.
    EXPECT_EQ(row->buttons()[4]->frame().minY(), 13);
    EXPECT_GT(row->buttons()[4]->frame().maxX(), 200);
}
