// Text views: scrolling multi-line text, editable at first. A tap starts editing (the delegate may
// refuse), typing goes through the delegate's should-change (a range in UTF-16 units) and tells
// of the change, like a text field; the return key types a new line. The content size follows the
// text, and the end of the text is scrolled into view as it is typed. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_provider.h"

namespace platform::ui {

class TextView;

inline constexpr const char* kTextViewTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* kTextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";
inline constexpr const char* kTextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

// Operations a delegate leaves out allow the change or do nothing. It is the scroll view's
// delegate too.
class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView& view) { return true; }
    virtual void textViewDidBeginEditing(TextView& view) {}
    virtual bool textViewShouldEndEditing(TextView& view) { return true; }
    virtual void textViewDidEndEditing(TextView& view) {}
    virtual bool textViewShouldChangeTextInRange(TextView& view, TextRange range, const std::string& replacement) {
        return true;
    }
    virtual void textViewDidChange(TextView& view) {}
};

class TextView : public ScrollView, public TextProvider, public KeyInput {
public:
    TextView();
    explicit TextView(const Rect& frame);
    ~TextView() override;

    // Held weakly; also the scroll view's delegate.
    void setDelegate(const std::shared_ptr<TextViewDelegate>& delegate);
    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }

    const std::string& text() const { return text_; }
    void setText(std::string text);
    // The system font of 12 points, black, natural alignment.
    const Font& font() const { return style_.font; }
    void setFont(Font font);
    Color textColor() const { return style_.color; }
    void setTextColor(Color color);
    TextAlignment textAlignment() const { return style_.alignment; }
    void setTextAlignment(TextAlignment alignment);
    // Around the text inside the content.
    EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(EdgeInsets inset);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }

    bool isEditing() const { return editing_; }
    void insertText(std::string_view text) override;
    void deleteBackward();

    bool canBecomeFirstResponder() const override { return editable_; }
    bool acceptsTextInput() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void layoutSubviews() override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    void touchesEnded(const Touches& touches, const Event& event) override;

    std::string displayedText() const override { return text_; }
    std::string displayedState() const override { return editing_ ? "editing" : ""; }

private:
    bool replace(TextRange range, const std::string& replacement);
    Size textSize() const;

    std::weak_ptr<TextViewDelegate> delegate_;
    std::string text_;
    TextStyle style_;
    EdgeInsets inset_{8, 5, 8, 5};
    bool editable_ = true;
    bool editing_ = false;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    KeyboardType keyboardType_ = KeyboardType::Default;
};

}   // namespace platform::ui
