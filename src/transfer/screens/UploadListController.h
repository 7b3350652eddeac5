// The table-based lists of the transfers in progress: UploadListController lists the ordinary
// upload queue, DonwLoadListController the favourite download queue's tasks that are neither
// finished nor removed. Row 0 is the spacer; row r shows task r - 1 in an UploadListCell. A select
// button enters multi-select mode, whose option bar starts, pauses, selects all, cancels and
// deletes (after confirmation; the rows leave when the queue has reported every removal). The
// queues' notifications are followed only while the screen is shown. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/ui/alert_view.h"
#include "transfer/hub/TransferListManager.h"
#include "transfer/screens/TransferListBaseController.h"

class TransferBaseTask;
class UploadListCell;
class UploadObject;
class DownloadObject;

class UploadListController : public TransferListBaseController {
public:
    using TaskPtr = std::shared_ptr<TransferBaseTask>;

    // Option bar tags.
    static constexpr std::int64_t kTagStart = 23;
    static constexpr std::int64_t kTagPause = 24;
    static constexpr std::int64_t kTagDeleteTasks = 25;
    // The deletion question's alert tag.
    static constexpr std::int64_t kCancelAlertTag = 1;

    UploadListController();
    UploadListController(std::int64_t folderId, std::int64_t systemFolderId);
    ~UploadListController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // No pull-to-refresh, no load-more footer.
    void createRefreshView() override {}
    void scrollViewDidScroll(platform::ui::ScrollView&) override {}
    void scrollViewDidEndDragging(platform::ui::ScrollView&, bool) override {}

    // --- Table.
    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                                const IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView, const IndexPath& indexPath) override;
    std::string cellIdentifierAndNibName() override { return "UploadListCell"; }
    double getFirstCellHeight() override;

    // --- The row model over taskIdList.
    TaskPtr taskIDAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForTaskID(const TransferBaseTask* task) const;
    TaskPtr getLegalFileWithIndex(std::int64_t index) const;
    // The tasks of the selected rows, in selection order.
    TransferTaskList getSelectFiles() const;
    std::int64_t getDataArrayCount() const { return static_cast<std::int64_t>(taskIdList.size()); }

    // --- Loading.
    virtual void reloadDataSource();
    void reloadFolder(bool force) override;
    void reloadTableViewDataSource(bool force) override;
    void doneLoadingTableViewData(std::uint64_t count) override;

    // --- Rows.
    virtual void updateCell(const std::shared_ptr<ShareFileCell>& cell, const IndexPath& indexPath);
    virtual void updateCellHigh(ShareFileCell& cell, const IndexPath& indexPath);
    virtual double getCurrentChangeHigh(const IndexPath& indexPath);
    // The name a row shows for its task.
    virtual std::string GetFileName(const TaskPtr& task) const;

    // --- Option bar.
    BarItems optionToolbarItems() override;
    void setBarItemEnable() override;
    // No selected task is finished (an empty selection passes).
    virtual bool canExecuteTask(const TransferTaskList& tasks) const;
    struct StartPause {
        bool start = false;
        bool pause = false;
    };
    // Decided by the first task only.
    virtual StartPause canExecuteTaskState(const TransferTaskList& tasks) const;
    void toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) override;
    enum class Method { Resume, Pause, Remove };
    // Sends the operation to the queue with the selected tasks, last selected first.
    virtual void calMethod(Method method);
    virtual void changeImageState(int state);

    // --- Deleting.
    void showCancelAlert();
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) override;
    virtual void cancelLoad();
    void removeSelectedRows();

    // --- Notifications.
    void addDefaultCenter() override;
    void UploadStateChangedNotification(const Note& note);
    void UploadCountChangedNotification(const Note& note);
    void UploadProgressChangedNotification(const Note& note);
    void uploadListRemovedNotification(const Note& note);

    // State texts and icon names; none for a state without one.
    using StateTable = std::array<const char*, 8>;
    static std::optional<std::string> stateTableEntry(const StateTable& table, int state);
    // The content-check refusals (6113, 6109).
    static bool isRefusedContent(const std::optional<std::int64_t>& code);
    static std::optional<std::string> stateTextForUploadState(int state);
    static std::optional<std::string> stateImageForUploadState(int state);
    static std::optional<std::string> stateTextForDownloadState(int state, const std::optional<std::int64_t>& errorCode);
    static std::optional<std::string> stateImageForDownloadState(int state, const std::optional<std::int64_t>& errorCode);
    // The code of the download's current error; none without one.
    static std::optional<std::int64_t> downloadErrorCode(const DownloadObject& task);
    static platform::Color finishedStateColor() { return platform::Color::rgb(155, 171, 186); }
    static platform::Color activeStateColor() { return platform::Color::rgb(81, 170, 244); }

    TransferTaskList taskIdList;
    TransferTaskList removeTaskIDs;
    std::int64_t reloadCount = 0;

protected:
    // The queue's current list.
    virtual TransferTaskList currentQueueList() const;
    // The number of tasks the queue holds now.
    std::int64_t queueCount() const { return static_cast<std::int64_t>(currentQueueList().size()); }
    // A state report: a removal is collected, others refresh the row or reload the list.
    void processStateChange(const void* task, int state);
    // A progress report for the task's visible row.
    void processProgress(const void* task, double progress);
    // The listed task with this address.
    TaskPtr listedTask(const void* task) const;
    void showEmptyTip();
    // Marks the visible cells and the select buttons from the selection.
    void markSelectedCells();

private:
    void fillUploadRow(UploadListCell& cell, const UploadObject& task);
    bool doneScheduled_ = false;
};

class DonwLoadListController : public UploadListController {
public:
    using UploadListController::UploadListController;

    void viewDidLoad() override;
    void addDefaultCenter() override;
    void updateCell(const std::shared_ptr<ShareFileCell>& cell, const IndexPath& indexPath) override;
    std::string GetFileName(const TaskPtr& task) const override;
    StartPause canExecuteTaskState(const TransferTaskList& tasks) const override;
    void calMethod(Method method) override;
    void operateSelectIndexPath(const IndexPath& indexPath) override;
    void openPreviewWithIndexPath(const IndexPath& indexPath) override;

    // The download queue's notifications.
    void downloadStateChangedNotification(const Note& note) override;
    void DownloadCountChangedNotification(const Note& note);
    void downloadProgressChangedNotification(const Note& note) override;

protected:
    TransferTaskList currentQueueList() const override;
    // Fills a row for a download task.
    void fillDownloadRow(ShareFileCell& cell, const std::shared_ptr<DownloadObject>& task);
};
