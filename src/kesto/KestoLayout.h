// A small constraint layout for the kit's views that are placed relative to others: edges, centres
// and sizes of a view pinned to another view's attributes or to constants, "=" or "≥". Constraints
// belong to an owner view (as the platform keeps them) and are resolved by update(owner), which
// places every view the owner's constraints name. Interface thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {
class View;
}

enum class KestoLayoutAttribute { None, Leading, Trailing, Top, Bottom, CenterX, CenterY, Width, Height };
enum class KestoLayoutRelation { Equal, GreaterThanOrEqual };

struct KestoLayoutConstraint {
    std::weak_ptr<platform::ui::View> item;
    KestoLayoutAttribute attribute = KestoLayoutAttribute::None;
    KestoLayoutRelation relation = KestoLayoutRelation::Equal;
    // None for a size constant.
    std::weak_ptr<platform::ui::View> toItem;
    KestoLayoutAttribute toAttribute = KestoLayoutAttribute::None;
    double constant = 0;
    std::string identifier;
};

class KestoLayout {
public:
    KestoLayout() = delete;

    // `item`'s attribute pinned to `toItem`'s (plus `constant`), or, without `toItem`, a size constant.
    static KestoLayoutConstraint pin(const std::shared_ptr<platform::ui::View>& item, KestoLayoutAttribute attribute,
                                     const std::shared_ptr<platform::ui::View>& toItem,
                                     KestoLayoutAttribute toAttribute, double constant = 0);
    static KestoLayoutConstraint size(const std::shared_ptr<platform::ui::View>& item, KestoLayoutAttribute attribute,
                                      double constant,
                                      KestoLayoutRelation relation = KestoLayoutRelation::Equal);

    // The owner's constraints, in the order added; constraints whose views are gone are dropped.
    static std::shared_ptr<KestoLayoutConstraint> add(const platform::ui::View& owner, KestoLayoutConstraint constraint);
    static std::vector<std::shared_ptr<KestoLayoutConstraint>> constraints(const platform::ui::View& owner);
    // Takes the constraint (this very object) off the owner; false when the owner does not hold it.
    static bool remove(const platform::ui::View& owner, const std::shared_ptr<KestoLayoutConstraint>& constraint);
    // The owner's first constraint with this identifier, or null.
    static std::shared_ptr<KestoLayoutConstraint> find(const platform::ui::View& owner, std::string_view identifier);
    // Places the views the owner's constraints name: sizes first (a "≥" size is at least the
    // view's fitting size), then the horizontal and vertical positions; what no constraint
    // fixes keeps its current value.
    static void update(const platform::ui::View& owner);
};
