// The media-list screen the older photo screens stand on, in the least form they use until the
// media screens land: the paged media list of a media system folder on the table-based file
// screen, a spacer first row and the tip label. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "files/browser/FileBrowserController.h"

class VideoPlayController : public FileBrowserController {
public:
    using FileBrowserController::FileBrowserController;

    void viewDidLoad() override;
    // A cached media list that is not a whole number of pages is reloaded from the page after the
    // last whole one.
    void reloadFolder(bool force) override;
    double getFirstCellHeight() override { return 64; }
    virtual std::string getEmptyTip() { return "没有视频文件"; }
};
