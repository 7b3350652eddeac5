// The tablet list of starred files: the table-based starred list with tablet rows
// ("FileListCell_StarFile_iPad"); a folder row opens the tablet file manager on that folder.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "files/browser/StarFileListController.h"

class StarFileListController_iPad : public StarFileListController {
public:
    using StarFileListController::StarFileListController;
    ~StarFileListController_iPad() override;

    void viewDidLoad() override;
    std::string getCellTableViewIdentifier() override { return "FileListCell_StarFile_iPad"; }
    // A folder opens the tablet file manager on it (system folder 0), titled with its name.
    void openFolder(const FilePtr& folder) override;
};
