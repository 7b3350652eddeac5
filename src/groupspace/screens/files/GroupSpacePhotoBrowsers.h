// The photo viewers of group pictures: GroupManager_PhotoBrowserViewController for a group's file
// lists (delete only with the right, or on the user's own pictures) and SpaceFooterPhotoBrowser for
// the activity feeds and the group file search (no operations). The viewer dispatcher gets their
// makers at start. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "viewers/CloudPhotoBrowser.h"

class GroupManager_PhotoBrowserViewController : public CloudPhotoBrowser {
public:
    using CloudPhotoBrowser::CloudPhotoBrowser;
    // The user may delete every picture (the group's creator or an administrator).
    void setHasRight(bool hasRight) { hasRight_ = hasRight; }
    bool hasRight() const { return hasRight_; }
    // With the right, or on a picture whose creator is the signed-in user.
    bool checkCanDelete() const;

    void viewWillAppear(bool animated) override;
    // Share, save to the device, delete when allowed, full-size image.
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> getToolBarItems() override;
    // A delete the user may not make is refused before it is confirmed.
    void deleteOriginImg() override;

private:
    bool hasRight_ = false;
};

class SpaceFooterPhotoBrowser : public CloudPhotoBrowser {
public:
    using CloudPhotoBrowser::CloudPhotoBrowser;
    void viewWillAppear(bool animated) override;
    void addOperToolView() override {}
    // An empty, hidden tool bar.
    std::shared_ptr<platform::ui::Toolbar> createToolbar() override;
    void setRespFile(std::shared_ptr<CARespFile> file) { chosenFile_ = std::move(file); }
    const std::shared_ptr<CARespFile>& chosenFile() const { return chosenFile_; }

private:
    std::shared_ptr<CARespFile> chosenFile_;
};

namespace GroupSpacePhotoBrowsers {
// Gives the viewer dispatcher the makers of the two group viewers.
void install();
}  // namespace GroupSpacePhotoBrowsers
