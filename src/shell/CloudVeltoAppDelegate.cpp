#include "shell/CloudVeltoAppDelegate.h"

#include "UI/CommonUI/GeneralStateCenter.h"
#include "platform/ui/window.h"
#include "shell/CloudMainController.h"
#include "shell/PopViewManager.h"
#include "shell/TopLeftControl.h"
#include "shell/UIAlertViewMgr.h"
#include "storage/UtilUI.h"

CV_REGISTER_CLASS(CloudVeltoAppDelegate, "CloudVeltoAppDelegate", "NSObject");

namespace {

std::shared_ptr<CloudVeltoAppDelegate>& running() {
    static auto* delegate = new std::shared_ptr<CloudVeltoAppDelegate>();
    return *delegate;
}

}  // namespace

std::shared_ptr<CloudVeltoAppDelegate> CloudVeltoAppDelegate::sharedDelegate() { return running(); }

void CloudVeltoAppDelegate::install(std::shared_ptr<CloudVeltoAppDelegate> delegate) {
    running() = std::move(delegate);
    Util::setUIHooks({
        .mainWindow = [] { return running() ? running()->window() : nullptr; },
        .mainMaskWindow = [] { return running() ? running()->maskWindow() : nullptr; },
        .dismissAllAlerts = [] { UIAlertViewMgr::dismissAll(); },
        .clearAllMaskLayer = [] { PopViewManager::instance().clearAllMaskLayer(); },
        .resetGeneralState = [] { GeneralStateCenter::instance().resetState(); },
        .clearTopLeftControl = [] { TopLeftControl::clearTopLeftControl(); },
        .makeMainController = [] { return std::make_shared<CloudMainController>(); },
    });
}
