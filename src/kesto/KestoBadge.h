// Badges on any view: a round-ended label with a count or short text, or a small dot. A view has at
// most one badge label, kept for it by the kit; it keeps the form it was first made in. Colours come
// from the kit configuration. Interface thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/geometry.h"

namespace platform::ui {
class Label;
class View;
}  // namespace platform::ui

// The badge label itself.
class KestoBadgeLabel {
public:
    KestoBadgeLabel() = delete;

    static constexpr double kHeight = 18;

    // A badge label at `point`, 18 × 18: centred "Helvetica" 12 text in the configuration's badge
    // colours, corners of radius 9, clipped.
    static std::shared_ptr<platform::ui::Label> badgeInitWithCGPoint(platform::Point point);
    // Sets the text and sizes the label to the text width plus 12 by 18, keeping its origin.
    static void badgeUpdateText(platform::ui::Label& label, const std::string& text);
};

// The badge of a view.
class KestoViewBadge {
public:
    KestoViewBadge() = delete;

    // Position of a text badge: over the host's top-right corner, or right of it, centred vertically.
    enum Style : unsigned { StyleTopRight = 0, StyleRight = 1 };
    // The identifier of the view's constraint that holds the text badge's width.
    static constexpr const char* kWidthConstraintKey = "constraintWidthKey";

    static std::shared_ptr<platform::ui::Label> badgeLabel(const platform::ui::View& view);
    static void setBadgeLabel(const platform::ui::View& view, std::shared_ptr<platform::ui::Label> label);
    // Makes, adds and fronts a frame-placed badge label at `point` when the view has none.
    static void initBadgeViewWithPonit(platform::ui::View& view, platform::Point point);
    // Shows a 10 × 10 dot 5 points beyond the view's top-right corner.
    static void setKestoSmallBadge(platform::ui::View& view);
    // Shows a text badge 18 high and at least the text width plus 12 wide.
    static void setKestoBadgeWithStyle(platform::ui::View& view, unsigned style, const std::string& text);
    // Hides the badge label, which stays for a later show.
    static void hideKestoBadge(const platform::ui::View& view);
};
