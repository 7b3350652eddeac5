// The values that layer animations carry and interpolate.
#pragma once

#include <variant>

#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"

namespace platform::ui {

// Empty (monostate) when a key path has no value or an animation sets none.
using AnimationValue = std::variant<std::monostate, bool, double, Point, Size, Rect, Color, Transform3D>;

// A cubic Bézier easing from (0, 0) to (1, 1) through two control points.
struct TimingFunction {
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;

    static TimingFunction linear() { return {0, 0, 1, 1}; }
    static TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }
    static TimingFunction defaultCurve() { return {0.25, 0.1, 0.25, 1}; }

    // The eased progress at the time fraction t (clamped to 0..1).
    double operator()(double t) const;
    friend bool operator==(const TimingFunction&, const TimingFunction&) = default;
};

}  // namespace platform::ui
