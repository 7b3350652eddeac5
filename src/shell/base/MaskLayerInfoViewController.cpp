/*
 * Places a root view with its mask and panel in a target view, animates it in, and takes it away
 * again. The show and dismiss operations wrap their bodies in Interceptors::run, so installed
 * wrappers act around them. A show records in isPop_ whether the layer was popped or pushed, and
 * an animated hide reads it to choose between going in place and sliding back to the frame the
 * push stored. isAnimating_ keeps a second entrance animation from starting over a running one.
 * Animation callbacks hold the controller weakly, since it may be destroyed before they run.
 */
#include "shell/base/MaskLayerInfoViewController.h"

#include <utility>

#include "CmnLib/AnimationBlocks.h"
#include "platform/foundation/interceptors.h"
#include "platform/ui/animation.h"
#include "platform/ui/gesture.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(MaskLayerInfoViewController, "MaskLayerInfoViewController", "UIViewController");

using platform::Rect;
using platform::ui::AnimationOptions;
using platform::ui::View;
using platform::Interceptors;

namespace {

using Layer = MaskLayerInfoViewController;
using ViewPtr = std::shared_ptr<View>;

// Where a panel pushed in from `edge` starts, for the root frame `root` and the end frame `end`.
Rect startFrame(const Rect& root, const Rect& end, int edge) {
    // Only the coordinate across the chosen edge changes, so the panel starts just outside the
    // root. For a root 320 wide and a panel 200 wide, EdgeLeft gives x = -200 and EdgeRight x =
    // 320. An unknown edge returns the end frame, so nothing moves.
    Rect start = end;
    switch (edge) {
        case Layer::EdgeLeft: start.origin.x = -end.size.width; break;
        case Layer::EdgeTop: start.origin.y = -end.size.height; break;
        case Layer::EdgeRight: start.origin.x = root.size.width; break;
        case Layer::EdgeBottom: start.origin.y = root.size.height; break;
        default: break;
    }
    return start;
}

void animateLinear(std::function<void()> changes, View::Completion completion) {
    View::animate(Layer::kAnimationDuration, 0, AnimationOptions::CurveLinear, changes, std::move(completion));
}

std::shared_ptr<platform::ui::BasicAnimation> opacityAnimation(double from, double to) {
    auto fade = std::make_shared<platform::ui::BasicAnimation>("opacity");
    fade->fromValue = from;
    fade->toValue = to;
    fade->duration = Layer::kAnimationDuration;
    return fade;
}

void switchMaskWindowInteractionOff() {
    if (const auto window = Util::mainMaskWinodow()) window->setUserInteractionEnabled(false);
}

}  // namespace

MaskLayerInfoViewController::CentredLayerViews MaskLayerInfoViewController::makeCentredLayerViews(
    platform::Color maskColor, double maskAlpha, platform::Size panelSize) {
    CentredLayerViews views;
    views.root = std::make_shared<View>(Rect(0, 0, 320, 568));
    views.mask = std::make_shared<View>(views.root->bounds());
    views.mask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    views.mask->setBackgroundColor(maskColor);
    views.mask->setAlpha(maskAlpha);
    // A panel of 260 by 190 lands at x = (320 - 260) / 2 = 30 and y = (568 - 190) / 2 = 189.
    views.panel = std::make_shared<View>(
        Rect((320 - panelSize.width) / 2, (568 - panelSize.height) / 2, panelSize.width, panelSize.height));
    views.panel->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                                     View::FlexibleBottomMargin);
    // Later subviews lie on top: in the reverse order the mask would cover the panel and take its
    // touches.
    views.root->addSubview(views.mask);
    views.root->addSubview(views.panel);
    return views;
}

MaskLayerInfoViewController::MaskLayerInfoViewController(std::string nibName) : ViewController(std::move(nibName)) {}

// The mask view is shared and may outlive the controller, so the recognizer is detached from it
// here.
MaskLayerInfoViewController::~MaskLayerInfoViewController() { removeMakShortPress(); }

void MaskLayerInfoViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    // Read before a push sets the mask's alpha to 0, because this is the value the push fades back
    // to: a mask built with 0.4 ends at 0.4 again.
    OriginalAlphaOfMaskView_ = maskView_ ? maskView_->alpha() : 0;
    addMaskShortPress();
}

void MaskLayerInfoViewController::viewDidAppear(bool animated) {
    callSuper(typeid(ViewController), "viewDidAppear", [&](bool a) { ViewController::viewDidAppear(a); }, animated);
    if (firstLoad_) return;
    // The flag is true once the first appearance has been handled. It is set before the hook runs,
    // so an appearance caused by the hook cannot run it a second time.
    firstLoad_ = true;
    processFirstDidAppear();
}

void MaskLayerInfoViewController::popInView(const ViewPtr& target, const Rect& frame, const Rect& infoFrame,
                                            bool fadeAnimate) {
    Interceptors::run<void(Layer&, const ViewPtr&, const Rect&, const Rect&, bool)>(
        className(), "MaskLayerInfoViewController::popInView",
        [](Layer& self, const ViewPtr& target, const Rect& frame, const Rect& infoFrame, bool fade) {
            self.isPop_ = true;
            // view() loads the view on first use, which fills the outlets; infoView_ must not be
            // read before it.
            const auto& root = self.view();
            root->setFrame(frame);
            if (target) target->addSubview(root);
            if (self.infoView_) self.infoView_->setFrame(infoFrame);
            if (!fade || self.isAnimating_) return;
            self.isAnimating_ = true;
            const std::weak_ptr<Layer> weak = self.selfPtr();
            self.addFadeAnimationForView(root, {}, [weak] {
                if (const auto layer = weak.lock()) layer->isAnimating_ = false;
            });
        },
        *this, target, frame, infoFrame, fadeAnimate);
}

void MaskLayerInfoViewController::popInCenterView(const ViewPtr& target, const Rect& frame, bool fadeAnimate) {
    Interceptors::run<void(Layer&, const ViewPtr&, const Rect&, bool)>(
        className(), "MaskLayerInfoViewController::popInCenterView",
        [](Layer& self, const ViewPtr& target, const Rect& frame, bool fade) {
            self.isPop_ = true;
            const auto& root = self.view();
            // The panel is centred while the root still has its old size; the flexible margins
            // from makeCentredLayerViews then keep it in the middle as the root takes its new
            // frame. For a root of 320 by 568 the centre is (160, 284), and widening the root to
            // 400 moves a 260-wide panel from x = 30 to x = 70.
            if (self.infoView_) {
                self.infoView_->setBounds(Rect({0, 0}, self.infoView_->frame().size));
                self.infoView_->setCenter(root->center());
            }
            root->setFrame(frame);
            if (target) {
                target->addSubview(root);
                target->bringSubviewToFront(root.get());
            }
            if (!fade || self.isAnimating_) return;
            self.isAnimating_ = true;
            const std::weak_ptr<Layer> weak = self.selfPtr();
            self.addFadeAnimationForView(root, {}, [weak] {
                if (const auto layer = weak.lock()) layer->isAnimating_ = false;
            });
        },
        *this, target, frame, fadeAnimate);
}

void MaskLayerInfoViewController::pushInViewOriInfoFrame(const ViewPtr& target, const Rect& frame,
                                                         const Rect& infoFrame, const Rect& oriInfoFrame) {
    Interceptors::run<void(Layer&, const ViewPtr&, const Rect&, const Rect&, const Rect&)>(
        className(), "MaskLayerInfoViewController::pushInViewOriInfoFrame",
        [](Layer& self, const ViewPtr& target, const Rect& frame, const Rect& infoFrame, const Rect& oriInfoFrame) {
            if (self.isAnimating_) return;
            self.isPop_ = false;
            self.isAnimating_ = true;
            // Cancels the removal a running moveBack still has pending: its completion then finds
            // false and leaves the root in place. moveBack does not set isAnimating_, so a push
            // can start during a slide back.
            self.bShouldDimiss_ = false;
            // Kept as the destination of moveBack, so the panel leaves the way it came.
            self.infBackDestFrame_ = oriInfoFrame;
            const auto& root = self.view();
            root->setFrame(frame);
            if (target) target->addSubview(root);
            // The starting state is set outside the animation block; the changes made inside the
            // block are animated from it.
            if (self.infoView_) self.infoView_->setFrame(oriInfoFrame);
            if (self.maskView_) self.maskView_->setAlpha(0);
            const std::weak_ptr<Layer> weak = self.selfPtr();
            animateLinear(
                [weak, infoFrame] {
                    const auto layer = weak.lock();
                    if (!layer) return;
                    if (layer->infoView_) layer->infoView_->setFrame(infoFrame);
                    if (layer->maskView_) layer->maskView_->setAlpha(layer->OriginalAlphaOfMaskView_);
                },
                [weak](bool) {
                    if (const auto layer = weak.lock()) layer->isAnimating_ = false;
                });
        },
        *this, target, frame, infoFrame, oriInfoFrame);
}

void MaskLayerInfoViewController::pushInViewTransition(const ViewPtr& target, const Rect& frame,
                                                       const Rect& infoFrame, int transition) {
    pushInViewOriInfoFrame(target, frame, infoFrame, startFrame(frame, infoFrame, transition));
}

void MaskLayerInfoViewController::pushMaskWindowWithTransition(int transition) {
    const auto window = Util::mainMaskWinodow();
    if (!window) return;
    window->setUserInteractionEnabled(true);
    const Rect bounds = window->bounds();
    const Rect root(bounds.origin.x, 0, bounds.size.width, bounds.size.height);
    // The root is sized first, so the panel size read next already reflects any resizing that
    // follows from it.
    view()->setFrame(root);
    const auto size = getInfoViewOriSize();
    Rect end;
    // In a window 320 wide, a panel 200 wide pushed from the right ends at x = 320 - 200 = 120 and
    // starts at x = 320; from the left it ends at 0 and starts at -200.
    if (transition == EdgeRight)
        end = Rect(bounds.size.width - size.width, 0, size.width, size.height);
    else if (transition == EdgeLeft)
        end = Rect(0, 0, size.width, size.height);
    pushInViewTransition(window, root, end, transition);
}

void MaskLayerInfoViewController::dismissWithAnimate(bool animate) {
    Interceptors::run<void(Layer&, bool)>(className(), "MaskLayerInfoViewController::dismissWithAnimate",
                                          [](Layer& self, bool animate) {
                                              if (!animate || self.isPop_)
                                                  self.clear();
                                              else
                                                  self.moveBack({});
                                              // Runs as soon as the slide back has been started,
                                              // not when it ends, and whether or not the layer is
                                              // in that window.
                                              switchMaskWindowInteractionOff();
                                          },
                                          *this, animate);
}

// Without animation the block has run by the time this returns; with it, the block waits for the
// animation's completion. The window test has to come before clear(), which detaches the root and
// would make the test fail.
void MaskLayerInfoViewController::dismissWithAnimateCompletion(bool animate, Block completion) {
    Interceptors::run<void(Layer&, bool, Block)>(
        className(), "MaskLayerInfoViewController::dismissWithAnimateCompletion",
        [](Layer& self, bool animate, Block completion) {
            // A layer leaving the overlay window must not leave it taking every touch.
            if (self.isInMaskWindow()) switchMaskWindowInteractionOff();
            if (!animate) {
                self.clear();
                if (completion) completion();
            } else if (self.isPop_) {
                self.popOut(std::move(completion));
            } else {
                self.moveBack(std::move(completion));
            }
        },
        *this, animate, std::move(completion));
}

// Uses viewIfLoaded() so that hiding a layer that was never shown does not load its view.
// Resetting isAnimating_ lets the next show animate even if the last animation has not reported
// its end. This does not pass through the interceptors, so a direct call leaves the layer
// registered in PopViewManager.
void MaskLayerInfoViewController::clear() {
    isPop_ = false;
    isAnimating_ = false;
    if (const auto& root = viewIfLoaded()) root->removeFromSuperview();
}

// Loads the view first, since the panel outlet is filled by loading; without a panel the size is
// zero.
platform::Size MaskLayerInfoViewController::getInfoViewOriSize() {
    loadViewIfNeeded();
    return infoView_ ? infoView_->frame().size : platform::Size{};
}

void MaskLayerInfoViewController::addFadeAnimationForView(const ViewPtr& view, Block start, Block completion) {
    // With no view neither block runs, so a caller must not count on the completion here.
    if (!view) return;
    auto group = std::make_shared<platform::ui::AnimationGroup>();
    group->duration = kAnimationDuration;
    group->removedOnCompletion = false;
    group->autoreverses = false;
    group->animations = {opacityAnimation(0.1, 1.0)};
    addAnimation(*view->layer(), group, kFadeAnimationKey, std::move(start),
                 [completion = std::move(completion)](bool) {
                     if (completion) completion();
                 });
}

void MaskLayerInfoViewController::clickMask() {
    if (!noDimissForMaskClick_) dismissWithAnimate(true);
}

// Fades the root's layer from 1.0 to 0.1 and only then clears it, so the root stays in its parent
// during the fade. If the controller is gone by the end, the completion is dropped.
void MaskLayerInfoViewController::popOut(Block completion) {
    bShouldDimiss_ = true;
    const auto& root = view();
    const std::weak_ptr<Layer> weak = selfPtr();
    addAnimation(*root->layer(), opacityAnimation(1.0, 0.1), kFadeAnimationKey, [] {},
                 [weak, completion = std::move(completion)](bool) {
                     const auto layer = weak.lock();
                     if (!layer) return;
                     layer->clear();
                     if (completion) completion();
                 });
}

// Runs a push backwards: the panel returns to its stored start frame and the mask to alpha 0. The
// root is removed only if bShouldDimiss_ is still true at the end, as a push started meanwhile
// resets it. The completion runs in both cases while the controller is alive.
void MaskLayerInfoViewController::moveBack(Block completion) {
    bShouldDimiss_ = true;
    const std::weak_ptr<Layer> weak = selfPtr();
    animateLinear(
        [weak] {
            const auto layer = weak.lock();
            if (!layer) return;
            if (layer->infoView_) layer->infoView_->setFrame(layer->infBackDestFrame_);
            if (layer->maskView_) layer->maskView_->setAlpha(0);
        },
        [weak, completion = std::move(completion)](bool) {
            const auto layer = weak.lock();
            if (!layer) return;
            layer->isAnimating_ = false;
            if (layer->bShouldDimiss_) {
                if (const auto& root = layer->viewIfLoaded()) root->removeFromSuperview();
                layer->bShouldDimiss_ = false;
            }
            if (completion) completion();
        });
}

void MaskLayerInfoViewController::addMaskShortPress() {
    if (maskShortPressGesture_ || !maskView_) return;
    maskShortPressGesture_ = std::make_shared<platform::ui::TapGestureRecognizer>();
    // The layer owns the recognizer and the recognizer holds this action, so a strong pointer
    // would form a cycle. selfPtr() needs a shared_ptr owner, so the view must not be loaded from
    // a constructor.
    const std::weak_ptr<Layer> weak = selfPtr();
    maskShortPressGesture_->addAction([weak](platform::ui::GestureRecognizer& tap) {
        const auto layer = weak.lock();
        if (layer && tap.state() == platform::ui::GestureState::Recognized) layer->clickMask();
    });
    maskView_->addGestureRecognizer(maskShortPressGesture_);
}

void MaskLayerInfoViewController::removeMakShortPress() {
    if (maskShortPressGesture_ && maskView_) maskView_->removeGestureRecognizer(maskShortPressGesture_.get());
    maskShortPressGesture_.reset();
}

// False when the view is not loaded or there is no overlay window; asking does not load the view.
bool MaskLayerInfoViewController::isInMaskWindow() const {
    const auto& root = viewIfLoaded();
    const auto window = Util::mainMaskWinodow();
    return root && window && root->window() == window;
}
