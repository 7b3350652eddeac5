/*
 * Draws and lays out a bar of equal-width slots and turns touches on its items into a selection. A
 * touch-down on an ordinary item runs the action installed by setItems, which calls
 * tabBarItemWasSelected: that asks the delegate, moves the selected flag through setSelectedItem,
 * then reports the index. The bar's layout pass sets the items' frames and marks them for layout
 * and drawing. An item works out its image, title and point rectangles on demand from its bounds
 * and selected state, while its number badge is a real subview rebuilt on layout.
 */
#include "kesto/KestoTabBar.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

#include "platform/graphics/context.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/label.h"
#include "platform/ui/tab_bar_controller.h"

using platform::Image;
using platform::Rect;
using platform::Size;
using platform::roundHalfAway;
using platform::ui::Label;
using platform::ui::View;

namespace {

constexpr double kMeasureHeight = 20;
constexpr double kRedPointSize = 9;

Size measure(const std::string& text, const platform::Font& font, double width) {
    platform::TextStyle style;
    style.font = font;
    return platform::measureText(text, style, {width, kMeasureHeight});
}

// The text read as an integer the way the platform reads it: leading blanks skipped, digits after
// an optional sign, 0 when it does not start with a number, clamped when it is too large.
std::int64_t integerValue(const std::string& text) {
    auto begin = text.data(), end = text.data() + text.size();
    while (begin != end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    // from_chars accepts a leading minus but not a plus, so a plus is stepped over here: "+7"
    // gives 7.
    if (begin != end && *begin == '+') ++begin;
    std::int64_t value = 0;
    const auto [ptr, error] = std::from_chars(begin, end, value);
    // On overflow begin still points at the sign or first digit, which decides the end to clamp
    // to.
    if (error == std::errc::result_out_of_range)
        return *begin == '-' ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    // Reading stops at the first non-digit, so "12 new" gives 12, while "new" has no number and
    // gives 0.
    return error == std::errc() ? value : 0;
}

}  // namespace

// --- KestoTabBarItem ---

KestoTabBarItem::KestoTabBarItem() : KestoTabBarItem(Rect{}) {}

KestoTabBarItem::KestoTabBarItem(const Rect& frame) : Control(frame) { setBackgroundColor(platform::Color::clear()); }

KestoTabBarItem::~KestoTabBarItem() = default;

// The badge label is rebuilt in the layout pass, hence the layout request. The redraw is needed
// too, because a non-empty value suppresses the red point that draw paints.
void KestoTabBarItem::setBadgeValue(std::string value) {
    badgeValue_ = std::move(value);
    setNeedsLayout();
    setNeedsDisplay();
}

void KestoTabBarItem::setShowRedPoint(bool show) {
    showRedPoint_ = show;
    setNeedsDisplay();
}

// The number only decides whether to shorten; otherwise the string is shown as given. "120"
// becomes "99+", while "new" reads as 0 and stays "new".
std::string KestoTabBarItem::badgeText() const { return integerValue(badgeValue_) >= 100 ? "99+" : badgeValue_; }

// Sameness is judged by surface. Since null is skipped, an image can't be cleared through here;
// assigning the public image or title fields directly requests no redraw, so the caller must ask
// for one.
void KestoTabBarItem::setFinishedSelectedImage(const Image& selected, const Image& unselected) {
    if (selected && selected.surface() != selectedImage.surface()) selectedImage = selected;
    if (unselected && unselected.surface() != unselectedImage.surface()) unselectedImage = unselected;
    setNeedsDisplay();
}

void KestoTabBarItem::setBackgroundSelectedImage(const Image& selected, const Image& unselected) {
    if (selected && selected.surface() != selectedBackgroundImage.surface()) selectedBackgroundImage = selected;
    if (unselected && unselected.surface() != unselectedBackgroundImage.surface()) unselectedBackgroundImage = unselected;
    setNeedsDisplay();
}

const Image& KestoTabBarItem::currentImage() const { return isSelected() ? selectedImage : unselectedImage; }

// A selected item without selected attributes falls back to the unselected ones. Measuring and
// drawing both come through here, so the title is drawn in the font its rectangle was measured
// with.
const KestoTextAttributes& KestoTabBarItem::currentAttributes() const {
    return isSelected() && selectedTitleAttributes ? *selectedTitleAttributes : unselectedTitleAttributes;
}

Size KestoTabBarItem::titleSize() const {
    return title.empty() ? Size{} : measure(title, currentAttributes().font, bounds().width());
}

// Image and title are centred as one stack. With a height of 49, an image of 24 and a title of 15,
// the top is (49 - 24 - 15) / 2 = 5; without the title it is 12.5, rounded to 13.
double KestoTabBarItem::imageTop() const {
    const double h = bounds().height(), ih = currentImage().size().height;
    if (title.empty()) return roundHalfAway(h / 2 - ih / 2);
    return roundHalfAway((h - ih - titleSize().height) / 2);
}

Rect KestoTabBarItem::imageRect() const {
    const Size size = currentImage().size();
    return {roundHalfAway(bounds().width() / 2 - size.width / 2) + imagePositionAdjustment.horizontal,
            imageTop() + imagePositionAdjustment.vertical, size.width, size.height};
}

// Starts from imageTop rather than imageRect, so moving the image with its adjustment leaves the
// title where it was.
Rect KestoTabBarItem::titleRect() const {
    if (title.empty()) return Rect::null();
    const Size size = titleSize();
    return {roundHalfAway(bounds().width() / 2 - size.width / 2) + titlePositionAdjustment.horizontal,
            imageTop() + currentImage().size().height + titlePositionAdjustment.vertical, size.width, size.height};
}

// A number badge takes precedence over the point, and a point with neither colour nor image to
// fill it counts as absent.
Rect KestoTabBarItem::redPointRect() const {
    if (!badgeValue_.empty() || !showRedPoint_ || (!badgeBackgroundColor && !badgeBackgroundImage)) return Rect::null();
    const Rect image = imageRect();
    // Without a title the point is measured from the item's top.
    const double top = title.empty() ? imagePositionAdjustment.vertical : image.y();
    // The point straddles the image's right edge: an image from x 28 to 52 puts it from 48 to 57.
    return {image.x() + image.width() - 4, top - 2, kRedPointSize, kRedPointSize};
}

// Builds a new label each time instead of updating the old one, so changes to font, colour, image
// or bounds are picked up by the next layout pass. An empty value leaves no label.
void KestoTabBarItem::updateBadge() {
    if (badgeLabel_) badgeLabel_->removeFromSuperview();
    badgeLabel_.reset();
    if (badgeValue_.empty()) return;

    const std::int64_t n = integerValue(badgeValue_);
    const std::string text = badgeText();
    const double w = bounds().width(), iw = currentImage().size().width;
    const Size size = measure(text, badgeTextFont, w);
    // The image's right edge is the anchor for the badge: a width of 80 and an image of 24 give 40
    // + 12 = 52.
    const double right = roundHalfAway(w / 2 + iw / 2) + badgePositionAdjustment.horizontal;
    Rect frame;
    // Up to 9 the badge is at least as wide as it is high, so a digit measuring 7 by 15 gets a 19
    // by 19 circle starting 8 left of the anchor. Longer counts grow leftwards, their right edge
    // staying at the anchor plus 14. Text that is no number reads as 0 and takes the first form.
    if (n <= 9)
        frame = {right - 8, 0, std::max(size.width, size.height) + 4, 0};
    else
        frame = {right + 5 - size.width, 0, size.width + 9, 0};
    frame.origin.y = badgePositionAdjustment.vertical + 2;
    frame.size.height = size.height + 4;

    badgeLabel_ = std::make_shared<Label>(frame);
    badgeLabel_->setText(text);
    badgeLabel_->setFont(badgeTextFont);
    badgeLabel_->setTextColor(badgeTextColor);
    badgeLabel_->setTextAlignment(platform::TextAlignment::Center);
    badgeLabel_->setBackgroundColor(badgeFillColor());
    // The radius comes from the finished height, so the frame must be complete before this.
    badgeLabel_->layer()->setCornerRadius(frame.height() / 2);
    badgeLabel_->setClipsToBounds(true);
    addSubview(badgeLabel_);
}

void KestoTabBarItem::layoutSubviews() {
    Control::layoutSubviews();
    updateBadge();
}

void KestoTabBarItem::draw(platform::GraphicsContext& context, const Rect&) {
    if (const Image& background = isSelected() ? selectedBackgroundImage : unselectedBackgroundImage)
        context.drawImage(background, bounds());
    if (const Image& image = currentImage()) context.drawImage(image, imageRect());
    if (!title.empty()) {
        platform::TextStyle style;
        style.font = currentAttributes().font;
        style.color = currentAttributes().color;
        platform::drawText(context, title, style, titleRect());
    }
    // Painted last so that the point lies over the image and title. The number badge is a subview
    // and is not drawn here.
    const Rect point = redPointRect();
    if (point.isNull()) return;
    // The colour wins when both fills are set. redPointRect is null when neither is, so the other
    // branch has an image to draw.
    if (badgeBackgroundColor) {
        context.setFillColor(*badgeBackgroundColor);
        context.fillEllipse(point);
    } else {
        context.drawImage(badgeBackgroundImage, point);
    }
}

// --- KestoTabBar ---

KestoTabBar::KestoTabBar() : KestoTabBar(Rect{}) {}

// The background view goes in before any item, so that the items added later lie above it.
KestoTabBar::KestoTabBar(const Rect& frame) : View(frame), backgroundView_(std::make_shared<View>()) {
    addSubview(backgroundView_);
    setTranslucent(false);
}

KestoTabBar::~KestoTabBar() = default;

// Old items leave the view tree before the new ones enter, so an item may appear in both lists.
// Entries must not be null, and the bar must already be owned by a shared_ptr for shared_from_this
// to work.
void KestoTabBar::setItems(std::vector<std::shared_ptr<KestoTabBarItem>> items) {
    for (const auto& item : items_) item->removeFromSuperview();
    items_ = std::move(items);
    // The bar owns its items and they hold this action; a strong capture would form a cycle that
    // keeps both alive.
    const std::weak_ptr<KestoTabBar> weakSelf = std::static_pointer_cast<KestoTabBar>(shared_from_this());
    for (const auto& item : items_) {
        item->addAction("tabBarItemWasSelected:", platform::ui::ControlEvents::TouchDown,
                        [weakSelf](platform::ui::Control& sender, const platform::ui::Event*) {
                            if (auto bar = weakSelf.lock()) bar->tabBarItemWasSelected(static_cast<KestoTabBarItem&>(sender));
                        });
        addSubview(item);
    }
    setNeedsLayout();
}

void KestoTabBar::addSpecialItem(std::shared_ptr<KestoTabBarItem> item) {
    specialItem_ = std::move(item);
    if (specialItem_) addSubview(specialItem_);
    setNeedsLayout();
}

// The old item is held weakly, so it may already be gone, and then only the new one is touched.
// Null just clears the selection. The delegate is not told, which lets the controller call this
// without a loop.
void KestoTabBar::setSelectedItem(const std::shared_ptr<KestoTabBarItem>& item) {
    const auto current = selectedItem_.lock();
    if (item == current) return;
    if (current) current->setSelected(false);
    selectedItem_ = item;
    if (item) item->setSelected(true);
}

void KestoTabBar::setTranslucent(bool translucent) {
    translucent_ = translucent;
    backgroundView_->setBackgroundColor(platform::Color::rgb(245, 245, 245, translucent ? 0.9 : 1));
}

void KestoTabBar::setItemWidth(double width) {
    if (width > 0) itemWidth_ = width;
}

void KestoTabBar::setHeight(double height) {
    const Rect f = frame();
    setFrame({f.x(), f.y(), f.width(), height});
}

// Starting from the bar's height means a taller item can't raise the result: in a bar of 49, items
// of 40 and 60 give 40. The special item is not counted.
double KestoTabBar::minimumContentHeight() const {
    double minimum = bounds().height();
    for (const auto& item : items_)
        if (item->itemHeight != 0) minimum = std::min(minimum, item->itemHeight);
    return minimum;
}

void KestoTabBar::tabBarItemWasSelected(KestoTabBarItem& item) {
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& i) { return i.get() == &item; });
    if (it == items_.end()) return;
    // The delegate may drop the last outside reference to the bar, so this one keeps it alive
    // until the method returns.
    const auto keep = std::static_pointer_cast<KestoTabBar>(shared_from_this());
    const auto delegate = delegate_.lock();
    // An empty optional does not equal false, so a delegate without an opinion allows the
    // selection.
    if (delegate && delegate->tabBarShouldSelectItemAtIndex(*this, it - items_.begin()) == false) return;
    setSelectedItem(*it);
    if (!delegate) return;
    // The index is looked up again from the actual selection. A touch on the item already selected
    // changes no flag but is still reported, which the controller's delegate methods rely on.
    const auto selected = std::find(items_.begin(), items_.end(), selectedItem_.lock());
    if (selected != items_.end()) delegate->tabBarDidSelectItemAtIndex(*this, selected - items_.begin());
}

void KestoTabBar::layoutSubviews() {
    const double w = bounds().width(), h = bounds().height();
    const platform::EdgeInsets insets = contentEdgeInsets;
    const Rect background{0, h - minimumContentHeight(), w, h};
    backgroundView_->setFrame(background);
    for (const auto& sub : backgroundView_->subviews()) sub->setFrame(background);

    const std::size_t slots = items_.size() + (specialItem_ ? 1 : 0);
    // With no slots there is nothing to place, and the width below would be divided by zero.
    if (slots == 0) return;
    // The width is rounded to whole points, so slots may not fill the bar exactly: 375 over 4
    // gives 94 each. A result of 0 or less is refused by setItemWidth and the former width stays.
    setItemWidth(roundHalfAway((w - insets.left - insets.right) / static_cast<double>(slots)));
    const auto place = [&](KestoTabBarItem& item, std::size_t slot) {
        const double itemH = item.itemHeight != 0 ? item.itemHeight : h;
        // Items are aligned to the bar's bottom, so a taller one sticks out above: without insets,
        // a height of 60 in a bar of 49 gives y = -11.
        item.setFrame({insets.left + static_cast<double>(slot) * itemWidth_, roundHalfAway(h - itemH) - insets.top,
                       itemWidth_, itemH - insets.bottom});
        item.setNeedsLayout();
        item.setNeedsDisplay();
    };
    // With a special item, ordinary items from index 2 on move one slot right: four items take
    // slots 0, 1, 3 and 4.
    for (std::size_t i = 0; i < items_.size(); ++i) place(*items_[i], specialItem_ && i >= 2 ? i + 1 : i);
    if (specialItem_) place(*specialItem_, 2);
}

std::vector<std::shared_ptr<platform::ui::TabBarItem>> KestoTabBar::KestoTabbarWithTitles(
    const std::vector<std::string>& titles, const std::vector<std::string>& images,
    const std::vector<std::string>& selectedImages) {
    std::vector<std::shared_ptr<platform::ui::TabBarItem>> items;
    // The titles set the count. A shorter image list leaves the later items with an empty Image,
    // and surplus names are ignored.
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto item = std::make_shared<platform::ui::TabBarItem>(titles[i], i < images.size() ? Image::named(images[i]) : Image());
        if (i < selectedImages.size()) item->selectedImage = Image::named(selectedImages[i]);
        items.push_back(std::move(item));
    }
    return items;
}
