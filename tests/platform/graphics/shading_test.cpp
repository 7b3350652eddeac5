#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/context.h"
#include "platform/graphics/image.h"

using platform::Color;
using platform::GraphicsContext;

namespace {

Color pixel(const platform::Image& image, int x, int y) { return image.pixelColor(x, y); }

}  // namespace

TEST(AxialShading, FollowsTheFunctionAlongTheAxisWithoutExtension) {
    // A two-part function: black to grey above the middle, white to red below.
    const auto function = [](double t) {
        return t < 0.5 ? Color{t, t, t, 1} : Color{1, 1 - (t - 0.5) * 2, 1 - (t - 0.5) * 2, 1};
    };
    GraphicsContext context({10, 100}, 1);
    context.drawAxialShading(function, {0, 0}, {0, 100});
    const auto image = context.makeImage();
    EXPECT_NEAR(pixel(image, 5, 0).red, 0.005, 0.01);
    EXPECT_NEAR(pixel(image, 5, 49).red, 0.495, 0.01);
    EXPECT_NEAR(pixel(image, 5, 50).green, 1.0, 0.02);   // the jump stays within a pixel
    EXPECT_NEAR(pixel(image, 5, 99).green, 0.01, 0.02);

    // Not extended: nothing beyond the ends.
    GraphicsContext partial({10, 100}, 1);
    partial.drawAxialShading([](double) { return Color::black(); }, {0, 20}, {0, 80});
    const auto cut = partial.makeImage();
    EXPECT_EQ(pixel(cut, 5, 10).alpha, 0);
    EXPECT_EQ(pixel(cut, 5, 50).alpha, 1);
    EXPECT_EQ(pixel(cut, 5, 90).alpha, 0);
}
