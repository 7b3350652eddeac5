// The facade's operations for the recycle bin. Each returns the queued task.
#pragma once

#include <cstdint>
#include <memory>

#include "CloudAPIQueue.h"

struct CAReqListRecycleBinFile;
class CADelegateListRecycleBinFiles;
class CADelegateEmptyRecycleBin;
class CADelegateDeleteFolderFromRecycle;
class CADelegateDeleteFileFromRecycle;
class CADelegateRestoreFolderFromRecycleBin;
class CADelegateRestoreFileFromRecycleBin;

class CAFacadeRecycleBin {
public:
    // The whole recycle bin.
    CATaskPtr listRecycleBinFiles(std::shared_ptr<CADelegateListRecycleBinFiles> delegate);
    // `request` may be null; the page is sent only when its size is not 0.
    CATaskPtr listRecycleBinFiles(const CAReqListRecycleBinFile* request,
                                  std::shared_ptr<CADelegateListRecycleBinFiles> delegate);
    CATaskPtr emptyRecycleBin(std::shared_ptr<CADelegateEmptyRecycleBin> delegate);
    CATaskPtr deleteFolderFromRecycleBin(std::int64_t folderId,
                                         std::shared_ptr<CADelegateDeleteFolderFromRecycle> delegate);
    CATaskPtr deleteFileFromRecycleBin(std::int64_t fileId, std::shared_ptr<CADelegateDeleteFileFromRecycle> delegate);
    // A negative destination sends the empty text: the service restores into the item's old folder.
    CATaskPtr restoreFolderFromRecycleBin(std::int64_t folderId, std::int64_t destParentFolderId,
                                          std::shared_ptr<CADelegateRestoreFolderFromRecycleBin> delegate);
    CATaskPtr restoreFileFromRecycleBin(std::int64_t fileId, std::int64_t destParentFolderId,
                                        std::shared_ptr<CADelegateRestoreFileFromRecycleBin> delegate);
};
