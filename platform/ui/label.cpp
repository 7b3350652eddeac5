/*
 * Turns a label's text and style into a measured, vertically placed and drawn block of text.
 * Setters store the new value and mark the view for redrawing, and for layout too when the size of
 * the text may change. No measured result is kept: draw() asks effectiveStyle() for the colour and
 * font of the moment, then textRectForBounds() for the place, with measure() supplying the sizes.
 * The touch overrides go through Interceptors and on to View.
 */
#include "platform/ui/label.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/interceptors.h"
#include "platform/ui/main_thread.h"

namespace platform::ui {

CV_REGISTER_CLASS(Label, "UILabel", "UIView");

namespace {

// Stands in for the style's colour while the label is disabled, ahead of any highlighted colour.
const Color kDisabledTextColor = Color::white(0.56);

}   // namespace

Label::Label() : Label(Rect{}) {}

Label::Label(const Rect& frame) : View(frame) {
    style_.numberOfLines = 1;
    style_.lineBreakMode = LineBreakMode::TruncateTail;
    setUserInteractionEnabled(false);
}

Label::~Label() = default;

// For changes that can alter the measured size. Setters of colour, alignment, shadow or state call
// setNeedsDisplay() alone, which spares a layout pass.
void Label::changed() {
    setNeedsDisplay();
    setNeedsLayout();
}

const std::string& Label::text() const { return attributedText_ ? attributedText_->text : text_; }

// The text is taken by value, so handing text() back in works even when it refers to the
// attributed string: the copy exists before reset() destroys that string.
void Label::setText(std::string text) {
    CV_ASSERT_MAIN_THREAD();
    text_ = std::move(text);
    attributedText_.reset();
    changed();
}

// The plain text is cleared even when nullopt is passed, so that call leaves the label empty
// instead of bringing back earlier plain text.
void Label::setAttributedText(std::optional<AttributedText> text) {
    CV_ASSERT_MAIN_THREAD();
    attributedText_ = std::move(text);
    text_.clear();
    changed();
}

void Label::setFont(Font font) {
    style_.font = std::move(font);
    changed();
}

void Label::setTextColor(Color color) {
    style_.color = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    style_.alignment = alignment;
    setNeedsDisplay();
}

// Negative counts become 0, which means no limit on the lines.
void Label::setNumberOfLines(int lines) {
    style_.numberOfLines = std::max(0, lines);
    changed();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    style_.lineBreakMode = mode;
    changed();
}

void Label::setLineSpacing(double spacing) {
    style_.lineSpacing = std::max(0.0, spacing);
    changed();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
    adjustsFontSizeToFitWidth_ = adjusts;
    changed();
}

// At 1 the font cannot shrink at all; at 0 the shrinking has no lower limit of its own.
void Label::setMinimumScaleFactor(double factor) {
    minimumScaleFactor_ = std::clamp(factor, 0.0, 1.0);
    changed();
}

void Label::setHighlightedTextColor(std::optional<Color> color) {
    highlightedTextColor_ = color;
    setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void Label::setEnabled(bool enabled) {
    enabled_ = enabled;
    setNeedsDisplay();
}

// --- Layout and drawing ---

Size Label::measure(Size box, const TextStyle& style) const {
    // Empty text measures as zero in both directions, not as the height of one blank line.
    if (text().empty()) return {};
    return attributedText_ ? measureText(*attributedText_, style, box) : measureText(text_, style, box);
}

// Works on a copy, so style_ keeps the colour and full font size that were asked for, and the
// result follows the present bounds and state on each call.
TextStyle Label::effectiveStyle() const {
    TextStyle style = style_;
    if (!enabled_)
        style.color = kDisabledTextColor;
    else if (highlighted_ && highlightedTextColor_)
        style.color = *highlightedTextColor_;
    const double width = bounds().width();
    if (adjustsFontSizeToFitWidth_ && style.numberOfLines == 1 && width > 0) {
        // Measured without limits to get the width of the whole line; a box of the label's width
        // would hide how much too wide the text is.
        const double natural = measure({kUnbounded, kUnbounded}, style).width;
        if (natural > width) {
            // Text width does not follow the point size exactly (glyph advances round): the size
            // the ratio gives is stepped down until the text fits or the smallest scale is reached.
            const double base = style.font.pointSize();
            // With a width of 100 and a natural width of 125 the factor starts at 0.8, so 17
            // points become 13.6; if that is still too wide, the next try is 0.78, or 13.26
            // points. With a minimum of 0.9 it starts at 0.9 and the loop does not run, even if
            // the text is still too wide.
            double factor = std::max(minimumScaleFactor_, width / natural);
            style.font = style.font.withSize(base * factor);
            while (factor > minimumScaleFactor_ && measure({kUnbounded, kUnbounded}, style).width > width) {
                factor = std::max(minimumScaleFactor_, factor - 0.02);
                style.font = style.font.withSize(base * factor);
            }
        }
    }
    return style;
}

// Measures with style_, not effectiveStyle(): the size asked for must not depend on a font already
// shrunk to the present bounds. The height given is ignored. A measured 41.2 by 20.3 becomes 42 by
// 21, so rounding cannot cut off the last fraction.
Size Label::sizeThatFits(Size size) const {
    const Size measured = measure({size.width, kUnbounded}, style_);
    return {std::ceil(measured.width), std::ceil(measured.height)};
}

Rect Label::textRectForBounds(const Rect& bounds, int lines) const {
    // The style, with any shrinking, comes from the label's own bounds; the argument decides the
    // box and the place. Text 20 high in bounds 40 high starts 10 down; in bounds 16 high the
    // offset would be -2 and is held at 0.
    TextStyle style = effectiveStyle();
    style.numberOfLines = lines;
    const double height = measure(bounds.size, style).height;
    // Centred vertically; at the top when the lines do not fit.
    return {bounds.x(), bounds.y() + std::max(0.0, (bounds.height() - height) / 2), bounds.width(), height};
}

void Label::setShadowColor(std::optional<Color> color) {
    shadowColor_ = color;
    setNeedsDisplay();
}

void Label::setShadowOffset(Size offset) {
    shadowOffset_ = offset;
    setNeedsDisplay();
}

void Label::draw(GraphicsContext& context, const Rect&) {
    if (text().empty()) return;
    const TextStyle style = effectiveStyle();
    const Rect rect = textRectForBounds(bounds(), style.numberOfLines);
    // Drawn first so that the text covers it. Attributed text gets no shadow here.
    if (shadowColor_ && !attributedText_) {
        TextStyle shadow = style;
        shadow.color = *shadowColor_;
        drawText(context, text_, shadow,
                 {rect.x() + shadowOffset_.width, rect.y() + shadowOffset_.height, rect.width(), rect.height()});
    }
    if (attributedText_)
        drawText(context, *attributedText_, style, rect);
    else
        drawText(context, text_, style, rect);
}

std::string Label::displayedText() const { return text(); }

// Disabled is tested first, the same precedence as in effectiveStyle().
std::string Label::displayedState() const {
    if (!enabled_) return "disabled";
    return highlighted_ ? "highlighted" : "";
}

// --- Touches ---

namespace {

using TouchHook = void(Label&, const Touches&, const Event&);

}   // namespace

// The qualified View:: call skips virtual dispatch; a plain self.touchesBegan(t, e) would come
// back to this override and recurse. The other two touch handlers do the same.
void Label::touchesBegan(const Touches& touches, const Event& event) {
    Interceptors::run<TouchHook>(
        className(), "UILabel::touchesBegan",
        [](Label& self, const Touches& t, const Event& e) { self.View::touchesBegan(t, e); }, *this, touches, event);
}

void Label::touchesEnded(const Touches& touches, const Event& event) {
    Interceptors::run<TouchHook>(
        className(), "UILabel::touchesEnded",
        [](Label& self, const Touches& t, const Event& e) { self.View::touchesEnded(t, e); }, *this, touches, event);
}

void Label::touchesCancelled(const Touches& touches, const Event& event) {
    Interceptors::run<TouchHook>(
        className(), "UILabel::touchesCancelled",
        [](Label& self, const Touches& t, const Event& e) { self.View::touchesCancelled(t, e); }, *this, touches,
        event);
}

}   // namespace platform::ui
