/*
 * Keeps a layer's geometry and appearance, its place in the layer tree, and the conversions
 * between coordinate systems. Setters of animatable properties share one order: return on an
 * unchanged value, report old and new through willChange(), then store. A superlayer owns its
 * sublayers by shared_ptr while the way back is a raw pointer, so insertions check, detach and
 * then insert, which keeps both sides in agreement. Points cross one level at a time, and the
 * longer conversions chain those steps through the root. modelValue() reads the stored state back
 * by key path.
 */
#include "layer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/ui/animation_engine.h"
#include "platform/ui/view.h"

namespace platform::ui {

CV_REGISTER_CLASS(Layer, "CALayer", "NSObject");

Layer::Layer() = default;

// Sublayers may outlive this layer through other references, so their raw back pointers are
// cleared; otherwise superlayer() would follow a dangling one.
Layer::~Layer() {
    for (auto& sublayer : sublayers_) sublayer->superlayer_ = nullptr;
}

// Must run before the member is assigned, while the layer still holds the old value. Outside a
// recording it does nothing.
void Layer::willChange(std::string_view keyPath, const AnimationValue& from, const AnimationValue& to) {
    if (detail::recordingAnimations()) detail::recordChange(*this, keyPath, from, to);
}

// --- Geometry ---

namespace {

// Called before anything is stored, so a throw leaves the layer as it was. A NaN would also defeat
// the setters' test for an unchanged value, since it does not equal itself.
void requireFinite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) throw std::invalid_argument("Layer: geometry must be finite");
}

}  // namespace

// Bounds at (10, 20) sized 100 by 50 with the anchor at (0.5, 0.5) give (60, 45).
Point Layer::anchorInBounds() const {
    return {bounds_.x() + anchorPoint_.x * bounds_.width(), bounds_.y() + anchorPoint_.y * bounds_.height()};
}

void Layer::setBounds(const Rect& bounds) {
    requireFinite({bounds.x(), bounds.y(), bounds.width(), bounds.height()});
    if (bounds == bounds_) return;
    willChange("bounds", bounds_, bounds);
    const Size oldSize = bounds_.size;
    bounds_ = bounds;
    // Told after the new bounds are stored, so the view reads the new size and gets the old one as
    // the argument. A change of origin alone, as in scrolling, does not reach it.
    if (view_ && oldSize != bounds.size) view_->boundsSizeChanged(oldSize);
}

void Layer::setPosition(Point position) {
    requireFinite({position.x, position.y});
    if (position == position_) return;
    willChange("position", position_, position);
    position_ = position;
}

// The position stays, so the frame shifts: at position x 50 and width 100, moving the anchor x
// from 0.5 to 0 takes the frame's x from 0 to 50.
void Layer::setAnchorPoint(Point anchorPoint) {
    if (anchorPoint == anchorPoint_) return;
    willChange("anchorPoint", anchorPoint_, anchorPoint);
    anchorPoint_ = anchorPoint;
}

void Layer::setTransform(const Transform3D& transform) {
    if (transform == transform_) return;
    willChange("transform", transform_, transform);
    transform_ = transform;
}

void Layer::setAffineTransform(const AffineTransform& transform) { setTransform(Transform3D::fromAffine(transform)); }

Rect Layer::frame() const {
    const Size size = bounds_.size;
    // Puts the anchor point at the origin, so the transform pivots about it. The bounds' origin
    // plays no part. Size 100 by 50, centre anchor and position (200, 100) give {150, 75, 100,
    // 50}; with a quarter turn the box is {175, 50, 50, 100}.
    Rect local(-anchorPoint_.x * size.width, -anchorPoint_.y * size.height, size.width, size.height);
    if (!transform_.isIdentity()) local = transform_.affine().apply(local);
    return local.offsetBy(position_.x, position_.y);
}

void Layer::setFrame(const Rect& frame) {
    requireFinite({frame.x(), frame.y(), frame.width(), frame.height()});
    // The reverse of frame(): {150, 75, 100, 50} with a centre anchor gives position (200, 100).
    // The bounds' origin is kept. The size goes first, so a view hears of its new size before the
    // position changes.
    if (transform_.isIdentity()) {
        setBounds({bounds_.origin, frame.size});
        setPosition({frame.x() + anchorPoint_.x * frame.width(), frame.y() + anchorPoint_.y * frame.height()});
        return;
    }
    // A bounding box does not determine the bounds under a rotation, so the size asked for is
    // ignored and the position moves by the distance between the two centres.
    const Rect current = this->frame();
    setPosition({position_.x + frame.midX() - current.midX(), position_.y + frame.midY() - current.midY()});
}

// --- Appearance ---

void Layer::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    willChange("hidden", hidden_, hidden);
    hidden_ = hidden;
}

void Layer::setOpacity(double opacity) {
    // Clamped before the comparison, so setting 1.5 on an opaque layer counts as no change and
    // records no animation.
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == opacity_) return;
    willChange("opacity", opacity_, opacity);
    opacity_ = opacity;
}

void Layer::setMasksToBounds(bool masks) { masksToBounds_ = masks; }

void Layer::setBackgroundColor(Color color) {
    if (color == backgroundColor_) return;
    willChange("backgroundColor", backgroundColor_, color);
    backgroundColor_ = color;
}

void Layer::setCornerRadius(double radius) {
    if (radius == cornerRadius_) return;
    willChange("cornerRadius", cornerRadius_, radius);
    cornerRadius_ = radius;
}

void Layer::setBorderWidth(double width) {
    if (width == borderWidth_) return;
    willChange("borderWidth", borderWidth_, width);
    borderWidth_ = width;
}

void Layer::setBorderColor(Color color) {
    if (color == borderColor_) return;
    willChange("borderColor", borderColor_, color);
    borderColor_ = color;
}

void Layer::setShadowColor(Color color) {
    if (color == shadowColor_) return;
    willChange("shadowColor", shadowColor_, color);
    shadowColor_ = color;
}

void Layer::setShadowOpacity(double opacity) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == shadowOpacity_) return;
    willChange("shadowOpacity", shadowOpacity_, opacity);
    shadowOpacity_ = opacity;
}

void Layer::setShadowOffset(Size offset) {
    if (offset == shadowOffset_) return;
    willChange("shadowOffset", shadowOffset_, offset);
    shadowOffset_ = offset;
}

void Layer::setShadowRadius(double radius) {
    if (radius == shadowRadius_) return;
    willChange("shadowRadius", shadowRadius_, radius);
    shadowRadius_ = radius;
}

// This and the setters down to setName() do not call willChange(), so their changes take effect at
// once even while animations are being recorded; modelValue() has no key paths for them either.
void Layer::setShadowPath(std::optional<Path> path) { shadowPath_ = std::move(path); }

void Layer::setContents(Image contents) { contents_ = std::move(contents); }

void Layer::setContentsGravity(ContentMode gravity) { contentsGravity_ = gravity; }

void Layer::setContentsScale(double scale) {
    // Zero, negative and NaN scales are ignored and the old scale stays.
    if (scale > 0) contentsScale_ = scale;
}

void Layer::setMask(std::shared_ptr<Layer> mask) { mask_ = std::move(mask); }

void Layer::setName(std::string name) { name_ = std::move(name); }

// --- Tree ---

std::shared_ptr<Layer> Layer::superlayer() const {
    // shared_from_this() needs the superlayer to be owned by a shared_ptr; it throws
    // std::bad_weak_ptr for one that is not.
    return superlayer_ ? superlayer_->shared_from_this() : nullptr;
}

void Layer::detachFromSuperlayer() {
    if (!superlayer_) return;
    auto& siblings = superlayer_->sublayers_;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& l) { return l.get() == this; });
    // Cleared before the erase, because the erase may destroy this object and its members could
    // not be written afterwards.
    superlayer_ = nullptr;
    if (it != siblings.end()) siblings.erase(it);   // may release this layer: nothing after it
}

// Expects a layer that is already detached. An index past the end is cut to the end, which is how
// addSublayer() appends.
void Layer::insertAt(const std::shared_ptr<Layer>& layer, std::size_t index) {
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->superlayer_ = this;
}

namespace {

// The layer, kept alive while it moves; throws for null and for a layer that would contain itself.
std::shared_ptr<Layer> checkedForInsertion(const std::shared_ptr<Layer>& layer, const Layer* into) {
    if (!layer) throw std::invalid_argument("Layer: cannot add a null layer");
    // Climbs from the new parent, itself included: if A holds B, adding A to B visits B, then A,
    // and throws. A cycle would make the loops that climb to the root run forever. Callers check
    // before detaching, so a throw leaves the tree unchanged.
    for (const Layer* l = into; l; l = l->superlayer().get())
        if (l == layer.get()) throw std::invalid_argument("Layer: cannot add a layer to itself or its sublayers");
    // The copy matters: the argument may refer to an element of a sublayers_ vector, which
    // detaching erases.
    return layer;
}

// Returns the size of the vector when the layer is not found, which callers use as the append
// position.
std::size_t indexOf(const std::vector<std::shared_ptr<Layer>>& layers, const Layer* layer) {
    const auto it = std::find_if(layers.begin(), layers.end(), [layer](const auto& l) { return l.get() == layer; });
    return static_cast<std::size_t>(it - layers.begin());
}

}  // namespace

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
    insertSublayerAtIndex(layer, std::numeric_limits<std::size_t>::max());
}

// The index counts the sublayers left after the layer has been taken out: in [A, B, C], inserting
// A at 1 gives [B, A, C].
void Layer::insertSublayerAtIndex(const std::shared_ptr<Layer>& layer, std::size_t index) {
    const auto keep = checkedForInsertion(layer, this);
    keep->detachFromSuperlayer();
    insertAt(keep, index);
}

void Layer::insertSublayerBelow(const std::shared_ptr<Layer>& layer, const Layer* sibling) {
    const auto keep = checkedForInsertion(layer, this);
    keep->detachFromSuperlayer();
    // Looked up after the detach, which may have shifted the siblings. Moving A below C in [A, B,
    // C] finds C at 1 in [B, C] and gives [B, A, C]; the earlier index 2 would put A after C. A
    // layer named as its own sibling is no longer found, so it goes to the end.
    insertAt(keep, indexOf(sublayers_, sibling));
}

void Layer::insertSublayerAbove(const std::shared_ptr<Layer>& layer, const Layer* sibling) {
    const auto keep = checkedForInsertion(layer, this);
    keep->detachFromSuperlayer();
    const std::size_t index = indexOf(sublayers_, sibling);
    insertAt(keep, index == sublayers_.size() ? index : index + 1);
}

void Layer::replaceSublayer(const Layer* old, const std::shared_ptr<Layer>& replacement) {
    std::size_t index = indexOf(sublayers_, old);
    if (index == sublayers_.size()) return;
    // Checked before the old layer is detached, so a bad replacement throws with the old one still
    // in place.
    const auto keep = checkedForInsertion(replacement, this);
    const auto oldLayer = sublayers_[index];
    oldLayer->detachFromSuperlayer();
    // A replacement that already sits earlier in this layer leaves a gap that moves the target
    // down by one. Replacing C by A in [A, B, C] starts at 2, drops to 1, and gives [B, A].
    if (keep->superlayer_ == this && indexOf(sublayers_, keep.get()) < index) --index;
    keep->detachFromSuperlayer();
    insertAt(keep, index);
}

void Layer::removeFromSuperlayer() {
    const auto keep = weak_from_this().lock();   // the superlayer may hold the last reference
    detachFromSuperlayer();
}

// --- Coordinates ---

Point Layer::convertToSuperlayer(Point point) const {
    // The offset from the anchor is transformed, then added to the position. With bounds {0, 20,
    // 100, 50}, a centre anchor and position (200, 100), the point (0, 20) is (-50, -25) from the
    // anchor and lands at (150, 75), the frame's corner.
    const Point anchor = anchorInBounds();
    Point d{point.x - anchor.x, point.y - anchor.y};
    if (!transform_.isIdentity()) d = transform_.affine().apply(d);
    return {d.x + position_.x, d.y + position_.y};
}

// Undoes convertToSuperlayer() in reverse order: position, transform, anchor.
Point Layer::convertFromSuperlayer(Point point) const {
    Point d{point.x - position_.x, point.y - position_.y};
    if (!transform_.isIdentity()) {
        const auto inverse = transform_.affine().inverted();
        // A scale of 0 has no inverse. Infinite coordinates make later tests against finite bounds
        // fail.
        if (!inverse) {
            constexpr double inf = std::numeric_limits<double>::infinity();
            return {inf, inf};   // a flattened layer contains no point
        }
        d = inverse->apply(d);
    }
    const Point anchor = anchorInBounds();
    return {d.x + anchor.x, d.y + anchor.y};
}

// Takes a point in the root's own coordinates. The recursion converts for the superlayer first, so
// the steps run from the root down to this layer.
Point Layer::fromRootSpace(Point point) const {
    return superlayer_ ? convertFromSuperlayer(superlayer_->fromRootSpace(point)) : point;
}

Point Layer::convertPointToLayer(Point point, const Layer* to) const {
    const Layer* root = this;
    // Climbs to the root's own coordinates. With untransformed siblings at (10, 10) and (30, 0)
    // and bounds origins of zero, (5, 5) in the first is (15, 15) in the root and (-15, 15) in the
    // second.
    for (; root->superlayer_; root = root->superlayer_) point = root->convertToSuperlayer(point);
    if (!to) return point;
    const Layer* toRoot = to;
    while (toRoot->superlayer_) toRoot = toRoot->superlayer_;
    // Only separate trees go through the space outside the roots. Within one tree that detour
    // would cancel out, or give infinity under a root whose transform has no inverse.
    if (toRoot != root) point = toRoot->convertFromSuperlayer(root->convertToSuperlayer(point));
    return to->fromRootSpace(point);
}

Point Layer::convertPointFromLayer(Point point, const Layer* from) const {
    return from ? from->convertPointToLayer(point, this) : fromRootSpace(point);
}

// --- Drawing ---

void Layer::drawInContext(GraphicsContext& context) {
    // A plain layer has no view and draws nothing here. The view is handed its whole bounds, not a
    // dirty part.
    if (view_) view_->draw(context, bounds_);
}

// --- Key paths ---

AnimationValue Layer::modelValue(std::string_view keyPath) const {
    const AffineTransform t = transform_.affine();
    if (keyPath == "position") return position_;
    if (keyPath == "position.x") return position_.x;
    if (keyPath == "position.y") return position_.y;
    if (keyPath == "bounds") return bounds_;
    if (keyPath == "bounds.origin") return bounds_.origin;
    if (keyPath == "bounds.size") return bounds_.size;
    if (keyPath == "bounds.size.width") return bounds_.width();
    if (keyPath == "bounds.size.height") return bounds_.height();
    if (keyPath == "anchorPoint") return anchorPoint_;
    if (keyPath == "opacity") return opacity_;
    if (keyPath == "hidden") return hidden_;
    if (keyPath == "transform") return transform_;
    // Rotation and scale are worked out from the matrix, not stored. A quarter turn at scale 2 has
    // a = 0 and b = 2, which reads as pi/2 and scale 2. Scales come out as lengths, so a layer
    // mirrored in x (a = -1, b = 0) reads as scale 1 turned by pi.
    if (keyPath == "transform.rotation" || keyPath == "transform.rotation.z") return std::atan2(t.b, t.a);
    // The x and y angles are read from single matrix entries, which gives the exact angle for a
    // turn about that one axis.
    if (keyPath == "transform.rotation.x") return std::atan2(transform_.m[1][2], transform_.m[1][1]);
    if (keyPath == "transform.rotation.y") return std::atan2(-transform_.m[0][2], transform_.m[0][0]);
    if (keyPath == "transform.scale" || keyPath == "transform.scale.x") return std::hypot(t.a, t.b);
    if (keyPath == "transform.scale.y") return std::hypot(t.c, t.d);
    if (keyPath == "transform.translation.x") return t.tx;
    if (keyPath == "transform.translation.y") return t.ty;
    if (keyPath == "backgroundColor") return backgroundColor_;
    if (keyPath == "cornerRadius") return cornerRadius_;
    if (keyPath == "borderWidth") return borderWidth_;
    if (keyPath == "borderColor") return borderColor_;
    if (keyPath == "shadowColor") return shadowColor_;
    if (keyPath == "shadowOpacity") return shadowOpacity_;
    if (keyPath == "shadowOffset") return shadowOffset_;
    if (keyPath == "shadowRadius") return shadowRadius_;
    return {};
}

}  // namespace platform::ui
