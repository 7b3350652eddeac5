// The older, table-based file list of one group folder, on the personal space's file manager:
// files are listed through the group-file operation of the facade, deletion depends on who created
// the group or the file, saving to the personal space ("转存") takes the place of moving and
// copying, the upload menu offers photos only and the more menu adds the group settings.
// GroupSpaceFileController is the phone screen (and every phone sub-folder), GroupSpaceFileManager
// the phone form inside a group container, GroupSpaceFileManager_iPad the tablet form. Main thread
// only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/screens/FileManagerController.h"
#include "platform/foundation/notification_center.h"

class CARespGetNewGroupSpaceInfo;
class CARespListGroupSpace_GroupSpace;

class GroupSpaceFileController : public FileManagerController {
public:
    // Tags of the group tool bar and menus.
    static constexpr std::int64_t kSaveToCloudTag = 1;
    static constexpr std::int64_t kGroupFeedTag = 5005;
    static constexpr int kMoreUploadTag = 0;
    static constexpr int kMoreSettingsTag = 2;
    static constexpr int kMoreNewFolderTag = 5;

    GroupSpaceFileController(std::int64_t folderId, std::int64_t systemFolderId, std::int64_t spaceId);
    ~GroupSpaceFileController() override;
    static std::shared_ptr<GroupSpaceFileController> initLoadFolderIdInSystemFolderWithSpaceId(
        std::int64_t folderId, std::int64_t systemFolderId, std::int64_t spaceId);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // No root title: the group's name comes from the cached list.
    std::optional<std::string> rootViewControllerTitle() override { return std::string(); }
    std::shared_ptr<FileBrowserController> makeFolderScreen(std::int64_t folderId, std::int64_t systemFolderId) override;

    // --- The group entry of the cached list (an older entry or a newer record).
    void getSpaceListArr();
    // "read", "write", "upload", or none (a newer record carries no rights).
    std::optional<std::string> getRights() const;
    std::shared_ptr<platform::Object> getListSpaceInfo() const;
    std::optional<std::string> getSpaceName() const;
    // The login name of the group's creator; none without an entry.
    std::optional<std::string> groupCreatorAccount() const;
    virtual std::shared_ptr<platform::ui::View> getGroupTitleView() { return nullptr; }

    // --- Loading.
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override;
    void reloadFolder(bool force) override;

    // --- Rows and selection.
    // The extra height of a long name: measured in Helvetica 15 within 207 points (tablets 190)
    // and at most 63 high, less the 21 of one line.
    double getCurrentChangeHigh(const IndexPath& indexPath);
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView& tableView,
                                                           const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView, const IndexPath& indexPath) override;
    BarItems optionToolbarItems() override;
    void setBarItemEnable() override;
    void toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) override;
    void deleteFiles() override;
    void transferFiles();
    std::vector<platform::Value> getMoreAction() override;
    void moreActionWithTag(int tag) override;
    void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, std::int64_t index) override;
    void checkGroupSpace();
    // The top tool bar's group button (`rightButton`, made once) in place of the tools button.
    BarItemPtr createTopToolButtonItem() override;
    // The filter mask without the starred-files button: all files and images evenly spaced.
    void filterFileAction() override;
    // The group button's action: nothing.
    void groupSpaceAction() {}
    // Reports an operation: 1 for the file given (nothing without one), 2 and 3 for each selected entry.
    void groupSpaceRptOpFroupFile(const FilePtr& file, std::int64_t opType);

    // --- Results.
    void transfGroupSpaceResult(const platform::Notification& note);
    void deleteFileDidFinishNotification(std::int64_t fileId, std::int64_t code);
    // Takes out the rows of the running batch whose deletion the server confirmed.
    void deleteFilesFromCell() override;

    std::int64_t spaceId = 0;
    std::vector<std::shared_ptr<platform::Object>> spaceListArr;
    // The ids of the running batch the server confirmed, kept until their rows are gone.
    std::vector<std::int64_t> canDeleteFileList;
    std::shared_ptr<platform::ui::Button> rightButton;
    bool bCanTransfer = false;
    bool bCanDeleteFiles = false;

protected:
    virtual void addGroupNotification();
    virtual void removeGroupNotification();
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> groupObservers_;
    bool spaceListLoaded_ = false;

private:
    void sendGroupList(bool isReflesh, std::int64_t pageNum);
    void showNoRightToast();
};

class GroupSpaceFileManager : public GroupSpaceFileController {
public:
    using GroupSpaceFileController::GroupSpaceFileController;
    BarItems createRightItems() override { return {}; }
    void setGroupSpaceInfoRecode(const platform::Notification& note);
    // Phones: the container's view carries the header while embedded.
    std::shared_ptr<platform::ui::View> getHeaderViewParent() override;
    // The container's scroll-direction watch follows the list.
    std::shared_ptr<platform::ui::ScrollView> getObserveScrollView() override;

protected:
    void addGroupNotification() override;
};

class GroupSpaceFileManager_iPad : public GroupSpaceFileController {
public:
    using GroupSpaceFileController::GroupSpaceFileController;
    static std::shared_ptr<GroupSpaceFileManager_iPad> initLoadFolderIdInSystemFolderWithSpaceId(
        std::int64_t folderId, std::int64_t systemFolderId, std::int64_t spaceId);
    std::shared_ptr<FileBrowserController> makeFolderScreen(std::int64_t folderId, std::int64_t systemFolderId) override;
    // The bar's right side: the more menu and the group settings.
    BarItems createRightItems() override;
    bool showSelectButton() override { return true; }
    // Selecting hides the navigation bar under the edit header ("全选"/"取消全选", the count).
    void setHeadViewAndNavigtaionBarWithEditing(bool editing) override;
    void selectBtnAction() override;
    // The header's count button ends the selection.
    void selectSumBtnClick() override { setFbState(0); }
    void clickSelectAtCell(ShareFileCell& cell, const IndexPath& indexPath) override;
    // The group settings in a custom modal panel.
    void barBtnItemAction();
    void folderDidChangeNotification(const Note& note) override;
};
