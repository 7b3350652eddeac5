// The kit's form rows and row groups: layout with and without caption, hairlines by group
// position, the callbacks, groups keeping their first row count, and a rendered group.
#include <gtest/gtest.h>

#include "kesto/KestoTextField.h"
#include "platform/graphics/image.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "platform/ui/test_views.h"
#include "platform/ui/ui_fixture.h"
#include "support/sandbox_fixture.h"

using platform::Color;
using platform::Rect;

namespace {

// The window is light grey instead of white, so that white rows can be told apart from what lies
// behind them.
class KestoTextFieldTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        window->setBackgroundColor(Color::rgb(240, 240, 240));
    }

    std::shared_ptr<platform::ui::Window> window;
    platform::ui::UIDriver ui;
};

TEST_F(KestoTextFieldTest, RowLaysOutOnlyInAParent) {
    const auto row = KestoTextField::makeTextFieldWithModeVerticalOffset(1, 100);
    row->setLeftLabelText("账号");
    EXPECT_EQ(row->textfield()->frame(), Rect());   // no parent yet: no layout
    window->addSubview(row);
    window->layoutIfNeeded();
    EXPECT_EQ(row->frame(), Rect(0, 100, 320, 44));
    EXPECT_EQ(row->leftLabel()->frame(), Rect(15, 0, 89, 44));
    // The caption ends at 15 + 89 = 104, where the input begins, and a margin of 15 stays free at
    // the right: 320 - 104 - 15 = 201.
    EXPECT_EQ(row->textfield()->frame(), Rect(104, 0, 201, 44));
    EXPECT_EQ(row->upperLine()->frame(), Rect(0, 0, 320, 0.5));
    EXPECT_EQ(row->lowerLine()->frame(), Rect(0, 43, 320, 0.5));
    EXPECT_FALSE(row->upperLine()->isHidden() || row->lowerLine()->isHidden());

    const auto plain = KestoTextField::makeDefaultTextField();
    window->addSubview(plain);
    window->layoutIfNeeded();
    // Without a caption the input starts at the left margin and runs to the right edge, 320 - 15 =
    // 305, with no margin there.
    EXPECT_EQ(plain->textfield()->frame(), Rect(15, 0, 305, 44));
    plain->setLeftLabelText("hidden caption");   // no label in the row, yet the input moves
    EXPECT_EQ(plain->leftLabel()->superview(), nullptr);
    plain->setNeedsLayout();
    window->layoutIfNeeded();
    // The input's position depends on whether a caption text is set, not on whether a label is
    // shown, so it moves although this row has no label in it.
    EXPECT_DOUBLE_EQ(plain->textfield()->frame().x(), 104);
}

TEST_F(KestoTextFieldTest, CallbacksAndTheReturnKey) {
    const auto row = KestoTextField::makeTextFieldWithMode(1);
    window->addSubview(row);
    std::vector<std::string> log;
    row->setTextFieldBecomeActiveCallBack([&] { log.push_back("active"); });
    row->setTextChangedCallBack([&](const std::string& t) { log.push_back("edit " + t); });
    // The callback captures the row by reference. A copy of the shared pointer stored inside the
    // row would make the row keep itself alive.
    row->setTapReturnCallBack([&](const std::string& t) {
        log.push_back("return " + t + (row->textfield()->isEditing() ? " editing" : ""));
    });
    ui.typeText(*row->textfield(), "ok");
    row->setTextFieldText("set in code");
    ui.pressReturn();
    // Text set in code makes no "edit" entry, but the return callback receives it, as it reads the
    // current text. The suffix shows that the callback runs before editing ends, and the next
    // check that it has ended afterwards.
    EXPECT_EQ(log, (std::vector<std::string>{"active", "edit o", "edit ok", "return set in code editing"}));
    EXPECT_FALSE(row->textfield()->isEditing());
}

TEST_F(KestoTextFieldTest, GroupsJoinTheirHairlines) {
    auto group = std::make_shared<KestoTextFieldGroup>(Rect{0, 200, 320, 0});
    window->addSubview(group);
    group->setLeftTags({"手机号", "密码", "确认"});
    window->layoutIfNeeded();
    const auto& rows = group->textFieldArray();
    ASSERT_EQ(rows.size(), 3u);
    // The group sets its own height from the rows, 3 * 44 = 132, and does not keep the y of 200 it
    // was created with.
    EXPECT_EQ(group->frame(), Rect(0, 0, 320, 132));
    EXPECT_EQ(rows[1]->frame(), Rect(0, 44, 320, 44));
    EXPECT_EQ(rows[0]->groupType(), KestoTextField::GroupFirst);
    // Each row but the last hides its lower line, so a seam shows only the upper line of the row
    // beneath it. Inner lines start at 8 and the outer ones at 0, which makes four lines for three
    // rows.
    EXPECT_TRUE(rows[0]->lowerLine()->isHidden());
    EXPECT_EQ(rows[0]->upperLine()->frame(), Rect(0, 0, 320, 0.5));
    EXPECT_EQ(rows[1]->upperLine()->frame(), Rect(8, 0, 320, 0.5));
    EXPECT_TRUE(rows[1]->lowerLine()->isHidden());
    EXPECT_FALSE(rows[2]->lowerLine()->isHidden());
    EXPECT_EQ(rows[2]->upperLine()->frame(), Rect(8, 0, 320, 0.5));

    // Placeholders of another count neither add rows nor apply; of the same count they do.
    group->setPlaceHolders({"a", "b"});
    EXPECT_EQ(group->textFieldArray().size(), 3u);
    EXPECT_EQ(rows[0]->textfield()->placeholder(), "");
    group->setPlaceHolders({"请输入", "请输入", "再次输入"});
    EXPECT_EQ(rows[2]->textfield()->placeholder(), "再次输入");

    group->setTextFieldKeyboardType(platform::ui::KeyboardType::NumberPad, 0);
    // There are three rows, so index 9 matches none and the call has no effect.
    group->setTextFieldKeyboardType(platform::ui::KeyboardType::NumberPad, 9);   // ignored
    EXPECT_EQ(rows[0]->textfield()->keyboardType(), platform::ui::KeyboardType::NumberPad);

    // The return key of a row ends its own editing only.
    ui.typeText(*rows[0]->textfield(), "1");
    ui.pressReturn();
    EXPECT_FALSE(rows[0]->textfield()->isEditing());
    EXPECT_FALSE(rows[1]->textfield()->isEditing());
}

TEST_F(KestoTextFieldTest, OneRowGroupKeepsBothHairlines) {
    auto group = std::make_shared<KestoTextFieldGroup>(Rect{0, 0, 320, 0});
    window->addSubview(group);
    // Placeholders can also create the rows when there are none yet. From then on the count is
    // fixed, whichever setter came first.
    group->setPlaceHolders({"only"});
    window->layoutIfNeeded();
    const auto& row = group->textFieldArray().at(0);
    // A single row is first and last at once, so it needs its own group type to keep both lines.
    EXPECT_EQ(row->groupType(), KestoTextField::GroupAlone);
    EXPECT_FALSE(row->upperLine()->isHidden());
    EXPECT_FALSE(row->lowerLine()->isHidden());
    EXPECT_EQ(row->textfield()->placeholder(), "only");
}

TEST_F(KestoTextFieldTest, RendersWhiteRowsWithCaptionsAndHairlines) {
    auto group = std::make_shared<KestoTextFieldGroup>(Rect{0, 0, 320, 0});
    window->addSubview(group);
    group->setLeftTags({"账号", "密码"});
    // The frame is set after the captions because creating the rows puts the group back at y 0.
    // Two rows make 88 points, so the second starts at 144.
    group->setFrame({0, 100, 320, 88});
    window->layoutIfNeeded();
    TemporarySandbox sandbox;
    const std::string path = sandbox.home() + "/text_field.png";
    ASSERT_TRUE(ui.saveScreenshot(path));
    const platform::Image screen = platform::Image::fromFile(path).withScale(2);
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {200, 120}), Color::white()));
    // The line covers y 100 to 100.5, one pixel at scale 2, so the sample has to lie within that
    // half point.
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {200, 100.2}), Color::rgb(216, 216, 216), 0.05));
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {4, 144.2}), Color::white()));   // the middle line starts at 8
    // This is the caption's frame in the first row, moved down by the group's y of 100.
    EXPECT_FALSE(uitest::inkBox(screen, {15, 100, 89, 44}, Color::white()).isNull());   // "账号"
}

}  // namespace
