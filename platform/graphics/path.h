// Paths in points: lines, cubic curves and closes (arcs and ellipses become curves). Values.
// Angles are in radians from the +x axis towards +y (downwards on screen); `clockwise` is meant as
// the platform's path functions mean it: false sweeps with growing angles.
#pragma once

#include <vector>

#include "platform/graphics/geometry.h"

namespace platform {

enum class FillRule { NonZero, EvenOdd };

class Path {
public:
    enum class Op { Move, Line, Curve, Close };
    struct Element {
        Op op;
        Point points[3];   // Move/Line: [0]; Curve: control 1, control 2, end
    };

    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point control1, Point control2, Point end);
    void quadCurveTo(Point control, Point end);
    // A line from the current point to the arc's start, then the arc.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    // The arc of `radius` tangent to the lines current point -> p1 and p1 -> p2, with a line to
    // its start (just a line to p1 when the points are in a line or the radius is 0).
    void addArcToPoint(Point p1, Point p2, double radius);
    void addRect(const Rect& r);
    void addEllipse(const Rect& r);
    // Corners of `radius` (limited to half the shorter side), starting at (minX + r, minY).
    void addRoundedRect(const Rect& r, double radius);
    void close();

    bool isEmpty() const { return elements_.empty(); }
    bool hasCurrentPoint() const { return hasCurrent_; }
    Point currentPoint() const { return current_; }
    const std::vector<Element>& elements() const { return elements_; }
    // The box of every point, control points included; the null rectangle for an empty path.
    Rect boundingBox() const;
    bool contains(Point p, FillRule rule = FillRule::NonZero) const;
    Path transformed(const AffineTransform& t) const;

    static Path rect(const Rect& r);
    static Path ellipse(const Rect& r);
    static Path roundedRect(const Rect& r, double radius);

private:
    void arcSegments(Point center, double radius, double start, double sweep);
    std::vector<Element> elements_;
    Point current_, subpathStart_;
    bool hasCurrent_ = false;
};

}  // namespace platform
