// The protocols around upload tasks and queues: the task owner, the default-folder source, the
// add-to-album service and the queue listener.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/value.h"

class CARespFile;
class CloudAPIError;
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
    // On the changing thread, at once: the task's state or a field its list element is made from
    // may have moved (the reports above follow on the main thread).
    virtual void UploadTaskChanged(const std::shared_ptr<UploadObject>& task) {}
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

// One upload that is to end in an album (archived under "shouldAdd", "alreadyAdd", "albumId" and
// "fileId"); the same object is shared by every table that holds it.
class AddPhotoToAlbumInfo : public platform::ArchivableObject {
public:
    bool shouldAdd = false;    // the finished upload is still to be added
    bool alreadyAdd = false;   // the photo has been added
    std::int64_t albumId = 0;
    std::int64_t fileId = 0;   // 0 until the upload has finished

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

// Puts finished photo uploads into albums; records are keyed by the tasks' createUploadDate.
class AddPhotosToAlbumInterface {
public:
    virtual ~AddPhotosToAlbumInterface() = default;
    virtual void markShoulodAddPhotoToAlbum(std::int64_t albumId, platform::Date key) = 0;
    // The pending record of the key, else its failed one, else null.
    virtual std::shared_ptr<AddPhotoToAlbumInfo> getAddPhotoToAlbumInfo(platform::Date key) = 0;
    // The block gets the answer's error (code 0 on success); not called when the key has no pending
    // record.
    virtual void addPhotoFile(std::int64_t fileId, platform::Date key,
                              std::function<void(const CloudAPIError&)> result) = 0;
    virtual void cancelAddPhotoToAlbum(platform::Date key) = 0;
    // Binds the records to the user signed in now (before that user's upload list is reloaded).
    virtual void reloadAddPhotoToAlbumInfos() = 0;
};

namespace upload_services {
// The add-to-album service the transfer hub hands to its upload queue, installed at start by the
// photo services (none: uploads with an album are not added to it).
void setAddPhotosToAlbum(std::shared_ptr<AddPhotosToAlbumInterface> albums);
std::shared_ptr<AddPhotosToAlbumInterface> addPhotosToAlbum();
}  // namespace upload_services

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
