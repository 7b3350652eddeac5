// Path and fill helpers for code-drawn widgets.
#pragma once

#include <cstddef>

#include "platform/graphics/geometry.h"

namespace platform {
class GraphicsContext;
}

// Adds a closed rounded rectangle to the current path: quarter-ellipse corners of the given radii,
// a plain rectangle when either is 0. The context's transform is unchanged afterwards.
void AddRoundedRectToContext(platform::GraphicsContext& context, const platform::Rect& rect, float ovalWidth,
                             float ovalHeight);

// Fills `rect` (clipped to the current path when there is one) with a linear gradient of the
// colours given as RGBA components (`count` colours), from the rectangle's bottom edge (first
// colour) to its top edge (last colour), at `locations` (0..1) or evenly spread when none; not
// extended beyond either end. The context's state is restored afterwards.
void FillRectWithLinearGradient(platform::GraphicsContext& context, const float* components, std::size_t count,
                                const float* locations, const platform::Rect& rect);
