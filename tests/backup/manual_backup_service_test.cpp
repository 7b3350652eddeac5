// Manual photo backup against the emulator on the manual clock: the query's five lists, the
// decisions and their files, the settings, the states under the network rule, the tasks and their
// outcomes, deletion from the device, sign-in and sign-out.
#include <gtest/gtest.h>

#include <array>
#include <mutex>

#include "backup/ManualBackupAssetsLibraryWatcher.h"
#include "backup/PhotoManualBackupService.h"
#include "backup_upload_fixture.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/reachability.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"
#include "support/hang_guard.h"

namespace {

using backup_upload_fixture::BackupUploadTest;
using Five = std::array<PhotoManualBackupService::InformationList, 5>;
enum ManualListIndex { kUnBackup = 0, kPending = 1, kWait = 2, kShouldBackup = 3, kShouldDelete = 4 };

// Answers of the five lists, kept as copies (they arrive on the service's queue).
class ManualListsProbe {
public:
    PhotoManualBackupService::ListsBlock block() {
        return [this](const auto& unBackup, const auto& pending, const auto& wait, const auto& shouldBackup, const auto& shouldDelete) {
            std::lock_guard lock(mutex_);
            answers_.push_back(Five{unBackup, pending, wait, shouldBackup, shouldDelete});
        };
    }
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return answers_.size();
    }
    Five last() {
        std::lock_guard lock(mutex_);
        return answers_.back();
    }

private:
    std::mutex mutex_;
    std::vector<Five> answers_;
};

std::array<std::size_t, 5> manualSizes(const Five& lists) {
    return {lists[0].size(), lists[1].size(), lists[2].size(), lists[3].size(), lists[4].size()};
}

class ManualBackupServiceTest : public BackupUploadTest {
protected:
    void SetUp() override {
        BackupUploadTest::SetUp();
        for (const char* key : {"ManulBackupSupportNetWorkTypeKey_alice", "ManulBackupUserActionBackupState_alice"})
            platform::UserDefaults::standard().removeObjectForKey(key);
        setNetwork(platform::NetworkStatus::ReachableViaWiFi);
        noteToken_ = platform::NotificationCenter::defaultCenter().observe(
            PhotoManualBackupTaskListChangedNotification, nullptr, [this](const platform::Notification& note) {
                std::lock_guard lock(noteMutex_);
                const auto list = note.userInfo.at(PhotoManualBackupTaskListKey).asObject<PhotoManualBackupTaskList>();
                noteStates_.push_back(list ? note.userInfo.at(PhotoManualBackupStateKey).toInt(-1) : -1);
            });
    }

    void TearDown() override {
        noteToken_.reset();
        if (service_) releaseService();
        platform::PhotoLibrary::setAccessRefused(false);
        BackupUploadTest::TearDown();
        setNetwork(platform::NetworkStatus::ReachableViaWiFi);
        platform::Reachability::reset();
    }

    // The network as NetWorkManager reports it once its latest test answered. A test is asked for
    // each time: the state may already be `status` (an earlier suite's reset does not notify)
    // while the manager still reports what it tested before.
    void setNetwork(platform::NetworkStatus status) {
        auto& manager = NetWorkManager::instance();
        platform::Reachability::setNetworkStatus(status);
        manager.checkReachable([](std::int32_t) {});
        ASSERT_TRUE(poll([&] { return manager.networkStatus() == static_cast<std::int32_t>(status) && !manager.isChecking(); }));
    }

    // Signs the service out and lets it go. It must be gone before the next one starts: a service
    // still alive hears the network changes and announces its own task lists beside the next one's.
    void releaseService() {
        service_->clearUserData();
        drainService();
        const std::weak_ptr<PhotoManualBackupService> released = service_;
        service_.reset();
        EXPECT_TRUE(poll([&] { return released.expired(); }));
    }

    // A service of its own, its library prepared and the saved-photos album watched.
    void makeService(bool waitPrepared = true) {
        service_ = PhotoManualBackupService::create();
        if (!waitPrepared) return;
        ASSERT_TRUE(poll([&] { return service_->prepareWatch() && !service_->assetsWatcher()->assetsGroups().empty(); }));
        drainService();
    }

    // Waits for the queue (and for what it waits on: the task manager, the data centre).
    void drainService() {
        for (int i = 0; i < 3; ++i) {
            service_->workQueue()->sync([] {});
            if (service_) service_->backupTaskManager()->taskQueue()->sync([] {});
            PhotoBackupDataCenter::instance().workingQueue()->sync([] {});
        }
        service_->workQueue()->sync([] {});
    }

    Five query() {
        ManualListsProbe probe;
        service_->queryPhotoBackupList(probe.block(), true);
        EXPECT_TRUE(poll([&] { return probe.count() == 1; }));
        drainService();
        EXPECT_EQ(probe.count(), 1u);
        return probe.count() ? probe.last() : Five{};
    }

    template <class Move>
    Five move(Move call, PhotoManualBackupService::InformationList records) {
        ManualListsProbe probe;
        ((*service_).*call)(std::move(records), probe.block());
        EXPECT_TRUE(poll([&] { return probe.count() == 1; }));
        return probe.count() ? probe.last() : Five{};
    }

    std::int64_t state() {
        const testsupport::Handoff<std::int64_t> promise;
        service_->getBackupState([&, promise](std::int64_t value) { promise.set(value); });
        return promise.get();
    }

    std::vector<std::int64_t> noteStates() {
        std::lock_guard lock(noteMutex_);
        return noteStates_;
    }
    void clearNotes() {
        std::lock_guard lock(noteMutex_);
        noteStates_.clear();
    }

    std::string manualDirectory() const { return Util::appDataDirectory() + "/alice/ManualPhotoBakup"; }

    // The asset ids of a list file; none when it cannot be read.
    std::optional<std::map<std::string, std::string>> fileEntries(const std::string& name) {
        const auto root = platform::KeyedUnarchiver::unarchiveFile(manualDirectory() + "/" + name);
        if (!root || !root->asDictionary()) return std::nullopt;
        std::map<std::string, std::string> entries;
        for (const auto& [id, value] : *root->asDictionary()) {
            const auto info = value.asObject<BackupPhotoInfo>();
            entries[id] = info && info->assetUrl ? *info->assetUrl : "";
        }
        return entries;
    }

    std::size_t taskCount() {
        const testsupport::Handoff<std::size_t> promise;
        service_->queryPhotoBackupTaskList([&, promise](PhotoManualBackupService::TaskList list) { promise.set(list.size()); });
        return promise.get();
    }

    // Adds photos to the library folder (before the service reads it).
    void addPhotos(int count) {
        for (int i = 0; i < count; ++i) writePhoto(platform::PhotoLibrary::deviceFolder() + "/IMG_1" + std::to_string(i) + ".JPG");
    }

    // The photo's record in the backup database made (status 0) or changed to `status`.
    void setRecordStatus(const std::shared_ptr<const platform::Asset>& asset, std::int32_t status) {
        const testsupport::Signal done;
        PhotoBackupDataCenter::instance().insertAsset(asset, album_, true, [&, done](std::shared_ptr<AssetInfo> info) {
            if (info) info->setStatus(status);
            done.set();
        });
        done.arrived();
    }

    std::string idOf(const PhotoManualBackupService::Information& record) const {
        return Util::getAssetIdWihtUrl(record->asset->url).value_or("");
    }

    std::shared_ptr<PhotoManualBackupService> service_;
    std::shared_ptr<void> noteToken_;
    std::mutex noteMutex_;
    std::vector<std::int64_t> noteStates_;
};

TEST_F(ManualBackupServiceTest, AQueryOfFivePhotosNeverBackedUpListsThemAllAsPending) {
    addPhotos(3);
    makeService();
    const Five lists = query();
    EXPECT_EQ(manualSizes(lists), (std::array<std::size_t, 5>{5, 5, 0, 0, 0}));
    for (const auto& record : lists[kPending]) {
        ASSERT_TRUE(record && record->asset);
        EXPECT_EQ(record->backupState, 0);
        EXPECT_EQ(record->group->type, platform::AssetsGroup::SavedPhotos);
    }
    // The same records in both lists, and a repeat query builds them anew.
    EXPECT_EQ(lists[kUnBackup], lists[kPending]);
    EXPECT_EQ(manualSizes(query()), (std::array<std::size_t, 5>{5, 5, 0, 0, 0}));
}

TEST_F(ManualBackupServiceTest, AnEmptyAlbumAnswersFiveEmptyListsAndListsBeforeAnyQueryAreEmpty) {
    const std::string empty = home() + "/EmptyPhotos";
    ASSERT_TRUE(platform::fs::createDirectory(empty));
    platform::PhotoLibrary::setDeviceFolder(empty);
    makeService();
    ManualListsProbe before;
    service_->getPhotoBackupList(before.block());
    ASSERT_TRUE(poll([&] { return before.count() == 1; }));
    EXPECT_EQ(manualSizes(before.last()), (std::array<std::size_t, 5>{0, 0, 0, 0, 0}));
    EXPECT_EQ(manualSizes(query()), (std::array<std::size_t, 5>{0, 0, 0, 0, 0}));
}

TEST_F(ManualBackupServiceTest, AQueryBeforeTheWatcherIsPreparedAnswersAtTheFirstRetryAfterIt) {
    addPhotos(3);
    setNetwork(platform::NetworkStatus::NotReachable);
    platform::PhotoLibrary::setAccessRefused(true);   // the preparation fails and stays undone
    makeService(false);
    ManualListsProbe probe;
    service_->queryPhotoBackupList(probe.block(), true);
    drainService();
    advanceAndRun(3);
    drainService();
    EXPECT_EQ(probe.count(), 0u);
    EXPECT_FALSE(service_->prepareWatch());

    // Access comes back; the next retry starts the preparation again, which ends before the one
    // after it.
    platform::PhotoLibrary::setAccessRefused(false);
    service_->assetsWatcher()->StopWatch();
    advanceAndRun(3);
    ASSERT_TRUE(poll([&] { return service_->prepareWatch() && !service_->assetsWatcher()->assetsGroups().empty(); }));
    drainService();
    EXPECT_EQ(probe.count(), 0u);
    advanceAndRun(3);
    ASSERT_TRUE(poll([&] { return probe.count() == 1; }));
    EXPECT_EQ(manualSizes(probe.last()), (std::array<std::size_t, 5>{5, 5, 0, 0, 0}));
}

TEST_F(ManualBackupServiceTest, SettingsArePerUserAndReadZeroWithoutAUser) {
    makeService();
    EXPECT_EQ(service_->supportNetWorkType(), 0);
    EXPECT_EQ(service_->userActionBackupState(), 0);
    service_->setSupportNetWorkType(1);
    service_->setUserActionBackupState(1);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("ManulBackupSupportNetWorkTypeKey_alice"), 1);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("ManulBackupUserActionBackupState_alice"), 1);
    EXPECT_EQ(service_->supportNetWorkType(), 1);
    EXPECT_EQ(*service_->getShouldBackupCachePath(), manualDirectory() + "/shouldBackupDictionary.plist");
    EXPECT_EQ(*service_->getWaitCachePath(), manualDirectory() + "/waitDictionary.plist");
    EXPECT_EQ(*service_->getShouldDeleteCachePath(), manualDirectory() + "/shouldDeleteDictionary.plist");

    // Signed out: both read 0, writes change nothing, and there is no file path.
    service_->clearUserData();
    drainService();
    APIUtil::setUserInfo(nullptr);
    EXPECT_EQ(service_->getUserTag(), "");
    EXPECT_EQ(service_->supportNetWorkType(), 0);
    EXPECT_EQ(service_->userActionBackupState(), 0);
    service_->setSupportNetWorkType(0);
    service_->setUserActionBackupState(0);
    EXPECT_FALSE(service_->getShouldBackupCachePath());
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("ManulBackupSupportNetWorkTypeKey_alice"), 1);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("ManulBackupUserActionBackupState_alice"), 1);
    restoreSession();
}

TEST_F(ManualBackupServiceTest, DecisionsMoveRecordsBetweenTheListsAndAreKeptInTheirFiles) {
    addPhotos(3);
    setNetwork(platform::NetworkStatus::ReachableViaWWAN);   // Wi-Fi only: tasks wait
    makeService();
    const Five lists = query();
    ASSERT_EQ(lists[kPending].size(), 5u);
    const auto a = lists[kPending][0], b = lists[kPending][1], c = lists[kPending][2];
    using S = PhotoManualBackupService;

    // Back up: the file holds the asset and its album, and one task is made.
    Five after = move(&S::toBackupAssets, {a});
    EXPECT_EQ(manualSizes(after), (std::array<std::size_t, 5>{5, 4, 0, 1, 0}));
    const auto backupFile = manualDirectory() + "/shouldBackupDictionary.plist";
    EXPECT_EQ(fileEntries("shouldBackupDictionary.plist"), (std::map<std::string, std::string>{{idOf(a), a->asset->url}}));
    const auto stored = platform::KeyedUnarchiver::unarchiveFile(backupFile)->asDictionary()->at(idOf(a)).asObject<BackupPhotoInfo>();
    EXPECT_EQ(stored->groupUrl, album_->url);
    ASSERT_TRUE(poll([&] { return taskCount() == 1; }));
    EXPECT_TRUE(poll([&] { return !noteStates().empty(); }));
    EXPECT_EQ(noteStates().back(), PhotoManualBackupService::Waiting);
    // Again: no task and no file written.
    ASSERT_TRUE(platform::fs::removeItem(backupFile));
    after = move(&S::toBackupAssets, {a});
    drainService();
    EXPECT_EQ(taskCount(), 1u);
    EXPECT_FALSE(platform::fs::exists(backupFile));
    EXPECT_EQ(after[kShouldBackup].size(), 1u);

    // Later: a pending record goes to the front, one already there to the end.
    move(&S::toWaitWithAsset, {b});
    after = move(&S::toWaitWithAsset, {c});
    EXPECT_EQ(after[kWait], (S::InformationList{c, b}));
    after = move(&S::toWaitWithAsset, {c});
    EXPECT_EQ(after[kWait], (S::InformationList{b, c}));
    EXPECT_EQ(after[kPending].size(), 2u);
    // Delete takes the later entry over; back to pending drops it again.
    after = move(&S::toRemoveAsset, {b});
    EXPECT_EQ(after[kWait], S::InformationList{c});
    EXPECT_EQ(after[kShouldDelete], S::InformationList{b});
    EXPECT_EQ(fileEntries("waitDictionary.plist"), (std::map<std::string, std::string>{{idOf(c), c->asset->url}}));
    EXPECT_EQ(fileEntries("shouldDeleteDictionary.plist"), (std::map<std::string, std::string>{{idOf(b), b->asset->url}}));
    after = move(&S::toProcessAsset, {b});
    EXPECT_EQ(after[kPending].front(), b);
    EXPECT_TRUE(after[kShouldDelete].empty());
    EXPECT_EQ(fileEntries("shouldDeleteDictionary.plist"), (std::map<std::string, std::string>{}));
    // Back up and later both held: the query lists the photo as backed up only.
    move(&S::toWaitWithAsset, {a});
    const Five requery = query();
    EXPECT_EQ(manualSizes(requery), (std::array<std::size_t, 5>{5, 3, 1, 1, 0}));

    // A photo moved from delete to back up gets its task at once.
    move(&S::toRemoveAsset, {b});
    after = move(&S::toBackupAssets, {b});
    EXPECT_EQ(after[kShouldDelete].size(), 0u);
    EXPECT_TRUE(poll([&] { return taskCount() == 2; }));

    // Another service of the same user reads the decisions back.
    service_->workQueue()->sync([] {});
    service_.reset();
    makeService();
    EXPECT_EQ(manualSizes(query()), (std::array<std::size_t, 5>{5, 2, 1, 2, 0}));
}

TEST_F(ManualBackupServiceTest, ABackedUpPhotoLeavesTheLaterAndDeleteDecisions) {
    addPhotos(3);
    setNetwork(platform::NetworkStatus::ReachableViaWWAN);
    makeService();
    const Five lists = query();
    const auto a = lists[kPending][0], b = lists[kPending][1];
    using S = PhotoManualBackupService;
    move(&S::toRemoveAsset, {a});
    move(&S::toWaitWithAsset, {a});
    ASSERT_EQ(fileEntries("waitDictionary.plist")->count(idOf(a)), 1u);
    ASSERT_EQ(fileEntries("shouldDeleteDictionary.plist")->count(idOf(a)), 1u);
    setRecordStatus(a->asset, 1);
    ASSERT_TRUE(platform::fs::removeItem(manualDirectory() + "/waitDictionary.plist"));
    ASSERT_TRUE(platform::fs::removeItem(manualDirectory() + "/shouldDeleteDictionary.plist"));

    const Five requery = query();
    EXPECT_EQ(manualSizes(requery), (std::array<std::size_t, 5>{4, 4, 0, 0, 0}));
    EXPECT_EQ(fileEntries("waitDictionary.plist"), (std::map<std::string, std::string>{}));
    EXPECT_EQ(fileEntries("shouldDeleteDictionary.plist"), (std::map<std::string, std::string>{}));

    // A task that ends with the photo backed up takes it out of the later list and map.
    const auto waiting = requery[kPending][0];
    Five after = move(&S::toWaitWithAsset, {waiting});
    ASSERT_EQ(after[kWait].size(), 1u);
    auto task = AutoBackupTask::create();
    task->setAsset(waiting->asset);
    auto rule = std::make_shared<AutoBackupRule>();
    rule->taskState = 1;
    service_->onTaskFinish(task, rule);
    drainService();
    ManualListsProbe probe;
    service_->getPhotoBackupList(probe.block());
    ASSERT_TRUE(poll([&] { return probe.count() == 1; }));
    EXPECT_EQ(manualSizes(probe.last()), (std::array<std::size_t, 5>{3, 3, 0, 0, 0}));
    EXPECT_EQ(waiting->backupState, 1);
    EXPECT_EQ(fileEntries("waitDictionary.plist"), (std::map<std::string, std::string>{}));
    // A task that ends without the photo backed up changes nothing.
    move(&S::toWaitWithAsset, {b});
    task->setAsset(b->asset);
    rule->taskState = 0;
    service_->onTaskFinish(task, rule);
    drainService();
    EXPECT_EQ(fileEntries("waitDictionary.plist")->count(idOf(b)), 1u);
}

TEST_F(ManualBackupServiceTest, TheFirstStateFollowsTheNetworkRuleAndThePauseState) {
    using platform::NetworkStatus;
    struct Case {
        NetworkStatus network;
        std::int64_t rule;
        std::int64_t pause;
        std::int64_t state;
    };
    for (const Case& c : {Case{NetworkStatus::ReachableViaWiFi, 0, 0, 1}, Case{NetworkStatus::ReachableViaWWAN, 0, 0, 2},
                          Case{NetworkStatus::ReachableViaWWAN, 1, 0, 1}, Case{NetworkStatus::NotReachable, 1, 0, 2},
                          Case{NetworkStatus::ReachableViaWiFi, 0, 1, 0}, Case{NetworkStatus::ReachableViaWWAN, 1, 1, 0}}) {
        platform::UserDefaults::standard().setInteger(c.rule, "ManulBackupSupportNetWorkTypeKey_alice");
        platform::UserDefaults::standard().setInteger(c.pause, "ManulBackupUserActionBackupState_alice");
        setNetwork(c.network);
        makeService();
        EXPECT_EQ(state(), c.state) << static_cast<int>(c.network) << " rule " << c.rule << " pause " << c.pause;
        releaseService();
    }
}

TEST_F(ManualBackupServiceTest, NetworkChangesPauseAndResumeWithOneAnnouncementEachAndNoneWhenStopped) {
    makeService();
    ASSERT_EQ(state(), PhotoManualBackupService::BackingUp);
    clearNotes();
    setNetwork(platform::NetworkStatus::NotReachable);
    drainService();
    EXPECT_EQ(state(), PhotoManualBackupService::Waiting);
    ASSERT_TRUE(poll([&] { return noteStates().size() == 1; })) << testing::PrintToString(noteStates());
    drainService();
    EXPECT_EQ(noteStates(), std::vector<std::int64_t>{PhotoManualBackupService::Waiting});
    // Mobile data is not allowed either: paused again, announced again.
    setNetwork(platform::NetworkStatus::ReachableViaWWAN);
    ASSERT_TRUE(poll([&] { return noteStates().size() == 2; }));
    setNetwork(platform::NetworkStatus::ReachableViaWiFi);
    ASSERT_TRUE(poll([&] { return noteStates().size() == 3; }));
    EXPECT_EQ(state(), PhotoManualBackupService::BackingUp);
    EXPECT_EQ(noteStates().back(), PhotoManualBackupService::BackingUp);

    // Stopped by the user: network changes post nothing.
    const testsupport::Handoff<std::int64_t> stopped;
    service_->stopBackup([&, stopped](std::int64_t value) { stopped.set(value); });
    EXPECT_EQ(stopped.get(), PhotoManualBackupService::Stopped);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("ManulBackupUserActionBackupState_alice"), 1);
    drainService();   // announcements still on their way belong to the changes above
    clearNotes();
    setNetwork(platform::NetworkStatus::NotReachable);
    setNetwork(platform::NetworkStatus::ReachableViaWiFi);
    drainService();
    advanceAndRun(1);
    drainService();
    EXPECT_TRUE(noteStates().empty()) << testing::PrintToString(noteStates());
    EXPECT_EQ(state(), PhotoManualBackupService::Stopped);

    // Writing the rule while waiting on mobile data resumes backing up.
    setNetwork(platform::NetworkStatus::ReachableViaWWAN);
    const testsupport::Handoff<std::int64_t> started;
    service_->startBackup([&, started](std::int64_t value) { started.set(value); });
    EXPECT_EQ(started.get(), PhotoManualBackupService::Waiting);
    service_->setSupportNetWorkType(1);
    drainService();
    EXPECT_EQ(state(), PhotoManualBackupService::BackingUp);
}

TEST_F(ManualBackupServiceTest, OnMobileDataWithTheWifiRuleNothingUploadsUntilWifi) {
    addPhotos(1);
    setNetwork(platform::NetworkStatus::ReachableViaWWAN);
    makeService();
    const Five lists = query();
    const auto a = lists[kPending][0];
    move(&PhotoManualBackupService::toBackupAssets, {a});
    ASSERT_TRUE(poll([&] { return taskCount() == 1; }));
    // Stopped, then started on mobile data: waiting, and the upload queue stays paused.
    const testsupport::Handoff<std::int64_t> stopped, started;
    service_->stopBackup([&, stopped](std::int64_t value) { stopped.set(value); });
    EXPECT_EQ(stopped.get(), PhotoManualBackupService::Stopped);
    service_->startBackup([&, started](std::int64_t value) { started.set(value); });
    EXPECT_EQ(started.get(), PhotoManualBackupService::Waiting);
    for (int i = 0; i < 6; ++i) advanceWhenDone(0.5);
    settle();
    EXPECT_EQ(emulator().requestCount(kCreatePath), 0);
    EXPECT_TRUE(manualQueue()->bPause());

    // Wi-Fi: backing up; the photo is uploaded and the next query lists it as backed up.
    clearNotes();
    setNetwork(platform::NetworkStatus::ReachableViaWiFi);
    ASSERT_TRUE(waitFor([&] { return emulator().requestCount(kCommitPath) == 1 && taskCount() == 0; }));
    EXPECT_EQ(emulator().lastRequest(kCreatePath)->param("opertype"), "2");
    ASSERT_TRUE(poll([&] { return recordOf(a->asset) && recordOf(a->asset)->status == 1; }));
    drainService();
    EXPECT_EQ(a->backupState, 1);
    EXPECT_FALSE(noteStates().empty());
    const Five requery = query();
    EXPECT_EQ(manualSizes(requery), (std::array<std::size_t, 5>{2, 2, 0, 1, 0}));
    EXPECT_EQ(requery[kShouldBackup][0]->backupState, 1);
}

TEST_F(ManualBackupServiceTest, DeletingAnswersOnceWithItsCodeAndForgetsOnlyDeletedPhotos) {
    addPhotos(1);
    setNetwork(platform::NetworkStatus::ReachableViaWWAN);
    makeService();
    const Five lists = query();
    const auto a = lists[kPending][0], b = lists[kPending][1], c = lists[kPending][2];
    using S = PhotoManualBackupService;
    move(&S::toRemoveAsset, {a, b});
    move(&S::toBackupAssets, {c});
    setRecordStatus(a->asset, 0);

    struct Answer {
        std::mutex mutex;
        std::vector<std::pair<std::int32_t, std::size_t>> codes;
    };
    const auto answer = std::make_shared<Answer>();
    const auto remember = [answer](std::int32_t code, const S::InformationList& shouldDelete) {
        std::lock_guard lock(answer->mutex);
        answer->codes.emplace_back(code, shouldDelete.size());
    };
    const auto answers = [answer] {
        std::lock_guard lock(answer->mutex);
        return answer->codes;
    };
    using Codes = std::vector<std::pair<std::int32_t, std::size_t>>;

    // No asset with a URL: 2.
    service_->deleteAssets({std::make_shared<platform::Asset>()}, remember);
    ASSERT_TRUE(poll([&] { return answers().size() == 1; }));
    EXPECT_EQ(answers(), (Codes{{S::NothingDeleted, 2}}));
    // One waits for the confirmation: another answers 1; a refusal answers 2 and keeps everything.
    service_->deleteAssets({a->asset, c->asset}, remember);
    ASSERT_TRUE(poll([] { return platform::PhotoLibrary::pendingDeletions().size() == 1; }));
    service_->deleteAssets({b->asset}, remember);
    ASSERT_TRUE(poll([&] { return answers().size() == 2; }));
    EXPECT_EQ(answers().back(), (std::pair<std::int32_t, std::size_t>{S::AnotherDeletionRuns, 2}));
    ASSERT_TRUE(platform::PhotoLibrary::answerPendingDeletion(false));
    ASSERT_TRUE(poll([&] { return answers().size() == 3; }));
    EXPECT_EQ(answers().back(), (std::pair<std::int32_t, std::size_t>{S::NothingDeleted, 2}));
    EXPECT_EQ(fileEntries("shouldDeleteDictionary.plist")->size(), 2u);
    EXPECT_TRUE(recordOf(a->asset));

    // Confirmed: 0, the records and decisions of the deleted photos are gone.
    service_->deleteAssets({a->asset, c->asset}, remember);
    ASSERT_TRUE(poll([] { return platform::PhotoLibrary::pendingDeletions().size() == 1; }));
    ASSERT_TRUE(platform::PhotoLibrary::answerPendingDeletion(true));
    ASSERT_TRUE(poll([&] { return answers().size() == 4; }));
    drainService();
    EXPECT_EQ(answers().back(), (std::pair<std::int32_t, std::size_t>{S::Deleted, 1}));
    EXPECT_EQ(answers().size(), 4u);
    EXPECT_FALSE(recordOf(a->asset));
    EXPECT_EQ(fileEntries("shouldDeleteDictionary.plist"), (std::map<std::string, std::string>{{idOf(b), b->asset->url}}));
    EXPECT_EQ(fileEntries("shouldBackupDictionary.plist"), (std::map<std::string, std::string>{}));
    EXPECT_EQ(manualSizes(query()), (std::array<std::size_t, 5>{1, 0, 0, 0, 1}));
}

TEST_F(ManualBackupServiceTest, SignOutStopsAndKeepsTheFilesForTheNextSignIn) {
    setNetwork(platform::NetworkStatus::ReachableViaWWAN);
    makeService();
    const Five lists = query();
    move(&PhotoManualBackupService::toBackupAssets, {lists[kPending][0]});
    ASSERT_TRUE(poll([&] { return taskCount() == 1; }));

    service_->clearUserData();
    APIUtil::setUserInfo(nullptr);
    EXPECT_EQ(state(), PhotoManualBackupService::Stopped);
    EXPECT_FALSE(service_->isUserDataLoad());
    EXPECT_EQ(taskCount(), 0u);
    EXPECT_TRUE(platform::fs::exists(manualDirectory() + "/shouldBackupDictionary.plist"));
    // Loading without a user loads nothing.
    service_->initUserData();
    drainService();
    EXPECT_FALSE(service_->isUserDataLoad());
    EXPECT_EQ(state(), PhotoManualBackupService::Stopped);

    restoreSession();
    service_->initUserData();
    drainService();
    EXPECT_TRUE(service_->isUserDataLoad());
    EXPECT_EQ(state(), PhotoManualBackupService::Waiting);
    EXPECT_EQ(manualSizes(query()), (std::array<std::size_t, 5>{2, 1, 0, 1, 0}));
    EXPECT_TRUE(poll([&] { return taskCount() == 1; }));
}

TEST_F(ManualBackupServiceTest, OverlappingQueriesAnswerOnceEachAndACancelledQueryNever) {
    addPhotos(3);
    makeService();
    ManualListsProbe first, second;
    service_->queryPhotoBackupList(first.block(), true);
    service_->queryPhotoBackupList(second.block(), true);
    ASSERT_TRUE(poll([&] { return first.count() == 1 && second.count() == 1; }));
    drainService();
    advanceAndRun(3);
    drainService();
    EXPECT_EQ(first.count(), 1u);
    EXPECT_EQ(second.count(), 1u);
    EXPECT_EQ(manualSizes(first.last()), (std::array<std::size_t, 5>{5, 5, 0, 0, 0}));
    EXPECT_EQ(manualSizes(second.last()), (std::array<std::size_t, 5>{5, 5, 0, 0, 0}));

    // The data centre is held until the cancel is handled, so that the query cannot answer first.
    std::promise<void> release;
    PhotoBackupDataCenter::instance().workingQueue()->async([held = release.get_future().share()] { held.wait(); });
    ManualListsProbe cancelled;
    service_->queryPhotoBackupList(cancelled.block(), true);
    service_->cancelQueryPhotoBackupList();
    service_->workQueue()->sync([] {});
    release.set_value();
    drainService();
    advanceAndRun(3);
    drainService();
    EXPECT_EQ(cancelled.count(), 0u);
    // The next query answers, and the records of the last query are found by their assets.
    const Five lists = query();
    ASSERT_EQ(lists[kPending].size(), 5u);
    auto stranger = std::make_shared<platform::Asset>();
    stranger->url = "assets-library://asset/asset.JPG?id=stranger&ext=JPG";
    const testsupport::Handoff<PhotoManualBackupService::InformationList> found;
    service_->getInformationsForAssets({lists[kPending][2]->asset, stranger, lists[kPending][0]->asset},
                                       [&, found](PhotoManualBackupService::InformationList records) { found.set(records); });
    EXPECT_EQ(found.get(), (PhotoManualBackupService::InformationList{lists[kPending][2], lists[kPending][0]}));
}

}  // namespace
