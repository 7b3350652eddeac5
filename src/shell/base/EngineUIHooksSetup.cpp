/*
 * Fills a table of callbacks that forward to the toast, wait-indicator and confirmation-panel
 * classes, then installs the table in one step. Callers hold a confirmation panel only as a
 * general pop-up pointer: makeConfirmation hands it out, and the later hooks cast it back to the
 * panel class before they use it. Uninstalling puts an empty table in its place.
 */
#include "shell/base/EngineUIHooksSetup.h"

#include <memory>
#include <utility>

#include "kesto/KestoLoading.h"
#include "platform/graphics/image.h"
#include "shell/base/IconTitleConfirmViewController.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/EngineUIHooks.h"
#include "storage/Util.h"

namespace {

// Gives null for a null pointer or a pop-up of another class, so the hooks below test the result
// and then do nothing.
std::shared_ptr<IconTitleConfirmViewController> confirmPanel(const EngineUIHooks::PopUpPtr& popUp) {
    return std::dynamic_pointer_cast<IconTitleConfirmViewController>(popUp);
}

}  // namespace

void installEngineUIHooks() {
    EngineUIHooks hooks;
    hooks.toast = [](EngineUIHooks::ToastKind kind, const std::string& text) {
        switch (kind) {
        case EngineUIHooks::ToastKind::OK:
            CloudToast::makeOKToast(Util::mainWindow(), text);
            break;
        case EngineUIHooks::ToastKind::Warning:
            CloudToast::makeWarningToast(Util::mainWindow(), text);
            break;
        case EngineUIHooks::ToastKind::Fail:
            CloudToast::makeFailToast(Util::mainWindow(), text);
            break;
        }
    };
    hooks.showWait = [](const std::string& text, const std::shared_ptr<platform::ui::View>& parent) {
        KestoLoading::showLoadingWithTextInParentView(text, parent);
    };
    hooks.hideWait = [] { KestoLoading::dismiss(); };
    // Makes and fills the panel without showing it; showConfirmation does that later. The type
    // passes as a bare number, so the values of Confirmation's type must agree with
    // IconTitleConfirmType.
    hooks.makeConfirmation = [](const EngineUIHooks::Confirmation& confirmation) {
        auto panel = IconTitleConfirmViewController::initWithConfirmType(static_cast<int>(confirmation.type),
                                                                         confirmation.cancelTitle, confirmation.confirmTitle);
        // With no name the panel is left without an icon and takes its default one when its view
        // loads.
        if (!confirmation.iconName.empty()) panel->setIcon(platform::Image::named(confirmation.iconName));
        panel->setMainTitle(confirmation.title);
        panel->setSubTitle(confirmation.subTitle);
        if (confirmation.noDismissForMaskClick) panel->setNoDimissForMaskClick(true);
        panel->setCancelBlock(confirmation.onCancel, confirmation.onConfirm);
        return std::static_pointer_cast<platform::ui::ViewController>(panel);
    };
    hooks.setConfirmationIcon = [](const EngineUIHooks::PopUpPtr& popUp, const std::string& url,
                                   const std::string& imageName) {
        const auto panel = confirmPanel(popUp);
        if (!panel) return;
        // The address wins when both are given; the image name counts only when the address is
        // empty.
        if (!url.empty())
            panel->setIconURL(url);
        else
            panel->setIcon(platform::Image::named(imageName));
    };
    hooks.showConfirmation = [](const EngineUIHooks::PopUpPtr& popUp) {
        if (const auto panel = confirmPanel(popUp)) panel->popFillInView(Util::mainWindow());
    };
    hooks.dismissConfirmation = [](const EngineUIHooks::PopUpPtr& popUp, bool animated) {
        if (const auto panel = confirmPanel(popUp)) panel->dismissWithAnimate(animated);
    };
    EngineUIHooks::install(std::move(hooks));
}

void uninstallEngineUIHooks() { EngineUIHooks::install({}); }
