// The pages "已上传" and "已下载" of the transfer management screen: the hub's finished lists on the
// in-progress list screen, one section each, opened by a tap, removed singly, in a selection or all
// at once (a finished download's local file goes with it, so it asks twice), and, for downloads,
// downloaded photos saved to the device album. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "transfer/screens/TransferListWorkerViewController.h"

// What the finished workers add to their screen's worker delegate.
class FinishedDownloadListWorkerDelegate {
public:
    virtual ~FinishedDownloadListWorkerDelegate() = default;
    // Called for a tap on a task row, with that row's model. The empty body lets a screen leave
    // taps unanswered.
    virtual void didSelectDownloadedData(const std::shared_ptr<TransferListItemWorkerData>&, const IndexPath&) {}
};

// Kept apart from the download interface, so that the worker's cast reaches a screen made for the
// same kind of task.
class FinishedUploadListWorkerDelegate {
public:
    virtual ~FinishedUploadListWorkerDelegate() = default;
    virtual void didSelectUploadedData(const std::shared_ptr<TransferListItemWorkerData>&, const IndexPath&) {}
};

// Keeps the finished tasks in one section with at most one open task, whose operation row stands
// right below it. Both finished pages use it; the upload worker changes just where a tap is
// reported.
class FinishedDownloadListWorker : public TransferListWorker {
public:
    using TransferListWorker::TransferListWorker;

    ItemWorkerMap constructItemWorkerMap() override;
    // Replaces the section and every row model, so models kept from an earlier call no longer
    // belong to the list. lastSelIwData is moved to the new model when its task is still listed.
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    // Save to the album (12) for a photo, then delete (101).
    void addOperForData(SingleSelectItemWorkerData& data, const ObjectPtr& task) override;
    // Null closes the open row and reports a null task without an index path.
    void onSingleSelectData(const std::shared_ptr<TransferListItemWorkerData>& data) override;
    void onCancelSingleSelect() override;
    void didSelectItem(const CellPtr& cell, const IndexPath& indexPath) override;
    // Hands the tapped row to the screen.
    virtual void selectedRow(const std::shared_ptr<TransferListItemWorkerData>& data, const IndexPath& indexPath);

    // A finished download of an image.
    static bool isPhotoTask(const ObjectPtr& task);

    // Null until constructItemDataList has run, which is why the select and cancel steps test it.
    // Besides the tasks it can hold one operation row, so its size may be one more than the number
    // of tasks.
    std::shared_ptr<SectionWorkerData> secListSec;
};

class FinishedUploadListWorker : public FinishedDownloadListWorker {
public:
    using FinishedDownloadListWorker::FinishedDownloadListWorker;
    void selectedRow(const std::shared_ptr<TransferListItemWorkerData>& data, const IndexPath& indexPath) override;
};

// Adds photo saving and the questions before deletion to the base list. Each override that changes
// the selection must also update selectImageTaskList, since the offered operations and savePhotos
// read it without looking at the base's selection.
class FinishedDownloadListWorkerViewController : public TransferListWorkerViewController,
                                                 public FinishedDownloadListWorkerDelegate {
public:
    static constexpr const char* kRemoveTips = "此操作会同时删除本地文件";

    // Uses -30000 for both ids, where the upload page uses -30001, so pages made without arguments
    // still differ in their folder ids.
    FinishedDownloadListWorkerViewController() : FinishedDownloadListWorkerViewController(-30000, -30000) {}
    FinishedDownloadListWorkerViewController(std::int64_t folderId, std::int64_t systemFolderId)
        : TransferListWorkerViewController(folderId, systemFolderId) {}
    static std::shared_ptr<FinishedDownloadListWorkerViewController> initLoadFolderId(std::int64_t folderId,
                                                                                      std::int64_t systemFolderId);

    bool shouldHandlePhotoManualBackupEvent() override { return false; }
    TransferTaskList getTransferList() override;
    std::shared_ptr<TransferListWorker> createTransferListWorker() override;
    std::string getEmptyTipStr() override { return "这个列表是空哒~"; }
    std::shared_ptr<TransferRightMaskViewController> rightMaskView() override;
    // Depends on selectImageTaskList, so it has to be asked after a selection change has been
    // recorded there.
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    void onClickOper(std::uint64_t type) override;
    void removeTask() override;
    void clearAllFinishedTask() override;
    void downloadListRemovedNotification(const platform::Notification& note) override;
    void downloadFinishNotification(const platform::Notification& note) override;
    void cancelMutilSelect() override;
    void didSingleSelectFile(const ObjectPtr& task, const std::optional<IndexPath>& indexPath) override;
    void didCancelSingleSelect() override;
    void onSelectItem(const IndexPath& indexPath, bool selected) override;
    void onSelectUIEvent(std::int64_t event) override;
    void didSelectDownloadedData(const std::shared_ptr<TransferListItemWorkerData>& data,
                                 const IndexPath& indexPath) override;

    std::string getRemoveTipsStr() const { return kRemoveTips; }
    std::string getClearListTipsStr() const { return kRemoveTips; }
    // Works on selectImageTaskList, not on the whole selection, and ends a running multi-select.
    void savePhotos();
    // The step after the question: it deletes without asking again, so removeTask is the entry for
    // a user action.
    void confirmToRemoveSelectedDownloadedFiles();
    // Ignores the selection and empties the whole finished list; clearAllFinishedTask asks first.
    void confirmToClearAllDownloadedFiles();

    // Set by createTransferListWorker and null before that; the page owns the worker, which refers
    // back to it weakly.
    std::shared_ptr<TransferListWorker> finListWorker;
    // The selected tasks that are photos.
    std::vector<ObjectPtr> selectImageTaskList;

protected:
    void addNotification() override;
};

// The simpler of the two pages: it has no photo list to keep in step, so the base's selection
// handling is used unchanged.
class FinishedUploadListWorkerViewController : public TransferListWorkerViewController,
                                               public FinishedUploadListWorkerDelegate {
public:
    FinishedUploadListWorkerViewController() : FinishedUploadListWorkerViewController(-30001, -30001) {}
    FinishedUploadListWorkerViewController(std::int64_t folderId, std::int64_t systemFolderId)
        : TransferListWorkerViewController(folderId, systemFolderId) {}
    static std::shared_ptr<FinishedUploadListWorkerViewController> initLoadFolderId(std::int64_t folderId,
                                                                                    std::int64_t systemFolderId);

    bool shouldHandlePhotoManualBackupEvent() override { return false; }
    TransferTaskList getTransferList() override;
    std::shared_ptr<TransferListWorker> createTransferListWorker() override;
    std::string getEmptyTipStr() override { return "这个列表是空哒~"; }
    std::shared_ptr<TransferRightMaskViewController> rightMaskView() override;
    std::vector<std::shared_ptr<FileOper>> getMutilSelectOperList() override;
    // Acts at once, as does clearAllFinishedTask; a caller that wants a question has to ask it
    // first.
    void removeTask() override;
    void clearAllFinishedTask() override;
    void uploadListRemovedNotification(const platform::Notification& note) override;
    void uploadFinishNotification(const platform::Notification& note) override;
    void didSelectUploadedData(const std::shared_ptr<TransferListItemWorkerData>& data,
                               const IndexPath& indexPath) override;

    std::shared_ptr<TransferListWorker> finListWorker;

protected:
    void addNotification() override;
};
