// The tablet's main file list: a FileManagerController whose right bar holds a multi-select and a
// file-type filter button, whose multiple selection shows a full-width header (select all, count
// and done) in place of the navigation bar, whose operation bar overflows into a more popover,
// and which handles star, delete, move, private space and download itself. It reloads when the
// sort settings announce a new order ("modifyOrderByChangedNofication") while it is in normal
// browsing. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/screens/FileManagerController.h"

class ToolbarMoreViewController;

namespace platform::ui {
class Button;
class PopoverController;
}  // namespace platform::ui

class FileManagerViewController_iPad : public FileManagerController {
public:
    static constexpr std::int64_t kMultiSelectTag = 5001;
    static constexpr std::int64_t kFilterTag = 5003;
    static constexpr std::int64_t kToolbarMoreTag = 5010;
    static constexpr std::int64_t kSelectAllTag = 5007;
    static constexpr std::int64_t kUnselectAllTag = 5008;
    static constexpr std::int64_t kStarTag = 28;
    static constexpr std::int64_t kUnstarTag = 29;
    static constexpr std::size_t kMaxBatch = 200;

    using FileManagerController::FileManagerController;
    ~FileManagerViewController_iPad() override;
    static std::shared_ptr<FileManagerViewController_iPad> initLoadFolderId(std::int64_t folderId,
                                                                            std::int64_t systemFolderId);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void modifyOrderByType();

    // Sub-folders open as tablet file manager screens too.
    std::shared_ptr<FileBrowserController> makeFolderScreen(std::int64_t folderId, std::int64_t systemFolderId) override {
        return initLoadFolderId(folderId, systemFolderId);
    }
    std::string cellIdentifierAndNibName() override { return "FileListCell_iPad"; }
    double getFirstCellHeight() override { return 64; }
    BarItems toolbarNormalItems() override;
    std::vector<platform::Value> getMoreAction() override;
    void moreActionWithTag(int tag) override;
    std::shared_ptr<platform::ui::BarButtonItem> createDoubleRightItem() override;
    void clickScreen(const std::shared_ptr<platform::ui::BarButtonItem>& from) override;
    // The operation bar's items in bar order (share, download, star, unstar, into and out of the
    // private space, move, rename, create and cancel group space, delete).
    BarItems optionToolbarItems() override;
    // The more item of an overflowing operation bar (tag 5010).
    BarItemPtr getiPadMoreBarItemButtom() override;
    // The operations the selection allows, by the facade's capability rules, shown in bar order.
    void setBarItemEnable() override;
    // The overflow popover's bar: a flexible space, then each overflow item followed by one.
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> moreBarButtons();
    void setFileOperMarkViewHiden() override;

    // --- State and selection.
    void setFbState(std::int32_t state) override;
    // The header's done button.
    void selectSumBtnClick() override;
    // The header's select-all button (selectBtn): all rows, or none, by its tag.
    void selectBtnAction() override;
    // Toggles a row's mark; multiple selection stays on whatever the count.
    void clickSelectAtCell(const std::shared_ptr<platform::ui::TableViewCell>& cell, const IndexPath* indexPath);
    // A row's select button: as a row tap while selecting, so the operation bar follows the marks.
    void clickSelectAtCell(ShareFileCell& cell, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView, const IndexPath& indexPath) override;
    void tableViewDidDeselectRowAtIndexPath(platform::ui::TableView& tableView, const IndexPath& indexPath) override;
    void toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) override;

    // --- Operations.
    void starFileClick();
    void deleteFiles() override;
    // The 200-file limit, then the selection is cut onto the clipboard with its rows remembered.
    void moveFiles();

    // The overflow popover's content while shown last.
    std::shared_ptr<ToolbarMoreViewController> toolbarMore;

private:
    // Bars and header as the state asks, without the equality test of setFbState.
    void applyState(std::int32_t state);
    void ensureSelectionHeader();

    std::shared_ptr<platform::NotificationCenter::Token> orderObserver_;
};
