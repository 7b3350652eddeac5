/*
 * Turns a bar's items into subviews, measures them and sets them out in a line, and draws the
 * bar's background. update() has to run first: it stores the item list, fills the map from item
 * address to view and subscribes to item changes, and measuring and placing then read that list
 * and map. Spaces have no view and only take up width. A changed item merely asks the bar for a
 * new layout; its button takes on the new values at the next update().
 */
#include "platform/ui/bar_item_row.h"

#include <algorithm>

#include "platform/graphics/context.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"

namespace platform::ui::detail {

namespace {

constexpr double kButtonFontSize = 17;

// Brings an item's button in step with the item.
void refreshButton(Button& button, const BarButtonItem& item, Color tint) {
    button.setTitle(item.title());
    button.setImage(item.image());
    const Color color = item.tintColor().value_or(tint);
    button.setTintColor(color);
    button.setTitleColor(color);
    button.setEnabled(item.isEnabled());
    button.titleLabel()->setFont(item.style() == BarButtonItemStyle::Done ? Font::boldSystem(kButtonFontSize)
                                                                          : Font::system(kButtonFontSize));
    button.setTag(item.tag());
}

}   // namespace

BarItemRow::~BarItemRow() {
    // Items are shared and may outlive the row, so the callbacks it installed are taken back.
    for (const auto& item : items_) item->setChangeHandler(nullptr);
}

void BarItemRow::update(const std::vector<std::shared_ptr<BarButtonItem>>& items, Color tint) {
    // Views of items that left the row go.
    for (auto it = views_.begin(); it != views_.end();) {
        const bool stays = std::any_of(items.begin(), items.end(), [&](const auto& item) {
            // A view stays while its item is in the new list and, if the item has a custom view,
            // while it is that same view. A replaced custom view is dropped here and the new one
            // added below.
            return item.get() == it->first && (!item->customView() || item->customView() == it->second);
        });
        if (stays) {
            ++it;
            continue;
        }
        // A custom view may have been moved to another parent in the meantime, so it is removed
        // only if it still sits in this bar.
        if (it->second->superview().get() == &bar_) it->second->removeFromSuperview();
        it = views_.erase(it);
    }
    // Needs the old list to find the items that left, so it must run before items_ is replaced.
    for (const auto& item : items_)
        if (std::find(items.begin(), items.end(), item) == items.end()) item->setChangeHandler(nullptr);
    items_ = items;

    const std::weak_ptr<Responder> weakBar = bar_.weak_from_this();
    for (const auto& item : items_) {
        // Installed before spaces are skipped, so that a new width on a fixed space also causes a
        // layout. The bar is captured weakly because an item can outlive it.
        item->setChangeHandler([weakBar] {
            if (const auto bar = weakBar.lock()) static_cast<View&>(*bar).setNeedsLayout();
        });
        if (item->isFlexibleSpace() || item->isFixedSpace()) continue;
        auto& view = views_[item.get()];
        if (item->customView()) {
            view = item->customView();
        } else {
            if (!view) {
                auto button = std::make_shared<Button>(ButtonType::System);
                std::weak_ptr<BarButtonItem> weakItem = item;
                button->addAction("perform", ControlEvents::TouchUpInside, [weakItem](Control&, const Event*) {
                    // The weak capture keeps the button from owning its item; the locked pointer
                    // holds the item through perform().
                    if (const auto target = weakItem.lock()) target->perform();
                });
                view = std::move(button);
            }
            refreshButton(static_cast<Button&>(*view), *item, tint);
        }
        if (view->superview().get() != &bar_) bar_.addSubview(view);
    }
}

double BarItemRow::widthOf(const BarButtonItem& item) const {
    // Counting flexible spaces as zero makes width() the least the row needs, which place()
    // subtracts to find what is left to share.
    if (item.isFlexibleSpace()) return 0;
    if (item.isFixedSpace()) return item.width();
    const auto it = views_.find(&item);
    if (it == views_.end()) return 0;
    if (item.customView()) return it->second->frame().width();
    return item.width() > 0 ? item.width() : it->second->sizeThatFits({}).width;
}

double BarItemRow::width() const {
    double total = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        total += widthOf(*items_[i]);
        const bool space = items_[i]->isFixedSpace() || items_[i]->isFlexibleSpace();
        // A gap goes only between two neighbours that are both not spaces: buttons of 40 and 60
        // take 100 + kGap, but with a fixed space of 10 between them exactly 110.
        if (i + 1 < items_.size() && !space && !items_[i + 1]->isFixedSpace() && !items_[i + 1]->isFlexibleSpace())
            total += kGap;
    }
    return total;
}

void BarItemRow::place(double x, double available, double height) const {
    const auto flexible =
        std::count_if(items_.begin(), items_.end(), [](const auto& i) { return i->isFlexibleSpace(); });
    // With 300 available, a width() of 100 and two flexible spaces, each gets 100. If the items
    // need more than is available the share is 0 and the row runs past the end.
    const double share = flexible > 0 ? std::max(0.0, available - width()) / static_cast<double>(flexible) : 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const BarButtonItem& item = *items_[i];
        const double w = item.isFlexibleSpace() ? share : widthOf(item);
        if (const auto it = views_.find(&item); it != views_.end()) {
            // Buttons are at most 30 high and centred, so a height of 44 puts them at y = 7. A
            // custom view keeps its own height, and a taller one gets a negative y.
            const double h = item.customView() ? it->second->frame().height() : std::min(height, 30.0);
            it->second->setFrame({x, (height - h) / 2, w, h});
        }
        x += w;
        const bool space = item.isFixedSpace() || item.isFlexibleSpace();
        // Must follow the same gap rule as width(), or the flexible shares would no longer fill
        // the available space exactly.
        if (i + 1 < items_.size() && !space && !items_[i + 1]->isFixedSpace() && !items_[i + 1]->isFlexibleSpace())
            x += kGap;
    }
}

std::shared_ptr<View> BarItemRow::viewFor(const BarButtonItem& item) const {
    // Gives null for spaces and for items that are not in the row.
    const auto it = views_.find(&item);
    return it == views_.end() ? nullptr : it->second;
}

void drawBarBackground(GraphicsContext& context, const Rect& rect, const Image& background,
                       std::optional<Color> barTint, BarStyle style, bool translucent, const Image& shadow,
                       const Rect& shadowEdge) {
    if (background) {
        context.drawImage(background, rect);
    } else {
        Color fill = barTint.value_or(style == BarStyle::Black ? Color::white(0.1) : Color::white(0.97));
        // Scales the alpha the colour already has, so a tint at 0.5 ends up at 0.46.
        if (translucent) fill = fill.withAlpha(fill.alpha * 0.92);
        context.setFillColor(fill);
        context.fillRect(rect);
    }
    // The default edge line goes with the default fill only: a background image without a shadow
    // image gets no line.
    if (shadow) {
        context.drawImage(shadow, shadowEdge);
    } else if (!background) {
        context.setFillColor(Color::white(0, 0.3));
        context.fillRect(shadowEdge);
    }
}

}   // namespace platform::ui::detail
