// Layers that draw their own content: shape, gradient and text layers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/context.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/layer.h"

namespace platform::ui {

// A layer that fills and strokes a path (in its coordinates).
class ShapeLayer : public Layer {
public:
    const std::optional<Path>& path() const { return path_; }
    void setPath(std::optional<Path> path);
    // Clear: no fill.
    Color fillColor() const { return fillColor_; }
    void setFillColor(Color color);
    FillRule fillRule() const { return fillRule_; }
    void setFillRule(FillRule rule) {
        fillRule_ = rule;
        setNeedsDisplay();
    }
    // Clear: no stroke.
    Color strokeColor() const { return strokeColor_; }
    void setStrokeColor(Color color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    LineCap lineCap() const { return lineCap_; }
    void setLineCap(LineCap cap) {
        lineCap_ = cap;
        setNeedsDisplay();
    }
    LineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(LineJoin join) {
        lineJoin_ = join;
        setNeedsDisplay();
    }

    void drawInContext(GraphicsContext& context) override;
    AnimationValue modelValue(std::string_view keyPath) const override;

private:
    std::optional<Path> path_;
    Color fillColor_ = Color::black();
    FillRule fillRule_ = FillRule::NonZero;
    Color strokeColor_ = Color::clear();
    double lineWidth_ = 1;
    LineCap lineCap_ = LineCap::Butt;
    LineJoin lineJoin_ = LineJoin::Miter;
};

// A linear gradient over the bounds, between unit points (top to bottom by default).
class GradientLayer : public Layer {
public:
    const std::vector<Color>& colors() const { return colors_; }
    void setColors(std::vector<Color> colors);
    // One per colour in 0..1; empty: spread evenly.
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> locations);
    Point startPoint() const { return startPoint_; }
    void setStartPoint(Point point);
    Point endPoint() const { return endPoint_; }
    void setEndPoint(Point point);

    void drawInContext(GraphicsContext& context) override;

private:
    std::vector<Color> colors_;
    std::vector<double> locations_;
    Point startPoint_{0.5, 0};
    Point endPoint_{0.5, 1};
};

// Text drawn in the bounds, laid out by its style.
class TextLayer : public Layer {
public:
    const std::string& string() const { return string_; }
    void setString(std::string text);
    const TextStyle& style() const { return style_; }
    void setStyle(TextStyle style);

    void drawInContext(GraphicsContext& context) override;

private:
    std::string string_;
    TextStyle style_;
};

}  // namespace platform::ui
