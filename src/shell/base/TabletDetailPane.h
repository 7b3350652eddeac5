// The tablet frame's detail column as the file lists and the viewers below the shell reach it: the
// split controller at the main window's root hands it out. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CARespFile;

namespace platform::ui {
class NavigationController;
}

class TabletDetailPane {
public:
    virtual ~TabletDetailPane() = default;

    // Opens `curFile` in the viewer of its media type (1 picture, 2 music, 3 video, 4 and any other
    // a document) chosen by the system folder and the file's group space, and makes that viewer the
    // only screen of the column. `files` is the list the file was chosen in; `icon` the image name
    // of the document preview.
    virtual void openPreviewWithFiles(const std::vector<std::shared_ptr<CARespFile>>& files,
                                      const std::shared_ptr<CARespFile>& curFile, std::int64_t folderId,
                                      std::int64_t systemFolderId, std::int64_t mediaType,
                                      const std::string& icon) = 0;
    // The tip of the chosen section in place of whatever the column shows (a viewer with nothing
    // left to show calls it).
    virtual void showCurrentTipViewType() = 0;
    // The column's navigation controller (a viewer going full screen leaves it and comes back).
    virtual std::shared_ptr<platform::ui::NavigationController> paneNavigation() = 0;

    // The detail column of the tablet frame at the main window's root; none on phones and before
    // the frame is loaded.
    static std::shared_ptr<TabletDetailPane> current();
};

// What the split controller at the window's root answers to TabletDetailPane::current().
class TabletDetailPaneOwner {
public:
    virtual ~TabletDetailPaneOwner() = default;
    virtual std::shared_ptr<TabletDetailPane> detailPane() const = 0;
};
