/*
 * Registers the factories through which other modules open the security screens without depending
 * on their classes. Each one is a lambda that builds a screen when called, so installing creates
 * none. The file list's hand-offs are copied, extended and installed again as a whole, while the
 * photo viewer, the preview and the lock screen each have their own registration call.
 */
#include "security/screens/SecurityScreens.h"

#include <utility>

#include "files/browser/FileListWorkerViewController.h"
#include "security/TouchIDManager.h"
#include "security/screens/SafeMobileModifyController.h"
#include "security/screens/SafeMobileResultController.h"
#include "security/screens/SafeQustionWebViewController.h"
#include "security/screens/SecurityFileListWorkerViewController.h"
#include "security/screens/SecurityListController.h"
#include "platform/device/device.h"
#include "security/screens/SecurityViewers.h"
#include "security/screens/TouchIDMaskViewController.h"
#include "viewers/PhotoViewerFactory.h"

void installSecurityScreens() {
    // Starts from the set already installed, so entries that are not assigned below keep their
    // current makers.
    FileListHandOffs handOffs = FileListHandOffs::installed();
    handOffs.privateSpace = [](std::shared_ptr<CARespFile> record, std::function<void()> resultBlock,
                               std::function<void(const std::string&)> questionBlock) {
        auto space = SecurityFileListWorkerViewController::initLoadFolder(std::move(record),
                                                                          FileListWorkerViewController::kPrivateSpaceId);
        // Both callbacks are attached before the screen is returned, so they are in place by the
        // time the caller can show it.
        space->resultBlock = std::move(resultBlock);
        space->setSafeQustionBlock = std::move(questionBlock);
        return std::static_pointer_cast<platform::ui::ViewController>(space);
    };
    handOffs.safeMobileBinding = [](std::function<void(bool)> resultBlock) {
        auto screen = SafeMobileModifyController::initSafeMobileModify(std::move(resultBlock));
        screen->setBPopToRoot(true);
        return std::static_pointer_cast<platform::ui::ViewController>(screen);
    };
    handOffs.safeMobileResult = [](const std::string& title, int popType, bool showPopBox,
                                   std::function<void(bool)> resultBlock) {
        return std::static_pointer_cast<platform::ui::ViewController>(
            SafeMobileResultController::initSafeMbileResultView(title, popType, showPopBox, std::move(resultBlock)));
    };
    handOffs.safeQuestionPage = [](std::function<void()> resultBlock, std::int64_t type, const std::string& address) {
        auto page = SafeQustionWebViewController::initSafeQustionWebView(std::move(resultBlock), type);
        page->loadURL(address);
        return std::static_pointer_cast<platform::ui::ViewController>(page);
    };
    handOffs.securityList = [](std::int64_t folderId, std::int64_t systemFolderId) {
        // The device is tested on each opening. Both returns are cast to the same base pointer
        // because the lambda declares no return type and must deduce a single one.
        if (platform::Device::isTablet())
            return std::static_pointer_cast<platform::ui::ViewController>(
                SecurityListController_iPad::initLoadFolderId(folderId, systemFolderId));
        return std::static_pointer_cast<platform::ui::ViewController>(
            SecurityListController::initLoadFolderId(folderId, systemFolderId));
    };
    // The assignments above change only the local copy and take effect here. The copy is moved
    // from and must not be used afterwards.
    FileListHandOffs::install(std::move(handOffs));
    // The opening details are ignored; this viewer is built from the photos alone. The return type
    // is spelled out because make_shared yields a pointer to the derived class.
    PhotoViewerFactory::installViewerMaker(
        MediaOpenManager::PhotoViewerKind::Security,
        [](const MediaOpenManager::PhotoViewerOpening&,
           const std::vector<std::shared_ptr<BrowserPhoto>>& photos) -> std::shared_ptr<CloudPhotoBrowser> {
            return std::make_shared<Security_PhotoBrowser>(photos);
        });
    PhotoViewerFactory::installPreviewMaker(MediaOpenManager::PreviewKind::Security, []() -> std::shared_ptr<PreviewDocumentController> {
        return std::make_shared<Security_PreviewDocumentController>();
    });
    TouchIDManager::setLockScreenMaker([]() -> std::shared_ptr<TouchIDLockScreen> {
        return TouchIDMaskViewController::initTouchIdMaskView();
    });
}
