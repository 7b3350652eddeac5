// The facade's operations for share lists.
#pragma once

#include <memory>

#include "CloudAPIQueue.h"

struct CAReqListShareFile;
struct CAReqListBeSharedFile;
struct CAReqListShareDirFile;
class CADelegateListShareFiles;
class CADelegateListBeSharedFiles;
class CADelegateListFiles;

class CAFacadeShareLists {
public:
    // The whole list of the user's sent shares with the icon option 13.
    CATaskPtr listShareFiles(bool includeFolder, std::shared_ptr<CADelegateListShareFiles> delegate);
    // `request` may be null: then only the include-folders flag is sent.
    CATaskPtr listShareFiles(const CAReqListShareFile* request, bool includeFolder,
                             std::shared_ptr<CADelegateListShareFiles> delegate);
    // The whole list of the shares received, with the icon option 13.
    CATaskPtr listBeSharedFiles(bool includeFolder, std::shared_ptr<CADelegateListBeSharedFiles> delegate);
    CATaskPtr listBeSharedFiles(const CAReqListBeSharedFile* request, bool includeFolder,
                                std::shared_ptr<CADelegateListBeSharedFiles> delegate);
    // A folder inside a share; the callback's context is {"pageNum", "mediaType"} of the request.
    CATaskPtr listShareDirFiles(const CAReqListShareDirFile& request, std::shared_ptr<CADelegateListFiles> delegate);
};
