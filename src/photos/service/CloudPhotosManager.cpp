/*
 * Answers the photo timeline's requests for day lists, photos without a shoot time, month and year
 * covers and the time structure, from memory, from per-user plist files or from the server. The
 * first-page, positioned-page and cover queries decide on the serial queue whether their data is
 * missing or stale. If so, and with a network, a request goes out, and its answer returns to that
 * queue, updates State and the files, and then reaches the caller's block. Otherwise the block
 * gets the held data at once on the calling thread. The generation counter drops list and cover
 * answers requested before a sign-out.
 */
#include "photos/service/CloudPhotosManager.h"

#include <algorithm>
#include <set>

#include "CloudAPI/Classes/CAFileChangeTasks.h"
#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CloudAPI/Classes/CAPhotoTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "photos/service/CloudPhotoDate.h"
#include "photos/service/MultiTaskManager.h"
#include "photos/service/PhotoCacheFiles.h"
#include "platform/foundation/date.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/keyed_archive.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"
#include "CmnLib/Swizzle.h"
#include "platform/foundation/object.h"

// The registration is a side effect of initialising this constant at program start; the constant
// itself is not read here.
[[maybe_unused]] static const bool cloudPhotosManagerKnown =
    platform::ClassRegistry::instance().add("CloudPhotosManager", "NSObject", typeid(CloudPhotosManager), {});

CV_DECLARE_METHODS("CloudPhotosManager::processDeletePhotos");

namespace {

constexpr const char* kNoDatePhotoListCache = "kNoDatePhotoListCache";
constexpr const char* kNoDatePhotoCacheSaveDate = "kNoDatePhotoCacheSaveDate";
constexpr const char* kAllYearCoverListCacheData = "kAllYearCoverListCacheData";
constexpr const char* kAllYearCoverListCacheSaveTime = "kAllYearCoverListCacheSaveTime";
constexpr double kSecondsPerDay = 86400;

const platform::Date kTimelineStart{0};   // 1970-01-01 00:00:00 UTC

// Status 0 is the one value taken as offline; each other status lets requests go out.
bool cpmHasNetwork() { return NetWorkManager::instance().networkStatus() != 0; }

CloudAPIError cpmNoNetwork() { return CloudAPIError::errorWithCode(CloudAPIError::kNoNetwork); }

// Gives the error for answers served from held data: none while online, the no-network error when
// offline. The caller can thus show the old data and still learn that it could not be renewed.
std::optional<CloudAPIError> cpmNoNetworkOrNone(bool network) {
    return network ? std::nullopt : std::optional<CloudAPIError>(cpmNoNetwork());
}

// --- Keyed archives of one dictionary each.

platform::Dictionary cpmReadDictionary(const std::string& path) {
    return photocache::readDictionary(path, {"CARespPhotoFile"});
}

// Reads the whole dictionary, replaces one entry and writes the file again, so the other days or
// months in it survive. Two of these running at once on one file could lose an entry, which is why
// the shown callers run inside onQueue. The result tells whether the file was written.
bool cpmWriteEntry(const std::string& path, const std::string& key, platform::Value value) {
    platform::Dictionary dictionary = cpmReadDictionary(path);
    dictionary.set(key, std::move(value));
    return platform::KeyedArchiver::archiveToFile(path, platform::Value(std::move(dictionary)));
}

// An entry that is not a date gives none, which cpmIsExpired treats as expired.
std::optional<platform::Date> cpmReadDate(const std::string& path, const std::string& key) {
    const platform::Dictionary dictionary = cpmReadDictionary(path);
    const platform::Value& value = dictionary.at(key);
    return value.isDate() ? std::optional(value.date()) : std::nullopt;
}

// A missing save time counts as expired, so data never saved is requested. An age of exactly
// kCacheLifetime is still fresh, since only a greater one expires.
bool cpmIsExpired(const std::optional<platform::Date>& saved) {
    return !saved || platform::currentDate().secondsSince1970 - saved->secondsSince1970 > CloudPhotosManager::kCacheLifetime;
}

// The min keeps the end iterator inside a list shorter than one page; such a list is copied whole.
CloudPhotoList cpmFirstPage(const CloudPhotoList& list) {
    return CloudPhotoList(list.begin(), list.begin() + std::min<std::ptrdiff_t>(CloudPhotosManager::kPageSize, list.size()));
}

// A null entry matches nothing, not even another null. The erasing code relies on this:
// placeholders of photos not loaded yet stay in a day when a loaded photo is removed.
bool cpmSamePhoto(const CloudPhotoEntry& a, const CloudPhotoEntry& b) {
    return a && b && a->fileId == b->fileId;
}

bool cpmContains(const CloudPhotoList& list, const CloudPhotoEntry& photo) {
    return std::any_of(list.begin(), list.end(), [&](const auto& held) { return cpmSamePhoto(held, photo); });
}

// Cuts a list into pages numbered from 1, the numbering the requests use. 250 entries with a page
// size of 100 give pages 1 and 2 with 100 entries each and page 3 with 50; an empty list gives no
// pages.
std::map<std::int64_t, CloudPhotoList> cpmSplitPages(const CloudPhotoList& list, std::int64_t pageSize) {
    std::map<std::int64_t, CloudPhotoList> pages;
    // A page size of 0 would keep the loop below on the same position for ever.
    if (pageSize <= 0) return pages;
    std::int64_t number = 1;
    for (std::size_t first = 0; first < list.size(); first += static_cast<std::size_t>(pageSize), ++number) {
        const std::size_t last = std::min(list.size(), first + static_cast<std::size_t>(pageSize));
        pages[number] = CloudPhotoList(list.begin() + static_cast<std::ptrdiff_t>(first),
                                       list.begin() + static_cast<std::ptrdiff_t>(last));
    }
    return pages;
}

// Builds the id list of a batch request. Null entries are skipped without leaving a separator, so
// ids 5, null and 9 give "5;9"; an empty result means there is nothing to send.
std::string cpmJoinIds(const CloudPhotoList& photos) {
    std::string ids;
    for (const auto& photo : photos) {
        if (!photo) continue;
        if (!ids.empty()) ids += ';';
        ids += std::to_string(photo->fileId);
    }
    return ids;
}

}  // namespace

// Holds what the manager keeps in memory for the signed-in user. It has no lock of its own: its
// members are read and changed inside onQueue or laterOnQueue, and the file helpers below belong
// there too.
struct CloudPhotosManager::State {
    // By dayKey. A null entry holds the position of a photo that is not loaded yet.
    std::map<std::string, CloudPhotoList> currentPhotoListDict;
    // By dayKey, then by page number from 1. mergePage rebuilds the day's whole list from these
    // pages.
    std::map<std::string, std::map<std::int64_t, CloudPhotoList>> datePagesPhotosDict;
    // Days that got a non-empty answer from the first-page query since the last refresh or
    // sign-out; a day outside this set is requested even if its file entry is fresh.
    std::set<std::string> photoListLoadedDates;
    CloudPhotoList currentNoDatePhotos;
    std::map<std::string, CloudCoverList> currentMonthCoverList;
    CloudCoverList currentYearCoverList;
    std::set<std::string> coverListLoadedMonths;
    // Both flags are raised when photos are deleted or a time structure answer arrives, and each
    // falls with the next successful cover answer of its kind. A failed answer leaves them raised,
    // so the next query tries again.
    bool forceLoadMonthCovers = false;
    bool forceLoadYearCovers = false;
    // Weak, so the state does not keep a request alive; a task that is gone locks to null.
    std::weak_ptr<CloudAPITask> setShootTimeTask;
    std::weak_ptr<CloudAPITask> batchDeleteFileTask;

    // The day list in memory; when that is empty, the day's cached first page.
    std::optional<CloudPhotoList> currentPhotoList(const std::string& key) const {
        if (auto it = currentPhotoListDict.find(key); it != currentPhotoListDict.end() && !it->second.empty())
            return it->second;
        // The file's entry is returned without being put into the table, unlike in noDatePhotos()
        // and yearCovers(), which fill their members.
        return photocache::fromValue<CARespPhotoFile>(cpmReadDictionary(getPhotoListCachePath()).at(key));
    }
    // Returns the member itself, so deletion and shoot time changes edit the list in place. An
    // empty list is read from the file first; editing currentNoDatePhotos directly before that
    // would miss the cached photos.
    CloudPhotoList& noDatePhotos() {
        if (currentNoDatePhotos.empty())
            currentNoDatePhotos =
                photocache::fromValue<CARespPhotoFile>(cpmReadDictionary(getPhotoListCachePath()).at(kNoDatePhotoListCache))
                    .value_or(CloudPhotoList{});
        return currentNoDatePhotos;
    }
    std::optional<CloudCoverList> monthCovers(const std::string& key) const {
        if (auto it = currentMonthCoverList.find(key); it != currentMonthCoverList.end() && !it->second.empty())
            return it->second;
        return photocache::fromValue<CARespPhotoCoverFile>(cpmReadDictionary(getMonthCoverListCachePath()).at(key));
    }
    CloudCoverList& yearCovers() {
        if (currentYearCoverList.empty())
            currentYearCoverList = photocache::fromValue<CARespPhotoCoverFile>(
                                       cpmReadDictionary(getYearCoverListCachePath()).at(kAllYearCoverListCacheData))
                                       .value_or(CloudCoverList{});
        return currentYearCoverList;
    }

    // Looks only at the save time, not at whether the entry holds photos.
    static bool dayFresh(const std::string& key) {
        return !cpmIsExpired(cpmReadDate(getPhotoListCacheDateSavePath(), key));
    }
    static bool coverFresh(const std::string& key) {
        return !key.empty() && !cpmIsExpired(cpmReadDate(getCoverListCacheSaveTimePath(), key));
    }
    // Writes the entry and, when that succeeded, its save time.
    static void saveDay(const std::string& key, const CloudPhotoList& list) {
        // Only the first page is kept on disk, however long the list in memory is. The save time
        // follows a successful write, because a new time beside old data would make that data look
        // fresh.
        if (cpmWriteEntry(getPhotoListCachePath(), key, photocache::toValue(cpmFirstPage(list))))
            cpmWriteEntry(getPhotoListCacheDateSavePath(), key, platform::Value(platform::currentDate()));
    }
    // Writes the list as given, without cutting it to a page; a caller that wants only the first
    // page cuts it first.
    static void saveNoDatePhotos(const CloudPhotoList& list) {
        if (cpmWriteEntry(getPhotoListCachePath(), kNoDatePhotoListCache, photocache::toValue(list)))
            cpmWriteEntry(getPhotoListCacheDateSavePath(), kNoDatePhotoCacheSaveDate,
                          platform::Value(platform::currentDate()));
    }
    // The data key and the save time key are separate because month covers use the month key for
    // both, while the year list has a constant for each.
    static void saveCovers(const std::string& path, const std::string& key, const std::string& saveTimeKey,
                           const CloudCoverList& covers) {
        if (cpmWriteEntry(path, key, photocache::toValue(covers)))
            cpmWriteEntry(getCoverListCacheSaveTimePath(), saveTimeKey, platform::Value(platform::currentDate()));
    }

    // Merges a received page into the day: a short page past the first ends the day there.
    void mergePage(const std::string& key, const CloudPhotoList& page, std::int64_t pageNum, std::int64_t pageSize) {
        // Works on a copy and stores it back after the whole list is built from it.
        auto pages = datePagesPhotosDict[key];
        // With a page size of 100 and a day of 250 placeholders, page 2 arriving with 40 photos
        // shows that the day ends there: page 3 is dropped and the day shrinks to 140 entries. A
        // short first page drops nothing.
        if (pageNum >= 2 && static_cast<std::int64_t>(page.size()) < pageSize)
            pages.erase(pages.upper_bound(pageNum), pages.end());
        pages[pageNum] = page;
        CloudPhotoList whole;
        // The map runs in page number order, so the day comes out in order even when the answers
        // arrive out of order.
        for (const auto& [number, entries] : pages) whole.insert(whole.end(), entries.begin(), entries.end());
        datePagesPhotosDict[key] = std::move(pages);
        currentPhotoListDict[key] = std::move(whole);
    }
};

// The manager has to be owned by a shared_ptr, since its asynchronous work reaches it through
// weak_from_this().
std::shared_ptr<CloudPhotosManager> CloudPhotosManager::create() {
    return std::shared_ptr<CloudPhotosManager>(new CloudPhotosManager());
}

CloudPhotosManager::CloudPhotosManager()
    : workingQueue_(platform::DispatchQueue::serial("CloudPhotosManager")),
      photoListTaskMgr_(CloudPhotoListTaskManager::create()),
      coverListTaskMgr_(CoverListTaskManager::create()),
      timeStructureMgr_(TimeStructureManager::create()),
      state_(std::make_unique<State>()) {}

CloudPhotosManager::~CloudPhotosManager() = default;

// The work has finished when this returns, so the callers can let it capture their locals by
// reference and read the results afterwards.
void CloudPhotosManager::onQueue(const std::function<void()>& work) const {
    workingQueue_->sync(work);
}

// Returns before the work runs, so the work must own what it captures. Only a weak reference waits
// in the queue: if the manager is gone by then, the work is dropped and a block inside it is not
// called.
void CloudPhotosManager::laterOnQueue(std::function<void(CloudPhotosManager&)> work) {
    std::weak_ptr<CloudPhotosManager> weak = weak_from_this();
    workingQueue_->async([weak, work = std::move(work)] {
        if (auto self = weak.lock()) work(*self);
    });
}

// --- Keys and paths.

std::string CloudPhotosManager::dayKey(platform::Date date) {
    return platform::DateFormatter("yyyy-MM-dd").string(date);
}

std::string CloudPhotosManager::monthKey(platform::Date date) {
    return platform::DateFormatter("yyyy-MM").string(date);
}

// Asks for the user's folder on each call instead of keeping the path, so the files follow a
// change of user. The folder is created when it is missing.
std::string CloudPhotosManager::cacheDirectory() {
    const std::string directory = Util::currentUserAppDataDirectory() + "/CloudPhotoCache";
    if (!platform::fs::exists(directory)) platform::fs::createDirectory(directory, true);
    return directory;
}

std::string CloudPhotosManager::getPhotoListCachePath() { return cacheDirectory() + "/CloudPhotoList.plist"; }
std::string CloudPhotosManager::getPhotoListCacheDateSavePath() {
    return cacheDirectory() + "/CloudPhotoListCacheSaveDate.plist";
}
std::string CloudPhotosManager::getMonthCoverListCachePath() { return cacheDirectory() + "/MonthCoverListCache.plist"; }
std::string CloudPhotosManager::getYearCoverListCachePath() { return cacheDirectory() + "/YearCoverListCache.plist"; }
std::string CloudPhotosManager::getCoverListCacheSaveTimePath() {
    return cacheDirectory() + "/CoverListCacheSaveTimeCache.plist";
}

// Formatting the date as a day and parsing it back cuts off the time of day. For 2024-03-05
// 14:30:00 the block gets 00:00:00 and 23:59:59 of that day, the end being 86399 seconds after the
// begin. The block runs before this returns; an unparsable text falls back to the date itself.
void CloudPhotosManager::getBeginTimeAndEndTimeForDate(platform::Date date,
                                                       const std::function<void(platform::Date, platform::Date)>& block) const {
    if (!block) return;
    const platform::DateFormatter formatter("yyyy-MM-dd");
    const platform::Date begin = formatter.date(formatter.string(date)).value_or(date);
    block(begin, platform::Date{begin.secondsSince1970 + kSecondsPerDay - 1});
}

// Sends a list request and hands its answer to `process` on the working queue. If the manager is
// gone or the user has signed out meanwhile, `process` is not called, and neither is the caller's
// block inside it.
void CloudPhotosManager::requestPhotoList(
    const CAReqGetPhotoFileList& request,
    std::function<void(std::shared_ptr<CARespGetPhotoFileList>, const CloudAPIError&)> process) {
    std::weak_ptr<CloudPhotosManager> weak = weak_from_this();
    auto queue = workingQueue_;
    // Read when the request is sent. processLogout raises the counter, so a later comparison tells
    // answers of the former session apart.
    const std::uint64_t generation = generation_.load();
    photoListTaskMgr_->getPhotoFileList(
        request, [weak, queue, process, generation](std::shared_ptr<CARespGetPhotoFileList> reply,
                                                    const CloudAPIError& error) {
            queue->async([weak, process, reply, error, generation] {
                // `self` holds the manager during the call, which is what lets the callers pass
                // handlers that capture a plain `this`.
                if (auto self = weak.lock(); self && self->generation_.load() == generation) process(reply, error);
            });
        });
}

// --- Day photo lists.

void CloudPhotosManager::queryHaveTimePhotoFileListForDate(platform::Date date, std::int64_t totolCount,
                                                           std::int64_t beginIndex, std::int64_t endIndex, bool refresh,
                                                           ListResultBlock block) {
    // Turns positions into page numbers from 1. If kPageSize were 100, positions 150 to 420 would
    // need pages 2 to 5.
    const std::int64_t firstPage = beginIndex / kPageSize + 1;
    const std::int64_t lastPage = endIndex / kPageSize + 1;
    // A refresh forgets the lists and pages of all days, not just of this one, and does so once
    // before the loop, so that a later page does not wipe what an earlier one set up.
    if (refresh)
        onQueue([&] {
            state_->currentPhotoListDict.clear();
            state_->datePagesPhotosDict.clear();
        });
    getBeginTimeAndEndTimeForDate(date, [&](platform::Date begin, platform::Date end) {
        // Each page is a query of its own, so the block is called separately for each page.
        for (std::int64_t page = firstPage; page <= lastPage; ++page)
            queryPhotoFileListWithBeginDate(begin, end, totolCount, kPageSize, page, refresh, 0, block);
    });
}

// Serves one page of a day whose total is known. The day is first laid out at full length with
// null placeholders, so positions are right before the photos arrive, and a received page then
// replaces its part.
void CloudPhotosManager::queryPhotoFileListWithBeginDate(platform::Date begin, platform::Date end,
                                                         std::int64_t totolCount, std::int64_t pageSize,
                                                         std::int64_t pageNum, bool refresh, std::int64_t photoType,
                                                         ListResultBlock block) {
    const std::string key = dayKey(begin);
    CloudPhotoList list;
    bool needed = false;
    onQueue([&] {
        // A day not held yet gets an empty entry here and so takes the first branch.
        list = state_->currentPhotoListDict[key];
        auto& pages = state_->datePagesPhotosDict;
        if (list.empty()) {
            // For a total of 250 and a page size of 100 this lays out 250 nulls in pages of 100,
            // 100 and 50. The lower bound of 0 matters because a negative total would become a
            // huge size.
            list.assign(static_cast<std::size_t>(std::max<std::int64_t>(totolCount, 0)), nullptr);
            state_->currentPhotoListDict[key] = list;
            pages[key] = cpmSplitPages(list, pageSize);
            needed = true;
        } else if (refresh) {
            // In a refresh over several pages, the first page has already filled the day with
            // placeholders, so the following ones come through here.
            needed = true;
        } else if (!pages.contains(key)) {
            // The list may have come from the first-page query, which fills no pages; they are cut
            // now so that mergePage has something to merge into.
            pages[key] = cpmSplitPages(list, pageSize);
            needed = true;
        } else {
            const auto& dayPages = pages[key];
            const auto page = dayPages.find(pageNum);
            // A page number outside the held pages counts as having no placeholder, so then only
            // the age of the day's cache decides whether to ask.
            const bool placeholder =
                page != dayPages.end() && std::any_of(page->second.begin(), page->second.end(), [](const auto& p) { return !p; });
            needed = placeholder || !State::dayFresh(key);
        }
    });
    const bool network = cpmHasNetwork();
    if (needed && network) {
        CAReqGetPhotoFileList request{.beginDate = begin, .endDate = end, .phType = photoType, .pageNum = pageNum, .pageSize = pageSize};
        requestPhotoList(request, [this, request, totolCount, block](auto reply, const CloudAPIError& error) {
            processQueryHaveTimePhotoListResponse(reply, error, request, totolCount, block);
        });
        return;
    }
    // Reached when nothing is needed or there is no network. The whole day stands in for the
    // received page as well, and it may still contain placeholders.
    if (block) block(list, std::nullopt, list, cpmNoNetworkOrNone(network));
}

// Stores one received page and passes on the whole day together with that page. On failure the day
// is passed as held, the page is none and the error tells why.
void CloudPhotosManager::processQueryHaveTimePhotoListResponse(std::shared_ptr<CARespGetPhotoFileList> reply,
                                                               const CloudAPIError& error,
                                                               const CAReqGetPhotoFileList& request,
                                                               std::int64_t totolCount, const ListResultBlock& block) {
    const std::string key = dayKey(request.beginDate.value_or(kTimelineStart));
    std::optional<CloudPhotoList> page;
    CloudPhotoList day;
    onQueue([&] {
        auto& current = state_->currentPhotoListDict[key];
        // The day may have been cleared by a refresh while the request was under way; laying it
        // out again keeps its length right even if this answer is a failure.
        if (current.empty()) current.assign(static_cast<std::size_t>(std::max<std::int64_t>(totolCount, 0)), nullptr);
        if (error.isSuccess()) {
            page = reply ? reply->photoFileArray : CloudPhotoList{};
            // The file holds only a day's first page, so later pages, and pages smaller than
            // kPageSize, are kept out of it.
            if (request.pageSize >= kPageSize && request.pageNum == 1) State::saveDay(key, *page);
            state_->mergePage(key, *page, request.pageNum, request.pageSize);
        }
        // Read again because mergePage has replaced the day's list.
        day = state_->currentPhotoListDict[key];
    });
    if (block) block(day, std::nullopt, page, error);
}

// Falls back to the cached first page, so the result can be shorter than the day.
std::optional<CloudPhotoList> CloudPhotosManager::getCurrentPhotoList(platform::Date date) {
    std::optional<CloudPhotoList> list;
    onQueue([&] { list = state_->currentPhotoList(dayKey(date)); });
    return list;
}

// Looks only in memory: a day that is not held gives none even if the file has it. The block is
// called on the working queue.
void CloudPhotosManager::getCurrentDatePhotoListForDate(platform::Date date, ListResultBlock block) {
    if (!block) return;
    laterOnQueue([date, block](CloudPhotosManager& self) {
        const auto& lists = self.state_->currentPhotoListDict;
        // find() is used because operator[] would add an empty entry for a day that was merely
        // asked about.
        const auto it = lists.find(dayKey(date));
        block(it == lists.end() ? std::nullopt : std::optional(it->second), std::nullopt, std::nullopt, std::nullopt);
    });
}

std::map<std::int64_t, CloudPhotoList> CloudPhotosManager::getDatePages(platform::Date date) {
    std::map<std::int64_t, CloudPhotoList> pages;
    onQueue([&] {
        const auto it = state_->datePagesPhotosDict.find(dayKey(date));
        if (it != state_->datePagesPhotosDict.end()) pages = it->second;
    });
    return pages;
}

// --- Time structure.

void CloudPhotosManager::queryTimeStrutureListType(std::int64_t type, TimeStructureResultBlock block) {
    // Type 0 asks the time structure manager for everything from kTimelineStart to now. Types 1
    // and 2 are answered at once from the months and years it holds, and for other types the block
    // is not called.
    if (type == 0) {
        if (!block) {
            timeStructureMgr_->getTimeStructureFromDate(kTimelineStart, platform::currentDate(), nullptr);
            return;
        }
        std::weak_ptr<CloudPhotosManager> weak = weak_from_this();
        timeStructureMgr_->getTimeStructureFromDate(
            kTimelineStart, platform::currentDate(),
            [weak, block](CloudPhotoDayList days, CloudPhotoMonthList, CloudPhotoYearList, const CloudAPIError& error) {
                // The block runs on the main queue. The flags are raised before it, so a cover
                // query made inside the block already loads anew.
                platform::DispatchQueue::main()->async([weak, block, days = std::move(days), error] {
                    if (auto self = weak.lock())
                        self->onQueue([&] {
                            self->state_->forceLoadYearCovers = true;
                            self->state_->forceLoadMonthCovers = true;
                        });
                    block(days, error);
                });
            });
        return;
    }
    if (!block) return;
    if (type == 1) block(timeStructureMgr_->monthTimes(), std::nullopt);
    if (type == 2) block(timeStructureMgr_->yearTimes(), std::nullopt);
}

// Reports what is held without starting a request. Here any type other than 0 or 1 gives the
// years.
void CloudPhotosManager::getCurrentTimeStrutureListType(std::int64_t type, TimeStructureResultBlock block) {
    if (!block) return;
    laterOnQueue([type, block](CloudPhotosManager& self) {
        const auto& times = *self.timeStructureMgr_;
        if (type == 0)
            block(times.dayTimes(), std::nullopt);
        else if (type == 1)
            block(times.monthTimes(), std::nullopt);
        else
            block(times.yearTimes(), std::nullopt);
    });
}

// --- Deleting.

void CloudPhotosManager::deletePhotos(const CloudPhotoList& photos, std::int64_t photoType, DeleteResultBlock block) {
    // A list without a single non-null photo ends here, without a request and without a call of
    // the block.
    const std::string ids = cpmJoinIds(photos);
    if (ids.empty()) return;
    std::weak_ptr<CloudAPITask> previous;
    // Only one deletion request is tracked: starting another cancels the one before. The task is
    // fetched on the queue but cancelled outside it.
    onQueue([&] { previous = state_->batchDeleteFileTask; });
    CloudAPI::cancelTask(previous.lock());
    std::weak_ptr<CloudPhotosManager> weak = weak_from_this();
    auto queue = workingQueue_;
    auto task = CABatchDeleteFileBlock().batchDeleteFileApi(
        {.fileIdList = ids}, [weak, queue, photos, photoType, block](const CloudAPIError& error) {
            queue->async([weak, photos, photoType, block, error] {
                if (auto self = weak.lock()) self->processDeletePhotos(photos, photoType, error, block);
            });
        });
    onQueue([&] { state_->batchDeleteFileTask = task; });
}

void CloudPhotosManager::processDeletePhotos(const CloudPhotoList& photos, std::int64_t type, const CloudAPIError& error,
                                             const DeleteResultBlock& block) {
    // The body runs through the interceptors under the method name declared near the top. It
    // therefore takes the manager and its arguments as parameters instead of capturing them.
    platform::Interceptors::run<void(CloudPhotosManager&, const CloudPhotoList&, std::int64_t, const CloudAPIError&,
                                     const DeleteResultBlock&)>(
        "CloudPhotosManager", "CloudPhotosManager::processDeletePhotos",
        [](CloudPhotosManager& self, const CloudPhotoList& deleted, std::int64_t photoType, const CloudAPIError& result,
           const DeleteResultBlock& answer) {
            if (!result.isSuccess()) {
                if (answer) answer(std::nullopt, std::nullopt, result);
                return;
            }
            std::optional<CloudPhotoList> noDate;
            std::vector<DayEntry> days;
            TimeStructureList updated, removed;
            self.onQueue([&] {
                State& state = *self.state_;
                // The covers may show a photo that has just been deleted, so both kinds have to be
                // loaded again.
                state.forceLoadMonthCovers = true;
                state.forceLoadYearCovers = true;
                // Type 1 means photos without a shoot time. They belong to no day, so the pages
                // and the time structure stay as they are.
                if (photoType == 1) {
                    CloudPhotoList& list = state.noDatePhotos();
                    std::erase_if(list, [&](const auto& held) { return cpmContains(deleted, held); });
                    State::saveNoDatePhotos(list);
                    noDate = list;
                    return;
                }
                for (const auto& photo : deleted) {
                    // The shoot time is the only way to the photo's day. Photos whose day is not
                    // in memory are skipped as well, and that day's file entry stays unchanged.
                    if (!photo || !photo->shootTime) continue;
                    const std::string key = dayKey(*photo->shootTime);
                    const auto it = state.currentPhotoListDict.find(key);
                    if (it == state.currentPhotoListDict.end() || !cpmContains(it->second, photo)) continue;
                    CloudPhotoList list = it->second;
                    std::erase_if(list, [&](const auto& held) { return cpmSamePhoto(held, photo); });
                    it->second = list;
                    // The photos behind the removed one have moved up, so the pages are cut anew.
                    // With 250 entries in pages of 100, removing one from page 1 leaves pages of
                    // 100, 100 and 49.
                    state.datePagesPhotosDict[key] = cpmSplitPages(list, kPageSize);
                    auto record = std::make_shared<CARespTimeStructure>();
                    record->shootDate = photo->shootTime;
                    // The count is what remains in the day, placeholders included, not how many
                    // were deleted.
                    record->count = static_cast<std::int64_t>(list.size());
                    (list.empty() ? removed : updated).push_back(record);
                    State::saveDay(key, list);
                }
                const platform::DateFormatter formatter("yyyy-MM-dd");
                for (const auto& [key, list] : state.currentPhotoListDict)
                    days.push_back(DayEntry{formatter.date(key).value_or(kTimelineStart), list});
            });
            // Updates go before removals because one day can be in both. Deleting all three photos
            // of a day records counts 2 and 1 as updates and then 0 as a removal, and the removal
            // has to come last.
            if (!updated.empty()) self.timeStructureMgr_->updateTimeStructure(updated, nullptr);
            if (!removed.empty()) self.timeStructureMgr_->removeTimeStructures(removed, nullptr);
            if (!answer) return;
            // The two kinds of list have separate places in the answer, and the one not concerned
            // is none. For days, each day held in memory is passed, not just the changed ones.
            if (photoType == 1)
                answer(std::nullopt, noDate, result);
            else
                answer(days, std::nullopt, result);
        },
        *this, photos, type, error, block);
}

// --- Covers.

void CloudPhotosManager::queryCoverListForMonth(platform::Date month, bool refresh, CoverResultBlock block) {
    const std::string key = monthKey(month);
    bool needed = false;
    onQueue([&] {
        if (state_->forceLoadMonthCovers || refresh) {
            // The whole set is cleared, not just this month. The force flag falls with the first
            // good answer for any month, and from then on the emptied set is what makes the other
            // months load again.
            state_->coverListLoadedMonths.clear();
            needed = true;
        } else {
            // A month must have been loaded in this session and its save time must be within the
            // lifetime; otherwise it is requested.
            needed = !state_->coverListLoadedMonths.contains(key) || !State::coverFresh(key);
        }
    });
    const bool network = cpmHasNetwork();
    if (needed && network) {
        const int days = platform::Calendar().daysInMonth(month);
        const CAReqGetListPhotoCover request{
            .beginDate = month, .endDate = platform::Date{month.secondsSince1970 + days * kSecondsPerDay - 28801}, .timeType = 1};
        std::weak_ptr<CloudPhotosManager> weak = weak_from_this();
        auto queue = workingQueue_;
        coverListTaskMgr_->getCoverList(
            request, [weak, queue, month, block, generation = generation_.load()](
                         std::shared_ptr<CARespGetListPhotoCover> reply, const CloudAPIError& error) {
                queue->async([weak, month, block, reply, error, generation] {
                    if (auto self = weak.lock(); self && self->generation_.load() == generation)
                        self->processMonthCoverListMonth(month, reply, error, block);
                });
            });
        return;
    }
    if (block) block(getCurrentCoverListForMonth(month), cpmNoNetworkOrNone(network));
}

// Stores a month's received covers in memory and on disk. A failure changes nothing and answers
// with the covers held or cached for that month.
void CloudPhotosManager::processMonthCoverListMonth(platform::Date month, std::shared_ptr<CARespGetListPhotoCover> reply,
                                                    const CloudAPIError& error, const CoverResultBlock& block) {
    const std::string key = monthKey(month);
    std::optional<CloudCoverList> covers;
    onQueue([&] {
        if (!error.isSuccess()) {
            covers = state_->monthCovers(key);
            return;
        }
        state_->forceLoadMonthCovers = false;
        covers = reply ? reply->coverFileArray : CloudCoverList{};
        State::saveCovers(getMonthCoverListCachePath(), key, key, *covers);
        state_->currentMonthCoverList[key] = *covers;
        // A month that came back without covers is not marked, so the next query asks for it
        // again.
        if (!covers->empty()) state_->coverListLoadedMonths.insert(key);
    });
    if (block) block(covers, error);
}

std::optional<CloudCoverList> CloudPhotosManager::getCurrentCoverListForMonth(platform::Date month) {
    std::optional<CloudCoverList> covers;
    onQueue([&] { covers = state_->monthCovers(monthKey(month)); });
    return covers;
}

// There is one list for all years, so its save time and the force flag decide alone; no set of
// loaded keys is needed.
void CloudPhotosManager::queryAllYearCoverList(CoverResultBlock block, bool refresh) {
    bool needed = false;
    onQueue([&] { needed = state_->forceLoadYearCovers || refresh || !State::coverFresh(kAllYearCoverListCacheSaveTime); });
    const bool network = cpmHasNetwork();
    if (needed && network) {
        std::weak_ptr<CloudPhotosManager> weak = weak_from_this();
        auto queue = workingQueue_;
        coverListTaskMgr_->getCoverList(
            {.beginDate = kTimelineStart, .endDate = platform::currentDate(), .timeType = 2},
            [weak, queue, block, generation = generation_.load()](std::shared_ptr<CARespGetListPhotoCover> reply,
                                                                   const CloudAPIError& error) {
                queue->async([weak, block, reply, error, generation] {
                    if (auto self = weak.lock(); self && self->generation_.load() == generation)
                        self->processAllYearCoverListResponse(reply, error, block);
                });
            });
        return;
    }
    if (block) block(getCurrentAllYearCoverList(), cpmNoNetworkOrNone(network));
}

void CloudPhotosManager::processAllYearCoverListResponse(std::shared_ptr<CARespGetListPhotoCover> reply,
                                                         const CloudAPIError& error, const CoverResultBlock& block) {
    CloudCoverList covers;
    onQueue([&] {
        if (error.isSuccess()) {
            state_->forceLoadYearCovers = false;
            // A successful answer without a body counts as an empty list and replaces the former
            // covers.
            const CloudCoverList received = reply ? reply->coverFileArray : CloudCoverList{};
            State::saveCovers(getYearCoverListCachePath(), kAllYearCoverListCacheData, kAllYearCoverListCacheSaveTime,
                              received);
            state_->currentYearCoverList = received;
        }
        covers = state_->currentYearCoverList;
    });
    if (block) block(covers, error);
}

// Goes through yearCovers(), so the first call after a start fills the list from the file.
CloudCoverList CloudPhotosManager::getCurrentAllYearCoverList() {
    CloudCoverList covers;
    onQueue([&] { covers = state_->yearCovers(); });
    return covers;
}

// --- Paged lists and photos without a shoot time.

void CloudPhotosManager::queryPhotoFileListWithBeginDate(platform::Date begin, platform::Date end, std::int64_t pageSize,
                                                         bool refresh, std::int64_t photoType, ListResultBlock block) {
    const std::string key = dayKey(begin);
    bool needed = false;
    onQueue([&] {
        if (photoType != 0) {
            needed = refresh || cpmIsExpired(cpmReadDate(getPhotoListCacheDateSavePath(), kNoDatePhotoCacheSaveDate));
            return;
        }
        if (refresh) {
            // Forgets the loaded mark of all days, so each of them is requested again when it is
            // next asked for.
            state_->photoListLoadedDates.clear();
            needed = true;
        } else {
            needed = !state_->photoListLoadedDates.contains(key);
        }
        // Even a day loaded in this session is requested again once its save time has expired.
        needed = needed || !State::dayFresh(key);
    });
    const bool network = cpmHasNetwork();
    if (needed && network) {
        const CAReqGetPhotoFileList request{.beginDate = begin, .endDate = end, .phType = photoType, .pageNum = 1, .pageSize = pageSize};
        requestPhotoList(request, [this, request, block](auto reply, const CloudAPIError& error) {
            processQueryPhotoListResponse(reply, error, request, block);
        });
        return;
    }
    if (!block) return;
    const auto error = cpmNoNetworkOrNone(network);
    if (photoType != 0) {
        const CloudPhotoList list = getCurrentNoDatePhotos();
        // The held list fills both its own place and that of the received page, as there is no
        // separate page when nothing was requested.
        block(std::nullopt, list, list, error);
    } else {
        const auto list = getCurrentPhotoList(begin);
        block(list, std::nullopt, list, error);
    }
}

// Handles an answer that replaces the list from its beginning: the first page, or the enlarged
// first page that queryMorePhotoListWithBeginDate asks for.
void CloudPhotosManager::processQueryPhotoListResponse(std::shared_ptr<CARespGetPhotoFileList> reply,
                                                       const CloudAPIError& error, const CAReqGetPhotoFileList& request,
                                                       const ListResultBlock& block) {
    const std::string key = dayKey(request.beginDate.value_or(kTimelineStart));
    std::optional<CloudPhotoList> day, noDate, received;
    onQueue([&] {
        if (!error.isSuccess()) {
            if (request.phType != 0)
                noDate = state_->currentNoDatePhotos;
            else
                day = state_->currentPhotoList(key);
            return;
        }
        if (request.phType != 0 && request.pageSize < kPageSize) return;
        received = reply ? reply->photoFileArray : CloudPhotoList{};
        if (request.phType != 0) {
            state_->currentNoDatePhotos = *received;
            // Memory takes all received photos, the file only the first page of them.
            State::saveNoDatePhotos(cpmFirstPage(*received));
            noDate = received;
        } else {
            State::saveDay(key, *received);
            state_->currentPhotoListDict[key] = *received;
            // An empty day stays unmarked, so the next query asks again instead of trusting the
            // empty list.
            if (!received->empty()) state_->photoListLoadedDates.insert(key);
            day = received;
        }
    });
    if (block) block(day, noDate, received, error);
}

void CloudPhotosManager::queryMorePhotoListWithBeginDate(platform::Date begin, platform::Date end, std::int64_t pageSize,
                                                         std::int64_t pageNum, std::int64_t photoType,
                                                         ListResultBlock block) {
    std::int64_t held = 0;
    onQueue([&] {
        held = static_cast<std::int64_t>(photoType != 0 ? state_->noDatePhotos().size()
                                                        : state_->currentPhotoList(dayKey(begin)).value_or(CloudPhotoList{}).size());
    });
    // The next page alone is enough only if exactly the pages before it are held. With a page size
    // of 100 and page 3 wanted, 200 held photos fit (200 + 100 = 300). With 150 held, appending
    // page 3 would leave a gap, so everything up to page 3 is requested as one page of 300 that
    // replaces the list.
    if (held + pageSize == pageSize * pageNum) {
        const CAReqGetPhotoFileList request{.beginDate = begin, .endDate = end, .phType = photoType, .pageNum = pageNum, .pageSize = pageSize};
        requestPhotoList(request, [this, request, block](auto reply, const CloudAPIError& error) {
            processMorePhotoListResponse(reply, error, request, block);
        });
        return;
    }
    const CAReqGetPhotoFileList request{
        .beginDate = begin, .endDate = end, .phType = photoType, .pageNum = 1, .pageSize = pageSize * pageNum};
    requestPhotoList(request, [this, request, block](auto reply, const CloudAPIError& error) {
        processQueryPhotoListResponse(reply, error, request, block);
    });
}

void CloudPhotosManager::processMorePhotoListResponse(std::shared_ptr<CARespGetPhotoFileList> reply,
                                                      const CloudAPIError& error, const CAReqGetPhotoFileList& request,
                                                      const ListResultBlock& block) {
    // The first-page handler serves failures too: it leaves the tables unchanged and returns the
    // held list with the error.
    if (!error.isSuccess()) {
        processQueryPhotoListResponse(reply, error, request, block);
        return;
    }
    const std::string key = dayKey(request.beginDate.value_or(kTimelineStart));
    const CloudPhotoList page = reply ? reply->photoFileArray : CloudPhotoList{};
    std::optional<CloudPhotoList> day, noDate;
    onQueue([&] {
        if (request.phType != 0) {
            auto& list = state_->currentNoDatePhotos;
            list.insert(list.end(), page.begin(), page.end());
            noDate = list;
        } else {
            auto& list = state_->currentPhotoListDict[key];
            list.insert(list.end(), page.begin(), page.end());
            day = list;
        }
    });
    if (block) block(day, noDate, page, error);
}

// Spans all time up to now, as these photos have no day. `photoType` must not be 0 here, because
// type 0 would take the path of the day list for kTimelineStart.
void CloudPhotosManager::queryUnknownTimePhotoFileListWithPageSize(std::int64_t pageSize, bool refresh,
                                                                   std::int64_t photoType, ListResultBlock block) {
    queryPhotoFileListWithBeginDate(kTimelineStart, platform::currentDate(), pageSize, refresh, photoType, std::move(block));
}

void CloudPhotosManager::queryMoreUnknownTimePhotoFileListWithPageSize(std::int64_t pageSize, std::int64_t pageNum,
                                                                       std::int64_t photoType, ListResultBlock block) {
    queryMorePhotoListWithBeginDate(kTimelineStart, platform::currentDate(), pageSize, pageNum, photoType, std::move(block));
}

// `block` is captured by reference, which works because the begin and end times are handed over
// before this method returns; the query then takes its own copy.
void CloudPhotosManager::queryPhotoFileListForDate(platform::Date date, std::int64_t pageSize, bool refresh,
                                                   std::int64_t photoType, ListResultBlock block) {
    getBeginTimeAndEndTimeForDate(date, [&](platform::Date begin, platform::Date end) {
        queryPhotoFileListWithBeginDate(begin, end, pageSize, refresh, photoType, block);
    });
}

void CloudPhotosManager::queryMorePhotoFileListForDate(platform::Date date, std::int64_t pageSize, std::int64_t pageNum,
                                                       std::int64_t photoType, ListResultBlock block) {
    getBeginTimeAndEndTimeForDate(date, [&](platform::Date begin, platform::Date end) {
        queryMorePhotoListWithBeginDate(begin, end, pageSize, pageNum, photoType, block);
    });
}

// Reads the cached list when memory is empty, unlike getCurrentUnknownPhotoListResultBlock, which
// passes on only what is in memory.
CloudPhotoList CloudPhotosManager::getCurrentNoDatePhotos() {
    CloudPhotoList list;
    onQueue([&] { list = state_->noDatePhotos(); });
    return list;
}

void CloudPhotosManager::getCurrentUnknownPhotoListResultBlock(ListResultBlock block) {
    if (!block) return;
    laterOnQueue([block](CloudPhotosManager& self) {
        block(std::nullopt, self.state_->currentNoDatePhotos, std::nullopt, std::nullopt);
    });
}

// --- Shoot time.

void CloudPhotosManager::setShootTimeForPhotoList(const CloudPhotoList& photos, platform::Date shootTime,
                                                  ShootTimeResultBlock block) {
    std::weak_ptr<CloudAPITask> previous;
    // Comes before the check for ids, so a call with an empty list still cancels the change under
    // way.
    onQueue([&] {
        previous = state_->setShootTimeTask;
        state_->setShootTimeTask.reset();
    });
    CloudAPI::cancelTask(previous.lock());
    const std::string ids = cpmJoinIds(photos);
    if (ids.empty()) {
        // With nothing to change the block is still called, at once and on the calling thread,
        // with the current list.
        if (block) block(getCurrentNoDatePhotos(), CloudAPIError());
        return;
    }
    std::weak_ptr<CloudPhotosManager> weak = weak_from_this();
    auto queue = workingQueue_;
    auto task = CASetShootTimeBlock().setShootTime(
        {.phFileIdList = ids, .shootTime = shootTime}, [weak, queue, photos, shootTime, block](const CloudAPIError& error) {
            queue->async([weak, photos, shootTime, block, error] {
                if (auto self = weak.lock()) self->processSetShootTime(photos, shootTime, error, block);
            });
        });
    onQueue([&] { state_->setShootTimeTask = task; });
}

// Moves photos from the list without a shoot time to the day they were given. The photos come by
// value because the list is trimmed here.
void CloudPhotosManager::processSetShootTime(CloudPhotoList photos, platform::Date shootTime, const CloudAPIError& error,
                                             const ShootTimeResultBlock& block) {
    CloudPhotoList noDate;
    // Must come first: the loop below dereferences each photo, and the count for the time
    // structure must not include nulls.
    std::erase_if(photos, [](const auto& photo) { return !photo; });
    onQueue([&] {
        if (error.isSuccess()) {
            // The entries are shared objects, so each list that holds the same object sees the new
            // time.
            for (auto& photo : photos) photo->shootTime = shootTime;
            CloudPhotoList& list = state_->noDatePhotos();
            std::erase_if(list, [&](const auto& held) { return cpmContains(photos, held); });
            State::saveNoDatePhotos(list);
            const std::string key = dayKey(shootTime);
            // Starts from the held day or its cached first page, so the added photos do not
            // replace what was there.
            CloudPhotoList day = state_->currentPhotoList(key).value_or(CloudPhotoList{});
            day.insert(day.end(), photos.begin(), photos.end());
            state_->currentPhotoListDict[key] = day;
            State::saveDay(key, day);
        }
        noDate = state_->currentNoDatePhotos;
        state_->setShootTimeTask.reset();
    });
    if (error.isSuccess()) {
        auto record = std::make_shared<CARespTimeStructure>();
        record->shootDate = shootTime;
        // This is the number of photos added to the day, unlike the records in
        // processDeletePhotos, which carry the number remaining.
        record->count = static_cast<std::int64_t>(photos.size());
        timeStructureMgr_->addTimeStructures({record}, nullptr);
    }
    if (block) block(noDate, error);
}

// --- Sign-out.

void CloudPhotosManager::cancelAllTasks() {
    std::weak_ptr<CloudAPITask> shootTime, deletion;
    // Takes the tasks out on the queue and cancels them after it, so the state no longer refers to
    // them when the cancelling starts.
    onQueue([&] {
        shootTime = state_->setShootTimeTask;
        deletion = state_->batchDeleteFileTask;
        state_->setShootTimeTask.reset();
        state_->batchDeleteFileTask.reset();
    });
    CloudAPI::cancelTask(shootTime.lock());
    CloudAPI::cancelTask(deletion.lock());
    photoListTaskMgr_->cancelAllTasks();
    coverListTaskMgr_->cancelAllTasks();
}

void CloudPhotosManager::processLogout() {
    // Raised before the cancelling, so a list or cover answer that still slips through finds a
    // different generation and is dropped instead of refilling the cleared tables.
    ++generation_;
    cancelAllTasks();
    onQueue([&] {
        State& state = *state_;
        // Only memory is cleared. The files stay in the user's own folder and can serve that user
        // after the next sign-in.
        state.currentPhotoListDict.clear();
        state.currentNoDatePhotos.clear();
        state.currentMonthCoverList.clear();
        state.currentYearCoverList.clear();
        state.photoListLoadedDates.clear();
        state.coverListLoadedMonths.clear();
        state.datePagesPhotosDict.clear();
    });
    // Nothing of this user's time structure is shown to the next one or written into their cache.
    timeStructureMgr_->reset();
}
