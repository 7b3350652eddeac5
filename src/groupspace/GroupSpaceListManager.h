// The group request manager: every group request that is not an activity feed (the user's groups,
// search, creation, dissolution, exit, joining, information and settings, members and roles, pinned
// files, transfers and reports). Results are posted on the main thread with GROUPSPACEERROR (the
// CloudAPIError as an FSMErrorObject, code 0 on success) on every answer.
//
// Each request kind keeps its running task in a slot of its own: a new request cancels the running
// one of its kind only; group information runs one request per group id and number; transfers and
// reports run side by side and each answer is posted. The in-memory lists and dictionaries are
// guarded and handed out as copies; sign-out cancels every task and empties them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CloudAPI/Classes/CAGroupFileTasks.h"
#include "CloudAPI/Classes/CAGroupMemberTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceTasks.h"
#include "groupspace/GroupSpaceManager.h"
#include "groupspace/GroupSpaceNotifications.h"

// Hands the message centre its sign-in calls: the group list in message use and the activity count
// check, each on its manager's single instance (made, with its 1800 s timer, at the first sign-in).
void installGroupSpaceSignInCalls();

class GroupSpaceListManager : public GroupSpaceManager,
                              public CADelegateCreateGroupSpace,
                              public CADelegateListGroupSpace,
                              public CADelegateCancelGroupSpace,
                              public CADelegateExitGroupSpace,
                              public CADelegateJoinGroupSpace,
                              public CADelegateGetGroupSpaceJoinUrl,
                              public CADelegateTransGroupSpaceFile,
                              public CADelegateNewCreateGroupSpace,
                              public CADelegateNewListGroupSpace,
                              public CADelegateSearchGroupSpace,
                              public CADelegateGetNewGroupSpaceInfo,
                              public CADelegateSetGroupSpaceInfo,
                              public CADelegateGetGroupSpaceMember,
                              public CADelegateAuditGroupSpaceMemberList,
                              public CADelegateAuditGroupMember,
                              public CADelegateUpdateGroupMember,
                              public CADelegateUpdateMemberRole,
                              public CADelegateNewJoinGroupSpace,
                              public CADelegateRptOpGroupFile {
public:
    using GroupList = std::vector<std::shared_ptr<CARespGetNewGroupSpaceInfo>>;

    static GroupSpaceListManager& instance();

    // --- Caches: "newGroupSpaceList.plist" and "spaceInfoList.plist" of cacheDirectory().
    static std::string getSpaceListPath();
    static std::string getSpaceInfoListPath();
    // Read on a background queue; the block gets the unarchived object (null without a file) on the
    // main queue.
    void getGroupSpaceList(std::function<void(platform::Value)> block);
    void saveGroupSpaceList(const GroupList& list);
    void deleteGroupSpace();
    void getGroupSpaceInfoList(std::function<void(platform::Value)> block);
    void saveGroupSpaceInfo(const std::shared_ptr<CARespGetNewGroupSpaceInfo>& record);
    void deleteGroupSpaceInfo();
    void getGroupSpaceInfoForGroupSpaceID(std::int64_t groupSpaceId,
                                          std::function<void(std::shared_ptr<CARespGetNewGroupSpaceInfo>)> complete);
    // The groups of an unarchived list (other entries skipped).
    static GroupList groupsOf(const platform::Value& value);

    // Copies of the cached records; none when absent.
    std::shared_ptr<CARespGetGroupSpaceMember> getSpaceMembersWithGroupId(std::int64_t groupSpaceId) const;
    void clearMembersWithGroupId(std::int64_t groupSpaceId);
    std::shared_ptr<CARespGetNewGroupSpaceInfo> getSpaceInfosWithGroupId(std::int64_t groupSpaceId,
                                                                        const std::string& groupNumber = {}) const;
    void clearInfosWithGroupId(std::int64_t groupSpaceId, const std::string& groupNumber = {});
    GroupList tempGroupSpaceList() const;
    GroupList tempSearchList() const;

    // --- The group list.
    void GetListGroupSpace(bool isMsg);
    void getListGroupSpacePageSize(bool isMsg, std::int64_t pageSize, bool loadMore);
    void getListGroupSpaceIsMsg(const CAReqNewListGroupSpace& request, bool isMsg);
    void cancelListGroupSpace();

    // --- Search.
    void searchGroupSpaceWithPageSize(const std::string& text, std::int64_t pageSize, bool moreLoad);
    void searchGroupSpaceWithPageNum(const std::string& text, std::int64_t pageNum, std::int64_t pageSize);

    // --- Creation, dissolution, exit, joining, information and settings.
    void newCreatGroupSpace(const std::string& name, std::int64_t fid, const std::string& memo);
    void createGroupSpace(const std::string& name, std::int64_t fid, const std::string& rights, std::int64_t capacity);
    void cancelGroupSpace_Manager(const CAReqCancelGroupSpace& request, std::int64_t fileId);
    void exitGroupSpace_Manager(const CAReqExitGroupSpace& request);
    void joinGroup(std::int64_t groupSpaceId, const std::string& joinMsg);
    void joinGroupSpace_Manager(const CAReqJoinGroupSpace& request);
    void getGroupSpaceJoinUrl_Manager(CAReqGetGroupSpaceJoinUrl request, std::int64_t persiom);
    void NewGroupSpaceInfo(std::int64_t groupSpaceId);
    void NewGroupSpaceInfoGroupNumber(std::int64_t groupSpaceId, const std::string& groupNumber);
    void setGroupSpaceInfo(const CAReqSetGroupSpaceInfo& request, bool popMsg);

    // --- Members and roles.
    void listGroupMember(std::int64_t groupSpaceId);
    void updategroup(std::int64_t groupSpaceId, const std::vector<std::string>& addMembers,
                     const std::vector<std::string>& deleteMembers);
    void updateRole(std::int64_t groupSpaceId, const std::string& userAccount, std::int64_t role);

    // --- Group files.
    void listGroupSpaceTopFiles(std::int64_t groupSpaceId, std::int64_t pageNum, std::int64_t pageSize);
    void updateGroupTopFile(std::int64_t groupSpaceId, const std::shared_ptr<CARespFile>& file, std::int64_t opType);
    // The second argument is the destination parent folder, the third the destination group.
    void transGroupSpaceFileOut(std::int64_t fileId, std::int64_t dstParentFolderId, std::int64_t dstGroupSpaceId);
    void transGroupSpaceFileIn(std::int64_t fileId, std::int64_t dstParentFolderId, std::int64_t dstGroupSpaceId);
    void groupSpaceReportData(std::int64_t groupSpaceId, std::int64_t fileId, std::int64_t opType);

    // --- Replies.
    void newListGroupSpaceResponse(CloudAPITask& task, std::shared_ptr<CARespNewListGroupSpace> folder,
                                   const CloudAPIError& error) override;
    void listGroupSpaceResponse(CloudAPITask& task, std::shared_ptr<CARespListGroupSpace> folder,
                                const CloudAPIError& error, bool isMsg) override;
    void searchGroupSpaceResponse(CloudAPITask& task, std::shared_ptr<CARespSearchGroupSpace> folder,
                                  const CloudAPIError& error) override;
    void newCreateGroupSpaceResponse(CloudAPITask& task, std::shared_ptr<CARespGetNewGroupSpaceInfo> folder,
                                     const CloudAPIError& error) override;
    void createGroupSpaceResponse(CloudAPITask& task, std::shared_ptr<CARespCreateGroupSpace> folder,
                                  const CloudAPIError& error) override;
    void cancelGroupSpaceResponse(CloudAPITask& task, const platform::Value& context, const CloudAPIError& error) override;
    void exitGroupSpaceResponse(CloudAPITask& task, const CloudAPIError& error) override;
    void joinGroupSpace(CloudAPITask& task, std::shared_ptr<CARespNewJoinGroupSpace> joinResult,
                        const CloudAPIError& error) override;
    void joinGroupSpaceResponse(CloudAPITask&, const CloudAPIError&) override {}
    void getGroupSpaceJoinUrlResponse(CloudAPITask&, std::shared_ptr<CARespGetGroupSpaceJoinUrl>,
                                      const CloudAPIError&) override {}
    void getNewGroupSpaceInfoResponse(CloudAPITask& task, std::shared_ptr<CARespGetNewGroupSpaceInfo> folder,
                                      const CloudAPIError& error) override;
    void setGroupSpaceInfoResponse(CloudAPITask& task, const CloudAPIError& error) override;
    void getGroupSpaceMember(CloudAPITask& task, std::shared_ptr<CARespGetGroupSpaceMember> folder,
                             const CloudAPIError& error) override;
    void AuditGroupSpaceMemberList(CloudAPITask&, std::shared_ptr<CARespAuditGroupMemberList>,
                                   const CloudAPIError&) override {}
    void auditGroupMember(CloudAPITask&, const CloudAPIError&) override {}
    void updateGroupMember(CloudAPITask& task, const CloudAPIError& error) override;
    void updateMemberRole(CloudAPITask& task, const CloudAPIError& error) override;
    void transGroupSpaceFilesResponse(CloudAPITask& task, const CloudAPIError& error) override;
    void rptOpGroupFile(CloudAPITask& task, const CloudAPIError& error) override;

protected:
    void clearForSignOut() override;

private:
    using InfoKey = std::pair<std::int64_t, std::string>;   // group id and number
    GroupSpaceListManager() = default;
    std::shared_ptr<GroupSpaceListManager> self();
    void addCreateGroupMessage(bool older);
    void sendListRequest(const CAReqNewListGroupSpace& request, bool isMsg);

    TaskPtr listTask_;              // the group list (newer and older)
    TaskPtr olderCreateTask_;
    TaskPtr joinUrlTask_;
    TaskPtr exitTask_;
    TaskPtr tokenJoinTask_;
    std::vector<TaskPtr> transferTasks_;
    TaskPtr searchTaskId_;
    TaskPtr setGroupInfoTaskId_;
    TaskPtr getMemListTaskId_;
    TaskPtr updateMemListTaskId_;
    TaskPtr updateMemberRoleTaskId_;
    TaskPtr joinGroupSpaceTaskId_;
    TaskPtr createGroupSpaceTaskId_;
    TaskPtr cancelGroupSpaceTaskId_;
    TaskPtr getGroupTopFileListTaskId_;
    TaskPtr updateGroupTopFileTaskId_;
    std::vector<TaskPtr> rptOpGroupFileTaskId_;
    std::vector<std::pair<InfoKey, TaskPtr>> tempGetGroupInfoTasks_;
    std::map<std::int64_t, std::shared_ptr<CARespGetGroupSpaceMember>> membersOfSpaces_;
    std::map<InfoKey, std::shared_ptr<CARespGetNewGroupSpaceInfo>> infosOfSPaces_;
    GroupList tempGroupSpaceList_;
    GroupList tempSearchList_;
};
