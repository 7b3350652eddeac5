/*
 * Slides a content layer sideways over two menu views and keeps four flags in step with it. The x
 * origin of contentView_ is the position, the show flags say where the layer is to rest, and the
 * dragging flags say which menu is uncovered. A pan moves the layer directly, then its release,
 * like the show calls, sets the show flags and starts a slide. finishSlide() reads those flags
 * when the slide ends, so they have to be set before it starts.
 */
#include "shell/base/SlidingMenuViewController.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/animation.h"
#include "platform/ui/view.h"

using platform::Rect;
using platform::ui::GestureState;
using platform::ui::View;

SlidingMenuViewController::SlidingMenuViewController() = default;
SlidingMenuViewController::SlidingMenuViewController(std::string nibName) : ViewController(std::move(nibName)) {}
SlidingMenuViewController::~SlidingMenuViewController() = default;

double SlidingMenuViewController::containerWidth() const {
    // Asks for the view without loading it; the width is 0 until it is loaded.
    const auto& root = viewIfLoaded();
    return root ? root->bounds().width() : 0;
}

void SlidingMenuViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    const auto& root = view();
    const unsigned flexible = View::FlexibleWidth | View::FlexibleHeight;
    contentView_ = std::make_shared<View>(root->bounds());
    contentView_->setAutoresizingMask(flexible);
    // The menus are added before the content layer, so that it covers them, and stay hidden until
    // their side is dragged or shown.
    for (const auto& menu : {leftMenuViewController, rightMenuViewController}) {
        if (!menu) continue;
        addChildViewController(menu);
        root->addSubview(menu->view());
        menu->view()->setHidden(true);
    }
    // The layer exists even without a content controller, but then it never joins the view tree
    // and only serves as the position.
    if (contentViewController) {
        addChildViewController(contentViewController);
        contentView_->addSubview(contentViewController->view());
        root->addSubview(contentView_);
    }
    for (const auto& child : childViewControllers()) {
        child->view()->setFrame(root->bounds());
        child->view()->setAutoresizingMask(flexible);
    }
    // The recognisers are members, so a strong pointer in their actions would make the controller
    // own itself.
    std::weak_ptr<SlidingMenuViewController> weakSelf =
        std::static_pointer_cast<SlidingMenuViewController>(shared_from_this());
    panGesture_ = std::make_shared<platform::ui::PanGestureRecognizer>();
    panGesture_->addAction([weakSelf](platform::ui::GestureRecognizer& recognizer) {
        if (auto self = weakSelf.lock()) self->handlePan(static_cast<platform::ui::PanGestureRecognizer&>(recognizer));
    });
    tapGesture_ = std::make_shared<platform::ui::TapGestureRecognizer>();
    // The recogniser sits on the root, above which menus and content have controls of their own;
    // their touches must still arrive.
    tapGesture_->setCancelsTouchesInView(false);
    tapGesture_->addAction([weakSelf](platform::ui::GestureRecognizer& recognizer) {
        if (auto self = weakSelf.lock()) self->handleTap(static_cast<platform::ui::TapGestureRecognizer&>(recognizer));
    });
    root->addGestureRecognizer(panGesture_);
    root->addGestureRecognizer(tapGesture_);
}

double SlidingMenuViewController::getScacle(const Rect& contentFrame) const {
    // In a container 320 wide with a margin of 70 the limit is 250: content at x = 125 gets 1 -
    // 125 / 250 * 0.15 = 0.925, fully open content 0.85. A limit of 0 would divide by zero, hence
    // the scale of 1.
    const double limit = containerWidth() - contentMargin();
    if (limit == 0) return 1;
    return 1 - std::fabs(contentFrame.minX()) / limit * contentAlertScale();
}

void SlidingMenuViewController::setDragging(platform::Observable<bool>& flag,
                                            const std::shared_ptr<platform::ui::ViewController>& menu, bool dragging) {
    // handlePan() comes here on every move of an open side; only a real change may pass, or the
    // menu would be told again and again that it will appear.
    if (flag.value() == dragging) return;
    flag.set(dragging);
    if (menu) {
        menu->view()->setHidden(!dragging);
        if (dragging)
            menu->viewWillAppear(false);
        else
            menu->viewWillDisappear(false);
    }
    // Has to follow flag.set(), because contentAppear() decides from the stored flags.
    contentAppear();
}

void SlidingMenuViewController::setIsLeftDragging(bool dragging) {
    setDragging(isLeftDragging, leftMenuViewController, dragging);
}

void SlidingMenuViewController::setIsRightDragging(bool dragging) {
    setDragging(isRightDragging, rightMenuViewController, dragging);
}

void SlidingMenuViewController::contentAppear() {
    if (!contentViewController) return;
    // One uncovered side is enough for the content to count as leaving; it comes back only when
    // both flags are false.
    if (isLeftDragging.value() || isRightDragging.value())
        contentViewController->viewWillDisappear(false);
    else
        contentViewController->viewWillAppear(false);
}

void SlidingMenuViewController::showLeftMenu() {
    // In a container 320 wide the content goes to 320 - 70 = 250. At 0.2 points per second that
    // would take 1250 seconds, so the cap of animateMinAnimation() decides the time.
    isLeftShow.set(true);
    setIsLeftDragging(true);
    animationToX(static_cast<float>(containerWidth() - leftContentMargin()), 0.2f);
}

void SlidingMenuViewController::showRightMenu() {
    isRightShow.set(true);
    setIsRightDragging(true);
    animationToX(static_cast<float>(-(containerWidth() - rightContentMargin())), 0.2f);
}

void SlidingMenuViewController::showContent() {
    // The dragging flags stay set during the slide, so that the menu remains visible beneath the
    // moving content; finishSlide() clears them at the end.
    isRightShow.set(false);
    isLeftShow.set(false);
    animationToX(0, 0.2f);
}

void SlidingMenuViewController::showLeftMenuWithoutAnimation() {
    isLeftShow.set(true);
    setIsLeftDragging(true);
    noAnimationToX(static_cast<float>(containerWidth() - leftContentMargin()));
}

void SlidingMenuViewController::showRightMenuWithoutAnimation() {
    isRightShow.set(true);
    setIsRightDragging(true);
    noAnimationToX(static_cast<float>(-(containerWidth() - rightContentMargin())));
}

void SlidingMenuViewController::placeContent(float x) {
    if (!contentView_) return;
    Rect frame = contentView_->frame();
    frame.origin.x = x;
    contentView_->setFrame(frame);
    if (contentViewController) {
        const double scale = getScacle(frame);
        // The scale goes on the content controller's view and not on the layer, so the layer's
        // frame keeps the plain position from which the next move and getScacle() start.
        contentViewController->view()->setTransform(platform::AffineTransform::scale(scale, scale));
    }
}

void SlidingMenuViewController::finishSlide() {
    if (!contentView_) return;
    // While a side is open the content takes no touches, so a tap on it only closes the drawer.
    // Once closed, clearing the dragging flags hides the menus and tells the content it will
    // appear.
    if (isLeftShow.value() || isRightShow.value()) {
        contentView_->setUserInteractionEnabled(false);
    } else {
        contentView_->setUserInteractionEnabled(true);
        setIsLeftDragging(false);
        setIsRightDragging(false);
    }
}

void SlidingMenuViewController::animationToX(float x, float speed) {
    // Asking for view() loads it, and viewDidLoad() creates the layer.
    if (!contentView_) view();
    if (!contentView_) return;
    const double distance = x - contentView_->frame().minX();
    double duration = animateMinAnimation();
    // Leftward slides have a negative speed, hence the absolute value. 50 points at 1000 per
    // second take 0.05 seconds; 200 points would take 0.2 and are cut to the default 0.1. A speed
    // of 0 uses the full time, or none if the content is already there.
    if (speed != 0) duration = std::min(std::fabs(distance / speed), animateMinAnimation());
    else if (distance == 0) duration = 0;
    std::weak_ptr<SlidingMenuViewController> weakSelf =
        std::static_pointer_cast<SlidingMenuViewController>(shared_from_this());
    View::animate(
        duration, 0, platform::ui::AnimationOptions::CurveLinear,
        [this, x] { placeContent(x); },
        [weakSelf](bool) {
            if (auto self = weakSelf.lock()) self->finishSlide();
        });
    willFinishAnimationToX(x, duration);
}

void SlidingMenuViewController::noAnimationToX(float x) {
    if (!contentView_) view();
    placeContent(x);
    finishSlide();
}

void SlidingMenuViewController::handlePan(platform::ui::PanGestureRecognizer& recognizer) {
    if (!contentView_) return;
    const View* in = recognizer.view();
    // An open side keeps the pan to itself; the direction of the finger picks a side only when
    // none is shown or being dragged.
    if (isLeftShow.value()) {
        setIsLeftDragging(true);
    } else if (isRightShow.value()) {
        setIsRightDragging(true);
    } else if (!isLeftDragging.value() && !isRightDragging.value()) {
        if (recognizer.velocityInView(in).x > 0)
            setIsLeftDragging(true);
        else
            setIsRightDragging(true);
    }
    const double translation = recognizer.translationInView(in).x;
    // With the translation reset, each event brings only the step since the last one, which is
    // then added to the current x. Otherwise earlier steps would be counted again.
    recognizer.setTranslation({0, 0}, in);
    // contentMargin() picks its side from isLeftDragging, so this has to come after the flags are
    // settled above.
    const auto limit = static_cast<float>(containerWidth() - contentMargin());
    const double current = contentView_->frame().minX();
    double x = current;
    // With a limit of 250, content at 240 moved by 30 stops at 250. Neither range crosses 0, so
    // one drag cannot run over to the other menu. Raising a negative limit to 0 keeps the bounds
    // of std::clamp in order.
    if (isLeftDragging.value())
        x = std::clamp(current + translation, 0.0, static_cast<double>(std::max(limit, 0.0f)));
    else if (isRightDragging.value())
        x = std::clamp(current + translation, -static_cast<double>(std::max(limit, 0.0f)), 0.0);
    placeContent(static_cast<float>(x));
    Rect frame = contentView_->frame();
    changeContentFrame(frame, getScacle(frame), recognizer);

    const auto state = recognizer.state();
    if (state != GestureState::Ended && state != GestureState::Cancelled) return;
    // The direction at release decides, not the distance covered: a left drag let go at x = 10
    // while still moving right opens fully.
    const auto velocity = static_cast<float>(recognizer.velocityInView(in).x);
    if (isLeftDragging.value()) {
        if (velocity > 0) {
            isLeftShow.set(true);
            animationToX(limit, velocity);
        } else {
            isRightShow.set(false);
            isLeftShow.set(false);
            animationToX(0, velocity);
        }
    } else if (isRightDragging.value()) {
        if (velocity > 0) {
            isRightShow.set(false);
            isLeftShow.set(false);
            animationToX(0, velocity);
        } else {
            isRightShow.set(true);
            animationToX(-limit, velocity);
        }
    } else {
        // Reached when an override of the dragging setters left both flags off; the content then
        // returns to its closed place.
        animationToX(0, velocity);
    }
}

void SlidingMenuViewController::handleTap(platform::ui::TapGestureRecognizer& recognizer) {
    if (!isLeftShow.value() && !isRightShow.value()) return;
    if (!contentViewController || !contentView_) return;
    const auto& root = view();
    const auto location = recognizer.locationInView(root.get());
    // The hit area starts at the left edge of the scaled content view, converted to the root's
    // coordinates in which the tap is measured.
    const double x = contentView_->convertRectToView(contentViewController->view()->frame(), root.get()).minX();
    const Rect contentFrame = contentView_->frame();
    const Rect hit(x, 0, contentFrame.width(), contentFrame.height());
    if (hit.contains(location)) showContent();
}
