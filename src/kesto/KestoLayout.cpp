/*
 * Keeps a list of constraints for each owner view in one shared table and turns them into frames
 * on request. pin() and size() only build a description; add() stores it, and no view moves until
 * update() copies the owner's list and hands each named view to place(). Views are placed once, in
 * the order their first constraint was added, so a view pinned to another should be named after it
 * to see that view's new frame.
 */
#include "kesto/KestoLayout.h"

#include <algorithm>

#include "kesto/KestoViewExtensions.h"
#include "platform/ui/view.h"

using platform::Rect;
using platform::ui::View;

namespace {

using Constraints = std::vector<std::shared_ptr<KestoLayoutConstraint>>;

KestoAttached<Constraints>& table() {
    static auto* constraints = new KestoAttached<Constraints>;
    return *constraints;
}

// A constraint with a toAttribute needs a living toItem: pin() with a null toItem has to be given
// None, or the entry counts as dead and goes at the next sweep.
bool alive(const KestoLayoutConstraint& c) {
    return !c.item.expired() && (c.toAttribute == KestoLayoutAttribute::None || !c.toItem.expired());
}

double valueOf(const Rect& r, KestoLayoutAttribute attribute) {
    switch (attribute) {
    case KestoLayoutAttribute::Leading: return r.minX();
    case KestoLayoutAttribute::Trailing: return r.maxX();
    case KestoLayoutAttribute::Top: return r.minY();
    case KestoLayoutAttribute::Bottom: return r.maxY();
    case KestoLayoutAttribute::CenterX: return r.midX();
    case KestoLayoutAttribute::CenterY: return r.midY();
    case KestoLayoutAttribute::Width: return r.width();
    case KestoLayoutAttribute::Height: return r.height();
    case KestoLayoutAttribute::None: break;
    }
    return 0;
}

// The value the constraint gives its item's attribute, in the coordinates of the item's superview.
double target(const KestoLayoutConstraint& c, const View& item) {
    const auto to = c.toItem.lock();
    if (!to) return c.constant;
    const auto superview = item.superview();
    // The two views may sit in different parents, hence the conversion before an edge is read: a
    // view 100 wide starting at x 20 there has Trailing 120, and a constant of 8 gives 128.
    return valueOf(to->convertRectToView(to->bounds(), superview.get()), c.toAttribute) + c.constant;
}

bool horizontal(KestoLayoutAttribute a) {
    return a == KestoLayoutAttribute::Leading || a == KestoLayoutAttribute::Trailing || a == KestoLayoutAttribute::CenterX;
}

// Works on a copy of the frame, so a constraint tying the view to itself, such as Width to its own
// Height, reads the geometry from before this pass.
void place(View& item, const Constraints& all) {
    Rect frame = item.frame();
    const platform::Size fitting = item.sizeThatFits({0, 0});
    // Sizes: an equal constant wins; "≥" keeps at least the fitting size.
    for (const auto dimension : {KestoLayoutAttribute::Width, KestoLayoutAttribute::Height}) {
        double& side = dimension == KestoLayoutAttribute::Width ? frame.size.width : frame.size.height;
        const double fit = dimension == KestoLayoutAttribute::Width ? fitting.width : fitting.height;
        bool equal = false;
        // Below zero means no "≥" was met; of several, the largest counts.
        double least = -1;
        for (const auto& c : all) {
            if (c->item.lock().get() != &item || c->attribute != dimension) continue;
            if (c->relation == KestoLayoutRelation::Equal) {
                side = target(*c, item);
                equal = true;
            } else {
                least = std::max(least, target(*c, item));
            }
        }
        // With a fitting width of 48, "≥ 60" gives 60; with 80 it gives 80. An Equal constraint
        // anywhere in the list overrides this.
        if (!equal && least >= 0) side = std::max(fit, least);
    }
    // Positions come second because they need the final length: at width 50, Trailing 200 puts the
    // origin at 150 and CenterX 200 at 175. Leading and Trailing together do not stretch the view;
    // the one added later sets the origin.
    for (const auto& c : all) {
        if (c->item.lock().get() != &item) continue;
        const double value = target(*c, item);
        const bool isX = horizontal(c->attribute);
        const double length = isX ? frame.width() : frame.height();
        double& origin = isX ? frame.origin.x : frame.origin.y;
        switch (c->attribute) {
        case KestoLayoutAttribute::Leading:
        case KestoLayoutAttribute::Top: origin = value; break;
        case KestoLayoutAttribute::Trailing:
        case KestoLayoutAttribute::Bottom: origin = value - length; break;
        case KestoLayoutAttribute::CenterX:
        case KestoLayoutAttribute::CenterY: origin = value - length / 2; break;
        default: break;
        }
    }
    item.setFrame(frame);
}

}  // namespace

KestoLayoutConstraint KestoLayout::pin(const std::shared_ptr<View>& item, KestoLayoutAttribute attribute,
                                       const std::shared_ptr<View>& toItem, KestoLayoutAttribute toAttribute,
                                       double constant) {
    KestoLayoutConstraint c;
    c.item = item;
    c.attribute = attribute;
    c.toItem = toItem;
    c.toAttribute = toAttribute;
    c.constant = constant;
    return c;
}

KestoLayoutConstraint KestoLayout::size(const std::shared_ptr<View>& item, KestoLayoutAttribute attribute,
                                        double constant, KestoLayoutRelation relation) {
    KestoLayoutConstraint c;
    c.item = item;
    c.attribute = attribute;
    c.relation = relation;
    c.constant = constant;
    return c;
}

std::shared_ptr<KestoLayoutConstraint> KestoLayout::add(const View& owner, KestoLayoutConstraint constraint) {
    auto added = std::make_shared<KestoLayoutConstraint>(std::move(constraint));
    auto& list = table().get(owner);
    std::erase_if(list, [](const auto& c) { return !alive(*c); });
    list.push_back(added);
    // The caller shares the stored object, so a constant changed through it takes effect at the
    // next update().
    return added;
}

std::vector<std::shared_ptr<KestoLayoutConstraint>> KestoLayout::constraints(const View& owner) {
    auto* list = table().find(owner);
    if (!list) return {};
    std::erase_if(*list, [](const auto& c) { return !alive(*c); });
    return *list;
}

bool KestoLayout::remove(const View& owner, const std::shared_ptr<KestoLayoutConstraint>& constraint) {
    auto* list = table().find(owner);
    if (!list || !constraint) return false;
    return std::erase(*list, constraint) > 0;
}

std::shared_ptr<KestoLayoutConstraint> KestoLayout::find(const View& owner, std::string_view identifier) {
    // An empty identifier matches the first constraint that was given none.
    for (const auto& c : constraints(owner))
        if (c->identifier == identifier) return c;
    return nullptr;
}

void KestoLayout::update(const View& owner) {
    // The copy keeps the loops valid even if setting a frame changes the owner's list.
    const Constraints all = constraints(owner);
    std::vector<std::shared_ptr<View>> items;
    for (const auto& c : all)
        if (auto item = c->item.lock(); std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
    for (const auto& item : items) place(*item, all);
}
