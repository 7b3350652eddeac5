// The table-based screen of one cloud folder: row 0 a hidden spacer that keeps the room of the
// header views, row r the entry r - 1 of `fileLists`; pull-to-refresh at the top and a loading
// footer that asks for the next page at the bottom. Every list comes from the file-system facade
// as a notification; the screen follows additions, removals, renames, stars, downloads and the
// session in its rows while it is on screen. The base of the older list screens: subclasses change
// its answers (nib, cell, page size, media type, first-row height), not its algorithms. Main
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/PullRefreshHeaderView.h"
#include "files/browser/BaseFileController.h"
#include "files/browser/HandOffScreens.h"
#include "files/browser/NameHeights.h"
#include "files/browser/RenameViewController.h"
#include "files/browser/RightPhotoUpMaskViewController.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/animation.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/table_view.h"

class BackgroundScaleButton;
class CARespFile;
class CloudAPIError;
class CloudAPITask;
class IconTitleTipViewController;
class LocalThumbnailManager;
class ShareFileCell;
class TransparentToolbar;

namespace platform::ui {
class ActionSheet;
class ActivityIndicatorView;
class FloatingPanelController;
class GestureRecognizerDelegate;
class Label;
}  // namespace platform::ui

class FileBrowserController : public BaseFileController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate,
                              public PullRefreshHeaderDelegate,
                              public PullRefreshFooterDelegate,
                              public RenameViewDelegate,
                              public platform::ui::AlertViewDelegate,
                              public platform::ui::AnimationDelegate,
                              public platform::ui::ProgressHUDDelegate,
                              public AddContactDelegate,
                              public CADlnaDeviceDelegate,
                              public RightMaskViewDelegate,
                              public RightPhotoUpMaskViewDelegate,
                              public platform::ui::NavigationControllerDelegate {
public:
    using FilePtr = std::shared_ptr<CARespFile>;
    using FileList = std::vector<FilePtr>;
    using IndexPath = platform::ui::IndexPath;

    // The private space's entry and screen ids.
    static constexpr std::int64_t kSecurityFileId = -10;
    static constexpr std::int64_t kRootFolderId = -11;

    FileBrowserController();
    // The folder in the system folder (0 for the ordinary tree); the system folder is also taken
    // as the parent folder.
    FileBrowserController(std::int64_t folderId, std::int64_t systemFolderId);
    ~FileBrowserController() override;
    static std::shared_ptr<FileBrowserController> initLoadFolderId(std::int64_t folderId, std::int64_t systemFolderId);
    // A new screen of the receiver's kind for the folder, in the receiver's system folder.
    virtual std::shared_ptr<FileBrowserController> getFileBrowserController(const CARespFile& folder);
    // The screen getFileBrowserController makes: a subclass that opens sub-folders in its own kind
    // answers one of its kind.
    virtual std::shared_ptr<FileBrowserController> makeFolderScreen(std::int64_t folderId, std::int64_t systemFolderId) {
        return initLoadFolderId(folderId, systemFolderId);
    }

    // --- Answers that subclasses change.
    virtual std::string nibFileName() { return "BaseFileController"; }
    virtual std::string cellIdentifierAndNibName() { return "FileListCell"; }
    std::int64_t reqPageSize() override { return 30; }
    virtual bool loadListRecursive() { return false; }
    virtual bool isReloadFinish() { return true; }
    virtual std::int64_t getMediaType();
    double getFirstCellHeight() override { return 64; }
    virtual std::shared_ptr<platform::ui::View> getHeaderView_iPhone() { return bgHeaderView; }
    virtual std::shared_ptr<platform::ui::View> getHeaderViewParent() { return view(); }
    std::shared_ptr<platform::ui::ScrollView> refreshableScrollView() override;
    virtual void delAnimateView(bool) {}
    virtual bool showSelectButton() { return false; }
    static constexpr double kAdvertisementRowHeight = 70;
    virtual bool shouldDisplayAdvertisement() const { return false; }
    // The row of the first entry: after the spacer, and after the advertisement row when shown.
    std::int64_t firstEntryRow() const { return shouldDisplayAdvertisement() ? 2 : 1; }
    virtual std::string advertisementCellIdentifierAndNibName() { return "AdvertisementCell"; }
    virtual void updateAdvertisementCell(const std::shared_ptr<platform::ui::TableViewCell>&) {}
    virtual bool adjustTitleStateWhileScrolling() { return false; }

    // --- Life cycle.
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didMoveToParentViewController(platform::ui::ViewController* parent) override;

    // --- Hand-off along the navigation stack: while on screen the browser is its navigation
    // controller's delegate; a screen about to be shown that takes the state (the file managers)
    // gets it (tablets: only pasting), so that a paste continues in the folder opened. The
    // delegate the browser took over gets its place back, and hears that show too.
    virtual bool takesHandedOnState() const { return false; }
    void navigationControllerWillShowViewController(platform::ui::NavigationController& navigationController,
                                                   platform::ui::ViewController& controller, bool animated) override;

    // --- Loading.
    virtual void reloadTableViewDataSource(bool force);
    virtual void reloadFolder(bool force);
    virtual void refreshTableViewDataSource();
    virtual void moreloadTableViewDataSource();
    virtual void doneLoadingTableViewData(std::uint64_t count);
    virtual void setFooterControlView();

    // --- The row model: a view over fileLists, row 0 the spacer (none).
    std::int64_t rowCount() const { return static_cast<std::int64_t>(fileLists.size()) + firstEntryRow(); }
    FilePtr virtualListsAt(std::int64_t row) const;
    // The record of a row; none for the spacer and rows outside the list.
    FilePtr getLegalFileWithIndex(std::int64_t row) const;
    void getCARespFile();
    std::int64_t getIndexPathRow(const IndexPath& indexPath) const { return indexPath.row; }
    std::size_t getDataArrayCount() const { return fileLists.size(); }
    // Position in fileLists of the first entry with the id; -1 when none.
    std::int64_t indexByFileId(std::int64_t fileId) const;
    // Row of the first record with the id; -1 when none or the list is empty.
    std::int64_t getIndexFromFileById(std::int64_t fileId) const;
    static IndexPath getIndexPathWithIndex(std::int64_t row) { return IndexPath::forRow(row, 0); }
    FileList getSelectFiles() const;

    // --- Table.
    std::int64_t numberOfSectionsInTableView(platform::ui::TableView&) override { return 1; }
    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) override { return rowCount(); }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                                const IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView, const IndexPath& indexPath) override;
    void tableViewDidDeselectRowAtIndexPath(platform::ui::TableView& tableView, const IndexPath& indexPath) override;
    std::optional<platform::ui::TableViewCell::EditingStyle> tableViewEditingStyleForRowAtIndexPath(
        platform::ui::TableView&, const IndexPath&) override {
        return platform::ui::TableViewCell::EditingStyle::None;
    }
    void tableViewAccessoryButtonTappedForRowWithIndexPath(platform::ui::TableView& tableView,
                                                           const IndexPath& indexPath) override;
    void updateCellHigh(ShareFileCell& cell, const IndexPath& indexPath);
    double getCurrentChangeHigh(const IndexPath& indexPath);
    // How many names were laid out for the rows' heights (each once for the device's font and width).
    std::size_t measuredNameCount() const { return rowNameHeights_.measuredCount(); }

    // --- Scrolling and refresh.
    void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;
    void pullRefreshHeaderDidTriggerRefresh(PullRefreshHeaderView&) override;
    bool pullRefreshHeaderDataSourceIsLoading(PullRefreshHeaderView&) override { return reloading; }
    std::optional<platform::Date> pullRefreshHeaderDataSourceLastUpdated(PullRefreshHeaderView&) override;
    void pullRefreshFooterDidTriggerRefresh(PullRefreshHeaderView&) override;
    bool pullRefreshFooterDataSourceIsLoading(PullRefreshHeaderView&) override { return reloading; }
    void setTableviewRect();
    // The table's height around the tool view (shown or not) and the tool view's frame.
    void setRectExchange(const platform::Rect& rect, bool toolBarShow) override;
    void addGestureForFileList();

    // --- Change notifications and rows.
    void addDefaultCenter() override;
    void folderDidChangeNotification(const Note& note) override;
    void addFileNotification(const Note& note) override;
    void removeFileNotification(const Note& note) override;
    void renameFileNotification(const Note& note) override;
    void downloadProgressChangedNotification(const Note& note) override;
    void downloadStateChangedNotification(const Note& note) override;
    void loginFinishedNotification(const Note& note) override;
    void cancelFileListNotification(const Note& note) override;
    void moveFileDidFinishNotification(const Note& note) override;
    void logoutFinishedNotification(const Note& note);
    void setChangeFolderId(const Note& note);
    void setStarFileResult(const Note& note);
    void cancelStarFileResult(const Note& note);
    void createGroupSpaceRecode(const Note& note);
    void cancelGroupSpaceRecode(const Note& note);
    void renameFileAlreadyExit(const Note& note);
    void renameFileFailed(const Note& note);
    // Says why nothing was renamed or created and opens the name input again with the name as typed.
    void nameRefused(const std::string& reason, const std::string& name, std::int32_t tag);

    virtual void setDataArray(const FileList& list);
    static FilePtr getSecurityFile();
    void addDataArray(const FileList& list);
    void addCellForFile(const FilePtr& file);
    void deleteFilesByFileId(std::int64_t fileId);
    virtual void deleteFilesFromCell();
    void resetCurrentPage();
    void upDateCells(const FileList& list);
    void reloadData();
    void updateCell(const std::shared_ptr<ShareFileCell>& cell, const IndexPath& indexPath);
    virtual void updateCell(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file);
    void loadIconImg(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file);
    void loadThumbnailImageForCell(const std::shared_ptr<ShareFileCell>& cell, const FilePtr& file);

    // --- Screen state: 0 normal browsing, 1 multiple selection, 2 pasting.
    // Operation tags of the bars (the capability lists use the same numbers).
    enum : std::int64_t {
        kOpDelete = 0,
        kOpUpload = 2,
        kOpRename = 3,
        kOpLock = 4,
        kOpUnlock = 5,
        kOpCancelSelect = 7,
        kOpSelectAll = 8,
        kOpCancelSelect2 = 9,
        kOpDlna = 12,
        kOpShare = 13,
        kOpCopy = 14,
        kOpDownload = 15,
        kOpCut = 16,
        kOpPaste = 17,
        kOpCancelPaste = 18,
        kOpNewFolder = 19,
        kOpCreateGroupSpace = 26,
        kOpCancelGroupSpace = 27,
        kOpStar = 28,
        kOpUnstar = 29,
        kOpMove = 30,
        kOpRightMenu = 31,
    };
    // Delete, move and private-space moves take at most this many entries at once.
    static constexpr std::size_t kBatchLimit = 200;

    virtual void setFbState(std::int32_t state);
    std::int32_t fbState() const { return fbState_; }
    void setEditing(bool editing, bool animated) override;
    void setEditingChanged(bool editing);
    // Clears the marks of the selected rows and the selection.
    void setEditingChangeCustomSelected();
    // Leaves multiple selection (state 0).
    void cancelAllSelect();
    virtual void clickSelectAtCell(ShareFileCell& cell, const IndexPath& indexPath);
    // The select button of a row: toggles the row that holds it.
    void clickSelect(platform::ui::Control& sender);
    // In multiple selection a tap on a row outside its select button toggles the row.
    void AddTapGestureRecognizer();
    void handleTapGesture(platform::ui::GestureRecognizer& gesture);
    // Selects every row of a real entry (file id above 0); the state is not changed.
    virtual void selectAll();
    // "已选%lu项" with the count, or "取消" on a tablet's button when none is selected.
    void selectSumCount();
    virtual void setHeadViewAndNavigtaionBarWithEditing(bool editing);
    // How far the list's content was moved down to clear the selection header under a shown bar.
    double selectionHeaderInset = 0;
    virtual void setFileOperMarkViewHiden() {}
    void setHideRefreshHeader();
    void setDisplayRefreshHeader();
    void setPasting(bool pasting);
    void favoriteButtonTapped(platform::ui::Control& sender);

    // --- Bars.
    BarItems toolbarEditingItems() override;
    BarItems optionToolbarItems() override;
    BarItems pasteOptionItem();
    // Shows exactly the operations the selection allows, in the bar's order.
    void setBarItemEnable() override;
    void setBarPasteItemEnable();
    // The tags setBarItemEnable allows for the selection and folder, in rule order.
    std::vector<std::int64_t> allowedOperationTags() const;
    // The tags of the operation items on the bar now, in order.
    std::vector<std::int64_t> shownOptionTags() const;
    void toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) override;
    void dismissPopoverWithAnimate(bool animated);
    BarItemPtr shareItem;

    // --- Navigation bar. Phones: a white title label, and on the right the top tool button (tag
    // 31, with its hidden exit button, tag 32) and the transfer entry; tablets: no title view and
    // the upload item (tag 2).
    std::shared_ptr<platform::ui::View> getTitleView() override;
    BarItemPtr createDoubleRightItem() override;
    BarItemPtr createUploadButtonItem();
    // Empty on tablets and once topRightTools holds the tools.
    virtual BarItems createRightItems();
    virtual BarItemPtr createTopToolButtonItem();
    BarItemPtr createTransferEntranceItem();
    std::shared_ptr<BackgroundScaleButton> createTopToolButtonWithImageName(const std::string& imageName,
                                                                           const std::string& clickBgImageName,
                                                                           std::int64_t tag);
    // The transfer entry and the top tool item in a small tool bar, for screens hosting this one.
    std::shared_ptr<platform::ui::View> getRightTopView() override;
    // Bar items from parallel lists (an element without a tag or a name is left out): separated by
    // 1-point fixed spaces, or by flexible spaces with one at each end.
    BarItems rightBarButtonItemImageNameArray(const std::vector<std::string>& imageNames,
                                              const std::vector<std::int64_t>& tags);
    BarItems rightBarButtonItemImageNameArray(const std::vector<std::string>& imageNames,
                                              const std::vector<std::string>& highImageNames,
                                              const std::vector<std::int64_t>& tags);
    BarItems BarButtonItemImageNameArray(const std::vector<std::string>& imageNames,
                                         const std::vector<std::int64_t>& tags);
    BarItems rightBarButtonItemTitleNameArray(const std::vector<std::string>& titles,
                                              const std::vector<std::int64_t>& tags);
    static constexpr std::int64_t kOpCloseTopTools = 32;
    std::shared_ptr<BackgroundScaleButton> topToolBtn;
    std::shared_ptr<BackgroundScaleButton> topToolExitBtn;
    std::shared_ptr<TransparentToolbar> topRightTools;

    // --- Operations on the selection and the folder.
    void copyFiles();
    void cutFiles();
    void pasteFilesToFolder();
    void cancelPaste();
    // Cuts the selection into the clipboard and presents the move-target screen on the root folder.
    void moveFiles();
    void presentMoveScreen();
    void saveMoveFiles(const FileList& files);
    virtual void deleteFiles();
    void renameFile();
    void createFolder();
    void showInputViewWithName(const std::string& name, const std::string& title, std::int32_t tag);
    void RenameViewReturn(bool confirmed) override;
    void processFileLock();
    void lockFiles();
    // Hands the selection to the download prompt; its answer comes back as an alert of tag 0.
    void downloadFiles();
    // The rows of a confirmed download, until the download animation has run.
    std::vector<IndexPath> downloadSelects;
    void addDownloadAnimation();
    // Answers of the screen's questions: 0 the download prompt, 4001 delete.
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) override;
    // The waiting progress of a long operation over the main window, in waitProgHub (a shown one
    // is replaced in the field, not removed); the end shows the tip and hides it after 1 s.
    virtual void showWaitProgressWithTip(const std::string& tip);
    void hideWaitProgressWithTip(const std::string& tip);
    void hudWasHidden(platform::ui::ProgressHUD& hud) override;
    std::shared_ptr<platform::ui::ProgressHUD> waitProgHub;
    // Copy or cut marks, by file id, for the paste that follows.
    void markCopyCut(const std::vector<std::int64_t>& fileIds);
    // The file ids of the selected rows, in selection order.
    std::vector<std::int64_t> selectedFileIds() const;
    // Alert with no title, the message and the one button "确定".
    static void showPlainAlert(const std::string& message);

    // --- Hand-offs: sharing, group spaces, casting, upload and viewing.
    static constexpr std::int64_t kCreateGroupSpaceAlertTag = 5001;
    static constexpr std::int64_t kCancelGroupSpaceAlertTag = 5002;
    // The share panel of the first selected file (tablets, anchored at the touched view) or of the
    // selection (phones).
    void shareFile(const platform::ui::Event* event);
    void shareFileWithSender(const std::shared_ptr<platform::ui::View>& sender);
    void sharePopoverDidDismiss(platform::ui::PopoverController& popover);
    void addShareFileController();
    void AddContactResult(bool shared) override;
    // Asks before making the folder a group space (tablets: the creation screen) or cancelling it.
    void createGroupSpace();
    void createGroupSpaceSure();
    void cancelGroupSpaceSure();
    // The renderer picker for the one selected file, in a floating panel.
    void pushToDlna();
    void DlnaDeviceSelectedRes(const platform::Dictionary& result) override;
    void uploadFileAction() override;
    // The phone's upload menu: nothing here.
    virtual void showUploadSelect() {}
    // 1 pictures, 2 camera, 3 new folder.
    void operationWithTag(std::int64_t tag);
    void imageUploadAction() override;
    void cameraUploadAction() override;
    void createUploadAction() override;
    // Opens the row's file with the viewer dispatcher; nothing for rows without a record.
    virtual void openPreviewWithIndexPath(const IndexPath& indexPath);
    void openPreviewWithIndexPathWithGroupSpaceId(const IndexPath& indexPath, std::int64_t groupSpaceId);
    // The base operation sheet (3003) for the selection and folder, and the upload sheet (3001).
    std::shared_ptr<platform::ui::ActionSheet> selectActionSheet();
    void showUploadSheet();
    void baseSheetClickedButtonAtIndex(platform::ui::ActionSheet& sheet, std::int64_t index);
    std::shared_ptr<ShareFooterSheet> cmnShareVct;
    std::shared_ptr<platform::ui::PopoverController> popvCtl;
    std::shared_ptr<platform::ui::FloatingPanelController> floatingController;
    std::shared_ptr<IconTitleTipViewController> tipController;
    // The tablet upload menu's content.
    std::shared_ptr<platform::ui::ViewController> fileuploadViewController;

    // --- Sort and filter menus.
    // Segments 0, 1, 2 sort the loaded list by time, size, extension; nothing for an empty list.
    void segmentItemSelected(std::int64_t index) override;
    // The sorted list, from the store's worker: shown on the main thread.
    virtual void sortFileListResult(const FileList& list);
    // Sort buttons 0 name, 1 time, 2 size; a second tap on the same key reverses the order.
    void SortMaskType(std::int64_t senderTag);
    virtual void sortActionDelegate(std::int64_t sortType);
    virtual std::optional<std::int64_t> getSoryTypeDelegate();
    // Filter buttons: 1 the starred list; 0, 2, 3, 4, 5 all, pictures, music, video, documents.
    void selectFunctionType(std::int64_t senderTag);
    // A filter mask button: selectFunctionType with its tag.
    void filterTotalAction(platform::ui::Control& sender) override;
    void filterActionDelegate(std::int64_t mediaType);

    // --- Right-hand menus: shown, or hidden when on screen. Their choices do nothing here.
    void showRightMaskView() override;
    void showRightPhotoUpMaskView();
    void rightMaskSelectType(std::int64_t) override {}
    void PhotoUpType(std::int32_t) override {}
    std::shared_ptr<RightMaskViewController> rightMaskView;
    std::shared_ptr<RightPhotoUpMaskViewController> rightPhotoUpMaskView;

    // --- Title states: 0 expanded (navigation bar shown), 1 collapsed (hidden), animated over
    // 0.2 s; on the personal-space root outside editing the top view is told through
    // SETTOPVIEWHIDDENNOTIFICATION.
    static constexpr const char* kTopViewHiddenNotification = "SETTOPVIEWHIDDENNOTIFICATION";
    static constexpr double kTitleStateDuration = 0.2;
    void setTitleState(std::int32_t state);
    void changeTitleStateWithAnimate(bool animated);
    void titleStateChangeAnimationInit();
    void titleStateChangeAnimationStop();
    // The header layout of the title state: nothing in this class.
    virtual void setOpViewRect(bool) {}
    // The custom view of the second left item when there are several, else of the left item.
    std::shared_ptr<platform::ui::View> getCurLeftItemView();

    // --- Tool-button and view switches of the navigation bar, as layer animation groups whose
    // start and end switch the views' visibility. Nothing happens when either view is null.
    static constexpr const char* kShowToolKey = "show_toolbtn_key";
    static constexpr const char* kHideToolKey = "hide_toolbtn_key";
    static constexpr const char* kShowExitKey = "show_exitbtn_key";
    static constexpr const char* kHideExitKey = "hide_exitbtn_key";
    static constexpr const char* kShowLeftKey = "show_leftview_key";
    static constexpr const char* kHideLeftKey = "hide_leftview_key";
    static constexpr const char* kShowTitleKey = "show_titleview_key";
    static constexpr const char* kHideTitleKey = "hide_titleview_key";
    using ViewPtr = std::shared_ptr<platform::ui::View>;
    void switchToptoolButton(const ViewPtr& tool, const ViewPtr& exit, bool animated);
    void switchExitButton(const ViewPtr& exit, const ViewPtr& tool, bool animated);
    void showLeftView(const ViewPtr& left, const ViewPtr& title, bool animated);
    void hideLeftView(const ViewPtr& left, const ViewPtr& title, bool animated);
    // Duration 0.25 s for the tool switch, 0.125 s back; begins at the media time plus the delay.
    void addAnimationForButton(const ViewPtr& view, double delay, const char* key, bool tool, bool show);
    void addShowAnimationForView(const ViewPtr& view, double delay, const char* key, bool show);
    void animationDidStart(const std::shared_ptr<platform::ui::Animation>& animation) override;
    void animationDidStop(const std::shared_ptr<platform::ui::Animation>& animation, bool finished) override;
    // Shows the stored tool button (enabled), title and left views and hides the exit button.
    void resetViewsState();
    // Shows or hides the transfer entry of the navigation bar.
    void processToptoolHide(bool show);
    ViewPtr curTopToolButton;
    ViewPtr curExitButton;
    ViewPtr curLeftView;
    ViewPtr curTitleView;
    ViewPtr transEntranceView;

    // --- Views built on first use.
    const std::shared_ptr<platform::ui::ActivityIndicatorView>& progressInd();
    const std::shared_ptr<platform::ui::Label>& foldTipLabel();
    const std::shared_ptr<platform::ui::View>& foldTipView();

    // --- State (see the class comment).
    FileList fileLists;
    FileList allFileList;
    // The files marked by the last copy or cut, by id.
    std::vector<std::int64_t> indexPaths_copy;
    std::int64_t _mediaType = 0;
    std::int64_t currentMediaType = 0;
    std::int32_t titleState = 0;
    bool _noHasMore = false;
    // The page the last list request asked for: a list shorter than its pages ends the folder.
    std::int64_t askedPageNum = 1;
    std::int64_t _nVirtual = 0;
    bool _bTapToNormal = false;
    std::int64_t parentFolderId = 0;
    std::int64_t changedFolderId = 0;
    std::shared_ptr<CloudAPITask> curListTask;
    // The failure the last list of this folder came with (code and the service's text); 0 and
    // empty after a list without one.
    std::int64_t lastListErrorCode = 0;
    std::string lastListErrorText;
    // Keeps the failure of the folder's last list and lets the tip of an empty list say it: "网络异常"
    // when the list could not be read, "空文件夹" when it was read and is empty.
    void noteListError(const CloudAPIError& error);
    static constexpr const char* kEmptyFolderTip = "空文件夹";
    static constexpr const char* kListUnreadTip = "网络异常";
    bool isDeleteItem = false;
    bool isDisplaySelectBtn = false;
    bool bLockingFiles = false;
    std::shared_ptr<platform::ui::View> loadViewControl;
    std::vector<ActionSheetData> actionSheetTitles;
    std::shared_ptr<RenameViewController> renameviewCtrl;
    // The name of the rename under way, until its answer.
    std::optional<std::string> renameSentName;
    std::shared_ptr<LocalThumbnailManager> localThumbnailmgr();

protected:
    // A screen of another layout (the move screens).
    FileBrowserController(std::string nibName, std::int64_t folderId, std::int64_t systemFolderId);
    std::shared_ptr<FileBrowserController> self();
    // A short message at the bottom of the main window.
    void showBottomToast(const std::string& text, double seconds);

private:
    bool viewLoaded_ = false;
    std::weak_ptr<platform::ui::NavigationControllerDelegate> formerNavDelegate_;
    std::int32_t fbState_ = 0;
    std::shared_ptr<platform::ui::ActivityIndicatorView> progressInd_;
    std::shared_ptr<platform::ui::Label> foldTipLabel_;
    std::shared_ptr<platform::ui::View> foldTipView_;
    std::shared_ptr<LocalThumbnailManager> localThumbnailmgr_;
    std::shared_ptr<platform::ui::GestureRecognizer> swipeBack_;
    std::shared_ptr<platform::ui::GestureRecognizer> rowTap_;
    std::shared_ptr<platform::ui::GestureRecognizerDelegate> rowTapGate_;
    // The screen's first load: the facade may answer it from a cache file of an earlier launch,
    // which lacks what changed since (an upload that ended then reaches the file only at its next
    // write). Once that cached list is shown, it is refreshed from the service as a pull does.
    bool firstLoadDone_ = false;
    bool refreshAfterCache_ = false;
    // The names measured for the rows' heights and for the name labels.
    NameHeights rowNameHeights_;
    NameHeights labelNameHeights_;

    // Runs the work on the main thread now, or posts it there without waiting.
    void onMain(std::function<void(FileBrowserController&)> work);
    // A list request through the facade: the media list of a media system folder, else the folder
    // (a refresh also clears the file-type filter; the next page passes it). Kept in curListTask.
    void requestList(bool force, bool isReflesh, std::int64_t pageNum, std::optional<std::int64_t> fileTypeFilter);
    // The folder match of a list or add notification.
    bool concernsThisFolder(std::int64_t folderId, std::int64_t systemFolderId) const;
    void onMainThreadAddFile(std::int64_t fileId, std::int64_t parentId, std::int64_t systemFolderId);
    void onMainThreadRemoveFile(std::int64_t fileId, std::int64_t parentId);
    void onMainThreadRenameFile(std::int64_t fileId, std::int64_t parentId, const FilePtr& file);
    void onMainThreadDownloadProgress(std::int64_t fileId, double progress);
    void onMainThreadDownloadStateChanged(std::int64_t fileId, std::int64_t state);
    void starResult(const Note& note, bool starred);
    void updateFoldTip();
    struct SharePicture {
        std::string image;
        std::string url;
        std::string cache;
    };
    // The panel's picture of the file: a picture's first icon address with its cache, else the
    // facade's icon.
    SharePicture sharePictureOf(const CARespFile& file) const;
    void closeUploadMenu();
    void pickFromLibrary();
    void pickFromCamera();
    class SortForwarder;
    std::shared_ptr<SortForwarder> sortForwarder_;
    class HandOffDelegate;
    const std::shared_ptr<HandOffDelegate>& handOffDelegate();
    std::shared_ptr<HandOffDelegate> handOffDelegate_;
    // Adds the group to the view's layer under the key: not reversed, kept when done, the screen
    // as delegate, beginning `delay` seconds from now.
    void startBrowserGroup(platform::ui::View& view, const std::shared_ptr<platform::ui::AnimationGroup>& group,
                           double duration, double delay, const char* key);
};
