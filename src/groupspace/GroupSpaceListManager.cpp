// The group list, search, the caches and the life of the request manager.
#include "groupspace/GroupSpaceListManager.h"

#include <algorithm>
#include <set>

#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "discovery/MsgManagerCenter.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/GroupSpaceUIHooks.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/run_loop.h"
#include "storage/NetWorkManager.h"

namespace {

constexpr std::int64_t kCreateGroupMessage = 1;

const platform::ArchiveReading& groupReading() {
    static const platform::ArchiveReading reading{{"CARespGetNewGroupSpaceInfo"}, 1};
    return reading;
}

platform::Value listValue(const GroupSpaceListManager::GroupList& list) {
    platform::Array array;
    for (const auto& group : list) array.emplace_back(group);
    return platform::Value(std::move(array));
}

// Appends the groups not held yet (by groupSpaceId).
void mergeGroups(GroupSpaceListManager::GroupList& into, const GroupSpaceListManager::GroupList& page) {
    std::set<std::int64_t> held;
    for (const auto& group : into) held.insert(group->groupSpaceId);
    for (const auto& group : page)
        if (held.insert(group->groupSpaceId).second) into.push_back(group);
}

}  // namespace

void installGroupSpaceSignInCalls() {
    MsgManagerCenter::setSignInCalls({
        .getListGroupSpace = [](bool isMsg) { GroupSpaceListManager::instance().GetListGroupSpace(isMsg); },
        .checkNewSpaceDynamicCount = [] { GroupSpaceManager::instance().checkNewSpaceDynamicCount(); },
    });
}

GroupSpaceListManager& GroupSpaceListManager::instance() {
    // Never destroyed: its timers and observers live as long as the process.
    static const auto* const manager = new std::shared_ptr<GroupSpaceListManager>([] {
        std::shared_ptr<GroupSpaceListManager> made(new GroupSpaceListManager());
        made->start();
        return made;
    }());
    return **manager;
}

std::shared_ptr<GroupSpaceListManager> GroupSpaceListManager::self() {
    return std::static_pointer_cast<GroupSpaceListManager>(shared_from_this());
}

void GroupSpaceListManager::clearForSignOut() {
    GroupSpaceManager::clearForSignOut();
    std::vector<TaskPtr> running;
    {
        std::lock_guard lock(mutex_);
        for (TaskPtr* slot :
             {&listTask_, &olderCreateTask_, &joinUrlTask_, &exitTask_, &tokenJoinTask_, &searchTaskId_,
              &setGroupInfoTaskId_, &getMemListTaskId_, &updateMemListTaskId_, &updateMemberRoleTaskId_,
              &joinGroupSpaceTaskId_, &createGroupSpaceTaskId_, &cancelGroupSpaceTaskId_, &getGroupTopFileListTaskId_,
              &updateGroupTopFileTaskId_})
            if (*slot) running.push_back(std::exchange(*slot, nullptr));
        for (auto& task : transferTasks_) running.push_back(task);
        for (auto& task : rptOpGroupFileTaskId_) running.push_back(task);
        for (auto& entry : tempGetGroupInfoTasks_) running.push_back(entry.second);
        transferTasks_.clear();
        rptOpGroupFileTaskId_.clear();
        tempGetGroupInfoTasks_.clear();
        membersOfSpaces_.clear();
        infosOfSPaces_.clear();
        tempGroupSpaceList_.clear();
        tempSearchList_.clear();
    }
    for (const auto& task : running) CloudAPI::cancelTask(task);
}

// --- Caches.

std::string GroupSpaceListManager::getSpaceListPath() { return cacheDirectory() + "/newGroupSpaceList.plist"; }
std::string GroupSpaceListManager::getSpaceInfoListPath() { return cacheDirectory() + "/spaceInfoList.plist"; }

GroupSpaceListManager::GroupList GroupSpaceListManager::groupsOf(const platform::Value& value) {
    GroupList groups;
    if (const auto* array = value.asArray())
        for (const auto& entry : *array)
            if (auto group = entry.asObject<CARespGetNewGroupSpaceInfo>()) groups.push_back(std::move(group));
    return groups;
}

namespace {

platform::Value readList(const std::string& path) {
    if (!platform::fs::exists(path)) return {};
    const auto array = platform::readArrayFromArchiveFile(path, groupReading());
    return array ? platform::Value(*array) : platform::Value();
}

void readOnBackground(std::string path, std::function<void(platform::Value)> block) {
    platform::DispatchQueue::global()->async([path = std::move(path), block = std::move(block)] {
        platform::Value value = readList(path);
        platform::DispatchQueue::main()->async([value = std::move(value), block] {
            if (block) block(value);
        });
    });
}

}  // namespace

void GroupSpaceListManager::getGroupSpaceList(std::function<void(platform::Value)> block) {
    readOnBackground(getSpaceListPath(), std::move(block));
}

void GroupSpaceListManager::saveGroupSpaceList(const GroupList& list) {
    platform::Array array;
    for (const auto& group : list) array.emplace_back(group);
    platform::DispatchQueue::global()->async([path = getSpaceListPath(), array = std::move(array)] {
        platform::writeArrayToArchiveFile(path, array);
    });
}

void GroupSpaceListManager::deleteGroupSpace() {
    platform::DispatchQueue::global()->async([path = getSpaceListPath()] {
        if (platform::fs::exists(path)) platform::fs::removeItem(path);
    });
}

void GroupSpaceListManager::getGroupSpaceInfoList(std::function<void(platform::Value)> block) {
    readOnBackground(getSpaceInfoListPath(), std::move(block));
}

void GroupSpaceListManager::saveGroupSpaceInfo(const std::shared_ptr<CARespGetNewGroupSpaceInfo>& record) {
    if (!record) return;
    platform::DispatchQueue::global()->async([path = getSpaceInfoListPath(), record] {
        GroupList stored = groupsOf(readList(path));
        const auto same = std::find_if(stored.begin(), stored.end(),
                                       [&](const auto& group) { return group->groupSpaceId == record->groupSpaceId; });
        if (same != stored.end())
            *same = record;
        else
            stored.push_back(record);
        platform::Array array;
        for (const auto& group : stored) array.emplace_back(group);
        platform::writeArrayToArchiveFile(path, array);
    });
}

void GroupSpaceListManager::deleteGroupSpaceInfo() {
    platform::DispatchQueue::global()->async([path = getSpaceInfoListPath()] {
        if (platform::fs::exists(path)) platform::fs::removeItem(path);
    });
}

void GroupSpaceListManager::getGroupSpaceInfoForGroupSpaceID(
    std::int64_t groupSpaceId, std::function<void(std::shared_ptr<CARespGetNewGroupSpaceInfo>)> complete) {
    std::weak_ptr<GroupSpaceListManager> weak = self();
    platform::DispatchQueue::global()->async([weak, groupSpaceId, complete = std::move(complete),
                                              infoPath = getSpaceInfoListPath(), listPath = getSpaceListPath()] {
        const auto find = [groupSpaceId](const GroupList& list) -> std::shared_ptr<CARespGetNewGroupSpaceInfo> {
            for (const auto& group : list)
                if (group->groupSpaceId == groupSpaceId) return group;
            return nullptr;
        };
        auto found = find(groupsOf(readList(infoPath)));
        if (!found) {
            found = find(groupsOf(readList(listPath)));
            if (auto manager = weak.lock(); manager && found) manager->saveGroupSpaceInfo(found);
        }
        platform::DispatchQueue::main()->async([found, complete] {
            if (complete) complete(found);
        });
    });
}

std::shared_ptr<CARespGetGroupSpaceMember> GroupSpaceListManager::getSpaceMembersWithGroupId(std::int64_t groupSpaceId) const {
    std::lock_guard lock(mutex_);
    const auto found = membersOfSpaces_.find(groupSpaceId);
    if (found == membersOfSpaces_.end() || !found->second) return nullptr;
    return std::make_shared<CARespGetGroupSpaceMember>(*found->second);
}

void GroupSpaceListManager::clearMembersWithGroupId(std::int64_t groupSpaceId) {
    std::lock_guard lock(mutex_);
    membersOfSpaces_.erase(groupSpaceId);
}

std::shared_ptr<CARespGetNewGroupSpaceInfo> GroupSpaceListManager::getSpaceInfosWithGroupId(
    std::int64_t groupSpaceId, const std::string& groupNumber) const {
    std::lock_guard lock(mutex_);
    const auto found = infosOfSPaces_.find({groupSpaceId, groupNumber});
    return found == infosOfSPaces_.end() ? nullptr : found->second;
}

void GroupSpaceListManager::clearInfosWithGroupId(std::int64_t groupSpaceId, const std::string& groupNumber) {
    std::lock_guard lock(mutex_);
    infosOfSPaces_.erase({groupSpaceId, groupNumber});
}

GroupSpaceListManager::GroupList GroupSpaceListManager::tempGroupSpaceList() const {
    std::lock_guard lock(mutex_);
    return tempGroupSpaceList_;
}

GroupSpaceListManager::GroupList GroupSpaceListManager::tempSearchList() const {
    std::lock_guard lock(mutex_);
    return tempSearchList_;
}

// --- The group list.

void GroupSpaceListManager::GetListGroupSpace(bool isMsg) {
    CAReqNewListGroupSpace request;
    request.groupSpaceType = 3;
    request.pageNum = 1;
    request.pageSize = 30;
    getListGroupSpaceIsMsg(request, isMsg);
}

void GroupSpaceListManager::getListGroupSpacePageSize(bool isMsg, std::int64_t pageSize, bool loadMore) {
    if (pageSize == 0) return;
    CAReqNewListGroupSpace request;
    request.groupSpaceType = 3;
    request.pageNum = 1;
    request.pageSize = pageSize;
    if (loadMore) {
        std::lock_guard lock(mutex_);
        request.pageNum = static_cast<std::int64_t>(tempGroupSpaceList_.size()) / pageSize + 1;
    }
    if (NetWorkManager::instance().networkStatus() == 0 && !loadMore && !isMsg) {
        // The cached list shows first; the request follows it, so its failure comes after.
        std::weak_ptr<GroupSpaceListManager> weak = self();
        getGroupSpaceList([weak, request, isMsg](platform::Value cached) {
            if (cached.asArray()) {
                platform::Dictionary info;
                info.set(GROUPSPACELISTKEY, cached);
                groupspace::post(NEWLISTGROUPSPACENOTIFICATION, std::move(info));
            }
            if (auto manager = weak.lock()) manager->getListGroupSpaceIsMsg(request, isMsg);
        });
        return;
    }
    getListGroupSpaceIsMsg(request, isMsg);
}

void GroupSpaceListManager::getListGroupSpaceIsMsg(const CAReqNewListGroupSpace& request, bool isMsg) {
    sendInSlot(listTask_, [&] { return CloudAPI::instance().getNewListGroupSpace(request, self(), isMsg); });
}

void GroupSpaceListManager::cancelListGroupSpace() { replaceSlot(listTask_, nullptr); }

void GroupSpaceListManager::addCreateGroupMessage(bool older) {
    MsgManagerCenter::instance().addMessageWithMsgType(
        kCreateGroupMessage, "创建一个群:", "", nullptr, "与好友共享你的照片",
        platform::Date{platform::Clock::current().now()},
        MsgManagerCenter::Action([older](const std::shared_ptr<platform::ui::ViewController>& presenter) {
            const auto hooks = groupSpaceUIHooks();
            const auto& push = older ? hooks.pushCreateGroupSpace : hooks.pushNewCreateGroup;
            if (push) push(presenter);
        }));
}

void GroupSpaceListManager::newListGroupSpaceResponse(CloudAPITask& task, std::shared_ptr<CARespNewListGroupSpace> folder,
                                                      const CloudAPIError& error) {
    const auto* context = task.context().asDictionary();
    const bool isMsg = context && context->at("Key_GroupSpace_isMsg").toInt() != 0;
    const std::int64_t pageNum = context ? context->at("pageNum").toInt(1) : 1;
    const std::int64_t pageSize = context ? context->at("pageSize").toInt() : 0;
    const std::int64_t count = error.isSuccess() && folder ? folder->count : 0;
    GroupList copy;
    {
        std::lock_guard lock(mutex_);
        if (!holds(listTask_, task)) return;
        const GroupList page = folder ? folder->groupSpacesAs<CARespGetNewGroupSpaceInfo>() : GroupList{};
        if (count >= 1) {
            if (pageNum <= 1) {
                if (!page.empty()) {
                    tempGroupSpaceList_.clear();
                    mergeGroups(tempGroupSpaceList_, page);
                }
            } else if (static_cast<std::int64_t>(tempGroupSpaceList_.size()) < pageSize * pageNum) {
                mergeGroups(tempGroupSpaceList_, page);
            }
        } else if (pageNum <= 1) {
            tempGroupSpaceList_.clear();
        }
        copy = tempGroupSpaceList_;
    }
    if (error.isSuccess() && folder && folder->count == 0) {
        addCreateGroupMessage(false);
        if (!isMsg) deleteGroupSpace();
    }
    if (isMsg) return;
    platform::Dictionary info;
    info.set(GROUPSPACEERROR, groupspace::errorValue(error));
    if (folder) {
        info.set(GROUPSPACEVALUE, platform::Value(folder));
        info.set(GROUPSPACELISTKEY, listValue(copy));
    }
    groupspace::post(NEWLISTGROUPSPACENOTIFICATION, std::move(info));
    if (!copy.empty()) saveGroupSpaceList(copy);
}

void GroupSpaceListManager::listGroupSpaceResponse(CloudAPITask& task, std::shared_ptr<CARespListGroupSpace> folder,
                                                   const CloudAPIError& error, bool isMsg) {
    {
        std::lock_guard lock(mutex_);
        if (!holds(listTask_, task)) return;
    }
    if (error.isSuccess() && folder && folder->count == 0) {
        addCreateGroupMessage(true);
        if (!isMsg) deleteGroupSpace();
    }
    if (isMsg) return;
    platform::Dictionary info;
    if (folder) info.set(GROUPSPACEVALUE, platform::Value(folder));
    info.set(GROUPSPACEERROR, groupspace::errorValue(error));
    groupspace::post(LISTGROUPSPACENOTIFICATION, std::move(info));
}

// --- Search.

void GroupSpaceListManager::searchGroupSpaceWithPageSize(const std::string& text, std::int64_t pageSize, bool moreLoad) {
    if (pageSize == 0) return;
    std::int64_t page = 1;
    if (moreLoad) {
        std::lock_guard lock(mutex_);
        page = static_cast<std::int64_t>(tempSearchList_.size()) / pageSize + 1;
    }
    searchGroupSpaceWithPageNum(text, page, pageSize);
}

void GroupSpaceListManager::searchGroupSpaceWithPageNum(const std::string& text, std::int64_t pageNum,
                                                        std::int64_t pageSize) {
    CAReqSearchGroupSpace request;
    request.searchKey = text;
    request.groupSpaceType = 3;
    request.pageNum = pageNum;
    request.pageSize = pageSize;
    sendInSlot(searchTaskId_, [&] { return CloudAPI::instance().searchGroupSpace(request, self()); });
}

void GroupSpaceListManager::searchGroupSpaceResponse(CloudAPITask& task, std::shared_ptr<CARespSearchGroupSpace> folder,
                                                     const CloudAPIError& error) {
    const auto* context = task.context().asDictionary();
    const std::int64_t pageNum = context ? context->at("pageNum").toInt(1) : 1;
    const std::int64_t pageSize = context ? context->at("pageSize").toInt() : 0;
    GroupList copy;
    {
        std::lock_guard lock(mutex_);
        if (error.isSuccess()) {
            const GroupList page = folder ? folder->groupSpacesAs<CARespGetNewGroupSpaceInfo>() : GroupList{};
            if (pageNum <= 1) {
                tempSearchList_.clear();
                mergeGroups(tempSearchList_, page);
            } else if (static_cast<std::int64_t>(tempSearchList_.size()) < pageSize * pageNum) {
                mergeGroups(tempSearchList_, page);
            }
        }
        copy = tempSearchList_;
    }
    platform::Dictionary info;
    info.set(GROUPSPACEERROR, groupspace::errorValue(error));
    info.set(SEARCHGROUPLISTKEY, listValue(copy));
    if (folder) info.set(GROUPSPACEVALUE, platform::Value(folder));
    platform::RunLoop::main().post([info = std::move(info)]() mutable {
        platform::NotificationCenter::defaultCenter().post(SEARCHGROUPSPACENOTIFICATION, nullptr, std::move(info));
    });
}
