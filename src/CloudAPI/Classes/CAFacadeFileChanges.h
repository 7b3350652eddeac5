// The facade's operations for file and folder changes and starred files. Each returns the queued task.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPIQueue.h"

class CADelegateCreateFolder;
class CADelegateRenameFolder;
class CADelegateRenameFile;
class CADelegateCopyFile;
class CADelegateMoveFolder;
class CADelegateMoveFile;
class CADelegateDeleteFolder;
class CADelegateDeleteFile;
class CADelegateSetStarFile;
class CADelegateCancelStarFile;
class CADelegateGetStarFileList;
class CAReqStarBase;
class CAReqGetStarFileList;

class CAFacadeFileChanges {
public:
    // Absent texts are sent as the empty text.
    CATaskPtr createFolder(std::int64_t parentFolderId, const std::optional<std::string>& relativePath,
                           const std::optional<std::string>& folderName,
                           std::shared_ptr<CADelegateCreateFolder> delegate);
    CATaskPtr renameFolder(std::int64_t folderId, const std::optional<std::string>& destFolderName,
                           std::shared_ptr<CADelegateRenameFolder> delegate);
    CATaskPtr renameFile(std::int64_t fileId, const std::optional<std::string>& destFileName,
                         std::shared_ptr<CADelegateRenameFile> delegate);
    CATaskPtr copyFile(std::int64_t fileId, std::int64_t destParentFolderId,
                       const std::optional<std::string>& destFileName, std::shared_ptr<CADelegateCopyFile> delegate);
    CATaskPtr moveFolder(std::int64_t folderId, std::int64_t destParentFolderId,
                         const std::optional<std::string>& destFolderName,
                         std::shared_ptr<CADelegateMoveFolder> delegate);
    CATaskPtr moveFile(std::int64_t fileId, std::int64_t destParentFolderId,
                       const std::optional<std::string>& destFileName, std::shared_ptr<CADelegateMoveFile> delegate);
    CATaskPtr deleteFolder(std::int64_t folderId, std::shared_ptr<CADelegateDeleteFolder> delegate);
    CATaskPtr deleteFile(std::int64_t fileId, std::shared_ptr<CADelegateDeleteFile> delegate);

    CATaskPtr setStarFileRequest(const CAReqStarBase& request, std::shared_ptr<CADelegateSetStarFile> delegate);
    CATaskPtr cancelStarFileRequest(const CAReqStarBase& request, std::shared_ptr<CADelegateCancelStarFile> delegate);
    // The task's context is {"pageNum", "fileType", "pageSize"} of the request.
    CATaskPtr getStarFileListRequest(const CAReqGetStarFileList& request,
                                     std::shared_ptr<CADelegateGetStarFileList> delegate);
};
