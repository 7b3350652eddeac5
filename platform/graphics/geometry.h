// Geometry in points: points, sizes, rectangles, insets, affine and 3-D transforms.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct Point {
    double x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // Extremes of the standardised rectangle (negative sizes flipped).
    double minX() const;
    double maxX() const;
    double minY() const;
    double maxY() const;
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    Point center() const { return {midX(), midY()}; }

    Rect standardized() const;
    bool isEmpty() const;   // no width or no height, or null
    bool isNull() const { return nullRect_; }
    bool contains(Point p) const;   // min edges inclusive, max edges exclusive
    bool contains(const Rect& r) const;
    bool intersects(const Rect& r) const;   // they overlap with some area
    Rect intersection(const Rect& r) const;   // the null rectangle when apart (touching edges give a 0-wide rectangle)
    Rect unionWith(const Rect& r) const;    // null rectangles are ignored
    Rect insetBy(double dx, double dy) const;   // null when the inset leaves nothing
    Rect offsetBy(double dx, double dy) const;
    Rect integral() const;   // smallest integral rectangle containing this one

    static Rect null();   // origin at +infinity, as the platform's
    static Rect zero() { return {}; }

    friend bool operator==(const Rect& a, const Rect& b) {
        return a.nullRect_ == b.nullRect_ && a.origin == b.origin && a.size == b.size;
    }

private:
    bool nullRect_ = false;
};

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
    Rect inset(const Rect& r) const {
        return {r.x() + left, r.y() + top, r.width() - left - right, r.height() - top - bottom};
    }
};

// [a b 0; c d 0; tx ty 1], applied to row vectors as the platform does: x' = a x + c y + tx.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double radians);

    bool isIdentity() const { return *this == AffineTransform{}; }
    AffineTransform concat(const AffineTransform& then) const;   // this, then `then`
    AffineTransform translated(double x, double y) const;        // translation, then this
    AffineTransform scaled(double sx, double sy) const;
    AffineTransform rotated(double radians) const;
    std::optional<AffineTransform> inverted() const;
    Point apply(Point p) const;
    Size apply(Size s) const;                 // no translation
    Rect apply(const Rect& r) const;          // bounding box of the transformed corners

    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

// A 4x4 transform (row-vector convention, like AffineTransform) for layer transforms.
struct Transform3D {
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Transform3D identity() { return {}; }
    static Transform3D translation(double tx, double ty, double tz);
    static Transform3D scale(double sx, double sy, double sz);
    static Transform3D rotation(double radians, double x, double y, double z);
    static Transform3D fromAffine(const AffineTransform& t);

    bool isIdentity() const;
    bool isAffine() const;
    AffineTransform affine() const;          // the 2-D part
    Transform3D concat(const Transform3D& then) const;
    friend bool operator==(const Transform3D& a, const Transform3D& b);
};

// Halves rounded away from zero, as the platform rounds.
double roundHalfAway(double v);

// "{x, y}", "{w, h}", "{{x, y}, {w, h}}" and back (nullopt when unreadable).
std::string toString(Point p);
std::string toString(Size s);
std::string toString(const Rect& r);
std::optional<Point> pointFromString(std::string_view text);
std::optional<Size> sizeFromString(std::string_view text);
std::optional<Rect> rectFromString(std::string_view text);

}  // namespace platform
