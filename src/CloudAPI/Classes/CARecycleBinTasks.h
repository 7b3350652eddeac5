// The recycle bin: the list request, the callback protocols, the block request and the task classes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CAListTasks.h"

// --- Request. A plain value.

struct CAReqListRecycleBinFile {
    std::int64_t pageNum = 0;
    std::int64_t pageSize = 0;
};

// --- Callback protocols. The first argument is the task, the last the error; identifiers come
// back from the request's parameters, also when it failed.

class CADelegateListRecycleBinFiles : public virtual CADelegate {
public:
    // The list is absent when the request failed.
    virtual void listRecycleBinFilesResponse(CloudAPITask& task, const std::optional<CAFileList>& fileList,
                                             const CloudAPIError& error) {}
};

class CADelegateEmptyRecycleBin : public virtual CADelegate {
public:
    virtual void emptyRecycleBinResponse(CloudAPITask& task, const CloudAPIError& error) {}
};

class CADelegateDeleteFolderFromRecycle : public virtual CADelegate {
public:
    virtual void deleteFolderFromRecycleResponse(CloudAPITask& task, std::int64_t srcFolderId,
                                                 const CloudAPIError& error) {}
};

class CADelegateDeleteFileFromRecycle : public virtual CADelegate {
public:
    virtual void deleteFileFromRecycleResponse(CloudAPITask& task, std::int64_t srcFileId, const CloudAPIError& error) {}
};

// destParentFolderId is the folder the item was restored into, 0 when the answer did not say.
class CADelegateRestoreFolderFromRecycleBin : public virtual CADelegate {
public:
    virtual void restoreFolderFromRecycleBinResponse(CloudAPITask& task, std::int64_t srcFolderId,
                                                     std::int64_t destParentFolderId, const CloudAPIError& error) {}
};

class CADelegateRestoreFileFromRecycleBin : public virtual CADelegate {
public:
    virtual void restoreFileFromRecycleBinResponse(CloudAPITask& task, std::int64_t srcFileId,
                                                   std::int64_t destParentFolderId, const CloudAPIError& error) {}
};

// --- Block request. Returns the queued task; the block hears (list or none, error).

class CAListRecycleBinFilesBlock : public CABlockBase {
public:
    using Block = std::function<void(const std::optional<CAFileList>&, const CloudAPIError&)>;
    TaskPtr listRecycleBinFilesApi(const CAReqListRecycleBinFile& request, Block block);
};

// --- Tasks.

// "GET /listRecycleBinFiles.action", answering CADelegateListRecycleBinFiles with "//fileList".
class CATaskListRecycleBinFiles : public CATaskListFiles {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "GET /listRecycleBinFiles.action", answering a block with "//fileList".
class CATaskListRecycleBinFilesBlock : public CATaskListFilesBlock {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// The changes below are sent with "POST".
class CARecycleBinTask : public CloudAPITask {
public:
    std::string _getMethod() const override;
};

// "/emptyRecycleBin.action", answering CADelegateEmptyRecycleBin; the answer is not read.
class CATaskEmptyRecycleBin : public CARecycleBinTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/deleteFolderFromRecycleBin.action", answering CADelegateDeleteFolderFromRecycle; not read.
class CATaskDeleteFolderFromRecycleBin : public CARecycleBinTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/deleteFileFromRecycleBin.action", answering CADelegateDeleteFileFromRecycle; not read.
class CATaskDeleteFileFromRecycleBin : public CARecycleBinTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/restoreFolderFromRecycleBin.action", answering CADelegateRestoreFolderFromRecycleBin with
// "//parentFolderId".
class CATaskRestoreFolderFromRecycleBin : public CARecycleBinTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/restoreFileFromRecycleBin.action", answering CADelegateRestoreFileFromRecycleBin with
// "//parentFolderId".
class CATaskRestoreFileFromRecycleBin : public CARecycleBinTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};
