// The older folder screen of one folder, as the starred list opens it. The least form of the older
// file manager until its screen lands: the file browser of the folder, keeping the folder and
// system folder it was made for.
#pragma once

#include <cstdint>
#include <memory>

#include "files/browser/FileBrowserController.h"

class FileManagerController : public FileBrowserController {
public:
    using FileBrowserController::FileBrowserController;
    static std::shared_ptr<FileManagerController> initLoadFolderId(std::int64_t folderId, std::int64_t systemFolderId);
};
