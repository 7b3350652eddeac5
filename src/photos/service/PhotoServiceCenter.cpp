/*
 * Hands out three lazily made managers, polls for the photo open state and keeps the record of one
 * upload folder. The poll's timer, request and round number are used on workThread_ and have no
 * lock; the folder fields are shared between threads under folderMutex_. API answers are packed
 * into a dictionary, so that one method can receive them and then run again with them on the work
 * thread. Both kinds of record are archived in the cache directory and looked up there before a
 * request is sent. At sign-out processLogout resets the managers first, then cancelAllTask stops
 * the hub's own work.
 */
#include "photos/service/PhotoServiceCenter.h"

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/CLWorkingThread.h"
#include "photos/service/CloudPhotosManager.h"
#include "photos/service/PhotoAlbumManager.h"
#include "photos/service/PhotoCacheFiles.h"
#include "photos/service/SavePhotoFilesTaskManager.h"
#include "photos/service/WorkerHandOver.h"
#include "platform/foundation/date.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "platform/foundation/user_defaults.h"
#include "storage/Util.h"

namespace {

constexpr const char* kPhotoFolderId = "PhotoFolderId";
constexpr const char* kPhotoFolderName = "PhotoFolderName";
constexpr const char* kAlbumOpenCount = "AlbumOpenCount";
constexpr const char* kDefaultRelativePath = "云相册";
constexpr const char* kOpenState = "PhotoOpenState";
constexpr const char* kOpenStateError = "PhotoOpenStateError";
constexpr const char* kOpenStateRound = "PhotoOpenStateRound";
constexpr std::int64_t kOpenSelectionCalls = 11;

// A cloud error carried through a reply dictionary.
class PscErrorBox : public platform::Object {
public:
    // Wrapping makes the error an Object, which a dictionary value can hold and asObject can find
    // again by type.
    explicit PscErrorBox(CloudAPIError held) : error(std::move(held)) {}
    CloudAPIError error;
};

std::optional<CloudAPIError> pscError(const platform::Dictionary& reply, const char* key) {
    const auto box = reply.at(key).asObject<PscErrorBox>();
    return box ? std::optional(box->error) : std::nullopt;
}

void pscPostOpen(const std::shared_ptr<CARespGetPhotoOpenState>& state) {
    platform::Dictionary info;
    info.set(kQueryPhotoOpenStateKey, platform::Value(state));
    platform::NotificationCenter::defaultCenter().post(kQueryPhotoOpenStateNotification, nullptr, std::move(info));
}

}  // namespace

PhotoServiceCenter& PhotoServiceCenter::instance() { return *sharedInstance(); }

std::shared_ptr<PhotoServiceCenter> PhotoServiceCenter::sharedInstance() {
    static auto* const center = new std::shared_ptr<PhotoServiceCenter>(create());   // never destroyed
    return *center;
}

std::shared_ptr<PhotoServiceCenter> PhotoServiceCenter::create() {
    // The constructor is private, so make_shared cannot reach it. A shared owner is required
    // because callbacks use weak_from_this and the folder request uses shared_from_this.
    return std::shared_ptr<PhotoServiceCenter>(new PhotoServiceCenter());
}

PhotoServiceCenter::PhotoServiceCenter() : workThread_(std::make_shared<CLWorkingThread>("PhotoServiceCenter")) {}

PhotoServiceCenter::~PhotoServiceCenter() {
    // The last owner may be a block on the work thread; cancelAllTask then runs in place.
    cancelAllTask();
    workThread_->cancel();
}

// The block holds a weak reference, so queued work does not keep the center alive and is skipped
// once it is gone. When perform returns false, the work runs at once on the calling thread.
void PhotoServiceCenter::onWorkThread(std::function<void(PhotoServiceCenter&)> work) {
    std::weak_ptr<PhotoServiceCenter> weak = weak_from_this();
    const auto run = [weak, work] {
        if (auto self = weak.lock()) work(*self);
    };
    if (!workThread_->perform(run, false)) work(*this);
}

// --- Managers.

std::shared_ptr<PhotoAlbumManager> PhotoServiceCenter::photoAlbumManager() {
    std::lock_guard lock(managersMutex_);
    if (!curPhotoAlbumManager_) curPhotoAlbumManager_ = PhotoAlbumManager::create();
    return curPhotoAlbumManager_;
}

std::shared_ptr<CloudPhotosManager> PhotoServiceCenter::cloudPhotosManager() {
    std::lock_guard lock(managersMutex_);
    if (!curCloudPhotosManager_) curCloudPhotosManager_ = CloudPhotosManager::create();
    return curCloudPhotosManager_;
}

std::shared_ptr<SavePhotoFilesTaskManager> PhotoServiceCenter::savePhotoTasksManager() {
    std::lock_guard lock(managersMutex_);
    // Created without a download queue, so saves go to the transfer hub's favourite queue.
    if (!curSavePhotoFilesTaskManager_) curSavePhotoFilesTaskManager_ = SavePhotoFilesTaskManager::create();
    return curSavePhotoFilesTaskManager_;
}

// --- Paths.

std::string PhotoServiceCenter::cacheDirectory() {
    // The user's directory is asked for on each call and not kept, so both file paths follow a
    // change of user.
    return photocache::ensureDirectory(Util::currentUserAppDataDirectory() + "/PhotoServiceCache");
}
std::string PhotoServiceCenter::getPhotoOpenStatePath() { return cacheDirectory() + "/photoOpenState.plist"; }
std::string PhotoServiceCenter::getDefaultPhotoFolderCachePath() { return cacheDirectory() + "/defaultPhotoFolder.plist"; }

// --- Open state.

std::shared_ptr<CARespGetPhotoOpenState> PhotoServiceCenter::getPhotoOpenStatus() const {
    const std::string path = getPhotoOpenStatePath();
    if (!platform::fs::exists(path)) return nullptr;
    static const platform::ArchiveReading reading{{"CARespGetPhotoOpenState"}, 0};
    const auto root = platform::KeyedUnarchiver::unarchiveFile(path, reading);
    return root ? root->asObject<CARespGetPhotoOpenState>() : nullptr;
}

void PhotoServiceCenter::savePhotoOpenStatus(const std::shared_ptr<CARespGetPhotoOpenState>& state) const {
    if (state) platform::KeyedArchiver::archiveToFile(getPhotoOpenStatePath(), platform::Value(state));
}

bool PhotoServiceCenter::shouldOpenSelection() {
    auto& defaults = platform::UserDefaults::standard();
    const std::int64_t count = defaults.integerForKey(kAlbumOpenCount);
    // The stored number counts the calls so far: the 11th call reads 10, writes 11 and returns
    // true; the 12th reads 11 and returns false. Nothing more is written after that.
    if (count >= kOpenSelectionCalls) return false;
    defaults.setInteger(count + 1, kAlbumOpenCount);
    return true;
}

void PhotoServiceCenter::queryPhotoOpenStatus() {
    onWorkThread([](PhotoServiceCenter& self) {
        self.stopQueryOpenState_ = false;
        self.processQueryPhotoOpenStatus();
    });
}

void PhotoServiceCenter::stopQueryPhotoOpenStatus() {
    onWorkThread([](PhotoServiceCenter& self) {
        // The flag is needed besides the two cancellations: an answer already on its way can still
        // set a new timer, and the query which that timer starts then ends at the flag.
        self.stopQueryOpenState_ = true;
        CloudAPI::cancelTask(std::exchange(self.queryingOpenStateTask_, nullptr));
        self.invalidateRetry();
    });
}

void PhotoServiceCenter::invalidateRetry() {
    if (auto timer = std::exchange(procTimer_, nullptr)) timer->invalidate();
}

void PhotoServiceCenter::processQueryPhotoOpenStatus() {
    // The cache is checked before the stop flag, so a known open state is announced without a
    // request even after a stop.
    if (auto cached = getPhotoOpenStatus(); cached && cached->openStatus == kOpenStatus) {
        pscPostOpen(cached);
        return;
    }
    if (stopQueryOpenState_) return;
    CloudAPI::cancelTask(std::exchange(queryingOpenStateTask_, nullptr));
    std::weak_ptr<PhotoServiceCenter> weak = weak_from_this();
    const std::int64_t round = static_cast<std::int64_t>(openStateRound_);
    queryingOpenStateTask_ = CAGetPhotoOpenStateBlock().getPhotoOpenLog(
        [weak, round](std::shared_ptr<CARespGetPhotoOpenState> state, const CloudAPIError& error) {
            auto self = weak.lock();
            if (!self) return;
            platform::Dictionary reply;
            if (state) reply.set(kOpenState, platform::Value(state));
            reply.set(kOpenStateError, platform::Value(std::make_shared<PscErrorBox>(error)));
            reply.set(kOpenStateRound, platform::Value(round));
            self->processGetPhotoOpenLogResponse(std::move(reply));
        });
}

void PhotoServiceCenter::processGetPhotoOpenLogResponse(platform::Dictionary reply) {
    // The first pass hands the reply to this same method on the work thread and ends; the steps
    // below touch the timer and the round, which belong to that thread.
    if (photoworker::handOver(*workThread_, weak_from_this(), &PhotoServiceCenter::processGetPhotoOpenLogResponse, reply)) return;
    const platform::Value& round = reply.at(kOpenStateRound);
    // An answer sent in round 0 that arrives after cancelAllTask has raised the round to 1 stops
    // here, before it can touch the timer or a cache file that may by then belong to another user.
    if (round.isInteger() && static_cast<std::uint64_t>(round.toInt()) != openStateRound_) return;
    invalidateRetry();
    const auto state = reply.at(kOpenState).asObject<CARespGetPhotoOpenState>();
    const auto error = pscError(reply, kOpenStateError);
    // Each success saves its record, open or not, but only openStatus 2 ends the poll. A failure
    // leaves the cached file as it was and goes on to the timer, as does a state that is not open.
    if (!error || error->isSuccess()) {
        savePhotoOpenStatus(state);
        if (state && state->openStatus == kOpenStatus) {
            pscPostOpen(state);
            return;
        }
    }
    std::weak_ptr<PhotoServiceCenter> weak = weak_from_this();
    procTimer_ = workThread_->thread()->runLoop().scheduleTimer(kOpenStateRetryDelay, false, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->processQueryPhotoOpenStatus();
    });
}

bool PhotoServiceCenter::hasPendingRetry() const {
    bool pending = false;
    const auto read = [&] { pending = procTimer_ && procTimer_->isValid(); };
    if (!workThread_->perform(read, true)) read();
    return pending;
}

// --- Default photo folder.

std::string PhotoServiceCenter::getDefaultPhotoFolderName() {
    return platform::DateFormatter("yyyyMM").string(platform::currentDate());
}

std::string PhotoServiceCenter::getDefaultPhotoFolderRelativePath() {
    // Filled on demand because cancelAllTask empties it. The mutex is not recursive, so a caller
    // must not already hold it.
    std::lock_guard lock(folderMutex_);
    if (defPhotoFolderRelativePath_.empty()) defPhotoFolderRelativePath_ = kDefaultRelativePath;
    return defPhotoFolderRelativePath_;
}

void PhotoServiceCenter::getCloudPhotoAlbumDefaultPath(
    const std::function<void(const std::string&, const std::string&)>& block) {
    if (!block) return;
    const std::string name = getDefaultPhotoFolderName();
    block(name, "云盘/我的图片/" + getDefaultPhotoFolderRelativePath() + "/" + name);
}

std::int64_t PhotoServiceCenter::getDefaultPhotoFolderId(bool force) {
    // Fetched before the lock is taken, because this call locks folderMutex_ itself.
    const std::string relativePath = getDefaultPhotoFolderRelativePath();
    std::lock_guard lock(folderMutex_);
    // The file is read again on each call; dropping the copy in memory first keeps an earlier
    // user's record from being used when the file is missing.
    photoFolderInfoDict_.reset();
    const std::string path = getDefaultPhotoFolderCachePath();
    if (platform::fs::exists(path))
        if (const auto root = platform::KeyedUnarchiver::unarchiveFile(path, platform::ArchiveReading{}))
            if (const platform::Dictionary* record = root->asDictionary()) photoFolderInfoDict_ = *record;
    const std::string name = getDefaultPhotoFolderName();
    std::int64_t result = -1;
    if (photoFolderInfoDict_) {
        const platform::Value& id = photoFolderInfoDict_->at(kPhotoFolderId);
        // The id counts only under this month's name, so a record from last month leaves the
        // result at -1 and leads to a new creation.
        if (id.isInteger() && photoFolderInfoDict_->at(kPhotoFolderName).asText() == name) {
            result = id.toInt();
            // With force the known id is still returned at the end, but a creation is started as
            // well.
            if (!force) return result;
        }
    }
    // The task is stored under the lock, so an answer on another thread waits in
    // createFolderResponse until it can be compared with this field. For the same reason the
    // answer must not arrive on this thread within the createFolder call.
    if (!createDefaultPhotoFolderTask_)
        createDefaultPhotoFolderTask_ =
            CloudAPI::instance().createFolder(kPictureFolderId, relativePath, name, shared_from_this());
    return result;
}

void PhotoServiceCenter::createFolderResponse(CloudAPITask& task, const std::string& relativePath,
                                              std::shared_ptr<CARespFile> folder, std::int64_t destParentFolderId,
                                              const CloudAPIError& error) {
    {
        std::lock_guard lock(folderMutex_);
        // Only the task that has answered is cleared: a late answer of a cancelled creation must
        // not wipe out a newer one and let another request start beside it.
        if (createDefaultPhotoFolderTask_.get() == &task) createDefaultPhotoFolderTask_.reset();
    }
    platform::Dictionary reply;
    reply.set("error", platform::Value(std::make_shared<PscErrorBox>(error)));
    if (folder) reply.set("folder", platform::Value(folder));
    reply.set("relativePath", platform::Value(relativePath));
    reply.set("destParentFolderId", platform::Value(destParentFolderId));
    processCreateFolderResponse(std::move(reply));
}

void PhotoServiceCenter::processCreateFolderResponse(platform::Dictionary reply) {
    if (photoworker::handOver(*workThread_, weak_from_this(), &PhotoServiceCenter::processCreateFolderResponse, reply)) return;
    const auto error = pscError(reply, "error");
    const auto folder = reply.at("folder").asObject<CARespFile>();
    const platform::Value& parent = reply.at("destParentFolderId");
    if ((error && !error->isSuccess()) || !folder || !parent.isInteger() || parent.toInt() != kPictureFolderId) return;
    std::lock_guard lock(folderMutex_);
    if (!photoFolderInfoDict_) photoFolderInfoDict_.emplace();
    platform::Dictionary& record = *photoFolderInfoDict_;
    const platform::Value& id = record.at(kPhotoFolderId);
    if (id.isInteger() && id.toInt() == folder->fileId && record.at(kPhotoFolderName).asText() == folder->fileName) return;
    // The name comes from the answer and is not worked out anew. If the month has changed since
    // the request, the record keeps the old month and the next lookup does not match it.
    record.set(kPhotoFolderId, platform::Value(folder->fileId));
    record.set(kPhotoFolderName, platform::Value(folder->fileName));
    platform::KeyedArchiver::archiveToFile(getDefaultPhotoFolderCachePath(), platform::Value(record));
}

// --- Sign-out.

void PhotoServiceCenter::processLogout() {
    std::shared_ptr<SavePhotoFilesTaskManager> saver;
    std::shared_ptr<PhotoAlbumManager> albums;
    std::shared_ptr<CloudPhotosManager> timeline;
    {
        // Only the pointers are copied under the lock. The managers are called without it, so they
        // can ask this hub for one another, and one that was never used is not created just to be
        // reset.
        std::lock_guard lock(managersMutex_);
        saver = curSavePhotoFilesTaskManager_;
        albums = curPhotoAlbumManager_;
        timeline = curCloudPhotosManager_;
    }
    if (saver) saver->clearAllTask();
    if (albums) albums->processLogout();
    if (timeline) timeline->processLogout();
    cancelAllTask();
}

void PhotoServiceCenter::cancelAllTask() {
    // The timer belongs to the work thread's loop: it is stopped there, and the sign-out waits.
    const auto stopPoll = [this] {
        // Capturing this is enough because the call waits for the block, and a weak reference
        // would not do: in the destructor it can no longer be locked.
        ++openStateRound_;
        invalidateRetry();
        CloudAPI::cancelTask(std::exchange(queryingOpenStateTask_, nullptr));
    };
    if (!workThread_->perform(stopPoll, true)) stopPoll();
    std::shared_ptr<CloudAPITask> creation;
    {
        std::lock_guard lock(folderMutex_);
        // Taken out under the lock but cancelled after its release, so the API is not called with
        // folderMutex_ held. The record is dropped from memory only; its file stays for the next
        // lookup.
        creation = std::exchange(createDefaultPhotoFolderTask_, nullptr);
        defPhotoFolderRelativePath_.clear();
        photoFolderInfoDict_.reset();
    }
    CloudAPI::cancelTask(creation);
}
