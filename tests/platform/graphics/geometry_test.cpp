/*
 * Pins the arithmetic of rectangles, affine and 3D transforms, rounding and the text forms with
 * small hand-checked numbers. Results that come out exact are compared with ==, while those that
 * pass through sines and cosines get a tolerance. Two conventions run through the cases: a
 * negative size describes the same area as its standardised rectangle, and the null rectangle
 * means no area at all, which differs from an empty one that still has a place. Transforms are
 * checked by where they send a point, which exposes a swapped order of composition.
 */
#include "platform/graphics/geometry.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Rotations leave tiny remainders, such as a cosine of pi / 2 that is not quite 0, so exact
// equality would fail.
void expectNear(Point a, Point b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
}

}  // namespace

// The origin is the corner the size is measured from: x 10 with width -4 covers 6 to 10, and its
// centre is 8.
TEST(Geometry, RectExtremesStandardiseNegativeSizes) {
    const Rect r(10, 20, -4, -6);
    EXPECT_EQ(r.minX(), 6);
    EXPECT_EQ(r.maxX(), 10);
    EXPECT_EQ(r.minY(), 14);
    EXPECT_EQ(r.maxY(), 20);
    EXPECT_EQ(r.standardized(), Rect(6, 14, 4, 6));
    EXPECT_EQ(r.center().x, 8);
}

TEST(Geometry, ContainmentAndIntersection) {
    const Rect a(0, 0, 10, 10);
    EXPECT_TRUE(a.contains(Point{0, 0}));
    EXPECT_FALSE(a.contains(Point{10, 5}));   // max edges are outside
    // A rectangle may share the max edges (2 + 8 = 10) although a point on them is outside; 2 + 9
    // = 11 goes past.
    EXPECT_TRUE(a.contains(Rect(2, 2, 8, 8)));
    EXPECT_FALSE(a.contains(Rect(2, 2, 9, 8)));

    EXPECT_EQ(a.intersection(Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
    EXPECT_TRUE(a.intersects(Rect(5, 5, 10, 10)));
    // Touching edges meet in a line but do not overlap.
    EXPECT_EQ(a.intersection(Rect(10, 0, 5, 5)), Rect(10, 0, 0, 5));
    EXPECT_FALSE(a.intersects(Rect(10, 0, 5, 5)));
    EXPECT_TRUE(a.intersection(Rect(11, 0, 5, 5)).isNull());
    EXPECT_FALSE(a.intersects(Rect::null()));
}

TEST(Geometry, UnionInsetOffsetIntegral) {
    const Rect a(0, 0, 10, 10);
    // Spans x 0 to 25 and y -5 to 10, hence 25 x 15.
    EXPECT_EQ(a.unionWith(Rect(20, -5, 5, 5)), Rect(0, -5, 25, 15));
    EXPECT_EQ(a.unionWith(Rect::null()), a);
    EXPECT_EQ(Rect::null().unionWith(a), a);
    EXPECT_EQ(a.insetBy(2, 3), Rect(2, 3, 6, 4));
    // Taking 6 from both sides of a width of 10 leaves -2. The result is null, not a rectangle of
    // negative width that would standardise back to a real area.
    EXPECT_TRUE(a.insetBy(6, 0).isNull());
    EXPECT_EQ(a.insetBy(-1, -1), Rect(-1, -1, 12, 12));
    EXPECT_EQ(a.offsetBy(3, -2), Rect(3, -2, 10, 10));
    // The edges move outwards, not the size: x 0.5 to 2.7 becomes 0 to 3, and y 1.2 to 5.1 becomes
    // 1 to 6.
    EXPECT_EQ(Rect(0.5, 1.2, 2.2, 3.9).integral(), Rect(0, 1, 3, 5));
    EXPECT_TRUE(Rect::null().isEmpty());
    EXPECT_TRUE(Rect(0, 0, 0, 5).isEmpty());
    EXPECT_FALSE(Rect(0, 0, -3, 5).isEmpty());
    // The insets run top, left, bottom, right: x starts at 2, y at 1, and 10 - 2 - 4 by 10 - 1 - 3
    // remains.
    EXPECT_EQ(EdgeInsets({1, 2, 3, 4}).inset(a), Rect(2, 1, 4, 6));
}

TEST(Geometry, AffineTransformsComposeInOrder) {
    // Scale, then translate: the translation is not scaled.
    const AffineTransform t = AffineTransform::scale(2, 3).concat(AffineTransform::translation(10, 20));
    expectNear(t.apply(Point{1, 1}), {12, 23});
    // translated() puts the translation first: it is scaled.
    expectNear(AffineTransform::scale(2, 3).translated(10, 20).apply(Point{1, 1}), {22, 63});

    // Positive angles turn from +x towards +y (clockwise on a y-down screen).
    expectNear(AffineTransform::rotation(std::numbers::pi / 2).apply(Point{1, 0}), {0, 1});

    const AffineTransform any = AffineTransform::rotation(0.3).scaled(2, 0.5).translated(4, -7);
    const auto inverse = any.inverted();
    ASSERT_TRUE(inverse);
    expectNear(inverse->apply(any.apply(Point{3, 9})), {3, 9});
    // A scale of 0 flattens x, so no inverse exists and the optional is empty.
    EXPECT_FALSE(AffineTransform::scale(0, 1).inverted());

    // A turned rectangle is returned as its bounding box: the corner (0, 2) goes to x -1.41 and
    // (2, 0) to x 1.41.
    const Rect box = AffineTransform::rotation(std::numbers::pi / 4).apply(Rect(0, 0, 2, 2));
    EXPECT_NEAR(box.width(), 2 * std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(box.x(), -std::sqrt(2.0), 1e-9);
    EXPECT_EQ(AffineTransform::scale(2, 3).apply(Size{1, 1}), (Size{2, 3}));
}

TEST(Geometry, Transform3DAgreesWithAffineForRotationAboutZ) {
    // The axis has length 5, yet the angle must stay 0.7, so the axis has to be normalised first.
    const Transform3D r = Transform3D::rotation(0.7, 0, 0, 5);
    EXPECT_TRUE(r.isAffine());
    const AffineTransform a = r.affine(), expected = AffineTransform::rotation(0.7);
    EXPECT_NEAR(a.a, expected.a, 1e-12);
    EXPECT_NEAR(a.b, expected.b, 1e-12);
    EXPECT_NEAR(a.c, expected.c, 1e-12);

    EXPECT_FALSE(Transform3D::rotation(0.7, 1, 0, 0).isAffine());
    EXPECT_TRUE(Transform3D::rotation(1, 0, 0, 0).isIdentity());   // no axis
    const Transform3D moved = Transform3D::scale(2, 2, 1).concat(Transform3D::translation(5, 6, 0));
    EXPECT_EQ(moved.affine(), AffineTransform::scale(2, 2).concat(AffineTransform::translation(5, 6)));
    EXPECT_EQ(Transform3D::fromAffine(moved.affine()), moved);
}

TEST(Geometry, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(roundHalfAway(2.5), 3);
    // Adding a half and taking the floor would give -2 here.
    EXPECT_EQ(roundHalfAway(-2.5), -3);
    EXPECT_EQ(roundHalfAway(0.49), 0);
}

TEST(Geometry, TextForms) {
    EXPECT_EQ(toString(Rect(0, 0, 320, 480)), "{{0, 0}, {320, 480}}");
    EXPECT_EQ(toString(Point{1.5, -2}), "{1.5, -2}");
    EXPECT_EQ(toString(Size{0.1, 1000000}), "{0.1, 1000000}");
    EXPECT_EQ(rectFromString("{{1, 2.5}, {3,4}}"), Rect(1, 2.5, 3, 4));
    EXPECT_EQ(rectFromString(toString(Rect(-0.25, 7, 1e-3, 12345.5))), Rect(-0.25, 7, 1e-3, 12345.5));
    EXPECT_EQ(pointFromString(" {3, -4} "), (Point{3, -4}));
    EXPECT_EQ(sizeFromString("{10,20}"), (Size{10, 20}));
    // Both parsers must refuse the whole text: unclosed braces, a missing number, trailing
    // characters and letters give no partial result.
    for (const char* bad : {"", "{1, 2", "{{1,2},{3}}", "{1, 2} x", "{a, b}"}) {
        EXPECT_FALSE(rectFromString(bad)) << bad;
        EXPECT_FALSE(pointFromString(bad)) << bad;
    }
}
