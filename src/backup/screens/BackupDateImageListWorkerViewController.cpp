/*
 * Keeps one folder id ready for the inherited photo grid. loadPhotoFolder looks the id up and then
 * either hands over to requestData or schedules itself to run again. The retry timer and the left
 * flag are the state these steps share. Losing the parent cancels the waiting retry and blocks
 * later attempts.
 */
#include "backup/screens/BackupDateImageListWorkerViewController.h"

#include "files/FileSystemManager.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/navigation_controller.h"

BackupDateImageListWorkerViewController::~BackupDateImageListWorkerViewController() {
    if (retryTimer_) retryTimer_->invalidate();
}

std::shared_ptr<BackupDateImageListWorkerViewController> BackupDateImageListWorkerViewController::initLoadFolderId(
    std::int64_t folderId, std::int64_t systemFolderId) {
    return std::make_shared<BackupDateImageListWorkerViewController>(folderId, systemFolderId);
}

void BackupDateImageListWorkerViewController::viewDidLoad() {
    callSuper(typeid(DateImageListWorkerViewController), "viewDidLoad", [&] { DateImageListWorkerViewController::viewDidLoad(); });
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    setTitle(FileSystemManager::longliveUploadFolderName());
}

void BackupDateImageListWorkerViewController::didMoveToParentViewController(platform::ui::ViewController* parent) {
    DateImageListWorkerViewController::didMoveToParentViewController(parent);
    if (parent) return;
    // Closed: no more asking for the folder, nor creating it.
    leftStack_ = true;
    if (retryTimer_) retryTimer_->invalidate();
    retryTimer_.reset();
}

void BackupDateImageListWorkerViewController::reloadFolder(bool force) { loadPhotoFolder(force); }

void BackupDateImageListWorkerViewController::loadPhotoFolder(bool force) {
    // The old handle goes first, so isRetryPending tells of the next attempt and not of the one
    // now running.
    retryTimer_.reset();
    if (leftStack_) return;
    // An id found by an earlier attempt is kept; the lookup is repeated only while the value is
    // still -1.
    if (currentFolderId == -1) currentFolderId = FileSystemManager::instance().longLiveFolderId(true);
    if (currentFolderId == -1) {
        // The retry holds the screen weakly, so a waiting timer does not keep a closed screen
        // alive. The caller's force flag travels with it unchanged.
        const std::weak_ptr<BackupDateImageListWorkerViewController> weak =
            std::static_pointer_cast<BackupDateImageListWorkerViewController>(shared_from_this());
        retryTimer_ = platform::RunLoop::main().postDelayed(kFolderRetryInterval, [weak, force] {
            if (const auto self = weak.lock()) self->loadPhotoFolder(force);
        });
        return;
    }
    requestData(force, false);
}
