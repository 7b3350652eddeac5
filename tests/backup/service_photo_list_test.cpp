// The cloud backup folder listing against the emulator: the first run, a changed revision fetched
// by pages up to the cached list and merged, an unchanged revision, the folder id asked again, the
// merge keeping a file once, and a run stopped by the session error.
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "CloudAPI/Classes/CARespFile.h"
#include "backup/ServicePhotoListManager.h"
#include "backup/backup_upload_fixture.h"
#include "platform/foundation/keyed_archive.h"
#include "storage/Util.h"
#include "support/hang_guard.h"

namespace service_photo_list_test {

using backup_upload_fixture::BackupUploadTest;

class RecordingListDelegate : public ServicePhotoListManagerDelegate {
public:
    void OnServicePhotoListResponse(const CAFileList& files) override {
        std::lock_guard lock(mutex);
        lists.push_back(files);
    }
    void ServicePhotoListStopWithError(const CloudAPIError& error) override {
        std::lock_guard lock(mutex);
        errors.push_back(error.code);
    }
    std::size_t listCount() {
        std::lock_guard lock(mutex);
        return lists.size();
    }
    std::size_t errorCount() {
        std::lock_guard lock(mutex);
        return errors.size();
    }
    CAFileList last() {
        std::lock_guard lock(mutex);
        return lists.empty() ? CAFileList{} : lists.back();
    }

    std::mutex mutex;
    std::vector<CAFileList> lists;
    std::vector<std::int64_t> errors;
};

class ListAnswer : public CADelegateListFiles {
public:
    void listFilesResponse(CloudAPITask&, std::int64_t, std::shared_ptr<CARespListFiles> list, const platform::Value&,
                           const CloudAPIError&) override {
        answer.set(list && list->fileList ? *list->fileList : CAFileList{});
    }
    testsupport::Handoff<CAFileList> answer;
};

class ServicePhotoListTest : public BackupUploadTest {
protected:
    void TearDown() override {
        for (const auto& manager : managers_) manager->StopServicePhotoList();
        managers_.clear();
        BackupUploadTest::TearDown();
    }

    // Photos "P<first>.jpg" ... below the root's "Photos" (which holds one picture), each a minute
    // newer than the one before, from `since` on; the folder's id.
    std::int64_t addPhotos(int first, int count, std::int64_t since = 1400000000) {
        for (int i = first; i < first + count; ++i)
            emulator().addPhoto("demo", "P" + std::to_string(i) + ".jpg", since + i * 60, std::nullopt);
        auto answer = std::make_shared<ListAnswer>();
        CAReqListFile request;
        request.folderId = -11;
        CloudAPI::instance().listFiles(request, answer);
        for (const auto& entry : answer->answer.get())
            if (entry->fileName == "Photos") folderId_ = entry->fileId;
        return folderId_;
    }

    // A run of a new manager (as after a restart) to its answer.
    std::shared_ptr<ServicePhotoListManager> run(const std::shared_ptr<RecordingListDelegate>& delegate) {
        auto manager = std::make_shared<ServicePhotoListManager>([this](bool) { return folderId_; });
        managers_.push_back(manager);
        manager->setDelegate(delegate);
        const std::size_t before = delegate->listCount() + delegate->errorCount();
        manager->prepareServicePhotoList();
        EXPECT_TRUE(poll([&] { return delegate->listCount() + delegate->errorCount() > before; }));
        return manager;
    }

    std::string cachePath() const {
        return Util::appDataDirectory() + "/photoAutoBackup/ServiceList_alice/folder_" + std::to_string(folderId_) + ".plist";
    }
    // The cache file's revision and file ids.
    std::pair<std::int64_t, std::vector<std::int64_t>> cached() const {
        const auto root = platform::KeyedUnarchiver::unarchiveFile(cachePath(), platform::ArchiveReading{{"CARespFile"}, 2});
        std::pair<std::int64_t, std::vector<std::int64_t>> content{-1, {}};
        if (!root || !root->asDictionary()) return content;
        content.first = root->asDictionary()->at("FolderRev").toInt(-1);
        if (const auto* list = root->asDictionary()->at("fileList").asArray())
            for (const auto& value : *list)
                if (const auto file = value.asObject<CARespFile>()) content.second.push_back(file->fileId);
        return content;
    }
    static std::vector<std::int64_t> idsOf(const CAFileList& files) {
        std::vector<std::int64_t> ids;
        for (const auto& file : files) ids.push_back(file->fileId);
        return ids;
    }
    int lists() { return emulator().requestCount("/listFiles.action"); }
    int folderInfos() { return emulator().requestCount("/getFolderInfo.action"); }

    std::int64_t folderId_ = -1;
    std::vector<std::shared_ptr<ServicePhotoListManager>> managers_;
};

TEST_F(ServicePhotoListTest, ChangedRevisionIsFetchedByPagesUpToTheCacheAndMerged) {
    addPhotos(0, 99);   // with the folder's own picture, 100 files
    auto delegate = std::make_shared<RecordingListDelegate>();

    // First run: no cache file, so no revision check and one list without paging.
    int listed = lists();
    run(delegate);
    EXPECT_EQ(folderInfos(), 0);
    EXPECT_EQ(lists(), listed + 1);
    EXPECT_FALSE(emulator().lastRequest("/listFiles.action")->param("pageNum"));
    const auto first = cached();
    ASSERT_EQ(first.second.size(), 100u);
    EXPECT_EQ(idsOf(delegate->last()), first.second);

    // Three newer photos: one page of 50 (3 new, 47 cached) ends on cached position 46.
    addPhotos(100, 3, 4000000000);
    listed = lists();
    run(delegate);
    EXPECT_EQ(folderInfos(), 1);
    EXPECT_EQ(lists(), listed + 1);
    const auto paged = emulator().lastRequest("/listFiles.action");
    EXPECT_EQ(paged->param("pageNum"), "1");
    EXPECT_EQ(paged->param("pageSize"), "50");
    EXPECT_EQ(paged->param("orderBy"), "lastOpTime");
    const auto second = cached();
    EXPECT_GT(second.first, first.first);
    ASSERT_EQ(second.second.size(), 103u);
    EXPECT_EQ(std::vector<std::int64_t>(second.second.begin() + 3, second.second.end()), first.second);
    EXPECT_EQ(idsOf(delegate->last()), second.second);

    // Unchanged revision: the cached list at once, no list request.
    run(delegate);
    EXPECT_EQ(folderInfos(), 2);
    EXPECT_EQ(lists(), listed + 1);
    EXPECT_EQ(idsOf(delegate->last()), second.second);
}

TEST_F(ServicePhotoListTest, AFileInThePagesAndInTheCachedTailIsKeptOnce) {
    addPhotos(0, 59);
    auto delegate = std::make_shared<RecordingListDelegate>();
    run(delegate);
    const auto [rev, ids] = cached();
    ASSERT_EQ(ids.size(), 60u);

    // A cache whose list has the sixth file moved to its tail, under an older revision.
    const auto records = delegate->last();
    CAFileList moved;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (i != 5) moved.push_back(records[i]);
    moved.push_back(records[5]);
    ASSERT_TRUE(platform::KeyedArchiver::archiveToFile(
        cachePath(), platform::Dictionary{{"FolderRev", rev - 1}, {"fileList", platform::Array(moved.begin(), moved.end())}}));

    run(delegate);
    const auto merged = cached().second;
    EXPECT_EQ(merged, ids);
    EXPECT_EQ(merged.size(), 60u);
}

TEST_F(ServicePhotoListTest, AnUnknownFolderIsAskedAgainAfterFiveFiveThenThirtySeconds) {
    std::atomic<int> asked{0};
    auto manager = std::make_shared<ServicePhotoListManager>([&](bool force) {
        EXPECT_TRUE(force);
        ++asked;
        return std::int64_t{-1};
    });
    managers_.push_back(manager);
    manager->prepareServicePhotoList();
    ASSERT_TRUE(poll([&] { return asked == 1; }));
    const auto after = [&](double seconds, int expected) {
        advanceAndRun(seconds);
        manager->workThread().perform([] {}, true);
        return poll([&] { return asked == expected; }) && asked == expected;
    };
    EXPECT_TRUE(after(4.9, 1));
    EXPECT_TRUE(after(0.1, 2));
    EXPECT_TRUE(after(5, 3));
    EXPECT_TRUE(after(29.9, 3));
    EXPECT_TRUE(after(0.1, 4));
    EXPECT_TRUE(after(30, 5));
    EXPECT_EQ(manager->llFolderId(), -1);
    EXPECT_EQ(manager->state(), 1);
    manager->ResumeServicePhotoList();   // a run is under way: nothing
    manager->workThread().perform([] {}, true);
    EXPECT_EQ(asked, 5);
}

TEST_F(ServicePhotoListTest, SessionErrorStopsTheRunAndTheCacheKeepsItsRevision) {
    addPhotos(0, 59);
    auto delegate = std::make_shared<RecordingListDelegate>();
    run(delegate);
    const auto before = cached();

    addPhotos(60, 1, 4000000000);
    emulator().failNextRequests("/listFiles.action", 1, "InvalidSessionKey");
    const auto stopped = run(delegate);
    ASSERT_EQ(delegate->errorCount(), 1u);
    EXPECT_EQ(delegate->errors.front(), 2004);
    EXPECT_EQ(stopped->state(), 0);
    EXPECT_EQ(stopped->llFolderId(), -1);
    // The new revision is not taken for the old list: the next run lists again.
    EXPECT_EQ(cached(), before);

    restoreSession();
    const int listed = lists();
    run(delegate);
    EXPECT_EQ(lists(), listed + 1);
    EXPECT_EQ(cached().second.size(), 61u);
}

}  // namespace service_photo_list_test
