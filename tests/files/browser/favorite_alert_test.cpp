// The download prompt against the emulator: duplicates warned and still queued, a record without
// checksum queued only after its fetch (and still after a later cancel prompt), and a cancelled
// prompt that queues nothing but still tells the delegate.
#include <gtest/gtest.h>

#include <vector>

#include "files/browser/FavoriteAlert.h"
#include "files/browser/browser_test_support.h"
#include "platform/ui/alert_view.h"
#include "storage/KeptOfflineQueue.h"

namespace browsertest {
namespace {

// A kept-offline list that records what is queued and knows the ids it was seeded with.
class FavAlertQueue final : public KeptOfflineQueue {
public:
    struct Kept final : Task {
        std::string fileName() const override { return "kept"; }
    };
    std::vector<std::int64_t> kept;
    std::vector<std::int64_t> inserted;

    TaskPtr GetDownloadTaskByFileId(std::int64_t fileId) override {
        return std::find(kept.begin(), kept.end(), fileId) != kept.end() ? std::make_shared<Kept>() : nullptr;
    }
    void RemoveDownload(const TaskPtr&) override {}
    std::vector<TaskPtr> GetDownloadTaskList() override { return {}; }
    std::vector<TaskPtr> GetDownloadTaskFinishedList() override { return {}; }
    void addObjToDownloadList(TaskPtr) override {}
    void InsertDownload(std::shared_ptr<CARespFile> file, std::uint64_t, bool) override {
        inserted.push_back(file->fileId);
    }
    TaskPtr makeDownloadTask(std::shared_ptr<CARespFile>, const std::string&) override { return nullptr; }
    TaskPtr generalDownloadTaskByFileId(std::int64_t) override { return nullptr; }
    void generalRemoveDownload(const TaskPtr&) override {}
    void generalRemoveDownloadWithNoStop(const TaskPtr&) override {}
};

class FavAlertDelegate final : public platform::Object, public FavoriteAlertDelegate {
public:
    std::vector<std::int64_t> tags;
    void favoriteAlertClickedAlertTag(FavoriteAlert&, std::int64_t tag) override { tags.push_back(tag); }
};

class FavoriteAlertTest : public BrowserTest {
protected:
    void SetUp() override {
        BrowserTest::SetUp();
        saved_ = KeptOfflineQueue::registered();
        KeptOfflineQueue::registerQueue(queue);
    }
    void TearDown() override {
        // The transfer hub's queue comes back for the suites after this one.
        KeptOfflineQueue::registerQueue(saved_);
        BrowserTest::TearDown();
    }

    // Answers the next prompt with the button index once it is shown.
    static void answer(std::int64_t index) {
        platform::RunLoop::main().post([index] {
            const auto alerts = platform::ui::AlertView::visibleAlerts();
            ASSERT_FALSE(alerts.empty());
            alerts.back()->dismissWithClickedButtonIndex(index, false);
        });
    }

    // A listed file of the "Thirty" folder, as the server has it.
    std::shared_ptr<CARespFile> listedFile() {
        const auto screen = open(folderId("Thirty"));
        EXPECT_FALSE(screen->fileLists.empty());
        return screen->fileLists.empty() ? nullptr : screen->fileLists.front();
    }

    std::shared_ptr<FavAlertQueue> queue = std::make_shared<FavAlertQueue>();
    std::shared_ptr<KeptOfflineQueue> saved_;
};

TEST_F(FavoriteAlertTest, OneFileAlreadyDownloadedIsWarnedAndStillQueued) {
    auto file = std::make_shared<CARespFile>();
    file->fileId = 4242;
    file->fileName = "kept.txt";
    file->md5 = "0123456789abcdef0123456789abcdef";
    queue->kept = {4242};
    const auto delegate = std::make_shared<FavAlertDelegate>();
    answer(1);
    FavoriteAlert::instance().showWithFileId({file}, delegate);
    ASSERT_NE(FavoriteAlert::instance().customAlert(), nullptr);
    EXPECT_EQ(FavoriteAlert::instance().customAlert()->title(), "是否下载?");
    EXPECT_NE(ui.findByText("已下载过该文件"), nullptr) << ui.outline();
    EXPECT_EQ(queue->inserted, (std::vector<std::int64_t>{4242}));
    EXPECT_EQ(delegate->tags, (std::vector<std::int64_t>{0}));
    ui.advance(2.5);
    EXPECT_NE(ui.findByText("已下载过该文件"), nullptr);   // shown for 3 s
    ui.advance(1);
    EXPECT_EQ(ui.findByText("已下载过该文件"), nullptr);
}

TEST_F(FavoriteAlertTest, CancelStartsNothingAndStillTellsTheDelegateTag0) {
    const auto file = listedFile();
    ASSERT_NE(file, nullptr);
    const auto delegate = std::make_shared<FavAlertDelegate>();
    server().clearRequests();
    answer(0);
    FavoriteAlert::instance().showWithFileId({file}, delegate);
    settle();
    EXPECT_TRUE(queue->inserted.empty());
    EXPECT_EQ(server().requestCount("/getFileInfo.action"), 0);
    EXPECT_EQ(delegate->tags, (std::vector<std::int64_t>{0}));
}

// The intent is fixed when the user confirms: a cancel prompt shown before the record arrives does
// not turn the fetched file's download into a cancel.
TEST_F(FavoriteAlertTest, ARecordWithoutChecksumIsQueuedAfterItsFetchEvenPastALaterCancelPrompt) {
    const auto listed = listedFile();
    ASSERT_NE(listed, nullptr);
    auto bare = std::make_shared<CARespFile>(*listed);
    bare->md5.clear();
    server().clearRequests();
    answer(1);
    FavoriteAlert::instance().showWithFileId({bare}, nullptr);
    EXPECT_TRUE(queue->inserted.empty());   // nothing before the record
    answer(0);
    FavoriteAlert::instance().showAlertWithTitle("是否取消下载?", FavoriteAlert::kCancelDownloadTag, {}, nullptr);
    settle();
    EXPECT_EQ(server().requestCount("/getFileInfo.action"), 1);
    EXPECT_EQ(queue->inserted, (std::vector<std::int64_t>{listed->fileId}));
}

TEST_F(BrowserTest, TheBrowsersDownloadItemAsksThePromptAndEndsSelection) {
    const auto screen = open(folderId("TwentyNine"));
    ASSERT_FALSE(screen->fileLists.empty());
    screen->setFbState(1);
    screen->selectedIndexPaths = {FileBrowserController::getIndexPathWithIndex(1)};
    platform::RunLoop::main().post([] {
        const auto alerts = platform::ui::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts.back()->title(), "是否下载?");
        alerts.back()->dismissWithClickedButtonIndex(0, false);
    });
    screen->toolbarItemClicked(FileBrowserController::kOpDownload, nullptr);
    EXPECT_EQ(screen->fbState(), 0);
    EXPECT_TRUE(screen->selectedIndexPaths.empty());
}

}  // namespace
}  // namespace browsertest
