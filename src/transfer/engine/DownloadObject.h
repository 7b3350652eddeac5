// One download of one cloud file into a local file: the download address, then ranged requests from
// the size the local file already has, appended to it. It reports every change to its owner on the
// main thread and never retries by itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CATransferTasks.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "transfer/engine/TransferBaseTask.h"

namespace platform {
class FileHandle;
class Image;
class XmlNode;
}  // namespace platform

class DownloadObject;

// The owner of a task (its queue). Every call comes on the main thread.
class DownloadObjectDelegate {
public:
    virtual ~DownloadObjectDelegate() = default;
    virtual void DownloadStateChanged(const std::shared_ptr<DownloadObject>& task) = 0;
    virtual void DownloadResponse(const std::shared_ptr<DownloadObject>& task) = 0;
    virtual void DownloadData(const std::shared_ptr<DownloadObject>& task) = 0;
    virtual void DownloadFinish(const std::shared_ptr<DownloadObject>& task) = 0;
    virtual void DownloadError(const std::shared_ptr<DownloadObject>& task) = 0;
};

class DownloadObject : public CARespFile,
                       public TransferBaseTask,
                       public CADelegateGetFileDownloadUrl,
                       public CADelegateDownloadFileData,
                       public std::enable_shared_from_this<DownloadObject> {
public:
    // Task states, shared with the upload tasks.
    enum State : std::int64_t {
        kStateNone = 0, kStateFinished = 1, kStateRunning = 2, kStateWaiting = 3, kStatePaused = 4,
        kStateRemoved = 5, kStateFailed = 6, kStateNoSpace = 7,
    };
    // Failure kinds (downloadError).
    enum Failure : std::int64_t { kErrorNoFile = 1, kErrorNoSpace = 2, kErrorTimedOut = 3, kErrorOther = 9999 };
    // Space that stays free on the device after every chunk.
    static constexpr double kSpaceMargin = 268435456.0;

    DownloadObject();
    ~DownloadObject() override;

    // A task for the record (every record field copied through its archive), owned by `delegate`.
    static std::shared_ptr<DownloadObject> initWithFile(const CARespFile& file,
                                                        std::weak_ptr<DownloadObjectDelegate> delegate);
    // A task for a record whose local file is (to be) at `filePath`, without an owner.
    static std::shared_ptr<DownloadObject> initWithFileFilePath(const CARespFile& file, const std::string& filePath);
    // A task from a "download" element of a task list; none without an "id" attribute or archive.
    static std::shared_ptr<DownloadObject> initWithNode(const platform::XmlNode& node,
                                                        std::weak_ptr<DownloadObjectDelegate> delegate);

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
    bool isFile() const override { return true; }

    void setShareFile(const std::shared_ptr<CARespFile>& file);
    void setDelegate(std::weak_ptr<DownloadObjectDelegate> delegate);

    // --- Control, called by the queues.
    bool BeginDownload(bool start);
    void PauseDownload();
    void RemoveDownload();
    void StopDownload();
    void StopDownloadOnMainThread();
    void RemoveFile();
    void processError(const CloudAPIError& error, CloudAPITask* task);
    bool WriteFileData(std::span<const std::uint8_t> bytes);
    // Takes a newer record of the same file: a new name or checksum moves the local file to the new
    // name's path; a new size is taken over.
    void syncFile(const CARespFile& file);
    // False (nothing changes) for a path outside the download and kept-offline folders.
    bool changeFilePath(const std::string& path);
    // The local file's path; formed in the download folder when none is set. None when the file
    // name cannot be one path component.
    std::optional<std::string> getFilePath();
    std::string getArchiveString() const;
    platform::Image getThumbnail();

    // --- Fields.
    std::int64_t state() const;
    std::int64_t current() const;
    std::int64_t downloadError() const;
    std::optional<CloudAPIError> curError() const;
    std::optional<platform::Date> createDownloadDate() const;
    std::optional<platform::Date> lastDownloadDate() const;
    void setLastDownloadDate(platform::Date date);
    std::optional<std::string> filePathPrefix() const;
    std::string downloadURL() const;
    bool isSharefile() const;
    int transferType() const override { return 1; }
    // The task's creation: createDownloadDate (the record's own createDate stays on CARespFile).
    std::optional<platform::Date> createDate() const override { return createDownloadDate(); }

    // The download folder of every queue's unfinished files: "download" in the application data folder.
    static std::string downloadDirectory();

    // --- Answers of the cloud API client.
    void getFileDownloadUrlResponse(CloudAPITask& task, const std::optional<std::string>& downloadUrl,
                                    const CloudAPIError& error) override;
    void downloadFileDataBeginDownload(CloudAPITask& task, const std::string& downloadUrl, std::int64_t fileLength) override;
    void downloadFileDataDownloadUrlDidReceiveData(CloudAPITask& task, const std::string& downloadUrl,
                                                   std::span<const std::uint8_t> data) override;
    void downloadFileDataResponse(CloudAPITask& task, const std::string& downloadUrl, const CloudAPIError& error) override;

private:
    // The bodies of the operations above that usage reporting wraps.
    void processErrorBody(const CloudAPIError& error, CloudAPITask* task);
    void getFileDownloadUrlResponseBody(CloudAPITask& task, const std::optional<std::string>& downloadUrl,
                                        const CloudAPIError& error);
    void downloadFileDataBody(CloudAPITask& task, const std::string& downloadUrl, std::span<const std::uint8_t> data);
    using Report = void (DownloadObjectDelegate::*)(const std::shared_ptr<DownloadObject>&);
    // Sets the state and hands the report to the owner on the main thread. With `onlyFrom`, does
    // neither unless the state is still that one.
    void performDelegate(Report report, std::int64_t state, std::optional<std::int64_t> onlyFrom = std::nullopt);
    void setFilePathLocked(std::optional<std::string> path);
    void afterDecoding();
    bool openFileLocked();

    mutable std::recursive_mutex mutex_;   // guards every field below and the record's fields it changes
    std::int64_t state_ = kStatePaused;
    std::int64_t current_ = 0;
    std::optional<platform::Date> createDownloadDate_;
    std::optional<platform::Date> lastDownloadDate_;
    std::optional<std::string> filePath_;
    std::optional<std::string> filePathPrefix_;
    std::string downloadURL_;
    std::int64_t downloadError_ = 0;
    std::optional<CloudAPIError> curError_;
    std::shared_ptr<CloudAPITask> task_;
    std::unique_ptr<platform::FileHandle> fileHandle_;
    std::optional<double> prevProgressNotifyDate_;
    bool restartFromZero_ = false;   // the data answer holds the whole file although bytes were asked from an offset
    bool isSharefile_ = false;
    std::shared_ptr<CARespFile> shareFileInfo_;
    std::weak_ptr<DownloadObjectDelegate> delegate_;
};
