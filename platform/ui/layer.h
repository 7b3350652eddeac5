// Layers: the drawn side of the view tree. Every view has one, whose sublayers are its subviews'
// layers (in subview order) and any plain layers added to it. `position` is where the anchor point
// (unit coordinates of the bounds) sits in the superlayer; the transform turns and scales the
// layer about its anchor point. Layers are held by shared_ptr and belong to one thread at a time
// (a view's layer to the main thread).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/object.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "platform/graphics/path.h"
#include "platform/ui/animation_value.h"

namespace platform {
class GraphicsContext;
}

namespace platform::ui {

class Animation;
class View;
namespace detail {
struct LayerAnimations;
}

// How contents fill the bounds (the platform's view content modes, in its numbering; layers
// use them as their contents gravity).
enum class ContentMode {
    ScaleToFill = 0, ScaleAspectFit = 1, ScaleAspectFill = 2, Redraw = 3, Center = 4, Top = 5, Bottom = 6,
    Left = 7, Right = 8, TopLeft = 9, TopRight = 10, BottomLeft = 11, BottomRight = 12
};

class Layer : public Object, public std::enable_shared_from_this<Layer> {
public:
    Layer();
    ~Layer() override;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Geometry (non-finite values throw std::invalid_argument). Changes of the animatable
    // properties made inside an open Transaction (plain layers) or a view animation (a view's
    // layer) are animated from the old value.
    const Rect& bounds() const { return bounds_; }
    void setBounds(const Rect& bounds);
    Point position() const { return position_; }
    void setPosition(Point position);
    // Moves the frame around a fixed position.
    Point anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(Point anchorPoint);
    const Transform3D& transform() const { return transform_; }
    void setTransform(const Transform3D& transform);
    AffineTransform affineTransform() const { return transform_.affine(); }
    void setAffineTransform(const AffineTransform& transform);
    // The bounding box of the transformed bounds in the superlayer. Setting it sizes the bounds
    // and places the layer; under a transform other than the identity it only moves the layer.
    Rect frame() const;
    void setFrame(const Rect& frame);

    // Appearance.
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double opacity() const { return opacity_; }
    void setOpacity(double opacity);   // clamped to 0..1
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks);
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color color);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width);
    Color borderColor() const { return borderColor_; }
    void setBorderColor(Color color);
    // Which edges are antialiased, in the platform's bits: left 1, right 2, bottom 4, top 8. All
    // four by default. Kept for the app; the renderer draws every edge the same.
    enum EdgeAntialiasing : unsigned { EdgeLeft = 1, EdgeRight = 2, EdgeBottom = 4, EdgeTop = 8 };
    unsigned edgeAntialiasingMask() const { return edgeAntialiasingMask_; }
    void setEdgeAntialiasingMask(unsigned mask) { edgeAntialiasingMask_ = mask & 15u; }
    Color shadowColor() const { return shadowColor_; }
    void setShadowColor(Color color);
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double opacity);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset);
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius);
    // The shadow's outline; none: the layer's own shape.
    const std::optional<Path>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<Path> path);

    const Image& contents() const { return contents_; }
    void setContents(Image contents);
    ContentMode contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(ContentMode gravity);
    double contentsScale() const { return contentsScale_; }
    void setContentsScale(double scale);
    // Only where the mask layer (in this layer's coordinates) is opaque is this layer shown.
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> mask);
    const std::string& name() const { return name_; }
    void setName(std::string name);

    // The tree. Adding a layer takes it from its old superlayer.
    std::shared_ptr<Layer> superlayer() const;
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayerAtIndex(const std::shared_ptr<Layer>& layer, std::size_t index);
    // Next to a sublayer; appended when `sibling` is not one.
    void insertSublayerBelow(const std::shared_ptr<Layer>& layer, const Layer* sibling);
    void insertSublayerAbove(const std::shared_ptr<Layer>& layer, const Layer* sibling);
    void replaceSublayer(const Layer* old, const std::shared_ptr<Layer>& replacement);
    void removeFromSuperlayer();

    // Coordinates. Between layers of one tree; through the roots' superlayer space (the screen,
    // for windows) between trees. `to`/`from` null: the root layer of this layer's tree.
    Point convertPointToLayer(Point point, const Layer* to) const;
    Point convertPointFromLayer(Point point, const Layer* from) const;
    Point convertToSuperlayer(Point point) const;
    Point convertFromSuperlayer(Point point) const;

    // Drawing. The view whose layer this is (null for a plain layer).
    View* view() const { return view_; }
    bool needsDisplay() const { return needsDisplay_; }
    void setNeedsDisplay() { needsDisplay_ = true; }
    // The renderer calls it once it has drawn the layer's content.
    void markDisplayed() { needsDisplay_ = false; }
    // Draws the layer's own content (not the background, border, contents image or sublayers)
    // in its bounds' coordinates: a view's layer asks the view to draw.
    virtual void drawInContext(GraphicsContext& context);

    // Animations (main thread only). addAnimation() adds a copy, which starts at the animation's
    // begin time (or now) and runs on the platform clock; an animation under the same key is
    // removed first.
    void addAnimation(const std::shared_ptr<Animation>& animation, std::string key);
    // Removing a running animation stops it with finished false.
    void removeAnimationForKey(std::string_view key);
    void removeAllAnimations();
    // The added copy (also the one the delegate is given), or null.
    std::shared_ptr<Animation> animationForKey(std::string_view key) const;
    std::vector<std::string> animationKeys() const;

    // Key paths ("position", "position.x", "bounds", "bounds.size", "opacity", "transform",
    // "transform.rotation.z", "transform.scale", "transform.translation.y", "backgroundColor",
    // "hidden", ...). The model value; empty for unknown paths.
    virtual AnimationValue modelValue(std::string_view keyPath) const;
    // The value shown at the current clock time: the model value as the running animations
    // for the key path change it.
    AnimationValue presentationValue(std::string_view keyPath) const;

protected:
    // For setters of subclasses: reports an animatable change before it is made.
    void willChange(std::string_view keyPath, const AnimationValue& from, const AnimationValue& to);

private:
    friend class View;
    friend struct detail::LayerAnimations;
    void detachFromSuperlayer();
    void insertAt(const std::shared_ptr<Layer>& layer, std::size_t index);
    Point anchorInBounds() const;
    Point fromRootSpace(Point point) const;

    Rect bounds_;
    Point position_;
    Point anchorPoint_{0.5, 0.5};
    Transform3D transform_;
    bool hidden_ = false;
    bool masksToBounds_ = false;
    bool needsDisplay_ = false;
    double opacity_ = 1;
    Color backgroundColor_ = Color::clear();
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    Color borderColor_ = Color::black();
    unsigned edgeAntialiasingMask_ = 15;
    Color shadowColor_ = Color::black();
    double shadowOpacity_ = 0;
    Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    std::optional<Path> shadowPath_;
    Image contents_;
    ContentMode contentsGravity_ = ContentMode::ScaleToFill;
    double contentsScale_ = 1;
    std::shared_ptr<Layer> mask_;
    std::string name_;

    Layer* superlayer_ = nullptr;   // cleared by the superlayer when it lets go or dies
    std::vector<std::shared_ptr<Layer>> sublayers_;
    View* view_ = nullptr;          // set and cleared by the view
    std::unique_ptr<detail::LayerAnimations> animations_;   // made on the first animation
};

}  // namespace platform::ui
