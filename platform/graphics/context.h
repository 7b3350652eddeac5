// A drawing context on cairo, in points with y growing downwards (as the platform's UIKit
// contexts): a bitmap of a size at a scale, or a cairo context of the renderer. Single-threaded:
// one context belongs to one thread at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/path.h"

typedef struct _cairo cairo_t;

namespace platform {

class Image;

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class BlendMode { Normal, Multiply, Clear };
enum class InterpolationQuality { Default, None };

struct Gradient {
    struct Stop {
        double location;   // 0..1
        Color color;
    };
    std::vector<Stop> stops;
};

class GraphicsContext {
public:
    // A transparent bitmap of `size` points at `scale` pixels per point (its pixel size rounded up).
    // Beyond 100 million pixels the context is inert and makes null images.
    explicit GraphicsContext(Size size, double scale = 1);
    // Draws through a cairo context owned by the caller, whose user space is in points.
    GraphicsContext(cairo_t* cairo, Size size, double scale);
    ~GraphicsContext();
    GraphicsContext(GraphicsContext&&) noexcept;
    GraphicsContext& operator=(GraphicsContext&&) noexcept;
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    Size size() const;
    double scale() const;
    cairo_t* cairo() const;

    // State: transform, clip, colours, line settings, alpha, blend mode, shadow, interpolation.
    void save();
    void restore();

    // A singular transform (scale by 0) is ignored: cairo would stop drawing for good.
    void translate(double tx, double ty);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& t);
    // User space to the context's points (the scale of a bitmap is not included).
    AffineTransform transform() const;

    // The current path, in user space at the time each piece is added.
    void beginPath();
    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point control1, Point control2, Point end);
    void quadCurveTo(Point control, Point end);
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addArcToPoint(Point p1, Point p2, double radius);
    void addRect(const Rect& r);
    void addEllipse(const Rect& r);
    void addRoundedRect(const Rect& r, double radius);
    void addPath(const Path& path);
    void closePath();
    bool isPathEmpty() const;
    Rect pathBoundingBox() const;   // user space; the null rectangle when empty

    void setFillColor(Color c);
    void setStrokeColor(Color c);
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setMiterLimit(double limit);
    void setLineDash(double phase, std::vector<double> lengths);   // empty: solid
    void setAlpha(double alpha);
    void setBlendMode(BlendMode mode);
    void setInterpolationQuality(InterpolationQuality quality);
    // Offset in points (positive y downwards), blur radius in points; a clear colour turns it off.
    void setShadow(Size offset, double blur, Color color = Color::black().withAlpha(1.0 / 3));

    // Painting consumes the current path.
    void fillPath(FillRule rule = FillRule::NonZero);
    void strokePath();
    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void fillEllipse(const Rect& r);
    void strokeEllipse(const Rect& r);
    void clearRect(const Rect& r);   // to transparent, ignoring blend mode and shadow

    // Intersects the clip with the current path (consumed) or a rectangle.
    void clip(FillRule rule = FillRule::NonZero);
    void clipToRect(const Rect& r);
    Rect clipBoundingBox() const;

    // Painted within the clip; beyond the end points the end colours continue when extended (a
    // radial gradient extends both ends when either is asked).
    void drawLinearGradient(const Gradient& g, Point start, Point end, bool extendStart = false,
                            bool extendEnd = false);
    void drawRadialGradient(const Gradient& g, Point startCenter, double startRadius, Point endCenter,
                            double endRadius, bool extendStart = false, bool extendEnd = false);

    // An axial shading: the colour of each point is `function` (t in 0..1, red, green, blue and
    // alpha each clamped to 0..1) at its projection on the axis from `start` (t = 0) to `end` (t = 1).
    using ShadingFunction = std::function<Color(double t)>;
    void drawAxialShading(const ShadingFunction& function, Point start, Point end, bool extendStart = false,
                          bool extendEnd = false);

    // Draws upright into `rect` with the image's orientation applied; resizable images in nine
    // parts. The whole frame of an animated image is its first.
    void drawImage(const Image& image, const Rect& rect);
    // Tiles the image at its size in points from `origin`, over the whole clip.
    void drawTiledImage(const Image& image, Point origin);

    // Runs cairo drawing that sets its own source under the context's alpha, blend mode and shadow.
    void paint(const std::function<void(cairo_t*)>& draw);

    // Groups drawing until the end, then composites it once with the alpha, blend mode and shadow
    // in force at the beginning.
    void beginTransparencyLayer();
    void endTransparencyLayer();

    // A bitmap context's pixels so far as an image at its scale (null for a wrapped cairo context).
    Image makeImage() const;
    bool writePNG(const std::string& path) const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace platform
