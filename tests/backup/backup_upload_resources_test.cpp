// What a finished backup upload leaves behind: the queue keeps its finished objects, so an object
// must not keep a thread of its own (the photo library it reads its asset through).
#include <dirent.h>

#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "backup/backup_upload_fixture.h"
#include "support/hang_guard.h"
#include "support/own_process.h"

namespace backup_upload_resources_test {

using backup_upload_fixture::BackupUploadTest;
using backup_upload_fixture::RecordingOwner;

// The threads of this process, and those of them named `name`.
struct ThreadCount {
    int all = 0;
    int named = 0;
};

ThreadCount countThreads(const std::string& name) {
    ThreadCount count;
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return count;
    while (const dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        ++count.all;
        std::string comm;
        std::getline(std::ifstream(std::string("/proc/self/task/") + entry->d_name + "/comm"), comm);
        if (comm == name) ++count.named;
    }
    ::closedir(tasks);
    return count;
}

// The backup services' own managers, once an earlier test of the process made them, would take
// these uploads too: each test runs in a process of its own.
[[maybe_unused]] const bool kBackupUploadResourcesTestInItsOwnProcess = testsupport::runEachTestInItsOwnProcess("BackupUploadResourcesTest");

class BackupUploadResourcesTest : public BackupUploadTest {
protected:
    void SetUp() override {
        BackupUploadTest::SetUp();
        owner_ = std::make_shared<RecordingOwner>();
        tasks_ = AutoBackupTaskManager::create();
        tasks_->setBackupDelegate(owner_);
    }
    void TearDown() override {
        tasks_->stopAllTask();
        tasks_->taskQueue()->sync([] {});
        BackupUploadTest::TearDown();
        tasks_.reset();
    }

    std::shared_ptr<RecordingOwner> owner_;
    std::shared_ptr<AutoBackupTaskManager> tasks_;
};

TEST_F(BackupUploadResourcesTest, ThreadsStayFlatAsPhotosAreBackedUpOneAfterAnother) {
    constexpr std::size_t kPhotos = 10;
    const std::string folder = home() + "/Photos";
    for (std::size_t i = 0; i < kPhotos; ++i) writePhoto(folder + "/IMG_1" + std::to_string(100 + i) + ".JPG");
    const auto album = platform::PhotoLibrary(folder).groups().front();
    ASSERT_EQ(album->assets.size(), kPhotos + 2);
    autoQueue()->setGroupUrls({album->url});
    std::vector<BackupAsset> assets(album->assets.begin(), album->assets.end());
    const testsupport::Handoff<std::vector<std::string>> queued;
    tasks_->createBackupTaskWithAssets(std::move(assets), album,
                                       [&, queued](std::vector<std::string> urls) { queued.set(urls); });
    ASSERT_EQ(queued.get().size(), kPhotos + 2);

    // One upload first: what the first one starts (the library, the session's helpers) stays.
    const auto uploadNext = [&](std::size_t done) {
        tasks_->startNextTask();
        if (waitFor([&] { return owner_->finishedCount() == done; })) return testing::AssertionSuccess();
        std::string states;
        for (const auto& object : listOf(*autoQueue())) states += " " + std::to_string(object->state());
        return testing::AssertionFailure() << owner_->finishedCount() << " finished, " << owner_->discardCount()
                                           << " state changes, queue states:" << states;
    };
    ASSERT_TRUE(uploadNext(1));
    settle();
    const ThreadCount before = countThreads("PhotoLibrary");
    for (std::size_t i = 2; i <= kPhotos + 1; ++i) ASSERT_TRUE(uploadNext(i)) << "upload " << i;
    settle();
    const ThreadCount after = countThreads("PhotoLibrary");

    // Each upload finished and left the queue's list.
    EXPECT_TRUE(listOf(*autoQueue()).empty());
    // Ten more uploads: at most one library lookup may still be winding down; no thread per upload.
    EXPECT_LE(after.named, before.named + 1) << "photo-library threads grew with the uploads";
    EXPECT_LE(after.all, before.all + 2) << "threads grew with the uploads: " << before.all << " -> " << after.all;
}

}  // namespace backup_upload_resources_test
