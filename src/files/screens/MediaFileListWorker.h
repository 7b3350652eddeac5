// The list worker of the media-type file lists (music, video, documents) in its least form until
// the media subsystem lands: the cloud file rows with the search bar row at the top. Main thread
// only.
#pragma once

#include "files/browser/CloudFileListWorker.h"

class MediaFileListWorker : public CloudFileListWorker {
public:
    using CloudFileListWorker::CloudFileListWorker;
};
