// The facade's operations for group space members, audit, group files and activity. Each returns
// the queued task (null, and nothing queued, when its task class is missing).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPIQueue.h"

struct CAReqGetGroupSpaceMember;
struct CAReqUpdateGroupMember;
struct CAReqUpdateMemberRole;
struct CAReqAuditGroupMemberList;
struct CAReqAuditGroupMember;
struct CAReqGroupspaceListFile;
struct CAReqTransGroupSpaceFile;
struct CAReqRptOpGroupFile;
struct CAReqAllGroupSpaceInfoFile;
struct CAReqGetGroupSpaceDynimac;
struct CAReqListCloudDynimac;
class CADelegateGetGroupSpaceMember;
class CADelegateUpdateGroupMember;
class CADelegateUpdateMemberRole;
class CADelegateAuditGroupSpaceMemberList;
class CADelegateAuditGroupMember;
class CADelegateListFiles;
class CADelegateTransGroupSpaceFile;
class CADelegateRptOpGroupFile;
class CADelegateGetAllGroupSpaceFile;
class CADelegateGetGroupSpaceDynimac;
class CADelegateListCloudDynamic;

class CAFacadeGroupMembers {
public:
    using AccountList = std::optional<std::vector<std::string>>;

    // --- Members and join requests. The member list's context is a copy of its parameters.
    CATaskPtr getGroupSpaceMemberList(const CAReqGetGroupSpaceMember& request,
                                      std::shared_ptr<CADelegateGetGroupSpaceMember> delegate);
    // The context holds "groupSpaceId" and the given account arrays ("addMemberList", "delMemberList").
    CATaskPtr updateGroupMember(const CAReqUpdateGroupMember& request, AccountList addMembers, AccountList deleteMembers,
                                std::shared_ptr<CADelegateUpdateGroupMember> delegate);
    CATaskPtr updateMemberRole(const CAReqUpdateMemberRole& request, std::shared_ptr<CADelegateUpdateMemberRole> delegate);
    // Always the first page of at most 100 requests.
    CATaskPtr getAuditGroupMemberList(const CAReqAuditGroupMemberList& request,
                                      std::shared_ptr<CADelegateAuditGroupSpaceMemberList> delegate);
    CATaskPtr auditGroupMember(const CAReqAuditGroupMember& request, std::shared_ptr<CADelegateAuditGroupMember> delegate);

    // --- Group files.
    // High priority; the context is {"pageNum", "mediaType"} of the request.
    CATaskPtr listGroupSpaceFiles(const CAReqGroupspaceListFile& request, std::shared_ptr<CADelegateListFiles> delegate);
    // A group file into the personal space: sends "fileId" only when dstGroupSpaceId is -1.
    CATaskPtr transGroupSpaceFileOut(const CAReqTransGroupSpaceFile& request,
                                     std::shared_ptr<CADelegateTransGroupSpaceFile> delegate);
    // A personal file into a group: sends "fileId" and "dstGroupSpaceId" only when dstParentFolderId is -1.
    CATaskPtr transGroupSpaceFileIn(const CAReqTransGroupSpaceFile& request,
                                    std::shared_ptr<CADelegateTransGroupSpaceFile> delegate);
    // The context is a copy of the parameters.
    CATaskPtr rptOpGroupFile(const CAReqRptOpGroupFile& request, std::shared_ptr<CADelegateRptOpGroupFile> delegate);

    // --- Activity feeds.
    CATaskPtr getAllGroupSpaceInfo(const CAReqAllGroupSpaceInfoFile& request,
                                   std::shared_ptr<CADelegateGetAllGroupSpaceFile> delegate);
    CATaskPtr newGetAllGroupSpaceInfo(const CAReqAllGroupSpaceInfoFile& request,
                                      std::shared_ptr<CADelegateGetAllGroupSpaceFile> delegate);
    CATaskPtr getGroupSpaceDynimac(const CAReqGetGroupSpaceDynimac& request,
                                   std::shared_ptr<CADelegateGetGroupSpaceDynimac> delegate);
    // The context is the parameter dictionary ("groupSpaceId", "pageNum", "pageSize"[, "dynamicType"]).
    CATaskPtr newGetOneGroupSpaceDynimac(const CAReqGetGroupSpaceDynimac& request,
                                         std::shared_ptr<CADelegateGetGroupSpaceDynimac> delegate);
    CATaskPtr listCloudDynamic(const CAReqListCloudDynimac& request, std::shared_ptr<CADelegateListCloudDynamic> delegate);
};
