/*
 * Turns a list's files and visible window into queued thumbnail downloads and hands the results to
 * whoever asked. A source, window or network change picks a strategy by link type, whose row lists
 * become tasks indexed by load URL. Tasks move from a waiting list to a running list and onto the
 * operation queue, and each finished run comes back through urlPreloadTaskFinish(), which frees
 * the slot, answers the block and starts the next one. The index, the lists and the window are
 * changed in blocks on the serial queue, so those blocks need no lock, while each task guards its
 * own download state with a mutex. Once cancelAllTask() has set stopped_, the loader takes no new
 * work.
 */
#include "photos/service/ImageUrlPreLoadManager.h"

#include <algorithm>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/LocalURLCache.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"

namespace {

using IuplTaskList = std::vector<std::shared_ptr<UrlPreLoadTask>>;

// Both ends are inclusive and out-of-range ends are clipped: with 5 rows, first 3 and last 9 give
// rows 3 and 4, and first -2 starts at row 0. A last below first gives an empty list, which the
// strategies use for "nothing to load".
PreLoadFileList iuplSlice(const PreLoadFileList& source, std::int64_t first, std::int64_t last) {
    PreLoadFileList files;
    for (std::int64_t i = std::max<std::int64_t>(first, 0); i <= last && i < static_cast<std::int64_t>(source.size()); ++i)
        files.push_back(source[static_cast<std::size_t>(i)]);
    return files;
}

// Compares pointers, not addresses, so a newer task for the same URL is not mistaken for this one.
// Callers use the result to learn whether the task was really in that list before moving or
// answering it.
bool iuplRemove(IuplTaskList& list, const std::shared_ptr<UrlPreLoadTask>& task) {
    const auto it = std::find(list.begin(), list.end(), task);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

// --- Strategies.

void LoadTaskStrategy::setBeginPos(std::int64_t beginPos, std::int64_t endPos, std::int64_t pageSize) {
    beginPos_ = beginPos;
    endPos_ = endPos;
    pageSize_ = pageSize;
}

// A new strategy starts with 0, 0, 0, so that window counts as unchanged until another one has
// been set.
bool LoadTaskStrategy::noChangeForBeginPos(std::int64_t beginPos, std::int64_t endPos, std::int64_t pageSize) const {
    return beginPos == beginPos_ && endPos == endPos_ && pageSize == pageSize_;
}

PreLoadFileList LoadTaskStrategy::getSourceShouldLoadImmediate(const PreLoadFileList&) const { return {}; }
PreLoadFileList LoadTaskStrategy::getSourceShouldPerLoad(const PreLoadFileList&) const { return {}; }

PreLoadFileList ImageLoadTaskWifi::getSourceShouldLoadImmediate(const PreLoadFileList& source) const {
    return iuplSlice(source, beginPos_, endPos_);
}

// Rows before the window come first, then those after it, each part in list order. With 10 rows
// and the window 3 to 5 the result is 0, 1, 2, 6, 7, 8, 9. A window starting at row 0 has no part
// before it, and one ending at the last row has none after it.
PreLoadFileList ImageLoadTaskWifi::getSourceShouldPerLoad(const PreLoadFileList& source) const {
    const auto count = static_cast<std::int64_t>(source.size());
    PreLoadFileList files;
    if (beginPos_ > 0 && beginPos_ < count) files = iuplSlice(source, 0, beginPos_ - 1);
    if (endPos_ > beginPos_ && endPos_ < count - 1) {
        const PreLoadFileList after = iuplSlice(source, endPos_ + 1, count - 1);
        files.insert(files.end(), after.begin(), after.end());
    }
    return files;
}

PreLoadFileList ImageLoadTaskWwan::getSourceShouldLoadImmediate(const PreLoadFileList& source) const {
    return iuplSlice(source, beginPos_, endPos_);
}

PreLoadFileList ImageLoadTaskWwan::getSourceShouldPerLoad(const PreLoadFileList& source) const {
    const auto count = static_cast<std::int64_t>(source.size());
    // An end outside the list, as with an empty source, gives no pre-loads. Otherwise the page is
    // cut at the end of the list: with 20 rows and a page of 5, endPos_ 9 gives rows 9 to 13,
    // while endPos_ 18 gives min(5, 2) = 2 rows, 18 and 19. A page of 0 makes the last index
    // smaller than the first, so the slice is empty.
    if (pageSize_ < 0 || endPos_ >= count || endPos_ < 0) return {};
    const std::int64_t take = std::min(pageSize_, count - endPos_);
    return iuplSlice(source, endPos_, endPos_ + take - 1);
}

// --- One download.

UrlPreLoadTask::UrlPreLoadTask(std::string loadUrl, std::string cacheUrl, std::weak_ptr<UrlPreLoadTaskDelegate> delegate)
    : loadUrl_(std::move(loadUrl)), cacheUrl_(std::move(cacheUrl)), taskDelegate_(std::move(delegate)) {}

UrlPreLoadTask::~UrlPreLoadTask() { cancel(); }

std::optional<platform::Data> UrlPreLoadTask::getLoadData() const {
    // The copy is made under the lock because cancel() may clear the data from another thread.
    std::lock_guard lock(lock_);
    return receivedata_;
}

// Can arrive at any stage of main(): before an attempt, during a transfer or in the pause between
// two attempts. The flag stops the next step, the exchange's cancel reaches the running transfer,
// and the notify ends the pause early.
void UrlPreLoadTask::cancel() {
    platform::Operation::cancel();
    std::shared_ptr<platform::http::Exchange> exchange;
    {
        std::lock_guard lock(lock_);
        stopped_ = true;
        receivedata_.reset();
        // The exchange is copied out so that it stays alive when attempt() resets the member, and
        // so that it is cancelled without holding lock_, which attempt() needs to finish.
        exchange = exchange_;
    }
    if (exchange) exchange->cancel();
    wake_.notify_all();
}

// False covers a failed transfer as well as a cancel; main() tells them apart through waitRetry().
// The try is counted before the transfer, so a failed one counts too, but a task already cancelled
// uses up no try.
bool UrlPreLoadTask::attempt() {
    std::shared_ptr<platform::http::Exchange> exchange;
    {
        std::lock_guard lock(lock_);
        if (stopped_ || isCancelled()) return false;
        // Published under the same lock as the stop check: a cancel either comes first and no
        // transfer starts, or comes later and finds this exchange.
        exchange_ = std::make_shared<platform::http::Exchange>();
        exchange = exchange_;
        ++tryTimes_;
    }
    platform::http::Request request;
    request.url = loadUrl_;
    request.timeoutSeconds = 30;
    platform::http::Result result = exchange->perform(request);
    // The transfer ran without the lock, so that cancel() could get in meanwhile. The stop check
    // is therefore repeated, and the lock is then held through the store, so a cancel seen here
    // leaves neither a cached file nor data in the task.
    std::lock_guard lock(lock_);
    exchange_.reset();
    if (stopped_ || isCancelled()) return false;
    // Only a complete 2xx body is a thumbnail; error pages and broken transfers are failed attempts.
    if (!result.ok() || !result.response || result.response->status < 200 || result.response->status > 299) return false;
    // Must come before the next statement, which moves the body away.
    LocalURLCache::sharedLocalURLCache().cacheDataWithURL(result.body, cacheUrl_);
    receivedata_ = std::move(result.body);
    return true;
}

bool UrlPreLoadTask::waitRetry() {
    auto& clock = platform::Clock::current();
    std::unique_lock lock(lock_);
    // The deadline is fixed once, so an early wake-up goes back to waiting for the remaining time
    // instead of starting a new full delay.
    const std::int64_t deadline = platform::Clock::later(clock.monotonicNanos(), kRetryDelay);
    const auto ready = [&] { return stopped_ || isCancelled() || clock.monotonicNanos() >= deadline; };
    while (!ready()) clock.waitUntil(lock, wake_, deadline, ready);
    return !stopped_ && !isCancelled();
}

// Without a load address or a network nothing is downloaded, but the run still ends with the
// report to the delegate.
void UrlPreLoadTask::main() {
    if (!loadUrl_.empty() && NetWorkManager::instance().networkStatus() != 0) {
        // The cache is asked again at run time, since the picture may have been stored while this
        // task was waiting for a slot.
        if (auto cached = LocalURLCache::sharedLocalURLCache().cachedDataWithURL(cacheUrl_)) {
            std::lock_guard lock(lock_);
            if (!stopped_) receivedata_ = std::move(cached);
        } else {
            // Three failures mean two pauses: after tries 1 and 2 the count is below kMaxAttempts
            // and waitRetry() runs, after try 3 the loop ends. After a cancel, waitRetry() returns
            // false at once, so no further try is made.
            while (!attempt()) {
                bool more = false;
                {
                    std::lock_guard lock(lock_);
                    more = tryTimes_ < kMaxAttempts;
                }
                if (!more || !waitRetry()) break;
            }
            std::lock_guard lock(lock_);
            tryTimes_ = 0;
        }
    }
    // Reported after success, failure and cancel alike, because the loader frees the running slot
    // and drops the index entry only on this call. If the loader is gone, the weak pointer is
    // empty and the result goes nowhere. shared_from_this() requires the task to be held by a
    // shared_ptr.
    if (auto delegate = taskDelegate_.lock()) delegate->urlPreloadTaskFinish(shared_from_this());
}

// --- The loader.

std::shared_ptr<ImageUrlPreLoadManager> ImageUrlPreLoadManager::create() {
    // The constructor is private, which rules out make_shared. The observer is added in a second
    // step because weak_from_this() is still empty inside the constructor.
    std::shared_ptr<ImageUrlPreLoadManager> manager(new ImageUrlPreLoadManager());
    manager->observeNetwork();
    return manager;
}

ImageUrlPreLoadManager::ImageUrlPreLoadManager()
    : workingQueue_(platform::DispatchQueue::serial("ImageUrlPreLoadManagerQueue")),
      operationQue_(std::make_unique<platform::OperationQueue>("ImageUrlPreLoadManager", kMaxRunning)),
      wifiStrategy_(std::make_unique<ImageLoadTaskWifi>()),
      wwanStrategy_(std::make_unique<ImageLoadTaskWwan>()) {}

ImageUrlPreLoadManager::~ImageUrlPreLoadManager() {
    networkToken_.reset();
    // The last owner may be a block on the queue: the tasks are dropped here, without the queue.
    cancelAllTask();
}

// The callback holds the loader weakly, so being registered does not keep it alive. The status is
// read when the notification arrives and carried into the block, so the block works with that
// value however late it runs.
void ImageUrlPreLoadManager::observeNetwork() {
    networkToken_ = platform::NotificationCenter::defaultCenter().observe(
        platform::kNetworkReachabilityChangedNotification, nullptr, [weak = weak_from_this()](const platform::Notification&) {
            auto self = weak.lock();
            if (!self) return;
            // The link type the notification announces (the network manager re-tests afterwards).
            const auto status = static_cast<std::int32_t>(platform::Reachability::networkStatus());
            self->workingQueue_->async([weak, status] {
                auto me = weak.lock();
                if (!me || me->stopped_) return;
                // Waiting pre-loads were chosen by the old link's rules, so they go before the
                // list is built again. From Wi-Fi to cellular, this leaves one page waiting
                // instead of the whole list. Running downloads are not touched here.
                me->dropWaiting();
                me->updateSource(me->sourceList_, status);
            });
        });
}

// The queue is serial, so the empty block runs after everything queued earlier. Downloads already
// on the operation queue are not waited for.
void ImageUrlPreLoadManager::syncQueue() { workingQueue_->sync([] {}); }

// The first address present wins, small before 600. The cache address is built from the file id
// and a size name rather than from the load address, so a stored picture is still found when the
// load address changes.
std::optional<std::pair<std::string, std::string>> ImageUrlPreLoadManager::addressesOf(const CARespFile& file) {
    if (!file.iconSmallUrl.empty())
        return std::pair(file.iconSmallUrl, Util::iconCacheURLWithFileId(file.fileId, "smallUrl"));
    if (!file.icon600maxUrl.empty())
        return std::pair(file.icon600maxUrl, Util::iconCacheURLWithFileId(file.fileId, "max600"));
    return std::nullopt;
}

// Uses the cover's file id with the same "smallUrl" name as the file version above, so a cover and
// a list row of the same file share one cached small picture.
std::optional<std::pair<std::string, std::string>> ImageUrlPreLoadManager::addressesOf(const CARespAlbumInfo& album) {
    if (!album.smallUrl.empty())
        return std::pair(album.smallUrl, Util::iconCacheURLWithFileId(album.coverFileId, "smallUrl"));
    if (!album.largeUrl.empty())
        return std::pair(album.largeUrl, Util::iconCacheURLWithFileId(album.coverFileId, "largeUrl"));
    return std::nullopt;
}

// Both strategies get each window, so a change of link type can use the current one straight away.
// They are null once cancelAllTask() has run.
void ImageUrlPreLoadManager::setWindow(std::int64_t beginPos, std::int64_t endPos, std::int64_t pageSize) {
    if (wifiStrategy_) wifiStrategy_->setBeginPos(beginPos, endPos, pageSize);
    if (wwanStrategy_) wwanStrategy_->setBeginPos(beginPos, endPos, pageSize);
}

void ImageUrlPreLoadManager::resetImageSource(PreLoadFileList source, std::int64_t beginPos, std::int64_t endPos,
                                              std::int64_t pageSize) {
    workingQueue_->async([weak = weak_from_this(), source = std::move(source), beginPos, endPos, pageSize] {
        auto self = weak.lock();
        if (!self || self->stopped_) return;
        self->setWindow(beginPos, endPos, pageSize);
        // Must run before the new source is stored, because it empties sourceList_.
        self->clearAllLoadTask();
        self->sourceList_ = source;
        self->updateSource(self->sourceList_, NetWorkManager::instance().networkStatus());
    });
}

// Unlike resetImageSource(), this keeps the tasks already waiting or running. Rows that are still
// in the list find their task in the index and are not downloaded twice.
void ImageUrlPreLoadManager::updateImageSource(PreLoadFileList source, std::int64_t beginPos, std::int64_t endPos,
                                               std::int64_t pageSize) {
    workingQueue_->async([weak = weak_from_this(), source = std::move(source), beginPos, endPos, pageSize] {
        auto self = weak.lock();
        if (!self || self->stopped_) return;
        self->setWindow(beginPos, endPos, pageSize);
        self->sourceList_ = source;
        self->updateSource(self->sourceList_, NetWorkManager::instance().networkStatus());
    });
}

void ImageUrlPreLoadManager::updateBeginPos(std::int64_t beginPos, std::int64_t endPos, std::int64_t pageSize) {
    workingQueue_->async([weak = weak_from_this(), beginPos, endPos, pageSize] {
        auto self = weak.lock();
        // stopped_ has to be tested before wifiStrategy_, which is null after a stop. Asking one
        // strategy is enough, as setWindow() gives both the same values.
        if (!self || self->stopped_ || self->wifiStrategy_->noChangeForBeginPos(beginPos, endPos, pageSize)) return;
        self->setWindow(beginPos, endPos, pageSize);
        self->updateSource(self->sourceList_, NetWorkManager::instance().networkStatus());
    });
}

// Status 1 uses the Wi-Fi rules and 2 the cellular ones; any other value adds no tasks. Tasks
// already waiting are started in every case.
void ImageUrlPreLoadManager::updateSource(const PreLoadFileList& source, std::int32_t networkStatus) {
    const LoadTaskStrategy* strategy = networkStatus == 1   ? static_cast<const LoadTaskStrategy*>(wifiStrategy_.get())
                                       : networkStatus == 2 ? wwanStrategy_.get()
                                                            : nullptr;
    if (strategy) {
        addTasks(strategy->getSourceShouldLoadImmediate(source), Kind::immediate);
        addTasks(strategy->getSourceShouldPerLoad(source), Kind::preload);
    }
    startWaiting();
}

// Null means there is nothing to download: no address, or a file already in the cache. The task
// gets the loader as a weak delegate, so a running download does not keep it alive.
std::shared_ptr<UrlPreLoadTask> ImageUrlPreLoadManager::makeTask(
    const std::optional<std::pair<std::string, std::string>>& addresses) {
    if (!addresses || addresses->first.empty()) return nullptr;
    if (platform::fs::exists(LocalURLCache::sharedLocalURLCache().cachedFileWithURL(addresses->second))) return nullptr;
    return std::make_shared<UrlPreLoadTask>(addresses->first, addresses->second, weak_from_this());
}

void ImageUrlPreLoadManager::addTasks(const PreLoadFileList& files, Kind kind) {
    auto& mine = kind == Kind::immediate ? waitLoadTasks_ : waitPreloadTasks_;
    auto& other = kind == Kind::immediate ? waitPreloadTasks_ : waitLoadTasks_;
    for (const auto& file : files) {
        if (!file) continue;
        auto task = makeTask(addressesOf(*file));
        if (!task) continue;
        // One address has one indexed task. If that task waits in the other list it moves to the
        // end of this one, as when a pre-load row scrolls into view; if it is running or already
        // in this list, it stays where it is. The task just made is dropped.
        if (const auto known = taskDict_.find(task->loadUrl()); known != taskDict_.end()) {
            if (iuplRemove(other, known->second)) mine.push_back(known->second);
            continue;
        }
        taskDict_[task->loadUrl()] = task;
        mine.push_back(std::move(task));
    }
}

void ImageUrlPreLoadManager::startTasks(Kind kind) {
    if (!operationQue_) return;
    auto& waiting = kind == Kind::immediate ? waitLoadTasks_ : waitPreloadTasks_;
    auto& running = kind == Kind::immediate ? loadingTasks_ : preloadingTasks_;
    // The limit counts both running lists together: with one immediate task and one pre-load
    // running, 1 + 1 reaches 2 and nothing more starts. Tasks leave the waiting list in the order
    // they were added.
    while (!waiting.empty() && loadingTasks_.size() + preloadingTasks_.size() < kMaxRunning) {
        auto task = waiting.front();
        waiting.erase(waiting.begin());
        running.push_back(task);
        task->setQueuePriority(kind == Kind::immediate ? platform::Operation::QueuePriority::Normal
                                                       : platform::Operation::QueuePriority::Low);
        operationQue_->addOperation(task);
    }
}

void ImageUrlPreLoadManager::startWaiting() {
    // Immediate tasks are offered the free slots first, so pre-loads get just what is left over.
    startTasks(Kind::immediate);
    startTasks(Kind::preload);
}

// Called on the thread that ran the download, so the work moves to the serial queue, where the
// lists and the block may be touched. A task that clearAllLoadTask() has already taken out of the
// running lists is not known here and answers nobody.
void ImageUrlPreLoadManager::urlPreloadTaskFinish(const std::shared_ptr<UrlPreLoadTask>& task) {
    workingQueue_->async([weak = weak_from_this(), task] {
        auto self = weak.lock();
        if (!self) return;
        const bool wasLoading = iuplRemove(self->loadingTasks_, task);
        const bool wasPreloading = iuplRemove(self->preloadingTasks_, task);
        const bool known = wasLoading || wasPreloading;
        // The entry may belong to a newer task: cancelGetImageData() removes it while the old
        // download runs on, and a new ask then indexes its own task under the same address.
        if (const auto it = self->taskDict_.find(task->loadUrl()); it != self->taskDict_.end() && it->second == task)
            self->taskDict_.erase(it);
        if (known && task->block) {
            // The block is taken out of the task before the call, so it runs once and what it
            // captured is released afterwards. After a failed download it receives an empty
            // optional.
            auto block = std::move(task->block);
            task->block = nullptr;
            block(task->getLoadData());
        }
        if (!self->stopped_) self->startWaiting();
    });
}

// A cached picture is handed over at once, without a trip through the queue; anything else is
// settled on the queue against the index. The block is not called at all when there is no address
// or the loader has stopped.
void ImageUrlPreLoadManager::askFor(const std::optional<std::pair<std::string, std::string>>& addresses, DataBlock block) {
    if (addresses)
        if (auto cached = LocalURLCache::sharedLocalURLCache().cachedDataWithURL(addresses->second)) {
            if (block) block(std::move(cached));
            workingQueue_->async([weak = weak_from_this()] {
                if (auto self = weak.lock(); self && !self->stopped_) self->startWaiting();
            });
            return;
        }
    workingQueue_->async([weak = weak_from_this(), addresses, block = std::move(block)] {
        auto self = weak.lock();
        if (!self || self->stopped_) return;
        // Made first because it also checks the cache file and supplies the load address for the
        // index lookup. If the address turns out to be known, this task is dropped and the known
        // one is used.
        auto task = self->makeTask(addresses);
        if (!task) {
            // Stored since the ask by a download another ask started: handed over from the cache.
            if (block && addresses)
                if (auto cached = LocalURLCache::sharedLocalURLCache().cachedDataWithURL(addresses->second))
                    block(std::move(cached));
            return;
        }
        if (const auto known = self->taskDict_.find(task->loadUrl()); known != self->taskDict_.end()) {
            // Both askers hear the answer: the first may be a cell since reused for another photo.
            if (!known->second->block)
                known->second->block = block;
            else if (block)
                known->second->block = [first = std::move(known->second->block), block](std::optional<platform::Data> data) {
                    // The first block gets a copy because the data is needed again for the second.
                    // A third ask wraps this pair in turn, so the blocks run in the order they
                    // were asked.
                    first(data);
                    block(std::move(data));
                };
            // A pre-load somebody now asks for moves up to the immediate list. If it is already
            // running, attaching the block is enough, since urlPreloadTaskFinish() reads it later
            // on this same queue.
            if (iuplRemove(self->waitPreloadTasks_, known->second)) {
                self->waitLoadTasks_.push_back(known->second);
                self->startTasks(Kind::immediate);
            }
            return;
        }
        task->block = block;
        self->taskDict_[task->loadUrl()] = task;
        self->waitLoadTasks_.push_back(task);
        self->startTasks(Kind::immediate);
    });
}

void ImageUrlPreLoadManager::getImageData(const std::shared_ptr<CARespFile>& file, DataBlock fininsBlock) {
    askFor(file ? addressesOf(*file) : std::nullopt, std::move(fininsBlock));
}

void ImageUrlPreLoadManager::getAlbumInfoImageData(const std::shared_ptr<CARespAlbumInfo>& album, DataBlock fininsBlock) {
    askFor(album ? addressesOf(*album) : std::nullopt, std::move(fininsBlock));
}

// A waiting task is dropped altogether. A running one loses its block and its index entry but goes
// on downloading, so the picture still reaches the cache, and it keeps its slot until it reports
// back.
void ImageUrlPreLoadManager::cancelGetImageData(const std::shared_ptr<CARespFile>& file) {
    if (!file) return;
    workingQueue_->async([weak = weak_from_this(), addresses = addressesOf(*file)] {
        auto self = weak.lock();
        if (!self || !addresses) return;
        const auto it = self->taskDict_.find(addresses->first);
        if (it == self->taskDict_.end()) return;
        const auto task = it->second;
        task->block = nullptr;
        iuplRemove(self->waitLoadTasks_, task);
        iuplRemove(self->waitPreloadTasks_, task);
        self->taskDict_.erase(it);
    });
}

// Drops the waiting tasks nobody waits for; a task holding a block was asked for by a shown view,
// which would otherwise never get its picture.
void ImageUrlPreLoadManager::dropWaiting() {
    for (auto* list : {&waitLoadTasks_, &waitPreloadTasks_})
        std::erase_if(*list, [this](const std::shared_ptr<UrlPreLoadTask>& task) {
            if (task->block) return false;
            // No identity check is needed here: a waiting task is put into and taken out of the
            // index together with its list, so the entry is its own.
            taskDict_.erase(task->loadUrl());
            return true;
        });
}

// A new source: the window's tasks go, those a shown view asked for stay (waiting or running).
void ImageUrlPreLoadManager::clearAllLoadTask() {
    dropWaiting();
    for (auto* list : {&preloadingTasks_, &loadingTasks_})
        std::erase_if(*list, [this](const std::shared_ptr<UrlPreLoadTask>& task) {
            if (task->block) return false;
            // The slot counts as free from here on, even if the cancelled download is still
            // winding down; the operation queue's own width of kMaxRunning still applies.
            task->cancel();
            if (const auto it = taskDict_.find(task->loadUrl()); it != taskDict_.end() && it->second == task)
                taskDict_.erase(it);
            return true;
        });
    sourceList_.clear();
}

// Final for this loader, as nothing sets stopped_ back. It may run twice, from clearAll() and
// again from the destructor, hence the null check on the operation queue.
void ImageUrlPreLoadManager::cancelAllTask() {
    stopped_ = true;
    for (auto* list : {&waitLoadTasks_, &waitPreloadTasks_, &preloadingTasks_, &loadingTasks_})
        for (const auto& task : *list) task->block = nullptr;
    clearAllLoadTask();
    if (operationQue_) operationQue_->cancelAllOperations();
    operationQue_.reset();
    wifiStrategy_.reset();
    wwanStrategy_.reset();
}

void ImageUrlPreLoadManager::clearAll() {
    workingQueue_->async([weak = weak_from_this()] {
        // If the last owner lets go before this block runs, the lock fails and the destructor has
        // done the same work.
        if (auto self = weak.lock()) self->cancelAllTask();
    });
}

// --- The registry.

ImageUrlPreLoadCenter& ImageUrlPreLoadCenter::instance() {
    static auto* const center = new ImageUrlPreLoadCenter;   // never destroyed
    return *center;
}

// Makes the loader on first use and returns the same one afterwards. The key is compared by
// address and not read. Passing active as false leaves the current active loader as it is.
std::shared_ptr<ImageUrlPreLoadManager> ImageUrlPreLoadCenter::urlPreLoadManagerForKeyObject(const void* key, bool active) {
    if (!key) return nullptr;
    std::lock_guard lock(mutex_);
    auto& manager = urlPreloadManagerDict_[key];
    if (!manager) manager = ImageUrlPreLoadManager::create();
    if (active) activeManager_ = manager;
    return manager;
}

std::shared_ptr<ImageUrlPreLoadManager> ImageUrlPreLoadCenter::currentActiveManager() {
    std::lock_guard lock(mutex_);
    return activeManager_.lock();
}

// Activating a key that has no loader leaves none active. Deactivating works only for the loader
// that is active now, so a screen that closes after the next one has opened does not switch off
// the new one.
void ImageUrlPreLoadCenter::makeActive(bool active, const void* key) {
    if (!key) return;
    std::lock_guard lock(mutex_);
    const auto it = urlPreloadManagerDict_.find(key);
    const auto manager = it == urlPreloadManagerDict_.end() ? nullptr : it->second;
    if (active)
        activeManager_ = manager;
    else if (manager && activeManager_.lock() == manager)
        activeManager_.reset();
}

// To be called before the key object's address can be reused, since the entry would otherwise hand
// the old loader to the new object. The local pointer keeps the loader alive after the erase, and
// it is stopped once the lock is released.
void ImageUrlPreLoadCenter::clearUrlPreLoadManagerForKeyObject(const void* key) {
    std::shared_ptr<ImageUrlPreLoadManager> manager;
    {
        std::lock_guard lock(mutex_);
        const auto it = urlPreloadManagerDict_.find(key);
        if (it == urlPreloadManagerDict_.end()) return;
        manager = it->second;
        urlPreloadManagerDict_.erase(it);
        if (activeManager_.lock() == manager) activeManager_.reset();
    }
    manager->clearAll();
}

void ImageUrlPreLoadCenter::clearAll() {
    std::map<const void*, std::shared_ptr<ImageUrlPreLoadManager>> managers;
    {
        std::lock_guard lock(mutex_);
        activeManager_.reset();
        // Swapping empties the registry under the lock, while the loaders are stopped and released
        // outside it.
        managers.swap(urlPreloadManagerDict_);
    }
    for (const auto& [key, manager] : managers) manager->clearAll();
}
