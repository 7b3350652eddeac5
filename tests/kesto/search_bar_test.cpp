// The kit's search bar: the idle layout, activation with its callbacks and the active layout on the
// clock, typing and the search key, cancelling, the shared bars, and a rendered idle bar.
#include <gtest/gtest.h>

#include "kesto/KestoSearchBar.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "platform/ui/test_views.h"
#include "platform/ui/ui_fixture.h"
#include "support/sandbox_fixture.h"

using platform::Color;
using platform::Rect;

namespace {

// Each test gets its own bar in a fresh window, and four callbacks write to one log, so a test can
// compare the order of events of different kinds. The frame numbers in the tests assume a window
// 320 points wide.
class KestoSearchBarTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        window->setBackgroundColor(Color::white());
        strip = KestoSearchBar::makeSearchBar();
        strip->setVerticalOffset(64);
        window->addSubview(strip);
        raw = strip->rawSearchBar();
        raw->setSearchBarActiveCallBack([this] { log.push_back("active"); });
        raw->setSearchTextChangedCallBack([this](const std::string& t) { log.push_back("text " + t); });
        // The text and search callbacks both receive the whole current text, not the last key, so
        // typing "ab" logs "text a" and then "text ab".
        raw->setSearchBarDidTapSearchCallBack([this](const std::string& t) { log.push_back("search " + t); });
        raw->setCancelSearchBtnClickCallBack([this] { log.push_back("cancel"); });
        window->layoutIfNeeded();
    }

    // Taps the field and then moves the clock on in two steps, because the active frames are
    // reached over time and not at the tap itself. Tests that read the active layout call this
    // first.
    void activate() {
        ui.tap(*raw->textField());
        advanceAndRun(0.05);
        advanceAndRun(0.3);
    }

    std::shared_ptr<platform::ui::Window> window;
    std::shared_ptr<KestoSearchBar> strip;
    std::shared_ptr<KestoRawSearchBar> raw;
    std::vector<std::string> log;
    platform::ui::UIDriver ui;
};

TEST_F(KestoSearchBarTest, IdleLayoutCentresThePlaceholder) {
    EXPECT_EQ(strip->frame(), Rect(0, 64, 320, 44));
    // The bar keeps 8 points free on both sides, 320 - 16 = 304, and is centred in the strip's
    // height, (44 - 29) / 2 = 7.5.
    EXPECT_EQ(raw->frame(), Rect(8, 7.5, 304, 29));
    EXPECT_EQ(raw->textField()->frame(), Rect(0, 0, 304, 29));
    const auto& note = raw->noteView();
    EXPECT_EQ(note->searchPlaceholder()->text(), "搜索");
    // Icon and placeholder are centred as one block, and 304 / 2 = 152. The frame at rest equals
    // originFrame, which is also where cancelling has to bring the block back to.
    EXPECT_NEAR(note->frame().midX(), 152, 1e-9);
    EXPECT_EQ(note->frame(), note->originFrame());
    EXPECT_EQ(note->searchIconView()->frame(), Rect(8, 7.5, 14, 14));
    EXPECT_TRUE(note->searchIconView()->image());
    EXPECT_GE(raw->cancelBtn()->frame().x(), raw->bounds().width());   // outside: clipped away
    EXPECT_EQ(raw->cancelBtn()->title(), "取消");
}

TEST_F(KestoSearchBarTest, ActivationSlidesInTheCancelButton) {
    activate();
    EXPECT_EQ(log, (std::vector<std::string>{"active"}));
    const platform::Size cancel = raw->cancelBtnRealSize();
    // The 56 is made of 30 points left of the field, 10 between field and button, and the two 8
    // point margins of the bar. With a cancel button 30 wide the field is 234 wide and ends at
    // 264, and the button runs from 274 to 304.
    const double tw = 320 - cancel.width - 56;
    EXPECT_EQ(raw->textField()->frame(), Rect(30, 0, tw, 29));
    EXPECT_DOUBLE_EQ(raw->cancelBtn()->frame().maxX(), 304);   // at the bar's right edge
    EXPECT_DOUBLE_EQ(raw->cancelBtn()->frame().x(), raw->textField()->frame().maxX() + 10);
    ASSERT_TRUE(raw->cancelControl());
    // The control that takes the cancel tap begins where the field ends, so it covers the 10 point
    // gap as well as the button.
    EXPECT_EQ(raw->cancelControl()->frame(), Rect(tw + 30, 0, 304 - tw - 30, 29));
    EXPECT_DOUBLE_EQ(raw->noteView()->frame().x(), 0);
    // The placeholder changes hands: the centred label hides and the field's own placeholder shows
    // the same text. Cancelling reverses both, so the two are not seen together.
    EXPECT_TRUE(raw->noteView()->searchPlaceholder()->isHidden());
    EXPECT_EQ(raw->textField()->placeholder(), "搜索");
    EXPECT_TRUE(raw->textField()->isEditing());
}

TEST_F(KestoSearchBarTest, TypingSearchingAndCancelling) {
    activate();
    ui.pressReturn();   // empty: the search key does nothing
    ui.typeText("ab");
    ui.pressReturn();
    EXPECT_TRUE(raw->textField()->isEditing());   // the field keeps the focus
    ui.tap(*raw->cancelControl());
    // The first press of return left no entry, which is why there is just one "search". Cancelling
    // clears the text but adds no "text" entry for it.
    EXPECT_EQ(log, (std::vector<std::string>{"active", "text a", "text ab", "search ab", "cancel"}));
    // The idle state is read only after the clock has moved on, as the way back takes time too.
    advanceAndRun(0.1);
    EXPECT_EQ(raw->searchBarText(), "");
    EXPECT_EQ(raw->textField()->placeholder(), "");
    EXPECT_FALSE(raw->noteView()->searchPlaceholder()->isHidden());
    EXPECT_EQ(raw->noteView()->frame(), raw->noteView()->originFrame());
    EXPECT_EQ(raw->textField()->frame(), Rect(0, 0, 304, 29));
    EXPECT_TRUE(raw->cancelControl()->isHidden());
    EXPECT_FALSE(raw->textField()->isEditing());

    raw->setSearchBarText("quiet");   // no callback
    raw->cancelSearch();              // idle: the callback still runs
    EXPECT_EQ(log.back(), "cancel");
    // Five entries came from the first part and one from the cancel while idle. Setting the text
    // in code added none, or the count would be seven.
    EXPECT_EQ(log.size(), 6u);
    raw->resetNormalFrame();          // no callback, and none afterwards
    raw->cancelSearch();
    EXPECT_EQ(log.size(), 6u);
}

// A false answer stops the activation before anything changes: no "active" entry, no editing, no
// new frames. The cancel control is still null here, so code that uses it must allow for a bar
// that has not been activated.
TEST_F(KestoSearchBarTest, ShouldBeginMayKeepTheBarIdle) {
    raw->setSearchBarShouldBeginEditingCallBack([] { return false; });
    ui.tap(*raw->textField());
    advanceAndRun(0.5);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(raw->textField()->isEditing());
    EXPECT_EQ(raw->textField()->frame(), Rect(0, 0, 304, 29));
    EXPECT_FALSE(raw->cancelControl());
}

TEST_F(KestoSearchBarTest, SharedRawBarMovesToTheLastStripMadeFromIt) {
    const auto first = KestoSearchBar::shareSearchBar();
    EXPECT_EQ(first, KestoSearchBar::shareSearchBar());
    EXPECT_EQ(first->rawSearchBar(), KestoRawSearchBar::shareRawSearchBar());
    const auto second = KestoSearchBar::make();
    // A view has one superview at a time, so the strip made last takes the shared bar and the
    // earlier strip is left empty, although it was the shared strip itself.
    EXPECT_EQ(second->rawSearchBar()->superview(), second);
    EXPECT_TRUE(first->subviews().empty());
    // Private bars leave the shared one where it is.
    const auto own = KestoSearchBar::makeSearchBar();
    EXPECT_NE(own->rawSearchBar(), KestoRawSearchBar::shareRawSearchBar());
    EXPECT_EQ(KestoRawSearchBar::shareRawSearchBar()->superview(), second);
}

TEST_F(KestoSearchBarTest, RendersTheIdleField) {
    advanceAndRun(0.1);   // the idle transition the bar ran when it was built
    TemporarySandbox sandbox;
    const std::string path = sandbox.home() + "/search_bar.png";
    ASSERT_TRUE(ui.saveScreenshot(path));
    // The scale of 2 lets the samples below be given in window points instead of image pixels.
    const platform::Image screen = platform::Image::fromFile(path).withScale(2);
    const Color field = Color::rgb(227, 228, 230);
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {20, 80}), field));
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {300, 80}), field));
    // At y 66 the sample lies between the strip's top at 64 and the field's top at 71.5.
    EXPECT_TRUE(uitest::near(uitest::colorAt(screen, {160, 66}), Color::white()));   // the white strip
    // The note's frame is relative to the bar, whose origin in the window is x 8 and y 64 + 7.5 =
    // 71.5.
    const Rect note = raw->noteView()->frame().offsetBy(8, 71.5);
    EXPECT_FALSE(uitest::inkBox(screen, note, field).isNull());   // icon and placeholder
}

}  // namespace
