// File and folder listing and information: the request and reply records, the callback protocols,
// the block requests and the task classes (which the shared-folder and group-space lists extend).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPI/Classes/CABlockBase.h"
#include "CloudAPI/Classes/CloudAPITask.h"
#include "platform/foundation/keyed_archive.h"

class CARespFile;

using CAFileList = std::vector<std::shared_ptr<CARespFile>>;

// --- Requests. Plain values: set what the request needs.

struct CAReqListFile {
    std::int64_t folderId = 0;
    std::int32_t recursive = 0;   // 1: the whole tree below the folder
    std::int32_t fileType = 0;    // the kinds of entries wanted (passed through)
    std::int32_t iconOption = 0;  // which thumbnail addresses to include (passed through)
    std::int64_t mediaType = 0;   // media-type filter, sent as a 32-bit number
    std::int32_t mediaAttr = 0;   // whether media attributes are wanted (passed through)
    std::int64_t pageNum = 0;
    std::int64_t pageSize = 0;    // 0: no paging
    std::optional<std::string> orderBy{};   // sort field name (passed through)
    bool descending = false;
    std::int64_t flag = 0;        // sent by the block request only, and only when it is 1
};

struct CAReqSearchFile : CAReqListFile {
    std::optional<std::string> fileName{};   // the search text
};

struct CAReqFolderInfo {
    std::int64_t folderId = 0;
    std::optional<std::string> folderPath{};
};

struct CAReqFileInfo {
    std::int64_t fileId = 0;
    std::optional<std::string> filePath{};   // relative to the root
    std::int32_t mediaAttr = 0;
    std::int32_t iconOption = 0;
};

// --- Replies.

// Keyed-archive keys "lastRev" and "role" (64-bit); the list is not archived.
class CARespListFiles : public platform::ArchivableObject {
public:
    std::int64_t lastRev = 0;   // the folder's revision
    std::int64_t role = 0;      // the caller's role in a group-space folder
    std::optional<CAFileList> fileList;   // absent when the answer had no single list

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

class CARespListMediaFiles : public platform::Object {
public:
    std::int32_t nCount = 0;   // all the media files the service counts
    std::optional<CAFileList> fileList;
};

// --- Callback protocols. The first argument is the task, the last the error; identifiers come
// back from the request's parameters, also when it failed.

class CADelegateListFiles : public virtual CADelegate {
public:
    virtual void listFilesResponse(CloudAPITask& task, std::int64_t folderId, std::shared_ptr<CARespListFiles> listFiles,
                                   const platform::Value& context, const CloudAPIError& error) {}
};

class CADelegateListMediaFiles : public virtual CADelegate {
public:
    virtual void listMediaFilesResponse(CloudAPITask& task, std::int64_t folderId,
                                        std::shared_ptr<CARespListMediaFiles> listMediaFiles,
                                        const platform::Value& context, const CloudAPIError& error) {}
};

class CADelegateFolderInfo : public virtual CADelegate {
public:
    virtual void getFolderInfoResponse(CloudAPITask& task, std::shared_ptr<CARespFile> folder,
                                       const platform::Value& context, const CloudAPIError& error) {}
};

class CADelegateFileInfo : public virtual CADelegate {
public:
    virtual void getFileInfoResponse(CloudAPITask& task, std::shared_ptr<CARespFile> file, const CloudAPIError& error) {}
};

class CADelegateSearchFile : public virtual CADelegate {
public:
    virtual void searchFileResponse(CloudAPITask& task, std::int64_t folderId, std::int32_t mediaType,
                                    const std::optional<CAFileList>& searchFileList, const CloudAPIError& error) {}
};

// --- Block requests. Each returns the queued task.

class CAListFilesBlock : public CABlockBase {
public:
    using Block = std::function<void(std::shared_ptr<CARespListFiles>, const CloudAPIError&)>;
    TaskPtr listFilesApi(const CAReqListFile& request, Block block);
};

class CAListMediaFilesBlock : public CABlockBase {
public:
    using Block = std::function<void(std::shared_ptr<CARespListMediaFiles>, const CloudAPIError&)>;
    TaskPtr listMediaFilesApi(const CAReqListFile& request, Block block);
};

class CAGetFolderInfoBlock : public CABlockBase {
public:
    using Block = std::function<void(std::shared_ptr<CARespFile>, const CloudAPIError&)>;
    TaskPtr getFolderInfoApi(const CAReqFolderInfo& request, Block block);
};

// --- Tasks.

// "GET /listFiles.action", answering CADelegateListFiles.
class CATaskListFiles : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;

    // The "file" and "folder" children of a list element, folders with their own nested list. A
    // positive "groupSpaceId" parameter marks every record for download through that group space.
    CAFileList getFileList(const platform::XmlNode& listElement) const;
};

// "GET /listMediaFiles.action", answering CADelegateListMediaFiles.
class CATaskListMediaFiles : public CATaskListFiles {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /getFolderInfo.action", answering CADelegateFolderInfo.
class CATaskGetFolderInfo : public CATaskListFiles {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /getFileInfo.action", answering CADelegateFileInfo.
class CATaskGetFileInfo : public CATaskListFiles {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "POST /searchFile.action", answering CADelegateSearchFile.
class CATaskSearchFile : public CATaskListFiles {
public:
    std::string _getRequestURI() const override;
    std::string _getMethod() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /listFiles.action", answering a block with a CARespListFiles.
class CATaskListFilesBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;

    // As CATaskListFiles::getFileList, but any non-zero "groupSpaceId" parameter marks the records,
    // and a non-zero "shareId" parameter marks them for download through that share.
    CAFileList getFileList(const platform::XmlNode& listElement) const;
};

// "GET /listMediaFiles.action", answering a block with a CARespListMediaFiles.
class CATaskListMediaFilesBlock : public CATaskListFilesBlock {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /getFolderInfo.action", answering a block with the folder's CARespFile.
class CATaskGetFolderInfoBlock : public CloudAPITask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};
