/*
 * Draws paths, images, gradients and shadows through a cairo context, either on a bitmap it
 * creates or on a context the caller passes in. The transform, clip, path and line settings live
 * in cairo, while colours, alpha, blend mode and shadow live in GState, so save() and restore()
 * move both stacks together. Painting operations set up a source and run it through
 * State::composite(), which applies alpha, blend mode and shadow; withOwnPath() shields the
 * caller's current path from operations that need one themselves. clearRect() is the exception and
 * clears directly.
 */
#include "platform/graphics/context.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/image.h"
#include "platform/graphics/pixel_ops.h"

namespace platform {
namespace {

// 10000 x 10000 pixels just fits; at 4 bytes each that is 400 MB.
constexpr double kMaxBitmapPixels = 100'000'000;

// Both matrices mean x' = a*x + c*y + tx and y' = b*x + d*y + ty, so cairo's yx is b and its xy is
// c. toCairo() passes the fields in the same order.
AffineTransform fromCairo(const cairo_matrix_t& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

cairo_operator_t cairoOperator(BlendMode mode) {
    switch (mode) {
        case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
        case BlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
        // Modes without a case of their own are drawn as normal source-over.
        default: return CAIRO_OPERATOR_OVER;
    }
}

void setSource(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

void appendElement(cairo_t* cr, const Path::Element& e) {
    const Point* p = e.points;
    // Move and Line use the first point, Curve uses two control points and then the end point, and
    // Close uses none.
    switch (e.op) {
        case Path::Op::Move: cairo_move_to(cr, p[0].x, p[0].y); break;
        case Path::Op::Line: cairo_line_to(cr, p[0].x, p[0].y); break;
        case Path::Op::Curve: cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y); break;
        case Path::Op::Close: cairo_close_path(cr); break;
    }
}

void appendPath(cairo_t* cr, const Path& path) {
    for (const Path::Element& e : path.elements()) appendElement(cr, e);
}

// Maps the stored pixels (w x h) onto the upright image's pixels.
cairo_matrix_t orientationMatrix(ImageOrientation orientation, double w, double h) {
    cairo_matrix_t m;
    // Example for Left with a stored image of 4 x 2: x' = y and y' = 4 - x, so the stored corner
    // (4, 0) lands on (0, 0) and (0, 0) on (0, 4), giving an upright image of 2 x 4. drawImage()
    // needs the opposite direction and inverts the result.
    switch (orientation) {
        case ImageOrientation::Up: cairo_matrix_init_identity(&m); break;
        case ImageOrientation::Down: cairo_matrix_init(&m, -1, 0, 0, -1, w, h); break;
        case ImageOrientation::Left: cairo_matrix_init(&m, 0, -1, 1, 0, 0, w); break;
        case ImageOrientation::Right: cairo_matrix_init(&m, 0, 1, -1, 0, h, 0); break;
        case ImageOrientation::UpMirrored: cairo_matrix_init(&m, -1, 0, 0, 1, w, 0); break;
        case ImageOrientation::DownMirrored: cairo_matrix_init(&m, 1, 0, 0, -1, 0, h); break;
        case ImageOrientation::LeftMirrored: cairo_matrix_init(&m, 0, 1, 1, 0, 0, 0); break;
        case ImageOrientation::RightMirrored: cairo_matrix_init(&m, 0, -1, -1, 0, h, w); break;
    }
    return m;
}

// The drawing state cairo has no place for, or that has to be applied at paint time. A new field
// here is saved and restored without further work, because the whole struct is copied.
struct GState {
    Color fill = Color::black(), stroke = Color::black();
    double alpha = 1;
    BlendMode blend = BlendMode::Normal;
    Size shadowOffset;
    double shadowBlur = 0;
    Color shadowColor = Color::clear();
    InterpolationQuality interpolation = InterpolationQuality::Default;
};

}  // namespace

struct GraphicsContext::State {
    cairo_t* cr = nullptr;
    cairo_surface_t* surface = nullptr;   // the bitmap's, when this context owns one
    Size size;
    double scale = 1;
    // Fixed after construction. transform() divides it out, and shadows use it to turn points into
    // device pixels.
    cairo_matrix_t base;                  // points to device at creation
    GState g;
    std::vector<GState> saved;

    ~State() {
        // cairo keeps its own reference to the surface, so the two releases are independent. For a
        // borrowed context this drops just the reference taken in the constructor.
        cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }

    bool shadowing() const { return g.shadowColor.alpha > 0 && g.blend != BlendMode::Clear; }

    // Runs `draw` (which sets its source and consumes its path) under the alpha, blend mode and shadow.
    void composite(const std::function<void(cairo_t*)>& draw) {
        // With full alpha and no shadow nothing has to be combined first, so the drawing goes
        // straight to the target. The operator returns to OVER for code that uses the cairo
        // context directly.
        if (g.alpha >= 1 && !shadowing()) {
            cairo_set_operator(cr, cairoOperator(g.blend));
            draw(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            return;
        }
        // The drawing is collected in a group of its own so that alpha and shadow apply to the
        // finished shape as a whole, not to each stroke or fill within it.
        cairo_push_group(cr);
        draw(cr);
        cairo_pattern_t* content = cairo_pop_group(cr);
        // Set after the pop, because cairo_pop_group() restores the graphics state from before the
        // push. The shadow inherits this operator and goes down first, so that the content covers
        // it.
        cairo_set_operator(cr, cairoOperator(g.blend));
        if (shadowing()) drawShadow(content);
        if (g.blend == BlendMode::Clear) {
            // Masking limits the clearing to what the content covers. A plain paint with the CLEAR
            // operator would wipe the whole clip area.
            cairo_mask(cr, content);
        } else {
            cairo_set_source(cr, content);
            cairo_paint_with_alpha(cr, g.alpha);
        }
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_pattern_destroy(content);
    }

    // The group's coverage, blurred, offset and painted in the shadow colour.
    void drawShadow(cairo_pattern_t* content) {
        cairo_surface_t* group = nullptr;
        if (cairo_pattern_get_surface(content, &group) != CAIRO_STATUS_SUCCESS) return;
        // Makes the group's pixels readable in memory whatever kind of surface cairo chose for it.
        // The mapping has to be undone with the unmap call below, after the last read.
        cairo_surface_t* image = cairo_surface_map_to_image(group, nullptr);
        const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
        if (cairo_surface_status(mask) == CAIRO_STATUS_SUCCESS && width > 0 && height > 0) {
            cairo_surface_flush(mask);
            const unsigned char* from = cairo_image_surface_get_data(image);
            unsigned char* to = cairo_image_surface_get_data(mask);
            const int fromStride = cairo_image_surface_get_stride(image), toStride = cairo_image_surface_get_stride(mask);
            pixels::alphaOf(from, fromStride, to, toStride, width, height);
            // The lengths of the base matrix's axes are the device pixels per point. With a base
            // scale of 2 and a blur of 6 points, blurAlpha() gets 6 * 2 / 2 = 6. Using the base
            // keeps the blur independent of later transforms.
            const double sx = std::hypot(base.xx, base.yx), sy = std::hypot(base.xy, base.yy);
            pixels::blurAlpha(to, width, height, toStride, g.shadowBlur * std::max(sx, sy) / 2);
            // Tells cairo that the pixels were written behind its back, so it drops anything
            // cached for the mask.
            cairo_surface_mark_dirty(mask);
        }
        cairo_surface_unmap_image(group, image);

        double ox, oy, dsx, dsy;
        // The group may cover just the clipped area and carries an offset for that. The mask takes
        // over its offset, scale and pattern matrix; otherwise the shadow would land in the wrong
        // place.
        cairo_surface_get_device_offset(group, &ox, &oy);
        cairo_surface_set_device_offset(mask, ox, oy);
        cairo_surface_get_device_scale(group, &dsx, &dsy);
        cairo_surface_set_device_scale(mask, dsx, dsy);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
        cairo_matrix_t m;
        cairo_pattern_get_matrix(content, &m);
        cairo_pattern_set_matrix(pattern, &m);

        // The offset is in the context's points, whatever the current transform.
        double dx = g.shadowOffset.width, dy = g.shadowOffset.height;
        // Points go to device distances by the base, then back to the current user space. With a
        // base scale of 2 and a further scaleBy(3, 3), an offset of (0, 3) becomes (0, 6) in the
        // device and (0, 1) for the translation, which again moves the shadow by 6 pixels.
        cairo_matrix_transform_distance(&base, &dx, &dy);
        cairo_device_to_user_distance(cr, &dx, &dy);
        cairo_save(cr);
        cairo_translate(cr, dx, dy);
        // The context's alpha is multiplied in here because the mask call below takes no alpha of
        // its own. A shadow alpha of 0.5 under a context alpha of 0.5 gives 0.25.
        setSource(cr, g.shadowColor.withAlpha(g.shadowColor.alpha * g.alpha));
        cairo_mask(cr, pattern);
        cairo_restore(cr);
        cairo_pattern_destroy(pattern);
        cairo_surface_destroy(mask);
    }

    // Runs `draw` on a path of its own, keeping the current one.
    void withOwnPath(const std::function<void(cairo_t*)>& draw) {
        // The copy is in user coordinates, so `draw` has to leave the transform as it found it or
        // the path comes back displaced.
        cairo_path_t* kept = cairo_copy_path(cr);
        cairo_new_path(cr);
        draw(cr);
        cairo_new_path(cr);
        // An empty or failed copy has no data and is not appended.
        if (kept->num_data > 0) cairo_append_path(cr, kept);
        cairo_path_destroy(kept);
    }

    cairo_filter_t filter() const {
        return g.interpolation == InterpolationQuality::None ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD;
    }

    // Paints `surface` (or its pixel rectangle `part`) so that it covers `dest`: stretched through
    // `toPattern` (user points to the part's pixels), or tiled.
    void paintSurface(cairo_surface_t* source, const cairo_matrix_t& toPattern, const Rect& dest, cairo_extend_t extend) {
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
        cairo_pattern_set_matrix(pattern, &toPattern);
        cairo_pattern_set_extend(pattern, extend);
        cairo_pattern_set_filter(pattern, filter());
        // The pattern extends without end, so the rectangle filled here is what bounds the
        // picture. The path is set aside first because the fill needs one.
        withOwnPath([&](cairo_t*) {
            composite([&](cairo_t* cr) {
                cairo_set_source(cr, pattern);
                cairo_rectangle(cr, dest.x(), dest.y(), dest.width(), dest.height());
                cairo_fill(cr);
            });
        });
        cairo_pattern_destroy(pattern);
    }

    // The pixel rectangle [x0, x1) x [y0, y1) of the upright, unoriented surface drawn into dest.
    void drawPart(cairo_surface_t* surface, int x0, int y0, int x1, int y1, const Rect& dest, bool tile, double scale) {
        // Skips the empty cells of a nine-part image and keeps the divisions below away from zero.
        if (x1 <= x0 || y1 <= y0 || dest.width() <= 0 || dest.height() <= 0) return;
        // Cutting the part out first makes padding and repeating act at its own edges, so
        // filtering does not pull in colours from the neighbouring parts.
        cairo_surface_t* part = cairo_surface_create_for_rectangle(surface, x0, y0, x1 - x0, y1 - y0);
        cairo_matrix_t m;
        cairo_matrix_init_translate(&m, -dest.x(), -dest.y());
        cairo_matrix_t s;
        if (tile)
            cairo_matrix_init_scale(&s, scale, scale);
        else
            cairo_matrix_init_scale(&s, (x1 - x0) / dest.width(), (y1 - y0) / dest.height());
        // Moves first, then scales. For a part 40 pixels wide drawn into 20 points from x = 10,
        // the user position 15 becomes 5 and then pixel 10. A tiled part uses the image's own
        // scale instead, and its first tile starts at the corner of `dest`.
        cairo_matrix_multiply(&m, &m, &s);
        paintSurface(part, m, dest, tile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
        cairo_surface_destroy(part);
    }

    void drawNinePart(const Image& image, const Rect& dest) {
        // Cuts the image at its cap insets into a 3 x 3 grid. Corners keep their size in points,
        // edges stretch or tile along one direction, and the centre fills what is left. The image
        // has to be upright already.
        const double scale = image.scale();
        const int pw = image.pixelWidth(), ph = image.pixelHeight();
        const EdgeInsets caps = image.capInsets();
        const Size size = image.size();
        // Caps wider than the destination shrink in proportion.
        const double fx = caps.left + caps.right > dest.width() ? dest.width() / (caps.left + caps.right) : 1;
        // Caps of 10 and 10 points in a destination of 15 get the factor 0.75, so each takes 7.5
        // points and the middle shrinks to nothing, which drawPart() skips.
        const double fy = caps.top + caps.bottom > dest.height() ? dest.height() / (caps.top + caps.bottom) : 1;
        auto px = [&](double points, int limit) { return std::clamp(static_cast<int>(std::lround(points * scale)), 0, limit); };
        // Source cuts are whole pixels of the stored image, whereas the destination cuts below are
        // in points and are not rounded.
        const int sx[] = {0, px(caps.left, pw), px(size.width - caps.right, pw), pw};
        const int sy[] = {0, px(caps.top, ph), px(size.height - caps.bottom, ph), ph};
        const double dx[] = {dest.minX(), dest.minX() + caps.left * fx, dest.maxX() - caps.right * fx, dest.maxX()};
        const double dy[] = {dest.minY(), dest.minY() + caps.top * fy, dest.maxY() - caps.bottom * fy, dest.maxY()};
        // Caps that meet leave no middle: the pixel before the seam stretches across it.
        const auto middle = [](const int (&s)[4], int index, bool start) {
            // For an image 20 pixels wide with caps of 10 and 10, the cuts are 0, 10, 10, 20. The
            // middle would be empty, so pixel 9 is used for it. With no left cap there is no pixel
            // before the seam, and the part stays empty.
            if (index != 1 || s[1] < s[2] || s[1] == 0) return start ? s[index] : s[index + 1];
            return start ? s[1] - 1 : s[1];
        };
        const bool tile = image.resizingMode() == ImageResizingMode::Tile;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column) {
                const Rect part(dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]);
                // Tiling applies to the middle row and column. The corners go the stretched way,
                // so shrunken caps are scaled down instead of cut off.
                drawPart(image.surface(), middle(sx, column, true), middle(sy, row, true), middle(sx, column, false),
                         middle(sy, row, false), part, tile && (row == 1 || column == 1), scale);
            }
    }
};

GraphicsContext::GraphicsContext(Size size, double scale) : s_(std::make_unique<State>()) {
    // Written as a negated comparison so that NaN fails it too.
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    auto pixels = [&](double points) {
        // Part pixels round up, so 100.5 gives 101. The small tolerance keeps a rounding error
        // such as 101.0000000001 from adding a whole column. Negative, NaN and infinite lengths
        // become 0.
        return points > 0 && std::isfinite(points) ? static_cast<int>(std::ceil(points * scale - 1e-6)) : 0;
    };
    s_->size = {std::max(0.0, size.width), std::max(0.0, size.height)};
    s_->scale = scale;
    const int width = pixels(size.width), height = pixels(size.height);
    // Beyond the cap the context is inert: drawing does nothing and makeImage() gives a null image.
    if (double(width) * height <= kMaxBitmapPixels)
        s_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // With no surface, cairo returns a context in an error state, which ignores drawing calls.
    s_->cr = cairo_create(s_->surface);
    cairo_scale(s_->cr, scale, scale);
    // Taken after the scaling, so that transform() starts as the identity and user space is
    // measured in points.
    cairo_get_matrix(s_->cr, &s_->base);
}

GraphicsContext::GraphicsContext(cairo_t* cairo, Size size, double scale) : s_(std::make_unique<State>()) {
    // Shares the caller's context by reference count. No surface is recorded, so makeImage()
    // returns an empty image, and `scale` is merely stored: the caller's transform at this moment
    // becomes the base.
    s_->cr = cairo_reference(cairo);
    s_->size = size;
    s_->scale = scale;
    cairo_get_matrix(s_->cr, &s_->base);
}

// Defaulted here, where State is a complete type and its destructor can be called. After a move
// the old object has no state and may just be destroyed or assigned to.
GraphicsContext::~GraphicsContext() = default;
GraphicsContext::GraphicsContext(GraphicsContext&&) noexcept = default;
GraphicsContext& GraphicsContext::operator=(GraphicsContext&&) noexcept = default;

Size GraphicsContext::size() const { return s_->size; }
double GraphicsContext::scale() const { return s_->scale; }
cairo_t* GraphicsContext::cairo() const { return s_->cr; }

void GraphicsContext::save() {
    // The two stacks grow and shrink together. A bare cairo_save() on the shared context without
    // its cairo_restore() would put them out of step.
    cairo_save(s_->cr);
    s_->saved.push_back(s_->g);
}

void GraphicsContext::restore() {
    // cairo treats a restore without a save as an error and stops drawing for good, so a surplus
    // call is ignored.
    if (s_->saved.empty()) return;
    cairo_restore(s_->cr);
    s_->g = s_->saved.back();
    s_->saved.pop_back();
}

void GraphicsContext::translate(double tx, double ty) { cairo_translate(s_->cr, tx, ty); }
void GraphicsContext::scaleBy(double sx, double sy) {
    if (sx != 0 && sy != 0) cairo_scale(s_->cr, sx, sy);   // a singular transform would break the context
}
void GraphicsContext::rotate(double radians) { cairo_rotate(s_->cr, radians); }

void GraphicsContext::concat(const AffineTransform& t) {
    // A transform without an inverse is dropped for the same reason as a zero factor in scaleBy().
    if (!t.inverted()) return;
    const cairo_matrix_t m = toCairo(t);
    cairo_transform(s_->cr, &m);
}

AffineTransform GraphicsContext::transform() const {
    cairo_matrix_t ctm, inverse = s_->base;
    cairo_get_matrix(s_->cr, &ctm);
    cairo_matrix_invert(&inverse);
    // cairo applies the first matrix first: user space to device, then device back to points. At
    // scale 2 after translate(5, 0), x goes to 2x + 10 and then to x + 5, so the result has tx =
    // 5.
    cairo_matrix_multiply(&ctm, &ctm, &inverse);
    return fromCairo(ctm);
}

void GraphicsContext::beginPath() { cairo_new_path(s_->cr); }
void GraphicsContext::moveTo(Point p) { cairo_move_to(s_->cr, p.x, p.y); }
void GraphicsContext::lineTo(Point p) { cairo_line_to(s_->cr, p.x, p.y); }
void GraphicsContext::curveTo(Point c1, Point c2, Point end) { cairo_curve_to(s_->cr, c1.x, c1.y, c2.x, c2.y, end.x, end.y); }

void GraphicsContext::quadCurveTo(Point control, Point end) {
    Path piece;
    if (cairo_has_current_point(s_->cr)) {
        double x, y;
        cairo_get_current_point(s_->cr, &x, &y);
        piece.moveTo({x, y});
    }
    piece.quadCurveTo(control, end);
    addPath(piece);
}

void GraphicsContext::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    // cairo_arc() runs through growing angles and cairo_arc_negative() through falling ones. From
    // 0 to pi/2 the first draws a quarter circle and the second the other three quarters. A line
    // joins an existing current point to the arc's start.
    if (clockwise)
        cairo_arc_negative(s_->cr, center.x, center.y, radius, startAngle, endAngle);
    else
        cairo_arc(s_->cr, center.x, center.y, radius, startAngle, endAngle);
}

void GraphicsContext::addArcToPoint(Point p1, Point p2, double radius) {
    Path piece;
    const bool continues = cairo_has_current_point(s_->cr);
    // The arc's shape depends on the line from the current point to `p1`, so the point is handed
    // to the separate path first.
    if (continues) {
        double x, y;
        cairo_get_current_point(s_->cr, &x, &y);
        piece.moveTo({x, y});
    }
    piece.addArcToPoint(p1, p2, radius);
    // The arc continues the current sub-path: its leading move is not replayed.
    bool skip = continues;
    for (const Path::Element& e : piece.elements()) {
        if (skip && e.op == Path::Op::Move) {
            skip = false;
            continue;
        }
        // Just the first element can be dropped; moves after it are kept.
        skip = false;
        appendElement(s_->cr, e);
    }
}

void GraphicsContext::addRect(const Rect& r) { cairo_rectangle(s_->cr, r.x(), r.y(), r.width(), r.height()); }
void GraphicsContext::addEllipse(const Rect& r) { addPath(Path::ellipse(r)); }
void GraphicsContext::addRoundedRect(const Rect& r, double radius) { addPath(Path::roundedRect(r, radius)); }
void GraphicsContext::addPath(const Path& path) { appendPath(s_->cr, path); }
void GraphicsContext::closePath() { cairo_close_path(s_->cr); }

bool GraphicsContext::isPathEmpty() const {
    cairo_path_t* path = cairo_copy_path(s_->cr);
    const bool empty = path->num_data == 0;
    cairo_path_destroy(path);
    return empty;
}

Rect GraphicsContext::pathBoundingBox() const {
    // cairo reports an empty path as a zero rectangle at the origin, which could be mistaken for a
    // real place. The extents ignore the line width.
    if (isPathEmpty()) return Rect::null();
    double x0, y0, x1, y1;
    cairo_path_extents(s_->cr, &x0, &y0, &x1, &y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Colours are held here until something is drawn, because image and gradient drawing replaces
// cairo's source in between.
void GraphicsContext::setFillColor(Color c) { s_->g.fill = c; }
void GraphicsContext::setStrokeColor(Color c) { s_->g.stroke = c; }
void GraphicsContext::setLineWidth(double width) { cairo_set_line_width(s_->cr, std::max(0.0, width)); }

void GraphicsContext::setLineCap(LineCap cap) {
    cairo_set_line_cap(s_->cr, cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                               : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                        : CAIRO_LINE_CAP_BUTT);
}

void GraphicsContext::setLineJoin(LineJoin join) {
    cairo_set_line_join(s_->cr, join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                          : CAIRO_LINE_JOIN_MITER);
}

void GraphicsContext::setMiterLimit(double limit) { cairo_set_miter_limit(s_->cr, limit); }

void GraphicsContext::setLineDash(double phase, std::vector<double> lengths) {
    // cairo refuses (and stops drawing) on negative lengths or all zeros: those mean solid here.
    const bool usable = std::none_of(lengths.begin(), lengths.end(), [](double v) { return v < 0; }) &&
                        std::any_of(lengths.begin(), lengths.end(), [](double v) { return v > 0; });
    // An empty list counts as unusable too, since it has no positive length. {4, -1} and {0, 0}
    // therefore draw solid lines, and {4, 0} is passed on.
    if (!usable) lengths.clear();
    cairo_set_dash(s_->cr, lengths.data(), static_cast<int>(lengths.size()), phase);
}

void GraphicsContext::setAlpha(double alpha) { s_->g.alpha = std::clamp(alpha, 0.0, 1.0); }
void GraphicsContext::setBlendMode(BlendMode mode) { s_->g.blend = mode; }
void GraphicsContext::setInterpolationQuality(InterpolationQuality quality) { s_->g.interpolation = quality; }

void GraphicsContext::setShadow(Size offset, double blur, Color color) {
    s_->g.shadowOffset = offset;
    // The blur is in points and a negative one counts as none. A colour with zero alpha turns the
    // shadow off, whatever the other values are.
    s_->g.shadowBlur = std::max(0.0, blur);
    s_->g.shadowColor = color;
}

void GraphicsContext::fillPath(FillRule rule) {
    const Color color = s_->g.fill;
    // Set before composite(), since a group starts with a copy of the current state and so
    // inherits the rule.
    cairo_set_fill_rule(s_->cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    s_->composite([&](cairo_t* cr) {
        setSource(cr, color);
        cairo_fill(cr);
    });
    // Leaves no path behind, so the next shape starts afresh. fillRect() and its siblings keep the
    // caller's path by wrapping this in withOwnPath().
    cairo_new_path(s_->cr);
}

void GraphicsContext::strokePath() {
    const Color color = s_->g.stroke;
    s_->composite([&](cairo_t* cr) {
        setSource(cr, color);
        cairo_stroke(cr);
    });
    cairo_new_path(s_->cr);
}

void GraphicsContext::fillRect(const Rect& r) {
    s_->withOwnPath([&](cairo_t*) {
        addRect(r);
        fillPath();
    });
}

void GraphicsContext::strokeRect(const Rect& r) {
    s_->withOwnPath([&](cairo_t*) {
        addRect(r);
        strokePath();
    });
}

void GraphicsContext::fillEllipse(const Rect& r) {
    s_->withOwnPath([&](cairo_t*) {
        addEllipse(r);
        fillPath();
    });
}

void GraphicsContext::strokeEllipse(const Rect& r) {
    s_->withOwnPath([&](cairo_t*) {
        addEllipse(r);
        strokePath();
    });
}

void GraphicsContext::clearRect(const Rect& r) {
    // Goes past composite(), so alpha, blend mode and shadow have no influence, while clip and
    // transform still count. The inner save and restore bring the former operator back.
    s_->withOwnPath([&](cairo_t* cr) {
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        cairo_fill(cr);
        cairo_restore(cr);
    });
}

void GraphicsContext::clip(FillRule rule) {
    cairo_set_fill_rule(s_->cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // Intersects with the present clip and uses up the path. A clip can shrink but not grow again,
    // except by restore() to an earlier state.
    cairo_clip(s_->cr);
}

void GraphicsContext::clipToRect(const Rect& r) {
    s_->withOwnPath([&](cairo_t* cr) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
    });
}

Rect GraphicsContext::clipBoundingBox() const {
    double x0, y0, x1, y1;
    // Given in current user space, so the same clip has other numbers after a transform.
    cairo_clip_extents(s_->cr, &x0, &y0, &x1, &y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

cairo_pattern_t* withStops(cairo_pattern_t* pattern, const Gradient& g) {
    for (const auto& stop : g.stops)
        cairo_pattern_add_color_stop_rgba(pattern, std::clamp(stop.location, 0.0, 1.0), stop.color.red, stop.color.green,
                                          stop.color.blue, stop.color.alpha);
    return pattern;
}

// Clips away the half plane before `at` along (dx, dy).
void clipHalfPlane(cairo_t* cr, Point at, double dx, double dy) {
    const double length = std::hypot(dx, dy);
    // Equal points have no direction, so nothing is cut away.
    if (length == 0) return;
    // Far enough to cover the clip, near enough for cairo's fixed-point coordinates.
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    // The distance to the farthest corner of the clip, plus 1. From (0, 0) with a clip of 30 x 40
    // this is 50 + 1 = 51.
    const double far = 1 + std::max(std::hypot(std::max(std::abs(x0 - at.x), std::abs(x1 - at.x)),
                                               std::max(std::abs(y0 - at.y), std::abs(y1 - at.y))),
                                    1.0);
    // (ux, uy) points to the side that is kept and (-uy, ux) runs along the edge. For `at` (0, 0),
    // direction (1, 0) and a reach of 51, the corners are (0, 51), (0, -51), (51, -51) and (51,
    // 51): the clip's part with x >= 0.
    const double ux = dx / length * far, uy = dy / length * far;
    cairo_move_to(cr, at.x - uy, at.y + ux);
    cairo_line_to(cr, at.x + uy, at.y - ux);
    cairo_line_to(cr, at.x + uy + ux, at.y - ux + uy);
    cairo_line_to(cr, at.x - uy + ux, at.y + ux + uy);
    cairo_close_path(cr);
    cairo_clip(cr);
}

}  // namespace

void GraphicsContext::drawLinearGradient(const Gradient& g, Point start, Point end, bool extendStart, bool extendEnd) {
    if (g.stops.empty()) return;
    cairo_pattern_t* pattern = withStops(cairo_pattern_create_linear(start.x, start.y, end.x, end.y), g);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // paint() supplies an empty path, which clipHalfPlane() needs because it adds its own outline
    // to whatever is there.
    paint([&](cairo_t* cr) {
        cairo_save(cr);
        // Padding colours both outsides, so an end that must not extend is clipped off. Each cut
        // keeps the side towards the other point, and the save around them ends both with this
        // drawing.
        if (!extendStart) clipHalfPlane(cr, start, end.x - start.x, end.y - start.y);
        if (!extendEnd) clipHalfPlane(cr, end, start.x - end.x, start.y - end.y);
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
        cairo_restore(cr);
    });
    cairo_pattern_destroy(pattern);
}

void GraphicsContext::drawRadialGradient(const Gradient& g, Point startCenter, double startRadius, Point endCenter,
                                         double endRadius, bool extendStart, bool extendEnd) {
    if (g.stops.empty()) return;
    // Negative radii are raised to 0.
    cairo_pattern_t* pattern = withStops(cairo_pattern_create_radial(startCenter.x, startCenter.y, std::max(0.0, startRadius),
                                                                     endCenter.x, endCenter.y, std::max(0.0, endRadius)),
                                         g);
    // cairo extends both ends or neither.
    cairo_pattern_set_extend(pattern, extendStart || extendEnd ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    paint([&](cairo_t* cr) {
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
    });
    cairo_pattern_destroy(pattern);
}

void GraphicsContext::drawAxialShading(const ShadingFunction& function, Point start, Point end, bool extendStart,
                                       bool extendEnd) {
    if (!function) return;
    // Sampled finely enough that a jump of the function stays within a fraction of a pixel.
    constexpr int kSamples = 1024;
    Gradient gradient;
    gradient.stops.reserve(kSamples + 1);
    // Both ends are included, so the function is called 1025 times; i = 512 gives t = 0.5. Its
    // colours are clamped because it may return components outside 0..1.
    for (int i = 0; i <= kSamples; ++i) {
        const double t = static_cast<double>(i) / kSamples;
        const Color c = function(t);
        gradient.stops.push_back({t, Color(std::clamp(c.red, 0.0, 1.0), std::clamp(c.green, 0.0, 1.0),
                                           std::clamp(c.blue, 0.0, 1.0), std::clamp(c.alpha, 0.0, 1.0))});
    }
    drawLinearGradient(gradient, start, end, extendStart, extendEnd);
}

void GraphicsContext::drawImage(const Image& image, const Rect& rect) {
    // The negated comparisons also turn away a NaN width or height.
    if (!image || !(rect.width() > 0) || !(rect.height() > 0)) return;
    if (image.isResizable()) {
        const bool up = image.orientation() == ImageOrientation::Up;
        // The nine-part cuts work on pixels as stored, so a turned image is made upright first and
        // then given its insets and resizing mode again.
        return s_->drawNinePart(up ? image : image.normalized().resizable(image.capInsets(), image.resizingMode()), rect);
    }
    const int pw = image.pixelWidth(), ph = image.pixelHeight();
    const bool sideways = image.orientation() == ImageOrientation::Left || image.orientation() == ImageOrientation::Right ||
                          image.orientation() == ImageOrientation::LeftMirrored ||
                          image.orientation() == ImageOrientation::RightMirrored;
    // A quarter turn exchanges the sides: stored pixels of 400 x 300 make an upright image of 300
    // x 400.
    const double uprightWidth = sideways ? ph : pw, uprightHeight = sideways ? pw : ph;
    // User points -> upright pixels -> stored pixels.
    cairo_matrix_t m, s, orient = orientationMatrix(image.orientation(), pw, ph);
    cairo_matrix_init_translate(&m, -rect.x(), -rect.y());
    cairo_matrix_init_scale(&s, uprightWidth / rect.width(), uprightHeight / rect.height());
    // A pattern matrix leads from user space to the pattern, so the steps run backwards from the
    // destination. With a rect 50 wide at x = 10 and 100 upright pixels, x = 35 becomes 25 and
    // then pixel 50. The inverted orientation then finds the stored pixel.
    cairo_matrix_multiply(&m, &m, &s);
    cairo_matrix_invert(&orient);
    cairo_matrix_multiply(&m, &m, &orient);
    // Padding repeats the border pixels, so smoothing at the edges does not mix in transparency.
    s_->paintSurface(image.surface(), m, rect, CAIRO_EXTEND_PAD);
}

void GraphicsContext::drawTiledImage(const Image& image, Point origin) {
    if (!image) return;
    const Image upright = image.normalized();
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(upright.surface());
    cairo_matrix_t m, s;
    cairo_matrix_init_translate(&m, -origin.x, -origin.y);
    cairo_matrix_init_scale(&s, upright.scale(), upright.scale());
    // Moves `origin` to the pattern's zero point and turns points into pixels, so a 64 pixel image
    // at scale 2 repeats every 32 points. Tiles fill the whole clip in all directions from there.
    cairo_matrix_multiply(&m, &m, &s);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, s_->filter());
    paint([&](cairo_t* cr) {
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
    });
    cairo_pattern_destroy(pattern);
}

void GraphicsContext::paint(const std::function<void(cairo_t*)>& draw) {
    // The way for drawing code that sets its own cairo source to get alpha, blend mode and shadow
    // without losing the caller's path.
    s_->withOwnPath([&](cairo_t*) { s_->composite(draw); });
}

void GraphicsContext::beginTransparencyLayer() {
    // Keeps the outer alpha, blend mode and shadow for the end of the layer. Inside they are
    // reset, so they act once on the finished layer: two overlapping squares under alpha 0.5 show
    // no darker overlap.
    save();
    cairo_push_group(s_->cr);
    s_->g.alpha = 1;
    s_->g.blend = BlendMode::Normal;
    s_->g.shadowColor = Color::clear();
}

void GraphicsContext::endTransparencyLayer() {
    if (s_->saved.empty()) return;
    // Undoes the begin step in reverse: the pop ends cairo's own save, then restore() ends ours
    // and brings back the outer settings that paint() applies. Saves made inside the layer have to
    // be restored before this.
    cairo_pattern_t* layer = cairo_pop_group(s_->cr);
    restore();
    paint([&](cairo_t* cr) {
        cairo_set_source(cr, layer);
        cairo_paint(cr);
    });
    cairo_pattern_destroy(layer);
}

Image GraphicsContext::makeImage() const {
    // Covers a borrowed context, a size beyond the cap and a failed surface, all of which give an
    // empty image.
    if (!s_->surface || cairo_surface_status(s_->surface) != CAIRO_STATUS_SUCCESS) return {};
    // Finishes pending drawing before the pixels are read. Content of a layer that is still open
    // is not on this surface yet.
    cairo_surface_flush(s_->surface);
    const int width = cairo_image_surface_get_width(s_->surface), height = cairo_image_surface_get_height(s_->surface);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return {};
    }
    cairo_surface_flush(copy);
    const int stride = cairo_image_surface_get_stride(copy);   // same format and width: same stride
    // Copies whole rows including their padding, so later drawing here does not change the image.
    std::memcpy(cairo_image_surface_get_data(copy), cairo_image_surface_get_data(s_->surface),
                static_cast<std::size_t>(stride) * height);
    cairo_surface_mark_dirty(copy);
    Image image = Image::fromSurface(copy, s_->scale);
    cairo_surface_destroy(copy);
    return image;
}

bool GraphicsContext::writePNG(const std::string& path) const { return makeImage().writePNG(path); }

}  // namespace platform
