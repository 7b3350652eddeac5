// The list-framework finished-transfer pages on the hub's real queues: the empty tip, deleting a
// finished download (asked twice, its local file goes with it) or upload (asked once), the photo
// selection that offers "存本地", and opening a finished row.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "files/FileOper.h"
#include "platform/foundation/file_manager.h"
#include "platform/ui/button.h"
#include "storage/FavoritedFileCache.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/screens/FinishedTransferListWorkerViewController.h"
#include "transfer_worker_list_support.h"

namespace workerlisttest {

// The tests fill the hub's queues first and build the screen afterwards with showList, so a screen
// meets tasks that are already finished. finishedDownload supplies such a task, openArrow unfolds
// the operations row beneath it, and typesOf reduces the offered operations to their type numbers,
// which the tests compare in order.
class FinishedListsTest : public TransferWorkerListFixture {
protected:
    std::map<std::string, std::string> files() const override {
        // The contents are random bytes, p.jpg included, so the photo test does not rest on a
        // picture that can be decoded.
        return {{"a.bin", downloadtest::randomBytes(2000, 3)}, {"p.jpg", downloadtest::randomBytes(3000, 9)}};
    }

    // The file downloaded through the hub's favourite queue, finished and moved into its kept-offline
    // place (the hub lists it as finished before the move).
    DownloadObjectPtr finishedDownload(const std::string& name) {
        const auto file = remoteFile(name);
        hub().favoriteDownloadManager()->InsertDownload(file, DownloadManager::kAtEnd, false, {});
        DownloadObjectPtr task;
        // The task is looked up again on every poll, since it may not be registered right after
        // the insert. A timeout is reported with EXPECT because ASSERT cannot be used in a
        // function that returns a value, so callers check the returned pointer themselves.
        EXPECT_TRUE(waitFor([&] {
            task = hub().favoriteDownloadManager()->_GetDownloadTaskByFileId(file->fileId);
            if (!task || task->state() != DownloadObject::kStateFinished) return false;
            // A finished state alone is not enough: the deletion test remembers this path and
            // expects the file to vanish from it, so the move must be over first.
            if (task->getFilePath() != FavoritedFileCache::currentCache().cachePathForFileId(file->fileId)) return false;
            const auto list = hub().finishedDownloadList();
            return std::find(list.begin(), list.end(), task) != list.end();
        }));
        return task;
    }
    static std::vector<std::uint64_t> typesOf(const std::vector<std::shared_ptr<FileOper>>& list) {
        std::vector<std::uint64_t> types;
        for (const auto& oper : list) types.push_back(oper->operType());
        return types;
    }
    // The cell's selected state is set before its handler is called, and the run loop is then
    // drained so that the inserted row exists on return. A failed ASSERT leaves only this helper,
    // not the calling test.
    void openArrow(TransferListWorkerViewController& screen, std::int64_t row) {
        const auto cell = rowCell(screen, 0, row);
        ASSERT_TRUE(cell);
        cell->setSingleSelect(true);
        cell->onSingelSelect(true);
        platform::RunLoop::main().runUntilIdle();
    }
};

TEST_F(FinishedListsTest, EmptyFinishedListsReadTheirTip) {
    const auto downloads = showList(std::make_shared<FinishedDownloadListWorkerViewController>());
    EXPECT_FALSE(downloads->emptyTipView()->isHidden());
    EXPECT_TRUE(ui().findByText("这个列表是空哒~"));
    EXPECT_EQ(table(*downloads).numberOfSections(), 1);
    const auto uploads = showList(std::make_shared<FinishedUploadListWorkerViewController>());
    EXPECT_TRUE(ui().findByText("这个列表是空哒~"));
    EXPECT_EQ(uploads->currentSFolderId, -30001);
}

TEST_F(FinishedListsTest, DeletingAFinishedDownloadAsksTwiceAndCancellingKeepsItsFile) {
    const auto task = finishedDownload("a.bin");
    ASSERT_TRUE(task);
    // Copied now, so the check after the deletion does not depend on the task still knowing its
    // path.
    const std::string path = *task->getFilePath();
    ASSERT_TRUE(platform::fs::exists(path));
    const auto screen = showList(std::make_shared<FinishedDownloadListWorkerViewController>());
    ASSERT_EQ(table(*screen).numberOfRowsInSection(0), 1);
    openArrow(*screen, 0);
    // The operations row is a row of its own directly below its task: the task sits in row 0, so
    // its operations are in row 1.
    const auto operRow = std::dynamic_pointer_cast<SingleSelectItemData>(
        screen->getListWorker()->itemDataForIndex(platform::ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(operRow);
    EXPECT_EQ(typesOf(operRow->itemWorkerData->operList), (std::vector<std::uint64_t>{101}));

    // First round: agree to the first question and cancel the second. Time is advanced by a second
    // before the sheet is looked for because the tests run on a manual clock.
    screen->onClickOper(101);
    advanceAndRun(1);
    EXPECT_TRUE(ui().findByText("确认删除?"));
    tapSheet("删除");
    EXPECT_TRUE(ui().findByText("此操作会同时删除本地文件"));
    tapSheet("取消");
    // Waiting for an empty block on the hub and then settling gives a deletion started by mistake
    // the chance to show before the next checks claim that nothing changed.
    hub().performAndWait([] {});
    settle();
    EXPECT_EQ(screen->dataListSource.size(), 1u);
    EXPECT_TRUE(platform::fs::exists(path));

    screen->onClickOper(101);
    advanceAndRun(1);
    tapSheet("删除");
    // Both questions use the same button title, so this second tap answers the warning about the
    // local file.
    tapSheet("删除");
    // The row leaves some time after the tap, so the hub, the file and the tip are checked only
    // once the screen's source is empty.
    ASSERT_TRUE(waitFor([&] { return screen->dataListSource.empty(); }));
    EXPECT_TRUE(hub().finishedDownloadList().empty());
    EXPECT_FALSE(platform::fs::exists(path));
    EXPECT_FALSE(screen->emptyTipView()->isHidden());
}

TEST_F(FinishedListsTest, SelectingAPhotoPutsSaveToAlbumFirstOnTheBar) {
    const auto other = finishedDownload("a.bin");
    const auto photo = finishedDownload("p.jpg");
    ASSERT_TRUE(other && photo);
    const auto screen = showList(std::make_shared<FinishedDownloadListWorkerViewController>());
    ASSERT_EQ(screen->dataListSource.size(), 2u);
    // The order of the two downloads is not assumed; the photo's row is found by comparing
    // transfer objects.
    const auto photoRow = screen->dataListSource[0] == transferObjectOf(photo) ? 0 : 1;

    screen->rightMaskSelectType(4);
    ASSERT_FALSE(screen->isNormalState());
    const auto path = platform::ui::IndexPath::forRow(photoRow, 0);
    // Selecting takes two steps, the record in selectable and then the notice to the screen, and
    // deselecting below repeats the same pair.
    screen->selectable->selectItem(path, true);
    screen->onSelectItem(path, true);
    EXPECT_EQ(typesOf(screen->getMutilSelectOperList()), (std::vector<std::uint64_t>{12, 101}));
    const auto save = std::dynamic_pointer_cast<platform::ui::Button>(ui().findByLabel("存本地"));
    EXPECT_TRUE(save && !save->image().isNull());
    ASSERT_TRUE(ui().saveScreenshot(home() + "/finished-downloads-selection.png"));
    screen->selectable->selectItem(path, false);
    screen->onSelectItem(path, false);
    // With the photo deselected, 12 goes and only 101 is left, so the bar follows the current
    // selection.
    EXPECT_EQ(typesOf(screen->getMutilSelectOperList()), (std::vector<std::uint64_t>{101}));

    screen->onSelectUIEvent(1);   // select all: exactly the photo
    EXPECT_EQ(screen->selectImageTaskList, (std::vector<ObjectPtr>{transferObjectOf(photo)}));
    screen->onSelectUIEvent(2);
    EXPECT_TRUE(screen->selectImageTaskList.empty());
    // Selection mode is left before the arrow is opened, as the next part works on the normal
    // list.
    screen->cancelMutilSelect();

    // The operations row of the photo offers saving too.
    openArrow(*screen, photoRow);
    const auto operRow = std::dynamic_pointer_cast<SingleSelectItemData>(
        screen->getListWorker()->itemDataForIndex(platform::ui::IndexPath::forRow(photoRow + 1, 0)));
    ASSERT_TRUE(operRow);
    EXPECT_EQ(typesOf(operRow->itemWorkerData->operList), (std::vector<std::uint64_t>{12, 101}));
}

TEST_F(FinishedListsTest, AFinishedUploadGoesAfterOneQuestionAndARowTapOpensIt) {
    const auto task = queueUpload("up.txt", 3000);
    ASSERT_TRUE(waitFor([&] { return !hub().finishedUploadList().empty(); }));
    const auto screen = showList(std::make_shared<FinishedUploadListWorkerViewController>());
    ASSERT_EQ(table(*screen).numberOfRowsInSection(0), 1);
    // The row is tapped while the list is still folded, so the single recorded request comes from
    // the row itself and not from an operation.
    ui().tap(*cellAt(*screen, 0, 0));
    const auto requests = MediaOpenManager::requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].operation, "openPreviewWithUpload");
    EXPECT_EQ(requests[0].curFolder, -30001);

    openArrow(*screen, 0);
    screen->onClickOper(101);
    advanceAndRun(1);
    tapSheet("删除");
    ASSERT_TRUE(waitFor([&] { return hub().finishedUploadList().empty(); }));
    // The hub's list and the screen's copy are waited for separately, since the screen may follow
    // the hub later.
    ASSERT_TRUE(waitFor([&] { return screen->dataListSource.empty(); }));
    EXPECT_FALSE(ui().findByText("此操作会同时删除本地文件"));
}

}  // namespace workerlisttest
