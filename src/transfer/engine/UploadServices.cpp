#include <mutex>

#include "transfer/engine/UploadInterfaces.h"

namespace upload_services {
namespace {

struct InstalledUploadServices {
    std::mutex lock;
    std::shared_ptr<KeepAwakeInterface> keepAwake;
    std::shared_ptr<AutoBackupFinishInterface> autoBackup;
    std::shared_ptr<UploadFolderInterface> photoFolder;
};

InstalledUploadServices& installedUploadServices() {
    static auto* const services = new InstalledUploadServices;   // never destroyed
    return *services;
}

}  // namespace

void setKeepAwake(std::shared_ptr<KeepAwakeInterface> keepAwake) {
    auto& s = installedUploadServices();
    std::lock_guard lock(s.lock);
    s.keepAwake = std::move(keepAwake);
}

std::shared_ptr<KeepAwakeInterface> keepAwake() {
    auto& s = installedUploadServices();
    std::lock_guard lock(s.lock);
    return s.keepAwake;
}

void setAutoBackupFinish(std::shared_ptr<AutoBackupFinishInterface> autoBackup) {
    auto& s = installedUploadServices();
    std::lock_guard lock(s.lock);
    s.autoBackup = std::move(autoBackup);
}

std::shared_ptr<AutoBackupFinishInterface> autoBackupFinish() {
    auto& s = installedUploadServices();
    std::lock_guard lock(s.lock);
    return s.autoBackup;
}

void setDefaultPhotoFolder(std::shared_ptr<UploadFolderInterface> folders) {
    auto& s = installedUploadServices();
    std::lock_guard lock(s.lock);
    s.photoFolder = std::move(folders);
}

std::shared_ptr<UploadFolderInterface> defaultPhotoFolder() {
    auto& s = installedUploadServices();
    std::lock_guard lock(s.lock);
    return s.photoFolder;
}

}  // namespace upload_services
