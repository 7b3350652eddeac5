// The move-target screen: one screen per folder of the personal space, listing only its
// sub-folders in one request without paging, with a move bar in place of the operation bars. The
// user opens folders (a folder on the clipboard, or a group space when the clipboard holds one,
// is refused) and taps move-here on the target: the clipboard is pasted there and the result
// closes the whole flow, or keeps it open for another try after a failure. The tablet variant
// differs in its popover size; the cell, the title bar, the progress frame and the refusal text
// follow the device. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "CloudAPI/Classes/CAListTasks.h"
#include "files/browser/FileBrowserController.h"

class MoveFileViewController : public FileBrowserController, public CADelegateListFiles {
public:
    static constexpr const char* kMoveNibName = "BaseFileController_Move";
    static constexpr std::int64_t kListPageSize = 5000;

    MoveFileViewController(std::int64_t folderId, std::int64_t systemFolderId);
    static std::shared_ptr<MoveFileViewController> initLoadFolderId(std::int64_t folderId, std::int64_t systemFolderId);
    // The screen of a deeper folder, of the receiver's kind.
    virtual std::shared_ptr<MoveFileViewController> makeMoveScreen(std::int64_t folderId, std::int64_t systemFolderId);

    void setTitleStr(std::string title) { titleStr = std::move(title); }
    std::string titleStr;
    // The folder's record when pushed from a row on a phone.
    std::shared_ptr<CARespFile> currentFolder;

    // --- Answers of the browser.
    std::string nibFileName() override { return kMoveNibName; }
    BarItemPtr createDoubleRightItem() override { return nullptr; }
    BarItems createRightItems() override { return {}; }
    // The navigation item's own title shows titleStr.
    std::shared_ptr<platform::ui::View> getTitleView() override { return nullptr; }
    bool adjustTitleStateWhileScrolling() override { return false; }
    std::string cellIdentifierAndNibName() override;
    // Row 0 is the room the navigation bar takes over the list (the screen runs under the bar):
    // the bar's bottom below the list's top, so that the first folder starts under the bar. Before
    // the screen is in its navigation controller: getTitleHeight().
    double getFirstCellHeight() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void reloadFolder(bool force) override;
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override {}
    void setFooterControlView() override {}
    void setDataArray(const FileList& list) override { fileLists = list; }
    void updateCell(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView, const IndexPath& indexPath) override;
    void showWaitProgressWithTip(const std::string& tip) override;
    void moveFileDidFinishNotification(const Note& note) override;

    // --- The move bar.
    void cancelBtn_MoveFile() override { navBackPoppverViewController(); }
    void moveToHereBtn_MoveFile() override;

    // Closes the whole move flow, from any level: the presented navigation controller, else the
    // custom modal that shows it.
    void navBackPoppverViewController();
    // The tablet panel's bar colours (also after the bar set-up of each appearance).
    void styleTabletBar();
    // Whether the clipboard holds this screen's folder.
    bool isSelfFolder() const;
    // Whether the folder may not be opened: it is on the clipboard, or it and a clipboard entry are
    // both group spaces.
    static bool isCannotPushVC(const CARespFile& folder);
    static double getTitleHeight() { return 64; }
    // Lists the sub-folders of the folder in one page, past the store's cache.
    void requstFolder();
    void listFilesResponse(CloudAPITask& task, std::int64_t folderId, std::shared_ptr<CARespListFiles> listFiles,
                           const platform::Value& context, const CloudAPIError& error) override;

protected:
    std::shared_ptr<MoveFileViewController> moveSelf();

private:
    void applyFolderList(const FileList& list, const CloudAPIError& error);
};

class MoveFileViewController_iPad : public MoveFileViewController {
public:
    static constexpr double kPopoverWidth = 450;
    static constexpr double kPopoverHeight = 400;

    MoveFileViewController_iPad(std::int64_t folderId, std::int64_t systemFolderId);
    std::shared_ptr<MoveFileViewController> makeMoveScreen(std::int64_t folderId, std::int64_t systemFolderId) override;
};
