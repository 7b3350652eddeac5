/*
 * Edits a single line of text at its end and draws it, with optional views at either side and a
 * clear button. Typing and deletion go through replace(), where the delegate can refuse them;
 * accepted changes and clearText() end in textChanged(), the one place that announces a change.
 * setText() stays outside that path and tells nobody. The editing flag, together with whether
 * there is text, decides which side items show and so how much room the text gets. Text is held as
 * UTF-8 while ranges count UTF-16 units.
 */
#include "platform/ui/text_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "platform/graphics/context.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/touch.h"

namespace platform::ui {

CV_REGISTER_CLASS(TextField, "UITextField", "UIControl");

namespace {

constexpr double kPadding = 7;   // inside a border, left and right
constexpr double kClearButtonSize = 19;
constexpr double kBorderedHeight = 30;   // a bordered field's fitting height, at least
const char* const kBullet = "\u2022";

// UTF-16 units of the last character of non-empty UTF-8 text.
std::size_t lastCharacterUnits(std::string_view text) {
    // Steps back over UTF-8 continuation bytes to the lead byte; a four-byte character is a
    // surrogate pair in UTF-16. The euro sign (3 bytes) gives 1, an emoji of 4 bytes gives 2.
    // Empty text would wrap size() - 1, so deleteBackward() checks for it first.
    std::size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return text.size() - at == 4 ? 2 : 1;
}

}   // namespace

TextField::TextField() : TextField(Rect{}) {}

TextField::TextField(const Rect& frame) : Control(frame), font_(Font::system(17)) {
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
    auto clear = std::make_shared<Button>(ButtonType::Custom);
    clear->setTitle("\u00D7");   // the multiplication sign: every face of the renderer has it
    clear->setTitleColor(Color::white(0.6));
    clear->titleLabel()->setFont(Font::system(13));
    clear->setAccessibilityLabel("Clear text");
    clear->addAction("clearText", ControlEvents::TouchUpInside, [this](Control&, const Event*) { clearText(); });
    clear->setHidden(true);
    addSubview(clear);
    clearButton_ = std::move(clear);
}

TextField::~TextField() = default;

// --- Properties ---

void TextField::setText(std::string text) {
    CV_ASSERT_MAIN_THREAD();
    // No EditingChanged event or notification is sent for text set by code. Layout is requested
    // below because the clear button depends on whether there is text.
    text_ = std::move(text);
    setNeedsDisplay();
    setNeedsLayout();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(Font font) {
    font_ = std::move(font);
    setNeedsDisplay();
}

void TextField::setTextColor(Color color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setPlaceholderColor(Color color) {
    placeholderColor_ = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    textAlignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    borderStyle_ = style;
    setNeedsDisplay();
    setNeedsLayout();
}

void TextField::setSecureTextEntry(bool secure) {
    secure_ = secure;
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearButtonMode_ = mode;
    setNeedsLayout();
}

void TextField::setLeftView(std::shared_ptr<View> view) {
    // Removed only while still a child of this field; a view since moved to another parent stays
    // there.
    if (leftView_ && leftView_->superview().get() == this) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_) addSubview(leftView_);
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    leftViewMode_ = mode;
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> view) {
    if (rightView_ && rightView_->superview().get() == this) rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    if (rightView_) addSubview(rightView_);
    setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    rightViewMode_ = mode;
    setNeedsLayout();
}

// --- Editing ---

bool TextField::becomeFirstResponder() {
    CV_ASSERT_MAIN_THREAD();
    if (editing_ && isFirstResponder()) return true;
    if (!isEnabled()) return false;
    const auto delegate = delegate_.lock();
    if (delegate && !delegate->textFieldShouldBeginEditing(*this)) return false;
    if (!Control::becomeFirstResponder()) return false;
    // State changes come before the callbacks, so the delegate, actions and observers meet a field
    // already in editing, with its text cleared if so set. That clearing sends no EditingChanged.
    editing_ = true;
    if (clearsOnBeginEditing_) text_.clear();
    setNeedsDisplay();
    setNeedsLayout();
    if (delegate) delegate->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEvents::EditingDidBegin);
    NotificationCenter::defaultCenter().post(kTextFieldTextDidBeginEditingNotification, this);
    return true;
}

bool TextField::resignFirstResponder() {
    CV_ASSERT_MAIN_THREAD();
    if (!editing_) return Control::resignFirstResponder();
    const auto delegate = delegate_.lock();
    if (delegate && !delegate->textFieldShouldEndEditing(*this)) return false;
    if (!Control::resignFirstResponder()) return false;
    editing_ = false;
    setNeedsDisplay();
    setNeedsLayout();
    if (delegate) delegate->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvents::EditingDidEnd);
    NotificationCenter::defaultCenter().post(kTextFieldTextDidEndEditingNotification, this);
    return true;
}

// The range counts UTF-16 units although text_ is UTF-8, hence the text:: helpers: in the letter
// a, a two-unit emoji and the letter b, replacing {1, 2} with nothing leaves ab. A refusal by the
// delegate returns false before anything changes.
bool TextField::replace(TextRange range, const std::string& replacement) {
    const auto delegate = delegate_.lock();
    if (delegate && !delegate->textFieldShouldChangeCharacters(*this, range, replacement)) return false;
    // The suffix asks for everything to the end; half the largest size leaves room to add the
    // start without wrapping around.
    text_ = text::utf16Prefix(text_, range.location) + replacement +
            text::utf16Substring(text_, range.location + range.length, std::numeric_limits<std::size_t>::max() / 2);
    textChanged();
    return true;
}

void TextField::textChanged() {
    setNeedsDisplay();
    setNeedsLayout();
    sendActionsForControlEvents(ControlEvents::EditingChanged);
    NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
}

void TextField::insertText(std::string_view text) {
    CV_ASSERT_MAIN_THREAD();
    // Delegates and actions run inside the loop and may release the field, so it holds itself
    // until the end. This needs a field owned by a shared_ptr.
    const auto keep = shared_from_this();
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        // A line break is a press of return, not text: ab, a break and cd insert ab, press return,
        // then insert cd. A leading break makes no empty replacement, and after a trailing one the
        // loop ends.
        if (newline != 0) {
            const std::string part =
                applyAutocapitalization(text_, text.substr(0, newline), traits_.autocapitalizationType);
            replace({text::utf16Length(text_), 0}, part);
        }
        if (newline == std::string_view::npos) return;
        pressReturn();
        text.remove_prefix(newline + 1);
    }
}

void TextField::deleteBackward() {
    CV_ASSERT_MAIN_THREAD();
    if (text_.empty()) return;
    const std::size_t units = lastCharacterUnits(text_);
    // Removes a whole code point, so an emoji of two units is not split in half.
    replace({text::utf16Length(text_) - units, units}, {});
}

void TextField::pressReturn() {
    const auto keep = shared_from_this();
    const auto delegate = delegate_.lock();
    if (delegate && !delegate->textFieldShouldReturn(*this)) return;
    // As on the platform: an action listening to the end-on-exit event ends editing.
    if (intersects(allControlEvents(), ControlEvents::EditingDidEndOnExit)) resignFirstResponder();
    // Sent after the attempt to resign, so EditingDidEnd arrives before EditingDidEndOnExit. It
    // goes out even if the delegate refused to end editing.
    sendActionsForControlEvents(ControlEvents::EditingDidEndOnExit);
}

void TextField::clearText() {
    const auto delegate = delegate_.lock();
    if (delegate && !delegate->textFieldShouldClear(*this)) return;
    if (text_.empty()) return;
    text_.clear();
    textChanged();
}

void TextField::touchesEnded(const Touches& touches, const Event& event) {
    const bool inside = !touches.empty() && bounds().contains(touches.front()->locationInView(this));
    // Read before the base class handles the end of the touch, which may reset it. Editing begins
    // just for a touch that was being tracked and was lifted inside the bounds.
    const bool wasTracking = isTracking();
    Control::touchesEnded(touches, event);
    if (wasTracking && inside && !editing_) becomeFirstResponder();
}

// --- Layout and drawing ---

bool TextField::shows(TextFieldViewMode mode) const {
    switch (mode) {
        case TextFieldViewMode::Never:
            return false;
        case TextFieldViewMode::WhileEditing:
            return editing_;
        case TextFieldViewMode::UnlessEditing:
            return !editing_;
        case TextFieldViewMode::Always:
            return true;
    }
    return false;
}

bool TextField::showsClearButton() const { return !text_.empty() && shows(clearButtonMode_); }

Rect TextField::leftViewRectForBounds(const Rect& bounds) const {
    if (!leftView_) return {};
    const Size size = leftView_->frame().size;
    return {bounds.minX(), bounds.midY() - size.height / 2, size.width, size.height};
}

Rect TextField::rightViewRectForBounds(const Rect& bounds) const {
    if (!rightView_) return {};
    const Size size = rightView_->frame().size;
    return {bounds.maxX() - size.width, bounds.midY() - size.height / 2, size.width, size.height};
}

Rect TextField::clearButtonRectForBounds(const Rect& bounds) const {
    // The button sits left of a visible right view, or 5 from the edge: in 200-wide bounds it then
    // spans 176 to 195.
    const double right =
        rightView_ && shows(rightViewMode_) ? rightViewRectForBounds(bounds).minX() : bounds.maxX() - 5;
    return {right - kClearButtonSize, bounds.midY() - kClearButtonSize / 2, kClearButtonSize, kClearButtonSize};
}

// Visible items can narrow the span, and the innermost edge wins. A bordered field 200 wide that
// shows just the clear button gives 7 to 176, a width of 169.
Rect TextField::textRectForBounds(const Rect& bounds) const {
    const double padding = borderStyle_ == TextBorderStyle::None ? 0 : kPadding;
    double left = bounds.minX() + padding, right = bounds.maxX() - padding;
    if (leftView_ && shows(leftViewMode_)) left = std::max(left, leftViewRectForBounds(bounds).maxX());
    if (rightView_ && shows(rightViewMode_)) right = std::min(right, rightViewRectForBounds(bounds).minX());
    if (showsClearButton()) right = std::min(right, clearButtonRectForBounds(bounds).minX());
    return {left, bounds.minY(), std::max(0.0, right - left), bounds.height()};
}

// Ignores the size offered and leaves the side views and clear button out of the width. In a
// border, text 40.2 wide gives 54.2, rounded up to 55; a line height of 20.3 gives 21 + 4, raised
// to 30.
Size TextField::sizeThatFits(Size) const {
    const double padding = borderStyle_ == TextBorderStyle::None ? 0 : kPadding;
    TextStyle style;
    style.font = font_;
    style.numberOfLines = 1;
    const Size text = measureText(text_.empty() ? placeholder_ : shownText(), style);
    double height = std::ceil(font_.lineHeight());
    if (borderStyle_ != TextBorderStyle::None) height = std::max(height + 4, kBorderedHeight);
    return {std::ceil(text.width + 2 * padding), height};
}

void TextField::layoutSubviews() {
    const Rect b = bounds();
    if (leftView_) {
        leftView_->setHidden(!shows(leftViewMode_));
        leftView_->setFrame(leftViewRectForBounds(b));
    }
    if (rightView_) {
        rightView_->setHidden(!shows(rightViewMode_));
        rightView_->setFrame(rightViewRectForBounds(b));
    }
    clearButton_->setHidden(!showsClearButton());
    clearButton_->setFrame(clearButtonRectForBounds(b));
}

std::string TextField::shownText() const {
    if (!secure_) return text_;
    std::string bullets;
    // One bullet for each UTF-16 unit, so an emoji of two units shows as two.
    for (std::size_t i = 0, n = text::utf16Length(text_); i < n; ++i) bullets += kBullet;
    return bullets;
}

void TextField::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    switch (borderStyle_) {
        case TextBorderStyle::None:
            break;
        case TextBorderStyle::Line:
            context.setStrokeColor(Color::black());
            context.setLineWidth(1);
            // Half a point in, a 1-point stroke falls wholly within the bounds: in 100-wide bounds
            // the path runs from 0.5 to 99.5 and the line covers 0 to 100.
            context.strokeRect(b.insetBy(0.5, 0.5));
            break;
        case TextBorderStyle::Bezel:
            context.setStrokeColor(Color::white(0.5));
            context.setLineWidth(1);
            context.strokeRect(b.insetBy(0.5, 0.5));
            break;
        case TextBorderStyle::RoundedRect:
            context.beginPath();
            context.addRoundedRect(b.insetBy(0.5, 0.5), 5);
            context.setFillColor(Color::white());
            context.fillPath();
            context.beginPath();
            context.addRoundedRect(b.insetBy(0.5, 0.5), 5);
            context.setStrokeColor(Color::white(0.8));
            context.setLineWidth(1);
            context.strokePath();
            break;
    }
    // The placeholder goes by the text alone, so it stays during editing until something is typed.
    const bool placeholder = text_.empty();
    if (placeholder) {
        if (!placeholder_.empty()) drawPlaceholderInRect(context, placeholderRectForBounds(b));
        return;
    }
    drawLine(context, shownText(), textColor_, editing_ ? editingRectForBounds(b) : textRectForBounds(b));
}

void TextField::drawPlaceholderInRect(GraphicsContext& context, const Rect& rect) {
    drawLine(context, placeholder_, placeholderColor_, rect);
}

void TextField::drawLine(GraphicsContext& context, const std::string& shown, Color color, const Rect& area) {
    TextStyle style;
    style.font = font_;
    style.color = color;
    if (!isEnabled()) style.color = style.color.withAlpha(style.color.alpha * 0.5);
    style.alignment = textAlignment_;
    style.numberOfLines = 1;
    // While editing, the cut falls at the head, which keeps the end in view, where insertText()
    // and deleteBackward() work.
    style.lineBreakMode = editing_ ? LineBreakMode::TruncateHead : LineBreakMode::TruncateTail;
    const double height = std::min(measureText(shown, style, area.size).height, area.height());
    // Centred unless the control's alignment is top or bottom: a 20-high line in a 30-high area
    // starting at 0 is drawn at 5, or at 0 for top and 10 for bottom.
    double y = area.midY() - height / 2;
    if (contentVerticalAlignment() == ContentVerticalAlignment::Top) y = area.minY();
    if (contentVerticalAlignment() == ContentVerticalAlignment::Bottom) y = area.maxY() - height;
    drawText(context, shown, style, {area.x(), y, area.width(), height});
}

// Makes the same choice as draw(), so a secure field reports bullets instead of its text.
std::string TextField::displayedText() const { return text_.empty() ? placeholder_ : shownText(); }

std::string TextField::displayedState() const {
    std::string state = Control::displayedState();
    const auto add = [&state](bool on, const char* word) {
        if (!on) return;
        if (!state.empty()) state += ", ";
        state += word;
    };
    // These words follow what the base class reports, with a comma just between parts: an empty
    // field being edited that has a placeholder adds "editing, placeholder".
    add(editing_, "editing");
    add(text_.empty() && !placeholder_.empty(), "placeholder");
    return state;
}

}   // namespace platform::ui
