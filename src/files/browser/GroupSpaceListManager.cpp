// The group-space manager: the create and dissolve requests and their notifications.
#include "files/browser/GroupSpaceListManager.h"

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/value.h"
#include "storage/FileSystemHelperNotifications.h"

namespace {

// Both answers go out through here. The name is captured as a bare pointer and read later on the
// main run loop, so it must outlive the call, as the header's constants do.
void groupSpacePost(const char* name, const CloudAPIError& error, platform::Value value) {
    platform::Dictionary info;
    if (!error.isSuccess()) info.set(GROUPSPACEERROR, std::make_shared<FSMErrorObject>(error));
    info.set(GROUPSPACEVALUE, std::move(value));
    platform::RunLoop::main().post([name, info = std::move(info)]() mutable {
        platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
    });
}

}  // namespace

GroupSpaceListManager& GroupSpaceListManager::instance() {
    // Held by a shared_ptr because the requests pass shared_from_this as their delegate; the
    // private constructor rules out make_shared.
    static const std::shared_ptr<GroupSpaceListManager> manager(new GroupSpaceListManager());
    return *manager;
}

void GroupSpaceListManager::newCreatGroupSpace(const std::string& name, std::int64_t fileId, const std::string& memo) {
    // Create and dissolve requests are tracked apart, so a new one cancels only its own kind.
    if (createTask_) createTask_->cancel();
    CAReqNewCreateGroupSpace request;
    // Only one of the two is sent: -1 sends the name, while 25 sends folder 25 and leaves the name
    // unused.
    if (fileId == -1)
        request.groupName = name;
    else
        request.folderId = fileId;
    request.rejectGroupNotice = 2;
    request.isPublic = 1;
    request.joinWay = 2;
    request.groupIconId = 1;
    request.memo = memo;
    createTask_ = CloudAPI::instance().groupSpaceCreateNew(request, shared_from_this());
}

void GroupSpaceListManager::cancelGroupSpace_Manager(const CAReqCancelGroupSpace& request, std::int64_t fileId) {
    if (cancelTask_) cancelTask_->cancel();
    cancelTask_ = CloudAPI::instance().cancelGroupSpaceRequest(request, fileId, shared_from_this());
}

void GroupSpaceListManager::newCreateGroupSpaceResponse(CloudAPITask&, std::shared_ptr<CARespGetNewGroupSpaceInfo> folder,
                                                        const CloudAPIError& error) {
    // A null record is posted as an empty value.
    groupSpacePost(NEWCREATEGROUPSPACENOTIFICATION, error, folder ? platform::Value(folder) : platform::Value());
}

void GroupSpaceListManager::cancelGroupSpaceResponse(CloudAPITask&, const platform::Value& context,
                                                     const CloudAPIError& error) {
    groupSpacePost(CANCELGROUPSPACENOTIFICATION, error, context);
}

void GroupSpaceListManager::getGroupSpaceList(std::function<void(std::shared_ptr<const GroupSpaceList>)> completion) {
    platform::DispatchQueue::global()->async([this, completion = std::move(completion)] {
        std::shared_ptr<const GroupSpaceList> list;
        {
            // The lock covers only the pointer copy. The completion runs later without it, so it
            // may call setCachedGroupSpaceList without a deadlock.
            const std::lock_guard guard(listLock_);
            list = cachedList_;
        }
        platform::DispatchQueue::main()->async([completion, list] {
            if (completion) completion(list);
        });
    });
}

void GroupSpaceListManager::setCachedGroupSpaceList(std::shared_ptr<const GroupSpaceList> list) {
    const std::lock_guard guard(listLock_);
    // Replaces the pointer, not the list's contents; a reader that already took the old list keeps
    // it alive.
    cachedList_ = std::move(list);
}
