/*
 * Holds the one installed photo backup service in a mutex-guarded slot that any thread may set or
 * read.
 */
#include "transfer/engine/TransferPhotoBackupInterface.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& photoBackupServiceLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<TransferPhotoBackupInterface>& photoBackupServiceSlot() {
    static std::shared_ptr<TransferPhotoBackupInterface> services;
    return services;
}

}  // namespace

namespace transfer_backup {

void setPhotoBackup(std::shared_ptr<TransferPhotoBackupInterface> services) {
    std::lock_guard lock(photoBackupServiceLock());
    photoBackupServiceSlot() = std::move(services);
}

std::shared_ptr<TransferPhotoBackupInterface> photoBackup() {
    std::lock_guard lock(photoBackupServiceLock());
    // The copy is made under the lock, so a caller's service stays alive even if another is
    // installed meanwhile.
    return photoBackupServiceSlot();
}

}  // namespace transfer_backup
