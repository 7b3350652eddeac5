// Views: a tree of rectangles that draw, lay out their subviews and take touches. A view is held by
// shared_ptr (make_shared: hit testing and the hierarchy hand out shared_ptr to it), owns its
// subviews and its layer, and knows its superview weakly. Frame, bounds, centre, transform, alpha,
// hidden, clipping and background live in the layer. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/foundation/value.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/layer.h"
#include "platform/ui/responder.h"

namespace platform {
class GraphicsContext;
}

namespace platform::ui {

class Event;
class GestureRecognizer;
class Window;
enum class AnimationOptions : std::uint32_t;

// In the platform's numbering.
enum class AnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

class View : public Responder {
public:
    // Autoresizing mask bits: which margins and sizes follow a change of the superview's size.
    enum Autoresizing : unsigned {
        AutoresizingNone = 0,
        FlexibleLeftMargin = 1,
        FlexibleWidth = 2,
        FlexibleRightMargin = 4,
        FlexibleTopMargin = 8,
        FlexibleHeight = 16,
        FlexibleBottomMargin = 32,
    };

    View();
    explicit View(const Rect& frame);
    ~View() override;

    const std::shared_ptr<Layer>& layer() const { return layer_; }

    // Geometry: the frame is in the superview's coordinates, derived from centre, bounds size and
    // transform; the bounds origin shifts what the subviews show. A size change autoresizes the
    // subviews and asks for layout. Non-finite values throw std::invalid_argument. Overrides must
    // call the base setter.
    Rect frame() const { return layer_->frame(); }
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return layer_->bounds(); }
    virtual void setBounds(const Rect& bounds);
    Point center() const { return layer_->position(); }
    virtual void setCenter(Point center);
    AffineTransform transform() const { return layer_->affineTransform(); }
    virtual void setTransform(const AffineTransform& transform);

    // Appearance.
    double alpha() const { return layer_->opacity(); }
    virtual void setAlpha(double alpha);
    bool isHidden() const { return layer_->isHidden(); }
    virtual void setHidden(bool hidden);
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    Color backgroundColor() const { return layer_->backgroundColor(); }
    virtual void setBackgroundColor(Color color);
    ContentMode contentMode() const { return layer_->contentsGravity(); }
    void setContentMode(ContentMode mode) { layer_->setContentsGravity(mode); }

    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }
    // This view when it has the tag, else the first in its subtree, depth first; null when none.
    std::shared_ptr<View> viewWithTag(std::int64_t tag);
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    virtual void setUserInteractionEnabled(bool enabled);
    const std::string& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::string label) { accessibilityLabel_ = std::move(label); }

    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }
    // Applies the mask for the superview's change from `oldSize` to its current size.
    virtual void resizeWithOldSuperviewSize(Size oldSize);

    // The hierarchy. Adding a view takes it from its old superview; adding a view to itself or to
    // one of its descendants, or adding null, throws std::invalid_argument.
    std::shared_ptr<View> superview() const;
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    // The window at the root of the tree, or null.
    std::shared_ptr<Window> window() const;
    // Appends (a subview already here moves to the front).
    void addSubview(const std::shared_ptr<View>& view);
    // At `index` of the subviews, clamped to their count.
    void insertSubviewAtIndex(const std::shared_ptr<View>& view, std::size_t index);
    // Next to a subview; appended when `sibling` is not one.
    void insertSubviewBelowSubview(const std::shared_ptr<View>& view, const View* sibling);
    void insertSubviewAboveSubview(const std::shared_ptr<View>& view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* subview);
    void sendSubviewToBack(const View* subview);
    // Swaps two subviews by index; out of range: no change.
    void exchangeSubviewAtIndex(std::size_t index, std::size_t otherIndex);
    // True for the view itself too.
    bool isDescendantOfView(const View* view) const;

    // Hierarchy callbacks, in this order: willMoveToSuperview, willMoveToWindow (when the window
    // changes; for the whole moved subtree), the move, didMoveToWindow, didMoveToSuperview, then
    // the new superview's didAddSubview. Removal: the superview's willRemoveSubview first.
    virtual void willMoveToSuperview(View* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(Window* newWindow) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(View* subview) {}
    virtual void willRemoveSubview(View* subview) {}

    // Layout: layoutSubviews() runs for the views that asked, on the next layout pass (one is
    // scheduled on the main run loop for views in a window) or at layoutIfNeeded().
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view and its subtree where asked, parents before children.
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    // The size the view would like within `size`; the current size here.
    virtual Size sizeThatFits(Size size) const;
    // Resizes to sizeThatFits(current size), keeping the frame's origin.
    void sizeToFit();

    // Drawing: the renderer calls draw() for the view's layer, in the bounds' coordinates.
    void setNeedsDisplay() { layer_->setNeedsDisplay(); }
    void setNeedsDisplayInRect(const Rect&) { layer_->setNeedsDisplay(); }
    virtual void draw(GraphicsContext& context, const Rect& rect) {}

    // Hit testing: the deepest visible, interactive view containing the point (in this view's
    // coordinates), searching subviews front to back; null when the point is outside, or the view
    // is hidden, nearly transparent (alpha < 0.01) or has interaction off. Allocates nothing.
    virtual std::shared_ptr<View> hitTest(Point point, const Event* event);
    // Whether the point lies within the bounds.
    virtual bool pointInside(Point point, const Event* event) const;

    // Conversion between the coordinates of two views; `view` null: the window's coordinates
    // (the root's, outside a window). Views of different windows convert through the screen.
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    // The bounding box of the converted corners.
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;

    // Gesture recognizers, held by the view. Removing one that is under way cancels it.
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    // Asked before a recognizer of this view, or one that received a touch of this view, begins.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }

    // The responder chain: the view's controller when it has one, else the superview.
    std::shared_ptr<Responder> nextResponder() const override;
    // The controller whose view this is (held weakly; set by the controller).
    std::shared_ptr<Responder> viewController() const { return controller_.lock(); }
    void setViewController(const std::shared_ptr<Responder>& controller) { controller_ = controller; }
    // Only a view in a window can become first responder.
    bool becomeFirstResponder() override;
    // Makes the first responder resign when it is this view or in its subtree; `force` ignores a
    // refusal. Returns whether none is left there.
    bool endEditing(bool force);

    // View animations. Changes of frame, bounds, centre, transform, alpha and background colour
    // made in `animations` take effect at once and are animated on the clock from the old values.
    // `completion` runs once they have ended: after delay + duration on the clock (also when the
    // block changed nothing), or on the next turn of the main loop for a duration of 0 or with
    // animations off; finished is false when one was removed first (or replaced by a later
    // animation of the same property). An animation that repeats for ever never completes.
    using Animations = std::function<void()>;
    using Completion = std::function<void(bool finished)>;
    static void animate(double duration, double delay, AnimationOptions options, const Animations& animations,
                        Completion completion = {});
    static void animate(double duration, const Animations& animations, Completion completion = {});
    // A spring: animated as an ease-out curve over the duration.
    static void animateWithSpring(double duration, double delay, double damping, double velocity,
                                  AnimationOptions options, const Animations& animations, Completion completion = {});
    // Keyframes: addKeyframe() inside `animations` places its changes at a part (0..1) of the duration.
    static void animateKeyframes(double duration, double delay, AnimationOptions options, const Animations& animations,
                                 Completion completion = {});
    static void addKeyframe(double relativeStart, double relativeDuration, const Animations& animations);
    // A transition (flip, curl or cross-dissolve by the options' transition bits) of `view` while
    // `animations` changes it without animating.
    static void transition(const std::shared_ptr<View>& view, double duration, AnimationOptions options,
                           const Animations& animations, Completion completion = {});
    // Puts `to` in place of `from` in from's superview with a transition.
    static void transition(const std::shared_ptr<View>& from, const std::shared_ptr<View>& to, double duration,
                           AnimationOptions options, Completion completion = {});
    // The older begin/commit form: settings apply to the innermost open block.
    static void beginAnimations(std::string animationID = {});
    // The context value is handed to the block's will-start and did-stop handlers.
    static void beginAnimations(std::string animationID, Value context);
    static void commitAnimations();
    static void setAnimationDuration(double duration);
    static void setAnimationDelay(double delay);
    static void setAnimationCurve(AnimationCurve curve);
    static void setAnimationRepeatCount(double count);
    static void setAnimationRepeatAutoreverses(bool autoreverses);
    static void setAnimationBeginsFromCurrentState(bool fromCurrentState);
    static void setAnimationWillStart(std::function<void(const std::string& animationID)> willStart);
    static void setAnimationDidStop(std::function<void(const std::string& animationID, bool finished)> didStop);
    static void setAnimationWillStart(std::function<void(const std::string& animationID, const Value& context)> willStart);
    static void setAnimationDidStop(
        std::function<void(const std::string& animationID, bool finished, const Value& context)> didStop);
    // Off: blocks apply their changes without animating (completions still run).
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    static void performWithoutAnimation(const Animations& changes);

protected:
    // For views with a layer of their own class (such as a shape or gradient layer).
    View(const Rect& frame, std::shared_ptr<Layer> layer);

private:
    friend class Layer;
    friend class Window;
    // Called by the layer when its bounds size changed.
    void boundsSizeChanged(Size oldSize);
    void addSubviewAt(const std::shared_ptr<View>& view, std::size_t index);
    void placeLayerOf(std::size_t index);
    void layoutSubtree();
    // A view leaving its window makes the first responder in its subtree resign; a window going
    // away drops it without asking (its views can no longer be reached).
    void endFirstResponderInSubtree(bool drop) const;
    Window* windowPtr() const;
    std::shared_ptr<View> self() { return std::static_pointer_cast<View>(shared_from_this()); }

    std::shared_ptr<Layer> layer_;
    View* superview_ = nullptr;   // cleared when removed or when the superview dies
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::weak_ptr<Responder> controller_;
    std::string accessibilityLabel_;
    std::int64_t tag_ = 0;
    unsigned autoresizingMask_ = AutoresizingNone;
    bool autoresizesSubviews_ = true;
    bool userInteractionEnabled_ = true;
    bool needsLayout_ = true;
    bool isWindow_ = false;
};

}  // namespace platform::ui
