#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/gesture.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/window.h"

namespace platform::ui {

CV_REGISTER_CLASS(ScrollView, "UIScrollView", "UIView");

namespace {

constexpr double kTickInterval = 1.0 / 60;
// How stiff the spring that pulls the content back to an edge is (critically damped, per second).
constexpr double kBounceStiffness = 10;
// The rate at which paging and delegate-chosen targets are approached.
constexpr double kSettleRate = ScrollView::kDecelerationRateFast;
// Closer than this, a motion snaps to its end.
constexpr double kRestDistance = 0.5;
// Paging: a release faster than this (points per second) turns the page.
constexpr double kPageFlickVelocity = 300;

// The offset dragged to along one axis: past an edge it moves half as far when bouncing.
double rubberBand(double raw, double min, double max, bool bounces) {
    if (raw < min) return bounces ? min - (min - raw) / 2 : min;
    if (raw > max) return bounces ? max + (raw - max) / 2 : max;
    return raw;
}

// One axis of the motion on the clock: an exponential approach to a target (deceleration, which
// may cross an edge into the bounce), a critically damped spring back to an edge, or an eased move.
struct AxisMotion {
    enum class Kind { Idle, Approach, Spring, Ease } kind = Kind::Idle;
    double start = 0;      // media time
    double from = 0, to = 0;
    double rate = 0;       // Approach: e^(rate t) of the distance is left (rate < 0)
    double edge = 0;       // Approach: where a bounce starts (crossing it); Spring: where it ends
    bool crossesEdge = false;
    double springA = 0, springB = 0;   // Spring: x = edge + (A + B t) e^(-kt)

    void spring(double now, double position, double velocity, double restEdge) {
        kind = Kind::Spring;
        start = now;
        edge = restEdge;
        springA = position - restEdge;
        springB = velocity + kBounceStiffness * springA;
    }

    // The position at `now`; turns idle at the end.
    double step(double now) {
        const double t = std::max(0.0, now - start);
        switch (kind) {
            case Kind::Idle: return to;
            case Kind::Approach: {
                const double decay = std::exp(rate * t);
                const double x = to + (from - to) * decay;
                if (crossesEdge && (from <= edge) != (x <= edge)) {
                    spring(now, edge, (from - to) * rate * decay, edge);
                    return edge;
                }
                if (std::abs(x - to) < kRestDistance) return settle(to);
                return x;
            }
            case Kind::Spring: {
                const double x = edge + (springA + springB * t) * std::exp(-kBounceStiffness * t);
                if (t * kBounceStiffness > 1 && std::abs(x - edge) < kRestDistance) return settle(edge);
                return x;
            }
            case Kind::Ease:
                if (t >= ScrollView::kScrollAnimationDuration) return settle(to);
                return from + (to - from) * TimingFunction::easeInEaseOut()(t / ScrollView::kScrollAnimationDuration);
        }
        return to;
    }

    double settle(double at) {
        kind = Kind::Idle;
        to = at;
        return at;
    }
};

}  // namespace

struct ScrollView::Motion {
    AxisMotion x, y;
    bool animation = false;   // an animated offset change, not a deceleration
    bool toTop = false;       // the status bar's scroll to the top
    bool idle() const { return x.kind == AxisMotion::Kind::Idle && y.kind == AxisMotion::Kind::Idle; }
};

ScrollView::ScrollView() : ScrollView(Rect{}) {}

ScrollView::ScrollView(const Rect& frame) : View(frame), pan_(std::make_shared<PanGestureRecognizer>()) {
    setClipsToBounds(true);
    pan_->addAction([this](GestureRecognizer& recognizer) {
        if (recognizer.view() == this) handlePan();   // the view clears it when it goes
    });
    addGestureRecognizer(pan_);
}

ScrollView::~ScrollView() { stopMotion(); }

void ScrollView::notify(std::string_view hook, void (ScrollViewDelegate::*event)(ScrollView&)) {
    const auto delegate = delegate_.lock();
    if (!delegate) return;
    Interceptors::run<void(ScrollViewDelegate&, ScrollView&)>(
        delegateClassName(*delegate), hook,
        [event](ScrollViewDelegate& d, ScrollView& s) { (d.*event)(s); }, *delegate, *this);
}

std::string_view ScrollView::delegateClassName(const ScrollViewDelegate& delegate) {
    const auto* object = dynamic_cast<const Object*>(&delegate);
    return object ? object->className() : std::string_view();
}

// --- Offset and size ---

std::shared_ptr<Observable<Point>::Token> ScrollView::observeContentOffset(OffsetObserver observer) {
    CV_ASSERT_MAIN_THREAD();
    return offset_.observe(std::move(observer));
}

void ScrollView::moveTo(Point offset) {
    const Rect b = bounds();
    if (b.origin == offset) return;
    setBounds({offset, b.size});
    contentOffsetDidChange();
    offset_.set(offset);
    notify("UIScrollViewDelegate::scrollViewDidScroll", &ScrollViewDelegate::scrollViewDidScroll);
}

void ScrollView::setContentOffset(Point offset) {
    CV_ASSERT_MAIN_THREAD();
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y))
        throw std::invalid_argument("ScrollView: the content offset must be finite");
    interruptMotion();
    moveTo(offset);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y))
        throw std::invalid_argument("ScrollView: the content offset must be finite");
    interruptMotion();
    const Point from = contentOffset();
    if (from == offset) return;
    const double now = currentMediaTime();
    motion_ = std::make_unique<Motion>();
    motion_->animation = true;
    motion_->x = {.kind = AxisMotion::Kind::Ease, .start = now, .from = from.x, .to = offset.x};
    motion_->y = {.kind = AxisMotion::Kind::Ease, .start = now, .from = from.y, .to = offset.y};
    startMotion();
}

void ScrollView::setContentSize(Size size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    setNeedsLayout();
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    if (inset == contentInset_) return;
    contentInset_ = inset;
    setNeedsLayout();
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
    const Point min = minimumContentOffset();
    const Size size = bounds().size;
    return {std::max(min.x, contentSize_.width + contentInset_.right - size.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - size.height)};
}

void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    pan_->setEnabled(enabled);
}

void ScrollView::setDecelerationRate(double rate) { decelerationRate_ = std::clamp(rate, 0.5, 0.9999); }

bool ScrollView::scrollsHorizontally() const {
    return scrollEnabled_ && (maximumContentOffset().x > minimumContentOffset().x || (bounces_ && alwaysBounceHorizontal_));
}

bool ScrollView::scrollsVertically() const {
    return scrollEnabled_ && (maximumContentOffset().y > minimumContentOffset().y || (bounces_ && alwaysBounceVertical_));
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    const Rect b = bounds();
    Point offset = b.origin;
    const auto axis = [](double& at, double min, double length, double visible) {
        if (min < at) at = min;                                   // above: its top at the top
        else if (min + length > at + visible) at = std::min(min, min + length - visible);
    };
    axis(offset.x, rect.minX(), rect.width(), b.width());
    axis(offset.y, rect.minY(), rect.height(), b.height());
    const Point min = minimumContentOffset(), max = maximumContentOffset();
    offset = {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
    setContentOffset(offset, animated);
}

// --- Zoom ---

void ScrollView::setZoomScale(double scale, bool animated) {
    const auto delegate = delegate_.lock();
    const auto view = delegate ? delegate->viewForZoomingInScrollView(*this) : nullptr;
    if (!view || !std::isfinite(scale)) return;
    scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    if (animated) delegate->scrollViewWillBeginZooming(*this, view.get());
    zoomScale_ = scale;
    const Size size = view->bounds().size;
    view->setTransform(AffineTransform::scale(scale, scale));
    view->setCenter({size.width * scale / 2, size.height * scale / 2});
    setContentSize({size.width * scale, size.height * scale});
    const Point min = minimumContentOffset(), max = maximumContentOffset(), at = contentOffset();
    moveTo({std::clamp(at.x, min.x, max.x), std::clamp(at.y, min.y, max.y)});
    notify("UIScrollViewDelegate::scrollViewDidZoom", &ScrollViewDelegate::scrollViewDidZoom);
    if (!animated) return;
    if (const auto now = delegate_.lock()) now->scrollViewDidEndZooming(*this, view.get(), zoomScale_);
}

// --- Status bar ---

bool ScrollView::scrollToTop() {
    CV_ASSERT_MAIN_THREAD();
    if (!scrollsToTop_) return false;
    const Point top{contentOffset().x, minimumContentOffset().y};
    if (contentOffset() == top) return false;
    if (const auto delegate = delegate_.lock(); delegate && !delegate->scrollViewShouldScrollToTop(*this)) return false;
    setContentOffset(top, true);
    if (motion_) motion_->toTop = true;
    return true;
}

namespace {

void collectScrollsToTop(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<ScrollView>>& found) {
    if (view->isHidden() || view->alpha() <= 0) return;
    if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view); scroll && scroll->scrollsToTop())
        found.push_back(std::move(scroll));
    for (const auto& child : view->subviews()) collectScrollsToTop(child, found);
}

}  // namespace

std::shared_ptr<ScrollView> ScrollView::tapStatusBar() {
    CV_ASSERT_MAIN_THREAD();
    const auto windows = Application::instance().windows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if (!*window || !(*window)->isUserInteractionEnabled()) continue;
        std::vector<std::shared_ptr<ScrollView>> found;
        collectScrollsToTop(*window, found);
        if (found.empty()) continue;
        if (found.size() != 1) return nullptr;
        found.front()->scrollToTop();
        return found.front();
    }
    return nullptr;
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
    if (rect.width() <= 0 || rect.height() <= 0) return;
    const Size size = bounds().size;
    setZoomScale(std::min(size.width / rect.width(), size.height / rect.height()), animated);
    scrollRectToVisible({rect.x() * zoomScale_, rect.y() * zoomScale_, rect.width() * zoomScale_,
                         rect.height() * zoomScale_},
                        animated);
}

// --- Dragging ---

void ScrollView::touchesBegan(const Touches& touches, const Event& event) {
    tracking_ = true;
    if (motion_ && !motion_->animation) interruptMotion();   // a touch stops the content where it is
    View::touchesBegan(touches, event);
}

void ScrollView::touchesEnded(const Touches& touches, const Event& event) {
    tracking_ = false;
    View::touchesEnded(touches, event);
}

void ScrollView::touchesCancelled(const Touches& touches, const Event& event) {
    tracking_ = false;
    View::touchesCancelled(touches, event);
}

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    return Interceptors::run<bool(ScrollView&, GestureRecognizer&)>(
        className(), "UIScrollView::gestureRecognizerShouldBegin",
        [](ScrollView& self, GestureRecognizer& r) {
            if (&r != self.pan_.get()) return self.View::gestureRecognizerShouldBegin(r);
            const Point t = self.pan_->translationInView(&self);
            return std::abs(t.x) > std::abs(t.y) ? self.scrollsHorizontally() : self.scrollsVertically();
        },
        *this, recognizer);
}

void ScrollView::handlePan() {
    switch (pan_->state()) {
        case GestureState::Began: {
            interruptMotion();
            dragging_ = true;
            tracking_ = true;
            dragStartOffset_ = contentOffset();
            dragStartTranslation_ = pan_->translationInView(this);
            notify("UIScrollViewDelegate::scrollViewWillBeginDragging", &ScrollViewDelegate::scrollViewWillBeginDragging);
            break;
        }
        case GestureState::Changed: {
            const Point t = pan_->translationInView(this);
            const Point min = minimumContentOffset(), max = maximumContentOffset();
            Point offset = contentOffset();
            if (scrollsHorizontally())
                offset.x = rubberBand(dragStartOffset_.x - (t.x - dragStartTranslation_.x), min.x, max.x, bounces_);
            if (scrollsVertically())
                offset.y = rubberBand(dragStartOffset_.y - (t.y - dragStartTranslation_.y), min.y, max.y, bounces_);
            moveTo(offset);
            break;
        }
        case GestureState::Ended: {
            const Point v = pan_->velocityInView(this);
            endDragging({scrollsHorizontally() ? -v.x : 0, scrollsVertically() ? -v.y : 0});
            break;
        }
        case GestureState::Cancelled: endDragging({}); break;
        default: break;
    }
}

Point ScrollView::pageTarget(Point offset, Point velocity) const {
    const Size page = bounds().size;
    const Point max = maximumContentOffset();
    const auto axis = [](double at, double v, double size, double maxOffset) {
        if (size <= 0) return at;
        const double position = at / size;
        double target = std::round(position);
        if (v > kPageFlickVelocity) target = std::floor(position) + 1;
        else if (v < -kPageFlickVelocity) target = std::ceil(position) - 1;
        return std::clamp(target * size, 0.0, std::max(0.0, maxOffset));
    };
    return {axis(offset.x, velocity.x, page.width, max.x), axis(offset.y, velocity.y, page.height, max.y)};
}

void ScrollView::endDragging(Point velocity) {
    const Point at = contentOffset();
    const Point min = minimumContentOffset(), max = maximumContentOffset();
    const double rate = 1000 * std::log(decelerationRate_);
    // Where the content would come to rest: each axis decays to its projected stop.
    const Point projected = {at.x - velocity.x / rate, at.y - velocity.y / rate};
    Point target = pagingEnabled_ ? pageTarget(at, velocity)
                                  : Point{std::clamp(projected.x, min.x, max.x), std::clamp(projected.y, min.y, max.y)};
    const Point proposed = target;
    if (const auto delegate = delegate_.lock()) {
        Interceptors::run<void(ScrollViewDelegate&, ScrollView&, Point, Point&)>(
            delegateClassName(*delegate), "UIScrollViewDelegate::scrollViewWillEndDragging",
            [](ScrollViewDelegate& d, ScrollView& s, Point v, Point& t) { d.scrollViewWillEndDragging(s, v, t); },
            *delegate, *this, Point{velocity.x / 1000, velocity.y / 1000}, target);
    }
    const bool chosen = pagingEnabled_ || target != proposed;   // approach the target itself

    const double now = currentMediaTime();
    auto motion = std::make_unique<Motion>();
    const auto plan = [&](AxisMotion& m, double position, double v, double projection, double goal, double lo,
                          double hi) {
        if (chosen) {
            if (goal != position)
                m = {.kind = AxisMotion::Kind::Approach, .start = now, .from = position, .to = goal,
                     .rate = 1000 * std::log(kSettleRate)};
            return;
        }
        if (position < lo || position > hi) {   // released past an edge: back with the spring
            m.spring(now, position, v, position < lo ? lo : hi);
            return;
        }
        if (std::abs(projection - position) < kRestDistance) return;
        const bool beyond = projection < lo || projection > hi;
        m = {.kind = AxisMotion::Kind::Approach, .start = now, .from = position,
             .to = beyond && !bounces_ ? std::clamp(projection, lo, hi) : projection, .rate = rate,
             .edge = projection < lo ? lo : hi, .crossesEdge = beyond && bounces_};
    };
    plan(motion->x, at.x, velocity.x, projected.x, target.x, min.x, max.x);
    plan(motion->y, at.y, velocity.y, projected.y, target.y, min.y, max.y);

    dragging_ = false;
    tracking_ = false;
    const bool decelerate = !motion->idle();
    const auto delegate = delegate_.lock();
    if (delegate) {
        Interceptors::run<void(ScrollViewDelegate&, ScrollView&, bool)>(
            delegateClassName(*delegate), "UIScrollViewDelegate::scrollViewDidEndDragging",
            [](ScrollViewDelegate& d, ScrollView& s, bool w) { d.scrollViewDidEndDragging(s, w); }, *delegate,
            *this, decelerate);
    }
    if (!decelerate || motion_ || dragging_) return;   // the delegate started something else
    motion_ = std::move(motion);
    decelerating_ = true;
    notify("UIScrollViewDelegate::scrollViewWillBeginDecelerating", &ScrollViewDelegate::scrollViewWillBeginDecelerating);
    if (motion_) startMotion();
}

// --- Motion on the clock ---

void ScrollView::startMotion() {
    if (timer_) return;
    const std::weak_ptr<Responder> weak = weak_from_this();
    timer_ = RunLoop::main().addTimer({.firstDelay = kTickInterval, .interval = kTickInterval, .mode = RunLoop::Mode::Common},
                                      [weak](Timer&) {
                                          if (const auto self = weak.lock()) static_cast<ScrollView&>(*self).tick();
                                      });
}

void ScrollView::interruptMotion() {
    stopMotion();
    if (!decelerating_) return;
    decelerating_ = false;
    notify("UIScrollViewDelegate::scrollViewDidEndDecelerating", &ScrollViewDelegate::scrollViewDidEndDecelerating);
}

void ScrollView::stopMotion() {
    motion_.reset();
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

void ScrollView::tick() {
    if (!motion_) return stopMotion();
    const double now = currentMediaTime();
    const Point offset{motion_->x.kind == AxisMotion::Kind::Idle ? contentOffset().x : motion_->x.step(now),
                       motion_->y.kind == AxisMotion::Kind::Idle ? contentOffset().y : motion_->y.step(now)};
    const bool animation = motion_->animation;
    const bool toTop = motion_->toTop;
    const bool done = motion_->idle();
    if (done) stopMotion();
    moveTo(offset);
    if (!done) return;
    if (toTop) {
        notify("UIScrollViewDelegate::scrollViewDidScrollToTop", &ScrollViewDelegate::scrollViewDidScrollToTop);
    } else if (animation) {
        notify("UIScrollViewDelegate::scrollViewDidEndScrollingAnimation", &ScrollViewDelegate::scrollViewDidEndScrollingAnimation);
    } else if (decelerating_) {
        decelerating_ = false;
        notify("UIScrollViewDelegate::scrollViewDidEndDecelerating", &ScrollViewDelegate::scrollViewDidEndDecelerating);
    }
}

}  // namespace platform::ui
