#include "transfer/engine/DownloadObject.h"

#include <cinttypes>
#include <cstdio>

#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/CmnFunc.h"
#include "CmnLib/DataAdditions.h"
#include "CmnLib/StoredNames.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_handle.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/xml.h"
#include "platform/graphics/image.h"
#include "storage/FavoritedFileCache.h"
#include "storage/Util.h"
#include "transfer/hub/QosCenter.h"
#include "CmnLib/Swizzle.h"

CV_DECLARE_METHODS("DownloadObject::processError", "DownloadObject::getFileDownloadUrlResponse",
                   "DownloadObject::downloadFileDataDownloadUrlDidReceiveData");

CV_REGISTER_CLASS(DownloadObject, "DownloadObject", "CARespFile");

namespace fs = platform::fs;

namespace {

constexpr double kProgressInterval = 0.5;
constexpr double kReportDelay = 0.1;
constexpr double kThumbnailSide = 100;

// Local files of downloads live only in the download folder and the kept-offline folder.
bool isOwnPath(const std::string& path) {
    return fs::isInside(DownloadObject::downloadDirectory(), path) ||
           fs::isInside(FavoritedFileCache::currentCache().storageDirectory(), path);
}

// The address without its query, which may carry access parameters.
std::string withoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

std::optional<platform::Data> archiveOf(const platform::ArchivableObject& object) {
    platform::KeyedArchiver archiver;
    object.encodeWithCoder(archiver);
    return archiver.finish();
}

std::shared_ptr<DownloadObject> decodeInto(std::shared_ptr<DownloadObject> task, const platform::Data& archive) {
    // The file record's nested records are file records too.
    platform::KeyedUnarchiver coder(archive, platform::ArchiveReading{{"CARespFile"}});
    if (coder.failed() || !task->initWithCoder(coder) || coder.failed()) return nullptr;
    return task;
}

}  // namespace

DownloadObject::DownloadObject() = default;

DownloadObject::~DownloadObject() { StopDownload(); }

std::string DownloadObject::downloadDirectory() {
    const std::string directory = fs::join(Util::appDataDirectory(), "download");
    fs::createDirectory(directory);
    return directory;
}

std::shared_ptr<DownloadObject> DownloadObject::initWithFile(const CARespFile& file,
                                                             std::weak_ptr<DownloadObjectDelegate> delegate) {
    const auto archive = archiveOf(file);
    auto task = archive ? decodeInto(std::make_shared<DownloadObject>(), *archive) : nullptr;
    if (!task) return nullptr;
    task->setDelegate(std::move(delegate));
    std::lock_guard lock(task->mutex_);
    if (!task->createDownloadDate_) task->createDownloadDate_ = platform::currentDate();
    if (!task->lastDownloadDate_) task->lastDownloadDate_ = task->createDownloadDate_;
    if (auto* shared = dynamic_cast<const CARespBeSharedFile*>(&file)) {
        task->isSharefile_ = true;
        task->shareFileInfo_ = std::make_shared<CARespBeSharedFile>(*shared);
    }
    return task;
}

std::shared_ptr<DownloadObject> DownloadObject::initWithFileFilePath(const CARespFile& file, const std::string& filePath) {
    const auto archive = archiveOf(file);
    if (!archive) return nullptr;
    auto task = std::make_shared<DownloadObject>();
    if (isOwnPath(filePath)) task->setFilePathLocked(filePath);
    task = decodeInto(std::move(task), *archive);
    if (!task) return nullptr;
    std::lock_guard lock(task->mutex_);
    if (!task->createDownloadDate_) task->createDownloadDate_ = platform::currentDate();
    if (!task->lastDownloadDate_) task->lastDownloadDate_ = task->createDownloadDate_;
    return task;
}

std::shared_ptr<DownloadObject> DownloadObject::initWithNode(const platform::XmlNode& node,
                                                             std::weak_ptr<DownloadObjectDelegate> delegate) {
    if (!node.attribute("id")) return nullptr;
    const auto archive = dataWithBase64EncodedString(node.text());
    auto task = archive ? decodeInto(std::make_shared<DownloadObject>(), *archive) : nullptr;
    if (task) task->setDelegate(std::move(delegate));
    return task;
}

void DownloadObject::encodeWithCoder(platform::KeyedArchiver& coder) const {
    CARespFile::encodeWithCoder(coder);
    std::lock_guard lock(mutex_);
    coder.encodeInt64("state", state_);
    if (createDownloadDate_) coder.encodeDate("createDownloadDate", *createDownloadDate_);
    if (filePathPrefix_) coder.encodeText("filePathPrefix", *filePathPrefix_);
    if (const auto last = lastDownloadDate_ ? lastDownloadDate_ : createDownloadDate_) coder.encodeDate("lastDownloadDate", *last);
}

bool DownloadObject::initWithCoder(platform::KeyedUnarchiver& coder) {
    if (!CARespFile::initWithCoder(coder)) return false;
    {
        std::lock_guard lock(mutex_);
        state_ = coder.decodeInt32("state");
        createDownloadDate_ = coder.decodeDate("createDownloadDate");
        lastDownloadDate_ = coder.decodeDate("lastDownloadDate");
        if (!lastDownloadDate_) lastDownloadDate_ = createDownloadDate_;
        current_ = 0;
        // A stored path relative to the home directory finds the file after the directories moved;
        // one leading out of the home directory or the download folders is not followed.
        if (const auto prefix = coder.decodeText("filePathPrefix")) {
            const std::string home = platform::Sandbox::home();
            const std::string path = home + *prefix;
            if (fs::isInside(home, path) && isOwnPath(path)) setFilePathLocked(path);
        }
    }
    afterDecoding();
    return true;
}

void DownloadObject::afterDecoding() {
    const auto path = getFilePath();
    std::lock_guard lock(mutex_);
    if (path) {
        if (const auto size = fs::fileSize(*path)) current_ = *size;
        if (!createDownloadDate_) createDownloadDate_ = fs::creationDate(*path);
    }
    if ((state_ == kStateFinished && current_ != fileSize) || current_ > fileSize) {
        state_ = kStateRemoved;
        RemoveFile();
    }
    if (state_ != kStateFinished && state_ != kStateRemoved) state_ = kStatePaused;
    fileHandle_.reset();
    delegate_.reset();
}

void DownloadObject::setShareFile(const std::shared_ptr<CARespFile>& file) {
    std::lock_guard lock(mutex_);
    shareFileInfo_ = std::dynamic_pointer_cast<CARespBeSharedFile>(file);
    isSharefile_ = shareFileInfo_ != nullptr;
}

void DownloadObject::setDelegate(std::weak_ptr<DownloadObjectDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

// --- Reports

void DownloadObject::performDelegate(Report report, std::int64_t state, std::optional<std::int64_t> onlyFrom) {
    std::weak_ptr<DownloadObjectDelegate> owner;
    {
        std::lock_guard lock(mutex_);
        if (onlyFrom && state_ != *onlyFrom) return;
        if (state_ != state)
            std::fprintf(stderr, "%s, currentstate:%" PRId64 " state:%" PRId64 "\n", fileName.c_str(), state_, state);
        state_ = state;
        owner = delegate_;
    }
    auto call = [self = shared_from_this(), owner, report] {
        if (const auto delegate = owner.lock()) ((*delegate).*report)(self);
    };
    if (platform::RunLoop::isMainThread())
        platform::DispatchQueue::main()->after(kReportDelay, std::move(call));
    else
        platform::RunLoop::main().post(std::move(call));
}

// --- Control

bool DownloadObject::BeginDownload(bool start) {
    {
        std::lock_guard lock(mutex_);
        curError_.reset();
        if ((state_ == kStateFinished && current_ != fileSize) || current_ > fileSize) {
            state_ = kStateNone;
            RemoveFile();
        } else if (current_ == fileSize) {
            performDelegate(&DownloadObjectDelegate::DownloadFinish, kStateFinished);
            return true;
        }
    }
    if (!start) {
        performDelegate(&DownloadObjectDelegate::DownloadStateChanged, kStateWaiting);
        return true;
    }
    performDelegate(&DownloadObjectDelegate::DownloadData, kStateRunning);
    QosCenter::instance().start();
    bool requested = false;
    {
        std::lock_guard lock(mutex_);
        if (!task_) {
            const CAReqGetFileDownLoadUrl request(isSharefile_ && shareFileInfo_ ? *shareFileInfo_ : *this);
            task_ = CloudAPI::instance().getFileDownloadUrl(request, shared_from_this());
        }
        requested = task_ != nullptr;
        if (!requested) downloadError_ = kErrorOther;
    }
    if (!requested) {
        performDelegate(&DownloadObjectDelegate::DownloadError, kStateFailed);
        return false;
    }
    // The queue's worker runs this while the request runs on: the request may have ended by now
    // (finished, failed, stopped), and the state it reached stands.
    performDelegate(&DownloadObjectDelegate::DownloadStateChanged, kStateRunning, kStateRunning);
    return true;
}

void DownloadObject::PauseDownload() {
    if (state() == kStateFinished) return;
    StopDownload();
    {
        std::lock_guard lock(mutex_);
        curError_.reset();
    }
    performDelegate(&DownloadObjectDelegate::DownloadStateChanged, kStatePaused);
}

void DownloadObject::RemoveDownload() {
    StopDownload();
    RemoveFile();
    performDelegate(&DownloadObjectDelegate::DownloadStateChanged, kStateRemoved);
}

void DownloadObject::StopDownload() {
    std::lock_guard lock(mutex_);
    if (task_) CloudAPI::cancelTask(task_);
    task_.reset();
    fileHandle_.reset();
}

void DownloadObject::StopDownloadOnMainThread() {
    if (platform::RunLoop::isMainThread())
        StopDownload();
    else
        platform::RunLoop::main().postAndWait([this] { StopDownload(); });
}

void DownloadObject::RemoveFile() {
    std::lock_guard lock(mutex_);
    if (filePath_ && isOwnPath(*filePath_) && fs::exists(*filePath_)) fs::removeItem(*filePath_);
    setFilePathLocked(std::nullopt);
    current_ = 0;
}

void DownloadObject::processError(const CloudAPIError& error, CloudAPITask* task) {
    platform::Interceptors::run<void(DownloadObject&, const CloudAPIError&, CloudAPITask*)>(
        className(), "DownloadObject::processError",
        [](DownloadObject& self, const CloudAPIError& e, CloudAPITask* t) { self.processErrorBody(e, t); }, *this, error,
        task);
}

void DownloadObject::processErrorBody(const CloudAPIError& error, CloudAPITask*) {
    {
        std::lock_guard lock(mutex_);
        curError_ = error;
        downloadError_ = error.code == CloudAPIError::kRequestTimeOut ? kErrorTimedOut : kErrorOther;
    }
    if (error.code != CloudAPIError::kUserCancelled) performDelegate(&DownloadObjectDelegate::DownloadError, kStateFailed);
}

bool DownloadObject::WriteFileData(std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    return fileHandle_ && fileHandle_->append(bytes);
}

void DownloadObject::syncFile(const CARespFile& file) {
    std::lock_guard lock(mutex_);
    if (file.fileSize != fileSize) fileSize = file.fileSize;
    if (file.fileName != fileName || file.md5 != md5) {
        const auto from = getFilePath();
        fileName = file.fileName;
        md5 = file.md5;
        // A name that cannot be one path component leaves the local file where it is.
        if (!fs::isSafeName(fileName)) return;
        setFilePathLocked(std::nullopt);
        const auto to = getFilePath();
        if (from && to && *from != *to && isOwnPath(*from) && fs::exists(*from) && !fs::moveItem(*from, *to))
            std::fprintf(stderr, "download rename failed: %s\n", fileName.c_str());
    }
}

bool DownloadObject::changeFilePath(const std::string& path) {
    if (!isOwnPath(path)) return false;
    std::lock_guard lock(mutex_);
    setFilePathLocked(path);
    return true;
}

void DownloadObject::setFilePathLocked(std::optional<std::string> path) {
    filePath_ = std::move(path);
    filePathPrefix_.reset();
    const std::string home = platform::Sandbox::home();
    if (filePath_ && filePath_->size() > home.size() && filePath_->compare(0, home.size(), home) == 0 &&
        (*filePath_)[home.size()] == '/')
        filePathPrefix_ = filePath_->substr(home.size());
}

std::optional<std::string> DownloadObject::getFilePath() {
    std::lock_guard lock(mutex_);
    if (filePath_) return filePath_;
    if (!fs::isSafeName(fileName)) return std::nullopt;
    const std::string directory = fs::join(downloadDirectory(), std::to_string(fileId));
    fs::createDirectory(directory);
    // A cloud name longer than the file system takes is kept under a name that fits.
    setFilePathLocked(fs::join(directory, stored_names::localFileName(fileName)));
    return filePath_;
}

std::string DownloadObject::getArchiveString() const {
    const auto archive = archiveOf(*this);
    return archive ? base64Encoding(*archive) : std::string();
}

platform::Image DownloadObject::getThumbnail() {
    // Still frames of videos are not taken here: the caller shows the file-type icon then.
    const auto path = getFilePath();
    if (!path) return {};
    const platform::Image image = platform::Image::fromFile(*path);
    if (!image) return {};
    const platform::Size size = image.size();
    const double longer = std::max(size.width, size.height);
    if (longer <= 0) return {};
    const float factor = static_cast<float>(kThumbnailSide / longer);
    return image.scaled({size.width * factor, size.height * factor}, image.scale());
}

// --- Fields

std::int64_t DownloadObject::state() const { std::lock_guard lock(mutex_); return state_; }
std::int64_t DownloadObject::current() const { std::lock_guard lock(mutex_); return current_; }
std::int64_t DownloadObject::downloadError() const { std::lock_guard lock(mutex_); return downloadError_; }
std::optional<CloudAPIError> DownloadObject::curError() const { std::lock_guard lock(mutex_); return curError_; }
std::optional<platform::Date> DownloadObject::createDownloadDate() const { std::lock_guard lock(mutex_); return createDownloadDate_; }
std::optional<platform::Date> DownloadObject::lastDownloadDate() const { std::lock_guard lock(mutex_); return lastDownloadDate_; }
void DownloadObject::setLastDownloadDate(platform::Date date) { std::lock_guard lock(mutex_); lastDownloadDate_ = date; }
std::optional<std::string> DownloadObject::filePathPrefix() const { std::lock_guard lock(mutex_); return filePathPrefix_; }
std::string DownloadObject::downloadURL() const { std::lock_guard lock(mutex_); return downloadURL_; }
bool DownloadObject::isSharefile() const { std::lock_guard lock(mutex_); return isSharefile_; }

// --- Answers of the cloud API client, on its worker threads

void DownloadObject::getFileDownloadUrlResponse(CloudAPITask& task, const std::optional<std::string>& downloadUrl,
                                                const CloudAPIError& error) {
    platform::Interceptors::run<void(DownloadObject&, CloudAPITask&, const std::optional<std::string>&,
                                     const CloudAPIError&)>(
        className(), "DownloadObject::getFileDownloadUrlResponse",
        [](DownloadObject& self, CloudAPITask& t, const std::optional<std::string>& url, const CloudAPIError& e) {
            self.getFileDownloadUrlResponseBody(t, url, e);
        },
        *this, task, downloadUrl, error);
}

void DownloadObject::getFileDownloadUrlResponseBody(CloudAPITask& task, const std::optional<std::string>& downloadUrl,
                                                    const CloudAPIError& error) {
    if (state() == kStatePaused) return;
    if (!downloadUrl || downloadUrl->empty() || error.code != 0) {
        std::shared_ptr<CloudAPITask> ended;
        {
            std::lock_guard lock(mutex_);
            // Let go before the failure is told: a start it prompts makes a request of its own,
            // which stopping afterwards would cancel.
            if (task_.get() == &task) ended = std::move(task_);
            fileHandle_.reset();
        }
        if (ended) CloudAPI::cancelTask(ended);
        processError(error, &task);
        return;
    }
    std::lock_guard lock(mutex_);
    // A pause or removal may have stopped this request after its answer came: no data is asked for then.
    if (task_.get() != &task) return;
    std::fprintf(stderr, "download downloadUrl %s\n", withoutQuery(*downloadUrl).c_str());
    downloadURL_ = *downloadUrl;
    task_ = CloudAPI::instance().downloadFileData(*downloadUrl, current_, shared_from_this());
}

void DownloadObject::downloadFileDataBeginDownload(CloudAPITask& task, const std::string&, std::int64_t fileLength) {
    std::int64_t state = kStateNone;
    {
        std::lock_guard lock(mutex_);
        if (&task != task_.get()) return;   // a stopped request
        // A server that ignored the range sends the whole file: start the local file over.
        if (current_ > 0 && task.getLastStatusCode() == 200) {
            fileHandle_.reset();
            if (filePath_ && isOwnPath(*filePath_)) fs::removeItem(*filePath_);
            current_ = 0;
        }
        if (fileSize < 1) fileSize = fileLength;
        state = state_;
    }
    performDelegate(&DownloadObjectDelegate::DownloadResponse, state);
}

bool DownloadObject::openFileLocked() {
    const auto path = getFilePath();
    if (!path || !isOwnPath(*path)) return false;
    fileHandle_ = platform::FileHandle::forAppending(*path);
    return fileHandle_ != nullptr;
}

void DownloadObject::downloadFileDataDownloadUrlDidReceiveData(CloudAPITask& task, const std::string& downloadUrl,
                                                              std::span<const std::uint8_t> data) {
    platform::Interceptors::run<void(DownloadObject&, CloudAPITask&, const std::string&, std::span<const std::uint8_t>)>(
        className(), "DownloadObject::downloadFileDataDownloadUrlDidReceiveData",
        [](DownloadObject& self, CloudAPITask& t, const std::string& url, std::span<const std::uint8_t> bytes) {
            self.downloadFileDataBody(t, url, bytes);
        },
        *this, task, downloadUrl, data);
}

void DownloadObject::downloadFileDataBody(CloudAPITask& task, const std::string&, std::span<const std::uint8_t> data) {
    {
        std::lock_guard lock(mutex_);
        if (&task != task_.get()) return;   // a late chunk of a stopped request
    }
    const double length = static_cast<double>(data.size());
    if (static_cast<double>(CmnFunc::getFreeDiskSpaceInBytes()) - kSpaceMargin < length) {
        StopDownloadOnMainThread();
        {
            std::lock_guard lock(mutex_);
            downloadError_ = kErrorNoSpace;
        }
        performDelegate(&DownloadObjectDelegate::DownloadError, kStateNoSpace);
        return;
    }
    bool written = false;
    bool overlong = false;
    {
        std::lock_guard lock(mutex_);
        if (!fileHandle_ && !openFileLocked()) std::fprintf(stderr, "download file cannot be opened\n");
        written = WriteFileData(data);
        if (written) {
            current_ += static_cast<std::int64_t>(data.size());
            overlong = current_ > fileSize;
        }
    }
    if (!written || overlong) {
        StopDownloadOnMainThread();
        std::lock_guard lock(mutex_);
        if (state_ == kStatePaused) return;
        downloadError_ = written ? kErrorOther : kErrorNoFile;
        performDelegate(&DownloadObjectDelegate::DownloadError, kStateFailed);
        return;
    }
    std::int64_t state = kStateNone;
    {
        std::lock_guard lock(mutex_);
        const double now = platform::Clock::current().now();
        if (prevProgressNotifyDate_ && now - *prevProgressNotifyDate_ <= kProgressInterval) return;
        prevProgressNotifyDate_ = now;
        state = state_ == kStateWaiting ? kStateRunning : state_;
    }
    performDelegate(&DownloadObjectDelegate::DownloadData, state);
}

void DownloadObject::downloadFileDataResponse(CloudAPITask& task, const std::string&, const CloudAPIError& error) {
    bool complete = false;
    bool stopped = false;
    std::int64_t state = kStateNone;
    std::shared_ptr<CloudAPITask> ended;
    {
        std::lock_guard lock(mutex_);
        std::fprintf(stderr, "task:%p, _task:%p%s\n", static_cast<void*>(&task), static_cast<void*>(task_.get()),
                     task_.get() == &task ? " equal" : "");
        stopped = task_.get() != &task;
        fileHandle_.reset();
        complete = current_ == fileSize;
        state = state_;
        // All bytes are here: the request's end, even with an error other than a cancellation,
        // finishes the task.
        if (complete && error.code != CloudAPIError::kUserCancelled)
            task_.reset();
        else if (!stopped)
            ended = std::move(task_);   // let go before the failure is told, as above
    }
    if (ended) CloudAPI::cancelTask(ended);
    // A request the task stopped itself (to pause, wait, make room or start again) is no longer its
    // business, also when it had ended before the stop reached it: the task's state stands.
    if (stopped && !complete) return;
    if (error.code == CloudAPIError::kUserCancelled) {
        // Cancelled from outside: a paused task, and one stopped for lack of space, keep their state and failure.
        if (state == kStatePaused || state == kStateNoSpace) return;
        processError(error, &task);
        return;
    }
    if (complete) {
        platform::DispatchQueue::main()->async([self = shared_from_this()] {
            self->performDelegate(&DownloadObjectDelegate::DownloadFinish, kStateFinished);
        });
        return;
    }
    processError(error, &task);
}
