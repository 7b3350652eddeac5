/*
 * Sets its left and right drag marks from two sources: reports of the drawer's flags, and pans of
 * the screen's own scroll views. Both marks are cleared together, on a drawer report that finds
 * neither side dragged. The drawer has to be set before the view loads, or addSlidingObservers()
 * called again afterwards.
 */
#include "shell/tabs/SlidingDragController.h"

#include "shell/base/SlidingMenuViewController.h"

SlidingDragController::~SlidingDragController() { removeSlidingObservers(); }

void SlidingDragController::viewDidLoad() {
    callSuper(typeid(KvoObseverController), "viewDidLoad", [&] { KvoObseverController::viewDidLoad(); });
    addSlidingObservers();
}

void SlidingDragController::addSlidingObservers() {
    if (bAddObs_) return;
    auto menu = slidingMenu();
    // Leaves before bAddObs_ is set, so a later call can still succeed once there is a drawer.
    if (!menu) return;
    bAddObs_ = true;
    std::weak_ptr<SlidingDragController> weakSelf =
        std::static_pointer_cast<SlidingDragController>(shared_from_this());
    auto watch = [&](platform::Observable<bool>& flag, std::string keyPath) {
        tokens_.push_back(flag.observe([weakSelf, keyPath](const bool&, const bool&) {
            if (auto self = weakSelf.lock()) self->observeValueForKeyPath(keyPath);
        }));
    };
    watch(menu->isLeftShow, "isLeftShow");
    watch(menu->isLeftDragging, "isLeftDragging");
    watch(menu->isRightShow, "isRightShow");
    watch(menu->isRightDragging, "isRightDragging");
}

void SlidingDragController::removeSlidingObservers() {
    if (!bAddObs_) return;
    bAddObs_ = false;
    tokens_.clear();
}

void SlidingDragController::observeValueForKeyPath(std::string_view keyPath) {
    auto menu = slidingMenu();
    if (!menu) return;
    if (keyPath == "isLeftDragging" && menu->isLeftDragging.value()) {
        setLeftDragging();
    } else if (keyPath == "isRightDragging" && menu->isRightDragging.value()) {
        // Runs for a report of any of the four flags: isLeftDragging turning false clears the
        // marks if the right side is idle too, while isLeftShow changing in mid-drag leaves them
        // alone.
        setRightDragging();
    } else if (keyPath != "contentOffset" && !menu->isLeftDragging.value() && !menu->isRightDragging.value()) {
        clearDragging();
    }
}

void SlidingDragController::setLeftDragging() {
    isLeftDragging_ = true;
    disableScroll();
}

void SlidingDragController::setRightDragging() {
    isRightDragging_ = true;
    disableScroll();
}

void SlidingDragController::clearDragging() { isLeftDragging_ = isRightDragging_ = false; }

void SlidingDragController::scrollHandlePan(platform::ui::PanGestureRecognizer& recognizer) {
    const double tx = recognizer.translationInView(recognizer.view()).x;
    if (tx > 0)
        isLeftDragging_ = true;
    else if (tx < 0)
        isRightDragging_ = true;
    auto menu = slidingMenu();
    // The marks outlast a single call, so a pan that moved sideways once keeps reaching the drawer
    // even when its translation returns to 0.
    if ((isLeftDragging_ || isRightDragging_) && menu) menu->handlePan(recognizer);
}
