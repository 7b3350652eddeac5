#include "UI/CommonUI/controls/BubbleTipView.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "CmnLib/UIUtil.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/context.h"
#include "platform/ui/animation.h"
#include "platform/ui/application.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"

CV_REGISTER_CLASS(BubbleTipView, "BubbleTipView", "UIView");
CV_REGISTER_CLASS(TouchPeekView, "TouchPeekView", "UIView");

using platform::Color;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::ui::View;

namespace {

// The bar showing the item (a navigation bar or a toolbar of a shown window) and the view that
// shows it there.
struct BubbleTipBarHit {
    std::shared_ptr<View> bar;
    std::shared_ptr<View> itemView;
};

BubbleTipBarHit bubbleTipFindBar(const platform::ui::BarButtonItem& item) {
    const std::function<BubbleTipBarHit(const std::shared_ptr<View>&)> search =
        [&](const std::shared_ptr<View>& view) -> BubbleTipBarHit {
        if (const auto bar = std::dynamic_pointer_cast<platform::ui::NavigationBar>(view))
            if (auto shown = bar->viewForItem(item)) return {view, shown};
        if (const auto bar = std::dynamic_pointer_cast<platform::ui::Toolbar>(view))
            if (auto shown = bar->viewForItem(item)) return {view, shown};
        for (const auto& subview : view->subviews())
            if (auto found = search(subview); found.bar) return found;
        return {};
    };
    const auto windows = platform::ui::Application::instance().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto found = search(*it); found.bar) return found;
    return {};
}

}  // namespace

// --- TouchPeekView ---

TouchPeekView::TouchPeekView(const Rect& frame) : View(frame) { View::setBackgroundColor(Color::clear()); }

std::shared_ptr<View> TouchPeekView::hitTest(Point point, const platform::ui::Event* event) {
    if (const auto peek = peekDelegate.lock()) peek->onHitTest(point, event);
    return nullptr;
}

void TouchPeekView::touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) {
    if (const auto peek = peekDelegate.lock()) peek->onTouchesBegan(touches, event);
}

// --- BubbleTipView ---

BubbleTipView::BubbleTipView(const Rect& frame) : View(frame) { View::setBackgroundColor(Color::clear()); }

std::shared_ptr<BubbleTipView> BubbleTipView::initWithMessage(std::string message) {
    auto tip = std::make_shared<BubbleTipView>();
    tip->message = std::move(message);
    return tip;
}

std::shared_ptr<BubbleTipView> BubbleTipView::initWithCustomView(std::shared_ptr<View> view) {
    auto tip = std::make_shared<BubbleTipView>();
    tip->customView = std::move(view);
    if (tip->customView) tip->addSubview(tip->customView);
    return tip;
}

BubbleTipView::~BubbleTipView() {
    if (autoDismissTimer_) autoDismissTimer_->invalidate();
    if (touchPeekView_) touchPeekView_->removeFromSuperview();
}

Rect BubbleTipView::bubbleFrame() const {
    const double h = arrow().height;
    const double y = pointDirection_ == 0 ? targetPoint_.y + h : targetPoint_.y - h - bubbleSize_.height;
    return {2, y, bubbleSize_.width, bubbleSize_.height};
}

Rect BubbleTipView::contentFrame() const {
    const Rect bubble = bubbleFrame();
    const TextPadding p = padding();
    return {bubble.x() + cornerRadius + p.leftPadding, bubble.y() + cornerRadius + p.topPadding,
            bubble.width() - 2 * cornerRadius - p.rightPadding, bubble.height() - 2 * cornerRadius - p.bottomPadding};
}

bool BubbleTipView::isTouchInView(const platform::ui::Touches& touches) const {
    const Rect bubble = bubbleFrame();
    for (const auto& touch : touches)
        if (touch && bubble.contains(touch->locationInView(this))) return true;
    return false;
}

bool BubbleTipView::isAutoDismissPending() const { return autoDismissTimer_ && autoDismissTimer_->isValid(); }

void BubbleTipView::layoutSubviews() {
    View::layoutSubviews();
    if (customView) customView->setFrame(contentFrame());
}

void BubbleTipView::presentPointingAtView(const std::shared_ptr<View>& target, const std::shared_ptr<View>& container,
                                          bool animated) {
    if (!target || !container) return;
    if (!targetObject) targetObject = target;
    container->addSubview(selfPtr());
    presented_ = true;
    const unsigned generation = ++presentation_;

    // The content width limit.
    const double cw = container->frame().width();
    const bool tablet = platform::Device::isTablet();
    double limit;
    if (maxWidth == 0)
        limit = std::trunc(tablet ? cw / 3 : 2 * cw / 3);
    else if (maxWidth < cw)
        limit = maxWidth;
    else
        limit = cw - (tablet ? 20 : 10);

    Size content{0, 0};
    if (!message.empty()) content = sizeForIOS7WithFont(message, textFont, {limit, 99999});
    if (customView) content = customView->frame().size;
    const TextPadding p = padding();
    const ArrowPosition a = arrow();
    bubbleSize_ = {content.width + p.leftPadding + p.rightPadding + 2 * cornerRadius,
                   content.height + p.topPadding + p.bottomPadding + 2 * cornerRadius};

    // Above or below the target.
    const auto targetSuper = target->superview();
    const Rect tf = target->frame();
    const auto toView = [&](Point point, const View* view) {
        return targetSuper ? targetSuper->convertPointToView(point, view) : point;
    };
    const auto containerSuper = container->superview();
    const double tTop = toView(tf.origin, containerSuper.get()).y;
    const Rect cf = container->frame();
    double pointY;
    if (tTop + tf.height() < cf.y()) {
        pointDirection_ = 0;
        pointY = 0;
    } else if (tTop > cf.y() + cf.height()) {
        pointDirection_ = 1;
        pointY = cf.height();
    } else {
        const double o = toView(tf.origin, container.get()).y;
        if (cf.height() - o > o) {
            pointDirection_ = 0;
            pointY = o + tf.height();
        } else {
            pointDirection_ = 1;
            pointY = o;
        }
    }

    // Across: centred on the target within the container, the arrow clear of the corners.
    double px = toView(target->center(), container.get()).x;
    double xb = px - static_cast<double>(std::roundf(static_cast<float>(bubbleSize_.width / 2)));
    if (xb < sidePadding) xb = sidePadding;
    if (xb + bubbleSize_.width + sidePadding > cw) xb = cw - bubbleSize_.width - sidePadding;
    if (px - a.leftWidth < xb + cornerRadius) px = xb + cornerRadius + a.leftWidth;
    if (px + a.rightWidth > xb + bubbleSize_.width - cornerRadius) px = xb + bubbleSize_.width - cornerRadius - a.rightWidth;

    const double fullHeight = bubbleSize_.height + a.height + sidePadding;
    double y;
    if (pointDirection_ == 1) {
        y = pointY - fullHeight;
        targetPoint_ = {px - xb, fullHeight - 2};
    } else {
        y = pointY + topMargin;
        targetPoint_ = {px - xb, 0};
    }
    const Rect finalFrame(xb - sidePadding, y, bubbleSize_.width + 2 * sidePadding, fullHeight);

    const auto weak = std::weak_ptr(selfPtr());
    const auto stopped = [weak, generation](const std::string& animationId, bool) {
        if (const auto self = weak.lock()) self->popAnimationDidStop(animationId, generation);
    };
    if (!animated) {
        setNeedsDisplay();
        setFrame(finalFrame);
        scheduleAutoDismiss();
    } else if (animation == 1) {
        setFrame(finalFrame);
        setAlpha(0.5);
        setTransform(platform::AffineTransform::scale(0.75, 0.75));
        View::beginAnimations(kPresentAnimationId);
        View::setAnimationDuration(kPopDuration);
        View::setAnimationDidStop(stopped);
        setTransform(platform::AffineTransform::scale(1.1, 1.1));
        setAlpha(1);
        View::commitAnimations();
        setNeedsDisplay();
    } else {
        setAlpha(0);
        setFrame(finalFrame.offsetBy(0, kSlideOffset));
        setNeedsDisplay();
        View::beginAnimations(kPresentAnimationId);
        View::setAnimationDidStop(stopped);
        setAlpha(1);
        setFrame(finalFrame);
        View::commitAnimations();
    }
}

void BubbleTipView::popAnimationDidStop(const std::string& animationId, unsigned generation) {
    // Only the presentation still shown starts its timer: one dismissed (or shown again) meanwhile
    // must not be closed by it.
    if (animationId == kPresentAnimationId && presented_ && generation == presentation_) scheduleAutoDismiss();
    const auto weak = std::weak_ptr(selfPtr());
    View::animate(kPopSettleDuration, [weak] {
        if (const auto self = weak.lock()) self->setTransform(platform::AffineTransform::identity());
    });
}

void BubbleTipView::scheduleAutoDismiss() {
    cancelAutoDismiss();
    if (intervalForAutoDimiss <= 0) return;
    const auto weak = std::weak_ptr(selfPtr());
    autoDismissTimer_ = platform::RunLoop::main().postDelayed(intervalForAutoDimiss, [weak] {
        const auto self = weak.lock();
        if (!self) return;
        self->autoDismissTimer_.reset();
        self->dismissSelf();
    });
}

void BubbleTipView::cancelAutoDismiss() {
    if (const auto timer = std::exchange(autoDismissTimer_, nullptr)) timer->invalidate();
}

void BubbleTipView::presentPointingAtBarButtonItem(const std::shared_ptr<platform::ui::BarButtonItem>& item,
                                                   bool animated) {
    if (!item) return;
    const BubbleTipBarHit hit = bubbleTipFindBar(*item);
    std::shared_ptr<View> container;
    if (const auto bar = std::dynamic_pointer_cast<platform::ui::NavigationBar>(hit.bar)) {
        if (const auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(bar->delegate()))
            if (const auto top = navigation->topViewController()) container = top->view();
    } else if (hit.bar) {
        container = hit.bar->superview();
    }
    if (!container) {
        std::fprintf(stderr, "Cannot determine container view from UIBarButtonItem: %s\n", item->title().c_str());
        targetObject.reset();
        return;
    }
    targetObject = item;
    presentPointingAtView(hit.itemView, container, animated);
}

void BubbleTipView::presentModalPointingAtView(const std::shared_ptr<View>& target,
                                               const std::shared_ptr<View>& container, bool animated) {
    createAndAttachTouchPeekView();
    presentPointingAtView(target, container, animated);
}

void BubbleTipView::presentModalPointingAtBarButtonItem(const std::shared_ptr<platform::ui::BarButtonItem>& item,
                                                        bool animated) {
    createAndAttachTouchPeekView();
    presentPointingAtBarButtonItem(item, animated);
}

void BubbleTipView::createAndAttachTouchPeekView() {
    if (const auto old = std::exchange(touchPeekView_, nullptr)) old->removeFromSuperview();
    const auto key = platform::ui::Window::keyWindow();
    touchPeekView_ = std::make_shared<TouchPeekView>(key ? key->frame() : Rect());
    if (bCoverModal) touchPeekView_->setBackgroundColor(Color::white(1, 0.02));
    touchPeekView_->peekDelegate = std::static_pointer_cast<TouchPeekViewDelegate>(selfPtr());
    if (key) key->addSubview(touchPeekView_);
}

void BubbleTipView::dismissAnimated(bool animated) {
    cancelAutoDismiss();
    presented_ = false;
    if (animated) {
        const unsigned generation = presentation_;
        const Rect f = frame();
        const auto weak = std::weak_ptr(selfPtr());
        View::beginAnimations("DismissPointPopId");
        View::setAnimationDidStop([weak, generation](const std::string&, bool) {
            // A tip shown again meanwhile stays.
            if (const auto self = weak.lock(); self && self->presentation_ == generation) self->finaliseDismiss();
        });
        setAlpha(0);
        setFrame(f.offsetBy(0, kSlideOffset));
        View::commitAnimations();
    } else {
        finaliseDismiss();
    }
    if (const auto listener = delegate.lock()) listener->popTipViewWasDismissedByUser(*this);
}

void BubbleTipView::dismissModalWithAnimated(bool animated) {
    if (const auto peek = std::exchange(touchPeekView_, nullptr)) peek->removeFromSuperview();
    dismissAnimated(animated);
}

void BubbleTipView::dismissSelf() { dismissModalWithAnimated(true); }

void BubbleTipView::finaliseDismiss() {
    removeFromSuperview();
    highlight_ = false;
    targetObject.reset();
}

void BubbleTipView::touchesBegan(const platform::ui::Touches& touches, const platform::ui::Event& event) {
    if (disableTapToDismiss) return View::touchesBegan(touches, event);
    highlight_ = true;
    setNeedsDisplay();
    dismissAnimated(true);
}

void BubbleTipView::onHitTest(Point point, const platform::ui::Event*) {
    if (!touchPeekView_) return;
    const Point local = convertPointFromView(point, touchPeekView_.get());
    if (!bubbleFrame().contains(local))
        dismissModalWithAnimated(true);
    else if (const auto listener = delegate.lock())
        listener->onClickView(*this);
}

void BubbleTipView::onTouchesBegan(const platform::ui::Touches& touches, const platform::ui::Event&) {
    if (!isTouchInView(touches))
        dismissModalWithAnimated(true);
    else if (const auto listener = delegate.lock())
        listener->onClickView(*this);
}

void BubbleTipView::draw(platform::GraphicsContext& context, const Rect&) {
    const Rect bubble = bubbleFrame();
    const double bx = bubble.x(), by = bubble.y(), bw = bubble.width(), bh = bubble.height();
    const double r = cornerRadius;
    const Point t = targetPoint_;
    const ArrowPosition a = arrow();
    // Built whole, then added: the arcs continue the one outline.
    platform::Path outline;
    outline.moveTo(t);
    if (pointDirection_ == 1) {
        outline.lineTo({t.x - a.leftWidth, t.y - a.height});
        outline.addArcToPoint({bx, by + bh}, {bx, by + bh - r}, r);
        outline.addArcToPoint({bx, by}, {bx + r, by}, r);
        outline.addArcToPoint({bx + bw, by}, {bx + bw, by + r}, r);
        outline.addArcToPoint({bx + bw, by + bh}, {bx + bw - r, by + bh}, r);
        outline.lineTo({t.x + a.rightWidth, t.y - a.height});
    } else {
        outline.lineTo({t.x + a.rightWidth, t.y + a.height});
        outline.addArcToPoint({bx + bw, by}, {bx + bw, by + r}, r);
        outline.addArcToPoint({bx + bw, by + bh}, {bx + bw - r, by + bh}, r);
        outline.addArcToPoint({bx, by + bh}, {bx, by + bh - r}, r);
        outline.addArcToPoint({bx, by}, {bx + r, by}, r);
        outline.lineTo({t.x - a.leftWidth, t.y + a.height});
    }
    outline.close();
    const auto path = [&] {
        context.beginPath();
        context.addPath(outline);
    };
    context.setLineWidth(frameBorderWidth);

    context.save();
    context.setShadow({0, 3}, 5);
    context.setFillColor(Color::black().withAlpha(0.9));
    path();
    context.fillPath();
    context.restore();

    // A vertical gradient, lighter above the bubble's middle when asked.
    const double viewHeight = bounds().height();
    const double m = viewHeight > 0 ? (by + bh / 2) / viewHeight : 0.5;
    const Color c = fillColor_;
    const double w = highlight_ ? 0.25 : 0;
    const double k1 = bColorGradient ? 1.16 : 1, k2 = bColorGradient ? 1.08 : 1;
    const auto shade = [&](double k) { return Color{w + c.red * k, w + c.green * k, w + c.blue * k, c.alpha}; };
    platform::Gradient gradient;
    gradient.stops = {{0, shade(k1)}, {m - 0.03, shade(k1)}, {m, shade(k2)}, {m + 0.03, shade(1)}, {1, shade(1)}};
    context.save();
    path();
    context.clip();
    context.drawLinearGradient(gradient, {0, 0}, {0, bounds().maxY()});
    context.restore();

    context.setStrokeColor(Color::white(0.4));
    path();
    context.strokePath();

    if (!message.empty())
        drawForIOS7InRect(message, context, contentFrame(), textFont, platform::LineBreakMode::WordWrap,
                          platform::TextAlignment::Center, textColor);
}
