/*
 * Measures the badge text to size the view, then paints fill, outline, text and highlight, cutting
 * all but the text to one path. Construction and a font change both go through
 * autoBadgeSizeWithString(), which sets the frame, stores the text and asks for a redraw; draw()
 * measures the text again to centre it. The path and the text position are worked out from the
 * rectangle's far edges and size, so they expect a rectangle that starts at zero.
 */
#include "UI/CommonUI/widgets/CountBadgeView.h"

#include <algorithm>
#include <numbers>

#include "CmnLib/UIUtil.h"
#include "platform/graphics/context.h"
#include "platform/graphics/font.h"
#include "platform/ui/screen.h"

using platform::Color;
using platform::Rect;

CountBadgeView::CountBadgeView(const std::string& text, double padding)
    : View(Rect(0, 0, 2 * padding, 2 * padding)), padding_(padding) {
    // Sized before the roundness is set: the first width has no roundness term.
    badgeCornerRoundness = 0;
    autoBadgeSizeWithString(text);
    // From here on the width has its roundness term, so a later resize to the same wide text comes
    // out broader: with padding 12 by 2 * 12 * 0.4 = 9.6.
    badgeCornerRoundness = 0.4;
    setBackgroundColor(Color::clear());
    setUserInteractionEnabled(false);
    layer()->setContentsScale(platform::ui::Screen::main().scale());
}

CountBadgeView::CountBadgeView(const std::string& text, Color textColor, Color insetColor, bool frame, Color frameColor,
                               double padding)
    : CountBadgeView(text, padding) {
    badgeTextColor = textColor;
    badgeInsetColor = insetColor;
    badgeFrame = frame;
    badgeFrameColor = frameColor;
    bNoShadow = false;
    bNoClip = false;
    setFTextFontSize(kDefaultFontSize);
}

std::shared_ptr<CountBadgeView> CountBadgeView::customBadgeWithString(const std::string& text, double padding) {
    return std::make_shared<CountBadgeView>(text, padding);
}

std::shared_ptr<CountBadgeView> CountBadgeView::customBadgeWithString(const std::string& text, Color textColor,
                                                                      Color insetColor, bool frame, Color frameColor,
                                                                      double padding) {
    return std::make_shared<CountBadgeView>(text, textColor, insetColor, frame, frameColor, padding);
}

// A text taller than it is wide gets a square, so a single digit does not make a narrow upright
// badge. With padding 12, a text of 8 by 16 gives 40 by 40; one of 30 by 16 gives 63.6 by 40 at
// roundness 0.4.
void CountBadgeView::autoBadgeSizeWithString(const std::string& text) {
    const platform::Size size = sizeForIOS7WithFont(text, platform::Font::boldSystem(fontSize_), {9999, 9999});
    const double w = size.width, h = size.height, p = padding_;
    const Rect f = frame();
    if (h > w)
        setFrame({f.x(), f.y(), h + 2 * p, h + 2 * p});
    else
        setFrame({f.x(), f.y(), w + 2 * p + 2 * p * badgeCornerRoundness, h + 2 * p});
    badgeText = text;
    setNeedsDisplay();
}

void CountBadgeView::setFTextFontSize(double size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    autoBadgeSizeWithString(badgeText);
}

platform::Path CountBadgeView::getClipPathWithRect(const Rect& rect) const {
    constexpr double pi = std::numbers::pi;
    // Both are shares of the bottom edge, not of the height. For a rectangle from 0 to 40 at
    // roundness 0.4, r is 16 and m is 4, so the upper and lower arcs share the centre line at 20
    // and the ends are half circles.
    const double r = rect.maxY() * badgeCornerRoundness, m = rect.maxY() * 0.1;
    const double minX = rect.minX(), minY = rect.minY(), maxX = rect.maxX(), maxY = rect.maxY();
    platform::Path path;
    path.addArc({maxX - m - r, minY + m + r}, r, 3 * pi / 2, 0, false);
    path.addArc({maxX - m - r, maxY - m - r}, r, 0, pi / 2, false);
    path.addArc({minX + m + r, maxY - m - r}, r, pi / 2, pi, false);
    path.addArc({minX + m + r, minY + m + r}, r, pi, 3 * pi / 2, false);
    path.close();
    return path;
}

void CountBadgeView::drawRoundedRectWithContext(platform::GraphicsContext& context, const Rect& rect) const {
    context.save();
    context.addPath(getClipPathWithRect(rect));
    context.setFillColor(badgeInsetColor);
    // Set inside the saved state, so restore() drops the shadow before the outline and the text
    // are drawn.
    if (!bNoShadow) context.setShadow({2, 2}, 3, Color::black());
    context.fillPath();
    context.restore();
}

void CountBadgeView::drawFrameWithContext(platform::GraphicsContext& context, const Rect& rect) const {
    context.save();
    context.addPath(getClipPathWithRect(rect));
    context.setStrokeColor(badgeFrameColor);
    context.setLineWidth(2);
    context.strokePath();
    context.restore();
}

void CountBadgeView::draw(platform::GraphicsContext& context, const Rect& rect) {
    // The capsule and its shadow as one layer.
    context.beginTransparencyLayer();
    drawRoundedRectWithContext(context, rect);
    context.endTransparencyLayer();
    if (badgeFrame) drawFrameWithContext(context, rect);
    if (!badgeText.empty()) {
        const platform::Font font = platform::Font::boldSystem(fontSize_);
        const platform::Size size = sizeForIOS7WithFont(badgeText, font, {9999, 9999});
        drawForIOS7InRect(badgeText, context,
                          {rect.width() / 2 - size.width / 2, rect.height() / 2 - size.height / 2, size.width, size.height},
                          font, platform::LineBreakMode::Clip, platform::TextAlignment::Left, badgeTextColor);
    }
    // bNoClip leaves out the whole highlight, not only its clipping.
    if (bNoClip) return;
    context.save();
    context.addPath(getClipPathWithRect(rect));
    context.clip();
    const double side = std::min(rect.width(), rect.height());
    platform::Gradient gloss{{{0, Color::white(1, 0.8)}, {1, Color::white(1, 0.3)}}};
    // The highlight spreads from the middle of the top edge; on a badge 40 high and at least as
    // wide, its radii are 5 and 22.
    const platform::Point centre{rect.midX(), 0};
    context.drawRadialGradient(gloss, centre, 0.125 * side, centre, 0.55 * side, true, false);
    context.restore();
}
