#include "platform/ui/toolbar.h"

#include "platform/ui/bar_item_row.h"
#include "platform/ui/main_thread.h"

namespace platform::ui {

CV_REGISTER_CLASS(Toolbar, "UIToolbar", "UIView");

namespace {

constexpr double kMargin = 8;

Image lookup(const std::map<std::pair<BarPosition, BarMetrics>, Image>& images, BarPosition position,
             BarMetrics metrics) {
    const auto it = images.find({position, metrics});
    return it == images.end() ? Image() : it->second;
}

}   // namespace

Toolbar::Toolbar() : Toolbar(Rect{}) {}

Toolbar::Toolbar(const Rect& frame)
    : View(frame), tintColor_(Color::rgb(0, 122, 255)), row_(std::make_unique<detail::BarItemRow>(*this)) {}

Toolbar::~Toolbar() = default;

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    CV_ASSERT_MAIN_THREAD();
    std::erase(items, nullptr);
    items_ = std::move(items);
    setNeedsLayout();
}

void Toolbar::setTintColor(Color color) {
    tintColor_ = color;
    setNeedsLayout();
}

void Toolbar::setBarTintColor(std::optional<Color> color) {
    barTintColor_ = color;
    setNeedsDisplay();
}

void Toolbar::setBarStyle(BarStyle style) {
    barStyle_ = style;
    setNeedsDisplay();
}

void Toolbar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    setNeedsDisplay();
}

Image Toolbar::backgroundImage(BarPosition position, BarMetrics metrics) const {
    return lookup(backgroundImages_, position, metrics);
}

void Toolbar::setBackgroundImage(Image image, BarPosition position, BarMetrics metrics) {
    if (image)
        backgroundImages_[{position, metrics}] = std::move(image);
    else
        backgroundImages_.erase({position, metrics});
    setNeedsDisplay();
}

Image Toolbar::shadowImage(BarPosition position) const {
    const auto it = shadowImages_.find(position);
    return it == shadowImages_.end() ? Image() : it->second;
}

void Toolbar::setShadowImage(Image image, BarPosition position) {
    if (image)
        shadowImages_[position] = std::move(image);
    else
        shadowImages_.erase(position);
    setNeedsDisplay();
}

std::shared_ptr<View> Toolbar::viewForItem(const BarButtonItem& item) const { return row_->viewFor(item); }

void Toolbar::layoutSubviews() {
    row_->update(items_, tintColor_);
    row_->place(kMargin, bounds().width() - 2 * kMargin, bounds().height());
}

void Toolbar::draw(GraphicsContext& context, const Rect&) {
    const Rect b = bounds();
    Image background = backgroundImage(BarPosition::Any, BarMetrics::Default);
    if (!background) background = backgroundImage(BarPosition::Bottom, BarMetrics::Default);
    Image shadow = shadowImage(BarPosition::Any);
    if (!shadow) shadow = shadowImage(BarPosition::Bottom);
    const double edge = shadow ? shadow.size().height : 0.5;
    detail::drawBarBackground(context, b, background, barTintColor_, barStyle_, translucent_, shadow,
                              {b.x(), b.y(), b.width(), edge});
}

}   // namespace platform::ui
