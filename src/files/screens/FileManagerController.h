// The file manager screens on the table-based file browser. FileManagerController adds the
// navigation bar's menus (an operation-type menu leading to the sort or the file-type menu, and
// the more menu with new folder and upload), each a PopoverTableViewController in a coloured
// popover panel, the file-type filter sheet and the root title "云盘". MySynchronizationtController
// is the browser titled "同步盘". Main thread only.
#pragma once

#include <functional>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/controls/PopoverTableViewController.h"
#include "files/browser/FileBrowserController.h"
#include "platform/foundation/value.h"
#include "platform/ui/action_sheet.h"
#include "storage/FileSystemHelper.h"

namespace platform::ui {
class BarButtonItem;
class Event;
class PopoverPanelController;
}  // namespace platform::ui

class FileManagerController : public FileBrowserController,
                              public popoverTableDelegate,
                              public SortFileListDelegate,
                              public platform::ui::ActionSheetDelegate {
public:
    // Tags of the navigation bar's buttons and of the filter sheet.
    static constexpr std::int64_t kOperTypeTag = 5001;
    static constexpr std::int64_t kNoActionTag = 5002;
    static constexpr std::int64_t kMoreTag = 5003;
    static constexpr int kFilterSheetTag = 3004;
    static constexpr double kMenuWidth = 150;

    // What the more menu's settings entry (tag 2) does with this screen's navigation: the settings
    // screens, above this library, install it at launch; without it the entry does nothing.
    using SettingsOpener = std::function<void(const std::shared_ptr<platform::ui::NavigationController>&)>;
    static void setSettingsOpener(SettingsOpener opener);

    using FileBrowserController::FileBrowserController;
    ~FileManagerController() override;
    static std::shared_ptr<FileManagerController> initLoadFolderId(std::int64_t folderId, std::int64_t systemFolderId);

    void viewDidLoad() override;
    std::optional<std::string> rootViewControllerTitle() override { return std::string("云盘"); }
    // The base's title view; a title label shows the screen's title, which is then emptied.
    std::shared_ptr<platform::ui::View> getTitleView() override;
    void reloadTableViewDataSource(bool force) override;
    // Rows never offer the swipe editing.
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView&, const IndexPath&) override { return false; }

    // --- Menus. Each answers a list of {"textKey", "imageKey", "tagKey"} rows.
    virtual std::vector<platform::Value> getOperType();
    virtual std::vector<platform::Value> getMoreAction();
    virtual std::vector<platform::Value> getSortType();
    virtual std::vector<platform::Value> getFileType();
    // The navigation bar's and the tool bar's buttons; the event's touch anchors a menu.
    void toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) override;
    // A menu of `rows` reporting through `whichItem`, shown from `anchor` (in `view`'s coordinates).
    std::shared_ptr<platform::ui::PopoverPanelController> showMenu(int whichItem, std::vector<platform::Value> rows,
                                                                   const platform::Rect& anchor,
                                                                   platform::ui::View& view);
    // The menu shown last (kept while it is on screen).
    std::shared_ptr<platform::ui::PopoverPanelController> menuPopover;

    // popoverTableDelegate.
    void fileOperTypeWithIndex(std::int64_t index) override;
    void moreActionWithTag(int tag) override;
    void fileTypeActionWithTag(int tag) override;
    // The right-hand menu's 新建文件夹 (2) creates a folder here; other entries are the browser's.
    void rightMaskSelectType(std::int64_t type) override;
    void sortActionDelegate(std::int64_t) override {}
    std::optional<std::int64_t> getSoryTypeDelegate() override { return 0; }

    // --- The file-type filter sheet ("全部", "图片", "音乐", "视频", "文档", tag 3004).
    virtual void clickScreen(const std::shared_ptr<platform::ui::BarButtonItem>& from);
    void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, std::int64_t index) override;
    // Sorts allFileList of this folder with the folder's sort type and the media type.
    void resortLoadedList(std::int64_t mediaType);
    // The sorted list, from the store's worker: shown on the main thread.
    void sortFileListResult(const CAFileList& list) override;

    // --- The browser's selection and operations, as the tablet's file manager has them.
    // The navigation bar's right side; none here.
    BarItemPtr createDoubleRightItem() override { return nullptr; }
    // The browser hands its state on to this screen, and opens sub-folders in this kind.
    bool takesHandedOnState() const override { return true; }
    std::shared_ptr<FileBrowserController> makeFolderScreen(std::int64_t folderId, std::int64_t systemFolderId) override {
        return initLoadFolderId(folderId, systemFolderId);
    }
    // Every row with a file id above 0 selected (marks shown), then setBarItemEnable.
    void selectAll() override;
    // Every mark cleared and the selection emptied; the state stays.
    void setEditingChangeCustomSelected();
    // The count on the header's count button ("已选%lu项", or "取消" for none).
    void selectSumCount();
    std::int64_t getDataArrayCount() const { return static_cast<std::int64_t>(fileLists.size()); }
    // Loading held off (reloading set, the loading view hidden) while selecting, and back.
    void setHideRefreshHeader();
    void setDisplayRefreshHeader();

    // The title of the file-type filter in force.
    std::shared_ptr<platform::ui::BarButtonItem> screenItem;
    std::shared_ptr<platform::ui::ActionSheet> filterSheet;
    std::shared_ptr<platform::ui::ActionSheet> uploadSheet;

protected:
    std::shared_ptr<FileManagerController> selfManager();
};

class MySynchronizationtController : public FileBrowserController {
public:
    using FileBrowserController::FileBrowserController;
    void viewDidLoad() override;
};
