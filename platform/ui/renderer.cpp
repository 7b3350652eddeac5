#include "platform/ui/renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/graphics/context.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation_engine.h"
#include "platform/ui/application.h"
#include "platform/ui/layer.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

// What a layer shows now: its model values as its running animations change them.
struct Shown {
    Rect bounds;
    Point position, anchorPoint;
    AffineTransform transform;
    bool hidden;
    double opacity;
    Color backgroundColor;
    double cornerRadius, borderWidth;
    Color borderColor, shadowColor;
    double shadowOpacity, shadowRadius;
    Size shadowOffset;
};

template <class T>
T presented(const Layer& layer, std::string_view keyPath, T model) {
    const AnimationValue value = layer.presentationValue(keyPath);
    const T* shown = std::get_if<T>(&value);
    return shown ? *shown : model;
}

// How far the animations of a numeric component ("position.x") move it off its model value.
double componentChange(const Layer& layer, std::string_view keyPath) {
    const AnimationValue model = layer.modelValue(keyPath);
    const double* base = std::get_if<double>(&model);
    return base ? presented(layer, keyPath, *base) - *base : 0;
}

// The factor by which the animations of a scale component change it.
double scaleChange(const Layer& layer, std::string_view keyPath) {
    const AnimationValue model = layer.modelValue(keyPath);
    const double* base = std::get_if<double>(&model);
    return base && *base != 0 ? presented(layer, keyPath, *base) / *base : 1;
}

Shown shownValues(Layer& layer) {
    Shown s{layer.bounds(),      layer.position(),     layer.anchorPoint(),  layer.affineTransform(),
            layer.isHidden(),    layer.opacity(),      layer.backgroundColor(), layer.cornerRadius(),
            layer.borderWidth(), layer.borderColor(),  layer.shadowColor(),  layer.shadowOpacity(),
            layer.shadowRadius(), layer.shadowOffset()};
    const auto* animations = detail::LayerAnimations::of(layer);
    if (!animations || animations->running.empty()) return s;

    s.bounds = presented(layer, "bounds", s.bounds);
    s.position = presented(layer, "position", s.position);
    s.position.x += componentChange(layer, "position.x");
    s.position.y += componentChange(layer, "position.y");
    s.anchorPoint = presented(layer, "anchorPoint", s.anchorPoint);
    // The whole transform, then the changes of its components: scale, turn, move.
    const AffineTransform whole = presented(layer, "transform", layer.transform()).affine();
    const double scale = scaleChange(layer, "transform.scale");
    const double turn = componentChange(layer, "transform.rotation") + componentChange(layer, "transform.rotation.z");
    s.transform = AffineTransform::scale(scale * scaleChange(layer, "transform.scale.x"),
                                         scale * scaleChange(layer, "transform.scale.y"))
                      .concat(AffineTransform::rotation(turn))
                      .concat(whole);
    s.transform.tx += componentChange(layer, "transform.translation.x");
    s.transform.ty += componentChange(layer, "transform.translation.y");

    s.hidden = presented(layer, "hidden", s.hidden);
    s.opacity = presented(layer, "opacity", s.opacity);
    s.backgroundColor = presented(layer, "backgroundColor", s.backgroundColor);
    s.cornerRadius = presented(layer, "cornerRadius", s.cornerRadius);
    s.borderWidth = presented(layer, "borderWidth", s.borderWidth);
    s.borderColor = presented(layer, "borderColor", s.borderColor);
    s.shadowColor = presented(layer, "shadowColor", s.shadowColor);
    s.shadowOpacity = presented(layer, "shadowOpacity", s.shadowOpacity);
    s.shadowRadius = presented(layer, "shadowRadius", s.shadowRadius);
    s.shadowOffset = presented(layer, "shadowOffset", s.shadowOffset);
    return s;
}

void addShape(GraphicsContext& c, const Rect& rect, double cornerRadius) {
    if (cornerRadius > 0)
        c.addRoundedRect(rect, cornerRadius);
    else
        c.addRect(rect);
}

// Where a contents image of `size` points goes in the bounds under a gravity.
Rect placeContents(const Rect& bounds, Size size, ContentMode mode) {
    if (mode == ContentMode::ScaleToFill || mode == ContentMode::Redraw || size.width <= 0 || size.height <= 0)
        return bounds;
    if (mode == ContentMode::ScaleAspectFit || mode == ContentMode::ScaleAspectFill) {
        const double sx = bounds.width() / size.width, sy = bounds.height() / size.height;
        const double factor = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        size = {size.width * factor, size.height * factor};
    }
    double x = bounds.midX() - size.width / 2, y = bounds.midY() - size.height / 2;
    switch (mode) {
        case ContentMode::Left:
        case ContentMode::TopLeft:
        case ContentMode::BottomLeft: x = bounds.minX(); break;
        case ContentMode::Right:
        case ContentMode::TopRight:
        case ContentMode::BottomRight: x = bounds.maxX() - size.width; break;
        default: break;
    }
    switch (mode) {
        case ContentMode::Top:
        case ContentMode::TopLeft:
        case ContentMode::TopRight: y = bounds.minY(); break;
        case ContentMode::Bottom:
        case ContentMode::BottomLeft:
        case ContentMode::BottomRight: y = bounds.maxY() - size.height; break;
        default: break;
    }
    return {x, y, size.width, size.height};
}

// How far beyond what casts it a layer's shadow can reach (0 without a shadow).
double shadowReach(const Shown& s) {
    if (s.shadowOpacity <= 0 || s.shadowColor.isClear()) return 0;
    return std::abs(s.shadowOffset.width) + std::abs(s.shadowOffset.height) + 2 * s.shadowRadius + 1;
}

bool shows(const Shown& s) { return !s.hidden && s.opacity > 0 && s.transform.inverted(); }

// A point of a layer placed in its superlayer's coordinates.
Point toSuperlayer(const Shown& s, Point p) {
    const Point d = s.transform.apply(Point{p.x - s.bounds.x() - s.anchorPoint.x * s.bounds.width(),
                                            p.y - s.bounds.y() - s.anchorPoint.y * s.bounds.height()});
    return {d.x + s.position.x, d.y + s.position.y};
}

// The box, in the layer's coordinates, that its drawing can cover: its bounds and contents, and
// unless it clips them its sublayers' with their shadows.
Rect drawingBox(Layer& layer, const Shown& s) {
    Rect box = s.bounds;
    if (const Image& contents = layer.contents())
        box = box.unionWith(placeContents(s.bounds, contents.size(), layer.contentsGravity()));
    if (layer.masksToBounds()) return box;
    for (const auto& sublayer : layer.sublayers()) {
        const Shown inner = shownValues(*sublayer);
        if (!shows(inner)) continue;
        const double reach = shadowReach(inner);
        const Rect r = drawingBox(*sublayer, inner).insetBy(-reach, -reach);
        const Point corners[] = {r.origin, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
        for (const Point corner : corners) box = box.unionWith({toSuperlayer(inner, corner), Size{}});
    }
    return box;
}

void drawLayer(GraphicsContext& c, Layer& layer);

// Background, contents, own drawing, sublayers and border, in the layer's coordinates.
void drawContent(GraphicsContext& c, Layer& layer, const Shown& s) {
    const Rect& b = s.bounds;
    if (!s.backgroundColor.isClear()) {
        c.beginPath();
        addShape(c, b, s.cornerRadius);
        c.setFillColor(s.backgroundColor);
        c.fillPath();
    }
    c.save();
    if (layer.masksToBounds()) {
        c.beginPath();
        addShape(c, b, s.cornerRadius);
        c.clip();
    }
    if (const Image& contents = layer.contents())
        c.drawImage(contents, placeContents(b, contents.size(), layer.contentsGravity()));
    c.save();
    c.clipToRect(b);   // a layer's own drawing stays within its bounds
    layer.drawInContext(c);
    c.restore();
    layer.markDisplayed();
    for (std::size_t i = 0; i < layer.sublayers().size(); ++i) {
        const auto sublayer = layer.sublayers()[i];   // kept: drawing may change the tree
        drawLayer(c, *sublayer);
    }
    c.restore();
    if (s.borderWidth > 0 && !s.borderColor.isClear()) {
        // Inside the bounds, along the rounded corners.
        c.beginPath();
        addShape(c, b, s.cornerRadius);
        const Rect inner = b.insetBy(s.borderWidth, s.borderWidth);
        if (!inner.isNull()) addShape(c, inner, std::max(0.0, s.cornerRadius - s.borderWidth));
        c.setFillColor(s.borderColor);
        c.fillPath(FillRule::EvenOdd);
    }
}

// The shadow cast by the outline, beneath the layer: left out within the outline, which the layer covers.
void drawPathShadow(GraphicsContext& c, const Path& outline, const Shown& s, Color color) {
    if (outline.isEmpty()) return;
    cairo_t* cr = c.cairo();
    c.save();
    const double reach = shadowReach(s);
    c.clipToRect(outline.boundingBox().insetBy(-reach, -reach));   // what the blur has to cover
    cairo_push_group(cr);
    c.save();
    c.setShadow(s.shadowOffset, s.shadowRadius, color);
    c.beginPath();
    c.addPath(outline);
    c.setFillColor(Color::black());
    c.fillPath();
    c.restore();
    cairo_pattern_t* shadow = cairo_pop_group(cr);
    c.beginPath();
    c.addRect(c.clipBoundingBox());
    c.addPath(outline);
    c.clip(FillRule::EvenOdd);
    c.setAlpha(s.opacity);
    c.paint([shadow](cairo_t* cr) {
        cairo_set_source(cr, shadow);
        cairo_paint(cr);
    });
    c.restore();
    cairo_pattern_destroy(shadow);
}

// The content where the mask layer (in the layer's coordinates) is opaque.
void drawMasked(GraphicsContext& c, Layer& layer, const Shown& s, Layer& mask) {
    cairo_t* cr = c.cairo();
    cairo_push_group(cr);
    drawContent(c, layer, s);
    cairo_pattern_t* content = cairo_pop_group(cr);
    cairo_push_group(cr);
    drawLayer(c, mask);
    cairo_pattern_t* coverage = cairo_pop_group(cr);
    c.paint([content, coverage](cairo_t* cr) {
        cairo_set_source(cr, content);
        cairo_mask(cr, coverage);
    });
    cairo_pattern_destroy(coverage);
    cairo_pattern_destroy(content);
}

// The layer with its shadow, mask and opacity, in its coordinates. Expects the context at full
// alpha without a shadow, and leaves it so.
void drawComposited(GraphicsContext& c, Layer& layer, const Shown& s) {
    const bool shadow = s.shadowOpacity > 0 && !s.shadowColor.isClear();
    const Color shadowColor = s.shadowColor.withAlpha(s.shadowColor.alpha * s.shadowOpacity);
    const auto& outline = layer.shadowPath();
    if (shadow && outline) drawPathShadow(c, *outline, s, shadowColor);
    // Without an outline the shadow follows everything the layer draws.
    const bool ownShadow = shadow && !outline;
    const auto& mask = layer.mask();
    if (s.opacity >= 1 && !ownShadow && !mask) return drawContent(c, layer, s);
    c.save();
    c.setAlpha(s.opacity);
    if (ownShadow) {
        const double reach = shadowReach(s);
        c.clipToRect(drawingBox(layer, s).insetBy(-reach, -reach));   // what the blur has to cover
        c.setShadow(s.shadowOffset, s.shadowRadius, shadowColor);
    }
    c.beginTransparencyLayer();
    if (mask)
        drawMasked(c, layer, s, *mask);
    else
        drawContent(c, layer, s);
    c.endTransparencyLayer();
    c.restore();
}

// The layer placed in its superlayer's coordinates.
void drawLayer(GraphicsContext& c, Layer& layer) {
    const Shown s = shownValues(layer);
    if (!shows(s)) return;   // hidden, transparent or flattened
    c.save();
    c.translate(s.position.x, s.position.y);
    c.concat(s.transform);
    c.translate(-(s.bounds.x() + s.anchorPoint.x * s.bounds.width()),
                -(s.bounds.y() + s.anchorPoint.y * s.bounds.height()));
    drawComposited(c, layer, s);
    c.restore();
}

// A new bitmap of `size` points at `scale`, drawn by `draw` and handed over as an image (no copy);
// null beyond the pixel count bitmap contexts allow.
template <class Draw>
Image drawBitmap(Size size, double scale, const Draw& draw) {
    constexpr double kMaxPixels = 100'000'000;
    const auto pixels = [scale](double points) { return std::ceil(std::max(0.0, points) * scale - 1e-6); };
    const double width = pixels(size.width), height = pixels(size.height);
    if (width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels) return {};
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    {
        GraphicsContext context(cr, size, scale);
        draw(context);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    Image image = Image::fromSurface(surface, scale);
    cairo_surface_destroy(surface);
    return image;
}

}  // namespace

void renderLayerInContext(Layer& layer, GraphicsContext& context) {
    CV_ASSERT_MAIN_THREAD();
    const Shown s = shownValues(layer);
    if (s.opacity <= 0) return;
    context.save();
    drawComposited(context, layer, s);
    context.restore();
}

Image renderScreen() {
    CV_ASSERT_MAIN_THREAD();
    const Screen& screen = Screen::main();
    const Size size = screen.bounds().size;
    return drawBitmap(size, screen.scale(), [size](GraphicsContext& context) {
        context.setFillColor(Color::black());
        context.fillRect({{0, 0}, size});
        for (const auto& window : Application::instance().windows()) drawLayer(context, *window->layer());
    });
}

Image renderWindow(Window& window) {
    CV_ASSERT_MAIN_THREAD();
    const Rect bounds = window.bounds();
    return drawBitmap(bounds.size, Screen::main().scale(), [&](GraphicsContext& context) {
        context.translate(-bounds.x(), -bounds.y());
        renderLayerInContext(*window.layer(), context);
    });
}

}  // namespace platform::ui
