// Text fields: one line of editable text with a placeholder, a border, left and right views and a
// clear button. A tap starts editing: the delegate may refuse, else the field becomes the first
// responder (the keyboard shows) and sends its editing-began event. Typing asks the delegate
// whether to change the characters (a range in UTF-16 units, as the platform counts), then changes
// the text, sends the editing-changed event and posts kTextFieldTextDidChangeNotification; the
// return key asks should-return and sends editing-did-end-on-exit, which also ends editing when an
// action listens to it. Setting the text in code tells nobody. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/control.h"
#include "platform/ui/text_input_traits.h"

namespace platform::ui {

class Button;
class TextField;

inline constexpr const char* kTextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* kTextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";
inline constexpr const char* kTextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

// In the platform's numbering.
enum class TextBorderStyle { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
enum class TextFieldViewMode { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };
enum class ReturnKeyType {
    Default = 0,
    Go = 1,
    SearchEngine = 2,
    Join = 3,
    Next = 4,
    Route = 5,
    Search = 6,
    Send = 7,
    Yahoo = 8,
    Done = 9,
    EmergencyCall = 10
};
enum class KeyboardType {
    Default = 0,
    ASCIICapable = 1,
    NumbersAndPunctuation = 2,
    URL = 3,
    NumberPad = 4,
    PhonePad = 5,
    NamePhonePad = 6,
    EmailAddress = 7,
    DecimalPad = 8,
    Twitter = 9,
    WebSearch = 10
};

// A range of text in UTF-16 units.
struct TextRange {
    std::size_t location = 0, length = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Operations a delegate leaves out allow the change.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& field) { return true; }
    virtual void textFieldDidBeginEditing(TextField& field) {}
    virtual bool textFieldShouldEndEditing(TextField& field) { return true; }
    virtual void textFieldDidEndEditing(TextField& field) {}
    virtual bool textFieldShouldChangeCharacters(TextField& field, TextRange range, const std::string& replacement) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField& field) { return true; }
    virtual bool textFieldShouldReturn(TextField& field) { return true; }
};

class TextField : public Control, public KeyInput {
public:
    TextField();
    explicit TextField(const Rect& frame);
    ~TextField() override;

    // Held weakly.
    void setDelegate(const std::shared_ptr<TextFieldDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    // The system font of 17 points, black, natural alignment; the placeholder in light grey.
    const Font& font() const { return font_; }
    void setFont(Font font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    Color placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(Color color);
    TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);

    // Secure entry shows a bullet per character, to the screen and to the outline alike.
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    // What the field asks of the keyboard (text_input_traits.h); typing applies the capitalisation.
    TextAutocapitalizationType autocapitalizationType() const { return traits_.autocapitalizationType; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { traits_.autocapitalizationType = type; }
    TextAutocorrectionType autocorrectionType() const { return traits_.autocorrectionType; }
    void setAutocorrectionType(TextAutocorrectionType type) { traits_.autocorrectionType = type; }
    KeyboardAppearance keyboardAppearance() const { return traits_.keyboardAppearance; }
    void setKeyboardAppearance(KeyboardAppearance appearance) { traits_.keyboardAppearance = appearance; }
    TextInputTraits textInputTraits() const override { return traits_; }

    bool isEditing() const { return editing_; }
    // The clear button (shown by the clear button mode while there is text).
    const std::shared_ptr<Button>& clearButton() const { return clearButton_; }

    // Editing: typing inserts at the end; "\n" is the return key.
    void insertText(std::string_view text) override;
    // Deletes the last character (through should-change).
    void deleteBackward();
    // What the return key does.
    void pressReturn();
    // What the clear button does: asks should-clear, then empties the text (a change).
    void clearText();

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool acceptsTextInput() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Geometry the layout and drawing use.
    virtual Rect borderRectForBounds(const Rect& bounds) const { return bounds; }
    virtual Rect textRectForBounds(const Rect& bounds) const;
    virtual Rect placeholderRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
    virtual Rect editingRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
    virtual Rect clearButtonRectForBounds(const Rect& bounds) const;
    virtual Rect leftViewRectForBounds(const Rect& bounds) const;
    virtual Rect rightViewRectForBounds(const Rect& bounds) const;

    // One line of the font, with the border's padding.
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    // Draws the placeholder of an empty field in the placeholder rectangle: one line in the
    // placeholder colour, placed by the content alignment. Subclasses draw their own.
    virtual void drawPlaceholderInRect(GraphicsContext& context, const Rect& rect);
    void touchesEnded(const Touches& touches, const Event& event) override;

    // The text as shown (bullets when secure), else the placeholder.
    std::string displayedText() const override;
    // The control's states, and "editing", "placeholder" where they hold.
    std::string displayedState() const override;

private:
    // Replaces a range through the delegate; true when the text changed.
    bool replace(TextRange range, const std::string& replacement);
    void textChanged();
    // One line of text in the area, in the field's font and alignment.
    void drawLine(GraphicsContext& context, const std::string& shown, Color color, const Rect& area);
    bool shows(TextFieldViewMode mode) const;
    bool showsClearButton() const;
    std::string shownText() const;

    std::weak_ptr<TextFieldDelegate> delegate_;
    std::string text_, placeholder_;
    Font font_;
    Color textColor_ = Color::black();
    Color placeholderColor_ = Color::white(0.7);
    TextAlignment textAlignment_ = TextAlignment::Natural;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    bool secure_ = false;
    bool clearsOnBeginEditing_ = false;
    bool editing_ = false;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    KeyboardType keyboardType_ = KeyboardType::Default;
    TextInputTraits traits_;
    std::shared_ptr<View> leftView_, rightView_;
    std::shared_ptr<Button> clearButton_;
};

}   // namespace platform::ui
