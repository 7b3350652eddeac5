// The facade's operations for sharing files and cancelling shares. Each returns the queued task.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CloudAPIQueue.h"

class CAReqShareLink;
class CADelegateCreateShareLink;
class CADelegateShareFile;
class CADelegateCancelShareFile;
class CADelegateBeSharedFileTransfer;

class CAFacadeShares {
public:
    CATaskPtr shareLinkFile(const CAReqShareLink& request, std::shared_ptr<CADelegateCreateShareLink> delegate);
    // Shares the file with these mobile numbers and e-mail addresses (absent lists send the empty text).
    CATaskPtr shareFile(std::int64_t fileId, const std::optional<std::vector<std::string>>& shareMobileList,
                        const std::optional<std::vector<std::string>>& shareEmailList,
                        std::shared_ptr<CADelegateShareFile> delegate);
    // Names the share by its id when that is not 0, else by the file.
    CATaskPtr cancelShareFile(std::int64_t fileId, std::int64_t shareId,
                              std::shared_ptr<CADelegateCancelShareFile> delegate);
    // Copies a received file into the user's space: into the root, or into `folderId`.
    CATaskPtr tranBeSharedFiles(std::int64_t beSharedFileId, std::shared_ptr<CADelegateBeSharedFileTransfer> delegate);
    CATaskPtr tranBeSharedFilesInFolder(std::int64_t beSharedFileId, std::int64_t folderId,
                                        std::shared_ptr<CADelegateBeSharedFileTransfer> delegate);
};
