// The document preview's download path against the emulator: a file with its checksum is queued
// in the general queue, and once finished it moves to the kept-offline queue and opens ready.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "CloudAPI/Classes/CARespFile.h"
#include "files/FileSystemManager.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "storage/FileSystemHelper.h"
#include "viewer_support.h"
#include "viewers/PreviewDocumentController.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_provider.h"

namespace {

// Runs real transfers between the emulator and the download queues, with the screen attached to
// them. Most steps finish on other threads, so results are waited for, and stalled downloads or
// held answers freeze a transfer or request at the moment a test wants to look at.
class PreviewDownloadTest : public viewertest::ViewerWindowFixture {
protected:
    // Taps the delete sheet's own "删除", not the bar's.
    void confirmDelete(const std::shared_ptr<PreviewDocumentController>& screen) {
        // Both the operation bar and the confirmation sheet show the same word, so the search
        // finds more than one view. Those inside the bar are skipped and the first one left is
        // tapped.
        for (const auto& v : ui.findAll([](const platform::ui::View& view) {
                 const auto* text = dynamic_cast<const platform::ui::TextProvider*>(&view);
                 return text && text->displayedText() == "删除";
             })) {
            if (v->isDescendantOfView(screen->opToolView().get())) continue;
            ui.tap(*v);
            return;
        }
        ADD_FAILURE() << "no delete button on the sheet";
    }
    // The emulator's file: 96 KiB made from a fixed size and seed, so a test can call the
    // generator again with the same arguments and compare the download byte for byte.
    std::map<std::string, std::string> files() const override {
        return {{"report.doc", downloadtest::randomBytes(96 * 1024, 48)}};
    }
    void SetUp() override {
        ViewerWindowFixture::SetUp();
        FileSystemManager::instance().helper()->loadMediaTypeOnThread();
    }
};

TEST_F(PreviewDownloadTest, FinishedGeneralDownloadMovesToTheKeptOfflineQueueAndOpensReady) {
    const auto file = remoteFile("report.doc");
    // With a checksum present the screen can queue the file at once; an empty one would send it
    // through the record fetch first.
    ASSERT_FALSE(file->md5.empty());
    auto screen = std::make_shared<PreviewDocumentController>();
    screen->respFile = file;
    navigation->pushViewController(screen, false);
    screen->loadViewIfNeeded();
    EXPECT_EQ(screen->downloadManager(), GeneralDownloadManager::instance());

    // The open button is the last visible sign of a finished download, so the queues are looked at
    // only after it shows.
    ASSERT_TRUE(waitFor([&] { return !screen->outlets().openFileBtn->isHidden(); }));
    EXPECT_TRUE(favorite->GetDownloadTaskByFileId(file->fileId));
    // The ordinary queue lets go of the task on its own worker, apart from the kept-offline queue.
    EXPECT_TRUE(waitFor([&] { return !GeneralDownloadManager::instance()->_GetDownloadTaskByFileId(file->fileId); }));
    EXPECT_EQ(contentsOf(screen->fileSavePath()), downloadtest::randomBytes(96 * 1024, 48));
    EXPECT_TRUE(screen->outlets().downloadStateLabel->isHidden());
    // The label is hidden for a document but already carries its text.
    EXPECT_EQ(screen->outlets().downloadStateLabel->text(), "下载完成");
}

TEST_F(PreviewDownloadTest, GeneralDownloadIsPausedWhenTheScreenAttachesAndWhenItLeaves) {
    const auto file = remoteFile("report.doc");
    const auto general = GeneralDownloadManager::instance();
    // Set before the insert, so that the transfer about to start is the one that stops after 1024
    // bytes.
    emulator().stallNextDownload(1024);
    general->InsertDownload(file, 0, {});
    ASSERT_TRUE(waitFor([&] {
        const auto task = general->_GetDownloadTaskByFileId(file->fileId);
        // Waits for the exact stall point: the task must be running with part of the file received
        // when the screen arrives, or there would be nothing to pause.
        return task && task->current() == 1024;
    }));
    // The task is kept by the test, so its state can be followed through the screen's arrival and
    // departure.
    const auto task = general->_GetDownloadTaskByFileId(file->fileId);

    auto screen = std::make_shared<PreviewDocumentController>();
    screen->respFile = file;
    navigation->pushViewController(screen, false);
    screen->loadViewIfNeeded();
    auto& o = screen->outlets();
    EXPECT_EQ(screen->downloadManager(), general);
    // The buttons change with the attachment itself, whereas the task reaches the paused state a
    // little later and is waited for.
    EXPECT_FALSE(o.resumeDownloadButton->isHidden());
    EXPECT_TRUE(o.pauseDownloadButton->isHidden());
    ASSERT_TRUE(waitFor([&] { return task->state() == DownloadObject::kStatePaused; }));

    // Resumed on the screen, then paused again when the screen leaves.
    emulator().stallNextDownload(1024);
    screen->resumeDownload();
    EXPECT_TRUE(o.resumeDownloadButton->isHidden());
    ASSERT_TRUE(waitFor([&] { return task->state() == DownloadObject::kStateRunning; }));
    navigation->popViewController(false);
    ASSERT_TRUE(waitFor([&] { return task->state() == DownloadObject::kStatePaused; }));
    // Lets go of the stalled answers, so none is still blocked when the fixture is torn down.
    emulator().releaseDownloads();
}

TEST_F(PreviewDownloadTest, PhoneBarAndDeleteClosingOnlyAfterTheAnswer) {
    const auto file = remoteFile("report.doc");
    auto screen = std::make_shared<PreviewDocumentController>();
    screen->respFile = file;
    navigation->pushViewController(screen, false);
    screen->loadViewIfNeeded();
    advanceAndRun(1);
    ASSERT_TRUE(screen->hasOperToolView());
    for (const char* title : {"分享", "打开方式", "删除"}) {
        EXPECT_TRUE(viewertest::pictureButton(ui, title)) << title;
    }

    // Refused for rights: "权限不足", the screen stays.
    emulator().failNextRequests("/batchDeleteFile.action", 1, "PermissionDenied");
    // First round: the sheet is confirmed, the server refuses, and the screen must survive the
    // failure.
    screen->clickDelete();
    advanceAndRun(1);
    ASSERT_TRUE(ui.findByText("确认删除?"));
    confirmDelete(screen);
    ASSERT_TRUE(waitFor([&] { return ui.findByText("权限不足") != nullptr; }));
    EXPECT_EQ(navigation->topViewController(), screen);

    // The answer is held until the screen has been seen still open with the request out.
    emulator().holdAnswers("/batchDeleteFile.action", true);
    screen->clickDelete();
    advanceAndRun(1);
    confirmDelete(screen);
    // One held request proves that the delete has been sent and is unanswered, which makes the
    // next check meaningful.
    ASSERT_TRUE(waitFor([&] { return emulator().heldRequests("/batchDeleteFile.action").size() == 1; }));
    EXPECT_EQ(navigation->topViewController(), screen);   // not before the answer
    // Holding is switched off before the release, so later deletes are answered as usual.
    emulator().holdAnswers("/batchDeleteFile.action", false);
    emulator().releaseHeldRequests();
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() != screen; }));
    EXPECT_TRUE(ui.findByText("删除成功"));
}

// Calls handleDelete directly, without the confirmation sheet, because the rights are checked at
// that point.
TEST_F(PreviewDownloadTest, GroupSpaceRightsReadAndUploadRefuseTheDeleteWithoutARequest) {
    const auto file = remoteFile("report.doc");
    auto screen = std::make_shared<PreviewDocumentController>();
    screen->respFile = file;
    navigation->pushViewController(screen, false);
    advanceAndRun(1);
    for (const char* rights : {"read", "upload"}) {
        SCOPED_TRACE(rights);
        // Empties the log in each round, so the zero below counts this round's requests alone.
        emulator().clearRequests();
        screen->rightStr = rights;
        screen->handleDelete();
        EXPECT_TRUE(ui.findByText("权限不足"));
        // Gives a request sent by mistake time to reach the emulator; a count taken at once could
        // miss it.
        settle();
        EXPECT_EQ(emulator().requestCount("/batchDeleteFile.action"), 0);
        EXPECT_EQ(navigation->topViewController(), screen);
        // Lets the message disappear, so the second round cannot pass on the first round's text.
        advanceAndRun(3);
    }
    // Other rights send the one delete.
    emulator().clearRequests();
    screen->rightStr = "write";
    screen->handleDelete();
    ASSERT_TRUE(waitFor([&] { return emulator().requestCount("/batchDeleteFile.action") == 1; }));
    // The request count alone shows only that the delete went out; leaving the screen shows that
    // its answer was handled.
    ASSERT_TRUE(waitFor([&] { return navigation->topViewController() != screen; }));
}

}  // namespace
