// The red dot of the group tab and the group lists: the process-wide store of the groups with news
// the user has not opened (hasNew 1 and not frozen), changed on the serial queue "GroupSpaceTips",
// and the collectors through which screens feed it and hear its changes (on the main queue). The
// store checks the first 30 groups 10 s after the tab bar starts it and after each sign-in, then
// every 1800 s.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "discovery/TipsBase.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/observable.h"

namespace platform {
class DispatchQueue;
}
class GCDTimer;
class GroupSpaceCollectTips;

class GroupSpaceTips {
public:
    using GroupList = std::vector<std::shared_ptr<CARespGetNewGroupSpaceInfo>>;
    static constexpr double kFirstCheckDelay = 10;
    static constexpr double kCheckInterval = 1800;

    static GroupSpaceTips& instance();

    std::shared_ptr<GroupSpaceCollectTips> getGroupSpaceTips(TipsBase::ChangedBlock block);
    // Arms the periodic check unless one is pending. Main thread.
    void checkHaveTips();
    // Whether a check is pending.
    bool checkPending() const { return gcdTimer_ != nullptr; }

    static std::int64_t keyForGroupSpace(const CARespGetNewGroupSpaceInfo& group) { return group.groupSpaceId; }
    static bool hasNews(const CARespGetNewGroupSpaceInfo& group) { return group.hasNew == 1 && group.groupStatus != 3; }

    // Set on the tips queue whenever a collector notifies.
    platform::Observable<bool> haveTips{false};
    const std::shared_ptr<platform::DispatchQueue>& workingQueue() const { return workingQueue_; }
    // The ids of the groups with news (read on the tips queue).
    std::vector<std::int64_t> flaggedGroups() const;

    // Empties the store and stops the pending check (tests; sign-out empties the store only).
    void reset();

private:
    friend class GroupSpaceCollectTips;
    GroupSpaceTips();

    std::map<std::int64_t, std::shared_ptr<CARespGetNewGroupSpaceInfo>> dictGroupSpaceTips_;   // on the queue
    std::shared_ptr<platform::DispatchQueue> workingQueue_;
    std::shared_ptr<GCDTimer> gcdTimer_;
    std::shared_ptr<GroupSpaceCollectTips> groupSpaceTips_;
    bool checkedOnce_ = false;
    std::shared_ptr<platform::NotificationCenter::Token> logout_;
    std::shared_ptr<platform::NotificationCenter::Token> login_;
};

class GroupSpaceCollectTips : public TipsBase, public std::enable_shared_from_this<GroupSpaceCollectTips> {
public:
    static std::shared_ptr<GroupSpaceCollectTips> GroupSpaceCollectTipsWithChangeBlock(ChangedBlock block);

    // Replaces the store's groups by those of the list that have news.
    void updateGroupSpaceList(const GroupSpaceTips::GroupList& list);
    void checkedGroupSpace(const std::shared_ptr<CARespGetNewGroupSpaceInfo>& group);
    // Asks for the first 30 groups and feeds them in; a failed request leaves the store as it was.
    void checkHaveTips();
    bool haveTips() const override;

private:
    explicit GroupSpaceCollectTips(ChangedBlock block) : TipsBase(std::move(block)) {}
    // On the tips queue: sets the store's flag and calls this collector's block on the main queue.
    void notify();
    void callBlock(bool state) const;

    std::shared_ptr<platform::Observable<bool>::Token> observation_;
};
