// Scroll views: a window onto content larger than the view. The content offset is the bounds'
// origin; a pan gesture drags it (rubber-banding past the edges when the view bounces), and a
// release with velocity decelerates on the platform clock, bounces back from the edges and, with
// paging, settles on a page. Animated offset changes run on the same clock. Delegate events run
// through the hooks "UIScrollViewDelegate::<operation>" under the delegate's class name (when the
// delegate is a platform::Object), with the signature void(ScrollViewDelegate&, ScrollView&), plus
// the velocity and the target (Point, Point&) for scrollViewWillEndDragging and the decelerate
// flag (bool) for scrollViewDidEndDragging. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/foundation/observable.h"
#include "platform/graphics/geometry.h"
#include "platform/ui/view.h"

namespace platform {
class Timer;
}

namespace platform::ui {

class PanGestureRecognizer;
class ScrollView;

// Operations a delegate leaves out do nothing.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView& scrollView) {}
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) {}
    // `velocity` in points per millisecond, as the platform gives it; the delegate may change where
    // the content comes to rest.
    virtual void scrollViewWillEndDragging(ScrollView& scrollView, Point velocity, Point& targetContentOffset) {}
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) {}
    // After an animated setContentOffset() or scrollRectToVisible().
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {}
    // The view that zooming scales; null: no zooming.
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView& scrollView) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView& scrollView) {}
    // Around an animated zoom: before it, with the view for zooming, and after it, with the scale
    // reached.
    virtual void scrollViewWillBeginZooming(ScrollView& scrollView, View* view) {}
    virtual void scrollViewDidEndZooming(ScrollView& scrollView, View* view, double scale) {}
    // A tap on the status bar: asked before the content moves to its top, told once it is there.
    virtual bool scrollViewShouldScrollToTop(ScrollView& scrollView) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView& scrollView) {}
};

class ScrollView : public View {
public:
    // Deceleration rates: the share of the velocity kept per millisecond.
    static constexpr double kDecelerationRateNormal = 0.998;
    static constexpr double kDecelerationRateFast = 0.99;
    // The length of an animated offset change, in seconds.
    static constexpr double kScrollAnimationDuration = 0.3;

    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;

    // Held weakly.
    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ScrollViewDelegate>& delegate) { delegate_ = delegate; }

    // The content offset is the point of the content at the bounds' top left corner. Setting it
    // stops any motion; an animated change eases there on the clock.
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    void setContentOffset(Point offset, bool animated);
    // Observers hear every change of the content offset (new, old), after the view's own handling
    // and before the delegate's did-scroll; the token keeps the observation.
    using OffsetObserver = std::function<void(Point newOffset, Point oldOffset)>;
    [[nodiscard]] std::shared_ptr<Observable<Point>::Token> observeContentOffset(
        OffsetObserver observer);
    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    // Extra room around the content, scrollable into view.
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset);
    // The smallest and largest offsets at rest.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    // Whether dragging moves the content along an axis even when it fits (while bouncing).
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
    bool showsVerticalScrollIndicator() const { return showsVerticalScrollIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVerticalScrollIndicator_ = shows; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalScrollIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalScrollIndicator_ = shows; }
    double decelerationRate() const { return decelerationRate_; }
    // Clamped to 0.5..0.9999.
    void setDecelerationRate(double rate);

    // A finger is on the content (from touch down), it is being dragged, it is moving on its own.
    bool isTracking() const { return tracking_; }
    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }

    // Scrolls the least that brings the rectangle (in content coordinates) into view.
    void scrollRectToVisible(const Rect& rect, bool animated);

    // Whether a tap on the status bar may bring this view's content to its top (on by default).
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }
    // What the status-bar tap does to this view: unless scrolls-to-top is off, the content is at its
    // top already or the delegate declines, the content eases to its top and the delegate hears
    // did-scroll-to-top when it arrives. False when nothing moves.
    bool scrollToTop();
    // A tap on the status bar goes to the front-most shown window that takes touches and holds a
    // visible scroll view with scrolls-to-top on (a clear overlay window with interaction off is
    // passed over); that window's one such view is scrolled to its top (none when it has several,
    // as on the platform). The view the tap reached, or null.
    static std::shared_ptr<ScrollView> tapStatusBar();

    // Zooming scales the delegate's view for zooming about its top left corner and makes the
    // content size the scaled size. Set by code only (there is no pinch); animated changes, too,
    // apply at once, but run as a zoom gesture would: will-begin-zooming, did-zoom, then
    // did-end-zooming with the scale reached. A change without animation tells only did-zoom.
    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }
    // Zooms so that the rectangle (in the zoomed view's coordinates) fills the bounds, and shows it.
    void zoomToRect(const Rect& rect, bool animated = false);

    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;
    // The pan begins only along an axis that scrolls. Runs through the hook
    // "UIScrollView::gestureRecognizerShouldBegin" (bool(ScrollView&, GestureRecognizer&)).
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

protected:
    // Told after every change of the offset, before the delegate's did-scroll (subclasses tile
    // their content here).
    virtual void contentOffsetDidChange() {}
    // The class name the hooks of a delegate's events are installed under: its registered name when
    // it is a platform::Object, else empty.
    static std::string_view delegateClassName(const ScrollViewDelegate& delegate);
    // Runs a delegate event through its hook ("UIScrollViewDelegate::<operation>").
    void notify(std::string_view hook, void (ScrollViewDelegate::*event)(ScrollView&));

private:
    struct Motion;
    void commonInit();
    void handlePan();
    void endDragging(Point velocity);
    void moveTo(Point offset);
    void startMotion();
    void stopMotion();
    // Stops the motion; a deceleration under way ends (with its delegate event).
    void interruptMotion();
    void tick();
    bool scrollsHorizontally() const;
    bool scrollsVertically() const;
    Point pageTarget(Point offset, Point velocity) const;

    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    Observable<Point> offset_;
    Size contentSize_;
    EdgeInsets contentInset_;
    double decelerationRate_ = kDecelerationRateNormal;
    double zoomScale_ = 1, minimumZoomScale_ = 1, maximumZoomScale_ = 1;
    bool scrollEnabled_ = true;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool showsVerticalScrollIndicator_ = true;
    bool showsHorizontalScrollIndicator_ = true;
    bool scrollsToTop_ = true;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    Point dragStartOffset_;
    Point dragStartTranslation_;
    std::unique_ptr<Motion> motion_;
    std::shared_ptr<Timer> timer_;
};

}  // namespace platform::ui
