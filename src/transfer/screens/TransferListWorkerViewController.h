// The in-progress transfer list "传输管理": the hub's running, waiting, paused and failed transfers
// with the photo-backup rows on top, followed live through the hub's TM notifications while shown.
// A row tap pauses or resumes its transfer, the row's arrow opens its operations, the tool button
// opens the tool menu (pause all, start all, choose), and multi-select mode has a bottom bar of
// pause, start and delete. The finished lists derive from it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseSelectUIController.h"
#include "UI/CommonUI/BaseListController/CloudListWorkerViewController.h"
#include "UI/CommonUI/BaseListController/MultiSelectListWorkers.h"
#include "platform/foundation/notification_center.h"
#include "transfer/hub/TransferListManager.h"
#include "transfer/screens/TransferListWorker.h"
#include "transfer/screens/TransferRightMaskViewController.h"

class BackgroundScaleButton;
class CloudFileOperControl;
class FileOper;

namespace platform::ui {
class BarButtonItem;
}

class TransferListWorkerViewController : public CloudListWorkerViewController,
                                         public TransferRightMaskViewDelegate,
                                         public MultiSelectListWorkerDelegate,
                                         public TransferListWorkerDelegate,
                                         public SelectUIDelegate {
public:
    static constexpr std::int64_t kToolButtonTag = 31;
    static constexpr double kOperToolHeight = 60;
    static constexpr const char* kFinishToast = "完成的任务可到已上传/已下载查看";

    TransferListWorkerViewController();
    TransferListWorkerViewController(std::int64_t folderId, std::int64_t systemFolderId);
    ~TransferListWorkerViewController() override;
    static std::shared_ptr<TransferListWorkerViewController> initLoadFolderId(std::int64_t folderId,
                                                                              std::int64_t systemFolderId);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- What other screens call.
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> getTopRightBarItems();
    // Copies the hub's list, rebuilds the rows and updates the empty state.
    virtual void reloadDataSource();
    void reloadData() override;
    virtual void cancelMutilSelect();
    std::shared_ptr<platform::ui::View> getChangeView() { return nullptr; }

    // --- List framework hooks.
    std::shared_ptr<ListWorker> CreateListWorker() override;
    std::shared_ptr<BaseListWorkerAdapter> createListWorkerAdapter() override;
    const std::shared_ptr<TransferListWorker>& getListWorker();
    virtual std::shared_ptr<TransferListWorker> createTransferListWorker();
    std::shared_ptr<platform::ui::ScrollView> refreshableScrollView() override { return nullptr; }
    bool isNormalState() override;
    bool canRefreshHeader() override { return isNormalState(); }
    bool canLoadMore() override { return isNormalState(); }
    std::string getEmptyTipStr() override { return "没有正在传输的文件哦~"; }
    std::shared_ptr<platform::ui::View> getSelectViewParent();
    std::shared_ptr<BaseSelectUIController> currentSelectUIController();

    // --- The hooks the finished lists replace.
    virtual bool shouldHandlePhotoManualBackupEvent() { return true; }
    virtual TransferTaskList getTransferList();
    virtual std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList();
    void onClickOper(std::uint64_t type) override;
    virtual void removeTask();
    virtual void clearAllFinishedTask() {}
    virtual std::shared_ptr<TransferRightMaskViewController> rightMaskView();

    // --- Tool button and menu.
    void toolbarItemClicked(std::int64_t tag);
    void showRightMaskView() override;
    bool checkHasTransferingTask() const;
    void rightMaskSelectType(std::int64_t type) override;
    void startMutilSelect();

    // --- Selection and operations.
    void addOperToolView();
    void removeOperToolView();
    std::shared_ptr<CloudFileOperControl> currentOperController();
    TransferTaskList getSelectFiles();
    void pauseTask();
    void startTask();
    void showRemoveConfirm();
    void showClearConfirm();
    void changeEmptyView();
    void updateItemViewForTask(const ObjectPtr& task);

    // --- Worker, multi-select wrapper and selection bar.
    void didSingleSelectFile(const ObjectPtr& task, const std::optional<IndexPath>& indexPath) override;
    void didCancelSingleSelect() override;
    void didSelectTransferingData(const std::shared_ptr<TransferListItemWorkerData>& data,
                                  const IndexPath& indexPath) override;
    void didClickAutoBackupIcon(const std::shared_ptr<platform::ui::Button>& button) override;
    void onSelectItem(const IndexPath& indexPath, bool selected) override;
    void onSelectUIEvent(std::int64_t event) override;

    // --- Hub notifications (on the main thread).
    void uploadListInsertedNotification(const platform::Notification& note);
    void downloadListInsertedNotification(const platform::Notification& note);
    virtual void uploadListRemovedNotification(const platform::Notification& note);
    virtual void downloadListRemovedNotification(const platform::Notification& note);
    void uploadStateChangeNotification(const platform::Notification& note);
    void downloadStateChangeNotification(const platform::Notification& note);
    void uploadProgressNotification(const platform::Notification& note);
    void downloadProgressNotification(const platform::Notification& note);
    virtual void uploadFinishNotification(const platform::Notification& note);
    virtual void downloadFinishNotification(const platform::Notification& note);
    void uploadErrorNotification(const platform::Notification& note);
    void downloadErrorNotification(const platform::Notification& note);

    // --- Photo-backup rows.
    void addPhotoManualBackupNotifi();
    void removePhotoManualBackupNotifi();
    void loadPhotoManualBackupCount();
    void precessPhotoManualBackupTaskListChangedNotification(const platform::Notification& note);
    void photoAutoBackupChangeNotification(const platform::Notification& note);
    void photoAutoBackupUserActionStateChangeNotification(const platform::Notification& note);
    void handleUpdateListWorkerForPhotoBackupDisplay(std::int64_t taskCount, std::int64_t state);

    std::int64_t currentFolderId = 0;
    std::int64_t currentSFolderId = 0;
    std::shared_ptr<MultiSelectBaseListWorker> multiSelectWorker;
    std::shared_ptr<BackgroundScaleButton> topToolBtn;
    std::shared_ptr<TransferListSelectable> selectable;
    std::shared_ptr<BaseSelectUIController> selectUiCtrl;
    std::shared_ptr<CloudFileOperControl> opCtrl;
    std::weak_ptr<platform::ui::View> opToolView;
    std::optional<IndexPath> singleSelectIndex;
    std::weak_ptr<platform::Object> singleSelectTask;
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> currentTopRightItems;
    std::int64_t currentPhotoManualBackupTaskCount = 0;
    std::int64_t currentPhotoAutoBackupTaskCount = 0;
    std::int64_t autoBackupUserState = 0;

protected:
    void addNotification() override;
    void removeNotification() override;
    // Observes the notification, running the member on the main thread (not waiting) for each post.
    std::shared_ptr<platform::NotificationCenter::Token> observeOnMain(
        const char* name, void (TransferListWorkerViewController::*handler)(const platform::Notification&));
    // Removes the tasks listed under the keys from dataListSource.
    void removeNotedTasks(const platform::Notification& note, const char* key);
    // The task under the key, as the list's object.
    static ObjectPtr notedTask(const platform::Notification& note, const char* key);
    // A finished task: its row goes (outside multi-select mode), then the finish toast.
    void taskFinished(const platform::Notification& note, const char* key);
    // Table only in multi-select mode, else a rebuild.
    void redrawKeepingSelection();
    void createTopRightItems();

    std::shared_ptr<TransferListWorker> listWorker_;
    std::shared_ptr<TransferRightMaskViewController> rightMaskView_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> backupObservers_;
};
