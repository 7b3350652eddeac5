/*
 * Computes rectangles, 2-D and 4x4 transforms and their text forms as plain values, with no shared
 * state. Operations that compare or combine rectangles go through minX() to maxY(), so negative
 * sizes behave like their standardised twin, and they test the null flag first because infinite
 * coordinates would spread through the arithmetic. Transforms act on row vectors, so in a product
 * the left matrix is applied first. Text is written by number() and pair() and read by Reader,
 * which consumes its view from the front and must reach the end for a parse to succeed.
 */
#include "platform/graphics/geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace platform {

// --- Rect ---

double Rect::minX() const { return size.width < 0 ? origin.x + size.width : origin.x; }
// With a negative width the origin is the right edge: x = 10 and width = -4 span 6 to 10.
double Rect::maxX() const { return size.width < 0 ? origin.x : origin.x + size.width; }
double Rect::minY() const { return size.height < 0 ? origin.y + size.height : origin.y; }
double Rect::maxY() const { return size.height < 0 ? origin.y : origin.y + size.height; }

// The flag, not the infinite origin, is what marks the rectangle as null; the other operations
// test only the flag.
Rect Rect::null() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    Rect r(inf, inf, 0, 0);
    r.nullRect_ = true;
    return r;
}

Rect Rect::standardized() const {
    if (nullRect_) return *this;
    return {minX(), minY(), std::abs(size.width), std::abs(size.height)};
}

// A negative size does not count as empty, since it still covers area once flipped.
bool Rect::isEmpty() const { return nullRect_ || size.width == 0 || size.height == 0; }

bool Rect::contains(Point p) const {
    return !nullRect_ && p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

// Max edges are inclusive here, unlike for a point, so a rectangle contains itself.
bool Rect::contains(const Rect& r) const {
    return !nullRect_ && !r.nullRect_ && r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() &&
           r.maxY() <= maxY();
}

bool Rect::intersects(const Rect& r) const {
    // Strict comparison: 0 to 10 and 10 to 20 do not intersect, although intersection() gives them
    // a 0-wide rectangle instead of null.
    return !nullRect_ && !r.nullRect_ && std::max(minX(), r.minX()) < std::min(maxX(), r.maxX()) &&
           std::max(minY(), r.minY()) < std::min(maxY(), r.maxY());
}

Rect Rect::intersection(const Rect& r) const {
    if (nullRect_ || r.nullRect_) return null();
    const double x0 = std::max(minX(), r.minX()), x1 = std::min(maxX(), r.maxX());
    const double y0 = std::max(minY(), r.minY()), y1 = std::min(maxY(), r.maxY());
    if (x1 < x0 || y1 < y0) return null();
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::unionWith(const Rect& r) const {
    if (nullRect_) return r.standardized();
    if (r.nullRect_) return standardized();
    const double x0 = std::min(minX(), r.minX()), y0 = std::min(minY(), r.minY());
    return {x0, y0, std::max(maxX(), r.maxX()) - x0, std::max(maxY(), r.maxY()) - y0};
}

// Insetting a width of 10 by 5 leaves a 0-wide rectangle in the middle; by 6 it would be -2, which
// gives null. Negative insets grow the rectangle.
Rect Rect::insetBy(double dx, double dy) const {
    if (nullRect_) return *this;
    const Rect s = standardized();
    const Rect out(s.x() + dx, s.y() + dy, s.width() - 2 * dx, s.height() - 2 * dy);
    return out.width() < 0 || out.height() < 0 ? null() : out;
}

Rect Rect::offsetBy(double dx, double dy) const {
    if (nullRect_) return *this;
    return {origin.x + dx, origin.y + dy, size.width, size.height};
}

// Rounds the edges, not the size: x = 0.5 with width 1.7 ends at 2.2, so the result runs from 0 to
// 3.
Rect Rect::integral() const {
    if (nullRect_) return *this;
    const double x0 = std::floor(minX()), y0 = std::floor(minY());
    return {x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0};
}

// --- AffineTransform ---

AffineTransform AffineTransform::rotation(double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    return {c, s, -s, c, 0, 0};
}

// The product this x t. A scale by 2 followed by a translation of 10 takes x = 3 to 16.
AffineTransform AffineTransform::concat(const AffineTransform& t) const {
    return {a * t.a + b * t.c,          a * t.b + b * t.d,          c * t.a + d * t.c,
            c * t.b + d * t.d,          tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

// These three put the new step on the left, so it acts before the existing transform: scale(2,
// 2).translated(10, 0) takes x = 3 to 26.
AffineTransform AffineTransform::translated(double x, double y) const { return translation(x, y).concat(*this); }
AffineTransform AffineTransform::scaled(double sx, double sy) const { return scale(sx, sy).concat(*this); }
AffineTransform AffineTransform::rotated(double radians) const { return rotation(radians).concat(*this); }

// No inverse when the determinant is 0, infinite or NaN. For scale 2, 4 and translation 6, 8 the
// determinant is 8 and the inverse has scale 0.5, 0.25 and translation -3, -2.
std::optional<AffineTransform> AffineTransform::inverted() const {
    const double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return std::nullopt;
    return AffineTransform{d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Point AffineTransform::apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

Size AffineTransform::apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }

// All four corners are needed, because a rotation or skew can make any of them an extreme.
Rect AffineTransform::apply(const Rect& r) const {
    if (r.isNull()) return r;
    const Point corners[] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                             apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// --- Transform3D ---

Transform3D Transform3D::translation(double tx, double ty, double tz) {
    Transform3D t;
    t.m[3][0] = tx, t.m[3][1] = ty, t.m[3][2] = tz;
    return t;
}

Transform3D Transform3D::scale(double sx, double sy, double sz) {
    Transform3D t;
    t.m[0][0] = sx, t.m[1][1] = sy, t.m[2][2] = sz;
    return t;
}

// The axis is brought to unit length first, as the formula needs; an axis of length 0 gives the
// identity. About z = 1 the upper left 2x2 equals AffineTransform::rotation().
Transform3D Transform3D::rotation(double radians, double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0) return {};
    x /= length, y /= length, z /= length;
    const double c = std::cos(radians), s = std::sin(radians), k = 1 - c;
    Transform3D t;
    t.m[0][0] = k * x * x + c, t.m[0][1] = k * x * y + s * z, t.m[0][2] = k * x * z - s * y;
    t.m[1][0] = k * x * y - s * z, t.m[1][1] = k * y * y + c, t.m[1][2] = k * y * z + s * x;
    t.m[2][0] = k * x * z + s * y, t.m[2][1] = k * y * z - s * x, t.m[2][2] = k * z * z + c;
    return t;
}

Transform3D Transform3D::fromAffine(const AffineTransform& a) {
    Transform3D t;
    t.m[0][0] = a.a, t.m[0][1] = a.b, t.m[1][0] = a.c, t.m[1][1] = a.d, t.m[3][0] = a.tx, t.m[3][1] = a.ty;
    return t;
}

bool Transform3D::isIdentity() const {
    // Asked of every layer on every conversion of a point: plain comparisons, diagonal first.
    return m[0][0] == 1 && m[1][1] == 1 && m[3][0] == 0 && m[3][1] == 0 && m[0][1] == 0 && m[1][0] == 0 &&
           isAffine();
}

bool Transform3D::isAffine() const {
    return m[0][2] == 0 && m[0][3] == 0 && m[1][2] == 0 && m[1][3] == 0 && m[2][0] == 0 && m[2][1] == 0 &&
           m[2][2] == 1 && m[2][3] == 0 && m[3][2] == 0 && m[3][3] == 1;
}

// Drops every other element, so the result stands for the whole transform only when isAffine()
// holds.
AffineTransform Transform3D::affine() const { return {m[0][0], m[0][1], m[1][0], m[1][1], m[3][0], m[3][1]}; }

// Sums into a separate matrix, so `then` may be this same object.
Transform3D Transform3D::concat(const Transform3D& then) const {
    Transform3D t;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += m[i][k] * then.m[k][j];
            t.m[i][j] = sum;
        }
    return t;
}

bool operator==(const Transform3D& a, const Transform3D& b) {
    // Compares by value, element by element: 0 equals -0, and a NaN makes a transform unequal even
    // to itself.
    return std::equal(&a.m[0][0], &a.m[0][0] + 16, &b.m[0][0]);
}

double roundHalfAway(double v) { return std::round(v); }

// --- Text forms ---

namespace {

std::string number(double v) {
    char buffer[32];
    // Fifteen significant digits keep 0.1 as "0.1"; a value that needs more digits is rounded in
    // the text.
    std::snprintf(buffer, sizeof buffer, "%.15g", v == 0 ? 0.0 : v);   // no "-0"
    return buffer;
}

std::string pair(double first, double second) {
    std::string text(1, '{');
    text += number(first);
    text += ", ";
    text += number(second);
    text += '}';
    return text;
}

// A reader of "{a, b}" and nested braces with optional white space.
struct Reader {
    std::string_view text;

    void skipSpace() {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n')) text.remove_prefix(1);
    }
    bool take(char c) {
        skipSpace();
        if (text.empty() || text.front() != c) return false;
        text.remove_prefix(1);
        return true;
    }
    // std::from_chars accepts no leading plus sign or white space, so both are skipped first. The
    // number ends at the first character that cannot belong to it, which is left for the next
    // take().
    bool number(double& out) {
        skipSpace();
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        if (ec != std::errc()) return false;
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
        return true;
    }
    // Stops at the first mismatch, and may by then have set `first`; callers discard their values
    // on false.
    bool pair(double& first, double& second) { return take('{') && number(first) && take(',') && number(second) && take('}'); }
    bool atEnd() {
        skipSpace();
        return text.empty();
    }
};

}  // namespace

std::string toString(Point p) { return pair(p.x, p.y); }
std::string toString(Size s) { return pair(s.width, s.height); }
std::string toString(const Rect& r) {
    std::string text(1, '{');
    text += pair(r.x(), r.y());
    text += ", ";
    text += pair(r.width(), r.height());
    text += '}';
    return text;
}

std::optional<Point> pointFromString(std::string_view text) {
    Reader reader{text};
    Point p;
    // atEnd() turns away trailing text: " { 1 ,2 } " is read, "{1, 2} x" is not.
    if (!reader.pair(p.x, p.y) || !reader.atEnd()) return std::nullopt;
    return p;
}

std::optional<Size> sizeFromString(std::string_view text) {
    Reader reader{text};
    Size s;
    if (!reader.pair(s.width, s.height) || !reader.atEnd()) return std::nullopt;
    return s;
}

std::optional<Rect> rectFromString(std::string_view text) {
    Reader reader{text};
    // Left unset, since they are used only after every part has been read.
    double x, y, w, h;
    if (!reader.take('{') || !reader.pair(x, y) || !reader.take(',') || !reader.pair(w, h) || !reader.take('}') ||
        !reader.atEnd())
        return std::nullopt;
    return Rect(x, y, w, h);
}

}  // namespace platform
