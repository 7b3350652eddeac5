#include "CmnLib/GraphicsHelpers.h"

#include <cmath>
#include <numbers>

#include "platform/graphics/context.h"

void AddRoundedRectToContext(platform::GraphicsContext& context, const platform::Rect& rect, float ovalWidth,
                             float ovalHeight) {
    if (ovalWidth == 0 || ovalHeight == 0) {
        context.addRect(rect);
        return;
    }
    // In a space where the corners are unit quarter circles.
    context.save();
    context.translate(rect.minX(), rect.minY());
    context.scaleBy(ovalWidth, ovalHeight);
    const double w = rect.width() / ovalWidth, h = rect.height() / ovalHeight;
    constexpr double pi = std::numbers::pi;
    context.moveTo({w, h / 2});
    context.addArc({w - 1, h - 1}, 1, 0, pi / 2, false);
    context.addArc({1, h - 1}, 1, pi / 2, pi, false);
    context.addArc({1, 1}, 1, pi, 3 * pi / 2, false);
    context.addArc({w - 1, 1}, 1, 3 * pi / 2, 2 * pi, false);
    context.closePath();
    context.restore();
}

void FillRectWithLinearGradient(platform::GraphicsContext& context, const float* components, std::size_t count,
                                const float* locations, const platform::Rect& rect) {
    if (!components || count == 0) return;
    context.save();
    if (!context.isPathEmpty()) context.clip();
    context.translate(rect.minX(), rect.minY());
    platform::Gradient gradient;
    for (std::size_t i = 0; i < count; ++i) {
        const float* c = components + 4 * i;
        const double location = locations ? locations[i] : (count == 1 ? 0.0 : double(i) / double(count - 1));
        gradient.stops.push_back({location, platform::Color{c[0], c[1], c[2], c[3]}});
    }
    context.drawLinearGradient(gradient, {0, rect.height()}, {0, 0});
    context.restore();
}
