// The timeline manager of the cloud photo service: the signed-in user's cloud photos by shoot
// day, the photos without a shoot time and the month and year covers, loaded through the queued
// runners and kept in per-user caches fresh for 1800 s; deleting photos and setting shoot times.
// Its state is read and changed only on its serial queue "CloudPhotosManager"; every list handed
// out is a copy. Answers that need no request come at once on the caller's thread, the others on
// the queue (time structure answers of type 0 on the main thread).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "CloudAPI/Classes/CloudAPIError.h"
#include "photos/service/TimeStructureManager.h"
#include "platform/foundation/value.h"

class CARespGetPhotoFileList;
class CARespGetListPhotoCover;
class CARespPhotoFile;
class CARespPhotoCoverFile;
class CloudAPITask;
class CloudPhotoListTaskManager;
class CoverListTaskManager;
struct CAReqGetPhotoFileList;
namespace platform {
class DispatchQueue;
}

// A photo of a list, or none: the placeholder of a photo not loaded yet.
using CloudPhotoEntry = std::shared_ptr<CARespPhotoFile>;
using CloudPhotoList = std::vector<CloudPhotoEntry>;
using CloudCoverList = std::vector<std::shared_ptr<CARespPhotoCoverFile>>;

class CloudPhotosManager : public std::enable_shared_from_this<CloudPhotosManager> {
public:
    static constexpr std::int64_t kPageSize = 30;
    static constexpr double kCacheLifetime = 1800;   // seconds a cache entry stays fresh

    // Day list, no-shoot-time list, the page or list just received, error (none: success).
    using ListResultBlock = std::function<void(std::optional<CloudPhotoList>, std::optional<CloudPhotoList>,
                                               std::optional<CloudPhotoList>, std::optional<CloudAPIError>)>;
    // The day list (type 0), the month list (1) or the year list (2), and the error.
    using TimeStructureLists = std::variant<CloudPhotoDayList, CloudPhotoMonthList, CloudPhotoYearList>;
    using TimeStructureResultBlock = std::function<void(TimeStructureLists, std::optional<CloudAPIError>)>;
    // One entry per day in memory: "DateKey" (date) and "PhotoListKey" (that day's list).
    struct DayEntry {
        platform::Date date;
        CloudPhotoList photos;
    };
    using DeleteResultBlock = std::function<void(std::optional<std::vector<DayEntry>>, std::optional<CloudPhotoList>,
                                                 const CloudAPIError&)>;
    using CoverResultBlock = std::function<void(std::optional<CloudCoverList>, std::optional<CloudAPIError>)>;
    using ShootTimeResultBlock = std::function<void(CloudPhotoList, const CloudAPIError&)>;

    static std::shared_ptr<CloudPhotosManager> create();
    ~CloudPhotosManager();

    static std::int64_t getPhotoListPageSize() { return kPageSize; }
    // 00:00:00 of the date's day in the device's zone and 23:59:59 of it.
    void getBeginTimeAndEndTimeForDate(platform::Date date,
                                       const std::function<void(platform::Date, platform::Date)>& block) const;

    // --- Day photo lists.
    void queryHaveTimePhotoFileListForDate(platform::Date date, std::int64_t totolCount, std::int64_t beginIndex,
                                           std::int64_t endIndex, bool refresh, ListResultBlock block);
    void queryPhotoFileListWithBeginDate(platform::Date begin, platform::Date end, std::int64_t totolCount,
                                         std::int64_t pageSize, std::int64_t pageNum, bool refresh,
                                         std::int64_t photoType, ListResultBlock block);
    std::optional<CloudPhotoList> getCurrentPhotoList(platform::Date date);
    void getCurrentDatePhotoListForDate(platform::Date date, ListResultBlock block);
    // The pages held for the day, by number (a copy).
    std::map<std::int64_t, CloudPhotoList> getDatePages(platform::Date date);

    // --- Time structure: 0 day list, 1 month list, 2 year list.
    void queryTimeStrutureListType(std::int64_t type, TimeStructureResultBlock block);
    void getCurrentTimeStrutureListType(std::int64_t type, TimeStructureResultBlock block);

    // --- Deleting (photo type 1: photos without a shoot time).
    void deletePhotos(const CloudPhotoList& photos, std::int64_t photoType, DeleteResultBlock block);
    void processDeletePhotos(const CloudPhotoList& photos, std::int64_t type, const CloudAPIError& error,
                             const DeleteResultBlock& block);

    // --- Covers.
    void queryCoverListForMonth(platform::Date month, bool refresh, CoverResultBlock block);
    std::optional<CloudCoverList> getCurrentCoverListForMonth(platform::Date month);
    void queryAllYearCoverList(CoverResultBlock block, bool refresh);
    CloudCoverList getCurrentAllYearCoverList();

    // --- Paged lists and photos without a shoot time (photo type 0: with one).
    void queryPhotoFileListWithBeginDate(platform::Date begin, platform::Date end, std::int64_t pageSize, bool refresh,
                                         std::int64_t photoType, ListResultBlock block);
    void queryMorePhotoListWithBeginDate(platform::Date begin, platform::Date end, std::int64_t pageSize,
                                         std::int64_t pageNum, std::int64_t photoType, ListResultBlock block);
    void queryUnknownTimePhotoFileListWithPageSize(std::int64_t pageSize, bool refresh, std::int64_t photoType,
                                                   ListResultBlock block);
    void queryMoreUnknownTimePhotoFileListWithPageSize(std::int64_t pageSize, std::int64_t pageNum,
                                                       std::int64_t photoType, ListResultBlock block);
    void queryPhotoFileListForDate(platform::Date date, std::int64_t pageSize, bool refresh, std::int64_t photoType,
                                   ListResultBlock block);
    void queryMorePhotoFileListForDate(platform::Date date, std::int64_t pageSize, std::int64_t pageNum,
                                       std::int64_t photoType, ListResultBlock block);
    CloudPhotoList getCurrentNoDatePhotos();
    void getCurrentUnknownPhotoListResultBlock(ListResultBlock block);

    // --- Shoot time.
    void setShootTimeForPhotoList(const CloudPhotoList& photos, platform::Date shootTime, ShootTimeResultBlock block);

    // --- Sign-out: cancels every request and empties every in-memory list and the time structure.
    void processLogout();
    void cancelAllTasks();

    const std::shared_ptr<TimeStructureManager>& timeStructureMgr() const { return timeStructureMgr_; }
    const std::shared_ptr<CloudPhotoListTaskManager>& photoListTaskMgr() const { return photoListTaskMgr_; }
    const std::shared_ptr<CoverListTaskManager>& coverListTaskMgr() const { return coverListTaskMgr_; }

    // Cache files.
    static std::string cacheDirectory();
    static std::string getPhotoListCachePath();
    static std::string getPhotoListCacheDateSavePath();
    static std::string getMonthCoverListCachePath();
    static std::string getYearCoverListCachePath();
    static std::string getCoverListCacheSaveTimePath();

    // Keys in the device's zone.
    static std::string dayKey(platform::Date date);
    static std::string monthKey(platform::Date date);

private:
    CloudPhotosManager();
    struct State;

    // The following run on the working queue.
    void requestPhotoList(const CAReqGetPhotoFileList& request,
                          std::function<void(std::shared_ptr<CARespGetPhotoFileList>, const CloudAPIError&)> process);
    void processQueryHaveTimePhotoListResponse(std::shared_ptr<CARespGetPhotoFileList> reply, const CloudAPIError& error,
                                               const CAReqGetPhotoFileList& request, std::int64_t totolCount,
                                               const ListResultBlock& block);
    void processQueryPhotoListResponse(std::shared_ptr<CARespGetPhotoFileList> reply, const CloudAPIError& error,
                                       const CAReqGetPhotoFileList& request, const ListResultBlock& block);
    void processMorePhotoListResponse(std::shared_ptr<CARespGetPhotoFileList> reply, const CloudAPIError& error,
                                      const CAReqGetPhotoFileList& request, const ListResultBlock& block);
    void processMonthCoverListMonth(platform::Date month, std::shared_ptr<CARespGetListPhotoCover> reply,
                                    const CloudAPIError& error, const CoverResultBlock& block);
    void processAllYearCoverListResponse(std::shared_ptr<CARespGetListPhotoCover> reply, const CloudAPIError& error,
                                         const CoverResultBlock& block);
    void processSetShootTime(CloudPhotoList photos, platform::Date shootTime, const CloudAPIError& error,
                             const ShootTimeResultBlock& block);
    // Runs `work` on the queue and waits; in place when already there.
    void onQueue(const std::function<void()>& work) const;
    // Runs `work` on the queue later, while the manager lives.
    void laterOnQueue(std::function<void(CloudPhotosManager&)> work);

    std::shared_ptr<platform::DispatchQueue> workingQueue_;
    std::shared_ptr<CloudPhotoListTaskManager> photoListTaskMgr_;
    std::shared_ptr<CoverListTaskManager> coverListTaskMgr_;
    std::shared_ptr<TimeStructureManager> timeStructureMgr_;
    std::unique_ptr<State> state_;
    // Raised at sign-out: an answer to a request sent before it is dropped, so that no list or
    // cache of the next user takes in the previous user's photos.
    std::atomic<std::uint64_t> generation_{0};
};
