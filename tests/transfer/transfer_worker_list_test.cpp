// The list-framework in-progress transfer list on the hub's real queues: sections and the failed
// header, row texts, row taps, the operations row, the tool menu, multi-select, the backup rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CmnLib/LocalURLCache.h"
#include "UI/CommonUI/BaseListController/BackgroundScaleButton.h"
#include "UI/CommonUI/BaseListController/EmptyTipView.h"
#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "UI/CommonUI/widgets/AsyncImageView.h"
#include "files/FileOper.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "storage/Util.h"
#include "transfer/engine/DownloadObject.h"
#include "transfer/screens/TransferListPhotoBackupRows.h"
#include "transfer/screens/TransferRightMaskViewController.h"
#include "transfer/screens/UploadListCell.h"
#include "transfer_worker_list_support.h"

using Types = std::vector<std::uint64_t>;

namespace workerlisttest {

// These are static functions that take only a state and an error code, so this plain TEST needs no
// hub or window. The numbering is not symmetric: 7 is a general upload failure refined by its
// error code, while for a download 7 is lack of space and 6 is the general failure.
TEST(TransferListRowsTest, StateTextsPercentAndOperationsFollowTheTaskState) {
    using W = TransferListItemWorker;
    EXPECT_EQ(W::stateTextForUploadState(7, UploadObject::ContentRefused), "内容违规, 无法上传");
    // A failure for want of space says so, as a download's does; others stay a failure.
    EXPECT_EQ(W::stateTextForUploadState(7, UploadObject::NoSpace), "空间不足");
    // An error code with no text of its own falls back to the general failure text of state 7.
    EXPECT_EQ(W::stateTextForUploadState(7, UploadObject::TimedOut), "上传失败");
    EXPECT_EQ(W::stateTextForUploadState(3, 0), "等待上传...");
    // A running upload has no fixed state text, so callers must handle an empty optional here.
    EXPECT_EQ(W::stateTextForUploadState(2, 0), std::nullopt);
    EXPECT_EQ(W::stateTextForDownloadState(7, std::nullopt), "空间不足");
    EXPECT_EQ(W::stateTextForDownloadState(6, std::nullopt), "下载失败");
    // A refusal code outranks the state: state 2 is a running download, yet 6113 gives the refusal
    // text. The next line checks the same for the icon, with 6109.
    EXPECT_EQ(W::stateTextForDownloadState(2, 6113), "内容违规，无法下载");
    EXPECT_EQ(W::stateImageForDownloadState(2, 6109), "transport_error.png");
    EXPECT_EQ(W::stateImageForUploadState(4), "transport_pause.png");
    // A number outside the known states gives no icon name instead of a fallback icon.
    EXPECT_EQ(W::stateImageForUploadState(9), std::nullopt);
    EXPECT_EQ(W::textColorForUploadState(4), platform::Color::rgb(255, 115, 46));
    EXPECT_EQ(W::progressColorForDownloadState(4), platform::Color::rgb(235, 178, 29));
    // The percentage is cut off, not rounded: 0.375 is 37.5 and shows as 37%. Likewise 0.999 stays
    // at 99%, so a row does not read 100% before its transfer is complete.
    EXPECT_EQ(W::percentText(0.375), "37%");
    EXPECT_EQ(W::percentText(0.999), "99%");

    // One expected set of operations for a direction and a state. The order counts, because the
    // vectors are compared element by element and the operations row lists its entries in that
    // order.
    struct Case {
        bool download;
        std::int64_t state;
        Types operations;
    };
    // Operation 101 deletes and is offered in each of these states; 102 pauses and is offered to
    // running and waiting tasks. 103 goes to a paused upload and to failures, but not to all: a
    // download in state 7 and an upload in state 6 get 101 alone, while the same numbers in the
    // other direction get 103 as well.
    for (const Case& one : {Case{true, 7, {101}}, Case{false, 7, {103, 101}}, Case{true, 6, {103, 101}},
                            Case{false, 6, {101}}, Case{true, 2, {102, 101}}, Case{false, 3, {102, 101}},
                            Case{false, 4, {103, 101}}, Case{true, 1, {101}}})
        EXPECT_EQ(TransferListWorker::transferOperTypes(one.download, one.state), one.operations)
            << (one.download ? "download " : "upload ") << one.state;
}

// The icon functions return bare names, so a misspelled or missing resource would otherwise show
// up only as an empty image on screen. Loading each name turns that into a failure that prints the
// name.
TEST_F(TransferWorkerListFixture, EveryStateAndOptionBarIconIsAResource) {
    using W = TransferListItemWorker;
    // The option bar's names are repeated here by hand, so an icon added to the bar has to be
    // added to this list too.
    std::vector<std::string> names{"toolbar_trans_start", "toolbar_trans_pause", "toolbar_selectall", "toolbar_cancel",
                                   "toolbar_trans_del"};
    // The range covers states 0 to 7, both ends included, for uploads and downloads; a state
    // without an icon is skipped below. A new state above 7 needs a larger bound.
    for (std::int64_t state = 0; state <= 7; ++state) {
        for (const auto& name : {W::stateImageForUploadState(state), W::stateImageForDownloadState(state, std::nullopt)})
            if (name) names.push_back(*name);
    }
    for (const auto& name : names) EXPECT_TRUE(platform::Image::named(name)) << name;
}

// Adds ready-made tasks in chosen states to the worker list fixture, along with waits that differ
// in whether they move the manual clock. Pick the wait with care: once uploads are queued, too
// much clock time starts the first one and the states the test relies on are gone.
class TransferWorkerListTest : public TransferWorkerListFixture {
protected:
    // The sizes fit the stalls used below: 3000 of the 8000 bytes of c.bin is exactly 0.375, and
    // 1000 of the 2000 bytes of a.bin leaves that download half done.
    std::map<std::string, std::string> files() const override {
        return {{"a.bin", downloadtest::randomBytes(2000, 3)}, {"c.bin", downloadtest::randomBytes(8000, 5)}};
    }

    // A download of a file the service does not have, failing (state 6).
    DownloadObjectPtr failedDownload(std::int64_t fileId) {
        // The service has no file under this id, so asking for it fails. Use a different id for
        // each task in a test, because the task is looked up again by its file id.
        auto gone = std::make_shared<CARespFile>();
        gone->fileId = fileId;
        gone->fileName = "gone" + std::to_string(fileId) + ".bin";
        gone->md5 = "0123456789abcdef0123456789abcdef";
        gone->fileSize = 10;
        hub().favoriteDownloadManager()->InsertDownload(gone, DownloadManager::kAtEnd, false, {});
        DownloadObjectPtr task;
        // EXPECT is used because an ASSERT cannot return from a function that has a return value.
        // When the wait runs out, the caller gets the last task looked up, which may be null.
        EXPECT_TRUE(waitFor([&] {
            task = hub().favoriteDownloadManager()->_GetDownloadTaskByFileId(fileId);
            // The failed state alone is not enough: the tests show a screen right after this and
            // expect the row to be there, so the task must be listed as well.
            return task && task->state() == DownloadObject::kStateFailed && listed(task);
        }));
        return task;
    }
    // Uploads without the clock moving: uploading, waiting, paused. The first upload starts on the
    // clock 2 s later and then ends soon: a test makes its clock-moving tasks (failed downloads) first.
    std::array<std::shared_ptr<UploadObject>, 3> threeUploads() {
        // The order of queueing makes the states: a comes first and takes the line, so b stays
        // waiting behind it, and c is queued already paused.
        const auto a = queueUpload("a.txt", 300000);
        const auto b = queueUpload("b.txt", 3000);
        const auto c = queuePausedUpload("c.txt", 3000);
        // On failure all three pointers are null, so it is enough for a caller to assert the first
        // one.
        if (!c) return {};
        const bool settled = pollMain([&] {
            return a->state() == 2 && b->state() == 3 && c->state() == 4 && listed(a) && listed(b) && listed(c);
        });
        if (!settled) return {};
        return {a, b, c};
    }
    // Runs the main loop, without moving the clock, until `done` holds (up to the hang limit); the
    // wait looks again every few milliseconds, as the queues' threads change the tasks' states
    // without waking the main loop.
    bool pollMain(const std::function<bool()>& done) { return runMainUntil(done); }
    // Runs the main loop until `done` holds, moving the clock on by 0.1 s only when it still fails
    // after a real wait, by `clockLimit` seconds at most: the reports the engines delay by 0.1 s come
    // through while an upload's first start, 2 s after it was queued, stays ahead.
    bool waitOnShortClock(const std::function<bool()>& done, double clockLimit) {
        // The half step in the condition keeps rounding in the repeated addition of 0.1 from
        // adding a step. With a limit of 0.5 the body runs for 0, 0.1, 0.2, 0.3 and 0.4, which
        // moves the clock by 0.5 s in five steps.
        for (double moved = 0; moved + 0.05 < clockLimit; moved += 0.1) {
            if (runMainUntil(done, 0.5)) return true;
            advanceAndRun(0.1);
        }
        // The loop ends on a clock step whose effect has not been looked at yet, so the condition
        // gets a last wait with the clock standing still.
        return pollMain(done);
    }
    // Gives the task data behind a row, or null when the row's data is of another type, as for an
    // opened operations row. Tests dereference the result directly, so ask only for task rows.
    static std::shared_ptr<TransferListItemWorkerData> rowModel(TransferListWorkerViewController& screen,
                                                                 std::int64_t section, std::int64_t row) {
        const auto item = screen.getListWorker()->itemDataForIndex(platform::ui::IndexPath::forRow(row, section));
        const auto data = std::dynamic_pointer_cast<TransferListItemData>(item);
        return data ? data->itemWorkerData : nullptr;
    }
    // Does by hand what the arrow does: flip the cell's open state first, then report the new
    // value through its callback. Calling it again on the same row therefore closes it. A failed
    // ASSERT in here leaves only this helper, not the test that called it.
    void tapArrow(TransferListWorkerViewController& screen, std::int64_t section, std::int64_t row) {
        const auto cell = rowCell(screen, section, row);
        ASSERT_TRUE(cell);
        cell->setSingleSelect(!cell->singleSelected());
        ASSERT_TRUE(cell->onSingelSelect);
        cell->onSingelSelect(cell->singleSelected());
        // Lets the table take in the inserted or removed operations row before the caller counts
        // rows.
        platform::RunLoop::main().runUntilIdle();
    }
};

TEST_F(TransferWorkerListTest, AnEmptyListHasTwoEmptySectionsAndTheTipOnWhite) {
    const auto screen = showList();
    EXPECT_EQ(screen->title(), "传输管理");
    EXPECT_EQ(table(*screen).numberOfSections(), 2);
    EXPECT_EQ(table(*screen).numberOfRowsInSection(0), 0);
    EXPECT_EQ(table(*screen).numberOfRowsInSection(1), 0);
    // The failed section exists even when it is empty, but it gets a header only once a task has
    // failed.
    EXPECT_FALSE(table(*screen).headerViewForSection(1));
    EXPECT_FALSE(screen->emptyTipView()->isHidden());
    EXPECT_TRUE(ui().findByText("没有正在传输的文件哦~"));
    EXPECT_EQ(screen->view()->backgroundColor(), platform::Color::white());
}

// Section 0 holds the tasks still in progress and section 1 the failed ones, each in the order the
// tasks were queued.
TEST_F(TransferWorkerListTest, FailedTasksSitUnderTheirHeaderWhoseButtonResumesExactlyThem) {
    const auto one = failedDownload(900001), two = failedDownload(900002), three = failedDownload(900003);
    const auto [a, b, c] = threeUploads();
    ASSERT_TRUE(a);
    const auto screen = showList();
    // With rows to show, the background is light grey; an empty list uses white.
    EXPECT_EQ(screen->view()->backgroundColor(), platform::Color::rgb(248, 248, 248));
    ASSERT_EQ(table(*screen).numberOfRowsInSection(0), 3);
    ASSERT_EQ(table(*screen).numberOfRowsInSection(1), 3);
    EXPECT_EQ(rowModel(*screen, 0, 0)->transferTask, transferObjectOf(a));
    EXPECT_EQ(rowModel(*screen, 1, 2)->transferTask, transferObjectOf(three));
    EXPECT_EQ(rowCell(*screen, 1, 0)->stateLabel->text(), "下载失败");
    const auto paused = rowCell(*screen, 0, 2);
    EXPECT_EQ(paused->stateLabel->textColor(), platform::Color::rgb(255, 115, 46));
    EXPECT_EQ(paused->percentLabel->text(), "0%");

    const auto header = std::dynamic_pointer_cast<TransferListHeaderView>(table(*screen).headerViewForSection(1));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->titleLabel->text(), "传输失败(3)");
    ASSERT_FALSE(header->rightButton->isHidden());
    // The failed downloads have already asked for their addresses once, so the test counts from
    // here and not from zero.
    const int asked = emulator().requestCount("/getFileDownloadUrl.action");
    ui().tap(*header->rightButton);
    ASSERT_TRUE(waitFor([&] { return emulator().requestCount("/getFileDownloadUrl.action") >= asked + 3; }));
    // The wait above ends as soon as three requests are in. Settling before the exact comparison
    // gives a surplus fourth request the time to arrive and be noticed.
    settle();
    EXPECT_EQ(emulator().requestCount("/getFileDownloadUrl.action"), asked + 3);
    EXPECT_EQ(c->state(), UploadObject::Paused);   // the paused upload is not among them
}

// At most one operations row is open in the whole table, across both sections, and the task above
// it is what the operations act on.
TEST_F(TransferWorkerListTest, TheOperationsRowOpensUnderItsRowAndOffersWhatTheStateAllows) {
    const auto failed = failedDownload(900004);
    const auto [a, b, c] = threeUploads();
    ASSERT_TRUE(a);
    const auto screen = showList();
    const auto worker = screen->getListWorker();

    tapArrow(*screen, 1, 0);   // the failed download
    // One failed task plus its operations row makes two rows; the operations row sits at index 1,
    // right under its task.
    ASSERT_EQ(table(*screen).numberOfRowsInSection(1), 2);
    const auto operRow = std::dynamic_pointer_cast<SingleSelectItemData>(
        worker->itemDataForIndex(platform::ui::IndexPath::forRow(1, 1)));
    ASSERT_TRUE(operRow);
    Types types;
    for (const auto& oper : operRow->itemWorkerData->operList) types.push_back(oper->operType());
    EXPECT_EQ(types, (Types{103, 101}));
    // Opening a row selects its task, which is how onClickOper later knows its target without
    // being given one.
    EXPECT_EQ(screen->getSelectFiles(), (TransferTaskList{failed}));
    ASSERT_TRUE(ui().saveScreenshot(home() + "/in-progress-failed-open-row.png"));

    tapArrow(*screen, 0, 0);   // the running upload: the first row closes
    // Opening a row in the other section closes this one: section 1 falls back to its single task,
    // while section 0 grows from three rows to four.
    EXPECT_EQ(table(*screen).numberOfRowsInSection(1), 1);
    ASSERT_EQ(table(*screen).numberOfRowsInSection(0), 4);
    const auto second = std::dynamic_pointer_cast<SingleSelectItemData>(
        worker->itemDataForIndex(platform::ui::IndexPath::forRow(1, 0)));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->itemWorkerData->operList[0]->operType(), 102u);

    // Pause from the row: the hub pauses that task only; the row stays open on the paused task.
    screen->onClickOper(102);
    ASSERT_TRUE(waitFor([&] { return a->state() == UploadObject::Paused; }));
    settle();
    // Only Paused is ruled out, because b may leave Waiting by itself: with a paused, the line is
    // free and b can move up.
    EXPECT_EQ(b->state() == UploadObject::Paused, false);
}

TEST_F(TransferWorkerListTest, ARowTapPausesARunningTaskResumesAPausedOneAndLeavesOthers) {
    const auto failed = failedDownload(900005);
    const auto [a, b, c] = threeUploads();
    ASSERT_TRUE(a);
    const auto screen = showList();
    // Neither tap may have an effect: a waiting task is not paused by a row tap, and a failed one
    // is not started again.
    ui().tap(*cellAt(*screen, 0, 1));   // waiting
    ui().tap(*cellAt(*screen, 1, 0));   // failed
    // Gives the hub time to carry out anything the two taps might have started. Without this wait,
    // unchanged states would prove nothing.
    hub().performAndWait([] {});
    settle();
    EXPECT_EQ(b->state(), UploadObject::Waiting);
    EXPECT_EQ(failed->state(), DownloadObject::kStateFailed);
    EXPECT_EQ(a->state(), UploadObject::Uploading);

    ui().tap(*cellAt(*screen, 0, 2));   // paused: resumes, waiting behind the others
    ASSERT_TRUE(waitFor([&] { return c->state() == UploadObject::Waiting; }));
    ui().tap(*cellAt(*screen, 0, 0));   // running: pauses
    ASSERT_TRUE(waitFor([&] { return a->state() == UploadObject::Paused; }));
}

TEST_F(TransferWorkerListTest, ADownloadHeldAtThreeEighthsShowsItsPercentAndSizes) {
    // The stall applies to the next download, so it has to be set before the task is inserted. The
    // transfer then stands still at 3000 bytes for as long as the test needs.
    emulator().stallNextDownload(3000);
    hub().favoriteDownloadManager()->InsertDownload(remoteFile("c.bin"), DownloadManager::kAtEnd, false, {});
    DownloadObjectPtr task;
    ASSERT_TRUE(waitFor([&] {
        // The list may still be empty in the first rounds, hence the check before front().
        const auto list = hub().transferList();
        task = list.empty() ? nullptr : std::dynamic_pointer_cast<DownloadObject>(list.front());
        return task && task->current() == 3000;
    }));
    const auto screen = showList();
    const auto cell = rowCell(*screen, 0, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel->text(), "c.bin");
    // 3000 of 8000 bytes is 37.5 percent, cut off to 37.
    EXPECT_EQ(cell->percentLabel->text(), "37%");
    // The expected text is built with the same size formatter, so this checks which two sizes are
    // shown and their order, not how a size is written.
    EXPECT_EQ(cell->fileSizeLabel->text(), Util::textForSize(3000) + "/" + Util::textForSize(8000));

    // It finishes while shown: the row goes, the toast shows, the empty tip returns.
    emulator().releaseDownloads();
    ASSERT_TRUE(waitFor([&] { return table(*screen).numberOfRowsInSection(0) == 0; }));
    EXPECT_TRUE(ui().findByText(TransferListWorkerViewController::kFinishToast));
    EXPECT_FALSE(screen->emptyTipView()->isHidden());
}

// Records the menu's reports.
class MenuRecorder : public TransferRightMaskViewDelegate {
public:
    void rightMaskSelectType(std::int64_t type) override { types.push_back(type); }
    std::vector<std::int64_t> types;
};

// The menu passes on tags 1, 2 and 4 as they are and turns 7 into 0, so a delegate receives no
// unknown number from it.
TEST_F(TransferWorkerListTest, TheMenuReportsItsTagsAndZeroForAnyOther) {
    const auto menu = TransferRightMaskViewController::initRightMaskView();
    EXPECT_FALSE(menu->clearAllbtn);   // the in-progress menu has nothing to clear
    const auto recorder = std::make_shared<MenuRecorder>();
    menu->setDelegate(recorder);
    for (std::int64_t tag : {1, 2, 4, 7, 0}) {
        // Each click takes the menu off the window, so it has to be pushed again for the next tag.
        menu->pushMaskWindowWithTransition(MaskLayerInfoViewController::EdgeRight);
        // A bare button is enough, because the click handler goes by the sender's tag and not by
        // which button it is.
        platform::ui::Button button;
        button.setTag(tag);
        menu->buttonClick(button);
        EXPECT_FALSE(menu->view()->superview()) << tag;
    }
    EXPECT_EQ(recorder->types, (std::vector<std::int64_t>{1, 2, 4, 0, 0}));
    const auto finished = FinishedTransferRightMaskViewController::initRightMaskView();
    EXPECT_TRUE(finished->clearAllbtn);
    // Tag 3, left out of the loop above, belongs to the clear button that only the finished list's
    // menu has.
    EXPECT_EQ(finished->clearAllbtn->tag(), 3);
}

TEST_F(TransferWorkerListTest, TheToolButtonTogglesTheMenuWhichOffersPauseOrStartAll) {
    const auto screen = showList();
    ASSERT_EQ(screen->getTopRightBarItems().size(), 2u);
    // The button's icon and background come from the app's resources.
    EXPECT_EQ(screen->topToolBtn->image().pixelWidth(), 44);
    EXPECT_TRUE(screen->topToolBtn->scaleBgImgView()->image());
    screen->toolbarItemClicked(TransferListWorkerViewController::kToolButtonTag);
    const auto menu = screen->rightMaskView();
    ASSERT_TRUE(menu->view()->superview());
    // With no tasks there is nothing to pause, start or choose, so the menu opens with all three
    // buttons disabled.
    for (const auto& button : {menu->pauseAllBtn, menu->startAllbtn, menu->chooseBtn}) EXPECT_FALSE(button->isEnabled());
    screen->toolbarItemClicked(TransferListWorkerViewController::kToolButtonTag);
    // Closing through the tool button gets a second of clock time before the menu is looked for.
    // This is harmless here because no upload is queued yet; moving the clock after threeUploads
    // could start the first one.
    advanceAndRun(1);
    EXPECT_FALSE(menu->view()->superview());

    const auto [a, b, c] = threeUploads();
    ASSERT_TRUE(a);
    // Makes the screen copy the hub's list now, as the menu is set up from the screen's copy when
    // it opens.
    screen->reloadDataSource();
    screen->toolbarItemClicked(TransferListWorkerViewController::kToolButtonTag);
    EXPECT_TRUE(menu->chooseBtn->isEnabled());
    // One active task is enough for the menu to offer pausing, even though c is already paused.
    // The two entries exclude each other.
    EXPECT_FALSE(menu->pauseAllView.lock()->isHidden());
    EXPECT_TRUE(menu->startAllView.lock()->isHidden());
    ASSERT_TRUE(ui().saveScreenshot(home() + "/tool-menu.png"));
    menu->buttonClick(*menu->pauseAllBtn);
    // Only a and b need waiting for; c has been in state 4 from the start.
    ASSERT_TRUE(waitFor([&] { return a->state() == 4 && b->state() == 4; }));
    screen->reloadDataSource();
    // Once no task is running or waiting, the menu opened next offers starting instead of pausing.
    EXPECT_FALSE(screen->checkHasTransferingTask());
    screen->toolbarItemClicked(TransferListWorkerViewController::kToolButtonTag);
    EXPECT_TRUE(menu->pauseAllView.lock()->isHidden());
    EXPECT_FALSE(menu->startAllView.lock()->isHidden());
    menu->topBtn_Click();
}

// The selection must follow the task and not the row number, because rows above it can vanish
// while the user is choosing.
TEST_F(TransferWorkerListTest, MultiSelectKeepsItsSelectionWhenATransferFinishesAndPausesTheChosen) {
    // The download is made first, while moving the clock is harmless; once the uploads are queued the
    // clock moves by a second at most, short of the first upload's start.
    emulator().stallNextDownload(1000);
    hub().favoriteDownloadManager()->InsertDownload(remoteFile("a.bin"), DownloadManager::kAtEnd, false, {});
    DownloadObjectPtr download;
    ASSERT_TRUE(waitFor([&] {
        download = hub().favoriteDownloadManager()->_GetDownloadTaskByFileId(remoteFile("a.bin")->fileId);
        // Halfway through its 2000 bytes the download is certain to be unfinished when the screen
        // appears, and it ends only when the test releases it.
        return download && download->current() == 1000 && listed(download);
    }));
    const auto [a, b, c] = threeUploads();
    ASSERT_TRUE(a);
    const auto screen = showList();
    const auto waiting = platform::ui::IndexPath::forRow(2, 0);   // after the older download and a
    ASSERT_EQ(rowModel(*screen, 0, 0)->transferTask, transferObjectOf(download));
    ASSERT_EQ(rowModel(*screen, 0, 2)->transferTask, transferObjectOf(b));
    // Type 4 is the menu's choose entry and switches the screen to multi-select.
    screen->rightMaskSelectType(4);
    ASSERT_FALSE(screen->isNormalState());
    EXPECT_TRUE(screen->currentSelectUIController()->getSelectView()->superview());
    // Selecting takes two calls, as the selection and the screen are told separately: the first
    // records the row, the second lets the screen react by bringing up the option bar.
    screen->selectable->selectItem(waiting, true);
    screen->onSelectItem(waiting, true);
    EXPECT_TRUE(screen->opToolView.lock());

    // The download above the chosen row finishes: the selection stays on the chosen task.
    emulator().releaseDownloads();
    // This wait leaves the clock alone; the finish report that follows may need some clock time,
    // which the next wait hands out in small steps.
    ASSERT_TRUE(pollMain([&] { return download->state() == DownloadObject::kStateFinished; }));
    ASSERT_TRUE(waitOnShortClock(
        [&] { return ui().findByText(TransferListWorkerViewController::kFinishToast) != nullptr; }, 0.5));
    // The rows were the download, a, b, c with row 2 chosen. With the download gone they are a, b,
    // c, so b is now row 1. A selection left at row 2 would name c, and the pause below would hit
    // the wrong task.
    EXPECT_EQ(screen->selectable->getSelectedIndexs().size(), 1u);
    EXPECT_EQ(screen->getSelectFiles(), (TransferTaskList{b}));

    screen->onClickOper(102);
    // Carrying out an operation also ends multi-select, and the option bar goes with it.
    EXPECT_TRUE(screen->isNormalState());
    ASSERT_TRUE(waitOnShortClock([&] { return b->state() == UploadObject::Paused; }, 0.5));
    EXPECT_EQ(a->state(), UploadObject::Uploading);
    EXPECT_FALSE(screen->opToolView.lock());
}

// Choosing delete only opens a sheet; the task stays with the hub until the sheet's delete entry
// is tapped.
TEST_F(TransferWorkerListTest, DeletingAsksFirstAndRemovesOnlyOnConfirmation) {
    const auto failed = failedDownload(900006);
    const auto screen = showList();
    // The opened row supplies the task to delete, and it stays the target through the cancelled
    // first attempt.
    tapArrow(*screen, 1, 0);
    screen->onClickOper(101);
    advanceAndRun(1);
    ASSERT_TRUE(ui().findByText("确认删除?"));
    tapSheet("取消");
    // Waits for the hub before checking, so that a removal wrongly started by cancelling would be
    // seen.
    hub().performAndWait([] {});
    EXPECT_TRUE(listed(failed));
    screen->onClickOper(101);
    advanceAndRun(1);
    tapSheet("删除");
    ASSERT_TRUE(waitFor([&] { return !listed(failed); }));
    // The hub drops the task first and the screen's own copy of the list follows, so the two are
    // waited for separately.
    ASSERT_TRUE(waitFor([&] { return screen->dataListSource.empty(); }));
    EXPECT_FALSE(screen->emptyTipView()->isHidden());
}

TEST_F(TransferWorkerListTest, TheManualBackupRowComesAndGoesWithItsReports) {
    const auto screen = showList();
    postManualReport(5, 1);
    // The backup rows get a section of their own in front, which moves the tasks in progress to
    // section 1 and the failed ones to section 2. Code that uses fixed section numbers has to
    // allow for this.
    ASSERT_EQ(table(*screen).numberOfSections(), 3);
    ASSERT_EQ(table(*screen).numberOfRowsInSection(0), 1);
    const auto row = rowCell<TransferListPhotoBackupCell>(*screen, 0, 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->titleLabel->text(), "手动备份(5)张照片");
    EXPECT_EQ(row->stateLabel->text(), "备份中...");
    EXPECT_TRUE(screen->emptyTipView()->isHidden());
    // The row cannot be ticked.
    screen->rightMaskSelectType(4);
    // The backup row is the only row here and is not a transfer task, so the selection stays empty
    // and no option bar appears.
    screen->onSelectUIEvent(1);
    EXPECT_TRUE(screen->selectable->getSelectedIndexs().empty());
    EXPECT_FALSE(screen->opToolView.lock());
    // Leaves multi-select so that the tap below reaches the row's button in the normal state.
    screen->cancelMutilSelect();

    // Its button stops the backup.
    ui().tap(*row->actionBtn);
    EXPECT_EQ(backup->stops, 1);
    EXPECT_EQ(row->stateLabel->text(), "已停止");

    struct Case {
        bool network;
        std::int64_t rule;
        const char* text;
    };
    // In state 2 the text names what the backup waits for. Without a usable network, rule 0 asks
    // for wifi and rule 1 for any network; with a network the rule no longer matters and the text
    // is the plain waiting one.
    for (const Case& one : {Case{false, 0, "等待wifi..."}, Case{false, 1, "等待网络..."}, Case{true, 0, "等待中..."}}) {
        backup->manualNetwork = one.network;
        backup->manualRule = one.rule;
        // The service's answers are set before the report goes out, because the row's text depends
        // on them as well as on the state in the report.
        postManualReport(5, 2);
        EXPECT_EQ(rowCell<TransferListPhotoBackupCell>(*screen, 0, 0)->stateLabel->text(), one.text);
    }

    // A report without photos removes the row and its section, and the empty tip returns. Stopping
    // the backup above did not do that, as five photos were still left.
    postManualReport(0, 0);
    EXPECT_EQ(table(*screen).numberOfSections(), 2);
    EXPECT_FALSE(screen->emptyTipView()->isHidden());
}

TEST_F(TransferWorkerListTest, TheAutomaticRowStaysWhilePausedByTheUserAndNamesItsCondition) {
    // These values must be in place before the screen is shown, since it asks the services at that
    // moment.
    backup->autoEnabled = true;
    backup->manualTasks = platform::Array(2, platform::Value(std::string("asset")));
    backup->manualState = 1;
    const auto screen = showList();   // asks both services
    EXPECT_EQ(backup->autoQueries, 1);
    ASSERT_EQ(table(*screen).numberOfRowsInSection(0), 1);   // the manual row

    backup->userAction = 1;
    postAutoReport(0, 2, 1);   // paused by the user with nothing left
    // The row appears although no photos are left: a pause by the user is enough to keep it, so
    // that the backup can be resumed from here.
    ASSERT_EQ(table(*screen).numberOfRowsInSection(0), 2);
    auto row = rowCell<TransferListPhotoAutoBackupCell>(*screen, 0, 0);   // first
    ASSERT_TRUE(row);
    EXPECT_EQ(row->stateLabel->text(), "暂停");
    EXPECT_FALSE(row->transBtn->isSelected());
    EXPECT_TRUE(row->progressLabel->isHidden());
    EXPECT_TRUE(rowCell<TransferListPhotoBackupCell>(*screen, 0, 1));   // the manual row last
    ASSERT_TRUE(ui().saveScreenshot(home() + "/backup-rows.png"));

    ui().tap(*row->transBtn);   // resumes
    // Resuming from the row writes the user's choice back to the service: the 1 set above becomes
    // 0.
    EXPECT_EQ(backup->userAction, 0);

    // Both conditions are unmet on purpose, charging and network. The text then names charging, so
    // that condition comes before the network one.
    backup->shouldCharge = true;
    backup->autoNetwork = false;
    postAutoReport(3, 1, 0);
    row = rowCell<TransferListPhotoAutoBackupCell>(*screen, 0, 0);
    EXPECT_EQ(row->stateLabel->text(), "充电时备份");
    EXPECT_EQ(row->progressLabel->text(), "(剩余3个)");

    // The manual list empties and the service stops: only the user's pause keeps the screen non-empty.
    postManualReport(0, 0);
    postAutoReport(0, 2, 1);
    // The service's own user state is still 0 after the resume, so the pause that keeps this row
    // comes from the report just posted.
    ASSERT_EQ(table(*screen).numberOfSections(), 3);
    EXPECT_TRUE(screen->emptyTipView()->isHidden());
    postAutoReport(0, 0, 1);   // stopped: the row goes
    EXPECT_EQ(table(*screen).numberOfSections(), 2);
    EXPECT_TRUE(screen->emptyTipView()->isHidden());   // switched on and paused by the user
    // The tip needs the automatic backup to be switched off or no longer paused by the user; here
    // both change, and nothing else is left to show.
    backup->autoEnabled = false;
    postAutoReport(0, 0, 0);
    EXPECT_FALSE(screen->emptyTipView()->isHidden());
}

// The presenter that draws library assets is a fallback: it is asked only for a library address
// whose task has no cached thumbnail, and only while one is installed.
TEST_F(TransferWorkerListTest, AnUploadRowShowsTheLibraryAssetOnlyWhenTheTaskHasNoPictureOfItsOwn) {
    struct Shown {
        std::string url;
        std::shared_ptr<AsyncImageView> view;
        bool preLoad = false, withDefault = true, thumbnail = false;
    };
    std::vector<Shown> shown;
    const auto worker = std::make_shared<TransferListItemWorker>(nullptr);
    const auto cachedAsset = std::string("assets-library://asset/asset.JPG?id=C2&ext=JPG");
    // Images are compared by pixel size further down, so the 8 by 6 size is what identifies this
    // picture in the row.
    const auto picture = platform::Image::fromColor({1, 0, 0, 1}, platform::Size{8, 6});
    const auto png = picture.encodePNG();
    ASSERT_FALSE(png.empty());
    LocalURLCache::sharedLocalURLCache().initCache();   // in this test's sandbox
    // The picture is stored under the asset's address with the thumbnail suffix, the key under
    // which the task finds its own thumbnail. Without the suffix the second case below would fall
    // through to the presenter.
    LocalURLCache::sharedLocalURLCache().cacheDataWithURL(platform::Data(png.begin(), png.end()),
                                                          cachedAsset + "&thumbnail=YES");
    struct Case {
        std::string url;
        bool presenter;
        bool expectAsset;
    };
    // In order: an asset without a cached thumbnail goes to the presenter, one with a cached
    // thumbnail does not, a plain file never does, and the first asset again without a presenter
    // keeps the task's icon.
    for (const Case& one : {Case{"assets-library://asset/asset.JPG?id=B1&ext=JPG", true, true},
                            Case{cachedAsset, true, false},
                            Case{"file://" + home() + "/plain.jpg", true, false},
                            Case{"assets-library://asset/asset.JPG?id=B1&ext=JPG", false, false}}) {
        SCOPED_TRACE(one.url + (one.presenter ? "" : " (no presenter)"));
        shown.clear();
        if (one.presenter) {
            TransferListItemWorker::setLocalAssetPresenter(
                [&shown](const std::string& url, const std::shared_ptr<AsyncImageView>& view, bool preLoad,
                         const platform::Image& defaultImage, bool thumbnail) {
                    shown.push_back({url, view, preLoad, static_cast<bool>(defaultImage), thumbnail});
                });
        } else {
            TransferListItemWorker::setLocalAssetPresenter(nullptr);
        }
        const auto task = UploadObject::initWithURL(one.url, 0, nullptr);
        const auto row = std::make_shared<TransferListItemWorkerData>();
        row->transferTask = task;
        const auto cell = std::dynamic_pointer_cast<UploadListCell>(worker->newItemView({}));
        ASSERT_TRUE(cell);
        worker->updateItem(cell, row);
        if (!one.expectAsset) {
            EXPECT_TRUE(shown.empty());
            // The task's own thumbnail, or its file-type icon.
            const auto icon = one.url == cachedAsset ? picture : task->getThumbnail();
            EXPECT_EQ(cell->iconView->image().pixelWidth(), icon.pixelWidth());
            EXPECT_EQ(cell->iconView->image().pixelHeight(), icon.pixelHeight());
            continue;
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].url, one.url);
        EXPECT_EQ(shown[0].view, cell->iconView);
        EXPECT_TRUE(shown[0].preLoad);
        // No default image is handed over, so the presenter must cope with an empty one.
        EXPECT_FALSE(shown[0].withDefault);
        EXPECT_TRUE(shown[0].thumbnail);
    }
    // The presenter is shared by all workers and its lambda refers to a local vector of this test,
    // so it must not stay installed after the test ends.
    TransferListItemWorker::setLocalAssetPresenter(nullptr);
}

}  // namespace workerlisttest
