/*
 * Carries one source, either a file URL or a photo library asset, through an upload in
 * asynchronous steps: hash the source, create an upload file, send the bytes, commit. An upload
 * that already has an id asks for its status instead and sends what is left. Each step starts the
 * next from its reply, and a generation counter, raised by every stop, makes steps left over from
 * an earlier run drop out. Fields shared between the main thread, worker queues and reply threads
 * are guarded by lock_, which is taken again in nested calls and so has to be recursive. State
 * changes go through performDelegate, which reports them on the main thread, and the record of a
 * task can be archived and restored with its file found again under the current home folder.
 */
#include "transfer/engine/UploadObject.h"

#include <cstdio>
#include <mutex>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/CmnFunc.h"
#include "CmnLib/DataAdditions.h"
#include "CmnLib/LocalURLCache.h"
#include "files/FileSystemManager.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/date.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/input_stream.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/text.h"
#include "platform/foundation/xml.h"
#include "platform/graphics/image.h"
#include "storage/Util.h"
#include "transfer/engine/ALAssetInputStream.h"
#include "transfer/engine/UploadStateInfoCenter.h"
#include "transfer/hub/QosCenter.h"
#include "CmnLib/Swizzle.h"

// These names are the same strings that the four methods pass to platform::Interceptors::run
// further down, so a renamed method needs both places changed together.
CV_DECLARE_METHODS("UploadObject::createUpFile", "UploadObject::uploadFileDataUploadFileIdBytesWritten", "UploadObject::processError", "UploadObject::uploadError");

CV_REGISTER_CLASS(UploadObject, "UploadObject", "NSObject");

namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kAssetScheme = "assets-library:";
constexpr double kFirstStartDelay = 2.0;
constexpr double kRetryDelay = 5.0;
constexpr int kMaxRetries = 4;

// Server codes the task acts on.
enum : std::int64_t {
    kFileNotFound = 1001,
    kFileTooLarge = 1002,
    kInvalidArgument = 2001,
    kInvalidParentFolder = 2003,
    kInvalidSessionKey = 2004,
    kUploadFileVerifyFailed = 2008,
    kUploadFileNotFound = 2009,
    kUploadFileSaveFailed = 2010,
    kInsufficientStorageSpace = 6002,
    kInfoSecurityErrorCode = 6113,
};

// Hands a stream's bytes on and counts them.
class CountingInputStream : public platform::InputStream {
public:
    explicit CountingInputStream(std::shared_ptr<platform::InputStream> inner) : inner_(std::move(inner)) {}
    void open() override { inner_->open(); }
    void close() override { inner_->close(); }
    unsigned streamStatus() const override { return inner_->streamStatus(); }
    // Only positive results are counted: an end of stream (0) or a negative error result leaves
    // the total alone. Reads of 4096, 4096, 100 and 0 give a total of 8292.
    std::int64_t read(std::span<std::uint8_t> buffer) override {
        const std::int64_t n = inner_->read(buffer);
        if (n > 0) bytesRead_ += n;
        return n;
    }
    bool hasBytesAvailable() const override { return inner_->hasBytesAvailable(); }
    platform::Value propertyForKey(std::string_view key) const override { return inner_->propertyForKey(key); }
    bool setProperty(const platform::Value& value, std::string_view key) override { return inner_->setProperty(value, key); }
    std::int64_t bytesRead() const { return bytesRead_; }

private:
    std::shared_ptr<platform::InputStream> inner_;
    std::int64_t bytesRead_ = 0;
};

std::string fileURLWithPath(const std::string& path) {
    std::string url(kFileScheme);
    for (const char c : path) {
        if (c == '%' || c == ' ' || c == '?' || c == '#') {
            char escape[4];
            // The buffer holds the percent sign, two hex digits and the terminator. The cast keeps
            // a char with its high bit set from being widened to a negative number.
            std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(c));
            url += escape;
        } else {
            url += c;
        }
    }
    return url;
}

// The path of a file URL; empty for other URLs or bad escapes.
std::string pathOfFileURL(std::string_view url) {
    if (!url.starts_with(kFileScheme)) return {};
    url.remove_prefix(kFileScheme.size());
    std::string path;
    for (std::size_t i = 0; i < url.size(); ++i) {
        if (url[i] != '%') {
            path += url[i];
            continue;
        }
        // An escape needs two more characters after the percent sign. A URL cut off inside one
        // gives an empty path rather than a shortened one that could name another file.
        if (i + 2 >= url.size()) return {};
        const std::string hex(url.substr(i + 1, 2));
        char* end = nullptr;
        const long byte = std::strtol(hex.c_str(), &end, 16);
        // Both characters must be consumed as hex, so "%4G" is refused, and so is "%00", which
        // would put a terminator in the middle of the path.
        if (end != hex.c_str() + 2 || byte == 0) return {};
        path += static_cast<char>(byte);
        // Steps over the two hex digits; the loop's own increment steps over the percent sign.
        i += 2;
    }
    return path;
}

// Every upload task looks its asset up in one library: each library instance runs a thread of its
// own, and a queue keeps its finished tasks, so a library per task would leave a thread per upload.
std::shared_ptr<platform::PhotoLibrary> sharedLibrary() {
    static std::mutex mutex;
    // The weak pointer lets the library go once no task holds it any more. The pointer object
    // itself is allocated and never freed, so it stays usable while other statics are being
    // destroyed at exit.
    static auto* shared = new std::weak_ptr<platform::PhotoLibrary>;
    std::lock_guard lock(mutex);
    auto library = shared->lock();
    // A library opened for another device folder is not reused. Tasks that already hold the old
    // one keep it alive until they let go of it.
    if (!library || library->folder() != platform::PhotoLibrary::deviceFolder()) {
        library = std::make_shared<platform::PhotoLibrary>();
        *shared = library;
    }
    return library;
}

// On the main thread the function runs before onMain returns; from other threads it is queued and
// runs later. Callers cannot count on either order.
void onMain(std::function<void()> fn) {
    if (platform::RunLoop::isMainThread())
        fn();
    else
        platform::RunLoop::main().post(std::move(fn));
}

}  // namespace

// StopUpload neither reports nor calls shared_from_this, which would throw here because no shared
// owner is left. Keep it that way as long as the destructor calls it.
UploadObject::~UploadObject() { StopUpload(); }

// Makes a paused task, so nothing runs until BeginUpload is called with start set. For a URL that
// is not a file URL the path is empty, and the task fails later, when its source is opened. The
// size noted here is replaced by the one counted during hashing.
std::shared_ptr<UploadObject> UploadObject::initWithURL(const std::string& fileURL, std::int64_t parentFolder,
                                                        std::shared_ptr<UploadObjectDelegate> delegate) {
    auto task = std::make_shared<UploadObject>();
    const std::string path = pathOfFileURL(fileURL);
    task->setFileURLFromPath(path);
    task->fileURL_ = fileURL;
    if (const auto size = platform::fs::fileSize(path)) task->fileSize_ = *size;
    task->fileDate_ = platform::fs::modificationDate(path);
    task->fileName_ = platform::fs::lastComponent(path);
    task->createUploadDate_ = platform::currentDate();
    task->state_ = Paused;
    task->parentFolderId_ = parentFolder;
    task->delegate_ = delegate;
    return task;
}

std::shared_ptr<UploadObject> UploadObject::initWithAsset(const std::shared_ptr<const platform::Asset>& asset,
                                                          std::shared_ptr<UploadObjectDelegate> delegate,
                                                          bool uploadToCloudPhoto) {
    auto task = std::make_shared<UploadObject>();
    task->setUpWithAsset(asset, std::move(delegate), uploadToCloudPhoto);
    return task;
}

void UploadObject::setUpWithAsset(const std::shared_ptr<const platform::Asset>& asset,
                                  std::shared_ptr<UploadObjectDelegate> delegate, bool uploadToCloudPhoto) {
    UploadObject* const task = this;
    const auto urls = asset->representationURLs();
    // The last of the asset's representation URLs becomes the source. An asset without any leaves
    // fileURL_ unset, and openSource then hands on a null stream.
    if (!urls.empty()) task->fileURL_ = urls.back();
    if (asset->defaultRepresentation) task->fileSize_ = asset->defaultRepresentation->size;
    task->fileDate_ = asset->date;
    // Must come after fileURL_ is set, because saveThumbnail looks at the field as well as at its
    // argument.
    if (task->fileURL_) task->saveThumbnail(*task->fileURL_, *asset);
    std::optional<std::string> extension;
    if (task->fileURL_)
        if (const auto query = task->fileURL_->find('?'); query != std::string::npos)
            if (const auto ext = CmnFunc::urlQueryToDictionary(task->fileURL_->substr(query + 1)).at("ext").asText())
                extension = ext;
    // The URL's "ext" query value wins; the asset itself is asked just when the URL has no query
    // or no such value.
    if (!extension) extension = Util::suffixByAsset(asset);
    task->fileName_ = uploadFileNameFromDate(asset->date, extension);
    task->createUploadDate_ = platform::currentDate();
    task->state_ = Waiting;
    task->parentFolderId_ = -11;
    task->uploadToDefaultPhotoFolder_ = uploadToCloudPhoto;
    // Has to be set before getDefaultParentFolderId below, which asks this interface first and
    // otherwise falls back to the FileSystemManager folder.
    if (uploadToCloudPhoto) task->uploadFolderInterface_ = upload_services::defaultPhotoFolder();
    task->delegate_ = delegate;
    // Asks without creating the folder. Should the service later refuse the folder, processError
    // asks again with creation allowed.
    const std::int64_t folder = task->getDefaultParentFolderId(false);
    task->parentFolderId_ = folder;
    task->photoFoldId_ = folder;
}

// Returns null when the node has no id, its text does not decode or the archive is refused, so
// callers have to test the result.
std::shared_ptr<UploadObject> UploadObject::initWithNode(const platform::XmlNode& node,
                                                         std::shared_ptr<UploadObjectDelegate> delegate) {
    auto task = std::make_shared<UploadObject>();
    if (!task->loadNode(node, std::move(delegate))) return nullptr;
    if (task->state_ == Finished && task->fileURL_)
        UploadStateInfoCenter::instance().setFinishUploadAssetUrl(*task->fileURL_, 0, std::nullopt);
    return task;
}

bool UploadObject::loadNode(const platform::XmlNode& node, std::shared_ptr<UploadObjectDelegate> delegate) {
    if (!node.attribute("id")) return false;
    const auto bytes = dataWithBase64EncodedString(node.text());
    if (!bytes) return false;
    // The task's keys stand at the top level; its one object, the source URL, names its class.
    platform::KeyedUnarchiver coder(*bytes, platform::ArchiveReading{});
    // Failure is tested before decoding, for bytes that are no archive at all, and again
    // afterwards, for a value that could not be read.
    if (coder.failed() || !initWithCoder(coder) || coder.failed()) return false;
    // Set after initWithCoder, which clears the delegate as its last step.
    delegate_ = delegate;
    return true;
}

// Copies the result of another task for the same record, leaving source, name and dates alone.
// Both locks are taken in one scoped_lock, so two tasks adopting from each other at the same time
// cannot deadlock.
void UploadObject::adoptOutcomeOf(const UploadObject& other) {
    if (&other == this) return;
    const auto file = other.finishedFile();
    std::scoped_lock lock(lock_, other.lock_);
    uploadFileId_ = other.uploadFileId_.load();
    state_ = other.state_.load();
    uploadError_ = other.uploadError_.load();
    fileSize_ = other.fileSize_;
    parentFolderId_ = other.parentFolderId_.load();
    current_ = other.current_.load();
    finishedFile_ = file;
}

std::string UploadObject::uploadFileNameFromDate(platform::Date date, const std::optional<std::string>& extension) {
    // The name is precise to the second: "iPhone_", fourteen digits and the extension in lower
    // case, so "JPG" ends in ".jpg". Two photos taken within one second get the same name, which
    // nameApartFrom can then tell apart.
    std::string name = "iPhone_" + platform::DateFormatter("yyyyMMddHHmmss", "en_US_POSIX").string(date);
    if (extension && !extension->empty()) {
        name += '.';
        name += platform::text::lowercase(*extension);
    }
    return name;
}

// Renames photo library sources only; a file keeps its own name. With "a.jpg" and "a_1.jpg" taken
// the result is "a_2.jpg". The loop ends only when taken answers false, and taken is called with
// lock_ held.
void UploadObject::nameApartFrom(const std::function<bool(const std::string&)>& taken) {
    std::lock_guard lock(lock_);
    if (!isAssetSource() || !taken(fileName_)) return;
    // Splits at the last dot, so "a.b.jpg" becomes "a.b_1.jpg"; without a dot the number goes at
    // the end.
    const auto dot = fileName_.rfind('.');
    const std::string stem = dot == std::string::npos ? fileName_ : fileName_.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : fileName_.substr(dot);
    for (int n = 1;; ++n) {
        std::string candidate = stem + "_" + std::to_string(n) + extension;
        if (!taken(candidate)) {
            fileName_ = std::move(candidate);
            return;
        }
    }
}

// Splits the path around the home folder so that initWithCoder can rebuild it after the home has
// moved. With home "/data/app", the path "/private/data/app/docs/a.jpg" gives prefix "/private"
// and suffix "/docs/a.jpg". A path that does not contain the home sets neither part, and the
// archived URL is then used unchanged.
void UploadObject::setFileURLFromPath(const std::string& path) {
    const std::string home = platform::Sandbox::home();
    // The home as a folder of the path: a folder beside it whose name begins with the home's
    // ("<home>.files") does not count, or its files would be looked for under the home.
    auto at = home.empty() ? std::string::npos : path.find(home);
    while (at != std::string::npos && at + home.size() < path.size() && path[at + home.size()] != '/')
        at = path.find(home, at + 1);
    if (at == std::string::npos) return;
    fileURLPrefix_ = path.substr(0, at);
    fileURLSuffix_ = path.substr(at + home.size());
}

// --- Control.

bool UploadObject::BeginUpload(bool start) {
    const int now = state_;
    if (now == Finished) {
        performDelegate(&UploadObjectDelegate::UploadFinish, Finished);
    } else if (now == Uploading) {
        performDelegate(&UploadObjectDelegate::UploadStateChanged, Uploading);
    } else if (!start) {
        performDelegate(&UploadObjectDelegate::UploadStateChanged, Waiting);
    } else {
        // Raises the generation, so the value captured further down has to be read after this
        // call. It also drops a request or stream left from the previous run.
        StopUpload();
        // The state has to be Uploading before the delayed start is queued, because
        // StartFirstUpload gives up in any other state.
        performDelegate(&UploadObjectDelegate::UploadStateChanged, Uploading);
        uploadError_ = NoError;
        // With an upload id and a known size the service is asked how much it already has.
        // Otherwise, and after startOver has reset the id to -1, the source is hashed and a new
        // upload file is created.
        if (uploadFileId_ != -1 && fileSize_ != 0) {
            ContinueUpload();
        } else {
            const std::uint64_t generation = generation_;
            // The weak pointer means a waiting start does not keep a released task alive, and the
            // generation makes it do nothing if the task was stopped or started again meanwhile.
            platform::DispatchQueue::main()->after(kFirstStartDelay, [weak = weak_from_this(), generation] {
                if (auto self = weak.lock()) self->StartFirstUpload(generation);
            });
        }
    }
    return true;
}

void UploadObject::PauseUpload() {
    // Under the lock the answers take too: a commit answered as the pause comes either finishes the
    // upload before it (nothing to pause) or comes after it, and a pause never hides a finish.
    std::lock_guard lock(lock_);
    if (state_ == Finished) return;
    // A pause by the user gives the next run its full number of retries again.
    tryTimes_ = 0;
    StopUpload();
    performDelegate(&UploadObjectDelegate::UploadStateChanged, Paused);
}

// The transfer is stopped first, so the stream over the source is closed before the file is
// deleted.
void UploadObject::RemoveUpload() {
    StopUpload();
    RemoveFile();
    performDelegate(&UploadObjectDelegate::UploadStateChanged, Removed);
}

bool UploadObject::holdsTransferWork() const {
    std::lock_guard lock(lock_);
    return uploadTask_ || inputStream_;
}

// Ends the current run without changing the state or telling the delegate. Both parts are needed:
// the raised generation stops steps that are still queued or delayed, and clearing uploadTask_
// makes holdsRequest false for replies that are already on their way.
void UploadObject::StopUpload() {
    std::lock_guard lock(lock_);
    ++generation_;
    if (uploadTask_) CloudAPI::cancelTask(uploadTask_);
    uploadTask_.reset();
    if (inputStream_) inputStream_->close();
    inputStream_.reset();
}

void UploadObject::RemoveFile() {
    std::lock_guard lock(lock_);
    if (fileURL_ && !isAssetSource()) {
        const std::string path = pathOfFileURL(*fileURL_);
        // Only the app's own copies are deleted: never a file outside the sandbox.
        if (!path.empty() && platform::fs::isInside(platform::Sandbox::home(), path) && platform::fs::exists(path))
            platform::fs::removeItem(path);
    }
    // Cleared for photo library sources too, although their asset is not touched. A removed task
    // has no source left to open.
    fileURL_.reset();
    current_ = 0;
}

// Gives a fraction from 0 to 1: 250 of 1000 bytes is 0.25. When all bytes are sent but the commit
// is still open it gives 0.99, so that 1 is not shown before the task is finished. A size of 0
// gives 0 until then, which also avoids a division by zero.
float UploadObject::getUploadProgress() {
    // A finished task is whole, an empty file's too (it has no bytes to count).
    if (state_ == Finished) {
        current_ = fileSize_;
        return 1;
    }
    if (fileSize_ < 1) return 0;
    const std::int64_t now = current_;
    if (state_ != Finished && now <= fileSize_) {
        if (now == fileSize_) return 0.99f;
        return static_cast<float>(static_cast<double>(now) / static_cast<double>(fileSize_));
    }
    // Reached when more bytes were counted than the source has; the count is brought back to the
    // size.
    current_ = fileSize_;
    return 1;
}

// Falls back to an icon chosen by file name when there is no source URL, nothing is cached for it
// or the cached bytes do not decode.
platform::Image UploadObject::getThumbnail() const {
    if (fileURL_)
        if (const auto data = LocalURLCache::sharedLocalURLCache().cachedDataWithURL(cachedURL()))
            if (auto image = platform::Image::decode(*data)) return image;
    return platform::Image::named(FileSystemManager::instance().getIconByName(fileName()));
}

std::int64_t UploadObject::getDefaultParentFolderId(bool create) {
    // The interface is held weakly, so a folder service that has gone away leads to the fallback
    // below.
    if (auto folders = uploadFolderInterface_.lock()) return folders->getDefaultPhotoFolderId(create);
    return FileSystemManager::instance().longLiveFolderId(create);
}

bool UploadObject::isTransferForPhotoFolder() const { return bCheckAuto_ && parentFolderId_ == photoFoldId_; }

std::optional<platform::Date> UploadObject::createDate() const {
    std::lock_guard lock(lock_);
    return createUploadDate_ ? createUploadDate_ : fileDate_;
}

std::optional<std::string> UploadObject::fileURL() const {
    std::lock_guard lock(lock_);
    return fileURL_;
}

std::string UploadObject::fileName() const {
    std::lock_guard lock(lock_);
    return fileName_;
}

std::string UploadObject::fileUploadUrl() const {
    std::lock_guard lock(lock_);
    return respUploadFile_ ? respUploadFile_->fileUploadUrl : std::string();
}

std::shared_ptr<CARespFile> UploadObject::finishedFile() const {
    std::lock_guard lock(lock_);
    return finishedFile_;
}

// Reads fileURL_ without taking the lock; nameApartFrom and RemoveFile call it with lock_ already
// held.
bool UploadObject::isAssetSource() const { return fileURL_ && fileURL_->starts_with(kAssetScheme); }

// Has to build the same key as saveThumbnail, or the stored thumbnail is not found again.
std::string UploadObject::cachedURL() const { return fileURL_.value_or("") + "&thumbnail=YES"; }

std::shared_ptr<platform::PhotoLibrary> UploadObject::library() {
    std::lock_guard lock(lock_);
    if (!library_) library_ = sharedLibrary();
    return library_;
}

void UploadObject::setParentFolderId(std::int64_t folderId) {
    parentFolderId_ = folderId;
    toldChanged();
}

void UploadObject::setState(int state) {
    state_ = state;
    toldChanged();
}

// Calls the owner directly on the calling thread, unlike the reports of performDelegate, which go
// to the main thread. A task no shared_ptr owns yet has nothing to hand over and stays silent.
void UploadObject::toldChanged() {
    if (const auto self = weak_from_this().lock())
        if (const auto owner = delegate_.lock()) owner->UploadTaskChanged(self);
}

// The one way a step changes the state and tells the delegate. It needs a shared owner, as the
// queued report keeps the task alive until it has run. Called on the main thread, the delegate
// method runs before this returns and with lock_ still held.
void UploadObject::performDelegate(Report report, int state) {
    std::lock_guard lock(lock_);
    // A progress report tells the state the task is in and sets none: the bytes' report of a send
    // can come in after the commit's answer, and would take a finished task back to uploading.
    if (report != &UploadObjectDelegate::UploadProgress) {
        state_ = state;
        toldChanged();
    }
    // A finished upload stays listed until it is removed: it keeps neither its last request nor the
    // stream over its source, so what each finished photo leaves behind is only its record.
    if (state == Finished) {
        uploadTask_.reset();
        if (inputStream_) inputStream_->close();
        inputStream_.reset();
    }
    onMain([self = shared_from_this(), report] {
        if (auto owner = self->delegate_.lock()) ((*owner).*report)(self);
    });
}

// Ends the task with a reason and no retry. The reason is stored before the report, so a delegate
// told of the error can already read it.
void UploadObject::failWith(ErrorKind kind) {
    tryTimes_ = 0;
    uploadError_ = kind;
    performDelegate(&UploadObjectDelegate::UploadError, Failed);
}

// --- The steps.

void UploadObject::openSource(std::function<void(std::shared_ptr<platform::InputStream>)> done) {
    const auto url = fileURL();
    if (!url) return done(nullptr);
    if (!url->starts_with(kAssetScheme)) {
        const std::string path = pathOfFileURL(*url);
        return done(path.empty() ? nullptr : std::make_shared<platform::FileInputStream>(path));
    }
    library()->assetForURL(
        *url,
        [weak = weak_from_this(), done](std::shared_ptr<const platform::Asset> asset) {
            auto self = weak.lock();
            if (!self) return;
            if (!asset) {
                self->processAssetNotFound();
                self->failWith(AssetMissing);
                return;
            }
            done(std::make_shared<ALAssetInputStream>(std::move(asset)));
        },
        [weak = weak_from_this()](const platform::Error& error) {
            std::fprintf(stderr, "A problem occured %s\n", error.localizedDescription().c_str());
            if (auto self = weak.lock()) self->failWith(LibraryRefused);
        });
}

void UploadObject::StartFirstUpload(std::uint64_t generation) {
    // The task may have been paused, removed or started again during the delay.
    if (generation != generation_ || state_ != Uploading) return;
    QosCenter::instance().start();
    openSource([weak = weak_from_this(), generation](std::shared_ptr<platform::InputStream> stream) {
        // Hashing reads the whole source, so it is moved to a worker queue whichever thread the
        // source was opened on.
        platform::DispatchQueue::global()->async([weak, stream = std::move(stream), generation] {
            if (auto self = weak.lock()) self->createUploadFileWithStream(stream, generation);
        });
    });
}

// Reads from the stream's current position and neither opens nor closes it; the caller does both.
std::string UploadObject::genHashWithStream(platform::InputStream& stream) {
    return CmnFunc::inputStreamMD5([&stream](std::span<std::uint8_t> buffer) { return stream.read(buffer); });
}

// Hashes and measures the source, looks for a file with the same hash, and asks for a new upload
// file only when there is none. It waits for the main thread on the way, so it belongs on a worker
// queue.
void UploadObject::createUploadFileWithStream(std::shared_ptr<platform::InputStream> stream, std::uint64_t generation) {
    if (!stream) return failWith(SourceUnreadable);
    // Size and digest are taken together, from the bytes as they are when the upload starts: a
    // size noted when the task was queued may belong to a file that was still being written.
    CountingInputStream counted(stream);
    counted.open();
    const std::string md5 = counted.streamStatus() == platform::InputStream::Failed ? "" : genHashWithStream(counted);
    counted.close();
    // Hashing a large source takes time, and a stop in between makes the result useless. Tested
    // before the empty hash, so that a stopped run does not report a failure.
    if (generation != generation_) return;
    // A source that could not be read has no hash: no create request with an empty one.
    if (md5.empty()) return failWith(SourceUnreadable);
    {
        std::lock_guard lock(lock_);
        fileSize_ = counted.bytesRead();
    }

    std::shared_ptr<CARespFile> existing;
    // The owner is asked on the main thread while this one waits, which is why existing and md5
    // can be captured by reference. lock_ must not be held here: a main thread call such as
    // PauseUpload waiting for it would block both threads.
    platform::RunLoop::main().postAndWait([&] {
        if (auto owner = delegate_.lock()) existing = owner->getFileWithHash(md5);
    });
    if (existing) {
        {
            // Stored before the finish is reported, so the delegate finds the file. No bytes are
            // sent in this case.
            std::lock_guard lock(lock_);
            finishedFile_ = existing;
        }
        return performDelegate(&UploadObjectDelegate::UploadFinish, Finished);
    }

    CAReqUploadFile request;
    request.md5 = md5;
    request.fileName = fileName();
    request.lastWrite = fileDate_.value_or(platform::Date{});
    request.localPath = fileURL().value_or("");
    request.size = fileSize_;
    request.opertype = getUploadOperType();
    // -1 stands for a folder not yet resolved. photoFoldId_ gets the same value, so
    // isTransferForPhotoFolder can match the two.
    if (parentFolderId_ == -1) {
        const std::int64_t folder = getDefaultParentFolderId(false);
        parentFolderId_ = folder;
        photoFoldId_ = folder;
    }
    request.parentFolderId = parentFolderId_;
    createUpFile(request, generation);
}

void UploadObject::createUpFile(const CAReqUploadFile& request, std::uint64_t generation) {
    platform::Interceptors::run<void(UploadObject&, const CAReqUploadFile&, std::uint64_t)>(
        className(), "UploadObject::createUpFile",
        [](UploadObject& self, const CAReqUploadFile& req, std::uint64_t gen) {
            // The lock covers both the test and the assignment. StopUpload either comes first and
            // no request is made, or comes later and finds the request to cancel. A reply on
            // another thread waits in holdsRequest until uploadTask_ is set.
            std::lock_guard lock(self.lock_);
            if (gen != self.generation_) return;
            self.uploadTask_ = CloudAPI::instance().createUploadFile(req, self.shared_from_this());
        },
        *this, request, generation);
}

void UploadObject::createUploadFileResponse(CloudAPITask& task, std::shared_ptr<CARespUploadFile> uploadFile,
                                            const CloudAPIError& error) {
    // A reply counts only while its request is the one held in uploadTask_; one from a stopped or
    // replaced request is dropped without a retry.
    if (state_ == Paused || !holdsRequest(task)) return;
    if (error.code != 0 || !uploadFile) return processError(error, &task);
    goOnWithReply(task, uploadFile, false);
}

// The reply tells how many bytes the service already holds, so the source is not hashed again for
// a resumed upload.
void UploadObject::ContinueUpload() {
    std::lock_guard lock(lock_);
    uploadTask_ = CloudAPI::instance().getUploadFileStatus(uploadFileId_, shared_from_this());
}

void UploadObject::getUploadFileStatusResponse(CloudAPITask& task, std::shared_ptr<CARespUploadFileStatus> status,
                                               const CloudAPIError& error) {
    if (!holdsRequest(task)) return;
    if (error.code != 0 || !status) return processError(error, &task);
    goOnWithReply(task, status, true);
}

bool UploadObject::holdsRequest(const CloudAPITask& task) const {
    std::lock_guard lock(lock_);
    return uploadTask_.get() == &task;
}

// Stores the reply and returns whether bytes still have to be sent. With a size of 1000, a status
// of 400 returns true and sending goes on from 400, while a status of 1000 returns false and the
// commit follows at once. If the service already has the data, nothing is sent either.
bool UploadObject::takeReply(const std::shared_ptr<CARespUploadFile>& reply, bool isStatus) {
    std::lock_guard lock(lock_);
    uploadFileId_ = reply->uploadFileId;
    respUploadFile_ = reply;
    if (reply->fileDataExists == 1) return false;
    // The cast is valid only for replies that came through getUploadFileStatusResponse, so
    // isStatus has to match the reply's real type. A create reply leaves the count as it was.
    if (isStatus) current_ = static_cast<const CARespUploadFileStatus&>(*reply).size;
    return fileSize_ <= 0 || current_ != fileSize_;
}

void UploadObject::goOnWithReply(const CloudAPITask& task, const std::shared_ptr<CARespUploadFile>& reply, bool isStatus) {
    std::uint64_t generation = 0;
    bool sendsData = false;
    {
        std::lock_guard lock(lock_);
        // The caller's test released the lock, so the request may have been let go since; the test
        // is repeated in the same locked section that stores the reply.
        if (uploadTask_.get() != &task) return;
        generation = generation_;
        sendsData = takeReply(reply, isStatus);
        // A new upload file is reported before its data or commit is asked for: their answers come
        // on other threads and may be taken before this one goes on, and a report after them would
        // take a finished upload back to uploading.
        if (!isStatus) performDelegate(&UploadObjectDelegate::StartUpload, Uploading);
    }
    // Runs outside the lock with the generation read inside it. Both steps compare that generation
    // again, so a stop in this gap still takes effect.
    if (sendsData)
        sendData(generation);
    else
        commit(generation);
}

void UploadObject::sendData(std::uint64_t generation) {
    openSource([weak = weak_from_this(), generation](std::shared_ptr<platform::InputStream> stream) {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->lock_);
            // Opening an asset can take a while. A stream that arrives after a stop is not stored,
            // so inputStream_ belongs to the current run.
            if (generation != self->generation_) return;
            self->inputStream_ = stream;
        }
        platform::DispatchQueue::global()->async([weak, stream = std::move(stream), generation] {
            if (auto self = weak.lock()) self->uploadFileDataWithStream(stream, generation);
        });
    });
}

// Sends the rest of the source from current_ to the end. With 1000 bytes and 400 already held by
// the service, the offset is 400 and the content length 600.
void UploadObject::uploadFileDataWithStream(std::shared_ptr<platform::InputStream> stream, std::uint64_t generation) {
    if (!stream) return failWith(SourceUnreadable);
    stream->open();
    if (stream->streamStatus() == platform::InputStream::Failed) return failWith(SourceUnreadable);
    // Moves the open stream to the resume offset before the request reads from it; the bytes sent
    // have to start where startOffset says.
    stream->setProperty(platform::Value(current_.load()), platform::kStreamFileCurrentOffsetKey);

    CAReqUploadFileData request;
    request.uploadFileId = uploadFileId_;
    request.startOffset = current_;
    request.contentLength = fileSize_ - current_;
    // The reader holds its own reference, so the stream object lives as long as the request body,
    // even after inputStream_ has been reset.
    request.inputStream = platform::http::StreamBody{
        [stream](std::span<std::uint8_t> buffer) { return stream->read(buffer); }, request.contentLength};
    std::lock_guard lock(lock_);
    // Tested under the lock right before the request is made. The previous request stays in
    // uploadTask_ until it is replaced below, so an empty one means this run has ended.
    if (generation != generation_ || !uploadTask_) return;
    request.fileUploadUrl = respUploadFile_->fileUploadUrl;
    uploadTask_ = CloudAPI::instance().uploadFileData(request, shared_from_this());
}

void UploadObject::uploadFileDataUploadFileIdBytesWritten(CloudAPITask& task, std::int64_t uploadFileId,
                                                          std::int64_t bytesWritten) {
    platform::Interceptors::run<void(UploadObject&, std::int64_t, std::int64_t)>(
        className(), "UploadObject::uploadFileDataUploadFileIdBytesWritten",
        [](UploadObject& self, std::int64_t id, std::int64_t bytes) {
            // Reports for an upload file that startOver has given up carry the old id and are not
            // added to the new count.
            if (id != self.uploadFileId_) return;
            // The value is the number of bytes since the last report, not a total, so it is added
            // to the offset the run started from.
            self.current_ += bytes;
            self.performDelegate(&UploadObjectDelegate::UploadProgress, self.state_);
        },
        *this, uploadFileId, bytesWritten);
}

void UploadObject::uploadFileDataResponse(CloudAPITask& task, std::int64_t, const CloudAPIError& error) {
    if (!holdsRequest(task)) return;
    if (error.code != 0) return processError(error, &task);
    commit(generation_);
}

// Asks the service to turn the sent data into a file. It relies on the stored create or status
// reply for the id and both URLs, so it does nothing when there is no reply or the run has ended.
void UploadObject::commit(std::uint64_t generation) {
    std::lock_guard lock(lock_);
    if (generation != generation_ || !respUploadFile_) return;
    CAReqCommitUploadFile request;
    request.uploadFileId = respUploadFile_->uploadFileId;
    request.fileUploadUrl = respUploadFile_->fileUploadUrl;
    request.setFileCommitUrl(respUploadFile_->fileCommitUrl());
    request.opertype = getUploadOperType();
    uploadTask_ = CloudAPI::instance().commitUploadFile(request, shared_from_this());
}

void UploadObject::commitUploadFileResponse(CloudAPITask& task, std::int64_t, std::shared_ptr<CARespFile> file,
                                            const CloudAPIError& error) {
    if (!holdsRequest(task)) {
        // The service committed the file for a run the task has let go (stopped, started again):
        // the file is in the cloud all the same, so a task not finished or removed takes it.
        const int now = state_;
        if (error.code != 0 || !file || now == Finished || now == Removed) return;
    } else if (error.code != 0 || !file) {
        return processError(error, &task);
    }
    const auto url = fileURL();
    // The file shows its local source as the large icon, and the thumbnail saved under the source
    // URL is cached again under the new file id, so lookups by either key find it.
    if (url && FileSystemManager::instance().getFileMediaType(*file) == 1) {
        file->iconLargeUrl = *url;
        auto& cache = LocalURLCache::sharedLocalURLCache();
        if (const auto thumbnail = cache.cachedDataWithURL(cachedURL()))
            cache.cacheDataWithURL(*thumbnail, Util::iconCacheURLWithFileId(file->fileId, "LocalAsset"));
    }
    {
        // Stored before the finish is reported below, so a delegate told of it can already read
        // finishedFile.
        std::lock_guard lock(lock_);
        finishedFile_ = file;
    }
    if (parentFolderId_ != -1) FileSystemManager::instance().addFiles({file}, parentFolderId_);
    processFinishFile(file);
    performDelegate(&UploadObjectDelegate::UploadFinish, Finished);
}

// Reports the photo backup for every finish that gets here, then hands the file to the auto backup
// only for a checked task whose target is the photo folder. A null file, as processError passes,
// ends after the first part.
void UploadObject::processFinishFile(const std::shared_ptr<CARespFile>& file) {
    onMain([self = shared_from_this()] { self->reportPhotoBackup(); });
    if (!bCheckAuto_ || !file) return;
    // A restored task has no photo folder id, so it is looked up here, and created if needed,
    // before the comparison.
    if (photoFoldId_ == -1) photoFoldId_ = getDefaultParentFolderId(true);
    if (photoFoldId_ != parentFolderId_) return;
    const auto autoBackup = upload_services::autoBackupFinish();
    if (!autoBackup) return;
    autoBackup->addFinishFile(file);
    if (const auto url = fileURL()) autoBackup->addFinishAssetUrl(*url);
}

// Makes the next BeginUpload take the path of a first upload, with a new hash and a new upload
// file.
void UploadObject::startOver() {
    uploadFileId_ = -1;
    // A new upload file holds nothing yet: its data goes from the start.
    current_ = 0;
}

// Sorts a failed request into one of three outcomes: the task counts as finished, it fails at
// once, or it is tried again after a delay. Cases that return have settled the task; those that
// break go on to the retry count below.
void UploadObject::processError(const CloudAPIError& error, CloudAPITask* task) {
    platform::Interceptors::run<void(UploadObject&, const CloudAPIError&, CloudAPITask*)>(
        className(), "UploadObject::processError",
        [](UploadObject& self, const CloudAPIError& err, CloudAPITask*) {
            if (self.treateAsFininishError(err)) {
                self.processFinishFile(nullptr);
                return self.performDelegate(&UploadObjectDelegate::UploadFinish, Finished);
            }
            const std::int64_t code = err.code;
            switch (code) {
            case kFileNotFound:
            case kInvalidParentFolder: {
                // The target folder is gone or not accepted, so the default folder is looked up
                // again, this time created if needed, and a new upload file is made in it.
                const std::int64_t folder = self.getDefaultParentFolderId(true);
                self.parentFolderId_ = folder;
                self.photoFoldId_ = folder;
                self.startOver();
                break;
            }
            case kUploadFileVerifyFailed:
                // The source is read again (size and digest) for one fresh upload; a second
                // mismatch fails the task with its reason instead of sending it again and again.
                if (self.verifyRetried_.exchange(true)) {
                    self.failWith(DigestMismatch);
                    return self.uploadError(err);
                }
                self.startOver();
                break;
            case kUploadFileNotFound:
            case kUploadFileSaveFailed: self.startOver(); break;
            case CloudAPIError::kRequestTimeOut: self.uploadError_ = TimedOut; break;
            // A cancelled request is the result of a stop, and whoever stopped the task sets its
            // state.
            case CloudAPIError::kUserCancelled: return;
            case kInsufficientStorageSpace:
                // No retry can help: the task leaves the running slot as failed.
                self.failWith(NoSpace);
                return self.uploadError(err);
            // Leaves the switch to share the final failure below, where this code is tested by
            // name and so gets no retry.
            case kInfoSecurityErrorCode: self.uploadError_ = ContentRefused; break;
            case kInvalidArgument:
            case kFileTooLarge:
                // The service refuses the file itself (its name, its size): sending it again
                // cannot help, so the task fails at once and is reported once, with the reason.
                std::fprintf(stderr, "upload %s refused: %s\n", self.fileName().c_str(),
                             err.localizedDescription().c_str());
                self.failWith(ServiceRefused);
                return self.uploadError(err);
            default: break;
            }
            // The count is tested before it is raised. Starting from 0, five failures in a row
            // raise it to 5 and are each followed by another try; the sixth finds 5 and fails the
            // task.
            if (self.tryTimes_ > kMaxRetries || code == kInfoSecurityErrorCode) {
                self.tryTimes_ = 0;
                self.performDelegate(&UploadObjectDelegate::UploadError, Failed);
                return self.uploadError(err);
            }
            ++self.tryTimes_;
            if (code == kInvalidSessionKey || code == CloudAPIError::kRequestTimeOut) self.processDiscardError(err);
            // Read now and compared after the delay, so a pause, removal or new start in between
            // cancels the retry.
            const std::uint64_t generation = self.generation_;
            onMain([weak = self.weak_from_this(), generation] {
                platform::DispatchQueue::main()->after(kRetryDelay, [weak, generation] {
                    if (auto task = weak.lock()) task->waitForTry(generation);
                });
            });
        },
        *this, error, task);
}

void UploadObject::waitForTry(std::uint64_t generation) {
    const int now = state_;
    if (generation != generation_ || now == Finished || now == Paused || now == Removed) return;
    // BeginUpload only repeats its report for a task in state Uploading, so the state is changed
    // first to make it really start. It is set directly, without telling the delegate of a pause.
    state_ = Paused;
    BeginUpload(true);
}

// Does nothing by itself: it passes the final error through platform::Interceptors::run under a
// fixed name, after the task has been reported as failed.
void UploadObject::uploadError(const CloudAPIError& error) {
    platform::Interceptors::run<void(UploadObject&, const CloudAPIError&)>(
        className(), "UploadObject::uploadError", [](UploadObject&, const CloudAPIError&) {}, *this, error);
}

void UploadObject::saveThumbnail(const std::string& url, const platform::Asset& asset) {
    // No still image is stored for a source whose URL names the extension GIF. The match is case
    // sensitive.
    if (url.find('?') != std::string::npos && fileURL_ && fileURL_->find("ext=GIF") != std::string::npos) return;
    const auto png = asset.aspectRatioThumbnail().encodePNG();
    if (!png.empty()) LocalURLCache::sharedLocalURLCache().cacheDataWithURL(png, url + "&thumbnail=YES");
}

// --- Archive.

std::string UploadObject::getArchiveString() const {
    platform::KeyedArchiver coder;
    encodeWithCoder(coder);
    const auto bytes = coder.finish();
    return bytes ? base64Encoding(*bytes) : std::string();
}

// The keys have to match those in initWithCoder. Missing optional values are written as empty
// values, so each key is present in every archive. The count of sent bytes is not stored, since a
// resumed upload gets it from the status reply.
void UploadObject::encodeWithCoder(platform::KeyedArchiver& coder) const {
    std::lock_guard lock(lock_);
    const auto object = [&](std::string_view key, const auto& value) {
        if (value)
            coder.encodeValue(key, platform::Value(*value));
        else
            coder.encodeValue(key, platform::Value());
    };
    coder.encodeInt64("uploadFileId", uploadFileId_);
    coder.encodeInt64("state", state_);
    if (fileURL_)
        coder.encodeObject("fileURL", std::make_shared<platform::ArchivedURL>(*fileURL_));
    else
        coder.encodeValue("fileURL", platform::Value());
    coder.encodeInt64("fileSize", fileSize_);
    object("fileDate", fileDate_);
    coder.encodeText("fileName", fileName_);
    object("createUploadDate", createUploadDate_);
    coder.encodeInt64("parentFolderId", parentFolderId_);
    object("fileURLSuffix", fileURLSuffix_);
    object("fileURLPrefix", fileURLPrefix_);
    coder.encodeBool("uploadToDefaultPhotoFolder", uploadToDefaultPhotoFolder_);
}

// Restores the fields and then puts right what cannot outlive a run. Returns false for an
// unreadable value or a path outside the home folder; the object is then only partly filled and
// must not be used.
bool UploadObject::initWithCoder(platform::KeyedUnarchiver& coder) {
    std::lock_guard lock(lock_);
    uploadFileId_ = coder.decodeInt64("uploadFileId");
    state_ = static_cast<int>(coder.decodeInt64("state"));
    if (const auto url = coder.decodeObject<platform::ArchivedURL>("fileURL")) fileURL_ = url->url;
    fileSize_ = coder.decodeInt64("fileSize");
    fileDate_ = coder.decodeDate("fileDate");
    fileName_ = coder.decodeText("fileName").value_or("");
    createUploadDate_ = coder.decodeDate("createUploadDate");
    parentFolderId_ = coder.decodeInt64("parentFolderId");
    fileURLSuffix_ = coder.decodeText("fileURLSuffix");
    fileURLPrefix_ = coder.decodeText("fileURLPrefix");
    uploadToDefaultPhotoFolder_ = coder.decodeBool("uploadToDefaultPhotoFolder");
    // Tested before anything is derived from the decoded values.
    if (coder.failed()) return false;

    photoFoldId_ = -1;
    bCheckAuto_ = false;
    if (state_ == Finished) current_ = fileSize_;
    // No request survives in an archive, so a task saved while running goes back to waiting. Left
    // as Uploading, BeginUpload would only repeat the report and never start it.
    if (state_ == Uploading) state_ = Waiting;
    if (uploadToDefaultPhotoFolder_) uploadFolderInterface_ = upload_services::defaultPhotoFolder();
    if (fileURLPrefix_ || fileURLSuffix_) {
        // The home directory may have moved: the file is found again under the current one, but a
        // suffix that climbs out of it is refused.
        const std::string base = fileURLPrefix_.value_or("") + platform::Sandbox::home();
        const std::string path = base + fileURLSuffix_.value_or("");
        // With base "/data/app", the suffix "/docs/a.jpg" is accepted and "/../other/a.jpg" is
        // refused, which fails the whole restore.
        if (!platform::fs::isInside(base, path)) return false;
        // Replaces the archived URL, which may still name the old home folder. The path is escaped
        // again so that pathOfFileURL reads it back unchanged.
        fileURL_ = fileURLWithPath(path);
    }
    delegate_.reset();
    return true;
}
