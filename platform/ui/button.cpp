/*
 * Draws a tappable control whose title, image, colours and background are chosen by its current
 * state. The value setters write into a map from state to values and call refresh, which resolves
 * the current state's values through lookup and pushes them into the label and the image view; a
 * change of state takes the same path. Layout and sizing measure the text refresh left in the
 * label, so refresh has to come before them, and the constructor ends with it. The background, the
 * touch glow and the round glyph of some types are painted in draw, without a subview.
 */
#include "platform/ui/button.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/interceptors.h"
#include "platform/graphics/context.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/main_thread.h"

namespace platform::ui {

CV_REGISTER_CLASS(Button, "UIButton", "UIControl");

namespace {

const Color kDisabledTitleColor = Color::white(0.56);
constexpr double kSystemMinimumHeight = 30;
// Side of the square the round glyph takes up in layout while the button has neither image nor
// title.
constexpr double kGlyphSize = 22;
// How strongly images and system titles show while highlighted or disabled.
constexpr double kHighlightedAlpha = 0.2;
constexpr double kAdjustedImageAlpha = 0.5;

constexpr unsigned raw(ControlState state) { return static_cast<unsigned>(state); }

bool isGlyphType(ButtonType type) {
    return type == ButtonType::DetailDisclosure || type == ButtonType::InfoLight || type == ButtonType::InfoDark ||
           type == ButtonType::ContactAdd;
}

// Where a part of `length` goes along an axis of `area`, moved by its insets as the alignment places it.
double place(double minimum, double extent, double length, int alignment, double insetBefore, double insetAfter) {
    // The number comes from either content alignment enum, so 1 to 3 have to keep these meanings
    // in both. A length of 20 in an extent of 100 from 0, with insets of 10 before and 4 after,
    // goes to 10 in cases 1 and 3, to 76 in case 2, and to 40 + 3 = 43 when centred, where half
    // the difference of the insets counts.
    switch (alignment) {
        case 1:
            return minimum + insetBefore;   // left, top
        case 2:
            return minimum + extent - length - insetAfter;   // right, bottom
        case 3:
            return minimum + insetBefore;   // fill
        default:
            return minimum + (extent - length) / 2 + (insetBefore - insetAfter) / 2;   // centre
    }
}

}   // namespace

Button::Button(ButtonType type) : Button(type, Rect{}) {}

Button::Button(ButtonType type, const Rect& frame)
    : Control(frame), type_(type), titleLabel_(std::make_shared<Label>()), imageView_(std::make_shared<ImageView>()) {
    titleLabel_->setFont(Font::system(15));
    titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
    titleLabel_->setTextAlignment(TextAlignment::Center);
    // The image goes in first, so the title lies above it where insets make the two overlap.
    addSubview(imageView_);
    addSubview(titleLabel_);
    refresh();
}

Button::~Button() = default;

// --- Per-state values ---

template <class T, class Get>
T Button::lookup(ControlState state, Get get, T fallback) const {
    // The state itself, then without highlighted, then without disabled too, then normal.
    const unsigned h = raw(ControlState::Highlighted), d = raw(ControlState::Disabled);
    // Selected, highlighted and disabled together tries all three, then selected with disabled,
    // then selected, then normal. For simpler states some of the four are equal, which only
    // repeats a lookup.
    for (const unsigned s : {raw(state), raw(state) & ~h, raw(state) & ~(h | d), 0u}) {
        const auto it = states_.find(static_cast<ControlState>(s));
        if (it == states_.end()) continue;
        // An entry that lacks the value asked for does not end the search: a highlighted state
        // given only a title still takes its image from normal.
        if (auto value = get(it->second)) return *value;
    }
    return fallback;
}

void Button::setTitle(std::string title, ControlState state) {
    CV_ASSERT_MAIN_THREAD();
    auto& entry = states_[state].title;
    // Reset instead of stored empty: lookup takes any value present as the answer, so an empty
    // string would hide the normal state's title.
    if (title.empty())
        entry.reset();
    else
        entry = std::move(title);
    refresh();
}

std::string Button::title(ControlState state) const {
    return lookup(
        state, [](const PerState& s) { return s.title; }, std::string());
}

void Button::setTitleColor(std::optional<Color> color, ControlState state) {
    states_[state].titleColor = color;
    refresh();
}

Color Button::titleColor(ControlState state) const {
    Color fallback = type_ == ButtonType::Custom ? Color::white() : tintColor();
    // This grey is a last resort. A colour set for the normal state is found first by lookup and
    // so also shows while disabled.
    if (hasState(state, ControlState::Disabled) && type_ != ButtonType::Custom) fallback = kDisabledTitleColor;
    return lookup(
        state, [](const PerState& s) { return s.titleColor; }, fallback);
}

void Button::setImage(Image image, ControlState state) {
    states_[state].image = std::move(image);
    refresh();
}

Image Button::image(ControlState state) const {
    // A null image is turned into no value here, so the search moves on past an entry that was
    // made only to hold a title.
    return lookup(
        state, [](const PerState& s) { return s.image ? std::optional(s.image) : std::nullopt; }, Image());
}

void Button::setBackgroundImage(Image image, ControlState state) {
    states_[state].backgroundImage = std::move(image);
    refresh();
}

Image Button::backgroundImage(ControlState state) const {
    return lookup(
        state, [](const PerState& s) { return s.backgroundImage ? std::optional(s.backgroundImage) : std::nullopt; },
        Image());
}

void Button::setContentEdgeInsets(EdgeInsets insets) {
    contentEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(EdgeInsets insets) {
    titleEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets insets) {
    imageEdgeInsets_ = insets;
    setNeedsLayout();
}

// --- States ---

void Button::setEnabled(bool enabled) {
    // The call is qualified with Control because a plain setEnabled would dispatch back into this
    // override and run the hook again without end.
    Interceptors::run<void(Button&, bool)>(
        className(), "UIButton::setEnabled", [](Button& self, bool value) { self.Control::setEnabled(value); }, *this,
        enabled);
}

void Button::setSelected(bool selected) {
    Interceptors::run<void(Button&, bool)>(
        className(), "UIButton::setSelected", [](Button& self, bool value) { self.Control::setSelected(value); }, *this,
        selected);
}

void Button::stateDidChange() { refresh(); }

// Text, text colour, alpha and the hidden flag are written anew each time, so values set directly
// on the label or the image view last only until the next refresh.
void Button::refresh() {
    const ControlState now = state();
    const std::string title = currentTitle();
    titleLabel_->setText(title);
    titleLabel_->setTextColor(titleColor(now));
    titleLabel_->setHidden(title.empty());
    const bool dimTitle = type_ != ButtonType::Custom && isHighlighted();
    titleLabel_->setAlpha(dimTitle ? kHighlightedAlpha : 1);

    const Image image = currentImage();
    imageView_->setImage(image);
    imageView_->setHidden(image.isNull());
    // An image of its own for the state shows as it is; the normal one is adjusted.
    const bool ownImage = states_.contains(now) && states_.at(now).image;
    // With selected and highlighted both on and an image set for selected alone, the pair has no
    // image of its own, so the selected image shows at half strength.
    const bool adjust =
        !ownImage && ((isHighlighted() && adjustsImageWhenHighlighted_) || (!isEnabled() && adjustsImageWhenDisabled_));
    imageView_->setAlpha(adjust ? kAdjustedImageAlpha : 1);
    setNeedsLayout();
    setNeedsDisplay();
}

// --- Layout ---

Size Button::titleSize() const {
    // Reads the label, not the per-state map, so this is the size of the title refresh last put
    // there, before placeContent cuts it to the room it has.
    if (titleLabel_->text().empty()) return {};
    return titleLabel_->sizeThatFits({kUnbounded, kUnbounded});
}

Size Button::imageSize() const {
    const Image image = currentImage();
    if (image) return image.size();
    // The glyph's square is reserved under the same condition as draw paints the glyph: a glyph
    // type, no image and no title.
    return isGlyphType(type_) && titleLabel_->text().empty() ? Size{kGlyphSize, kGlyphSize} : Size{};
}

Rect Button::backgroundRectForBounds(const Rect& bounds) const { return bounds; }

Rect Button::contentRectForBounds(const Rect& bounds) const { return contentEdgeInsets_.inset(bounds); }

// Serves both rect methods, each passing null for the part it does not want. The image keeps its
// width and the title gives way: in a content width of 60, an image of 20 leaves a title of 50
// only 40.
void Button::placeContent(const Rect& content, Rect* imageRect, Rect* titleRect) const {
    const Size image = imageSize();
    Size title = titleSize();
    title.width = std::max(0.0, std::min(title.width, content.width() - image.width));
    title.height = std::min(title.height, std::max(0.0, content.height()));
    const int h = static_cast<int>(contentHorizontalAlignment());
    const int v = static_cast<int>(contentVerticalAlignment());
    if (h == static_cast<int>(ContentHorizontalAlignment::Fill))
        title.width = std::max(0.0, content.width() - image.width);

    // The pair side by side: the image's and the title's left edges, before the insets.
    const double total = image.width + title.width;
    // Centred in a content width of 100, an image of 20 and a title of 50 make 70, so the image
    // starts at 15 and the title at 35. The insets are added afterwards for each part, so moving
    // one leaves the other where it is.
    const double start = place(content.minX(), content.width(), total, h, 0, 0);
    const EdgeInsets& ii = imageEdgeInsets_;
    const EdgeInsets& ti = titleEdgeInsets_;
    if (imageRect) {
        const double x = start + (h == 0 ? (ii.left - ii.right) / 2 : h == 2 ? -ii.right : ii.left);
        const double height = v == 3 ? content.height() : image.height;
        *imageRect = {x, place(content.minY(), content.height(), height, v, ii.top, ii.bottom), image.width, height};
    }
    if (titleRect) {
        const double x = start + image.width + (h == 0 ? (ti.left - ti.right) / 2 : h == 2 ? -ti.right : ti.left);
        // Only fill narrows the title by its insets. A title 80 wide with insets of 10 and 5
        // starts 10 further right and is 65 wide, so it ends 5 short of the edge.
        const double width = std::max(0.0, title.width - (h == 3 ? ti.left + ti.right : 0));
        const double height = v == 3 ? content.height() : title.height;
        *titleRect = {x, place(content.minY(), content.height(), height, v, ti.top, ti.bottom), width, height};
    }
}

Rect Button::titleRectForContentRect(const Rect& contentRect) const {
    Rect rect;
    placeContent(contentRect, nullptr, &rect);
    return rect;
}

Rect Button::imageRectForContentRect(const Rect& contentRect) const {
    Rect rect;
    placeContent(contentRect, &rect, nullptr);
    return rect;
}

// The offered size is ignored, and the title and image insets are not counted, since they shift
// the parts without making the button larger. Rounding up keeps a fractional text width from being
// cut: 41.2 becomes 42.
Size Button::sizeThatFits(Size) const {
    const Size image = imageSize();
    const Size title = titleSize();
    const EdgeInsets& c = contentEdgeInsets_;
    double height = std::max(image.height, title.height) + c.top + c.bottom;
    if (type_ == ButtonType::System && !titleLabel_->text().empty()) height = std::max(height, kSystemMinimumHeight);
    return {std::ceil(image.width + title.width + c.left + c.right), std::ceil(height)};
}

void Button::layoutSubviews() {
    // Goes through the overridable rect methods, so a subclass that changes one moves the
    // subviews, and with the image rect also the glyph, which draw places by the same calls.
    const Rect content = contentRectForBounds(bounds());
    imageView_->setFrame(imageRectForContentRect(content));
    titleLabel_->setFrame(titleRectForContentRect(content));
}

void Button::setShowsTouchWhenHighlighted(bool shows) {
    if (showsTouchWhenHighlighted_ == shows) return;
    showsTouchWhenHighlighted_ = shows;
    setNeedsDisplay();
}

bool Button::isGlowing() const { return showsTouchWhenHighlighted_ && isHighlighted() && isEnabled(); }

std::string Button::displayedState() const {
    std::string out = Control::displayedState();
    if (isGlowing()) out += out.empty() ? "glowing" : ", glowing";
    return out;
}

void Button::draw(GraphicsContext& context, const Rect&) {
    if (const Image background = currentBackgroundImage())
        context.drawImage(background, backgroundRectForBounds(bounds()));
    if (isGlowing()) {
        const Rect b = bounds();
        const Point centre{b.midX(), b.midY()};
        const Gradient glow{{{0, Color::white().withAlpha(0.9)}, {0.5, Color::white().withAlpha(0.5)},
                             {1, Color::white().withAlpha(0)}}};
        context.drawRadialGradient(glow, centre, 0, centre, kGlowRadius);
    }
    if (!isGlyphType(type_) || currentImage() || !titleLabel_->text().empty()) return;
    // The platform's round glyph: "i" for the info kinds, "+" to add a contact.
    const Rect box = imageRectForContentRect(contentRectForBounds(bounds()));
    const Color color = type_ == ButtonType::InfoDark ? Color::black() : tintColor();
    context.setStrokeColor(isHighlighted() ? color.withAlpha(kHighlightedAlpha) : color);
    context.setLineWidth(1.5);
    // The inset of 1 turns the 22 point square into a circle 20 across; its line of 1.5 reaches
    // 0.75 further out and so stays inside the square.
    context.strokeEllipse(box.insetBy(1, 1));
    TextStyle glyph;
    glyph.font = Font::boldSystem(14);
    glyph.color = color;
    glyph.alignment = TextAlignment::Center;
    glyph.numberOfLines = 1;
    const char* text = type_ == ButtonType::ContactAdd ? "+" : "i";
    // The text's rect is as high as the measured text, half of it above and half below the middle
    // of the box.
    const double height = measureText(text, glyph).height;
    drawText(context, text, glyph, {box.x(), box.midY() - height / 2, box.width(), height});
}

}   // namespace platform::ui
