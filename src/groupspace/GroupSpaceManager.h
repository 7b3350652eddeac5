// The activity feed manager: the feed of all the user's groups, one group's feed (older and newer
// form) and the user's own recent uploads. It keeps each feed's first page as a keyed archive in
// "groupSpaceFileCache" of the signed-in user's data directory, checks every 1800 s whether new
// activity exists and posts its results on the main thread (Util::postInMainThreadWithDic).
//
// Each request kind has its own slot: a new request cancels the running one of its kind only. On
// sign-out every slot is cancelled and the in-memory lists are emptied.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAGroupActivityTasks.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/object.h"

namespace platform {
class Timer;
}

class GroupSpaceManager : public platform::Object,
                          public CADelegateGetAllGroupSpaceFile,
                          public CADelegateGetGroupSpaceDynimac,
                          public CADelegateListCloudDynamic,
                          public std::enable_shared_from_this<GroupSpaceManager> {
public:
    using TaskPtr = std::shared_ptr<CloudAPITask>;
    using ObjectList = std::vector<std::shared_ptr<platform::Object>>;

    // Feed types and their cache files.
    static constexpr std::int64_t kAllGroups = 0;
    static constexpr std::int64_t kOneGroup = 1;
    static constexpr std::int64_t kPersonal = 2;
    static constexpr std::int64_t kNewestMarker = 3;
    static constexpr double kCheckInterval = 1800;

    // Created on first use with its sign-in observer and its 1800 s timer; never destroyed.
    static GroupSpaceManager& instance();
    ~GroupSpaceManager() override;

    // "<user data>/groupSpaceFileCache", created when missing.
    static std::string cacheDirectory();
    // The cache file of a feed type; empty for another type.
    static std::string getPersonSpaceListPath(std::int64_t type, std::int64_t spaceId);
    static std::shared_ptr<CAResGroupSpaceFiles> getGroupSpaceInfo(std::int64_t type, std::int64_t spaceId);
    static bool saveGroupSpaceList(const std::shared_ptr<CAResGroupSpaceFiles>& record, std::int64_t type,
                                   std::int64_t spaceId);
    // Types 0 and 2 only.
    static void deleteSpaceListWithType(std::int64_t type);
    // Drops the first record of the group from the all-groups cache.
    static void modifyGroupSpaceList(std::int64_t spaceId);
    // Newest first for type 1 (CAResGroupSpaceRecode by lastOpTime); others keep their order.
    static ObjectList sortArrWithArr(const ObjectList& list, std::int64_t type);

    // The all-groups feed (page size 1: a news check).
    void getGroupSpaceDynamic(const std::string& timeStamp, std::int64_t loadType, std::int64_t pageSize);
    // The newest-activity check request.
    void getOneGroupSpaceDynamic(const std::string& timeStamp, std::int64_t loadType, std::int64_t pageSize);
    // The timer's check: activity after the marker's stamp, one record.
    void checkNewGSInfo();
    // One group's older feed.
    void getSingleGroupSpaceDynimacTimeStamp(std::int64_t groupSpaceId, const std::string& timeStamp,
                                             std::int64_t loadType, std::int64_t pageSize);
    // One group's newer feed, by page.
    void getSingleGroupSpaceDynimacPageNum(std::int64_t groupSpaceId, std::int64_t dynamicType, std::int64_t pageNum,
                                           std::int64_t pageSize);
    void getSingleGroupSpaceDynimacMoreLoad(std::int64_t groupSpaceId, std::int64_t dynamicType,
                                            std::int64_t pageSize, bool moreLoad);
    // The own feed's news, from the cached feed's oldest stamp.
    void getPersonGroupSpaceHasNew();
    void getPersonGroupSpaceDynimac(const std::string& timeStamp, std::int64_t loadType, std::int64_t pageSize,
                                    bool isNeed);
    bool getNew() const;
    void scheduleCheckDynamicCount();
    // Whether the 1 s activity-count timer waits to fire (main thread).
    bool checkDynamicCountScheduled() const;
    void checkNewSpaceDynamicCount() {}
    // Adds the "群动态:" message for the record's activity.
    void addSpaceToCenter(const std::shared_ptr<CAResGroupSpaceFiles>& record);

    // A copy of the group's newer feed gathered so far (its paging state).
    ObjectList tempDynamicList(std::int64_t groupSpaceId) const;

    // Replies.
    void getAllGroupSpaceFileRes(CloudAPITask& task, std::optional<std::int64_t> loadType, std::int64_t pageSize,
                                 std::shared_ptr<CAResGroupSpaceFiles> resFile, const CloudAPIError& error) override;
    void getGroupSpaceDynimacResponseLoadType(CloudAPITask& task, std::optional<std::int64_t> loadType,
                                              std::int64_t pageSize, std::shared_ptr<CARespGetGroupSpaceDynimac> resFile,
                                              const CloudAPIError& error) override;
    void getGroupSpaceDynimacResponseResFile(CloudAPITask& task, std::shared_ptr<CARespGetGroupSpaceDynimac> resFile,
                                             const CloudAPIError& error) override;
    void listCloudDynamicResponse(CloudAPITask& task, std::optional<std::int64_t> loadType, std::int64_t pageSize,
                                  std::shared_ptr<CAResGroupSpaceFiles> resFile, const CloudAPIError& error) override;

protected:
    GroupSpaceManager() = default;
    // Observes sign-in and sign-out and schedules the 1800 s timer (once the instance is shared).
    void start();
    // Cancels every task and empties the in-memory state (sign-out).
    virtual void clearForSignOut();
    // Swaps the slot's task out and cancels it outside the lock.
    void replaceSlot(TaskPtr& slot, TaskPtr task);
    // Cancels the slot's running task and stores the one `send` starts. The lock is held while
    // sending, so a reply waits until its task is in the slot.
    void sendInSlot(TaskPtr& slot, const std::function<TaskPtr()>& send);
    static bool holds(const TaskPtr& slot, const CloudAPITask& task) { return slot && slot.get() == &task; }

    mutable std::recursive_mutex mutex_;

private:
    void loginFinishedNotification(const platform::Notification& note);
    void performInMainThread(platform::Dictionary userInfo);

    TaskPtr allGroupSpaceTask_;      // the all-groups feed
    TaskPtr checkHasGroupSpaceTask_;   // filled by no operation
    TaskPtr oneOfAllGroupSpaceTask_;   // the newest-activity check
    TaskPtr personalTask_;           // the own feed
    TaskPtr singleDynamicTask_;      // one group's feed
    bool hasNew_ = false;
    bool needShow_ = true;
    std::map<std::int64_t, ObjectList> tempDynamicLists_;   // per group
    std::shared_ptr<platform::Timer> dyNamicTimer_;
    std::shared_ptr<platform::Timer> checkDynamicCountTimer_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};
