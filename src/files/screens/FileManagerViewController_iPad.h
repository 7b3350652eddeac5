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

inline constexpr const char* kModifyOrderByChangedNotification = "modifyOrderByChangedNofication";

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

    std::string cellIdentifierAndNibName() override { return "FileListCell_iPad"; }
    double getFirstCellHeight() override { return 64; }
    std::vector<platform::Value> getMoreAction() override;
    void moreActionWithTag(int tag) override;
    std::shared_ptr<platform::ui::BarButtonItem> createDoubleRightItem() override;
    void clickScreen(const std::shared_ptr<platform::ui::BarButtonItem>& from) override;
    // The operation bar's items in bar order (share, download, star, unstar, into and out of the
    // private space, move, rename, create and cancel group space, delete).
    virtual std::vector<std::shared_ptr<platform::ui::BarButtonItem>> optionToolbarItems();
    // The more item of an overflowing operation bar (tag 5010).
    std::shared_ptr<platform::ui::BarButtonItem> getiPadMoreBarItemButtom();
    // The overflow popover's bar: a flexible space, then each overflow item followed by one.
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> moreBarButtons();
    void setFileOperMarkViewHiden();

    // --- State and selection.
    void setFbState(std::int32_t state) override;
    void selectSumBtnClick();
    void selectBtn(platform::ui::Button& button);
    void clickSelectAtCell(const std::shared_ptr<platform::ui::TableViewCell>& cell, const IndexPath* indexPath);
    void toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) override;

    // --- Operations.
    void starFileClick();
    void deleteFiles();
    void moveFiles();
    void processFileLock();
    void downloadFiles();

    // The header's buttons.
    std::shared_ptr<platform::ui::Button> selectBtnView;
    std::shared_ptr<platform::ui::Button> selectSumBtn;
    // The filter or more popover shown last.
    std::shared_ptr<platform::ui::PopoverController> popController;
    std::shared_ptr<ToolbarMoreViewController> toolbarMore;

private:
    std::shared_ptr<platform::NotificationCenter::Token> orderObserver_;
};
