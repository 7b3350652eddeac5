/*
 * Keeps what shape, gradient and text layers show and paints it on request. The setters store a
 * value and call setNeedsDisplay, and drawInContext paints from the stored fields alone. The shape
 * layer's colours and line width also go through willChange under a key path, and modelValue
 * answers for those same three key paths.
 */
#include "layer_types.h"

namespace platform::ui {

CV_REGISTER_CLASS(ShapeLayer, "CAShapeLayer", "CALayer");
CV_REGISTER_CLASS(GradientLayer, "CAGradientLayer", "CALayer");
CV_REGISTER_CLASS(TextLayer, "CATextLayer", "CALayer");

void ShapeLayer::setPath(std::optional<Path> path) {
    path_ = std::move(path);
    setNeedsDisplay();
}

void ShapeLayer::setFillColor(Color color) {
    // An equal colour returns here, so setting it again neither reports a change nor asks for a
    // redraw.
    if (color == fillColor_) return;
    // Comes before the assignment, while fillColor_ still holds the old value to report.
    willChange("fillColor", fillColor_, color);
    fillColor_ = color;
    setNeedsDisplay();
}

void ShapeLayer::setStrokeColor(Color color) {
    if (color == strokeColor_) return;
    willChange("strokeColor", strokeColor_, color);
    strokeColor_ = color;
    setNeedsDisplay();
}

void ShapeLayer::setLineWidth(double width) {
    if (width == lineWidth_) return;
    willChange("lineWidth", lineWidth_, width);
    lineWidth_ = width;
    setNeedsDisplay();
}

// The names must match those the setters pass to willChange; other key paths go to the base class.
AnimationValue ShapeLayer::modelValue(std::string_view keyPath) const {
    if (keyPath == "fillColor") return fillColor_;
    if (keyPath == "strokeColor") return strokeColor_;
    if (keyPath == "lineWidth") return lineWidth_;
    return Layer::modelValue(keyPath);
}

void ShapeLayer::drawInContext(GraphicsContext& context) {
    if (!path_ || path_->isEmpty()) return;
    context.save();
    if (!fillColor_.isClear()) {
        context.beginPath();
        context.addPath(*path_);
        context.setFillColor(fillColor_);
        context.fillPath(fillRule_);
    }
    // The stroke comes second, so it lies over the edge of the fill. It builds the path again and
    // so does not depend on whether the fill ran.
    if (!strokeColor_.isClear() && lineWidth_ > 0) {
        context.beginPath();
        context.addPath(*path_);
        context.setStrokeColor(strokeColor_);
        context.setLineWidth(lineWidth_);
        context.setLineCap(lineCap_);
        context.setLineJoin(lineJoin_);
        context.strokePath();
    }
    context.restore();
}

void GradientLayer::setColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    setNeedsDisplay();
}

void GradientLayer::setLocations(std::vector<double> locations) {
    locations_ = std::move(locations);
    setNeedsDisplay();
}

void GradientLayer::setStartPoint(Point point) {
    startPoint_ = point;
    setNeedsDisplay();
}

void GradientLayer::setEndPoint(Point point) {
    endPoint_ = point;
    setNeedsDisplay();
}

void GradientLayer::drawInContext(GraphicsContext& context) {
    if (colors_.empty()) return;
    Gradient gradient;
    // Locations count only when there is one per colour; with any other number the colours are
    // spread evenly.
    const bool located = locations_.size() == colors_.size();
    for (std::size_t i = 0; i < colors_.size(); ++i) {
        // Three colours get 0, 0.5 and 1. A single colour gets 0, which avoids dividing by zero.
        const double spread = colors_.size() == 1 ? 0 : static_cast<double>(i) / static_cast<double>(colors_.size() - 1);
        gradient.stops.push_back({located ? locations_[i] : spread, colors_[i]});
    }
    const Rect& b = bounds();
    // Maps a unit point into the bounds: (0.5, 1) in a 200 by 100 rectangle at the origin gives
    // (100, 100).
    const auto at = [&b](Point unit) { return Point{b.x() + unit.x * b.width(), b.y() + unit.y * b.height()}; };
    context.save();
    context.clipToRect(b);
    context.drawLinearGradient(gradient, at(startPoint_), at(endPoint_), true, true);
    context.restore();
}

void TextLayer::setString(std::string text) {
    string_ = std::move(text);
    setNeedsDisplay();
}

void TextLayer::setStyle(TextStyle style) {
    style_ = std::move(style);
    setNeedsDisplay();
}

void TextLayer::drawInContext(GraphicsContext& context) {
    if (!string_.empty()) drawText(context, string_, style_, bounds());
}

}  // namespace platform::ui
