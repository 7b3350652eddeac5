#include "groupspace/HotGroupSpacesManager.h"

#include <set>

#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "account/UserManagerNotifications.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"

HotGroupSpacesManager& HotGroupSpacesManager::instance() {
    // Never destroyed: its timers and observers live as long as the process.
    static const auto* const manager = new std::shared_ptr<HotGroupSpacesManager>([] {
        std::shared_ptr<HotGroupSpacesManager> made(new HotGroupSpacesManager());
        std::weak_ptr<HotGroupSpacesManager> weak = made;
        made->logout_ = platform::NotificationCenter::defaultCenter().observe(
            UMUserLogoutDidFinishedNotification, nullptr, [weak](const platform::Notification&) {
                platform::RunLoop::main().post([weak] {
                    if (auto self = weak.lock()) self->reset();
                });
            });
        return made;
    }());
    return **manager;
}

void HotGroupSpacesManager::reset() {
    if (listHotGroupsTask_) std::exchange(listHotGroupsTask_, nullptr)->cancel();
    currentHotGroups_.clear();
}

void HotGroupSpacesManager::listHotGroupSpacesWithLoadMore(bool loadMore, ResultBlock resultBlock) {
    if (listHotGroupsTask_) std::exchange(listHotGroupsTask_, nullptr)->cancel();
    HotGroupSpaceRequest request;
    request.pageSize = kPageSize;
    if (loadMore) {
        request.pageNum = static_cast<std::int64_t>(currentHotGroups_.size()) / kPageSize + 1;
    } else {
        currentHotGroups_.clear();
        request.pageNum = 1;
    }
    std::weak_ptr<HotGroupSpacesManager> weak = shared_from_this();
    listHotGroupsTask_ = CAHotGroupSpaceBlock().hotGroupSpaceApi(
        request, [weak, resultBlock = std::move(resultBlock)](std::shared_ptr<GroupSpaceList> result,
                                                             const CloudAPIError& error) {
            platform::DispatchQueue::main()->async([weak, resultBlock, result, error] {
                GroupList page;
                if (result && result->groupSpaceList) page = *result->groupSpaceList;
                if (auto self = weak.lock(); self && error.isSuccess()) {
                    std::set<std::int64_t> held;
                    for (const auto& group : self->currentHotGroups_) held.insert(group->groupSpaceId);
                    for (const auto& group : page)
                        if (held.insert(group->groupSpaceId).second) self->currentHotGroups_.push_back(group);
                }
                if (resultBlock) resultBlock(page, error);
            });
        });
}
