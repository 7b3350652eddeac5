// The members of a group space (newer interface): listing them, adding and removing members,
// changing a member's role or own entry, and auditing join requests. Request records, callback
// protocols, block requests and tasks; the reply records are in CAGroupSpaceRecords.h.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CADelegateTaskBlockWrapper.h"
#include "CloudAPI/Classes/CloudAPITask.h"

class CARespGetGroupSpaceMember;
class CARespAuditGroupMemberList;

// --- Requests. Roles: 2 administrator, 3 ordinary member.

struct CAReqGetGroupSpaceMember {
    std::int64_t groupSpaceId = 0;
};

struct CAReqUpdateGroupMember {
    std::int64_t groupSpaceId = 0;
    std::optional<std::string> addMemberList{};   // accounts joined with ";", the empty text for none
    std::optional<std::string> delMemberList{};
};

struct CAReqUpdateMemberRole {
    std::int64_t groupSpaceId = 0;
    std::optional<std::string> userAccount{};
    std::int64_t role = 0;
};

struct UpdateMemberInfoRequest {
    std::int64_t groupSpaceId = 0;
    std::optional<std::string> userAccount{};
    std::int64_t role = 0;
    std::optional<std::string> userName{};   // display name in the group
};

struct CAReqAuditGroupMemberList {
    std::int64_t groupSpaceId = 0;
};

struct CAReqAuditGroupMember {
    std::int64_t groupSpaceId = 0;
    std::optional<std::string> taskId{};   // the join request's taskID
    std::int64_t status = 0;               // 1 accept, 2 reject
};

// --- Callback protocols.

class CADelegateGetGroupSpaceMember : public virtual CADelegate {
public:
    virtual void getGroupSpaceMember(CloudAPITask& task, std::shared_ptr<CARespGetGroupSpaceMember> folder,
                                     const CloudAPIError& error) {}
};

class CADelegateUpdateGroupMember : public virtual CADelegate {
public:
    // The task's context holds "groupSpaceId" and, when given, the "addMemberList" and
    // "delMemberList" account arrays.
    virtual void updateGroupMember(CloudAPITask& task, const CloudAPIError& error) {}
};

class CADelegateUpdateMemberRole : public virtual CADelegate {
public:
    virtual void updateMemberRole(CloudAPITask& task, const CloudAPIError& error) {}
};

class CADelegateAuditGroupSpaceMemberList : public virtual CADelegate {
public:
    virtual void AuditGroupSpaceMemberList(CloudAPITask& task, std::shared_ptr<CARespAuditGroupMemberList> folder,
                                           const CloudAPIError& error) {}
};

class CADelegateAuditGroupMember : public virtual CADelegate {
public:
    virtual void auditGroupMember(CloudAPITask& task, const CloudAPIError& error) {}
};

// --- Block requests. Each returns the queued task.

class CAUpdateMemberInfoBlock : public CABlockBase {
public:
    using Block = std::function<void(const CloudAPIError&)>;
    TaskPtr updateMemberInfoApi(const UpdateMemberInfoRequest& request, Block block);
};

using CAAuditMemberListBlockType =
    std::function<void(std::shared_ptr<CARespAuditGroupMemberList>, const CloudAPIError&)>;

// Runs getAuditGroupMemberList with itself as the delegate; create it with std::make_shared.
class CAAuditMemberListBlock : public CADelegateTaskBlockWrapper<CAAuditMemberListBlockType>,
                               public CADelegateAuditGroupSpaceMemberList,
                               public std::enable_shared_from_this<CAAuditMemberListBlock> {
public:
    TaskPtr getAuditGroupSpaceMemberList(const CAReqAuditGroupMemberList& request, CAAuditMemberListBlockType done);

    void AuditGroupSpaceMemberList(CloudAPITask& task, std::shared_ptr<CARespAuditGroupMemberList> folder,
                                   const CloudAPIError& error) override;
};

using CAAuditMemberBlockType = std::function<void(const CloudAPIError&)>;

// Runs auditGroupMember with itself as the delegate; create it with std::make_shared.
class CAAuditMemberBlock : public CADelegateTaskBlockWrapper<CAAuditMemberBlockType>,
                           public CADelegateAuditGroupMember,
                           public std::enable_shared_from_this<CAAuditMemberBlock> {
public:
    TaskPtr auditGroupMember(const CAReqAuditGroupMember& request, CAAuditMemberBlockType done);

    void auditGroupMember(CloudAPITask& task, const CloudAPIError& error) override;
};

// --- Tasks.

// "GET /v2group/listGroupMember.action", answering CADelegateGetGroupSpaceMember.
class CATaskGetGroupSpaceMember : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /v2group/updateGroupMember.action", answering CADelegateUpdateGroupMember.
class CATaskUpdateGroupMember : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /v2group/updateMemberRole.action", answering CADelegateUpdateMemberRole.
class CATaskUpdateMemberRole : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /v2group/updateMemberInfo.action", answering a block with the error.
class CATaskUpdateMemberInfoBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /v2group/listAuditGroupMember.action", answering CADelegateAuditGroupSpaceMemberList.
class CATaskAuditGroupMemberList : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /v2group/auditGroupMember.action", answering CADelegateAuditGroupMember.
class CATaskAuditGroupMember : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};
