/*
 * Attaches a label to a view through a side table keyed by the view, so the view needs no badge
 * member. The two constraint-based show functions look the label up first; when there is none they
 * make it and add its position constraints, otherwise they reuse it. Hiding leaves the label, its
 * constraints and its table entry in place for that reuse. KestoBadgeLabel supplies the look and
 * can also resize a label that is placed by its frame.
 */
#include "kesto/KestoBadge.h"

#include "kesto/KestoLayout.h"
#include "kesto/KestoUEDConfig.h"
#include "kesto/KestoViewExtensions.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/label.h"

using platform::ui::Label;
using platform::ui::View;
using A = KestoLayoutAttribute;

namespace {

KestoAttached<std::shared_ptr<Label>>& badges() {
    // Allocated on first use and never freed, so lookups still work while other statics are being
    // destroyed.
    static auto* table = new KestoAttached<std::shared_ptr<Label>>;
    return *table;
}

double textWidth(const Label& label, const std::string& text) {
    platform::TextStyle style;
    style.font = label.font();
    // Unbounded width keeps the text on one line, so the result is its full natural width, without
    // padding.
    return platform::measureText(text, style, {platform::kUnbounded, KestoBadgeLabel::kHeight}).width;
}

void round(Label& label, double radius) {
    label.layer()->setCornerRadius(radius);
    label.setClipsToBounds(true);
}

// The view's badge label, made at the origin and added to `host` when there is none yet.
std::shared_ptr<Label> makeBadge(View& view, View& host) {
    auto label = KestoBadgeLabel::badgeInitWithCGPoint({0, 0});
    KestoViewBadge::setBadgeLabel(view, label);
    host.addSubview(label);
    host.bringSubviewToFront(label.get());
    return label;
}

}  // namespace

std::shared_ptr<Label> KestoBadgeLabel::badgeInitWithCGPoint(platform::Point point) {
    auto label = std::make_shared<Label>(platform::Rect(point, {kHeight, kHeight}));
    auto& config = KestoUEDConfig::instanceConfig();
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setFont(platform::Font::named("Helvetica", 12));
    label->setTextColor(config.KestoBadgeTextColor());
    label->setBackgroundColor(config.KestoBadgeBackgroundColor());
    round(*label, kHeight / 2);
    return label;
}

void KestoBadgeLabel::badgeUpdateText(Label& label, const std::string& text) {
    const platform::Rect frame = label.frame();
    // A text 30 wide gives a label 42 by 18; the extra 12 leave 6 on each side of the centred
    // text.
    label.setFrame({frame.origin, {textWidth(label, text) + 12, kHeight}});
    label.setText(text);
    round(label, kHeight / 2);
}

std::shared_ptr<Label> KestoViewBadge::badgeLabel(const View& view) {
    auto* label = badges().find(view);
    return label ? *label : nullptr;
}

void KestoViewBadge::setBadgeLabel(const View& view, std::shared_ptr<Label> label) {
    // A null label only drops the table entry; the label itself is not taken out of its superview.
    if (label)
        badges().get(view) = std::move(label);
    else
        badges().erase(view);
}

void KestoViewBadge::initBadgeViewWithPonit(View& view, platform::Point point) {
    // An existing badge stays where it is and the new point is ignored.
    if (badgeLabel(view)) return;
    auto label = KestoBadgeLabel::badgeInitWithCGPoint(point);
    setBadgeLabel(view, label);
    view.addSubview(label);
    view.bringSubviewToFront(label.get());
}

void KestoViewBadge::setKestoSmallBadge(View& view) {
    auto label = badgeLabel(view);
    if (!label) {
        label = makeBadge(view, view);
        const auto self = std::static_pointer_cast<View>(view.shared_from_this());
        // The offsets of 5 are half the dot's side of 10, so its centre falls on the view's
        // top-right corner.
        KestoLayout::add(view, KestoLayout::pin(label, A::Trailing, self, A::Trailing, 5));
        KestoLayout::add(view, KestoLayout::pin(label, A::Top, self, A::Top, -5));
        KestoLayout::add(view, KestoLayout::size(label, A::Width, 10));
        KestoLayout::add(view, KestoLayout::size(label, A::Height, 10));
        // makeBadge() has rounded for a height of 18; a side of 10 needs radius 5 to be a circle.
        round(*label, 5);
        KestoLayout::update(view);
    }
    label->setHidden(false);
}

void KestoViewBadge::setKestoBadgeWithStyle(View& view, unsigned style, const std::string& text) {
    auto label = badgeLabel(view);
    if (!label) {
        // The platform here is later than release 8: the view itself hosts the badge.
        label = makeBadge(view, view);
        const auto host = std::static_pointer_cast<View>(view.shared_from_this());
        KestoLayout::add(view, KestoLayout::size(label, A::Height, KestoBadgeLabel::kHeight));
        // The style counts only when the label is made: a later call with another style changes
        // text and width but not the place.
        if (style == StyleRight) {
            KestoLayout::add(view, KestoLayout::pin(label, A::Leading, host, A::Trailing, 5));
            KestoLayout::add(view, KestoLayout::pin(label, A::CenterY, host, A::CenterY));
        } else if (style == StyleTopRight) {
            KestoLayout::add(view, KestoLayout::pin(label, A::Trailing, host, A::Trailing, 10));
            KestoLayout::add(view, KestoLayout::pin(label, A::Top, host, A::Top, -5));
        }
        round(*label, KestoBadgeLabel::kHeight / 2);
    }
    const double width = textWidth(*label, text) + 12;
    // The constraint is found by its identifier and changed in place, so repeated calls do not
    // pile up widths. When the text grows from 8 to 20 wide, the constant goes from 20 to 32.
    if (auto constraint = KestoLayout::find(view, kWidthConstraintKey)) {
        constraint->constant = width;
    } else {
        // A lower bound, not an exact width, so layout may still make the label wider.
        auto c = KestoLayout::size(label, A::Width, width, KestoLayoutRelation::GreaterThanOrEqual);
        c.identifier = kWidthConstraintKey;
        KestoLayout::add(view, std::move(c));
    }
    label->setText(text);
    KestoLayout::update(view);
    view.bringSubviewToFront(label.get());
    label->setHidden(false);
}

void KestoViewBadge::hideKestoBadge(const View& view) {
    if (auto label = badgeLabel(view)) label->setHidden(true);
}
