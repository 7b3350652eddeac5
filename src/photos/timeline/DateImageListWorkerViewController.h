// The photo grid screen: the image files of a cloud folder (recursively, in pages of 30) sorted
// newest first and grouped by day, the photo viewer on a tap, multi-select with saving to the
// device and deleting, and a thumbnail pre-loader told of the rows on screen. AlbumStateViewController
// adds an empty state that invites a backup and a load-failure state with a reload button.
// Main thread only, except where a method says it moves itself there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/ComponentViewCreater.h"
#include "UI/CommonUI/BaseListController/MultiSelectListWorkers.h"
#include "files/OperDelegate.h"
#include "files/screens/MainSearchListWorkerViewController.h"
#include "photos/timeline/DateImageListWorker.h"
#include "shell/base/RightMaskViewController.h"
#include "storage/FileSystemHelper.h"

class BaseIconListSelectabel;
class CloudAPIError;
class ImageUrlPreLoadManager;
class RightMaskViewController;
class StateView;

namespace platform::ui {
class Button;
}

// Posted by the photo grids of the photos page when multi-select starts and ends.
inline constexpr const char* kSetTabbarHiddenNotification = "SETTABBARHIDDENNOTIFICATION";
inline constexpr const char* kTabbarHiddenKey = "TabbarHiddenKey";

class DateImageListWorkerViewController : public MainSearchListWorkerViewController,
                                          public SortFileListDelegate,
                                          public DateImageListWorkerDelegate,
                                          public MultiSelectIconListWorkerDelegate,
                                          public OperDelegate,
                                          public RightMaskViewDelegate,
                                          public ComponentViewCreater {
public:
    static constexpr std::int64_t kAllImagesFolderId = -11;
    static constexpr std::int64_t kImageSystemFolderId = -20001;
    static constexpr std::int64_t kPageSize = 30;
    // The tag of the right-top tool button that opens the tool menu.
    static constexpr std::int64_t kToolMenuTag = 31;

    DateImageListWorkerViewController(std::int64_t folderId, std::int64_t systemFolderId);
    ~DateImageListWorkerViewController() override;
    static std::shared_ptr<DateImageListWorkerViewController> initLoadFolderId(std::int64_t folderId,
                                                                               std::int64_t systemFolderId);
    virtual std::string nibFileName() const { return "DateImageListWorkerViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didMoveToParentViewController(platform::ui::ViewController* parent) override;

    // Fixed answers.
    std::int64_t pageSize() override { return kPageSize; }
    std::int64_t getMediaType() override { return 1; }
    bool loadListRecursive() override { return true; }
    bool downloadsCenterAnimate() override { return false; }
    bool isNormalState() override;
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    // The right-top tools: the tool button that opens the tool menu.
    std::shared_ptr<platform::ui::View> getRightTopView() override;

    // Loading.
    void reloadFolder(bool force) override;
    void refreshTableViewDataSource() override;
    void moreloadTableViewDataSource() override;
    void requestData(bool force, bool loadMore);
    void requestData(bool force, bool loadMore, std::int64_t pageNum, std::int64_t pageSize) override;
    void processLoadFolderResponse(const std::vector<std::shared_ptr<CARespFile>>& list, const CloudAPIError* error,
                                   bool loadMore) override;
    // The sorted list; any thread (moves itself to the main thread).
    void sortFileListResult(const CAFileList& list) override;

    // List building.
    virtual std::shared_ptr<DateImageListWorker> createDateImageListWorker();
    std::shared_ptr<ListWorker> CreateListWorker() override;
    void reloadData() override;
    // Hands the list to the worker and its new rows to the selectable.
    virtual void userCurrListWorker();
    void updateSearchBar(const std::shared_ptr<platform::ui::SearchBar>& searchBar) override;

    // Selection.
    void showRightMaskView() override;
    void rightMaskSelectType(std::int64_t type) override;
    void onSelectIconItem(const SelectIndex& icon, bool selected) override;
    void onSelectSection(std::int64_t section, bool selected) override;
    void onSelectUIEvent(std::int64_t event) override;
    void cancelMutilSelect() override;
    std::vector<std::shared_ptr<CARespFile>> getSelectFiles() override;
    std::vector<SelectIndex> getSelectPaths() const;
    void didSelecteOper(const std::shared_ptr<FileOper>& oper) override;
    void savePhotos();
    // Asks, then downloads the selection (saving photos to the device when `savePhoto`).
    void downloadFilesAndSavePhoto(bool savePhoto) override;
    // Asks, then deletes the selection (at most 200) from the folder.
    void deleteFiles() override;
    // Flies the recorded positions' thumbnails to the transfers entry.
    void processDownloadAnimation() override;
    // The thumbnail views of the positions whose rows are in view.
    virtual std::vector<std::shared_ptr<platform::ui::View>> getDownloadAnimationItemsForIndexPaths(
        const std::vector<SelectIndex>& indexes);
    // The recorded positions in these rows.
    std::vector<std::shared_ptr<platform::ui::View>> getDownloadAnimationItemsForIndexPaths(
        const std::vector<platform::ui::IndexPath>& rows) override;

    // Viewing.
    void didSelectedImageFile(const std::shared_ptr<CARespFile>& file) override;

    // Pre-loading.
    void updateScrollPos();
    void updateImageUrlPreload(bool resetSource, bool updateSource);
    void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndScrollingAnimation(platform::ui::ScrollView& scrollView) override;

    // A finished batch delete of this folder: the deleted rows go.
    void batchDeleteFileDidFinishNotification(const platform::Notification& note) override;

    // What the empty state's button opens: the backup home screen, made by the backup screens
    // when they are present; none: nothing.
    static void setBackupHomeFactory(std::function<std::shared_ptr<platform::ui::ViewController>()> factory);
    static std::shared_ptr<platform::ui::ViewController> makeBackupHome();

    std::shared_ptr<DateImageListWorker> dateImageListWorker;
    std::shared_ptr<BaseIconListSelectabel> imageListSelectabel;
    std::weak_ptr<ImageUrlPreLoadManager> currentUrlLoadManager;
    std::optional<platform::ui::IndexPath> topIndex;
    std::optional<platform::ui::IndexPath> bottomIndex;
    std::shared_ptr<RightMaskViewController> rightMaskView;
    std::shared_ptr<platform::ui::View> topToolView;
    std::vector<SelectIndex> downloadSelects;

protected:
    void addNotification() override;
    void removeNotification() override;

private:
    // After a tick: the selection bar on its parent, the operation bar while anything is ticked,
    // and the table redrawn.
    void showSelectionBars();

    std::shared_ptr<MultiSelectBaseIconListWorker> iconListWorker_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> gridObservers_;
};

class AlbumStateViewController : public DateImageListWorkerViewController {
public:
    using DateImageListWorkerViewController::DateImageListWorkerViewController;

    // The empty state replaces the base's empty tip.
    std::shared_ptr<platform::ui::View> emptyStateTipView();
    std::shared_ptr<platform::ui::View> currentLoadErrorView();
    // Shows (true) or hides the failure state over the table; any thread.
    void loadFailure(bool failed);
    void loadFailureWithError(const CloudAPIError* error);
    // Any thread.
    void setStateViewTopMargin(double margin);
    void reloadData() override;
    void refreshTableViewDataSource() override;

    virtual std::string stateEmptyTip() { return "您的Aurin云中没有照片哦，快来备份吧！"; }
    virtual std::string stateEmptyBtnTitle() { return "备份照片"; }
    virtual void stateEmtpyBtnCallback();
    virtual bool hideEmptyActionButton() { return false; }

    std::shared_ptr<StateView> emptyStateView;
    std::shared_ptr<StateView> loadErrorView;
    double marginTop = 0;

private:
    void frameStateView(platform::ui::View& stateView);
};
