/*
 * Adds listener reports, the move into the kept folder and the photo save on top of the base
 * queue. Methods that change the list first offer themselves to perform; when it takes the call
 * over, the same method runs again from the lambda and does its work there. The base class does
 * the list work, and the listener is told afterwards. A finished task goes from the main thread to
 * a global queue for the move, then back to main for the reports, while the photo save goes on
 * separately. The listener is held weakly, so it is locked at each use and skipped once gone.
 */
#include "transfer/engine/FavoriteDownloadManager.h"

#include <atomic>
#include <mutex>

#include "platform/device/photo_album_writer.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "storage/FavoritedFileCache.h"
#include "storage/Util.h"
#include "transfer/engine/DownloadToasts.h"
#include "transfer/engine/FavoriteKeptOfflineQueue.h"
#include "transfer/engine/SaveDownloadPhotosManager.h"

namespace fs = platform::fs;

namespace {

constexpr const char* kLoginNotification = "UMUserLoginDidFinishedNotification";
constexpr const char* kLogoutNotification = "UMUserLogoutDidFinishedNotification";
constexpr double kToastInterval = 30;

// Atomic because setCurrent may replace the pointer while another thread reads it through current.
std::atomic<std::shared_ptr<FavoriteDownloadManager>>& currentQueue() {
    static auto* const queue = new std::atomic<std::shared_ptr<FavoriteDownloadManager>>;   // never destroyed
    return *queue;
}

// Into the kept-offline folder, under the task's file name; a failed move leaves the file.
// The hand-over (on the queue's worker) and the finish report (on a global queue) both move a
// handed-over task's file: one at a time, so that neither sees the file moved but the task's path
// not yet changed.
void moveIntoKeptFolder(const DownloadObjectPtr& task) {
    static std::mutex moving;
    const std::lock_guard lock(moving);
    // A task that left the finished state before this ran, for instance one now at kStateRemoved
    // (5), keeps its file where it is.
    if (task->state() != DownloadObject::kStateFinished) return;
    const auto kept = FavoritedFileCache::currentCache().cachePathForFileId(task->fileId);
    if (!kept) return;
    const auto present = task->getFilePath();
    // The conditions run left to right with the move last, so the path changes only after the file
    // has really moved. When the second of two callers gets the lock, the task's path already
    // equals the kept path and nothing happens. A file already at the kept path is not
    // overwritten.
    if (present && *present != *kept && fs::exists(*present) && !fs::exists(*kept) && fs::moveItem(*present, *kept))
        task->changeFilePath(*kept);
}

}  // namespace

FavoriteDownloadManager::FavoriteDownloadManager(std::weak_ptr<DownloadManagerDelegate> downloadDelegate,
                                                 std::shared_ptr<SavePhotosInterface> savePhotosInterface)
    : DownloadManager("FavoriteDownloadManager"),
      downloadDelegate_(std::move(downloadDelegate)),
      savePhotosInterface_(std::move(savePhotosInterface)) {
    setFavorite();
}

FavoriteDownloadManager::~FavoriteDownloadManager() { removeNotify(); }

void FavoriteDownloadManager::setCurrent(std::shared_ptr<FavoriteDownloadManager> queue) {
    // Uses the pointer before the next line moves it away; swapping the two lines would register
    // nothing.
    KeptOfflineQueue::registerQueue(queue ? std::make_shared<FavoriteKeptOfflineQueue>(queue) : nullptr);
    currentQueue().store(std::move(queue));
}

std::shared_ptr<FavoriteDownloadManager> FavoriteDownloadManager::current() { return currentQueue().load(); }

void FavoriteDownloadManager::addNotify() {
    if (bAddNty_) return;
    bAddNty_ = true;
    // The observers hold the queue weakly: a strong capture, stored in a token the queue itself
    // owns, could keep the queue alive for good. shared_from_this also rules out calling this from
    // the constructor.
    const std::weak_ptr<DownloadManager> weak = shared_from_this();
    auto& center = platform::NotificationCenter::defaultCenter();
    loginToken_ = center.observe(kLoginNotification, nullptr, [weak](const platform::Notification&) {
        if (const auto self = weak.lock()) self->reloadDownloadList();
    });
    logoutToken_ = center.observe(kLogoutNotification, nullptr, [weak](const platform::Notification&) {
        if (const auto self = weak.lock()) self->removeAll();
    });
}

void FavoriteDownloadManager::removeNotify() {
    if (!bAddNty_) return;
    bAddNty_ = false;
    loginToken_.reset();
    logoutToken_.reset();
}

std::string FavoriteDownloadManager::downloadDirectory() {
    // Formed anew at each call, so the result follows the user who is current at that moment.
    const std::string directory = fs::join(Util::currentUserDocumentDirectory(), "download");
    fs::createDirectory(directory);
    return directory;
}

void FavoriteDownloadManager::reloadDownloadListOnThread() {
    DownloadManager::reloadDownloadListOnThread();
    if (const auto listener = downloadDelegate_.lock()) listener->onFinishReloadDownloadList(listCopy());
}

// --- Adding

void FavoriteDownloadManager::InsertDownload(std::shared_ptr<CARespFile> file, std::uint64_t index, bool savePhoto,
                                             Result onResult) {
    // Marked before the download can begin: a small file may finish, and be looked up for the
    // album, before the insertion reports back. A failed insertion takes the mark back.
    const auto photos = savePhoto && file && file->fileId != 0 ? savePhotosInterface_ : nullptr;
    // Read now because the file pointer is moved into the base call below, and the callback still
    // needs the id to take the mark back.
    const std::int64_t fileId = file ? file->fileId : 0;
    if (photos) photos->markSavePhotoFileId(fileId);
    DownloadManager::InsertDownload(std::move(file), index,
                                    [photos, fileId, onResult = std::move(onResult)](std::optional<DownloadObjectList> list) {
                                        // No list and an empty list both count as a failed
                                        // insertion.
                                        if (photos && (!list || list->empty())) photos->cacnelSavePhotoFileId(fileId);
                                        if (onResult) onResult(std::move(list));
                                    });
}

void FavoriteDownloadManager::InsertDownloadTask(std::shared_ptr<DownloadTaskInfo> info) {
    // Refused on the calling thread, before any hand-over. The info pointer itself must not be
    // null.
    if (!info->file || info->file->fileId == 0) {
        if (info->onResult) info->onResult(std::nullopt);
        return;
    }
    if (perform([self = shared_from_this(), info] { self->InsertDownloadTask(info); })) return;
    // The list has to be loaded before the lookup, or a file it already holds would look new and
    // be announced as added.
    if (!hasList()) reloadDownloadListOnThread();
    if (!findInList(info->file->fileId)) {
        // Wraps the caller's callback for a new file only. The listener hears first, then the
        // caller; without a list only the caller is told.
        info->onResult = [listener = downloadDelegate_, onResult = std::move(info->onResult)](std::optional<DownloadObjectList> list) {
            if (const auto delegate = listener.lock(); delegate && list) delegate->onAddDownLoads(*list);
            if (onResult) onResult(std::move(list));
        };
    }
    DownloadManager::InsertDownloadTask(std::move(info));
}

void FavoriteDownloadManager::addObjToDownloadList(DownloadObjectPtr task) {
    addDownloadBlockContainer(std::make_shared<DownloadTaskBlockContainer>(DownloadTaskBlockContainer{std::move(task), {}}));
}

void FavoriteDownloadManager::addObjToDownloadListCompelete(DownloadObjectPtr task,
                                                            std::function<void(DownloadObjectList)> onResult) {
    addDownloadBlockContainer(
        std::make_shared<DownloadTaskBlockContainer>(DownloadTaskBlockContainer{std::move(task), std::move(onResult)}));
}

void FavoriteDownloadManager::addDownloadBlockContainer(std::shared_ptr<DownloadTaskBlockContainer> container) {
    // The cast is needed because shared_from_this yields the base type, which does not declare
    // this method.
    if (perform([self = shared_from_this(), container] {
            std::static_pointer_cast<FavoriteDownloadManager>(self)->addDownloadBlockContainer(container);
        }))
        return;
    processAddObjToDownloadList(container->task, [this](const DownloadObjectPtr& added) {
        if (const auto listener = downloadDelegate_.lock()) listener->onAddDownLoads({added});
    });
    // A finished download handed over is in the kept folder by the time the caller hears back.
    if (container->task) moveIntoKeptFolder(container->task);
    // Runs for a null task too, so the caller still gets the current list.
    if (container->onResult) container->onResult(listCopy());
}

// --- Removing

void FavoriteDownloadManager::RemoveDownloads(DownloadObjectList tasks) {
    if (perform([self = shared_from_this(), tasks] { self->RemoveDownloads(tasks); })) return;
    // The marks go first, so that a removed task's photo is no longer looked up as wanted.
    if (savePhotosInterface_)
        for (const auto& task : tasks) savePhotosInterface_->cacnelSavePhotoFileId(task->fileId);
    DownloadManager::RemoveDownloads(tasks);
    if (const auto listener = downloadDelegate_.lock()) listener->onRemoveDownLoads(tasks);
}

void FavoriteDownloadManager::RemoveDownloadWithNoStop(DownloadObjectPtr task) {
    if (perform([self = shared_from_this(), task] { self->RemoveDownloadWithNoStop(task); })) return;
    DownloadManager::RemoveDownloadWithNoStop(task);
    if (const auto listener = downloadDelegate_.lock()) listener->onRemoveDownLoads({task});
}

void FavoriteDownloadManager::_RemoveDownload(DownloadObjectPtr task) {
    if (perform([self = shared_from_this(), task] { self->_RemoveDownload(task); })) return;
    DownloadManager::_RemoveDownload(task);
    if (const auto listener = downloadDelegate_.lock()) listener->onRemoveDownLoads({task});
}

void FavoriteDownloadManager::removeAll() {
    if (perform([self = shared_from_this()] { self->removeAll(); })) return;
    // Walks a copy, so the loop does not depend on the list staying unchanged while tasks stop.
    // The tasks are stopped before the list is forgotten, since afterwards they could not be
    // reached through it.
    for (const auto& task : listCopy()) task->StopDownload();
    clearSlot();
    forgetList();
}

void FavoriteDownloadManager::updateLastDownloadDate(DownloadObjectPtr task) {
    if (perform([self = shared_from_this(), task] { self->updateLastDownloadDate(task); })) return;
    DownloadManager::updateLastDownloadDate(task);
    // The body runs on the worker, but the listener expects finish reports on the main thread.
    platform::DispatchQueue::main()->async([listener = downloadDelegate_, task] {
        if (const auto delegate = listener.lock()) delegate->onDownLoadFinish(task);
    });
}

// --- Task reports

void FavoriteDownloadManager::DownloadStateChanged(const DownloadObjectPtr& task) {
    // The base queue goes first, so the listener sees its state already updated.
    DownloadManager::DownloadStateChanged(task);
    if (const auto listener = downloadDelegate_.lock()) listener->onDownLoadStateChange(task);
}

void FavoriteDownloadManager::DownloadData(const DownloadObjectPtr& task) {
    DownloadManager::DownloadData(task);
    if (const auto listener = downloadDelegate_.lock()) listener->onDownLoadProgress(task);
}

void FavoriteDownloadManager::DownloadError(const DownloadObjectPtr& task) {
    DownloadManager::DownloadError(task);
    if (const auto listener = downloadDelegate_.lock()) listener->onDownLoadError(task);
}

// The base class's finish handling is put off until the move has been tried, so it and the
// listener see the task's final path. The strong self keeps the queue alive through both hops. The
// photo save does not wait for the main-thread block, so the two have no fixed order.
void FavoriteDownloadManager::DownloadFinish(const DownloadObjectPtr& task) {
    auto self = std::static_pointer_cast<FavoriteDownloadManager>(shared_from_this());
    platform::DispatchQueue::global()->async([self, task] {
        moveIntoKeptFolder(task);
        platform::DispatchQueue::main()->async([self, task] {
            self->DownloadManager::DownloadFinish(task);
            if (const auto listener = self->downloadDelegate_.lock()) listener->onDownLoadFinish(task);
        });
        self->savePhotoIfMarked(task);
    });
}

// --- Photos

void FavoriteDownloadManager::savePhotoIfMarked(const DownloadObjectPtr& task) {
    if (!savePhotosInterface_ || !savePhotosInterface_->shoudSavePhotoFileId(task->fileId)) return;
    savePhotoForDownloadList({task});
}

void FavoriteDownloadManager::savePhotoForDownloadList(const DownloadObjectList& tasks) {
    if (!savePhotosInterface_) return;
    const std::weak_ptr<DownloadManager> weak = shared_from_this();
    // Each task gets its own save and its own answer; three photos give up to three calls of
    // displaySavePhotoError, which thins out the toasts.
    for (const auto& task : tasks)
        savePhotosInterface_->savePhotoFileId(task->fileId, [weak](const std::optional<std::string>& url,
                                                                   const std::optional<platform::Error>& error) {
            if (const auto self = std::static_pointer_cast<FavoriteDownloadManager>(weak.lock()))
                self->displaySavePhotoError(error, url);
        });
}

void FavoriteDownloadManager::displaySavePhotoError(const std::optional<platform::Error>& error,
                                                    const std::optional<std::string>&) {
    const std::weak_ptr<DownloadManager> weak = shared_from_this();
    // No error becomes 0, which falls through to the success toast.
    const std::int64_t code = error ? error->code : 0;
    // The two toast times are touched only inside this block, on the main thread, so they need no
    // lock.
    platform::DispatchQueue::main()->async([weak, code] {
        const auto self = std::static_pointer_cast<FavoriteDownloadManager>(weak.lock());
        if (!self) return;
        const double now = platform::Clock::current().now();
        // The two ranges meet, so together they cover -3300 down to -3312, both ends included.
        const bool failure = code == -1 || (code <= -3300 && code >= -3304) || (code <= -3305 && code >= -3312);
        auto& last = failure ? self->savePhotoErrorTipTime_ : self->savePhotoSuccessTipTime_;
        // With a toast shown at 100 s, one of the same kind at 120 s is dropped and one at 130 s
        // appears. A dropped toast does not renew the time, so a steady stream still shows one now
        // and then.
        if (last && now - *last < kToastInterval) return;
        last = now;
        // Tested ahead of the general failure, so a full device gets its own text.
        if (code == platform::kAssetsLibraryWriteDiskSpaceError)
            showDownloadToast(DownloadToastKind::Warning, "手机空间已满");
        else if (failure)
            showDownloadToast(DownloadToastKind::Fail, "存本地失败");
        else
            showDownloadToast(DownloadToastKind::OK, "存本地成功");
    });
}
