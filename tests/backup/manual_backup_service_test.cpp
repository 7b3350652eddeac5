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
        if (service_) {
            service_->clearUserData();
            drainService();
            service_.reset();
        }
        platform::PhotoLibrary::setAccessRefused(false);
        BackupUploadTest::TearDown();
        setNetwork(platform::NetworkStatus::ReachableViaWiFi);
        platform::Reachability::reset();
    }

    // The network as NetWorkManager reports it once its test ran.
    void setNetwork(platform::NetworkStatus status) {
        NetWorkManager::instance();
        platform::Reachability::setNetworkStatus(status);
        ASSERT_TRUE(poll([&] { return NetWorkManager::instance().networkStatus() == static_cast<std::int32_t>(status); }));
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
        std::promise<std::int64_t> promise;
        service_->getBackupState([&](std::int64_t value) { promise.set_value(value); });
        return promise.get_future().get();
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
        std::promise<std::size_t> promise;
        service_->queryPhotoBackupTaskList([&](PhotoManualBackupService::TaskList list) { promise.set_value(list.size()); });
        return promise.get_future().get();
    }

    // Adds photos to the library folder (before the service reads it).
    void addPhotos(int count) {
        for (int i = 0; i < count; ++i) writePhoto(platform::PhotoLibrary::deviceFolder() + "/IMG_1" + std::to_string(i) + ".JPG");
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

}  // namespace
