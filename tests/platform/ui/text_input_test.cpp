// Text fields, text views and search bars typed into through the UI driver and their delegates.
#include "platform/ui/text_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/driver.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/segmented_control.h"
#include "platform/ui/text_view.h"
#include "test_views.h"
#include "ui_fixture.h"

using platform::ui::Control;
using platform::ui::ControlEvents;
using platform::ui::SearchBar;
using platform::ui::SearchBarDelegate;
using platform::ui::TextField;
using platform::ui::TextFieldDelegate;
using platform::ui::TextRange;
using platform::ui::TextView;
using platform::ui::UIDriver;
using uitest::addSubview;

namespace {

// A delegate that keeps at most `limit` UTF-16 units of digits and notes each call.
class DigitsDelegate : public TextFieldDelegate {
public:
    // Calls are logged in arrival order and compared as a whole list, so a missing, extra or
    // misplaced call fails the test. Clear it between phases, or earlier entries will show up in
    // the next comparison.
    std::vector<std::string> calls;
    std::size_t limit = 6;
    // When false, the begin request is still logged before it is refused.
    bool allowBegin = true;

    bool textFieldShouldBeginEditing(TextField&) override {
        calls.push_back("should-begin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField&) override { calls.push_back("did-begin"); }
    void textFieldDidEndEditing(TextField&) override { calls.push_back("did-end"); }
    // The log entry is written before the decision, so refused keystrokes appear in it too: "a"
    // typed after "12" leaves change 2,0 "a" although the text stays "12".
    bool textFieldShouldChangeCharacters(TextField& field, TextRange range, const std::string& replacement) override {
        calls.push_back("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " \"" +
                        replacement + "\"");
        // An empty replacement contains no non-digit, so it counts as digits and a pure removal
        // passes this check.
        const bool digits = replacement.find_first_not_of("0123456789") == std::string::npos;
        // This is the length the text would have after the edit: what is there, less the replaced
        // range, plus the new text. With "124567" in the field, typing "8" gives 6 - 0 + 1 = 7,
        // over the limit of 6, and is refused. size() counts bytes, which matches the range's
        // units as long as the text is digits.
        return digits && field.text().size() - range.length + replacement.size() <= limit;
    }
    bool textFieldShouldReturn(TextField&) override {
        calls.push_back("return");
        return true;
    }
};

// Notes where it is asked to draw its placeholder.
class NotingPlaceholderField : public TextField {
public:
    using TextField::TextField;
    std::vector<platform::Rect> placeholderRects;
    // Records the rectangle without calling the base class, so this field paints no placeholder;
    // the tests look at how often and where it was asked to.
    void drawPlaceholderInRect(platform::GraphicsContext&, const platform::Rect& rect) override {
        placeholderRects.push_back(rect);
    }
};

class TextInputTest : public uitest::UiTest {
protected:
    void SetUp() override {
        // This override replaces the base fixture's SetUp, so the base version has to be called
        // explicitly.
        UiTest::SetUp();
        window = showWindow();
    }

    // GoogleTest builds a new fixture object for each test, so no test sees views or a focused
    // field left by another.
    std::shared_ptr<platform::ui::Window> window;
    UIDriver ui;
};

}   // namespace

TEST_F(TextInputTest, TypingGoesThroughTheDelegate) {
    auto field = addSubview<TextField>(*window, {20, 100, 200, 30});
    field->setPlaceholder("Verification code");
    auto delegate = std::make_shared<DigitsDelegate>();
    field->setDelegate(delegate);
    int changed = 0, began = 0;
    field->addAction("changed", ControlEvents::EditingChanged,
                     [&](Control&, const platform::ui::Event*) { ++changed; });
    field->addAction("began", ControlEvents::EditingDidBegin, [&](Control&, const platform::ui::Event*) { ++began; });
    int notified = 0;
    // Observing with the field as the sender ties the count to this field's changes. The callback
    // captures a local by reference, so it must not be run after the test body ends.
    const auto token = platform::NotificationCenter::defaultCenter().observe(
        platform::ui::kTextFieldTextDidChangeNotification, field.get(),
        [&](const platform::Notification&) { ++notified; });

    // Four keys are typed and "a" is refused, so the change action and the notification each fire
    // three times. "3" is then offered at position 2, because the refused key did not move the
    // insertion point.
    ui.typeText("Verification code", "12a3");   // found by its placeholder
    EXPECT_EQ(field->text(), "123");
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(platform::ui::Keyboard::isVisible());
    EXPECT_EQ(began, 1);
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"should-begin", "did-begin", "change 0,0 \"1\"",
                                                         "change 1,0 \"2\"", "change 2,0 \"a\"", "change 2,0 \"3\""}));

    delegate->calls.clear();
    field->deleteBackward();
    EXPECT_EQ(field->text(), "12");
    // "4" to "7" fill "12" up to "124567"; "8" would be the seventh digit and is dropped.
    ui.typeText("45678");   // the delegate stops at six digits
    EXPECT_EQ(field->text(), "124567");
    delegate->calls.clear();
    // The delegate's true answer does not by itself end editing, as the check on isEditing below
    // shows.
    ui.pressReturn();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"return"}));
    EXPECT_TRUE(field->isEditing());   // nothing listens to end-on-exit

    // The action's body is empty on purpose: having a listener for this event is enough for return
    // to end editing.
    field->addAction("done", ControlEvents::EditingDidEndOnExit, [](Control&, const platform::ui::Event*) {});
    ui.pressReturn();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(delegate->calls.back(), "did-end");
    field->setText("99");   // in code: nobody is told
    // Eight is 3 from the first typing, 1 from the deletion and 4 from the accepted digits "4567".
    // The refused keys and setText add nothing.
    EXPECT_EQ(notified, 8);
}

TEST_F(TextInputTest, RefusedBeginAndSecureEntryAndClearButton) {
    auto field = addSubview<TextField>(*window, {20, 100, 200, 30});
    field->setPlaceholder("Password");
    auto delegate = std::make_shared<DigitsDelegate>();
    delegate->allowBegin = false;
    field->setDelegate(delegate);
    // The driver finds the field, but the delegate refuses to begin editing, and typeText reports
    // that by throwing instead of silently typing nothing.
    EXPECT_THROW(ui.typeText("Password", "1"), std::runtime_error);
    EXPECT_FALSE(field->isEditing());

    // The digits delegate has to go first, since it would refuse both the start of editing and the
    // letters typed below.
    field->setDelegate(nullptr);
    field->setSecureTextEntry(true);
    field->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
    // The emoji takes two UTF-16 units, so the text has 2 + 2 + 2 = 6 units and shows as six
    // bullets.
    ui.typeText("Password", "pa😀ss");
    EXPECT_EQ(field->text(), "pa😀ss");
    // One bullet per UTF-16 unit, as the platform shows it; the text itself never shows.
    EXPECT_EQ(field->displayedText(), "\u2022\u2022\u2022\u2022\u2022\u2022");
    // The search is case-sensitive, so the placeholder "Password" cannot match "pa"; a hit would
    // come from the secret text.
    EXPECT_EQ(ui.outline().find("pa"), std::string::npos);
    // The deletions go from "pa😀ss" to "pa😀s", then "pa😀", then "pa". Deleting by single units
    // would take a fourth step and leave half a surrogate pair in between.
    field->deleteBackward();
    field->deleteBackward();
    field->deleteBackward();   // the emoji goes whole
    EXPECT_EQ(field->text(), "pa");

    // The mode is WhileEditing and the field is still being edited, so the button must be showing
    // before the driver taps it.
    ASSERT_FALSE(field->clearButton()->isHidden());
    ui.tap("Clear text");
    EXPECT_EQ(field->text(), "");
    // Secure entry masks the text but not the placeholder, which is readable again once the field
    // is empty.
    EXPECT_EQ(field->displayedText(), "Password");
    EXPECT_NE(field->displayedState().find("placeholder"), std::string::npos);
}

TEST_F(TextInputTest, PlaceholderIsDrawnThroughItsOwnOperationWhileEmpty) {
    auto field = addSubview<NotingPlaceholderField>(*window, {20, 100, 200, 40});
    field->setPlaceholder("Number");
    ui.screenshot();
    // One screenshot asks for the placeholder once. The assertion stops the test here if the list
    // is empty, so the index below stays in range.
    ASSERT_EQ(field->placeholderRects.size(), 1u);
    EXPECT_EQ(field->placeholderRects[0], field->placeholderRectForBounds(field->bounds()));
    ui.typeText("Number", "7");
    ui.screenshot();
    EXPECT_EQ(field->placeholderRects.size(), 1u);   // the text is drawn, not the placeholder
    // Emptying the text alone would bring the placeholder back, so both are cleared to reach the
    // case with nothing to draw.
    field->setText("");
    field->setPlaceholder("");
    ui.screenshot();
    EXPECT_EQ(field->placeholderRects.size(), 1u);   // nothing to draw
}

TEST_F(TextInputTest, LeftAndRightViewsFollowTheirModes) {
    auto field = addSubview<TextField>(*window, {20, 100, 200, 30});
    field->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
    auto left = std::make_shared<platform::ui::View>(platform::Rect{0, 0, 30, 20});
    field->setLeftView(left);
    field->setLeftViewMode(platform::ui::TextFieldViewMode::UnlessEditing);
    // Layout is forced before the hidden state and frame are read, here and again after editing
    // begins.
    field->layoutIfNeeded();
    EXPECT_FALSE(left->isHidden());
    // The 20-point view is centred in the 30-point field: (30 - 20) / 2 = 5.
    EXPECT_EQ(left->frame(), (platform::Rect{0, 5, 30, 20}));
    // The text starts at the left view's right edge, 0 + 30. Once editing hides the view, the
    // start moves back to 7.
    EXPECT_EQ(field->textRectForBounds(field->bounds()).x(), 30);
    field->becomeFirstResponder();
    field->layoutIfNeeded();
    EXPECT_TRUE(left->isHidden());
    EXPECT_EQ(field->textRectForBounds(field->bounds()).x(), 7);
}

TEST_F(TextInputTest, TextViewTypesLinesAndGrowsItsContent) {
    auto view = addSubview<TextView>(*window, {20, 100, 200, 60});
    // The driver finds the text view by this label.
    view->setAccessibilityLabel("Comment");
    class Delegate : public platform::ui::TextViewDelegate {
    public:
        int changes = 0;
        bool textViewShouldChangeTextInRange(TextView&, TextRange, const std::string& text) override {
            // Comparing with the whole string works because the driver types one character at a
            // time; a pasted "one#" would pass.
            return text != "#";
        }
        void textViewDidChange(TextView&) override { ++changes; }
    };
    auto delegate = std::make_shared<Delegate>();
    view->setDelegate(delegate);
    ui.typeText("Comment", "one#\ntwo\nthree\nfour\nfive\nsix");
    EXPECT_EQ(view->text(), "one\ntwo\nthree\nfour\nfive\nsix");
    // The input has 28 characters: 22 letters, 5 line breaks and the refused "#". The 27 accepted
    // ones each report one change.
    EXPECT_EQ(delegate->changes, 27);
    EXPECT_TRUE(view->isEditing());
    // Six lines of text give a lower bound for the content height, leaving room for any padding
    // around them.
    const double lines = 6 * view->font().lineHeight();
    EXPECT_GE(view->contentSize().height, lines);
    // The end of the text is in view.
    EXPECT_NEAR(view->contentOffset().y, view->contentSize().height - 60, 1);
    view->setEditable(false);
    EXPECT_FALSE(view->isEditing());
}

TEST_F(TextInputTest, SearchBarReportsTypingCancelAndScope) {
    auto bar = addSubview<SearchBar>(*window, {0, 100, 320, 88});
    bar->setPlaceholder("Search files");
    bar->setShowsCancelButton(true);
    bar->setScopeButtonTitles({"All", "Photos", "Videos"});
    bar->setShowsScopeBar(true);
    class Delegate : public SearchBarDelegate {
    public:
        std::vector<std::string> calls;
        void searchBarTextDidBeginEditing(SearchBar&) override { calls.push_back("begin"); }
        void searchBarTextDidChange(SearchBar&, const std::string& text) override { calls.push_back("text " + text); }
        void searchBarSearchButtonClicked(SearchBar&) override { calls.push_back("search"); }
        void searchBarCancelButtonClicked(SearchBar& bar) override {
            calls.push_back("cancel");
            // Resigning here is what brings the final "end" call, after "cancel". Neither return
            // nor the scope tap ends editing, as the expected order shows.
            bar.resignFirstResponder();
        }
        void searchBarTextDidEndEditing(SearchBar&) override { calls.push_back("end"); }
        void searchBarSelectedScopeButtonIndexDidChange(SearchBar&, std::int64_t index) override {
            calls.push_back("scope " + std::to_string(index));
        }
    };
    auto delegate = std::make_shared<Delegate>();
    bar->setDelegate(delegate);
    ui.typeText("Search files", "ab");
    ui.pressReturn();
    ui.tap("Photos");
    // The cancel button is found by its displayed title, 取消 ("Cancel").
    ui.tap("取消");
    EXPECT_EQ(delegate->calls,
              (std::vector<std::string>{"begin", "text a", "text ab", "search", "scope 1", "cancel", "end"}));
    // Cancelling leaves the typed text in place.
    EXPECT_EQ(bar->text(), "ab");
    EXPECT_EQ(bar->selectedScopeButtonIndex(), 1);

    // Hiding the cancel button, animated: the field takes the whole width at once (in its model).
    const double narrow = bar->textField()->frame().width();
    bar->setShowsCancelButton(false, true);
    EXPECT_DOUBLE_EQ(bar->textField()->frame().width(), 320 - 16);
    EXPECT_GT(bar->textField()->frame().width(), narrow);
    EXPECT_TRUE(bar->cancelButton()->isHidden());
}

TEST_F(TextInputTest, TheKeyboardCapitalisesAsTheFieldAsksAndServesItsTraits) {
    using platform::ui::KeyboardAppearance;
    using platform::ui::TextAutocapitalizationType;
    struct Case {
        TextAutocapitalizationType type;
        // The text already in front of the insertion point. It decides whether the typed text
        // starts a new word or sentence, and it is not part of the result.
        const char* before;
        const char* typed;
        const char* result;
    };
    // Words: "yz" after "x" continues a word and stays lower case, and "9a" begins with a digit,
    // so its "a" stays too. Sentences: a full stop counts when a space follows, so "e.g.x" gets
    // just its first capital, which it owes to "yes! ". Characters without case, such as 名字, pass
    // through unchanged.
    for (const Case& c : {Case{TextAutocapitalizationType::None, "", "new folder. ok", "new folder. ok"},
                          Case{TextAutocapitalizationType::Words, "", "new  folder\tb", "New  Folder\tB"},
                          Case{TextAutocapitalizationType::Words, "my", " trip", " Trip"},
                          Case{TextAutocapitalizationType::Words, "x", "yz 9a", "yz 9a"},
                          Case{TextAutocapitalizationType::Sentences, "", "hi. so? yes! e.g.x ok", "Hi. So? Yes! E.g.x ok"},
                          Case{TextAutocapitalizationType::Sentences, "Done.", " next", " Next"},
                          Case{TextAutocapitalizationType::AllCharacters, "", "abc 名字 z9", "ABC 名字 Z9"}}) {
        // Names the failing case by its typed text, since all cases share one expectation.
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(platform::ui::applyAutocapitalization(c.before, c.typed, c.type), c.result);
    }

    // Typed a character at a time, as the driver does.
    auto words = addSubview<TextField>(*window, {20, 100, 200, 30});
    words->setPlaceholder("Name");
    words->setAutocapitalizationType(TextAutocapitalizationType::Words);
    words->setKeyboardAppearance(KeyboardAppearance::Alert);
    auto plain = addSubview<TextField>(*window, {20, 140, 200, 30});
    plain->setPlaceholder("Code");
    EXPECT_EQ(platform::ui::Keyboard::traits(), platform::ui::TextInputTraits{});   // hidden
    // Each key is judged against the text already in the field: the "i" of "in" becomes a capital
    // because "Holiday " stands before it.
    ui.typeText("Name", "holiday in rome");
    EXPECT_EQ(words->text(), "Holiday In Rome");
    // The field was set to Alert and is read back as Dark: the test treats the two as the same
    // appearance.
    EXPECT_EQ(platform::ui::Keyboard::traits().keyboardAppearance, KeyboardAppearance::Dark);
    EXPECT_EQ(platform::ui::Keyboard::traits().autocapitalizationType, TextAutocapitalizationType::Words);
    ui.typeText("Code", "abc");   // the keyboard stays up and serves the next field's traits
    EXPECT_EQ(plain->text(), "abc");
    EXPECT_TRUE(platform::ui::Keyboard::isVisible());
    // This field set no traits, so the defaults must be served; anything left over from the first
    // field would show up here.
    EXPECT_EQ(platform::ui::Keyboard::traits(), platform::ui::TextInputTraits{});
}
