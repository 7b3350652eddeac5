// The table of every upload and download in progress, fed by the transfer hub, with a pause-all /
// start-all button in the navigation bar; and its two finished variants, the hub's finished uploads
// and finished downloads. Rows, option bar and deletion as the download list, with their own state
// texts and colours; commands go through the hub. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "transfer/screens/UploadListController.h"

namespace platform::ui {
class Button;
}

class IsTransferController : public DonwLoadListController {
public:
    using DonwLoadListController::DonwLoadListController;
    ~IsTransferController() override;

    void viewDidLoad() override;
    void reloadDataSource() override;
    void updateCell(const std::shared_ptr<ShareFileCell>& cell, const IndexPath& indexPath) override;
    virtual void updateCellWithTaskId(ShareFileCell& cell, const TaskPtr& task);
    std::string GetFileName(const TaskPtr& task) const override;
    virtual void updateImageForCellWithUploadObject(ShareFileCell& cell, const std::shared_ptr<UploadObject>& task);
    std::vector<IndexPath> indexPathsOfTasks(const TransferTaskList& tasks) const;

    static std::optional<std::string> combinedTextForUploadState(int state);
    static std::optional<std::string> combinedTextForDownloadState(int state, const std::optional<std::int64_t>& errorCode);
    // The same for both kinds of task.
    static platform::Color textColorForState(int state);
    static platform::Color progressColorForState(int state);

    // Start, pause, select all, cancel, delete, each when it applies.
    struct Operations {
        bool start = false;
        bool pause = false;
        bool selectAll = false;
        bool cancel = false;
        bool remove = false;
    };
    Operations getOperationsWithTask(const TransferTaskList& selected) const;
    void setBarItemEnable() override;
    void toolbarItemClicked(std::int64_t tag, const platform::ui::Event* event) override;
    void cancelLoad() override;

    void addDefaultCenter() override;
    void transferListInserted(const Note& note);
    void transferListRemoved(const Note& note);
    void transferTaskChanged(const Note& note);
    void transferTaskFinished(const Note& note);
    // The finished lists' handlers: removed finished tasks slide out; a finish reloads the list.
    void finishedListRemoved(const Note& note);
    void finishedListFinished(const Note& note);

    BarItemPtr createDoubleRightItem() override;
    void clickAction();

    std::shared_ptr<platform::ui::Button> rightButton;
    bool bTaskState = false;

protected:
    TransferTaskList currentQueueList() const override;
    // The task under either kind's task key.
    static TaskPtr noteTask(const Note& note);
    // The tasks under the keys of the note.
    static TransferTaskList noteTasks(const Note& note, const char* uploadKey, const char* downloadKey);
    // Takes the tasks out of the list and deletes their rows with the animation.
    void removeListedTasks(const TransferTaskList& tasks, platform::ui::TableView::RowAnimation animation);
    // Opens a finished row through the viewer dispatcher.
    void openFinishedRow(const IndexPath& indexPath);
};

class FinishedUploadListController : public IsTransferController {
public:
    using IsTransferController::IsTransferController;

    void viewWillAppear(bool animated) override;
    void updateCellWithTaskId(ShareFileCell& cell, const TaskPtr& task) override;
    void updateImageForCellWithUploadObject(ShareFileCell& cell, const std::shared_ptr<UploadObject>& task) override;
    BarItemPtr createDoubleRightItem() override { return nullptr; }
    void cancelLoad() override;
    void addDefaultCenter() override;
    void operateSelectIndexPath(const IndexPath& indexPath) override { openPreviewWithIndexPath(indexPath); }
    void openPreviewWithIndexPath(const IndexPath& indexPath) override { openFinishedRow(indexPath); }

protected:
    TransferTaskList currentQueueList() const override;
};

class FinishedDownloadListController : public IsTransferController {
public:
    using IsTransferController::IsTransferController;
    static std::shared_ptr<FinishedDownloadListController> initLoadFolderId(std::int64_t folderId,
                                                                            std::int64_t systemFolderId);

    void updateCellWithTaskId(ShareFileCell& cell, const TaskPtr& task) override;
    BarItemPtr createDoubleRightItem() override { return nullptr; }
    void cancelLoad() override;
    void addDefaultCenter() override;
    void openPreviewWithIndexPath(const IndexPath& indexPath) override { openFinishedRow(indexPath); }

protected:
    TransferTaskList currentQueueList() const override;
};
