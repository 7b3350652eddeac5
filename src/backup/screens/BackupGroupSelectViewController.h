// The choice of the albums automatic backup watches: every album of the device's library, the camera
// roll first, with a switch each. A switch adds or removes its album according to the watched list
// the service last announced. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "shell/base/CloudBaseController.h"

namespace platform {
class PhotoLibrary;
struct AssetsGroup;
}  // namespace platform

namespace platform::ui {
class ImageView;
class Label;
class Switch;
class View;
}  // namespace platform::ui

// One row of the album list: poster, name, switch and a bottom line. It knows nothing of the
// backup service; a flip is passed to the block set by the screen.
class PhotoListCell : public platform::ui::TableViewCell {
public:
    PhotoListCell();

    void setAssetsGroup(const std::shared_ptr<const platform::AssetsGroup>& group);
    // Replaces the block set before, so a reused cell reports to its latest album only.
    void setGroupSwitchBlock(std::function<void(bool)> block) { onGroupSwitch = std::move(block); }
    // Passes on the switch's new position; without a block the flip has no effect beyond the
    // switch.
    void switchBackupAction();
    void layoutSubviews() override;

    std::shared_ptr<platform::ui::ImageView> groupImageView;
    std::shared_ptr<platform::ui::Label> groupLabelView;
    std::shared_ptr<platform::ui::Switch> switchBackup;
    std::shared_ptr<platform::ui::View> line;
    // May be empty until the screen has bound the cell to an album.
    std::function<void(bool)> onGroupSwitch;
};

class BackupGroupSelectViewController : public CloudBaseController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate {
public:
    using Groups = std::vector<std::shared_ptr<const platform::AssetsGroup>>;

    BackupGroupSelectViewController();
    ~BackupGroupSelectViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void setTitle(std::string title) override;

    void getAssetsGroup();
    // Draws the given groups once both loads have arrived; without groups it does nothing.
    void reloadTableView(const std::optional<Groups>& groups);
    // To be called off the main thread, because it waits for the main queue to read curGroupUrls.
    void setLibrarySelectAlbum(const std::shared_ptr<const platform::AssetsGroup>& group);
    // Returns a copy, which does not follow later changes; read it on the main thread.
    std::optional<std::vector<std::string>> getLibrarySelectAlbum() const { return curGroupUrls; }
    bool isSelectGroup(const std::shared_ptr<const platform::AssetsGroup>& group) const;
    bool containsGroupUrl(const std::string& url) const;
    void removeGroupByUrl(const std::string& url);
    void showError();
    void addNotify();
    void removeNotify();

    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, std::int64_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                               const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return 65.0;
    }

    std::shared_ptr<platform::ui::TableView> tableView;
    std::shared_ptr<platform::PhotoLibrary> library;
    // The albums as now known, changed by the enumeration and by notifications.
    Groups assetGroups;
    // The albums as last drawn; row indexes refer to this list.
    Groups fileList;
    // The URLs the service watches. No value means no list has been received, which differs from
    // an empty one.
    std::optional<std::vector<std::string>> curGroupUrls;
    bool bAddNotify = false;
    // True once the enumeration begun by the latest appearance has delivered its albums.
    bool bGroupEnum = false;
    // True once the service has announced its watched list, even when the announcement carried
    // none.
    bool bCurGroupsLoad = false;

private:
    // One token per subscription, held from addNotify to removeNotify.
    std::vector<std::shared_ptr<void>> notifyTokens_;
};
