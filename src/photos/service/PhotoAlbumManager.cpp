/*
 * Keeps the user's albums and their photo lists in memory and in plist files, and brings both up
 * to date once the service has confirmed a request. A call cancels the previous task in its slot,
 * starts the request and keeps the new task; the reply passes through onQueueReply to
 * workingQueue_, where state_ is read and changed. The handler there edits the cache files under
 * cacheFilesLock, then state_, and calls the block on that same queue. Queries are answered from
 * the files while these are fresh or when there is no network.
 */
#include "photos/service/PhotoAlbumManager.h"

#include <algorithm>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "photos/service/PhotoCacheFiles.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/interceptors.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"
#include "CmnLib/Swizzle.h"
#include "platform/foundation/object.h"

[[maybe_unused]] static const bool photoAlbumManagerKnown =
    platform::ClassRegistry::instance().add("PhotoAlbumManager", "NSObject", typeid(PhotoAlbumManager), {});

// These are the same texts that createAlbum and processModifyAlbumResponse pass to
// Interceptors::run, so a change to one has to be made in the other too.
CV_DECLARE_METHODS("PhotoAlbumManager::createAlbum", "PhotoAlbumManager::processModifyAlbumResponse");

namespace {

// Written by pamWriteAlbumCache and read back by getCachedAlbumList; with another text, the list
// in an existing file would no longer be found.
constexpr const char* kAlbumListCacheKey = "key_albumlistcache";
constexpr const char* kAlbumClass = "CARespAlbumInfo";
constexpr const char* kPhotoClass = "CARespPhotoFile";

bool pamHasNetwork() { return NetWorkManager::instance().networkStatus() != 0; }

bool pamSucceeded(const CloudAPIError& error) { return error.isSuccess(); }

// Copies of the records, so that a block never reads a record the queue changes later.
AlbumList pamSnapshot(const AlbumList& albums) {
    AlbumList copy;
    copy.reserve(albums.size());
    for (const auto& album : albums)
        if (album) copy.push_back(std::make_shared<CARespAlbumInfo>(*album));
    return copy;
}

// The list is copied but its photo records stay shared. That is enough here, as this code adds and
// removes photos without editing a photo record, whereas album records are edited in place and
// need pamSnapshot. A null list gives no value, which tells the block that the list is not loaded.
std::optional<AlbumPhotoList> pamCopy(const AlbumPhotoList* list) {
    return list ? std::optional<AlbumPhotoList>(*list) : std::nullopt;
}

std::int64_t pamCount(const std::optional<CAPhotoIdList>& ids) {
    return ids ? static_cast<std::int64_t>(ids->size()) : 0;
}

// Keeps a count from going below zero: 5 lowered by 3 gives 2, while 2 lowered by 3 gives 0.
std::int64_t pamLowered(std::int64_t count, std::int64_t by) { return by < count ? count - by : 0; }

CAPhotoIdList pamFileIds(const AlbumPhotoList& photos) {
    CAPhotoIdList ids;
    for (const auto& photo : photos)
        if (photo) ids.push_back(photo->fileId);
    return ids;
}

// Removes the first photo of each id; whether any was removed.
bool pamRemoveFiles(const CAPhotoIdList& ids, AlbumPhotoList& list) {
    bool removed = false;
    // A repeated id removes one photo per occurrence: ids 7, 7 on a list 7, 8, 7 leave just 8. An
    // id without a match is passed over.
    for (const std::int64_t id : ids) {
        const auto it = std::find_if(list.begin(), list.end(), [id](const auto& photo) { return photo && photo->fileId == id; });
        if (it == list.end()) continue;
        list.erase(it);
        removed = true;
    }
    return removed;
}

// Takes the first photo of each id from `from` and appends them, in id order, to `to` (when given).
bool pamMoveFiles(const CAPhotoIdList& ids, AlbumPhotoList& from, AlbumPhotoList* to) {
    // The photos are gathered first and appended in one piece: with ids 3, 1, a source of 1, 2, 3
    // becomes 2, and a target holding 9 becomes 9, 3, 1.
    AlbumPhotoList taken;
    for (const std::int64_t id : ids) {
        const auto it = std::find_if(from.begin(), from.end(), [id](const auto& photo) { return photo && photo->fileId == id; });
        if (it == from.end()) continue;
        taken.push_back(*it);
        from.erase(it);
    }
    if (taken.empty()) return false;
    if (to) to->insert(to->end(), taken.begin(), taken.end());
    return true;
}

// Without a saved date nothing is fresh; an age equal to kCacheLifetime still is.
bool pamIsFresh(const std::optional<platform::Date>& saved) {
    return saved && platform::currentDate().secondsSince1970 - saved->secondsSince1970 <= PhotoAlbumManager::kCacheLifetime;
}

// Takes no lock itself: its callers hold cacheFilesLock around it. The write also renews the
// file's modification time, which is the date isAlbumListCached goes by.
void pamWriteAlbumCache(const AlbumList& albums) {
    platform::Dictionary root;
    root.set(kAlbumListCacheKey, photocache::toValue(albums));
    photocache::writeDictionary(PhotoAlbumManager::albumListCachePath(), root);
}

// One read-modify-write of the album list cache; `change` answers whether to write the list back.
// Without a cache file the list starts empty.
void pamUpdateAlbumCache(const std::function<bool(AlbumList&)>& change) {
    // The lock covers the read as well as the write; otherwise a change written between the two
    // would be overwritten by the older list.
    std::lock_guard lock(photocache::cacheFilesLock());
    AlbumList albums = PhotoAlbumManager::getCachedAlbumList().value_or(AlbumList{});
    if (change(albums)) pamWriteAlbumCache(albums);
}

std::shared_ptr<CARespAlbumInfo> pamFindAlbum(const AlbumList& albums, std::int64_t albumId) {
    const auto it = std::find_if(albums.begin(), albums.end(), [albumId](const auto& a) { return a && a->albumId == albumId; });
    return it == albums.end() ? nullptr : *it;
}

// One read-modify-write of the photo list cache; `change` answers whether to write the entry back.
void pamUpdatePhotoCache(const std::string& key, const std::function<bool(AlbumPhotoList&)>& change) {
    std::lock_guard lock(photocache::cacheFilesLock());
    const std::string path = PhotoAlbumManager::albumPhotoListCachePath();
    // One dictionary in the file holds the lists of several albums, so the whole of it is read and
    // one entry replaced; the others are written back with it.
    platform::Dictionary lists = photocache::readDictionary(path, {kPhotoClass});
    AlbumPhotoList list = photocache::fromValue<CARespPhotoFile>(lists.at(key)).value_or(AlbumPhotoList{});
    if (!change(list)) return;
    lists.set(key, photocache::toValue(list));
    photocache::writeDictionary(path, lists);
}

void pamSaveFirstPage(const std::string& key, const AlbumPhotoList& list) {
    // pamUpdatePhotoCache takes the same lock again inside this hold, so the lock must allow a
    // second entry by the thread that has it. The outer hold keeps another thread from changing
    // the files between the list and its date.
    std::lock_guard lock(photocache::cacheFilesLock());
    pamUpdatePhotoCache(key, [&](AlbumPhotoList& cached) {
        cached = list;
        return true;
    });
    const std::string datePath = PhotoAlbumManager::albumPhotoListCacheDatePath();
    platform::Dictionary dates = photocache::readDictionary(datePath, {});
    dates.set(key, platform::Value(platform::currentDate()));
    photocache::writeDictionary(datePath, dates);
}

}  // namespace

struct PhotoAlbumManager::State {
    AlbumList currentAllAlbumList;
    // Points to the same record objects as currentAllAlbumList, so an edit through indexed shows
    // in the list too. Replacing a record in one without the other would break that, and
    // deleteAlbum relies on it when it erases by pointer.
    std::map<std::int64_t, std::shared_ptr<CARespAlbumInfo>> currentAlbumDict;
    // Keyed by listKey. A missing key means not loaded, which differs from a loaded empty list.
    std::map<std::string, AlbumPhotoList> currentAlbumPhotoListDict;

    // An id already present gets the new record, so callers must put the same pointers into
    // currentAllAlbumList.
    void markAlbumList(const AlbumList& albums) {
        for (const auto& album : albums)
            if (album) currentAlbumDict[album->albumId] = album;
    }
    std::shared_ptr<CARespAlbumInfo> indexed(std::int64_t albumId) const {
        const auto it = currentAlbumDict.find(albumId);
        return it == currentAlbumDict.end() ? nullptr : it->second;
    }
    AlbumPhotoList* photoList(std::int64_t albumId, std::int64_t type) {
        const auto it = currentAlbumPhotoListDict.find(listKey(albumId, type));
        return it == currentAlbumPhotoListDict.end() ? nullptr : &it->second;
    }
    std::optional<AlbumPhotoList> copyOf(std::int64_t albumId, std::int64_t type) { return pamCopy(photoList(albumId, type)); }
    void clear() {
        currentAllAlbumList.clear();
        currentAlbumDict.clear();
        currentAlbumPhotoListDict.clear();
    }
};

std::shared_ptr<PhotoAlbumManager> PhotoAlbumManager::create() {
    return std::shared_ptr<PhotoAlbumManager>(new PhotoAlbumManager());
}

PhotoAlbumManager::PhotoAlbumManager()
    : workingQueue_(platform::DispatchQueue::serial("PhotoAlbumManager")), state_(std::make_unique<State>()) {}

PhotoAlbumManager::~PhotoAlbumManager() {
    cancelAllFileListTask();
    // Blocks still queued hold no reference to the manager; the state goes with it.
    workingQueue_->sync([] {});
}

// Wraps a handler into a completion for the service: whichever thread calls the completion,
// process runs later on workingQueue_ with the manager as its first argument. If the manager has
// gone by then, process is not run and the block inside it is not called.
template <class Process>
auto PhotoAlbumManager::onQueueReply(Process process) {
    std::weak_ptr<PhotoAlbumManager> weak = weak_from_this();
    auto queue = workingQueue_;
    return [weak, queue, process](auto&&... args) {
        // The arguments are copied into the queued block, since a reference such as the error may
        // end when the completion returns, before the queue gets to it.
        queue->async([weak, process, ... answer = std::decay_t<decltype(args)>(args)] {
            if (auto self = weak.lock()) process(*self, answer...);
        });
    };
}

void PhotoAlbumManager::cancelSlot(Slot slot) {
    TaskPtr task;
    {
        std::lock_guard lock(slotsMutex_);
        task = std::move(slots_[slot]);
        slots_[slot] = nullptr;
    }
    // The cancel comes after the mutex is released, so a completion that runs within it can use
    // the slots without waiting for this thread.
    CloudAPI::cancelTask(task);
}

void PhotoAlbumManager::keepTask(Slot slot, TaskPtr task) {
    std::lock_guard lock(slotsMutex_);
    slots_[slot] = std::move(task);
}

// Photo types other than 0 and 1 have no slot: their requests are not cancelled by a newer one and
// their task is not kept.
std::optional<PhotoAlbumManager::Slot> PhotoAlbumManager::photoListSlot(std::int64_t photoType) {
    if (photoType == 0) return listAlbumPhotosTask;
    if (photoType == 1) return listAlbumOthersTask;
    return std::nullopt;
}

// --- Paths and caches.

std::string PhotoAlbumManager::cacheDirectory() {
    // Worked out anew on each call, so the paths follow the user whose directory Util reports at
    // that moment.
    return photocache::ensureDirectory(Util::currentUserAppDataDirectory() + "/photoAlbumCache");
}
std::string PhotoAlbumManager::albumListCachePath() { return cacheDirectory() + "/photoAlbumList.plist"; }
std::string PhotoAlbumManager::albumPhotoListCachePath() { return cacheDirectory() + "/albumPhotoList.plist"; }
std::string PhotoAlbumManager::albumPhotoListCacheDatePath() {
    return cacheDirectory() + "/albumPhotoListCachedate.plist";
}

// Album 12 with type 1 gives "12_1". The same key serves the photo list file, the date file and
// the lists in memory.
std::string PhotoAlbumManager::listKey(std::int64_t albumId, std::int64_t phType) {
    return std::to_string(albumId) + "_" + std::to_string(phType);
}

bool PhotoAlbumManager::isAlbumListCached() {
    const std::string path = albumListCachePath();
    return platform::fs::exists(path) && pamIsFresh(platform::fs::modificationDate(path));
}

// Gives no value when the file is missing; callers that need a list turn that into an empty one.
// It takes no lock, so a caller that goes on to write must hold the lock around the read as well.
std::optional<AlbumList> PhotoAlbumManager::getCachedAlbumList() {
    const std::string path = albumListCachePath();
    if (!platform::fs::exists(path)) return std::nullopt;
    return photocache::fromValue<CARespAlbumInfo>(photocache::readDictionary(path, {kAlbumClass}).at(kAlbumListCacheKey));
}

std::optional<AlbumPhotoList> PhotoAlbumManager::getCachedAlbumPhotoList(std::int64_t albumId, std::int64_t phType) {
    return photocache::fromValue<CARespPhotoFile>(
        photocache::readDictionary(albumPhotoListCachePath(), {kPhotoClass}).at(listKey(albumId, phType)));
}

// Goes by the date file, as the list file is shared by several keys and its modification time
// would not tell which list was saved. A saved value that is not a date counts as not cached.
bool PhotoAlbumManager::isAlbumPhotoListCached(std::int64_t albumId, std::int64_t phType) {
    // A copy: the dictionary read is a temporary.
    const platform::Value saved =
        photocache::readDictionary(albumPhotoListCacheDatePath(), {}).at(listKey(albumId, phType));
    return pamIsFresh(saved.isDate() ? std::optional(saved.date()) : std::nullopt);
}

// --- Album list.

void PhotoAlbumManager::queryPhotoAlbumList(std::int64_t pageSize, bool refresh, AlbumListBlock block) {
    cancelSlot(albumListLoadingTask);
    const bool network = pamHasNetwork();
    // The service is asked when a refresh is wanted or the cache is stale, but only with a
    // network. Without one even a refresh gets the cached list, together with a kNoNetwork error.
    if ((refresh || !isAlbumListCached()) && network) {
        sendAlbumListRequest(1, pageSize, true, std::move(block));
        return;
    }
    if (!block) return;
    workingQueue_->async([weak = weak_from_this(), block, network] {
        auto self = weak.lock();
        if (!self) return;
        const std::optional<AlbumList> cached = getCachedAlbumList();
        State& state = *self->state_;
        // The cached list becomes the current one, so a later queryMorePhotoAlbumList counts from
        // it; with no cached list it becomes empty.
        state.currentAllAlbumList = cached.value_or(AlbumList{});
        state.markAlbumList(state.currentAllAlbumList);
        const std::optional<CloudAPIError> error =
            network ? std::nullopt : std::optional(CloudAPIError::errorWithCode(CloudAPIError::kNoNetwork));
        std::optional<AlbumList> copy = cached ? std::optional(pamSnapshot(*cached)) : std::nullopt;
        block(copy, copy, error);
    });
}

void PhotoAlbumManager::queryMorePhotoAlbumList(std::int64_t pageNum, std::int64_t pageSize, AlbumListBlock block) {
    cancelSlot(albumListLoadingTask);
    std::int64_t held = 0;
    // The count is read on the queue, behind replies already waiting there. Call this from outside
    // workingQueue_, as the wait would otherwise be for itself.
    workingQueue_->sync([&] { held = static_cast<std::int64_t>(state_->currentAllAlbumList.size()); });
    // The next page is appended only when the list ends where that page begins. For page 3 of 20
    // with 40 albums held, 40 + 20 equals 3 * 20 and page 3 is fetched; with 35 held, 55 is not
    // 60, so a first page of 60 is requested instead, which covers the gap.
    if (held + pageSize == pageNum * pageSize)
        sendAlbumListRequest(pageNum, pageSize, false, std::move(block));
    else
        sendAlbumListRequest(1, pageNum * pageSize, true, std::move(block));
}

void PhotoAlbumManager::sendAlbumListRequest(std::int64_t pageNum, std::int64_t pageSize, bool firstPage,
                                             AlbumListBlock block) {
    const CAReqGetAlbumList request{.pageNum = pageNum, .pageSize = pageSize};
    auto task = CAGetAlbumListBlock().getAlbumList(
        request, onQueueReply([request, firstPage, block](PhotoAlbumManager& self, std::shared_ptr<CARespGetAlbumList> reply,
                                                         const CloudAPIError& error) {
            State& state = *self.state_;
            const AlbumList received = reply ? reply->albumArray : AlbumList{};
            // A failure leaves the list and the cache as they were; the block gets the current
            // list, no received page and the error.
            if (!pamSucceeded(error)) {
                if (block) block(pamSnapshot(state.currentAllAlbumList), std::nullopt, error);
                return;
            }
            // A further page goes into memory but not into the file. A first page that asked for
            // fewer than kCachedAlbums takes neither branch and is just passed to the block.
            if (!firstPage) {
                state.currentAllAlbumList.insert(state.currentAllAlbumList.end(), received.begin(), received.end());
                state.markAlbumList(received);
            } else if (request.pageSize >= kCachedAlbums) {
                {
                    std::lock_guard lock(photocache::cacheFilesLock());
                    // min keeps the range inside the reply when it has fewer albums than
                    // kCachedAlbums; the list in memory takes the whole reply.
                    pamWriteAlbumCache(AlbumList(received.begin(),
                                                 received.begin() + std::min<std::ptrdiff_t>(kCachedAlbums, received.size())));
                }
                state.currentAllAlbumList = received;
                // Emptied first, so an album the service no longer lists is not found by id any
                // more.
                state.currentAlbumDict.clear();
                state.markAlbumList(received);
            }
            if (block) block(pamSnapshot(state.currentAllAlbumList), pamSnapshot(received), error);
        }));
    keepTask(albumListLoadingTask, std::move(task));
}

void PhotoAlbumManager::getCurrentPhotoAlbumList(AlbumListBlock block) {
    if (!block) return;
    workingQueue_->async([weak = weak_from_this(), block] {
        if (auto self = weak.lock()) block(pamSnapshot(self->state_->currentAllAlbumList), std::nullopt, std::nullopt);
    });
}

// --- Albums.

void PhotoAlbumManager::createAlbum(const CAReqCreateAlbum& request, CreateAlbumBlock block) {
    platform::Interceptors::run<void(PhotoAlbumManager&, const CAReqCreateAlbum&, CreateAlbumBlock)>(
        "PhotoAlbumManager", "PhotoAlbumManager::createAlbum",
        [](PhotoAlbumManager& self, const CAReqCreateAlbum& req, CreateAlbumBlock answer) {
            self.createAlbumBody(req, std::move(answer));
        },
        *this, request, std::move(block));
}

void PhotoAlbumManager::createAlbumBody(const CAReqCreateAlbum& request, CreateAlbumBlock block) {
    cancelSlot(createAlbumTask);
    auto task = CACreateAlbumBlock().createAlbum(
        request, onQueueReply([block](PhotoAlbumManager& self, std::shared_ptr<CARespAlbumInfo> album,
                                      const CloudAPIError& error) {
            State& state = *self.state_;
            if (pamSucceeded(error) && album) {
                pamUpdateAlbumCache([&](AlbumList& cached) {
                    cached.insert(cached.begin(), std::make_shared<CARespAlbumInfo>(*album));
                    return true;
                });
                state.currentAllAlbumList.insert(state.currentAllAlbumList.begin(), album);
                state.markAlbumList({album});
            }
            // An album in a failed reply is still passed on, so a block has to look at the error
            // as well.
            if (block)
                block(pamSnapshot(state.currentAllAlbumList), album ? std::make_shared<CARespAlbumInfo>(*album) : nullptr,
                      error);
        }));
    keepTask(createAlbumTask, std::move(task));
}

void PhotoAlbumManager::deleteAlbum(std::int64_t albumId, AlbumsErrorBlock block) {
    cancelSlot(deleteAlbumTask);
    auto task = CADelAlbumBlock().delAlbum(
        albumId, onQueueReply([albumId, block](PhotoAlbumManager& self, const CloudAPIError& error) {
            State& state = *self.state_;
            if (pamSucceeded(error)) {
                pamUpdateAlbumCache([&](AlbumList& cached) {
                    const auto it = std::find_if(cached.begin(), cached.end(),
                                                 [albumId](const auto& a) { return a && a->albumId == albumId; });
                    if (it == cached.end()) return false;
                    cached.erase(it);
                    return true;
                });
                if (auto album = state.indexed(albumId)) {
                    // Erases by pointer, which works because list and index share the record. Both
                    // must lose it, or a later reply could still find and edit the deleted album
                    // by id.
                    std::erase(state.currentAllAlbumList, album);
                    state.currentAlbumDict.erase(albumId);
                }
            }
            if (block) block(pamSnapshot(state.currentAllAlbumList), error);
        }));
    keepTask(deleteAlbumTask, std::move(task));
}

void PhotoAlbumManager::queryAlbumInfo(std::int64_t albumId, AlbumInfoBlock block) {
    cancelSlot(quertAlbumTask);
    auto task = CAGetAlbumInfoBlock().getAlbumInfo(
        albumId, onQueueReply([albumId, block](PhotoAlbumManager& self, std::shared_ptr<CARespAlbumInfo> album,
                                               const CloudAPIError& error) {
            std::shared_ptr<CARespAlbumInfo> result;
            if (album && pamSucceeded(error)) {
                pamUpdateAlbumCache([&](AlbumList& cached) {
                    // copyWithInfo edits the record in the list just read, and the write follows
                    // only when the album was in the file; an unknown album is not added.
                    auto found = pamFindAlbum(cached, albumId);
                    if (found) found->copyWithInfo(album.get());
                    return found != nullptr;
                });
                result = album;
                // The record in memory is updated in place and preferred for the answer; an album
                // not held there is answered from the reply. The block gets a copy either way.
                if (auto held = self.state_->indexed(albumId)) {
                    held->copyWithInfo(album.get());
                    result = held;
                }
            }
            if (block) block(result ? std::make_shared<CARespAlbumInfo>(*result) : nullptr, error);
        }));
    keepTask(quertAlbumTask, std::move(task));
}

void PhotoAlbumManager::modifyAlbumInfo(CAModifyAlbumInfoRequest request, AlbumsErrorBlock block) {
    cancelSlot(modifyAlbumTask);
    // The client writes the blank memo into the request before it is sent; the answer sees that.
    auto sent = std::make_shared<CAModifyAlbumInfoRequest>(std::move(request));
    auto task = CAModifyAlbumInfoBlock().modifyAlbumInfo(
        *sent, onQueueReply([sent, block](PhotoAlbumManager& self, const CloudAPIError& error) {
            self.processModifyAlbumResponse(error, *sent, block);
        }));
    keepTask(modifyAlbumTask, std::move(task));
}

void PhotoAlbumManager::processModifyAlbumResponse(const CloudAPIError& error, const CAModifyAlbumInfoRequest& request,
                                                   const AlbumsErrorBlock& block) {
    platform::Interceptors::run<void(PhotoAlbumManager&, const CloudAPIError&, const CAModifyAlbumInfoRequest&,
                                     const AlbumsErrorBlock&)>(
        "PhotoAlbumManager", "PhotoAlbumManager::processModifyAlbumResponse",
        [](PhotoAlbumManager& self, const CloudAPIError& result, const CAModifyAlbumInfoRequest& req,
           const AlbumsErrorBlock& answer) {
            const auto apply = [&req](CARespAlbumInfo& album) {
                bool changed = false;
                // An absent or empty name leaves the album's name alone, but an empty memo is
                // applied, so a memo can be cleared. The result says whether the cache needs a
                // write.
                if (req.name && !req.name->empty()) {
                    album.name = *req.name;
                    changed = true;
                }
                if (req.memo) {
                    album.memo = *req.memo;
                    changed = true;
                }
                return changed;
            };
            if (pamSucceeded(result)) {
                pamUpdateAlbumCache([&](AlbumList& cached) {
                    auto found = pamFindAlbum(cached, req.albumId);
                    return found && apply(*found);
                });
                if (auto held = self.state_->indexed(req.albumId)) apply(*held);
            }
            if (answer) answer(pamSnapshot(self.state_->currentAllAlbumList), result);
        },
        *this, error, request, block);
}

void PhotoAlbumManager::setAlbumCover(const CASetAlbumCoverRequest& request, ErrorBlock block) {
    // Shares its slot with setAlbumCoverAlbumId, so a call to either cancels the other's pending
    // request. This one leaves the album records and the cache as they are.
    cancelSlot(setAlbumCoverTask);
    auto task = CASetAlbumCoverBlock().setAlbumCover(
        request, onQueueReply([block](PhotoAlbumManager&, const CloudAPIError& error) {
            if (block) block(error);
        }));
    keepTask(setAlbumCoverTask, std::move(task));
}

void PhotoAlbumManager::setAlbumCoverAlbumId(std::shared_ptr<CARespPhotoFile> cover, std::int64_t albumId,
                                             ErrorBlock block) {
    // Without a cover nothing is sent or cancelled, and the block is not called.
    if (!cover) return;
    cancelSlot(setAlbumCoverTask);
    const CASetAlbumCoverRequest request{.albumId = albumId, .phFileId = cover->fileId};
    auto task = CASetAlbumCoverBlock().setAlbumCover(
        request, onQueueReply([request, cover, block](PhotoAlbumManager& self, const CloudAPIError& error) {
            if (pamSucceeded(error)) {
                const auto apply = [&](CARespAlbumInfo& album) {
                    album.coverFileId = request.phFileId;
                    // An empty URL does not overwrite the one the album has; the cover id is set
                    // in either case.
                    if (!cover->iconLargeUrl.empty()) album.largeUrl = cover->iconLargeUrl;
                    if (!cover->iconSmallUrl.empty()) album.smallUrl = cover->iconSmallUrl;
                };
                pamUpdateAlbumCache([&](AlbumList& cached) {
                    auto found = pamFindAlbum(cached, request.albumId);
                    if (found) apply(*found);
                    return found != nullptr;
                });
                if (auto held = self.state_->indexed(request.albumId)) apply(*held);
            }
            if (block) block(error);
        }));
    keepTask(setAlbumCoverTask, std::move(task));
}

// --- Photo counts.

void PhotoAlbumManager::processAlbumUpdateWithAddPhotoRequest(const CAAddFileToAlbumRequest& request) {
    // The count rises by the number of ids in the request, not by a number from the service; a
    // request without an id list adds 0. state_ is used directly, so this has to run on
    // workingQueue_.
    const std::int64_t k = pamCount(request.phFileIdList);
    pamUpdateAlbumCache([&](AlbumList& cached) {
        auto found = pamFindAlbum(cached, request.albumId);
        if (found) found->count += k;
        return found != nullptr;
    });
    if (auto held = state_->indexed(request.albumId)) held->count += k;
}

void PhotoAlbumManager::processAlbumUpdateWithRemovePhotoRequest(const CARemoveAlbumFileRequest& request) {
    const std::int64_t k = pamCount(request.phFileIdList);
    pamUpdateAlbumCache([&](AlbumList& cached) {
        auto found = pamFindAlbum(cached, request.albumId);
        if (found) found->count = pamLowered(found->count, k);
        return found != nullptr;
    });
    if (auto held = state_->indexed(request.albumId)) held->count = pamLowered(held->count, k);
}

void PhotoAlbumManager::processAlbumUpdateWithMovePhotoRequest(const CAMoveAlbumFileRequest& request) {
    const std::int64_t k = pamCount(request.phFileIdList);
    // One routine serves the file and the memory, the lookup being its argument. With counts 5 and
    // 2 and three ids, the source goes to 2 and the target to 5; if both are the same album of 10,
    // it goes to 7 and back to 10. An album not found is passed over, and the other is still
    // changed.
    const auto apply = [&](const auto& find) {
        bool changed = false;
        if (auto source = find(request.sourceAlbumId)) {
            source->count = pamLowered(source->count, k);
            changed = true;
        }
        if (auto target = find(request.targetAlbumId)) {
            target->count += k;
            changed = true;
        }
        return changed;
    };
    pamUpdateAlbumCache([&](AlbumList& cached) { return apply([&](std::int64_t id) { return pamFindAlbum(cached, id); }); });
    apply([this](std::int64_t id) { return state_->indexed(id); });
}

// --- Album photo lists.

void PhotoAlbumManager::queryPhotoFileList(std::int64_t albumId, std::int64_t size, bool refresh, std::int64_t photoType,
                                           PhotoListBlock block) {
    queryPhotoFileList(albumId, size, refresh, platform::Date{0}, platform::currentDate(), photoType, std::move(block));
}

void PhotoAlbumManager::queryPhotoFileList(std::int64_t albumId, std::int64_t size, bool refresh,
                                           platform::Date beginDate, platform::Date endDate, std::int64_t photoType,
                                           PhotoListBlock block) {
    if (const auto slot = photoListSlot(photoType)) cancelSlot(*slot);
    const bool network = pamHasNetwork();
    // Each pair of album and type has a freshness of its own. The dates take part only in the
    // service request, as the cache is keyed by album and type.
    if ((refresh || !isAlbumPhotoListCached(albumId, photoType)) && network) {
        sendAlbumPhotoListRequest({.beginDate = beginDate, .endDate = endDate, .albumId = albumId, .phType = photoType,
                                   .pageNum = 1, .pageSize = size},
                                  true, std::move(block));
        return;
    }
    if (!block) return;
    workingQueue_->async([weak = weak_from_this(), albumId, photoType, network, block] {
        auto self = weak.lock();
        if (!self) return;
        std::optional<AlbumPhotoList> lists[2];
        // Both types are loaded although one was asked for, since the block gets both lists. A
        // list missing from the file leaves the one in memory in place.
        for (std::int64_t type : {0, 1}) {
            lists[type] = getCachedAlbumPhotoList(albumId, type);
            if (lists[type]) self->state_->currentAlbumPhotoListDict[listKey(albumId, type)] = *lists[type];
        }
        const std::optional<CloudAPIError> error =
            network ? std::nullopt : std::optional(CloudAPIError::errorWithCode(CloudAPIError::kNoNetwork));
        block(lists[0], lists[1], lists[photoType == 1 ? 1 : 0], error);
    });
}

void PhotoAlbumManager::queryMoreAlbumPhotoList(std::int64_t albumId, std::int64_t pageNum, std::int64_t pageSize,
                                                std::int64_t photoType, PhotoListBlock block) {
    queryMoreAlbumPhotoList(albumId, pageNum, pageSize, platform::Date{0}, platform::currentDate(), photoType,
                            std::move(block));
}

void PhotoAlbumManager::queryMoreAlbumPhotoList(std::int64_t albumId, std::int64_t pageNum, std::int64_t pageSize,
                                                platform::Date beginDate, platform::Date endDate,
                                                std::int64_t photoType, PhotoListBlock block) {
    if (const auto slot = photoListSlot(photoType)) cancelSlot(*slot);
    std::int64_t held = 0;
    workingQueue_->sync([&] {
        if (const AlbumPhotoList* list = state_->photoList(albumId, photoType)) held = static_cast<std::int64_t>(list->size());
    });
    CAListAlbumFileRequest request{.beginDate = beginDate, .endDate = endDate, .albumId = albumId, .phType = photoType,
                                   .pageNum = pageNum, .pageSize = pageSize};
    // The same test as for albums: page 2 of 50 fits when 50 photos are held, as 50 + 50 equals 2
    // * 50. With 30 held, 80 is not 100, and the request becomes page 1 of 100, handled as a first
    // page. A list not loaded counts as 0 held.
    const bool inStep = pageSize + held == pageNum * pageSize;
    if (!inStep) {
        request.pageNum = 1;
        request.pageSize = pageNum * pageSize;
    }
    sendAlbumPhotoListRequest(request, !inStep, std::move(block));
}

void PhotoAlbumManager::sendAlbumPhotoListRequest(const CAListAlbumFileRequest& request, bool firstPage,
                                                  PhotoListBlock block) {
    auto task = CAListAlbumFileBlock().getListAlbumFile(
        request, onQueueReply([request, firstPage, block](PhotoAlbumManager& self, std::shared_ptr<CAAlbumFileList> reply,
                                                         const CloudAPIError& error) {
            State& state = *self.state_;
            const std::int64_t album = request.albumId, type = request.phType;
            if (!pamSucceeded(error) || !reply) {
                if (!block) return;
                // A failed first page falls back to the lists in the file, a failed further page
                // to those in memory that it would have extended.
                if (firstPage)
                    block(getCachedAlbumPhotoList(album, 0), getCachedAlbumPhotoList(album, 1), std::nullopt, error);
                else
                    block(state.copyOf(album, 0), state.copyOf(album, 1), std::nullopt, error);
                return;
            }
            const AlbumPhotoList& received = reply->albumFileList;
            const std::string key = listKey(album, type);
            if (!firstPage) {
                // operator[] makes an empty list for a key not loaded yet, so page 1 asked for
                // through queryMoreAlbumPhotoList is appended to that.
                AlbumPhotoList& current = state.currentAlbumPhotoListDict[key];
                current.insert(current.end(), received.begin(), received.end());
            } else {
                // For type 0 a first page is kept only when it asked for at least kCachedAlbums
                // photos. For other types the limit is the page size itself, so the test below
                // holds whatever the size, such as 20 >= 20.
                const std::int64_t limit = type == 0 ? kCachedAlbums : request.pageSize;
                if (request.pageSize >= limit) {
                    // The file gets at most limit photos and a new date, while memory takes the
                    // whole reply.
                    pamSaveFirstPage(key, AlbumPhotoList(received.begin(),
                                                         received.begin() + std::min<std::ptrdiff_t>(limit, received.size())));
                    state.currentAlbumPhotoListDict[key] = received;
                }
            }
            if (block) block(state.copyOf(album, 0), state.copyOf(album, 1), received, error);
        }));
    if (const auto slot = photoListSlot(request.phType)) keepTask(*slot, std::move(task));
}

void PhotoAlbumManager::getCurrentAlbumPhotoList(std::int64_t albumId, PhotoListBlock block) {
    if (!block) return;
    workingQueue_->async([weak = weak_from_this(), albumId, block] {
        if (auto self = weak.lock())
            block(self->state_->copyOf(albumId, 0), self->state_->copyOf(albumId, 1), std::nullopt, std::nullopt);
    });
}

void PhotoAlbumManager::removeAlbumPhotoList(const AlbumPhotoList& photos, std::int64_t albumId, PhotoChangeBlock block) {
    cancelSlot(removeAlbumPhotosTask);
    const CARemoveAlbumFileRequest request{.albumId = albumId, .phFileIdList = pamFileIds(photos)};
    auto task = CARemoveAlbumFileBlock().removeAlbumFile(
        request, onQueueReply([request, block](PhotoAlbumManager& self, const CloudAPIError& error) {
            State& state = *self.state_;
            const std::int64_t album = request.albumId;
            if (pamSucceeded(error)) {
                const CAPhotoIdList& ids = *request.phFileIdList;
                for (std::int64_t type : {0, 1}) {
                    // An id may belong to either type, so both lists are searched; the file is
                    // written for a type only when a photo was found in it.
                    pamUpdatePhotoCache(listKey(album, type), [&](AlbumPhotoList& cached) { return pamRemoveFiles(ids, cached); });
                    if (AlbumPhotoList* current = state.photoList(album, type)) pamRemoveFiles(ids, *current);
                }
                self.processAlbumUpdateWithRemovePhotoRequest(request);
            }
            if (block) block(state.copyOf(album, 0), state.copyOf(album, 1), error);
        }));
    keepTask(removeAlbumPhotosTask, std::move(task));
}

void PhotoAlbumManager::moveAlbumPhotoList(const AlbumPhotoList& photos, std::int64_t fromAlbum, std::int64_t toAlbum,
                                           PhotoChangeBlock block) {
    cancelSlot(moveAlbumPhotosTask);
    const CAMoveAlbumFileRequest request{.sourceAlbumId = fromAlbum, .targetAlbumId = toAlbum,
                                        .phFileIdList = pamFileIds(photos)};
    auto task = CAMoveAlbumFileBlock().moveAlbumFile(
        request, onQueueReply([request, block](PhotoAlbumManager& self, const CloudAPIError& error) {
            State& state = *self.state_;
            const std::int64_t from = request.sourceAlbumId, to = request.targetAlbumId;
            if (pamSucceeded(error)) {
                const CAPhotoIdList& ids = *request.phFileIdList;
                // Within one album nothing moves; only the counts are adjusted.
                for (std::int64_t type = 0; from != to && type <= 1; ++type) {
                    {
                        // Both entries change in one write, under one hold of the lock.
                        std::lock_guard lock(photocache::cacheFilesLock());
                        const std::string path = albumPhotoListCachePath();
                        platform::Dictionary lists = photocache::readDictionary(path, {kPhotoClass});
                        const std::string source = listKey(from, type), target = listKey(to, type);
                        AlbumPhotoList sourceList = photocache::fromValue<CARespPhotoFile>(lists.at(source)).value_or(AlbumPhotoList{});
                        AlbumPhotoList targetList = photocache::fromValue<CARespPhotoFile>(lists.at(target)).value_or(AlbumPhotoList{});
                        if (pamMoveFiles(ids, sourceList, &targetList)) {
                            lists.set(source, photocache::toValue(sourceList));
                            lists.set(target, photocache::toValue(targetList));
                            photocache::writeDictionary(path, lists);
                        }
                    }
                    // If the target list is not loaded, photoList gives null and the photos just
                    // leave the source list in memory, with no partial target list made.
                    if (AlbumPhotoList* current = state.photoList(from, type))
                        pamMoveFiles(ids, *current, state.photoList(to, type));
                }
                self.processAlbumUpdateWithMovePhotoRequest(request);
            }
            if (block) block(state.copyOf(from, 0), state.copyOf(from, 1), error);
        }));
    keepTask(moveAlbumPhotosTask, std::move(task));
}

void PhotoAlbumManager::addPhotoFileListToAlbum(const CAAddFileToAlbumRequest& request, ErrorBlock block) {
    cancelSlot(addAlbumPhotosTask);
    auto task = CAAddFileToAlbumBlock().addFileToAlbum(
        request, onQueueReply([request, block](PhotoAlbumManager& self, const CloudAPIError& error) {
            // Only the album's count changes; its photo lists, in memory and in the file, are left
            // as they are.
            if (pamSucceeded(error)) self.processAlbumUpdateWithAddPhotoRequest(request);
            if (block) block(error);
        }));
    keepTask(addAlbumPhotosTask, std::move(task));
}

// --- Sign-out.

void PhotoAlbumManager::cancelAllFileListTask() {
    // Goes through every slot, so pending changes such as a create or a move are cancelled along
    // with the list queries.
    for (int slot = 0; slot < kSlotCount; ++slot) cancelSlot(static_cast<Slot>(slot));
}

void PhotoAlbumManager::processLogout() {
    cancelAllFileListTask();
    // Replies already waiting on the queue run before this block, so what they add to state_ is
    // cleared too. Waiting with sync means that this clearing is done when the method returns. The
    // cache files stay.
    workingQueue_->sync([this] { state_->clear(); });
}
