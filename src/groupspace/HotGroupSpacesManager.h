// The hot (recommended public) groups, loaded ten a page; pages merge by group id. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "CloudAPI/Classes/CAGroupSpaceTasks.h"
#include "platform/foundation/notification_center.h"

class HotGroupSpacesManager : public std::enable_shared_from_this<HotGroupSpacesManager> {
public:
    using GroupList = std::vector<std::shared_ptr<CARespGetNewGroupSpaceInfo>>;
    using ResultBlock = std::function<void(const GroupList& page, const CloudAPIError& error)>;
    static constexpr std::int64_t kPageSize = 10;

    static HotGroupSpacesManager& instance();

    // The block hears this page's groups and the error on the main queue.
    void listHotGroupSpacesWithLoadMore(bool loadMore, ResultBlock resultBlock);
    // A copy of the groups loaded so far.
    GroupList hotGroups() const { return currentHotGroups_; }
    // Empties the list and cancels the request (sign-out).
    void reset();

private:
    HotGroupSpacesManager() = default;
    GroupList currentHotGroups_;
    std::shared_ptr<CloudAPITask> listHotGroupsTask_;
    std::shared_ptr<platform::NotificationCenter::Token> logout_;
};
