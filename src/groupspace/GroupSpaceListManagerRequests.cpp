// Creation, dissolution, exit, joining, information, settings, members, roles and group files.
#include <algorithm>
#include <cstdio>

#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "CmnLib/Swizzle.h"
#include "discovery/MsgManagerCenter.h"
#include "files/FileSystemManager.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/GroupSpaceUIHooks.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"

CV_REGISTER_CLASS(GroupSpaceManager, "GroupSpaceManager", "NSObject");
CV_REGISTER_CLASS(GroupSpaceListManager, "GroupSpaceListManager", "GroupSpaceManager");
CV_DECLARE_METHODS("GroupSpaceListManager::newCreatGroupSpace", "GroupSpaceListManager::cancelGroupSpace_Manager",
                   "GroupSpaceListManager::updategroup");

namespace {

std::string joined(const std::vector<std::string>& accounts) {
    std::string text;
    for (const auto& account : accounts) {
        if (!text.empty()) text += ";";
        text += account;
    }
    return text;
}

platform::Dictionary errorOnly(const CloudAPIError& error) {
    platform::Dictionary info;
    info.set(GROUPSPACEERROR, groupspace::errorValue(error));
    return info;
}

void onMain(std::function<void()> fn) {
    if (platform::RunLoop::isMainThread())
        fn();
    else
        platform::RunLoop::main().post(std::move(fn));
}

}  // namespace

// --- Creation.

void GroupSpaceListManager::newCreatGroupSpace(const std::string& name, std::int64_t fid, const std::string& memo) {
    platform::Interceptors::run<void(GroupSpaceListManager&, const std::string&, std::int64_t, const std::string&)>(
        className(), "GroupSpaceListManager::newCreatGroupSpace",
        [](GroupSpaceListManager& self, const std::string& groupName, std::int64_t folderId, const std::string& intro) {
            CAReqNewCreateGroupSpace request;
            if (folderId == -1)
                request.groupName = groupName;
            else
                request.folderId = folderId;
            request.rejectGroupNotice = 2;
            request.isPublic = 1;
            request.joinWay = 2;
            request.groupIconId = 1;
            request.memo = intro;
            self.sendInSlot(self.createGroupSpaceTaskId_,
                            [&] { return CloudAPI::instance().groupSpaceCreateNew(request, self.self()); });
        },
        *this, name, fid, memo);
}

void GroupSpaceListManager::newCreateGroupSpaceResponse(CloudAPITask& task, std::shared_ptr<CARespGetNewGroupSpaceInfo> folder,
                                                        const CloudAPIError& error) {
    MsgManagerCenter::instance().deleteMessageWithMsg(1);
    {
        std::lock_guard lock(mutex_);
        if (!holds(createGroupSpaceTaskId_, task)) return;
    }
    if (folder) FileSystemManager::instance().saveFileListByGroupSpace(folder->folderId, folder->groupSpaceId);
    platform::Dictionary info;
    info.set(GROUPSPACEVALUE, folder ? platform::Value(folder) : platform::Value(""));
    info.set(GROUPSPACEERROR, groupspace::errorValue(error));
    groupspace::post(NEWCREATEGROUPSPACENOTIFICATION, std::move(info));
}

void GroupSpaceListManager::createGroupSpace(const std::string& name, std::int64_t fid, const std::string& rights,
                                             std::int64_t capacity) {
    CAReqCreateGroupSpace request;
    if (fid == -1)
        request.folderName = name;
    else
        request.folderId = fid;
    request.reminder = "欢迎加入群空间";
    request.quote = capacity;
    request.memberList = "";
    request.rights = rights;
    sendInSlot(olderCreateTask_, [&] { return CloudAPI::instance().createGroupSpace(request, self()); });
}

void GroupSpaceListManager::createGroupSpaceResponse(CloudAPITask& task, std::shared_ptr<CARespCreateGroupSpace> folder,
                                                     const CloudAPIError& error) {
    MsgManagerCenter::instance().deleteMessageWithMsg(1);
    {
        std::lock_guard lock(mutex_);
        if (!holds(olderCreateTask_, task)) return;
    }
    if (folder) FileSystemManager::instance().saveFileListByGroupSpace(folder->folderId, folder->groupSpaceId);
    platform::Dictionary info;
    info.set(GROUPSPACEVALUE, folder ? platform::Value(folder) : platform::Value(""));
    info.set(GROUPSPACEERROR, groupspace::errorValue(error));
    groupspace::post(CREATEGROUPSPACENOTIFICATION, std::move(info));
}

// --- Dissolution, exit, joining.

void GroupSpaceListManager::cancelGroupSpace_Manager(const CAReqCancelGroupSpace& request, std::int64_t fileId) {
    platform::Interceptors::run<void(GroupSpaceListManager&, const CAReqCancelGroupSpace&, std::int64_t)>(
        className(), "GroupSpaceListManager::cancelGroupSpace_Manager",
        [](GroupSpaceListManager& self, const CAReqCancelGroupSpace& cancel, std::int64_t folderId) {
            self.sendInSlot(self.cancelGroupSpaceTaskId_, [&] {
                return CloudAPI::instance().cancelGroupSpaceRequest(cancel, folderId, self.self());
            });
        },
        *this, request, fileId);
}

void GroupSpaceListManager::cancelGroupSpaceResponse(CloudAPITask& task, const platform::Value& context,
                                                     const CloudAPIError& error) {
    {
        std::lock_guard lock(mutex_);
        if (!holds(cancelGroupSpaceTaskId_, task)) return;
    }
    const auto* values = context.asDictionary();
    const std::int64_t groupId = values ? values->at("groupSpaceId").toInt() : 0;
    if (values) FileSystemManager::instance().saveFileListByGroupSpace(values->at("fileId").toInt(), groupId);
    modifyGroupSpaceList(groupId);
    platform::Dictionary info;
    info.set(GROUPSPACEVALUE, "");
    info.set(GROUPSPACEERROR, groupspace::errorValue(error));
    groupspace::post(CANCELGROUPSPACENOTIFICATION, std::move(info));
}

void GroupSpaceListManager::exitGroupSpace_Manager(const CAReqExitGroupSpace& request) {
    sendInSlot(exitTask_, [&] { return CloudAPI::instance().exitGroupSpaceRequest(request, self()); });
}

void GroupSpaceListManager::exitGroupSpaceResponse(CloudAPITask&, const CloudAPIError& error) {
    groupspace::post(EXITGROUPSPACENOTIFICATION, errorOnly(error));
}

void GroupSpaceListManager::joinGroup(std::int64_t groupSpaceId, const std::string& joinMsg) {
    CAReqNewJoinGroupSpace request;
    request.groupSpaceId = groupSpaceId;
    if (!joinMsg.empty()) request.joinMsg = joinMsg;
    sendInSlot(joinGroupSpaceTaskId_, [&] { return CloudAPI::instance().newJoinGroupSpace(request, self()); });
}

void GroupSpaceListManager::joinGroupSpace(CloudAPITask& task, std::shared_ptr<CARespNewJoinGroupSpace> joinResult,
                                           const CloudAPIError& error) {
    {
        std::lock_guard lock(mutex_);
        if (!holds(joinGroupSpaceTaskId_, task)) return;
    }
    platform::Dictionary info;
    if (joinResult) info.set(GROUPSPACEVALUE, platform::Value(joinResult));
    info.set(GROUPSPACEERROR, groupspace::errorValue(error));
    groupspace::post(JOINGROUPSPACENOTIFICATION, std::move(info));
}

void GroupSpaceListManager::joinGroupSpace_Manager(const CAReqJoinGroupSpace& request) {
    sendInSlot(tokenJoinTask_, [&] { return CloudAPI::instance().joinGroupSpaceRequest(request, self()); });
}

void GroupSpaceListManager::getGroupSpaceJoinUrl_Manager(CAReqGetGroupSpaceJoinUrl request, std::int64_t persiom) {
    request.rights = persiom == 0 ? "read" : persiom == 1 ? "upload" : "write";
    sendInSlot(joinUrlTask_, [&] { return CloudAPI::instance().getGroupSpaceJoinUrlRequest(request, self()); });
}

// --- Information and settings.

void GroupSpaceListManager::NewGroupSpaceInfo(std::int64_t groupSpaceId) { NewGroupSpaceInfoGroupNumber(groupSpaceId, ""); }

void GroupSpaceListManager::NewGroupSpaceInfoGroupNumber(std::int64_t groupSpaceId, const std::string& groupNumber) {
    const InfoKey key{groupSpaceId, groupNumber};
    // Held while sending: a second call waits for the first's task, and so does the reply.
    std::lock_guard lock(mutex_);
    for (const auto& entry : tempGetGroupInfoTasks_)
        if (entry.first == key) return;
    CAReqGetNewGroupSpaceInfo request;
    request.groupSpaceId = groupSpaceId;
    if (!groupNumber.empty()) request.groupNumber = groupNumber;
    request.needRole = true;
    if (auto task = CloudAPI::instance().getNewGroupSpaceInfoRequest(request, self()))
        tempGetGroupInfoTasks_.push_back({key, std::move(task)});
}

void GroupSpaceListManager::getNewGroupSpaceInfoResponse(CloudAPITask& task, std::shared_ptr<CARespGetNewGroupSpaceInfo> folder,
                                                         const CloudAPIError& error) {
    std::int64_t groupSpaceId = 0;
    {
        std::lock_guard lock(mutex_);
        const auto held = std::find_if(tempGetGroupInfoTasks_.begin(), tempGetGroupInfoTasks_.end(),
                                       [&](const auto& entry) { return entry.second.get() == &task; });
        if (held == tempGetGroupInfoTasks_.end()) return;
        groupSpaceId = held->first.first;
        if (folder && error.isSuccess()) infosOfSPaces_[held->first] = folder;
        tempGetGroupInfoTasks_.erase(held);
    }
    platform::Dictionary info;
    info.set(GROUPSPACEERROR, groupspace::errorValue(error));
    if (folder) info.set(GROUPSPACEVALUE, platform::Value(folder));
    // The group asked about, so that each group's screens take only their own answer.
    info.set(GROUPSPACEID, platform::Value(groupSpaceId == 0 && folder ? folder->groupSpaceId : groupSpaceId));
    groupspace::post(GETNEWGROUPSPACEINFONOTIFICATION, std::move(info));
}

void GroupSpaceListManager::setGroupSpaceInfo(const CAReqSetGroupSpaceInfo& request, bool popMsg) {
    sendInSlot(setGroupInfoTaskId_, [&] { return CloudAPI::instance().setGroupSpaceInfoRequest(request, self(), popMsg); });
}

void GroupSpaceListManager::setGroupSpaceInfoResponse(CloudAPITask& task, const CloudAPIError& error) {
    {
        std::lock_guard lock(mutex_);
        if (!holds(setGroupInfoTaskId_, task)) return;
    }
    const auto* context = task.context().asDictionary();
    const bool popMsg = context && context->at("MSG").toInt() != 0;
    if (!popMsg) {
        groupspace::post(SETGROUPSPACEINFONOTIFICATION, errorOnly(error));
        return;
    }
    const std::int64_t code = error.code;
    onMain([code] {
        const auto hooks = groupSpaceUIHooks();
        if (code == 0) {
            if (hooks.makeOKToast) hooks.makeOKToast("设置群空间属性成功");
        } else if (code == 6022) {
            if (hooks.showSensitiveWordTip) hooks.showSensitiveWordTip();
        } else if (hooks.makeFailToast) {
            hooks.makeFailToast("设置群空间属性失败");
        }
    });
}

// --- Members and roles.

void GroupSpaceListManager::listGroupMember(std::int64_t groupSpaceId) {
    CAReqGetGroupSpaceMember request;
    request.groupSpaceId = groupSpaceId;
    sendInSlot(getMemListTaskId_, [&] { return CloudAPI::instance().getGroupSpaceMemberList(request, self()); });
}

void GroupSpaceListManager::getGroupSpaceMember(CloudAPITask& task, std::shared_ptr<CARespGetGroupSpaceMember> folder,
                                                const CloudAPIError& error) {
    {
        std::lock_guard lock(mutex_);
        if (!holds(getMemListTaskId_, task)) return;
        const auto* context = task.context().asDictionary();
        if (folder && error.isSuccess() && context) membersOfSpaces_[context->at("groupSpaceId").toInt()] = folder;
    }
    platform::Dictionary info;
    info.set(GROUPSPACEERROR, groupspace::errorValue(error));
    if (folder) info.set(GROUPSPACEVALUE, platform::Value(folder));
    groupspace::post(GETGROUPSPACEMEMBERLISTNOTIFICATION, std::move(info));
}

void GroupSpaceListManager::updategroup(std::int64_t groupSpaceId, const std::vector<std::string>& addMembers,
                                        const std::vector<std::string>& deleteMembers) {
    using Accounts = std::vector<std::string>;
    platform::Interceptors::run<void(GroupSpaceListManager&, std::int64_t, const Accounts&, const Accounts&)>(
        className(), "GroupSpaceListManager::updategroup",
        [](GroupSpaceListManager& self, std::int64_t group, const Accounts& add, const Accounts& remove) {
            CAReqUpdateGroupMember request;
            request.groupSpaceId = group;
            request.addMemberList = joined(add);
            request.delMemberList = joined(remove);
            self.sendInSlot(self.updateMemListTaskId_,
                            [&] { return CloudAPI::instance().updateGroupMember(request, add, remove, self.self()); });
        },
        *this, groupSpaceId, addMembers, deleteMembers);
}

void GroupSpaceListManager::updateGroupMember(CloudAPITask& task, const CloudAPIError& error) {
    {
        std::lock_guard lock(mutex_);
        if (!holds(updateMemListTaskId_, task)) return;
        const auto* context = task.context().asDictionary();
        if (error.isSuccess() && context && context->contains("groupSpaceId")) {
            const std::int64_t group = context->at("groupSpaceId").toInt();
            const auto* added = context->at("addMemberList").asArray();
            if (added && !added->empty()) {
                membersOfSpaces_.erase(group);
            } else if (const auto found = membersOfSpaces_.find(group); found != membersOfSpaces_.end() && found->second) {
                std::vector<std::string> removed;
                if (const auto* list = context->at("delMemberList").asArray())
                    for (const auto& account : *list) removed.push_back(account.asText().value_or(""));
                auto shrunk = std::make_shared<CARespGetGroupSpaceMember>(*found->second);
                if (shrunk->allGroupMember)
                    std::erase_if(*shrunk->allGroupMember, [&](const auto& member) {
                        return member && member->userAccount &&
                               std::find(removed.begin(), removed.end(), *member->userAccount) != removed.end();
                    });
                found->second = shrunk;
            }
        }
    }
    groupspace::post(UPDATEGROUPMEMBERNOTIFICATION, errorOnly(error));
}

void GroupSpaceListManager::updateRole(std::int64_t groupSpaceId, const std::string& userAccount, std::int64_t role) {
    CAReqUpdateMemberRole request;
    request.groupSpaceId = groupSpaceId;
    request.userAccount = userAccount;
    request.role = role;
    sendInSlot(updateMemberRoleTaskId_, [&] { return CloudAPI::instance().updateMemberRole(request, self()); });
}

void GroupSpaceListManager::updateMemberRole(CloudAPITask& task, const CloudAPIError& error) {
    {
        std::lock_guard lock(mutex_);
        if (!holds(updateMemberRoleTaskId_, task)) return;
        const auto* context = task.context().asDictionary();
        if (error.isSuccess() && context && context->contains("groupSpaceId")) {
            const auto found = membersOfSpaces_.find(context->at("groupSpaceId").toInt());
            const auto account = context->at("userAccount").asText();
            if (found != membersOfSpaces_.end() && found->second && found->second->allGroupMember && account) {
                auto changed = std::make_shared<CARespGetGroupSpaceMember>(*found->second);
                for (auto& member : *changed->allGroupMember)
                    if (member && member->userAccount == *account) {
                        auto copy = std::make_shared<CARespGetGroupSpaceMember_Group>(*member);
                        copy->role = context->at("role").toInt();
                        member = copy;
                        break;
                    }
                found->second = changed;
            }
        }
    }
    groupspace::post(UPDATEMEMBERROLENOTIFICATION, errorOnly(error));
}

// --- Group files.

void GroupSpaceListManager::listGroupSpaceTopFiles(std::int64_t groupSpaceId, std::int64_t pageNum, std::int64_t pageSize) {
    replaceSlot(getGroupTopFileListTaskId_, nullptr);
    ListGroupTopRequest request{groupSpaceId, pageNum, pageSize};
    auto task = CAListGroupTopBlock().listGroupTopApi(request, [groupSpaceId](std::shared_ptr<ListTopFiles> result,
                                                                              const CloudAPIError& error) {
        platform::Dictionary info;
        if (result) info.set(GROUPSPACEVALUE, platform::Value(result));
        info.set(GROUPSPACEERROR, groupspace::errorValue(error));
        info.set(GROUPSPACEID, groupSpaceId);
        groupspace::post(GETGROUPSPACETOPFILESNOTIFICATION, std::move(info));
    });
    std::lock_guard lock(mutex_);
    getGroupTopFileListTaskId_ = std::move(task);
}

void GroupSpaceListManager::updateGroupTopFile(std::int64_t groupSpaceId, const std::shared_ptr<CARespFile>& file,
                                               std::int64_t opType) {
    if (!file) return;
    replaceSlot(updateGroupTopFileTaskId_, nullptr);
    UpdateGroupTopFileRequest request{groupSpaceId, file->fileId, opType};
    auto task = CAUpdateGroupTopFileBlock().updateGroupTopFileApi(request, [groupSpaceId, file, opType](const CloudAPIError& error) {
        platform::DispatchQueue::main()->async([groupSpaceId, file, opType, error] {
            platform::Dictionary info;
            info.set(GROUPSPACEID, groupSpaceId);
            if (error.isSuccess()) {
                file->topLable = opType == 1;
                info.set(GROUPSPACEVALUE, platform::Value(file));
            }
            info.set(GROUPSPACEOPTYPE, opType);
            info.set(GROUPSPACEERROR, groupspace::errorValue(error));
            groupspace::post(UPDATEGROUPSPACETOPFILENOTIFICATION, std::move(info));
        });
    });
    std::lock_guard lock(mutex_);
    updateGroupTopFileTaskId_ = std::move(task);
}

void GroupSpaceListManager::transGroupSpaceFileOut(std::int64_t fileId, std::int64_t dstParentFolderId,
                                                   std::int64_t dstGroupSpaceId) {
    CAReqTransGroupSpaceFile request{fileId, dstParentFolderId, dstGroupSpaceId};
    std::lock_guard lock(mutex_);
    if (auto task = CloudAPI::instance().transGroupSpaceFileOut(request, self())) transferTasks_.push_back(std::move(task));
}

void GroupSpaceListManager::transGroupSpaceFileIn(std::int64_t fileId, std::int64_t dstParentFolderId,
                                                  std::int64_t dstGroupSpaceId) {
    CAReqTransGroupSpaceFile request{fileId, dstParentFolderId, dstGroupSpaceId};
    std::lock_guard lock(mutex_);
    if (auto task = CloudAPI::instance().transGroupSpaceFileIn(request, self())) transferTasks_.push_back(std::move(task));
}

void GroupSpaceListManager::transGroupSpaceFilesResponse(CloudAPITask& task, const CloudAPIError& error) {
    {
        std::lock_guard lock(mutex_);
        const auto held = std::find_if(transferTasks_.begin(), transferTasks_.end(),
                                       [&](const auto& entry) { return entry.get() == &task; });
        if (held == transferTasks_.end()) return;
        transferTasks_.erase(held);
    }
    groupspace::post(TRANFGROUPSPACENOTIFICATION, errorOnly(error));
}

void GroupSpaceListManager::groupSpaceReportData(std::int64_t groupSpaceId, std::int64_t fileId, std::int64_t opType) {
    CAReqRptOpGroupFile request{groupSpaceId, fileId, opType};
    std::lock_guard lock(mutex_);
    if (auto task = CloudAPI::instance().rptOpGroupFile(request, self())) rptOpGroupFileTaskId_.push_back(std::move(task));
}

void GroupSpaceListManager::rptOpGroupFile(CloudAPITask& task, const CloudAPIError& error) {
    std::lock_guard lock(mutex_);
    const auto held = std::find_if(rptOpGroupFileTaskId_.begin(), rptOpGroupFileTaskId_.end(),
                                   [&](const auto& entry) { return entry.get() == &task; });
    if (held == rptOpGroupFileTaskId_.end()) return;
    if (error.code != 0)
        std::fprintf(stderr, "error:%lld,task:@%p\n", static_cast<long long>(error.code), static_cast<const void*>(&task));
    else
        std::fprintf(stderr, "Success:@%p\n", static_cast<const void*>(&task));
    rptOpGroupFileTaskId_.erase(held);
}
