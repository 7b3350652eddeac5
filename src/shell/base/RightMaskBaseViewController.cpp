/*
 * Adds a right-swipe recogniser to the mask layer once its view has loaded, and turns a recognised
 * swipe into an animated dismissal. Showing and hiding themselves stay with the base class.
 */
#include "shell/base/RightMaskBaseViewController.h"

#include "platform/ui/gesture.h"
#include "platform/ui/view.h"

CV_REGISTER_CLASS(RightMaskBaseViewController, "RightMaskBaseViewController", "MaskLayerInfoViewController");

RightMaskBaseViewController::RightMaskBaseViewController(std::string nibName)
    : MaskLayerInfoViewController(std::move(nibName)) {}

void RightMaskBaseViewController::viewDidLoad() {
    callSuper(typeid(MaskLayerInfoViewController), "viewDidLoad", [&] { MaskLayerInfoViewController::viewDidLoad(); });
    auto swipe = std::make_shared<platform::ui::SwipeGestureRecognizer>();
    swipe->setDirection(platform::ui::SwipeGestureRecognizer::Right);
    // The view holds the recogniser and the recogniser holds this action, so a strong pointer here
    // would keep the menu alive through its own view.
    const std::weak_ptr<MaskLayerInfoViewController> weak = selfPtr();
    swipe->addAction([weak](platform::ui::GestureRecognizer& gesture) {
        const auto menu = std::static_pointer_cast<RightMaskBaseViewController>(weak.lock());
        if (menu && gesture.state() == platform::ui::GestureState::Recognized) menu->gestureRight();
    });
    view()->addGestureRecognizer(swipe);
}

void RightMaskBaseViewController::gestureRight() { dismissWithAnimate(true); }
