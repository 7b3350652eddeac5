// The file browser screen: the right-hand tool menu and the photo upload menu.
#include "files/browser/FileBrowserController.h"

#include "platform/ui/window.h"
#include "storage/Util.h"

namespace {

bool browserMenuOnScreen(platform::ui::ViewController& menu) {
    return menu.isViewLoaded() && menu.view()->superview();
}

}  // namespace

void FileBrowserController::showRightMaskView() {
    if (!rightMaskView) {
        rightMaskView = RightMaskViewController::initRightMaskView();
        rightMaskView->setDelegate(std::static_pointer_cast<RightMaskViewDelegate>(self()));
    }
    if (browserMenuOnScreen(*rightMaskView)) {
        rightMaskView->dismissWithAnimate(true);
        return;
    }
    rightMaskView->pushMaskWindowWithTransition(3);
}

void FileBrowserController::showRightPhotoUpMaskView() {
    if (!rightPhotoUpMaskView) {
        rightPhotoUpMaskView = RightPhotoUpMaskViewController::initRightMaskView();
        rightPhotoUpMaskView->setPhotoUpDelegate(std::static_pointer_cast<RightPhotoUpMaskViewDelegate>(self()));
    }
    if (browserMenuOnScreen(*rightPhotoUpMaskView)) {
        rightPhotoUpMaskView->dismissWithAnimate(true);
        return;
    }
    const auto window = Util::mainWindow();
    if (!window) return;
    platform::Rect frame = window->bounds();
    frame.origin.y = 0;
    rightPhotoUpMaskView->view()->setFrame(frame);
    const platform::Size info = rightPhotoUpMaskView->getInfoViewOriSize();
    rightPhotoUpMaskView->pushInViewTransition(window, frame, {frame.size.width - info.width, 0, info.width, info.height},
                                               3);
}
