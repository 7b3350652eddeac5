// What a backed-up photo leaves behind once its upload has finished: the upload object keeps its
// outcome and leaves the automatic queue's list, and no request task, no stream over the photo and no
// backup task outlives the photo.
#include <atomic>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "backup/backup_upload_fixture.h"
#include "support/own_process.h"

namespace finished_backup_upload_test {

using backup_upload_fixture::BackupUploadTest;

// Keeps no task: counts the finished ones and starts the next, as the backup service does.
class ChainingOwner : public BackupTaskDelegate {
public:
    void onTaskFinish(const std::shared_ptr<AutoBackupTask>&, const std::shared_ptr<AutoBackupRule>&) override {
        ++finished;
        if (const auto next = manager.lock()) next->startNextTask();
    }
    void onDiscardUploadError(const std::optional<platform::Error>& error,
                              const std::shared_ptr<AutoBackupTask>&) override {
        if (error) ++discards;
    }

    std::weak_ptr<BackupTaskManager> manager;
    std::atomic<int> finished{0};
    std::atomic<int> discards{0};
};

// The backup services' own managers, once an earlier test of the process made them, would take
// these uploads too: each test runs in a process of its own.
[[maybe_unused]] const bool kFinishedBackupUploadTestInItsOwnProcess = testsupport::runEachTestInItsOwnProcess("FinishedBackupUploadTest");

class FinishedBackupUploadTest : public BackupUploadTest {
protected:
    void SetUp() override {
        BackupUploadTest::SetUp();
        owner_ = std::make_shared<ChainingOwner>();
        manager_ = AutoBackupTaskManager::create();
        manager_->setBackupDelegate(owner_);
        owner_->manager = manager_;
    }
    void TearDown() override {
        manager_->stopAllTask();
        manager_->taskQueue()->sync([] {});
        BackupUploadTest::TearDown();
        manager_.reset();
    }

    std::shared_ptr<ChainingOwner> owner_;
    std::shared_ptr<AutoBackupTaskManager> manager_;
};

TEST_F(FinishedBackupUploadTest, ABackedUpPhotoKeepsNoRequestStreamOrTaskBehind) {
    ASSERT_EQ(createBatch(*manager_, {asset(0), asset(1)}).size(), 2u);
    std::vector<std::weak_ptr<AutoBackupTask>> tasks;
    {
        const auto [pending, processing] = listsOf(*manager_);
        ASSERT_EQ(pending.size(), 2u);
        tasks.assign(pending.begin(), pending.end());
    }
    manager_->startNextTask();
    ASSERT_TRUE(waitFor([&] { return owner_->finished == 2; }));
    settle();
    EXPECT_EQ(owner_->discards, 0);

    // Both photos were sent whole and left the queue's list, with nothing of their run kept.
    EXPECT_TRUE(listOf(*autoQueue()).empty());
    for (const auto& photo : {asset(0), asset(1)}) {
        const auto object = std::dynamic_pointer_cast<AutoBackupUploadObject>(
            PhotoBackupDataCenter::instance().getAutoBackuptaskWith(photo->url));
        ASSERT_TRUE(object) << photo->url;
        EXPECT_EQ(object->UploadObject::state(), UploadObject::Finished);
        EXPECT_TRUE(object->finishedFile());
        EXPECT_FALSE(object->holdsTransferWork()) << object->fileName();
        EXPECT_FALSE(object->contextData());
    }
    // No list, map or pending callback of the manager holds a finished task.
    const auto [pending, processing] = listsOf(*manager_);
    EXPECT_TRUE(pending.empty() && processing.empty());
    EXPECT_TRUE(poll([&] {
        for (const auto& task : tasks)
            if (!task.expired()) return false;
        return true;
    }));
}

}  // namespace finished_backup_upload_test
