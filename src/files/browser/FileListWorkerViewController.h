// The list-framework folder list: one folder (or media category) of the personal space, loaded page
// by page through the screen's own FileListManager and drawn by a CloudFileListWorker; the root
// list shows the private-space entry first.
// Main thread only.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/CloudListWorkerViewController.h"
#include "UI/CommonUI/BaseListController/BaseSelectUIController.h"
#include "UI/CommonUI/BaseListController/MultiSelectListWorkers.h"
#include "files/browser/CloudFileListWorker.h"
#include "files/browser/RenameViewController.h"
#include "files/browser/RightPhotoUpMaskViewController.h"
#include "shell/base/RightMaskViewController.h"
#include "platform/foundation/notification_center.h"
#include "storage/FileListManager.h"

class CADlnaDeviceDelegate;
class AddContactDelegate;
class ShareFooterSheet;
class CARespFile;
class CARespGetNewGroupSpaceInfo;
class CARespListFiles;
class CloudFileListSelectable;
class CloudFileOperControl;
class FileOper;
class CloudAPIError;
class CloudAPITask;
class FileListManager;
class IconTitleTipViewController;
class IconTitleConfirmViewController;
class GetFileInfoProcessor;

namespace platform::ui {
class BarButtonItem;
class Button;
class NavigationController;
class ViewController;
}  // namespace platform::ui

// Screens of the file operations that live above the browser library (the folder chooser and the
// new-folder screen), installed at start-up. Without them the operations open nothing.
struct FileListHandOffs {
    using FolderBlock = std::function<void(std::shared_ptr<CARespFile>)>;
    struct PathPick {
        std::shared_ptr<platform::ui::ViewController> viewController;
        std::string prefix;
        std::string buttonText;
        std::string title;
        std::string selectNum;
        // The chooser starts at the first folder of this navigation's folder stack.
        std::shared_ptr<platform::ui::NavigationController> navigation;
    };
    std::function<void(const PathPick&, FolderBlock)> pickPath;
    // The new-folder screen over the view controller, creating inside the parent record.
    std::function<void(const std::shared_ptr<platform::ui::ViewController>&, std::shared_ptr<CARespFile>, FolderBlock)>
        newFolder;
    // The share screen of the file; `sameType` holds the list's rows of its media type (photos,
    // music and video only).
    std::function<std::shared_ptr<platform::ui::ViewController>(std::shared_ptr<CARespFile> file,
                                                                std::vector<std::shared_ptr<CARespFile>> sameType)>
        shareScreen;
    // Casting, installed by the media screens: the floating renderer picker for the files and the
    // start index, answering the delegate; and the remote control for a picker's selection (the
    // photo slide show when `photos`).
    std::function<std::shared_ptr<platform::ui::ViewController>(std::vector<std::shared_ptr<CARespFile>> files,
                                                                std::int64_t curIndex,
                                                                std::weak_ptr<CADlnaDeviceDelegate> delegate)>
        dlnaDevicePicker;
    std::function<std::shared_ptr<platform::ui::ViewController>(const platform::Dictionary& selection, bool photos)>
        dlnaControlScreen;
    // The full-screen renderer list "云播" for the files and the start index; a pick answers the delegate.
    std::function<std::shared_ptr<platform::ui::ViewController>(std::vector<std::shared_ptr<CARespFile>> files,
                                                                std::int64_t curIndex,
                                                                std::weak_ptr<CADlnaDeviceDelegate> delegate)>
        dlnaSearchList;
    // The recipients screen sharing these cloud files with the numbers or addresses typed or picked;
    // the delegate hears whether they were shared.
    std::function<std::shared_ptr<platform::ui::ViewController>(std::vector<std::shared_ptr<CARespFile>> files,
                                                                std::weak_ptr<AddContactDelegate> delegate)>
        addContactScreen;
    // The private-space list of the private-space record, with the opener's blocks: the first runs
    // when the user reports that the code cannot be received, the second when the account has no
    // security question (titled with the text). Either may be empty.
    std::function<std::shared_ptr<platform::ui::ViewController>(std::shared_ptr<CARespFile> record,
                                                                std::function<void()> resultBlock,
                                                                std::function<void(const std::string&)> setSafeQustionBlock)>
        privateSpace;
    // The file share sheet of the files (the first is shared) with the icon's name, the image and
    // icon-cache addresses and the list they were shown in; the tablet variant when `tablet`.
    std::function<std::shared_ptr<ShareFooterSheet>(std::vector<std::shared_ptr<CARespFile>> files, std::string img,
                                                    std::string imgUrl, std::string cacheUrl,
                                                    std::vector<std::shared_ptr<CARespFile>> shareFileLists, bool tablet)>
        shareSheet;
    // The container of a group just created, installed by the group screens.
    std::function<std::shared_ptr<platform::ui::ViewController>(std::shared_ptr<CARespGetNewGroupSpaceInfo> space)>
        newSpaceFileManage;
    // The member picker of a group just created, installed by the group screens.
    std::function<std::shared_ptr<platform::ui::ViewController>(std::shared_ptr<CARespGetNewGroupSpaceInfo> space)>
        createSpaceSelectMember;
    // The tablet creation panel making a group of the folder, its name fixed; installed by the
    // group screens.
    std::function<std::shared_ptr<platform::ui::ViewController>(std::shared_ptr<CARespFile> folder)> createGroupSpaceOfFolder;
    // The settings panel of a group (its name given), installed by the group screens.
    std::function<std::shared_ptr<platform::ui::ViewController>(std::int64_t groupSpaceId, std::string name)>
        groupSpaceSettings;
    // The safe-mobile screens: the binding screen (its block hears whether a number was bound), the
    // result page of a kind with its title and exit confirmation (its block hears YES when the user
    // leaves, NO to go on), and the security-question page of a type loaded from the address.
    std::function<std::shared_ptr<platform::ui::ViewController>(std::function<void(bool)> resultBlock)> safeMobileBinding;
    std::function<std::shared_ptr<platform::ui::ViewController>(const std::string& title, int popType, bool showPopBox,
                                                                std::function<void(bool)> resultBlock)>
        safeMobileResult;
    std::function<std::shared_ptr<platform::ui::ViewController>(std::function<void()> resultBlock, std::int64_t type,
                                                                const std::string& address)>
        safeQuestionPage;
    // The older table lists' private space of the folder and system folder.
    std::function<std::shared_ptr<platform::ui::ViewController>(std::int64_t folderId, std::int64_t systemFolderId)>
        securityList;

    static FileListHandOffs& installed();
    static void install(FileListHandOffs handOffs);
};

namespace platform::ui {
class SearchBar;
}

class FileListWorkerViewController : public CloudListWorkerViewController,
                                     public CloudFileListWorkerDelegate,
                                     public MultiSelectListWorkerDelegate,
                                     public SelectUIDelegate,
                                     public RightPhotoUpMaskViewDelegate,
                                     public RenameViewDelegate {
public:
    // Batch operations take at most this many files.
    static constexpr std::size_t kBatchLimit = 200;
    static constexpr std::int64_t kNotFound = std::numeric_limits<std::int64_t>::max();
    static constexpr std::int64_t kRootFolderId = -11;
    static constexpr std::int64_t kPrivateSpaceId = -10;

    // The screen of a folder record (none: the root of the personal space) in the system folder.
    FileListWorkerViewController(std::shared_ptr<CARespFile> folder, std::int64_t systemFolderId);
    ~FileListWorkerViewController() override;
    static std::shared_ptr<FileListWorkerViewController> initLoadFolder(std::shared_ptr<CARespFile> folder,
                                                                        std::int64_t systemFolderId);

    // The list worker of the rows: a CloudFileListWorker on the screen's folder here.
    virtual std::shared_ptr<CloudFileListWorker> createCloudFileListWorker();
    // Which rows multi-selection may tick: every file row here.
    virtual std::shared_ptr<CloudFileListSelectable> createSelectable();
    std::shared_ptr<ListWorker> CreateListWorker() override;
    std::shared_ptr<BaseListWorkerAdapter> createListWorkerAdapter() override;
    // A search bar for the rows; nothing here.
    virtual void updateSearchBar(const std::shared_ptr<platform::ui::SearchBar>&) {}

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The selection bar lives on the main window: it goes while another screen covers this one and
    // comes back with the screen while it is still selecting.
    void viewWillDisappear(bool animated) override;
    // Shows or hides the empty tip and hands dataListSource to the list worker, which rebuilds the rows.
    void reloadData() override;
    // When signed in and not loading: marks the load and runs reloadFolder.
    void reloadTableViewDataSource(bool force) override;
    // The pages loaded so far, through the screen's list manager.
    virtual void reloadFolder(bool force);
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override;
    virtual void requestData(bool force, bool loadMore, std::int64_t pageNum, std::int64_t pageSize);
    // Installs a load result: the message for its error, the rows, the footer and the page counter.
    virtual void processLoadFolderResponse(const std::vector<std::shared_ptr<CARespFile>>& list,
                                           const CloudAPIError* error, bool loadMore);
    // Ends a load that left `count` rows: the footer follows the pages asked for so far.
    virtual void doneLoadingFileList(std::int64_t count);
    // The list shown, with the private-space entry first in a non-empty root list. `kept` leading
    // entries of the list are known to be shown already (0: each is compared); returns how many
    // leading rows are thus known to be unchanged, the private-space entry counted (0 when none).
    std::size_t setDataArray(const std::vector<std::shared_ptr<CARespFile>>& list, std::size_t kept = 0);
    // The next page to ask for, from the rows (the private-space entry not counted).
    void resetCurrentPage();
    virtual std::int64_t getMediaType();
    virtual bool loadListRecursive() { return false; }
    bool isNormalState() override;
    bool canRefreshHeader() override { return isNormalState(); }
    // The security-question gate of the private space, titled `title`: the result screen, then on
    // "go on" the page that sets the question, after which the private space opens once a question
    // is set.
    virtual void setSafeQustionBlock(const std::string& title);
    // The address of the page that sets the security question, signed in.
    static std::string safeQuestionAddress();

    // Row maintenance.
    std::int64_t getInsertPostForFile(const CARespFile& file) const;
    void addCellForFile(const std::shared_ptr<CARespFile>& file);
    void processDidAddFile(const std::shared_ptr<CARespFile>& file);
    virtual void deleteFilesByIdList(const std::vector<std::int64_t>& ids);
    std::shared_ptr<CARespFile> getLegalFileWithId(std::int64_t fileId) const;
    static std::shared_ptr<CARespFile> getSecurityFile();

    // Multi-selection: the selection bar on the main window and, once a row is ticked, the
    // 60-point operation bar at the bottom of the screen.
    static constexpr double kOperToolHeight = 60;
    // Enters multi-selection when the list has rows (the tool menu's select entry).
    void startMutilSelect();
    virtual void cancelMutilSelect();
    std::shared_ptr<BaseSelectUIController> currentSelectUIController();
    virtual std::shared_ptr<platform::ui::View> getSelectViewParent();
    std::shared_ptr<CloudFileOperControl> currentOperController();
    // Download (files only), encrypt (one record that may move into the private space), move, delete.
    virtual std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList();
    virtual void addOperToolView();
    void removeOperToolView();
    // What the next operation acts on: the ticked records, else the file of the open operations row.
    virtual std::vector<std::shared_ptr<CARespFile>> getSelectFiles();
    std::vector<platform::ui::IndexPath> getSelectPaths();
    void onSelectItem(const platform::ui::IndexPath& indexPath, bool selected) override;
    void onSelectUIEvent(std::int64_t event) override;
    void didMoveToParentViewController(platform::ui::ViewController* parent) override;

    // Notification handlers: they follow changes made elsewhere while the screen is shown (the
    // batch delete also while it is covered) and move to the main thread first.
    virtual void folderDidChangeNotification(const platform::Notification& note);
    virtual void addFileNotification(const platform::Notification& note);
    virtual void batchDeleteFileDidFinishNotification(const platform::Notification& note);
    // A batch move ended: rows moved out of this folder go, and its message is shown.
    virtual void batchMoveFileDidFinishNotification(const platform::Notification& note);
    virtual void renameFileNotification(const platform::Notification& note);
    virtual void loginFinishedNotification(const platform::Notification& note);
    virtual void logoutFinishedNotification(const platform::Notification& note);
    virtual void cancelFileListNotification(const platform::Notification& note);
    virtual void setStarFileResult(const platform::Notification& note);
    virtual void cancelStarFileResult(const platform::Notification& note);
    virtual void createGroupSpaceRecode(const platform::Notification& note);
    virtual void cancelGroupSpaceRecode(const platform::Notification& note);
    virtual void renameFileAlreadyExit(const platform::Notification& note);
    virtual void renameFileTextAuditError(const platform::Notification& note);
    void renameFileFailed(const platform::Notification& note);
    // The first row with that id becomes the record of the rename.
    void onMainThreadRenameFile(std::int64_t fileId, std::int64_t parentId, const std::shared_ptr<CARespFile>& file);
    // The tip for a name the text audit refused, over the main window unless it shows already.
    void showSensitiveWordTip();
    std::shared_ptr<IconTitleTipViewController> sensitiveWordTip;

    // Worker events.
    void didSingleSelectFile(const std::shared_ptr<CARespFile>& file,
                             const std::optional<platform::ui::IndexPath>& indexPath) override;
    void didCancelSingleSelect() override;

    // A tapped file row: the private-space entry opens the private space, a folder the screen of
    // that folder, a file its viewer.
    void didSelectCloudFileItemData(const std::shared_ptr<CloudFileItemWorkerData>& data,
                                    const platform::ui::IndexPath& indexPath) override;
    // In multi-selection a row tap flips the row's tick, as its tick button does, and opens nothing:
    // true then. False in normal browsing.
    bool tickRowInSelection(const platform::ui::IndexPath& indexPath);
    // The file in the viewer its media type asks for, over the rows of this list; nothing without one.
    virtual void openPreviewWithFile(const std::shared_ptr<CARespFile>& file);
    // Position of the record in dataListSource, kNotFound when absent.
    std::int64_t indexByFileId(std::int64_t fileId) const;
    // Removes that record and its row.
    void deleteFilesByFileId(std::int64_t fileId);

    std::shared_ptr<CARespFile> folder;
    std::int64_t currentFolderId = 0;
    std::int64_t currentSFolderId = 0;
    // The failure of the last list load (code and the service's text); 0 and empty after a load
    // that succeeded or was cancelled.
    std::int64_t lastLoadErrorCode = 0;
    std::string lastLoadErrorText;
    std::int64_t parentFolderId = 0;
    std::int64_t currentMediaType = 0;
    std::int64_t mediaType = 0;
    std::vector<ObjectPtr> allFileList;
    std::vector<platform::ui::IndexPath> indexPaths_copy;
    std::shared_ptr<FileListManager> currentFileListManager;
    std::shared_ptr<CloudAPITask> curListTask;
    bool lastLoadMore = false;
    bool bLockingFiles = false;
    std::shared_ptr<CARespFile> lastAddFolder;
    std::weak_ptr<CARespFile> singleSelectFile;
    std::optional<platform::ui::IndexPath> singleSelectIndex;
    const std::shared_ptr<CloudFileListWorker>& cloudFileListWorker() const { return listWorker_; }
    // --- Operations on the chosen files (the operation bar and the operations row).
    // 1 share, 2 download, 3 delete, 4 into the private space, 6 star, 7 unstar, 8 move, 10 rename,
    // 14 and 15 group space; any other type does nothing.
    void onClickOper(std::uint64_t type) override;
    virtual void shareFile();
    void downloadFiles() { downloadFilesAndSavePhoto(false); }
    virtual void downloadFilesAndSavePhoto(bool savePhoto);
    // Files the favourite queue has already are announced and still handed on; a record without
    // its checksum is fetched first.
    virtual void processConfirmDownloadFiles(const std::vector<std::shared_ptr<CARespFile>>& files, bool savePhoto);
    virtual void processDownloadAnimation();
    virtual std::vector<std::shared_ptr<platform::ui::View>> getDownloadAnimationItemsForIndexPaths(
        const std::vector<platform::ui::IndexPath>& indexPaths);
    virtual bool downloadsCenterAnimate() { return true; }
    void addDownloadAnimation();
    virtual void deleteFiles();
    virtual void processFileLock() { lockFiles(); }
    virtual void lockFiles();
    virtual void setFileStar();
    virtual void cancelFileStar();
    virtual void moveFiles();
    void saveMoveFiles(const std::vector<std::shared_ptr<CARespFile>>& files);
    // The chooser's button text for n files: "移动（n）", "移动（99+）" from 100.
    static std::string moveButtonText(std::size_t count);
    virtual void renameFile();
    void RenameViewReturn(bool confirmed) override;
    // Says why nothing was renamed and opens the name input again with the name as typed.
    void renameRefused(const std::string& reason, const std::string& name);
    virtual void processGroupSpaceAction();
    void createGroupSpaceSure();
    void cancelGroupSpaceSure();
    virtual void createFolder();
    virtual void processCreateFolder(const std::shared_ptr<CARespFile>& folder);

    std::shared_ptr<RenameViewController> renameviewCtrl;
    // The name of the rename under way, until its answer.
    std::optional<std::string> renameSentName;
    std::shared_ptr<IconTitleConfirmViewController> createOrCancelGroupSpaceConfirmView;
    std::shared_ptr<GetFileInfoProcessor> getFileInfoProcessor;
    std::vector<platform::ui::IndexPath> downloadSelects;
    // The files a group-space action acts on (the selection ends before its answer comes).
    std::shared_ptr<CARespFile> groupSpaceFolder;

    // --- Navigation-bar tools: the transfer entry, the tool menu, the upload panel and sorting.
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createRightItems() override;
    virtual std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createTopRightItems();
    virtual std::shared_ptr<platform::ui::View> createTopRightTools();
    // Nothing removes the transfer entry (the tool button) from the strip.
    virtual std::shared_ptr<platform::ui::BarButtonItem> createTransferEntranceItem();
    virtual std::shared_ptr<platform::ui::BarButtonItem> createTopToolButtonItem();
    virtual double transferSpaceWidth();
    virtual bool needSpaceBetweenTitleAndRightItem() { return true; }
    // The tools for a container that shows them itself; the screen then shows no right items.
    virtual std::shared_ptr<platform::ui::View> getRightTopView();
    void toolItemsAction(platform::ui::Button& button);
    // 3 rename, 4 into the private space, 13 share, 19 new folder, 26/27 group space, 30 move,
    // 31 the tool menu.
    virtual void toolbarItemClicked(std::int64_t tag);
    virtual void dismissPopoverWithAnimate(bool) {}
    void showRightMaskView() override;
    // The tool menu's choice (the menu's delegate forwards it here).
    virtual void rightMaskSelectType(std::int64_t type);
    std::shared_ptr<RightMaskViewController> rightMaskView();
    void showRightPhotoUpMaskView() { showRightPhotoUpMaskView(false); }
    virtual void showRightPhotoUpMaskView(bool uploadPhotoOnly);
    void PhotoUpType(std::int32_t type) override;
    virtual void cameraUploadAction();
    virtual void imageUploadAction();
    virtual void videoUploadAction();
    virtual void sortActionDelegate(std::int64_t sortType);

    std::shared_ptr<platform::ui::View> topRightTools;
    std::shared_ptr<platform::ui::View> transEntranceView;
    std::shared_ptr<platform::ui::Button> topToolBtn;
    std::shared_ptr<RightMaskViewController> rightMaskView_;
    std::shared_ptr<RightMaskViewDelegate> rightMaskForwarder_;
    std::shared_ptr<RightPhotoUpMaskViewController> rightPhotoUpMaskView;

    std::shared_ptr<CloudFileListSelectable> selectable;
    std::shared_ptr<BaseSelectUIController> selectUiCtrl;
    std::shared_ptr<CloudFileOperControl> opCtrl;
    std::weak_ptr<platform::ui::View> opToolView;
    void setParentFolderId(std::int64_t folderId) { parentFolderId = folderId; }

protected:
    void addNotification() override;
    void removeNotification() override;

public:
    // The result block of a load, moved to the main thread.
    std::function<void(std::shared_ptr<CARespListFiles>, const std::optional<std::vector<std::shared_ptr<CARespFile>>>&,
                       const std::optional<CloudAPIError>&)>
    resultBlock(bool loadMore);
    // The same for a folder load that hands the list over page by page: the screen keeps the folder's
    // list as the local store gave it and appends a further page to it, so the hook gets the whole list.
    FileListManager::TailResultBlock pageResultBlock(bool loadMore);
    // On the main thread: brings the kept list up to the one given and installs it.
    void processLoadedTail(std::optional<FileListTail> list, const CloudAPIError* error, bool loadMore);

private:
    void batchMoveFileDidFinishBody(const platform::Notification& note);
    // Runs the handler on the main thread: at once there, else posted without waiting (a destroyed
    // screen drops it).
    void observeOnMain(const char* name, void (FileListWorkerViewController::*handler)(const platform::Notification&),
                       std::vector<std::shared_ptr<platform::NotificationCenter::Token>>& into);
    void popToRoot();
    // Pushes the private-space list made by the installed maker; nothing without one.
    void pushPrivateSpace(std::function<void()> resultBlock, std::function<void(const std::string&)> questionBlock);

    std::shared_ptr<CloudFileListWorker> listWorker_;
    bool appendingPage_ = false;   // the redraw under way shows a further page after the rows shown
    // The folder's list as the local store last handed it over, and the version of its lists it had.
    CAFileList loadedList_;
    std::uint64_t loadedVersion_ = 0;
    // How many leading entries of loadedList_ the rows, allFileList and the list worker's records
    // held as the last page was installed; any other redraw sets it to 0. A further page is
    // compared with them only after those.
    std::size_t keptRows_ = 0;
    std::size_t pageKept_ = 0;      // keptRows_ for the page being installed
    std::size_t recordsKept_ = 0;   // the rows known unchanged, for the redraw of that page
    bool pageTaken_ = false;        // the page being installed was shown
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> deleteObservers_;
};
