// Files inside a group space: listing a group folder, searching a group's files, saving group files
// into the personal space, copying one file between a group and the personal space, the pinned
// ("top") files, and reporting a group file. Records, callback protocols, block requests, tasks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CARespFile.h"

// --- Requests.

struct CAReqGroupspaceListFile : CAReqListFile {
    std::int64_t groupSpaceId = 0;
};

struct CAReqSearchGroupFile {
    std::int64_t groupSpaceId = 0;
    std::optional<std::string> likeFileName{};   // the name to look for
    std::optional<std::string> orderBy{};
    bool descending = false;
    std::int64_t pageNum = 0;
    std::int64_t pageSize = 0;   // 0: no paging
};

struct GroupBatchSaveFileRequest {
    std::optional<std::int64_t> destParentFolderId{};   // the target folder of the personal space
    std::optional<std::string> fileIdList{};            // group file ids in decimal, joined with ";"
};

struct CAReqTransGroupSpaceFile {
    std::int64_t fileId = 0;
    std::int64_t dstParentFolderId = 0;
    std::int64_t dstGroupSpaceId = 0;
};

struct ListGroupTopRequest {
    std::int64_t groupSpaceId = 0;
    std::int64_t pageNum = 0;
    std::int64_t pageSize = 0;
};

struct UpdateGroupTopFileRequest {
    std::int64_t groupSpaceId = 0;
    std::int64_t fileId = 0;
    std::int64_t opType = 0;   // 1 pin, 2 unpin
};

struct CAReqRptOpGroupFile {
    std::int64_t groupSpaceId = 0;
    std::int64_t fileId = 0;
    std::int64_t opType = 0;   // 1 report
};

// --- Replies.

// A pinned file or folder.
class CARespTopFile : public CARespFile {
public:
    std::int64_t isFolder = 0;   // non-zero: a folder

    bool isFile() const override { return isFolder == 0; }
};

class ListTopFiles : public platform::Object {
public:
    std::int64_t count = 0;   // as the service counts
    std::optional<std::vector<std::shared_ptr<CARespTopFile>>> files;   // absent without a single "topFileList"
};

// --- Callback protocols.

class CADelegateTransGroupSpaceFile : public virtual CADelegate {
public:
    virtual void transGroupSpaceFilesResponse(CloudAPITask& task, const CloudAPIError& error) {}
};

class CADelegateRptOpGroupFile : public virtual CADelegate {
public:
    // The task's context holds the request's parameters.
    virtual void rptOpGroupFile(CloudAPITask& task, const CloudAPIError& error) {}
};

// --- Block requests. Each returns the queued task.

class CAGetGroupSpaceListFilesBlock : public CABlockBase {
public:
    using Block = std::function<void(std::shared_ptr<CARespListFiles>, const CloudAPIError&)>;
    TaskPtr getGroupSpaceListFilesApi(const CAReqGroupspaceListFile& request, Block block);
};

class CASearchGroupFileBlock : public CABlockBase {
public:
    // (the request's group space, the found entries or none, error)
    using Block = std::function<void(std::int64_t, std::shared_ptr<CARespListFiles>, const CloudAPIError&)>;
    TaskPtr searchGroupFileReportApi(const CAReqSearchGroupFile& request, Block block);
};

class CAGroupBatchSaveFileBlock : public CABlockBase {
public:
    using Block = std::function<void(const CloudAPIError&)>;
    TaskPtr groupBatchSaveFileApi(const GroupBatchSaveFileRequest& request, Block block);
};

class CAListGroupTopBlock : public CABlockBase {
public:
    using Block = std::function<void(std::shared_ptr<ListTopFiles>, const CloudAPIError&)>;
    TaskPtr listGroupTopApi(const ListGroupTopRequest& request, Block block);
};

class CAUpdateGroupTopFileBlock : public CABlockBase {
public:
    using Block = std::function<void(const CloudAPIError&)>;
    TaskPtr updateGroupTopFileApi(const UpdateGroupTopFileRequest& request, Block block);
};

// --- Tasks.

// "GET /v2group/listFiles.action", answering CADelegateListFiles.
class CATaskGetGroupSpaceListFiles : public CATaskListFiles {
public:
    std::string _getRequestURI() const override;
};

// "GET /v2group/listFiles.action", answering a block with a CARespListFiles.
class CATaskGetGroupSpaceListFilesBlock : public CATaskListFilesBlock {
public:
    std::string _getRequestURI() const override;
};

// "GET /v2group/searchGroupFile.action", answering a block with a CARespListFiles.
class CATaskSearchGroupFileBlock : public CATaskListFiles {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /v2group/groupBatchSaveFile.action", answering a block with the error.
class CATaskGroupBatchSaveFileBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /transGroupSpaceFile.action", answering CADelegateTransGroupSpaceFile.
class CATaskTransGroupSpaceFile : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /v2group/listGroupTop.action", answering a block with a ListTopFiles.
class CATaskListGroupTopBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /v2group/updateGroupTopFile.action", answering a block with the error.
class CATaskUpdateGroupTopFileBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /v2group/rptOpGroupFile.action", answering CADelegateRptOpGroupFile.
class CATaskRptOpGroupFile : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};
