#include "share/screens/ShareScreens.h"

#include "files/browser/FileListWorkerViewController.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "share/ShareToasts.h"
#include "share/screens/AddContactController.h"
#include "share/screens/ShareMainViewController.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"

namespace {

void presentShareToast(ShareToastKind kind, const std::string& text) {
    const std::shared_ptr<platform::ui::View> window = Util::mainWindow();
    switch (kind) {
        case ShareToastKind::OK:
            if (window) CloudToast::makeOKToast(window, text);
            break;
        case ShareToastKind::Fail:
            if (window) CloudToast::makeFailToast(window, text);
            break;
        case ShareToastKind::Bottom:
            if (window) platform::ui::ToastOverlay::makeToast(window, text, 1, "bottom");
            break;
        case ShareToastKind::BottomLong:
            if (window) platform::ui::ToastOverlay::makeToast(window, text, 2, "bottom");
            break;
        case ShareToastKind::OKLong:
            if (window) CloudToast::makeOKToastDuration(window, text, 3);
            break;
        case ShareToastKind::BottomOfRoot: {
            const auto root = Util::rootViewController();
            const auto host = root ? root->view() : window;
            if (host) platform::ui::ToastOverlay::makeToast(host, text, 1, "bottom");
            break;
        }
    }
}

}  // namespace

void installShareScreens() {
    setShareToastPresenter(presentShareToast);
    FileListHandOffs handOffs = FileListHandOffs::installed();
    handOffs.shareScreen = [](std::shared_ptr<CARespFile> file, std::vector<std::shared_ptr<CARespFile>> sameType) {
        auto screen = sameType.empty() ? ShareMainViewController::initShareMainView(std::move(file))
                                       : ShareMainViewController::initShareMainView(std::move(file), std::move(sameType));
        return std::static_pointer_cast<platform::ui::ViewController>(screen);
    };
    handOffs.addContactScreen = [](std::vector<std::shared_ptr<CARespFile>> files, std::weak_ptr<AddContactDelegate> delegate) {
        auto screen = AddContactController::initWithShareFile(files);
        screen->delegate = std::move(delegate);
        return std::static_pointer_cast<platform::ui::ViewController>(screen);
    };
    FileListHandOffs::install(std::move(handOffs));
}
