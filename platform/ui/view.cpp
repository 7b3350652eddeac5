#include "view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/ui/application.h"
#include "platform/ui/gesture.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/window.h"

namespace platform::ui {

CV_REGISTER_CLASS(View, "UIView", "UIResponder");

namespace {

constexpr std::size_t kEnd = std::numeric_limits<std::size_t>::max();

// Nesting of layout passes under way: views asking for layout during one are laid out by it
// (parents come before children), so no further pass is scheduled.
int layoutPassDepth = 0;

std::size_t indexOf(const std::vector<std::shared_ptr<View>>& views, const View* view) {
    const auto it = std::find_if(views.begin(), views.end(), [view](const auto& v) { return v.get() == view; });
    return static_cast<std::size_t>(it - views.begin());
}

void willMoveToWindowTree(View& view, Window* window) {
    view.willMoveToWindow(window);
    for (std::size_t i = 0; i < view.subviews().size(); ++i) {
        const auto keep = view.subviews()[i];
        willMoveToWindowTree(*keep, window);
    }
}

void didMoveToWindowTree(View& view) {
    view.didMoveToWindow();
    for (std::size_t i = 0; i < view.subviews().size(); ++i) {
        const auto keep = view.subviews()[i];
        didMoveToWindowTree(*keep);
    }
}

}  // namespace

View::View() : View(Rect{}) {}

View::View(const Rect& frame) : View(frame, nullptr) {}

View::View(const Rect& frame, std::shared_ptr<Layer> layer)
    : layer_(layer ? std::move(layer) : std::make_shared<Layer>()) {
    CV_ASSERT_MAIN_THREAD();
    for (double v : {frame.x(), frame.y(), frame.width(), frame.height()})
        if (!std::isfinite(v)) throw std::invalid_argument("View: geometry must be finite");
    layer_->view_ = this;
    // Set directly: a new view is not animated from a zero frame.
    layer_->bounds_ = {0, 0, frame.width(), frame.height()};
    layer_->position_ = frame.center();
}

View::~View() {
    for (auto& subview : subviews_) subview->superview_ = nullptr;
    for (auto& recognizer : recognizers_) recognizer->view_ = nullptr;
    layer_->view_ = nullptr;
}

// --- Geometry and appearance ---

void View::setFrame(const Rect& frame) {
    CV_ASSERT_MAIN_THREAD();
    layer_->setFrame(frame);
}

void View::setBounds(const Rect& bounds) {
    CV_ASSERT_MAIN_THREAD();
    layer_->setBounds(bounds);
}

void View::setCenter(Point center) {
    CV_ASSERT_MAIN_THREAD();
    layer_->setPosition(center);
}

void View::setTransform(const AffineTransform& transform) {
    CV_ASSERT_MAIN_THREAD();
    layer_->setAffineTransform(transform);
}

void View::setAlpha(double alpha) {
    CV_ASSERT_MAIN_THREAD();
    layer_->setOpacity(alpha);
}

void View::setHidden(bool hidden) {
    CV_ASSERT_MAIN_THREAD();
    layer_->setHidden(hidden);
}

void View::setBackgroundColor(Color color) {
    CV_ASSERT_MAIN_THREAD();
    layer_->setBackgroundColor(color);
}

void View::setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }

std::shared_ptr<View> View::viewWithTag(std::int64_t tag) {
    if (tag_ == tag) return self();
    for (const auto& subview : subviews_)
        if (auto found = subview->viewWithTag(tag)) return found;
    return nullptr;
}

void View::boundsSizeChanged(Size oldSize) {
    setNeedsLayout();
    if (!autoresizesSubviews_) return;
    for (std::size_t i = 0; i < subviews_.size(); ++i) {
        const auto keep = subviews_[i];
        keep->resizeWithOldSuperviewSize(oldSize);
    }
}

namespace {

// Spreads the change of the superview's extent over the flexible parts of one axis (margin before,
// size, margin after), in proportion to their current extents, or evenly when those are all 0.
void resizeAxis(double& origin, double& length, double oldExtent, double newExtent, bool flexBefore, bool flexLength,
                bool flexAfter) {
    const double delta = newExtent - oldExtent;
    const int count = int{flexBefore} + int{flexLength} + int{flexAfter};
    if (delta == 0 || count == 0) return;
    const double before = std::max(0.0, origin);
    const double size = std::max(0.0, length);
    const double after = std::max(0.0, oldExtent - origin - length);
    const double parts = (flexBefore ? before : 0) + (flexLength ? size : 0) + (flexAfter ? after : 0);
    const auto share = [&](bool flexible, double extent) {
        if (!flexible) return 0.0;
        return parts > 0 ? delta * extent / parts : delta / count;
    };
    origin += share(flexBefore, before);
    length += share(flexLength, size);
}

}  // namespace

void View::resizeWithOldSuperviewSize(Size oldSize) {
    if (autoresizingMask_ == AutoresizingNone || !superview_) return;
    const Size newSize = superview_->bounds().size;
    const Rect frame = this->frame();
    double x = frame.x(), y = frame.y(), width = frame.width(), height = frame.height();
    const unsigned m = autoresizingMask_;
    resizeAxis(x, width, oldSize.width, newSize.width, m & FlexibleLeftMargin, m & FlexibleWidth,
               m & FlexibleRightMargin);
    resizeAxis(y, height, oldSize.height, newSize.height, m & FlexibleTopMargin, m & FlexibleHeight,
               m & FlexibleBottomMargin);
    setFrame({x, y, width, height});
}

// --- Hierarchy ---

std::shared_ptr<View> View::superview() const { return superview_ ? superview_->self() : nullptr; }

Window* View::windowPtr() const {
    const View* view = this;
    while (view->superview_) view = view->superview_;
    return view->isWindow_ ? static_cast<Window*>(const_cast<View*>(view)) : nullptr;
}

std::shared_ptr<Window> View::window() const {
    Window* window = windowPtr();
    return window ? std::static_pointer_cast<Window>(window->shared_from_this()) : nullptr;
}

bool View::isDescendantOfView(const View* view) const {
    for (const View* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

void View::placeLayerOf(std::size_t index) {
    const auto& sublayer = subviews_[index]->layer_;
    if (index == 0)
        layer_->insertSublayerAtIndex(sublayer, 0);
    else if (index + 1 == subviews_.size())
        layer_->addSublayer(sublayer);
    else
        layer_->insertSublayerBelow(sublayer, subviews_[index + 1]->layer_.get());
}

void View::addSubviewAt(const std::shared_ptr<View>& view, std::size_t index) {
    CV_ASSERT_MAIN_THREAD();
    if (!view) throw std::invalid_argument("View: cannot add a null subview");
    if (isDescendantOfView(view.get()))
        throw std::invalid_argument("View: cannot add a view to itself or to one of its subviews");
    const auto keep = view;   // `view` may refer into a subview array that changes below
    if (keep->superview_ == this) {
        subviews_.erase(subviews_.begin() + static_cast<std::ptrdiff_t>(indexOf(subviews_, keep.get())));
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), keep);
        placeLayerOf(index);
        return;
    }
    Window* const oldWindow = keep->windowPtr();
    Window* const newWindow = windowPtr();
    keep->willMoveToSuperview(this);
    if (oldWindow != newWindow) willMoveToWindowTree(*keep, newWindow);
    if (View* old = keep->superview_) {
        old->willRemoveSubview(keep.get());
        const std::size_t at = indexOf(old->subviews_, keep.get());
        if (at < old->subviews_.size()) old->subviews_.erase(old->subviews_.begin() + static_cast<std::ptrdiff_t>(at));
        old->setNeedsLayout();
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->superview_ = this;
    placeLayerOf(index);
    if (oldWindow != newWindow) {
        didMoveToWindowTree(*keep);
        if (oldWindow) keep->endFirstResponderInSubtree(false);
    }
    keep->didMoveToSuperview();
    didAddSubview(keep.get());
    setNeedsLayout();
}

void View::addSubview(const std::shared_ptr<View>& view) { addSubviewAt(view, kEnd); }

void View::insertSubviewAtIndex(const std::shared_ptr<View>& view, std::size_t index) { addSubviewAt(view, index); }

void View::insertSubviewBelowSubview(const std::shared_ptr<View>& view, const View* sibling) {
    if (view.get() == sibling) return;
    if (view && view->superview_ == this) {
        // Take it out first so that the sibling's index is the final one.
        const auto keep = view;
        subviews_.erase(subviews_.begin() + static_cast<std::ptrdiff_t>(indexOf(subviews_, keep.get())));
        const std::size_t at = std::min(indexOf(subviews_, sibling), subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(at), keep);
        placeLayerOf(at);
        return;
    }
    const std::size_t at = indexOf(subviews_, sibling);
    addSubviewAt(view, at == subviews_.size() ? kEnd : at);
}

void View::insertSubviewAboveSubview(const std::shared_ptr<View>& view, const View* sibling) {
    if (view.get() == sibling) return;
    if (view && view->superview_ == this) {
        const auto keep = view;
        subviews_.erase(subviews_.begin() + static_cast<std::ptrdiff_t>(indexOf(subviews_, keep.get())));
        const std::size_t found = indexOf(subviews_, sibling);
        const std::size_t at = found == subviews_.size() ? found : found + 1;
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(at), keep);
        placeLayerOf(at);
        return;
    }
    const std::size_t at = indexOf(subviews_, sibling);
    addSubviewAt(view, at == subviews_.size() ? kEnd : at + 1);
}

void View::removeFromSuperview() {
    CV_ASSERT_MAIN_THREAD();
    View* const old = superview_;
    if (!old) return;
    const auto keep = self();   // the superview may hold the last reference
    Window* const oldWindow = windowPtr();
    old->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    if (oldWindow) willMoveToWindowTree(*this, nullptr);
    if (superview_ != old) return;   // a callback moved it already
    old->subviews_.erase(old->subviews_.begin() + static_cast<std::ptrdiff_t>(indexOf(old->subviews_, this)));
    superview_ = nullptr;
    if (layer_->superlayer_ == old->layer_.get()) layer_->detachFromSuperlayer();
    old->setNeedsLayout();
    if (oldWindow) {
        didMoveToWindowTree(*this);
        endFirstResponderInSubtree(false);
    }
    didMoveToSuperview();
}

void View::bringSubviewToFront(const View* subview) {
    const std::size_t at = indexOf(subviews_, subview);
    if (at == subviews_.size()) return;
    std::rotate(subviews_.begin() + static_cast<std::ptrdiff_t>(at), subviews_.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                subviews_.end());
    placeLayerOf(subviews_.size() - 1);
}

void View::sendSubviewToBack(const View* subview) {
    const std::size_t at = indexOf(subviews_, subview);
    if (at == subviews_.size()) return;
    std::rotate(subviews_.begin(), subviews_.begin() + static_cast<std::ptrdiff_t>(at),
                subviews_.begin() + static_cast<std::ptrdiff_t>(at) + 1);
    placeLayerOf(0);
}

void View::exchangeSubviewAtIndex(std::size_t index, std::size_t otherIndex) {
    if (index >= subviews_.size() || otherIndex >= subviews_.size() || index == otherIndex) return;
    std::swap(subviews_[index], subviews_[otherIndex]);
    placeLayerOf(std::min(index, otherIndex));
    placeLayerOf(std::max(index, otherIndex));
}

// --- Layout ---

void View::setNeedsLayout() {
    needsLayout_ = true;
    if (layoutPassDepth == 0 && windowPtr()) Application::instance().scheduleLayout();
}

void View::layoutIfNeeded() {
    CV_ASSERT_MAIN_THREAD();
    ++layoutPassDepth;
    layoutSubtree();
    --layoutPassDepth;
}

void View::layoutSubtree() {
    if (needsLayout_) {
        needsLayout_ = false;
        layoutSubviews();
    }
    for (std::size_t i = 0; i < subviews_.size(); ++i) {
        const auto keep = subviews_[i];
        keep->layoutSubtree();
    }
}

Size View::sizeThatFits(Size) const { return bounds().size; }

void View::sizeToFit() {
    const Size size = sizeThatFits(bounds().size);
    setFrame({frame().origin, size});
}

// --- Hit testing and conversion ---

std::shared_ptr<View> View::hitTest(Point point, const Event* event) {
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01 || !pointInside(point, event)) return nullptr;
    for (std::size_t i = subviews_.size(); i-- > 0;) {
        if (i >= subviews_.size()) continue;   // an override changed the subviews
        const auto subview = subviews_[i];
        if (auto hit = subview->hitTest(subview->layer_->convertFromSuperlayer(point), event)) return hit;
    }
    return self();
}

bool View::pointInside(Point point, const Event*) const { return bounds().contains(point); }

Point View::convertPointToView(Point point, const View* view) const {
    return layer_->convertPointToLayer(point, view ? view->layer_.get() : nullptr);
}

Point View::convertPointFromView(Point point, const View* view) const {
    return layer_->convertPointFromLayer(point, view ? view->layer_.get() : nullptr);
}

namespace {

template <class Convert>
Rect convertCorners(const Rect& rect, Convert convert) {
    const Point corners[] = {convert(Point{rect.minX(), rect.minY()}), convert(Point{rect.maxX(), rect.minY()}),
                             convert(Point{rect.minX(), rect.maxY()}), convert(Point{rect.maxX(), rect.maxY()})};
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Point& p : corners) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

Rect View::convertRectToView(const Rect& rect, const View* view) const {
    return convertCorners(rect, [&](Point p) { return convertPointToView(p, view); });
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
    return convertCorners(rect, [&](Point p) { return convertPointFromView(p, view); });
}

// --- Gestures and responders ---

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    CV_ASSERT_MAIN_THREAD();
    if (!recognizer || recognizer->view_ == this) return;
    if (recognizer->view_) recognizer->view_->removeGestureRecognizer(recognizer.get());
    recognizer->view_ = this;
    recognizers_.push_back(recognizer);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    CV_ASSERT_MAIN_THREAD();
    const auto it = std::find_if(recognizers_.begin(), recognizers_.end(),
                                 [recognizer](const auto& r) { return r.get() == recognizer; });
    if (it == recognizers_.end()) return;
    const auto keep = *it;
    recognizers_.erase(it);
    keep->interrupt();
    keep->view_ = nullptr;
}

void View::endFirstResponderInSubtree(bool drop) const {
    const auto first = Responder::firstResponder();
    const auto* view = dynamic_cast<const View*>(first.get());
    if (!view || !view->isDescendantOfView(this)) return;
    if (drop)
        dropFirstResponder();
    else
        first->resignFirstResponder();
}

std::shared_ptr<Responder> View::nextResponder() const {
    if (auto controller = controller_.lock()) return controller;
    return superview();
}

bool View::becomeFirstResponder() {
    if (!windowPtr()) return false;
    return Responder::becomeFirstResponder();
}

bool View::endEditing(bool force) {
    const auto first = Responder::firstResponder();
    const auto* view = dynamic_cast<const View*>(first.get());
    if (!view || !view->isDescendantOfView(this)) return true;
    if (first->resignFirstResponder()) return true;
    if (!force) return false;
    dropFirstResponder();
    return true;
}

}  // namespace platform::ui
