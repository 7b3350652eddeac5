// The transfer hub with its real queues: the counts record, the reload announcement, the finished
// lists, removals, and sign-out.
#include "hub_support.h"

namespace hubtest {
namespace {

using TransferHubTest = HubFixture;

std::vector<const void*> hubObjects(const platform::Value& list) {
    std::vector<const void*> objects;
    if (const auto* items = list.asArray())
        for (const auto& item : *items) objects.push_back(item.isObject() ? item.object().get() : nullptr);
    return objects;
}

TEST_F(TransferHubTest, CountsAPausedUploadAndAFailedDownloadAndAnnouncesBothReloadsOnce) {
    const auto upload = queueUpload("paused.txt", 1000);
    ASSERT_TRUE(upload);
    hub().pauseList({upload});
    const auto download = queueMissingDownload();
    ASSERT_TRUE(waitFor([&] {
        return upload->state() == UploadObject::Paused && listed(upload) && listed(download);
    }));
    EXPECT_TRUE(NetworkMonitorManager::instance().monitoring());   // something is in progress
    const auto counts = hub().getTransferCounts();
    EXPECT_EQ(counts.at(TMTransferingCountKey).toInt(), 2);
    EXPECT_EQ(counts.at(TMErrorCountKey).toInt(), 1);
    EXPECT_EQ(counts.at(TMPauseCountKey).toInt(), 1);
    std::optional<platform::Dictionary> fromWorker;
    hub().reqTransferCountsWithBlock([&](const platform::Dictionary& record) { fromWorker = record; });
    hub().performAndWait([] {});
    EXPECT_EQ(fromWorker, counts);

    // Both reloads asked together: one announcement, once both lists are merged again.
    std::vector<std::size_t> listedAtDone;
    PostCounter done(TMTransferReloadListDoneNotification,
                     [&](const platform::Notification&) { listedAtDone.push_back(hub().transferList().size()); });
    hub().performAndWait([] {
        hub().reloadDownloadList();
        hub().reloadUploadList();
    });
    ASSERT_TRUE(waitFor([&] { return done.count > 0; }));
    settle();
    EXPECT_EQ(listedAtDone, (std::vector<std::size_t>{2}));
    // The upload list alone: announced once as well.
    hub().reloadUploadList();
    ASSERT_TRUE(waitFor([&] { return done.count > 1; }));
    settle();
    EXPECT_EQ(done.count, 2);
}

TEST_F(TransferHubTest, AFinishedDownloadFetchedAgainGoesOnTopAndARemovedUploadLeavesTheFinishedList) {
    const auto fileA = remoteFile("a.bin");
    const auto fileB = remoteFile("b.bin");
    auto& favorites = *hub().favoriteDownloadManager();
    favorites.InsertDownload(fileA, DownloadManager::kAtEnd, false, {});
    ASSERT_TRUE(waitFor([&] { return hub().finishedDownloadList().size() == 1; }));
    advanceAndRun(1);
    favorites.InsertDownload(fileB, DownloadManager::kAtEnd, false, {});
    ASSERT_TRUE(waitFor([&] { return hub().finishedDownloadList().size() == 2; }));
    const auto taskA = favorites._GetDownloadTaskByFileId(fileA->fileId);
    EXPECT_EQ(hub().finishedDownloadList().front()->fileId, fileB->fileId);   // newest first

    // Handed over again (as a file the ordinary queue fetched): finished at once, on top.
    advanceAndRun(1);
    PostCounter finished(TMDownloadFinishNotification);
    favorites.addObjToDownloadList(DownloadObject::initWithFile(*fileA, {}));
    // b.bin's own finish report may still be on its way: wait for a.bin's.
    ASSERT_TRUE(waitFor([&] {
        hub().performAndWait([] {});
        const auto list = hub().finishedDownloadList();
        return finished.count > 0 && !list.empty() && list.front() == taskA;
    }));
    const auto done = hub().finishedDownloadList();
    ASSERT_EQ(done.size(), 2u);
    EXPECT_EQ(done[0], taskA);
    EXPECT_EQ(done[1]->fileId, fileB->fileId);
    EXPECT_TRUE(hub().transferList().empty());

    // A finished upload removed from its list is reported as a finished one (state 5 by then).
    const auto upload = queueUpload("note.txt", 4000);
    ASSERT_TRUE(waitFor([&] { return hub().finishedUploadList().size() == 1; }));
    EXPECT_EQ(hub().finishedUploadList().front(), upload);
    // Nothing left in progress: the monitor stops once the hub has heard the finish.
    EXPECT_TRUE(waitFor([] { return !NetworkMonitorManager::instance().monitoring(); }));
    std::vector<const void*> running, removed;
    PostCounter removal(TMUploadListRemovedNotification, [&](const platform::Notification& note) {
        running = hubObjects(note.userInfo.at(TMUploadindTasksRemoveKey));
        removed = hubObjects(note.userInfo.at(TMUploadDoneTasksRemoveKey));
    });
    hub().removeFinishedUploadList({upload});
    ASSERT_TRUE(waitFor([&] { return removal.count > 0; }));
    EXPECT_EQ(upload->state(), UploadObject::Removed);
    EXPECT_TRUE(running.empty());
    EXPECT_EQ(removed, (std::vector<const void*>{upload.get()}));
    EXPECT_TRUE(hub().finishedUploadList().empty());
}

TEST_F(TransferHubTest, SignOutEmptiesTheListsAndSaysSo) {
    const auto download = queueMissingDownload();
    const auto upload = queueUpload("kept.txt", 1000);
    hub().pauseList({upload});
    ASSERT_TRUE(waitFor([&] { return listed(download) && listed(upload); }));
    PostCounter done(TMTransferReloadListDoneNotification);
    platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
    ASSERT_TRUE(waitFor([&] { return done.count > 0; }));
    EXPECT_TRUE(hub().transferList().empty());
    EXPECT_TRUE(hub().finishedUploadList().empty());
    EXPECT_TRUE(hub().finishedDownloadList().empty());
    EXPECT_EQ(hub().getTransferCounts().at(TMTransferingCountKey).toInt(), 0);
    // Nothing left in progress: the monitor stops once the hub has heard the finish.
    EXPECT_TRUE(waitFor([] { return !NetworkMonitorManager::instance().monitoring(); }));
}

TEST_F(TransferHubTest, AFavouriteDownloadOutOfDeviceSpacePausesTheQueueWithAWarning) {
    const auto fileA = remoteFile("a.bin");
    const auto fileB = remoteFile("b.bin");
    platform::fs::overrideFreeSpace(DownloadObject::kSpaceMargin + 16);   // less than a.bin needs
    auto& favorites = *hub().favoriteDownloadManager();
    favorites.InsertDownload(fileA, DownloadManager::kAtEnd, false, {});
    favorites.InsertDownload(fileB, DownloadManager::kAtEnd, false, {});
    ASSERT_TRUE(waitFor([&] { return ui().findByText("手机空间已满") != nullptr; }));
    platform::fs::overrideFreeSpace(std::nullopt);
    // The whole queue is paused, the task that ran out of space too.
    // The warning may come while the second insertion is still on the queue's thread.
    std::shared_ptr<DownloadObject> taskA, taskB;
    ASSERT_TRUE(waitFor([&] {
        taskA = favorites._GetDownloadTaskByFileId(fileA->fileId);
        taskB = favorites._GetDownloadTaskByFileId(fileB->fileId);
        return taskA && taskB;
    }));
    EXPECT_TRUE(waitFor([&] {
        return taskA->state() == DownloadObject::kStatePaused && taskB->state() == DownloadObject::kStatePaused;
    }));
    const auto counts = hub().getTransferCounts();
    EXPECT_EQ(counts.at(TMTransferingCountKey).toInt(), 2);
    EXPECT_EQ(counts.at(TMErrorCountKey).toInt(), 0);
    EXPECT_EQ(counts.at(TMPauseCountKey).toInt(), 2);
}

}  // namespace
}  // namespace hubtest
