// The protocols around upload tasks and queues: the task owner, the default-folder source, the
// add-to-album service and the queue listener.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

class CARespFile;
class UploadObject;

using UploadObjectList = std::vector<std::shared_ptr<UploadObject>>;

// The owner of upload tasks; every call arrives on the main thread.
class UploadObjectDelegate {
public:
    virtual ~UploadObjectDelegate() = default;
    virtual void UploadStateChanged(const std::shared_ptr<UploadObject>& task) = 0;
    virtual void UploadProgress(const std::shared_ptr<UploadObject>& task) = 0;
    virtual void UploadFinish(const std::shared_ptr<UploadObject>& task) = 0;
    virtual void UploadError(const std::shared_ptr<UploadObject>& task) = 0;
    virtual void StartUpload(const std::shared_ptr<UploadObject>& task) = 0;
    // An existing cloud file with that MD5, or null.
    virtual std::shared_ptr<CARespFile> getFileWithHash(const std::string& md5) = 0;
};

// Keeps the process running in the background while an engine works. Requesters are held weakly
// and compared by the object they refer to; registering twice counts once.
class KeepAwakeInterface {
public:
    virtual ~KeepAwakeInterface() = default;
    virtual void startPreventSleep(std::weak_ptr<const void> requester) = 0;
    virtual void stopPreventSleep(std::weak_ptr<const void> requester) = 0;
};

// The automatic photo backup queue as the user's uploads see it: finished uploads into the photo
// folder are recorded there so that backup does not send them again.
class AutoBackupFinishInterface {
public:
    virtual ~AutoBackupFinishInterface() = default;
    virtual void addFinishFile(const std::shared_ptr<CARespFile>& file) = 0;
    virtual void addFinishAssetUrl(const std::string& assetUrl) = 0;
    // An upload of the queue is running.
    virtual bool isTransfering() const = 0;
};

// The services above, installed at start (none installed: nothing is kept awake or recorded).
namespace upload_services {
void setKeepAwake(std::shared_ptr<KeepAwakeInterface> keepAwake);
std::shared_ptr<KeepAwakeInterface> keepAwake();
void setAutoBackupFinish(std::shared_ptr<AutoBackupFinishInterface> autoBackup);
std::shared_ptr<AutoBackupFinishInterface> autoBackupFinish();
}  // namespace upload_services

// The source of the default folder of uploads into the cloud photo folder.
class UploadFolderInterface {
public:
    virtual ~UploadFolderInterface() = default;
    // -1 while the folder is not known; starts creating it when unknown or when asked to.
    virtual std::int64_t getDefaultPhotoFolderId(bool create) = 0;
};

namespace upload_services {
// The source that uploads into the cloud photo folder ask, installed at start by the photo
// services (none: such uploads go to the long-lived upload folder).
void setDefaultPhotoFolder(std::shared_ptr<UploadFolderInterface> folders);
std::shared_ptr<UploadFolderInterface> defaultPhotoFolder();
}  // namespace upload_services

struct AddPhotoToAlbumInfo {
    std::int64_t albumId = 0;
    bool shouldAdd = false;
    std::int64_t fileId = 0;
};

// Puts finished photo uploads into albums; records are keyed by the tasks' createUploadDate.
class AddPhotosToAlbumInterface {
public:
    virtual ~AddPhotosToAlbumInterface() = default;
    virtual void markShoulodAddPhotoToAlbum(std::int64_t albumId, platform::Date key) = 0;
    virtual std::optional<AddPhotoToAlbumInfo> getAddPhotoToAlbumInfo(platform::Date key) const = 0;
    virtual void addPhotoFile(std::int64_t fileId, platform::Date key, std::function<void(bool)> result) = 0;
    virtual void cancelAddPhotoToAlbum(platform::Date key) = 0;
};

// The listener of an upload queue: list changes on the queue's worker thread, task events on the
// main thread.
class UploadManagerDelegate {
public:
    virtual ~UploadManagerDelegate() = default;
    virtual void onFinishReloadUploadlist(const UploadObjectList& list) = 0;
    virtual void onRemoveAllUpload() = 0;
    virtual void onAddUploads(const UploadObjectList& tasks) = 0;
    virtual void onRemoveUploads(const UploadObjectList& tasks) = 0;
    virtual void onUploadStateChange(const std::shared_ptr<UploadObject>& task) = 0;
    virtual void onUploadProgress(const std::shared_ptr<UploadObject>& task) = 0;
    virtual void onUploadFinish(const std::shared_ptr<UploadObject>& task) = 0;
    virtual void onUploadError(const std::shared_ptr<UploadObject>& task) = 0;
};
