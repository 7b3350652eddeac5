// The standard rows and their manager: forwarding by the current kind, parts hidden per kind, the
// switch callback, fitted widths, the round badge, and a rendered row.
#include <gtest/gtest.h>

#include "kesto/KestoTableViewCell.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/switch.h"
#include "platform/ui/window.h"
#include "platform/ui/test_views.h"
#include "platform/ui/ui_fixture.h"
#include "support/sandbox_fixture.h"

using platform::Color;
using platform::Image;

namespace {

// A picture made here, whose surface can be compared with a row's image to tell whether a setter
// got through.
const Image kCellPicture = Image::fromColor(Color::rgb(0, 0, 255), {20, 20});

// Holds a fresh manager per test. It is a shared pointer so that a test can drop it while a row it
// made is still on screen.
class KestoCellsTest : public uitest::UiTest {
protected:
    std::shared_ptr<KestoTableViewCellManage> manager = std::make_shared<KestoTableViewCellManage>();
};

TEST_F(KestoCellsTest, EveryKindMakesItsRowWithItsPartsHidden) {
    // One line per kind: contentShown says whether content text can be read back, headReached
    // whether the kind has a head icon view. Kinds 2, 4, 5, 7 and 8 drop the content.
    struct Case {
        std::int64_t kind;
        bool contentShown, headReached;
    };
    for (const Case& c : {Case{1, true, false}, Case{2, false, false}, Case{3, true, false}, Case{4, false, false},
                          Case{5, false, false}, Case{6, true, true}, Case{7, false, true}, Case{8, false, true},
                          Case{9, true, false}, Case{10, true, true}, Case{11, true, true}, Case{12, true, true}}) {
        SCOPED_TRACE(c.kind);
        const auto cell = manager->getTableCell(c.kind);
        ASSERT_TRUE(cell);
        manager->setFileNameText("name");
        EXPECT_EQ(manager->getFileNameText(), "name");
        manager->setContentText("content");
        EXPECT_EQ(manager->getContentText(), c.contentShown ? "content" : "");
        // Called for kinds with and without an arrow or a head icon; where the part is missing the
        // call must simply do nothing.
        manager->setArrowIconeImage(kCellPicture);
        manager->setHeadIconeImage(kCellPicture);
        EXPECT_EQ(static_cast<bool>(manager->getTableHeadIconeObject()), c.headReached);
        if (c.headReached) {
            EXPECT_TRUE(manager->getTableHeadIconeObject()->image());
        }
    }
    // The manager's members keep the row made last, so after the loop each shows the hidden parts
    // of the last kind that used it.
    EXPECT_TRUE(manager->singleImageCell->BadgeImage->isHidden());     // kind 8 last
    EXPECT_TRUE(manager->multlineImageCell->arrowImage->isHidden());   // kind 11 last
    // Compares the surfaces, not the looks: the arrow picture set during the loop did not reach
    // this row.
    EXPECT_FALSE(manager->multlineImageCell->arrowImage->image().surface() == kCellPicture.surface());
    EXPECT_TRUE(manager->getMultlineCtrlViewObject());
}

TEST_F(KestoCellsTest, ForwardingFollowsTheCurrentKind) {
    manager->getTableCell(KestoTableCellTypeSingleTitle);
    // The title row has no caption, so the text is dropped and reads back empty, not stored for a
    // later row.
    manager->setFileNameText("ignored");
    EXPECT_EQ(manager->getFileNameText(), "");
    manager->setTitleText("Title");
    EXPECT_EQ(manager->singleTitleCell->getTitleText(), "Title");

    manager->getTableCell(KestoTableCellTypeSingleLabel);
    manager->setContentText("none");
    EXPECT_EQ(manager->getContentText(), "");
    EXPECT_TRUE(manager->singleTwoTableCell->rightLab->isHidden());
    manager->setFileNameText("Caption");
    EXPECT_EQ(manager->singleTwoTableCell->getCaptionText(), "Caption");
    // The title row is reached whatever the current kind.
    manager->setTitleText("Again");
    EXPECT_EQ(manager->getTitleText(), "Again");

    // Two rows of one kind: the setters write to the row made last, and the first keeps its empty
    // caption. A row must therefore be filled before the next one is requested.
    const auto first = manager->getTableCell(KestoTableCellTypeSingleArrow);
    const auto second = manager->getTableCell(KestoTableCellTypeSingleArrow);
    manager->setFileNameText("second");
    EXPECT_EQ(std::static_pointer_cast<KestoSingleArrowHeadTableViewCell>(second)->getCaptionText(), "second");
    EXPECT_EQ(std::static_pointer_cast<KestoSingleArrowHeadTableViewCell>(first)->getCaptionText(), "");

    // Unknown kinds give a null row and leave the current kind at -1. From then on setters find no
    // target and getters return empty strings.
    EXPECT_FALSE(manager->getTableCell(13));
    EXPECT_FALSE(manager->getTableCell(-1));
    EXPECT_EQ(manager->currentTableCellType, -1);
    manager->setFileNameText("nowhere");
    EXPECT_EQ(manager->getFileNameText(), "");
    EXPECT_EQ(manager->getContentText(), "");
    manager->setArrowIconeName("NoSuchImage");   // nothing
}

TEST_F(KestoCellsTest, SwitchRowReportsToTheManagerWhileItLives) {
    auto window = showWindow();
    const auto cell = std::static_pointer_cast<KestoSingleSwitchTableViewCell>(manager->getTableCell(5));
    ASSERT_TRUE(cell);
    window->addSubview(cell);
    platform::ui::UIDriver ui;
    ui.tap(*cell->switchCtrl);   // no switchBlcok yet: nothing
    // The switch starts off, so the first tap turns it on even with no callback set. The next two
    // taps then report false and true.
    EXPECT_TRUE(cell->getSwitchCtrlState());

    std::vector<bool> states;
    manager->switchBlcok = [&](bool on) { states.push_back(on); };
    ui.tap(*cell->switchCtrl);
    ui.tap(*cell->switchCtrl);
    EXPECT_EQ(states, (std::vector<bool>{false, true}));

    // The row must not keep the manager alive. If it did, the next tap would add a third state;
    // instead the switch turns off and the list stays at two.
    manager.reset();
    ui.tap(*cell->switchCtrl);   // the row outlives the manager; its changes reach nobody
    EXPECT_EQ(states.size(), 2u);
    EXPECT_FALSE(cell->getSwitchCtrlState());
}

TEST_F(KestoCellsTest, FileNamesWidenToTheirTextAndTheBadgeIsRound) {
    manager->getTableCell(KestoTableCellTypeMultilineImage);
    const auto label = manager->getTableFileNameObject();
    ASSERT_TRUE(label);
    // A copy of the frame, because the label is resized in place when the name is set.
    const platform::Rect before = label->frame();
    const std::string name = "A rather long file name that runs past the row.pdf";
    manager->setFileNameText(name);
    platform::TextStyle style;
    style.font = label->font();
    // The width follows the unwrapped text and may run past the row; origin and height do not
    // change.
    EXPECT_DOUBLE_EQ(label->frame().width(), platform::measureText(name, style).width);
    EXPECT_GT(label->frame().width(), before.width());
    EXPECT_EQ(label->frame().origin, before.origin);
    EXPECT_DOUBLE_EQ(label->frame().height(), before.height());

    const auto image = std::static_pointer_cast<KestoSingleImageTableViewCell>(manager->getTableCell(6));
    EXPECT_TRUE(image->BadgeImage->clipsToBounds());
    // A radius of half the width, together with clipping, makes the badge picture round.
    EXPECT_DOUBLE_EQ(image->BadgeImage->layer()->cornerRadius(), image->BadgeImage->frame().width() / 2);
}

TEST_F(KestoCellsTest, RendersArrowRowWithTextsAndArrow) {
    auto window = showWindow();
    window->setBackgroundColor(Color::white());
    const auto cell = std::static_pointer_cast<KestoSingleArrowHeadTableViewCell>(manager->getTableCell(3));
    cell->setBackgroundColor(Color::white());
    cell->setFrame({0, 100, 320, 44});
    window->addSubview(cell);
    manager->setFileNameText("Storage");
    manager->setContentText("12 GB");
    // Stops here if the arrow picture could not be loaded, as the search for its ink below would
    // then say nothing about drawing.
    ASSERT_TRUE(cell->arrowImage->image());

    platform::ui::UIDriver ui;
    TemporarySandbox sandbox;
    const std::string path = sandbox.home() + "/cells.png";
    ASSERT_TRUE(ui.saveScreenshot(path));
    const Image screen = Image::fromFile(path).withScale(2);
    // Finds what differs from white inside a part of the row. Part frames are relative to the row,
    // which sits at y 100, hence the offset.
    const auto inkOf = [&](const platform::ui::View& view) {
        return uitest::inkBox(screen, view.frame().offsetBy(0, 100), Color::white());
    };
    EXPECT_FALSE(inkOf(*cell->leftLab).isNull());
    const platform::Rect content = inkOf(*cell->rightLab);
    ASSERT_FALSE(content.isNull());
    // The text's last ink lies within 2 points of the label's right edge, a tolerance for the
    // blank space beside a glyph.
    EXPECT_NEAR(content.maxX(), cell->rightLab->frame().maxX(), 2);   // right aligned
    EXPECT_FALSE(inkOf(*cell->arrowImage).isNull());
}

}  // namespace
