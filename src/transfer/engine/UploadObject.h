// One upload of one source (a file URL or a photo-library "assets-library" URL) into one cloud
// folder: the hash of the source, create, status, the data from the offset the server holds,
// commit; retries, resumes, and reports to its owner on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "CloudAPI/Classes/CATransferTasks.h"
#include "platform/foundation/keyed_archive.h"
#include "transfer/engine/TransferBaseTask.h"
#include "transfer/engine/UploadInterfaces.h"

namespace platform {
class Image;
class InputStream;
class PhotoLibrary;
class XmlNode;
struct Asset;
}  // namespace platform

class CloudAPIError;

class UploadObject : public platform::ArchivableObject,
                     public TransferBaseTask,
                     public CADelegateCreateUploadFile,
                     public CADelegateGetUploadFileStatus,
                     public CADelegateUploadFileData,
                     public CADelegateCommitUploadFile,
                     public std::enable_shared_from_this<UploadObject> {
public:
    // Task states.
    enum State : int { None = 0, Finished = 1, Uploading = 2, Waiting = 3, Paused = 4, Removed = 5, Failed = 7 };
    // Failure kinds (uploadError).
    enum ErrorKind : int {
        NoError = 0,
        SourceUnreadable = 1,      // no stream, or the source could not be read for its hash
        NoSpace = 2,               // the cloud space is full (6002)
        AssetMissing = 3,          // the library no longer has the asset
        TimedOut = 4,              // the last failure was a request time-out
        ContentRefused = 5,        // the information-security check refused the content (6113)
        LibraryRefused = 6,        // the photo library refused the lookup
        DigestMismatch = 7,        // the data sent did not match its digest, also after the source was read again
        ServiceRefused = 8,        // the service refused the upload for good
    };

    UploadObject() = default;
    ~UploadObject() override;

    // A file task (state 4) into the folder.
    static std::shared_ptr<UploadObject> initWithURL(const std::string& fileURL, std::int64_t parentFolder,
                                                     std::shared_ptr<UploadObjectDelegate> delegate);
    // An asset task (state 3) into the default folder.
    static std::shared_ptr<UploadObject> initWithAsset(const std::shared_ptr<const platform::Asset>& asset,
                                                       std::shared_ptr<UploadObjectDelegate> delegate,
                                                       bool uploadToCloudPhoto);
    // A task of the task list; null for an element without "id" or with an unreadable archive.
    static std::shared_ptr<UploadObject> initWithNode(const platform::XmlNode& node,
                                                      std::shared_ptr<UploadObjectDelegate> delegate);

    // "iPhone_yyyyMMddHHmmss[.ext]" in the device's zone, the extension in lower case.
    static std::string uploadFileNameFromDate(platform::Date date, const std::optional<std::string>& extension);
    // A photo-library upload whose generated name another upload into its folder has taken already
    // (photos of the same second) takes the name with "_1", "_2", ... before its extension.
    void nameApartFrom(const std::function<bool(const std::string&)>& taken);

    // --- Control (the queue's worker thread, or main after a retry).
    bool BeginUpload(bool start);
    void PauseUpload();
    void RemoveUpload();
    void StopUpload();
    void RemoveFile();

    // True while a request task or a stream over the source is kept (a finished upload keeps neither).
    bool holdsTransferWork() const;

    float getUploadProgress();
    platform::Image getThumbnail() const;
    std::int64_t getDefaultParentFolderId(bool create);
    bool isTransferForPhotoFolder() const;
    std::string getArchiveString() const;

    int transferType() const override { return 0; }
    std::optional<platform::Date> createDate() const override;

    // --- Fields (read on any thread).
    int state() const { return state_; }
    int uploadError() const { return uploadError_; }
    std::int64_t uploadFileId() const { return uploadFileId_; }
    std::int64_t current() const { return current_; }
    std::int32_t tryTimes() const { return tryTimes_; }
    std::optional<std::string> fileURL() const;
    std::optional<std::string> fileURLPrefix() const { return fileURLPrefix_; }
    std::optional<std::string> fileURLSuffix() const { return fileURLSuffix_; }
    std::int64_t fileSize() const {
        std::lock_guard lock(lock_);
        return fileSize_;
    }
    std::optional<platform::Date> fileDate() const { return fileDate_; }
    std::string fileName() const;
    // Where the data goes, from the create answer; empty before it.
    std::string fileUploadUrl() const;
    std::optional<platform::Date> createUploadDate() const { return createUploadDate_; }
    std::int64_t parentFolderId() const { return parentFolderId_; }
    // Tells the owner of the change.
    void setParentFolderId(std::int64_t folderId);
    bool uploadToDefaultPhotoFolder() const { return uploadToDefaultPhotoFolder_; }
    std::int64_t photoFoldId() const { return photoFoldId_; }
    bool bCheckAuto() const { return bCheckAuto_; }
    void setBCheckAuto(bool check) { bCheckAuto_ = check; }
    std::shared_ptr<CARespFile> finishedFile() const;
    std::shared_ptr<UploadObjectDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::shared_ptr<UploadObjectDelegate> delegate) { delegate_ = delegate; }
    void setUploadFolderInterface(std::shared_ptr<UploadFolderInterface> folders) { uploadFolderInterface_ = folders; }

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

    // --- Answers of the cloud API client (its worker threads).
    void createUploadFileResponse(CloudAPITask& task, std::shared_ptr<CARespUploadFile> uploadFile,
                                  const CloudAPIError& error) override;
    void getUploadFileStatusResponse(CloudAPITask& task, std::shared_ptr<CARespUploadFileStatus> status,
                                     const CloudAPIError& error) override;
    void uploadFileDataUploadFileIdBytesWritten(CloudAPITask& task, std::int64_t uploadFileId,
                                                std::int64_t bytesWritten) override;
    void uploadFileDataResponse(CloudAPITask& task, std::int64_t uploadFileId, const CloudAPIError& error) override;
    void commitUploadFileResponse(CloudAPITask& task, std::int64_t uploadFileId, std::shared_ptr<CARespFile> file,
                                  const CloudAPIError& error) override;

protected:
    // Hooks the photo-backup task replaces.
    virtual std::string genHashWithStream(platform::InputStream& stream);
    virtual std::int64_t getUploadOperType() const { return 1; }
    virtual bool treateAsFininishError(const CloudAPIError& error) { return false; }
    virtual void processDiscardError(const CloudAPIError& error) {}
    virtual void processFinishFile(const std::shared_ptr<CARespFile>& file);
    virtual void processAssetNotFound() {}
    virtual void saveThumbnail(const std::string& url, const platform::Asset& asset);
    virtual void reportPhotoBackup() {}

    // The fields of an asset task (see initWithAsset); the thumbnail through saveThumbnail.
    void setUpWithAsset(const std::shared_ptr<const platform::Asset>& asset,
                        std::shared_ptr<UploadObjectDelegate> delegate, bool uploadToCloudPhoto);
    using Report = void (UploadObjectDelegate::*)(const std::shared_ptr<UploadObject>&);
    // Under the object's lock: sets the state, tells the owner of the change and calls the owner's
    // operation on the main thread.
    void performDelegate(Report report, int state);
    // Sets the state and tells the owner of the change.
    void setState(int state);
    // Tells the owner that the state or a field of the list element may have moved.
    void toldChanged();
    // Reads a task-list element into this object (no owner's call); false for an element without
    // "id" or with an unreadable archive.
    bool loadNode(const platform::XmlNode& node, std::shared_ptr<UploadObjectDelegate> delegate);
    // Takes the outcome of `other`, an upload of the same source: upload file identifier, state,
    // upload error, size, parent folder, bytes sent and finished file.
    void adoptOutcomeOf(const UploadObject& other);

public:
    virtual bool checkRunningRepeat() { return false; }
    // Operations usage reporting wraps (through platform::Interceptors, "UploadObject::<name>").
    void createUpFile(const CAReqUploadFile& request, std::uint64_t generation);
    // The retry rules of a failed request; subclasses may replace them.
    virtual void processError(const CloudAPIError& error, CloudAPITask* task);
    void uploadError(const CloudAPIError& error);

private:
    void StartFirstUpload(std::uint64_t generation);
    void ContinueUpload();
    // Answers with a stream over the source (null when none can be made), on some thread.
    void openSource(std::function<void(std::shared_ptr<platform::InputStream>)> done);
    void failWith(ErrorKind kind);
    void createUploadFileWithStream(std::shared_ptr<platform::InputStream> stream, std::uint64_t generation);
    // Whether `task` is the request the upload keeps: the answer of one it let go (stopped, started
    // again, finished) belongs to no run of it and is dropped.
    bool holdsRequest(const CloudAPITask& task) const;
    // Applies a create or status reply; whether the data step follows (else the commit).
    bool takeReply(const std::shared_ptr<CARespUploadFile>& reply, bool isStatus);
    // The answer of the request the upload keeps: the reply applied (a create reply reported), then
    // the data or the commit; nothing for a request it let go meanwhile.
    void goOnWithReply(const CloudAPITask& task, const std::shared_ptr<CARespUploadFile>& reply, bool isStatus);
    // Both do nothing for a run stopped since `generation`.
    void sendData(std::uint64_t generation);
    void uploadFileDataWithStream(std::shared_ptr<platform::InputStream> stream, std::uint64_t generation);
    void commit(std::uint64_t generation);
    void startOver();
    void waitForTry(std::uint64_t generation);
    bool isAssetSource() const;
    std::string cachedURL() const;
    std::shared_ptr<platform::PhotoLibrary> library();
    void setFileURLFromPath(const std::string& path);

    mutable std::recursive_mutex lock_;
    std::atomic<int> state_{None};
    std::atomic<int> uploadError_{NoError};
    std::atomic<std::int64_t> uploadFileId_{-1};
    std::atomic<std::int64_t> current_{0};
    std::atomic<std::int32_t> tryTimes_{0};
    // A commit refused for a digest mismatch has been answered by reading the source again.
    std::atomic<bool> verifyRetried_{false};
    std::atomic<std::int64_t> parentFolderId_{-1};
    std::atomic<std::int64_t> photoFoldId_{-1};
    std::atomic<bool> bCheckAuto_{false};
    std::optional<std::string> fileURL_;
    std::optional<std::string> fileURLPrefix_;
    std::optional<std::string> fileURLSuffix_;
    std::int64_t fileSize_ = 0;
    std::optional<platform::Date> fileDate_;
    std::string fileName_;
    std::optional<platform::Date> createUploadDate_;
    bool uploadToDefaultPhotoFolder_ = false;
    std::shared_ptr<CARespUploadFile> respUploadFile_;
    std::shared_ptr<CARespFile> finishedFile_;
    std::shared_ptr<CloudAPITask> uploadTask_;
    std::shared_ptr<platform::InputStream> inputStream_;
    std::shared_ptr<platform::PhotoLibrary> library_;
    std::weak_ptr<UploadObjectDelegate> delegate_;
    std::weak_ptr<UploadFolderInterface> uploadFolderInterface_;
    // Bumped by every stop: work prepared for an earlier run is dropped.
    std::atomic<std::uint64_t> generation_{0};
};
