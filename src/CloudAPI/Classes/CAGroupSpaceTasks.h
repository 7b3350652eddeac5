// Group space operations: finding groups and reading or changing their settings, and creating,
// joining, leaving and dissolving them, in both generations of the group interface (paths at the
// service root and under "/v2group/"). Request records, callback protocols, block requests, tasks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CADelegateTaskBlockWrapper.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CloudAPITask.h"

// --- Requests. Plain values; page numbers count from 1.

struct CAReqListGroupSpace {
    std::int64_t groupSpaceType = 0;
    std::int64_t pageNum = 0;
    std::int64_t pageSize = 0;
};

struct CAReqNewListGroupSpace : CAReqListGroupSpace {};

struct CAReqSearchGroupSpace : CAReqNewListGroupSpace {
    std::optional<std::string> searchKey;
};

struct HotGroupSpaceRequest {
    std::int64_t pageSize = 0;   // 0: not sent
    std::int64_t pageNum = 0;    // 0: not sent
};

struct CAReqgetGroupSpaceInfo {
    std::int64_t groupSpaceId = 0;
};

struct CAReqGetNewGroupSpaceInfo : CAReqgetGroupSpaceInfo {
    bool needRole = false;                    // ask for the user's role in the group
    std::optional<std::string> groupNumber;   // sent in place of the id when not empty
};

// Member lists are "account:rights;" entries (rights "read", "write" or "upload").
struct CARequpdateGroupSpaceInfo {
    std::int64_t groupSpaceId = 0;
    std::optional<std::string> memberAddList;
    std::optional<std::string> modifyList;
    std::optional<std::string> memberDelList;
    std::optional<std::string> reminder;
    std::int64_t quote = 0;   // the capacity; negative: unchanged
};

// 0 in rejectGroupNotice, isPublic (publicLevel), joinWay (enterLevel) or groupIconId: unchanged.
struct CAReqSetGroupSpaceInfo {
    std::int64_t groupSpaceId = 0;
    std::optional<std::string> groupName;
    std::int64_t rejectGroupNotice = 0;
    std::int64_t isPublic = 0;
    std::int64_t joinWay = 0;
    std::optional<std::string> memo;
    std::int64_t groupIconId = 0;
};

struct CAReqCreateGroupSpace {
    std::optional<std::string> memberList;   // as the update's member lists; "" for none
    std::optional<std::string> reminder;
    std::optional<std::string> rights;       // the members' rights
    std::int64_t quote = 0;                  // the capacity
    std::int64_t folderId = 0;               // the folder that becomes the group
    std::optional<std::string> folderName;   // used when there is no folder
};

struct CAReqNewCreateGroupSpace {
    std::int64_t folderId = 0;
    std::optional<std::string> groupName;   // used when there is no folder
    std::int64_t rejectGroupNotice = 0;
    std::int64_t isPublic = 0;   // publicLevel
    std::int64_t joinWay = 0;    // enterLevel
    std::int64_t groupIconId = 1;
    std::optional<std::string> memo;
};

struct CAReqJoinGroupSpace {
    std::optional<std::string> token;
};

struct CAReqNewJoinGroupSpace {
    std::int64_t groupSpaceId = 0;
    std::optional<std::string> joinMsg;   // to the auditors
};

struct CAReqGetGroupSpaceJoinUrl {
    std::int64_t groupSpaceId = 0;
    std::optional<std::string> rights;
};

struct CAReqExitGroupSpace {
    std::int64_t groupSpaceId = 0;
};

struct CAReqCancelGroupSpace {
    std::int64_t groupSpaceId = 0;
};

// --- Callback protocols. The first argument is the task, the last the error.

class CADelegateListGroupSpace : public virtual CADelegate {
public:
    virtual void listGroupSpaceResponse(CloudAPITask& task, std::shared_ptr<CARespListGroupSpace> folder,
                                        const CloudAPIError& error, bool isMsg) = 0;
};

class CADelegateNewListGroupSpace : public virtual CADelegate {
public:
    virtual void newListGroupSpaceResponse(CloudAPITask& task, std::shared_ptr<CARespNewListGroupSpace> folder,
                                           const CloudAPIError& error) = 0;
};

class CADelegateSearchGroupSpace : public virtual CADelegate {
public:
    virtual void searchGroupSpaceResponse(CloudAPITask& task, std::shared_ptr<CARespSearchGroupSpace> folder,
                                          const CloudAPIError& error) = 0;
};

class CADelegategetGroupSpaceInfo : public virtual CADelegate {
public:
    virtual void getGroupSpaceInfoResponse(CloudAPITask& task, std::shared_ptr<CARespGetGroupSpaceInfo> folder,
                                           const CloudAPIError& error) = 0;
};

class CADelegateUpdateGroupSpaceInfo : public virtual CADelegate {
public:
    virtual void updateGroupSpaceInfoResponse(CloudAPITask& task, const CloudAPIError& error) = 0;
};

class CADelegateGetNewGroupSpaceInfo : public virtual CADelegate {
public:
    virtual void getNewGroupSpaceInfoResponse(CloudAPITask& task, std::shared_ptr<CARespGetNewGroupSpaceInfo> folder,
                                              const CloudAPIError& error) = 0;
};

class CADelegateSetGroupSpaceInfo : public virtual CADelegate {
public:
    virtual void setGroupSpaceInfoResponse(CloudAPITask& task, const CloudAPIError& error) = 0;
};

class CADelegateCreateGroupSpace : public virtual CADelegate {
public:
    virtual void createGroupSpaceResponse(CloudAPITask& task, std::shared_ptr<CARespCreateGroupSpace> folder,
                                          const CloudAPIError& error) = 0;
};

class CADelegateNewCreateGroupSpace : public virtual CADelegate {
public:
    virtual void newCreateGroupSpaceResponse(CloudAPITask& task, std::shared_ptr<CARespGetNewGroupSpaceInfo> folder,
                                             const CloudAPIError& error) = 0;
};

class CADelegateJoinGroupSpace : public virtual CADelegate {
public:
    virtual void joinGroupSpaceResponse(CloudAPITask& task, const CloudAPIError& error) = 0;
};

class CADelegateNewJoinGroupSpace : public virtual CADelegate {
public:
    virtual void joinGroupSpace(CloudAPITask& task, std::shared_ptr<CARespNewJoinGroupSpace> joinResult,
                                const CloudAPIError& error) = 0;
};

class CADelegateGetGroupSpaceJoinUrl : public virtual CADelegate {
public:
    virtual void getGroupSpaceJoinUrlResponse(CloudAPITask& task, std::shared_ptr<CARespGetGroupSpaceJoinUrl> folder,
                                              const CloudAPIError& error) = 0;
};

class CADelegateExitGroupSpace : public virtual CADelegate {
public:
    virtual void exitGroupSpaceResponse(CloudAPITask& task, const CloudAPIError& error) = 0;
};

// The context holds "fileId" (the group's root folder) and "groupSpaceId".
class CADelegateCancelGroupSpace : public virtual CADelegate {
public:
    virtual void cancelGroupSpaceResponse(CloudAPITask& task, const platform::Value& context,
                                          const CloudAPIError& error) = 0;
};

// --- Block requests. Each returns the queued task.

// The newer group list with a block; create it with std::make_shared.
class CAListGroupSpaceBlock
    : public CADelegateTaskBlockWrapper<
          std::function<void(const std::optional<CAList<CARespGetNewGroupSpaceInfo>>&, const CloudAPIError&)>>,
      public CADelegateNewListGroupSpace,
      public std::enable_shared_from_this<CAListGroupSpaceBlock> {
public:
    // A task a caller may park here; cleared once the block has been called.
    TaskPtr parkedTask() const;
    void parkTask(TaskPtr task);

    TaskPtr listGroupSpace(const CAReqNewListGroupSpace& request, Block block);
    void newListGroupSpaceResponse(CloudAPITask& task, std::shared_ptr<CARespNewListGroupSpace> folder,
                                   const CloudAPIError& error) override;

private:
    mutable std::mutex mutex_;   // guards task_
    TaskPtr task_;
};

class CAHotGroupSpaceBlock : public CABlockBase {
public:
    using Block = std::function<void(std::shared_ptr<GroupSpaceList>, const CloudAPIError&)>;
    TaskPtr hotGroupSpaceApi(const HotGroupSpaceRequest& request, Block block);
};

// --- Tasks.

// "GET /listGroupSpace.action", answering CADelegateListGroupSpace.
class CATaskListGroupSpace : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /v2group/listGroupSpace.action", answering CADelegateNewListGroupSpace.
class CATaskNewListGroupSpace : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /v2group/searchGroupSpace.action", answering CADelegateSearchGroupSpace.
class CATaskSearchGroupSpace : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /v2group/hotGroupSpace.action", answering a block with a GroupSpaceList.
class CATaskHotGroupSpaceBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /getGroupSpaceInfo.action", answering CADelegategetGroupSpaceInfo.
class CATaskgetGroupSpaceInfo : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /updateGroupSpaceInfo.action", answering CADelegateUpdateGroupSpaceInfo.
class CATaskUpdateGroupSpaceInfo : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /v2group/getGroupSpaceInfo.action", answering CADelegateGetNewGroupSpaceInfo.
class CATaskGetNewGroupSpaceInfo : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /v2group/updateGroupSpaceInfo.action", answering CADelegateSetGroupSpaceInfo.
class CATaskSetGroupSpaceInfo : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /createGroupSpace.action", answering CADelegateCreateGroupSpace.
class CATaskCreateGroupSpace : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /v2group/createGroupSpace.action", answering CADelegateNewCreateGroupSpace.
class CATaskNewCreateGroupSpace : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /joinGroupSpace.action", answering CADelegateJoinGroupSpace.
class CATaskJoinGroupSpace : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /v2group/joinGroupSpace.action", answering CADelegateNewJoinGroupSpace.
class CATaskNewJoinGroupSpace : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /getGroupSpaceJoinUrl.action", answering CADelegateGetGroupSpaceJoinUrl.
class CATaskGetGroupSpaceJoinUrl : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /exitGroupSpace.action", answering CADelegateExitGroupSpace.
class CATaskExitGroupSpace : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /cancelGroupSpace.action", answering CADelegateCancelGroupSpace with the task's context.
class CATaskCancelGroupSpace : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /v2group/cancelGroupSpace.action"; otherwise as its base.
class CATaskNewCancelGroupSpace : public CATaskCancelGroupSpace {
public:
    std::string _getRequestURI() const override;
};
