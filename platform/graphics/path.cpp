/*
 * Builds an outline as a list of move, line, curve and close elements and answers geometric
 * questions about it. Arcs, ellipses and rounded corners are reduced to cubic curves, so the list
 * needs no arc element. The drawing methods share the current point, the start of the subpath and
 * a flag telling whether a current point exists; each new element continues from there. The
 * methods that add segments put a move first when there is no current point. The queries and
 * transformed() replay the stored list.
 */
#include "platform/graphics/path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

constexpr double kPi = std::numbers::pi;

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

Point onCircle(Point center, double radius, double angle) {
    return {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
}

}  // namespace

void Path::moveTo(Point p) {
    elements_.push_back({Op::Move, {p}});
    current_ = subpathStart_ = p;
    hasCurrent_ = true;
}

void Path::lineTo(Point p) {
    if (!hasCurrent_) return moveTo(p);
    elements_.push_back({Op::Line, {p}});
    current_ = p;
}

// Without a current point the curve starts at its own first control point.
void Path::curveTo(Point control1, Point control2, Point end) {
    if (!hasCurrent_) moveTo(control1);
    elements_.push_back({Op::Curve, {control1, control2, end}});
    current_ = end;
}

// Raises the quadratic to an equal cubic, whose control points lie two thirds of the way from each
// end to the single control. With ends at 0 and control at 3, both land at 2. The move has to come
// first because the first lerp reads current_.
void Path::quadCurveTo(Point control, Point end) {
    if (!hasCurrent_) moveTo(control);
    curveTo(lerp(current_, control, 2.0 / 3), lerp(end, control, 2.0 / 3), end);
}

void Path::close() {
    if (!hasCurrent_) return;
    elements_.push_back({Op::Close, {}});
    // hasCurrent_ stays set, so a line added after closing continues from the subpath's start.
    current_ = subpathStart_;
}

// Cubic pieces of at most a quarter turn; the current point is at the arc's start.
void Path::arcSegments(Point center, double radius, double start, double sweep) {
    // Subtracting 1e-9 keeps a quarter turn with a rounding error from becoming two pieces. A
    // sweep of 3π/4 is 1.5 quarters and gives two pieces of 3π/8.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
    const double step = sweep / pieces;
    // Distance of the control points from the piece's ends, along the tangents. For a quarter turn
    // it is about 0.5523 of the radius. A negative sweep makes it negative, which points the
    // tangents the other way.
    const double k = 4.0 / 3 * std::tan(step / 4) * radius;
    for (int i = 0; i < pieces; ++i) {
        const double a0 = start + i * step, a1 = a0 + step;
        const Point p0 = onCircle(center, radius, a0), p1 = onCircle(center, radius, a1);
        curveTo({p0.x - k * std::sin(a0), p0.y + k * std::cos(a0)}, {p1.x + k * std::sin(a1), p1.y - k * std::cos(a1)},
                p1);
    }
}

// Joins the arc to an existing outline with a line to its start. Clockwise here means falling
// angles. The sweep is brought to the sign of the direction and limited to one full turn: from
// 3π/2 to 0 counterclockwise, -3π/2 becomes π/2.
void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    const Point start = onCircle(center, radius, startAngle);
    hasCurrent_ ? lineTo(start) : moveTo(start);
    double sweep = endAngle - startAngle;
    if (clockwise) {
        while (sweep > 0) sweep -= 2 * kPi;
        sweep = std::max(sweep, -2 * kPi);
    } else {
        while (sweep < 0) sweep += 2 * kPi;
        sweep = std::min(sweep, 2 * kPi);
    }
    // With no sweep or no positive radius, the start point added above is all that remains.
    if (sweep != 0 && radius > 0) arcSegments(center, radius, startAngle, sweep);
}

// Rounds the corner at p1 between the lines to the current point and to p2. The path ends where
// the circle touches the second line, not at p2, so the caller draws on from there.
void Path::addArcToPoint(Point p1, Point p2, double radius) {
    if (!hasCurrent_) return moveTo(p1);
    const Point p0 = current_;
    const double ax = p0.x - p1.x, ay = p0.y - p1.y, bx = p2.x - p1.x, by = p2.y - p1.y;
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    const double cross = ax * by - ay * bx;
    // No circle fits when a side has no length or both lie on one line, so the corner stays sharp.
    // This also keeps the divisions below away from zero. Scaling by both lengths makes the test
    // depend on the angle, not on the size.
    if (radius <= 0 || la == 0 || lb == 0 || std::abs(cross) < 1e-12 * la * lb) return lineTo(p1);
    // The half angle between the two lines at p1 decides where the circle touches them.
    const double ux = ax / la, uy = ay / la, vx = bx / lb, vy = by / lb;
    const double half = std::acos(std::clamp(ux * vx + uy * vy, -1.0, 1.0)) / 2;
    // At a right angle the half angle is π/4, so the touching points lie one radius from p1 and
    // the center lies √2 radii away along the bisector.
    const double toTangent = radius / std::tan(half), toCenter = radius / std::sin(half);
    const double bisectorX = ux + vx, bisectorY = uy + vy, bisector = std::hypot(bisectorX, bisectorY);
    const Point center{p1.x + bisectorX / bisector * toCenter, p1.y + bisectorY / bisector * toCenter};
    const Point t1{p1.x + ux * toTangent, p1.y + uy * toTangent};
    const Point t2{p1.x + vx * toTangent, p1.y + vy * toTangent};
    lineTo(t1);
    const double a1 = std::atan2(t1.y - center.y, t1.x - center.x);
    double sweep = std::atan2(t2.y - center.y, t2.x - center.x) - a1;
    // The arc between the touching points is less than half a turn, so a difference beyond π went
    // the long way round: 3π/2 becomes -π/2.
    if (sweep > kPi) sweep -= 2 * kPi;
    if (sweep < -kPi) sweep += 2 * kPi;
    arcSegments(center, radius, a1, sweep);
}

void Path::addRect(const Rect& r) {
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    close();
}

void Path::addEllipse(const Rect& r) {
    // The factor k is the quarter-turn value of the formula in arcSegments, scaled separately by
    // each half axis.
    const double rx = r.width() / 2, ry = r.height() / 2, k = 4.0 / 3 * (std::sqrt(2.0) - 1);
    const double cx = r.midX(), cy = r.midY();
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    curveTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    curveTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    curveTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    close();
}

void Path::addRoundedRect(const Rect& rect, double radius) {
    const Rect r = rect.standardized();
    // Limits the radius so opposite corners cannot overlap: a 100 by 40 rectangle with radius 30
    // gets 20.
    radius = std::min(radius, std::min(r.width(), r.height()) / 2);
    // Written as a negation so that a NaN radius also ends in a plain rectangle.
    if (!(radius > 0)) return addRect(r);
    moveTo({r.minX() + radius, r.minY()});
    // The straight sides come from addArc, which draws a line from the previous corner to its own
    // start.
    addArc({r.maxX() - radius, r.minY() + radius}, radius, 3 * kPi / 2, 0, false);
    addArc({r.maxX() - radius, r.maxY() - radius}, radius, 0, kPi / 2, false);
    addArc({r.minX() + radius, r.maxY() - radius}, radius, kPi / 2, kPi, false);
    addArc({r.minX() + radius, r.minY() + radius}, radius, kPi, 3 * kPi / 2, false);
    close();
}

// Counts control points too, so the box can exceed the drawn curve. A curve from (0,0) to (10,0)
// with controls (0,10) and (10,10) rises to 7.5, yet the box is 10 high. A path without elements
// gives the null rectangle.
Rect Path::boundingBox() const {
    Rect box = Rect::null();
    for (const Element& e : elements_) {
        const int count = e.op == Op::Curve ? 3 : e.op == Op::Close ? 0 : 1;
        for (int i = 0; i < count; ++i) box = box.unionWith(Rect(e.points[i], Size{}));
    }
    return box;
}

bool Path::contains(Point p, FillRule rule) const {
    // Winding of the flattened outline around p; every subpath counts as closed.
    int winding = 0, crossings = 0;
    // Counts edges that cross a ray going right from p. Treating y equal to p.y as one fixed side
    // counts a vertex on the ray once where the outline passes through, and skips horizontal
    // edges, which would divide by zero.
    auto edge = [&](Point a, Point b) {
        if ((a.y <= p.y) == (b.y <= p.y)) return;
        const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x <= p.x) return;
        ++crossings;
        winding += b.y > a.y ? 1 : -1;
    };
    Point start, last;
    bool open = false;
    for (const Element& e : elements_) {
        switch (e.op) {
            case Op::Move:
                // A new move ends the previous subpath, which gets its closing edge here; the last
                // one gets it after the loop. After an explicit close both ends coincide and the
                // edge adds nothing.
                if (open) edge(last, start);
                start = last = e.points[0];
                open = true;
                break;
            case Op::Line:
                edge(last, e.points[0]);
                last = e.points[0];
                break;
            case Op::Curve: {
                constexpr int kSteps = 16;
                for (int i = 1; i <= kSteps; ++i) {
                    const double t = double(i) / kSteps, s = 1 - t;
                    const Point q{s * s * s * last.x + 3 * s * s * t * e.points[0].x + 3 * s * t * t * e.points[1].x +
                                      t * t * t * e.points[2].x,
                                  s * s * s * last.y + 3 * s * s * t * e.points[0].y + 3 * s * t * t * e.points[1].y +
                                      t * t * t * e.points[2].y};
                    edge(last, q);
                    last = q;
                }
                break;
            }
            case Op::Close:
                edge(last, start);
                last = start;
                break;
        }
    }
    if (open) edge(last, start);
    // The rules differ where outlines overlap. Inside two nested squares drawn in the same
    // direction there are 2 crossings and a winding of 2 or -2: outside by even-odd, inside by the
    // other rule.
    return rule == FillRule::EvenOdd ? crossings % 2 == 1 : winding != 0;
}

Path Path::transformed(const AffineTransform& t) const {
    Path out = *this;
    for (Element& e : out.elements_)
        for (Point& p : e.points) p = t.apply(p);
    // The drawing state moves along with the elements, so that segments added to the result
    // continue from the transformed end and close to the transformed start.
    out.current_ = t.apply(current_);
    out.subpathStart_ = t.apply(subpathStart_);
    return out;
}

Path Path::rect(const Rect& r) {
    Path p;
    p.addRect(r);
    return p;
}

Path Path::ellipse(const Rect& r) {
    Path p;
    p.addEllipse(r);
    return p;
}

Path Path::roundedRect(const Rect& r, double radius) {
    Path p;
    p.addRoundedRect(r, radius);
    return p;
}

}  // namespace platform
