#include "platform/graphics/context.h"

#include <numbers>

#include <gtest/gtest.h>

#include "graphics_test_support.h"
#include "platform/graphics/image.h"

using namespace platform;
using graphics_test::inkBox;
using graphics_test::near;

namespace {
const Color kRed = Color::rgb(255, 0, 0), kBlue = Color::rgb(0, 0, 255);
}

TEST(GraphicsContext, BitmapAtScaleWithYDownwards) {
    GraphicsContext context({10, 5.25}, 2);
    context.setFillColor(kRed);
    context.fillRect({0, 0, 10, 1});   // the top row of points
    const Image image = context.makeImage();
    EXPECT_EQ(image.pixelWidth(), 20);
    EXPECT_EQ(image.pixelHeight(), 11);   // rounded up
    EXPECT_EQ(image.scale(), 2);
    EXPECT_TRUE(near(image.pixelColor(5, 1), kRed));
    EXPECT_EQ(image.pixelColor(5, 2).alpha, 0);

    // The transform excludes the bitmap's scale.
    EXPECT_TRUE(context.transform().isIdentity());
    context.translate(3, 4);
    EXPECT_EQ(context.transform(), AffineTransform::translation(3, 4));

    EXPECT_FALSE(GraphicsContext({1e6, 1e6}, 1).makeImage());   // beyond the cap: inert
}

TEST(GraphicsContext, StateSavesAndRestores) {
    GraphicsContext context({4, 4}, 1);
    context.setFillColor(kRed);
    context.save();
    context.setFillColor(kBlue);
    context.translate(2, 0);
    context.clipToRect({0, 0, 1, 4});
    context.restore();
    context.fillRect({0, 0, 1, 1});
    const Image image = context.makeImage();
    EXPECT_TRUE(near(image.pixelColor(0, 0), kRed));
    EXPECT_EQ(image.pixelColor(2, 0).alpha, 0);
    context.restore();   // unbalanced: ignored
}

TEST(GraphicsContext, FillRulesAndPaths) {
    // Two nested squares drawn the same way: non-zero fills the hole, even-odd leaves it.
    for (auto rule : {FillRule::NonZero, FillRule::EvenOdd}) {
        GraphicsContext context({10, 10}, 1);
        context.addRect({0, 0, 10, 10});
        context.addRect({3, 3, 4, 4});
        EXPECT_FALSE(context.isPathEmpty());
        EXPECT_EQ(context.pathBoundingBox(), Rect(0, 0, 10, 10));
        context.fillPath(rule);
        EXPECT_TRUE(context.isPathEmpty());
        const Image image = context.makeImage();
        EXPECT_EQ(image.pixelColor(1, 1).alpha, 1);
        EXPECT_EQ(image.pixelColor(5, 5).alpha, rule == FillRule::NonZero ? 1 : 0);
    }

    // Filling a rectangle keeps the path being built.
    GraphicsContext context({10, 10}, 1);
    context.moveTo({0, 0});
    context.lineTo({10, 0});
    context.fillRect({0, 0, 1, 1});
    EXPECT_FALSE(context.isPathEmpty());
}

TEST(GraphicsContext, RoundedRectsAndArcs) {
    const Path rounded = Path::roundedRect({0, 0, 20, 10}, 4);
    EXPECT_EQ(rounded.elements().front().points[0], (Point{4, 0}));   // starts at (minX + r, minY)
    const Rect box = rounded.boundingBox();
    EXPECT_NEAR(box.minX(), 0, 1e-9);
    EXPECT_NEAR(box.minY(), 0, 1e-9);
    EXPECT_NEAR(box.maxX(), 20, 1e-9);
    EXPECT_NEAR(box.maxY(), 10, 1e-9);
    EXPECT_TRUE(rounded.contains({10, 5}));
    EXPECT_FALSE(rounded.contains({0.3, 0.3}));   // cut corner
    EXPECT_TRUE(rounded.contains({0.3, 5}));

    // An arc tangent to two edges of a square corner ends on the second edge.
    Path corner;
    corner.moveTo({0, 0});
    corner.addArcToPoint({10, 0}, {10, 10}, 3);
    EXPECT_EQ(corner.elements()[1].points[0], (Point{7, 0}));
    EXPECT_NEAR(corner.currentPoint().x, 10, 1e-9);
    EXPECT_NEAR(corner.currentPoint().y, 3, 1e-9);

    // A half circle from 0 to pi sweeps through +y (downwards) unless clockwise.
    Path lower, upper;
    lower.addArc({0, 0}, 5, 0, std::numbers::pi, false);
    upper.addArc({0, 0}, 5, 0, std::numbers::pi, true);
    EXPECT_GT(lower.boundingBox().maxY(), 4);
    EXPECT_LT(upper.boundingBox().minY(), -4);

    GraphicsContext context({20, 20}, 1);
    context.setFillColor(kRed);
    context.addRoundedRect({0, 0, 20, 20}, 10);   // a circle
    context.fillPath();
    const Image image = context.makeImage();
    EXPECT_EQ(image.pixelColor(0, 0).alpha, 0);
    EXPECT_TRUE(near(image.pixelColor(10, 10), kRed));
}

TEST(GraphicsContext, StrokeAndDash) {
    GraphicsContext context({20, 5}, 1);
    context.setStrokeColor(kBlue);
    context.setLineWidth(2);
    context.setLineDash(0, {4, 4});
    context.moveTo({0, 2});
    context.lineTo({20, 2});
    context.strokePath();
    const Image image = context.makeImage();
    EXPECT_TRUE(near(image.pixelColor(1, 2), kBlue));
    EXPECT_EQ(image.pixelColor(5, 2).alpha, 0);   // a gap
    EXPECT_EQ(image.pixelColor(1, 4).alpha, 0);   // beyond the width

    context.setLineDash(0, {0, 0});   // unusable: solid
    context.moveTo({0, 2});
    context.lineTo({20, 2});
    context.strokePath();
    EXPECT_TRUE(near(context.makeImage().pixelColor(5, 2), kBlue));
}

TEST(GraphicsContext, ClipsAndGradients) {
    GraphicsContext context({10, 10}, 1);
    context.clipToRect({0, 0, 10, 5});
    EXPECT_EQ(context.clipBoundingBox(), Rect(0, 0, 10, 5));
    Gradient gradient{{{0, kRed}, {1, kBlue}}};
    context.drawLinearGradient(gradient, {0, 0}, {0, 4}, false, true);
    const Image image = context.makeImage();
    EXPECT_TRUE(near(image.pixelColor(5, 0), Color::rgb(223, 0, 32), 0.03));   // an eighth of the way
    EXPECT_TRUE(near(image.pixelColor(5, 4), kBlue, 0.03));                     // extended past the end
    EXPECT_EQ(image.pixelColor(5, 6).alpha, 0);                                 // clipped

    // Not extended: nothing before the start point.
    GraphicsContext second({10, 10}, 1);
    second.drawLinearGradient(gradient, {0, 5}, {0, 10});
    EXPECT_EQ(second.makeImage().pixelColor(5, 2).alpha, 0);
    EXPECT_GT(second.makeImage().pixelColor(5, 7).alpha, 0.9);

    GraphicsContext radial({10, 10}, 1);
    radial.drawRadialGradient(gradient, {5, 5}, 0, {5, 5}, 5);
    const Image r = radial.makeImage();
    EXPECT_TRUE(near(r.pixelColor(5, 5), kRed, 0.15));
    EXPECT_EQ(r.pixelColor(0, 0).alpha, 0);   // outside the end circle
}

TEST(GraphicsContext, ShadowsFallOffsetAndBlurred) {
    GraphicsContext context({40, 40}, 2);
    context.setShadow({5, 5}, 4, Color::black());
    context.setFillColor(kRed);
    context.fillRect({5, 5, 10, 10});
    const Image image = context.makeImage();
    EXPECT_TRUE(near(image.pixelColor(20, 20), kRed));
    // Below and right of the square: shadow; far away: nothing.
    const Color shadow = image.pixelColor(2 * 17, 2 * 17);
    EXPECT_GT(shadow.alpha, 0.5);
    EXPECT_LT(shadow.red, 0.1);
    const Color fringe = image.pixelColor(2 * 21, 2 * 17);   // past the shadow's edge, inside the blur
    EXPECT_GT(fringe.alpha, 0);
    EXPECT_LT(fringe.alpha, shadow.alpha);
    EXPECT_EQ(image.pixelColor(2 * 35, 2 * 35).alpha, 0);
    EXPECT_EQ(image.pixelColor(2 * 2, 2 * 17).alpha, 0);

    // The offset stays in the bitmap's points under a transform.
    GraphicsContext turned({40, 40}, 1);
    turned.setShadow({0, 10}, 0, Color::black());
    turned.translate(20, 0);
    turned.rotate(std::numbers::pi / 2);
    turned.setFillColor(kRed);
    turned.fillRect({0, 0, 5, 5});   // lands at x 15..20, y 0..5
    const Image t = turned.makeImage();
    EXPECT_TRUE(near(t.pixelColor(17, 2), kRed));
    EXPECT_GT(t.pixelColor(17, 12).alpha, 0.9);
}

TEST(GraphicsContext, BlendModesAlphaAndLayers) {
    GraphicsContext context({4, 1}, 1);
    context.setFillColor(Color::rgb(255, 255, 0));
    context.fillRect({0, 0, 4, 1});
    context.setBlendMode(BlendMode::Multiply);
    context.setFillColor(Color::rgb(255, 0, 255));
    context.fillRect({0, 0, 1, 1});
    context.setBlendMode(BlendMode::Clear);
    context.fillRect({1, 0, 1, 1});
    context.setBlendMode(BlendMode::Normal);
    context.setAlpha(0.5);
    context.setFillColor(kBlue);
    context.fillRect({2, 0, 1, 1});
    const Image image = context.makeImage();
    EXPECT_TRUE(near(image.pixelColor(0, 0), kRed));   // yellow x magenta
    EXPECT_EQ(image.pixelColor(1, 0).alpha, 0);
    EXPECT_TRUE(near(image.pixelColor(2, 0), Color::rgb(128, 128, 128), 0.02));
    context.clearRect({3, 0, 1, 1});
    EXPECT_EQ(context.makeImage().pixelColor(3, 0).alpha, 0);

    // Overlapping shapes in a layer at half alpha: one even coverage, not darker where they overlap.
    GraphicsContext layered({3, 1}, 1);
    layered.setAlpha(0.5);
    layered.beginTransparencyLayer();
    layered.setFillColor(kRed);
    layered.fillRect({0, 0, 2, 1});
    layered.fillRect({1, 0, 2, 1});
    layered.endTransparencyLayer();
    const Image l = layered.makeImage();
    EXPECT_NEAR(l.pixelColor(0, 0).alpha, 0.5, 0.01);
    EXPECT_NEAR(l.pixelColor(1, 0).alpha, 0.5, 0.01);
}

TEST(GraphicsContext, DrawsImagesUprightAndTiled) {
    PixelBuffer pixels{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};   // red, blue
    const Image image = Image::fromPixels(pixels);
    GraphicsContext context({4, 4}, 1);
    context.setInterpolationQuality(InterpolationQuality::None);
    context.drawImage(image.withOrientation(ImageOrientation::Right), {0, 0, 4, 4});   // red on top
    const Image out = context.makeImage();
    EXPECT_TRUE(near(out.pixelColor(2, 0), kRed));
    EXPECT_TRUE(near(out.pixelColor(2, 3), kBlue));

    GraphicsContext tiled({6, 2}, 1);
    tiled.clipToRect({0, 0, 5, 2});
    tiled.drawTiledImage(image, {0, 0});
    const Image t = tiled.makeImage();
    EXPECT_TRUE(near(t.pixelColor(2, 1), kRed));
    EXPECT_TRUE(near(t.pixelColor(3, 1), kBlue));
    EXPECT_EQ(t.pixelColor(5, 1).alpha, 0);
}

TEST(GraphicsContext, WrapsACairoContextAndWritesPng) {
    GraphicsContext bitmap({8, 8}, 1);
    {
        GraphicsContext wrapped(bitmap.cairo(), {8, 8}, 1);
        wrapped.setFillColor(kBlue);
        wrapped.fillRect({0, 0, 8, 8});
        EXPECT_FALSE(wrapped.makeImage());
    }
    const std::string path = ::testing::TempDir() + "context_test.png";
    ASSERT_TRUE(bitmap.writePNG(path));
    EXPECT_TRUE(near(Image::fromFile(path).pixelColor(4, 4), kBlue));
    EXPECT_FALSE(bitmap.writePNG("/nonexistent/folder/x.png"));
}

TEST(GraphicsContext, ArcToPointContinuesTheOutline) {
    // A square with its top-right corner rounded, drawn from the bottom-left corner and closed
    // there: the lower-left region is inside only when the arc joined the outline instead of
    // starting a sub-path of its own (which the close would then end at the arc's start).
    GraphicsContext context({10, 10}, 1);
    context.setFillColor(kRed);
    context.moveTo({0, 10});
    context.lineTo({0, 0});
    context.addArcToPoint({10, 0}, {10, 10}, 5);
    context.lineTo({10, 10});
    context.closePath();
    context.fillPath();
    const Image image = context.makeImage();
    EXPECT_TRUE(near(image.pixelColor(1, 8), kRed));
    EXPECT_TRUE(near(image.pixelColor(8, 8), kRed));
    EXPECT_EQ(image.pixelColor(9, 0).alpha, 0);   // the cut corner
}
