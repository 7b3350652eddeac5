#include "platform/ui/text_view.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/graphics/context.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/touch.h"

namespace platform::ui {

CV_REGISTER_CLASS(TextView, "UITextView", "UIScrollView");

TextView::TextView() : TextView(Rect{}) {}

TextView::TextView(const Rect& frame) : ScrollView(frame) {
    style_.font = Font::system(12);
    style_.numberOfLines = 0;
    style_.lineBreakMode = LineBreakMode::WordWrap;
}

TextView::~TextView() = default;

void TextView::setDelegate(const std::shared_ptr<TextViewDelegate>& delegate) {
    delegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TextView::setText(std::string text) {
    CV_ASSERT_MAIN_THREAD();
    text_ = std::move(text);
    setNeedsLayout();
    setNeedsDisplay();
}

void TextView::setFont(Font font) {
    style_.font = std::move(font);
    setNeedsLayout();
    setNeedsDisplay();
}

void TextView::setTextColor(Color color) {
    style_.color = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    style_.alignment = alignment;
    setNeedsDisplay();
}

void TextView::setTextContainerInset(EdgeInsets inset) {
    inset_ = inset;
    setNeedsLayout();
    setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    if (!editable && editing_) resignFirstResponder();
}

// --- Editing ---

bool TextView::becomeFirstResponder() {
    CV_ASSERT_MAIN_THREAD();
    if (editing_ && isFirstResponder()) return true;
    if (!editable_) return false;
    const auto delegate = delegate_.lock();
    if (delegate && !delegate->textViewShouldBeginEditing(*this)) return false;
    if (!ScrollView::becomeFirstResponder()) return false;
    editing_ = true;
    if (delegate) delegate->textViewDidBeginEditing(*this);
    NotificationCenter::defaultCenter().post(kTextViewTextDidBeginEditingNotification, this);
    return true;
}

bool TextView::resignFirstResponder() {
    CV_ASSERT_MAIN_THREAD();
    if (!editing_) return ScrollView::resignFirstResponder();
    const auto delegate = delegate_.lock();
    if (delegate && !delegate->textViewShouldEndEditing(*this)) return false;
    if (!ScrollView::resignFirstResponder()) return false;
    editing_ = false;
    if (delegate) delegate->textViewDidEndEditing(*this);
    NotificationCenter::defaultCenter().post(kTextViewTextDidEndEditingNotification, this);
    return true;
}

bool TextView::replace(TextRange range, const std::string& replacement) {
    const auto delegate = delegate_.lock();
    if (delegate && !delegate->textViewShouldChangeTextInRange(*this, range, replacement)) return false;
    text_ = text::utf16Prefix(text_, range.location) + replacement +
            text::utf16Substring(text_, range.location + range.length, std::numeric_limits<std::size_t>::max() / 2);
    setNeedsDisplay();
    // The content grows with the text; its end comes into view.
    layoutSubviews();
    const Size content = contentSize();
    scrollRectToVisible({0, std::max(0.0, content.height - 1), 1, 1}, false);
    if (delegate) delegate->textViewDidChange(*this);
    NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, this);
    return true;
}

void TextView::insertText(std::string_view text) {
    CV_ASSERT_MAIN_THREAD();
    if (!editable_ || text.empty()) return;
    const auto keep = shared_from_this();
    replace({text::utf16Length(text_), 0}, std::string(text));
}

void TextView::deleteBackward() {
    CV_ASSERT_MAIN_THREAD();
    if (!editable_) return;
    if (text_.empty()) {
        // The delete key on an empty text still asks the delegate, with an empty range.
        if (const auto delegate = delegate_.lock()) delegate->textViewShouldChangeTextInRange(*this, {0, 0}, {});
        return;
    }
    std::size_t at = text_.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text_[at]) & 0xC0) == 0x80) --at;
    const std::size_t units = text_.size() - at == 4 ? 2 : 1;
    replace({text::utf16Length(text_) - units, units}, {});
}

void TextView::touchesEnded(const Touches& touches, const Event& event) {
    ScrollView::touchesEnded(touches, event);
    if (!editing_ && editable_ && !isDragging()) becomeFirstResponder();
}

// --- Layout and drawing ---

Size TextView::textSize() const {
    if (text_.empty()) return {};
    const double width = std::max(0.0, bounds().width() - inset_.left - inset_.right);
    return measureText(text_, style_, {width, kUnbounded});
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    const double height = std::ceil(textSize().height) + inset_.top + inset_.bottom;
    setContentSize({bounds().width(), std::max(height, 0.0)});
}

void TextView::draw(GraphicsContext& context, const Rect&) {
    if (text_.empty()) return;
    // In the content's coordinates: the bounds' origin is the offset.
    const Size size = textSize();
    const double width = std::max(0.0, bounds().width() - inset_.left - inset_.right);
    drawText(context, text_, style_, {inset_.left, inset_.top, width, std::ceil(size.height)});
}

}   // namespace platform::ui
