/*
 * Archives AddPhotoToAlbumInfo and holds one process-wide slot for each of four service
 * interfaces, so that other code reaches a service through a free function. A setter replaces the
 * shared pointer in its slot and the matching getter returns a copy of it. Until a setter has run
 * the getter answers null. The slots are independent, so the services can be installed in any
 * order.
 */
#include <mutex>

#include "transfer/engine/UploadInterfaces.h"

CV_REGISTER_CLASS(AddPhotoToAlbumInfo, "AddPhotoToAlbumInfo", "NSObject");

void AddPhotoToAlbumInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeBool("shouldAdd", shouldAdd);
    coder.encodeBool("alreadyAdd", alreadyAdd);
    coder.encodeInt64("albumId", albumId);
    coder.encodeInt64("fileId", fileId);
}

// Reads the keys encodeWithCoder() writes, so a key has to change in both. The answer is true
// whatever the decoder gives for a key.
bool AddPhotoToAlbumInfo::initWithCoder(platform::KeyedUnarchiver& coder) {
    shouldAdd = coder.decodeBool("shouldAdd");
    alreadyAdd = coder.decodeBool("alreadyAdd");
    albumId = coder.decodeInt64("albumId");
    fileId = coder.decodeInt64("fileId");
    return true;
}

namespace upload_services {
namespace {

// One installed service, read and replaced under its lock.
template <class Service>
class InstalledService {
public:
    void set(std::shared_ptr<Service> service) {
        std::lock_guard lock(lock_);
        service_ = std::move(service);
    }
    // Returns a copy of the pointer: the caller's service stays alive if set() replaces it
    // meanwhile, and the lock is not held while the service is used.
    std::shared_ptr<Service> get() {
        std::lock_guard lock(lock_);
        return service_;
    }

private:
    std::mutex lock_;
    std::shared_ptr<Service> service_;
};

InstalledService<KeepAwakeInterface>& installedKeepAwake() {
    // Created on first use, which C++ makes thread-safe, so a call from another file's static
    // initialiser works too. Without a destructor run, calls made while the process exits still
    // find a live mutex.
    static auto* const service = new InstalledService<KeepAwakeInterface>;   // never destroyed
    return *service;
}

InstalledService<AutoBackupFinishInterface>& installedAutoBackupFinish() {
    static auto* const service = new InstalledService<AutoBackupFinishInterface>;   // never destroyed
    return *service;
}

InstalledService<AddPhotosToAlbumInterface>& installedAddPhotosToAlbum() {
    static auto* const service = new InstalledService<AddPhotosToAlbumInterface>;   // never destroyed
    return *service;
}

InstalledService<UploadFolderInterface>& installedPhotoFolder() {
    static auto* const service = new InstalledService<UploadFolderInterface>;   // never destroyed
    return *service;
}

}  // namespace

void setKeepAwake(std::shared_ptr<KeepAwakeInterface> keepAwake) { installedKeepAwake().set(std::move(keepAwake)); }
std::shared_ptr<KeepAwakeInterface> keepAwake() { return installedKeepAwake().get(); }

void setAutoBackupFinish(std::shared_ptr<AutoBackupFinishInterface> autoBackup) {
    installedAutoBackupFinish().set(std::move(autoBackup));
}
std::shared_ptr<AutoBackupFinishInterface> autoBackupFinish() { return installedAutoBackupFinish().get(); }

void setDefaultPhotoFolder(std::shared_ptr<UploadFolderInterface> folders) {
    installedPhotoFolder().set(std::move(folders));
}
std::shared_ptr<UploadFolderInterface> defaultPhotoFolder() { return installedPhotoFolder().get(); }

void setAddPhotosToAlbum(std::shared_ptr<AddPhotosToAlbumInterface> albums) {
    installedAddPhotosToAlbum().set(std::move(albums));
}
std::shared_ptr<AddPhotosToAlbumInterface> addPhotosToAlbum() { return installedAddPhotosToAlbum().get(); }

}  // namespace upload_services
