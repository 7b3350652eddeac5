// File and folder changes: the request records, the callback protocols, the block requests and
// the task classes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CABlockBase.h"
#include "CloudAPI/Classes/CloudAPITask.h"

class CARespFile;

// --- Requests of the block forms. Plain values; an id list is the ids in decimal joined by ";".

struct MoveFileInfo {
    std::int64_t fileId = 0;
    std::optional<std::string> destFileName{};   // absent: the name is kept
    std::int64_t destParentFolderId = 0;
};

struct MoveFolderInfo {
    std::int64_t folderId = 0;
    std::optional<std::string> destFolderName{};
    std::int64_t destParentFolderId = 0;
};

struct BatchMoveFileRequest {
    std::optional<std::string> fileIdList{};
    std::optional<std::string> destFolderName{};
    std::int64_t destParentFolderId = 0;
};

struct BatchDeleteFileRequest {
    std::optional<std::string> fileIdList{};
    std::optional<std::string> destFolderName{};
    std::int64_t destParentFolderId = 0;   // sent as "shareId" when positive
};

// Saves received shares into the personal space (the service's folder for saved files when no
// destination is given).
struct BatchSaveFileRequest {
    std::optional<std::int64_t> destParentFolderId{};
    std::optional<std::string> fileIdList{};
};

// --- Callback protocols. The first argument is the task, the last the error; identifiers come
// back from the request's parameters, also when it failed.

class CADelegateCreateFolder : public virtual CADelegate {
public:
    virtual void createFolderResponse(CloudAPITask& task, const std::string& relativePath,
                                      std::shared_ptr<CARespFile> folder, std::int64_t destParentFolderId,
                                      const CloudAPIError& error) {}
};

class CADelegateRenameFolder : public virtual CADelegate {
public:
    virtual void renameFolderResponse(CloudAPITask& task, std::int64_t srcFolderId, std::shared_ptr<CARespFile> folder,
                                      const CloudAPIError& error) {}
};

class CADelegateRenameFile : public virtual CADelegate {
public:
    virtual void renameFileResponse(CloudAPITask& task, std::int64_t srcFileId, std::shared_ptr<CARespFile> file,
                                    const CloudAPIError& error) {}
};

class CADelegateCopyFile : public virtual CADelegate {
public:
    virtual void copyFileResponse(CloudAPITask& task, std::int64_t srcFileId, std::shared_ptr<CARespFile> file,
                                  std::int64_t destParentFolderId, const CloudAPIError& error) {}
};

class CADelegateMoveFolder : public virtual CADelegate {
public:
    virtual void moveFolderResponse(CloudAPITask& task, std::int64_t srcFolderId, std::shared_ptr<CARespFile> folder,
                                    std::int64_t destParentFolderId, const CloudAPIError& error) {}
};

class CADelegateMoveFile : public virtual CADelegate {
public:
    virtual void moveFileResponse(CloudAPITask& task, std::int64_t srcFileId, std::shared_ptr<CARespFile> file,
                                  std::int64_t destParentFolderId, const CloudAPIError& error) {}
};

class CADelegateDeleteFolder : public virtual CADelegate {
public:
    virtual void deleteFolderResponse(CloudAPITask& task, std::int64_t srcFolderId, const CloudAPIError& error) {}
};

class CADelegateDeleteFile : public virtual CADelegate {
public:
    virtual void deleteFileResponse(CloudAPITask& task, std::int64_t srcFileId, const CloudAPIError& error) {}
};

// --- Block requests. Each returns the queued task; the block hears (record or none, error).

class CAMoveFolderBlock : public CABlockBase {
public:
    using Block = std::function<void(std::shared_ptr<CARespFile>, const CloudAPIError&)>;
    TaskPtr moveFolderApi(const MoveFolderInfo& request, Block block);
};

class CAMoveFileBlock : public CABlockBase {
public:
    using Block = std::function<void(std::shared_ptr<CARespFile>, const CloudAPIError&)>;
    TaskPtr moveFileApi(const MoveFileInfo& request, Block block);
};

// The batch blocks hear the error only (code 0: done).
class CABatchMoveFileBlock : public CABlockBase {
public:
    using Block = std::function<void(const CloudAPIError&)>;
    TaskPtr batchMoveFileApi(const BatchMoveFileRequest& request, Block block);
};

class CABatchDeleteFileBlock : public CABlockBase {
public:
    using Block = std::function<void(const CloudAPIError&)>;
    TaskPtr batchDeleteFileApi(const BatchDeleteFileRequest& request, Block block);
};

class CABatchSaveFileBlock : public CABlockBase {
public:
    using Block = std::function<void(const CloudAPIError&)>;
    TaskPtr batchSaveFileApi(const BatchSaveFileRequest& request, Block block);
};

// --- Tasks. All are sent with "POST".

class CAFileChangeTask : public CloudAPITask {
public:
    std::string _getMethod() const override;
};

// "/createFolder.action", answering CADelegateCreateFolder with the "folder" record.
class CATaskCreateFolder : public CAFileChangeTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/renameFolder.action", answering CADelegateRenameFolder; the record carries the requested name.
class CATaskRenameFolder : public CAFileChangeTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/renameFile.action", answering CADelegateRenameFile with the "file" record as answered.
class CATaskRenameFile : public CAFileChangeTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/copyFile.action", answering CADelegateCopyFile with the "file" record of the copy.
class CATaskCopyFile : public CAFileChangeTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/moveFolder.action", answering CADelegateMoveFolder with the "folder" record.
class CATaskMoveFolder : public CAFileChangeTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/moveFile.action", answering CADelegateMoveFile with the "file" record.
class CATaskMoveFile : public CAFileChangeTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/moveFolder.action", answering a block with the "folder" record.
class CATaskMoveFolderBlock : public CAFileChangeTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/moveFile.action", answering a block with the "file" record.
class CATaskMoveFileBlock : public CAFileChangeTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/deleteFolder.action", answering CADelegateDeleteFolder; the answer is not read.
class CATaskDeleteFolder : public CAFileChangeTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/deleteFile.action", answering CADelegateDeleteFile; the answer is not read.
class CATaskDeleteFile : public CAFileChangeTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/batchMoveFile.action", answering a block with the error only.
class CATaskBatchMoveFileBlock : public CAFileChangeTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/batchDeleteFile.action", answering a block with the error only.
class CATaskBatchDeleteFileBlock : public CAFileChangeTask {
public:
    std::string _getRequestURI() const override;
    void _dealWithResponse(const platform::XmlNode* root, const CloudAPIError& error) override;
};

// "/batchSaveFile.action", answering a block with the error only.
class CATaskBatchSaveFileBlock : public CATaskBatchDeleteFileBlock {
public:
    std::string _getRequestURI() const override;
};
