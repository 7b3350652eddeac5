// The backup upload queues against the loopback emulator: a temporary sandbox with a photo library
// of two photos, a manual clock, a session signed in for "alice@example.com", both queues running
// with the library's saved-photos album watched, and a recording owner for the task managers.
#pragma once

#include <atomic>
#include <fstream>
#include <future>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "CmnLib/CLWorkingThread.h"
#include "CmnLib/DataAdditions.h"
#include "account/UserManagerNotifications.h"
#include "backup/AutoBackupUploadObject.h"
#include "backup/BackupDatabaseRecords.h"
#include "backup/BackupTaskManager.h"
#include "backup/BackupUploadManager.h"
#include "backup/PhotoBackupDataCenter.h"
#include "files/FileSystemManager.h"
#include "platform/crypto/crypto.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "support/work_under_way.h"
#include "support/hang_guard.h"
#include "transfer/transfer_fixture.h"

namespace backup_upload_fixture {

// The owner of a task manager: what it heard, guarded (it hears on the manager's queue).
class RecordingOwner : public BackupTaskDelegate {
public:
    void onTaskFinish(const std::shared_ptr<AutoBackupTask>& task, const std::shared_ptr<AutoBackupRule>&) override {
        std::lock_guard lock(mutex);
        finished.push_back(task);
    }
    void onDiscardUploadError(const std::optional<platform::Error>& error,
                              const std::shared_ptr<AutoBackupTask>& task) override {
        std::lock_guard lock(mutex);
        discards.emplace_back(error, task);
    }
    std::size_t finishedCount() {
        std::lock_guard lock(mutex);
        return finished.size();
    }
    std::size_t discardCount() {
        std::lock_guard lock(mutex);
        return discards.size();
    }

    std::mutex mutex;
    std::vector<std::shared_ptr<AutoBackupTask>> finished;
    std::vector<std::pair<std::optional<platform::Error>, std::shared_ptr<AutoBackupTask>>> discards;
};

class BackupUploadTest : public transfertest::EmulatorFixture {
protected:
    void SetUp() override {
        EmulatorFixture::SetUp();
        sessionKey_ = APIUtil::getSessionKey().value_or("");
        restoreSession();

        const std::string folder = home() + "/Photos";
        ASSERT_TRUE(platform::fs::createDirectory(folder));
        for (const char* name : {"IMG_0001.JPG", "IMG_0002.JPG"}) writePhoto(folder + "/" + name);
        platform::PhotoLibrary::setDeviceFolder(folder);
        album_ = platform::PhotoLibrary(folder).groups().front();
        ASSERT_EQ(album_->assets.size(), 2u);

        // The photo folder the backup uploads go to is made once, before any upload. A suite
        // without the emulator may have left its own request for that folder open (to the default
        // host): while one is open no other is made, so that one is dropped first.
        FileSystemManager::instance().clearCache();
        FileSystemManager::instance().longLiveFolderId(true);
        ASSERT_TRUE(waitFor([] { return FileSystemManager::instance().longLiveFolderId(false) != -1; }));

        for (const auto& queue : queues()) {
            queue->reloadUploadList();
            queue->resume();
        }
        autoQueue()->setGroupUrls({album_->url});
    }

    void TearDown() override {
        emulator().holdAnswers(kDataPath, false);
        emulator().releaseHeldRequests();
        CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
        EXPECT_TRUE(testsupport::waitForWorkToEnd());
        // The sign-out: the file-system facade forgets the user's lists and remembered photo folder
        // (else the next test's set-up reads this emulator's folder id before its own folder is
        // made), and both queues forget the user.
        FileSystemManager::instance().clearCache();
        platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
        PhotoBackupDataCenter::instance().processLogout();
        drainUploadThread();
        for (const auto& queue : queues()) queue->setBckFileList({});
        PhotoBackupDataCenter::instance().workingQueue()->sync([] {});
        platform::PhotoLibrary::setDeviceFolder({});
        EmulatorFixture::TearDown();
    }

    // The session and the user record, as after a sign-in (the client drops both on error 2004).
    void restoreSession() {
        APIUtil::setSessionKey(sessionKey_);
        auto user = std::make_shared<CARespUserInfo>();
        user->loginName = "alice@example.com";
        APIUtil::setUserInfo(user);
    }

    static std::vector<std::shared_ptr<BackupUploadManager>> queues() {
        return {AutoBackupUploadManager::instance(), ManualBackupUploadManager::instance()};
    }
    static std::shared_ptr<AutoBackupUploadManager> autoQueue() { return AutoBackupUploadManager::instance(); }
    static std::shared_ptr<ManualBackupUploadManager> manualQueue() { return ManualBackupUploadManager::instance(); }
    static void drainUploadThread() { PhotoBackupDataCenter::instance().uniBackupUploadThread().perform([] {}, true); }

    void writePhoto(const std::string& path) {
        std::mt19937_64 random(path.size() * 31 + static_cast<unsigned char>(path.back()) + seed_++);
        std::string bytes(20000, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string md5Of(const std::shared_ptr<const platform::Asset>& asset) const {
        const auto bytes = platform::fs::readFile(asset->defaultRepresentation->path);
        return toHexString(platform::crypto::md5(*bytes));
    }

    // Runs the main loop until `done` holds, advancing the clock by half a second (at most `rounds`
    // times) whenever nothing but the held requests is under way: a time-out on the clock never
    // fires on work that is merely slow.
    bool waitFor(const std::function<bool()>& done, int rounds = 400) {
        for (int i = 0; i < rounds; ++i) {
            if (!runMainUntil([&] { return done() || testsupport::workUnderWay(heldCount()).empty(); })) {
                ADD_FAILURE() << "work still under way at the hang limit:" << testsupport::workUnderWay(heldCount());
                return false;
            }
            if (done()) return true;
            advanceAndRun(0.5);
        }
        return done();
    }
    // Runs the main loop, without moving the clock, until `done` holds (the hang limit ends a hang).
    bool poll(const std::function<bool()>& done) { return runMainUntil(done); }
    // Advances the clock once the work under way, the held requests aside, has run, and runs the
    // main loop until what came due has run too.
    void advanceWhenDone(double seconds) {
        ASSERT_TRUE(testsupport::advanceWhenDone([&] { advanceAndRun(seconds); }, [this] { return heldCount(); }));
    }
    // Runs the main loop, without moving the clock, until the work under way has run (the requests
    // the emulator holds aside).
    void settle() {
        CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
        ASSERT_TRUE(testsupport::waitForWorkToEnd([this] { return heldCount(); }));
        drainUploadThread();
    }
    // The requests the emulator holds on the upload paths.
    std::size_t heldCount() {
        std::size_t held = 0;
        for (const char* path : {kCreatePath, kDataPath, kCommitPath}) held += emulator().heldRequests(path).size();
        return held;
    }

    std::vector<std::shared_ptr<AutoBackupUploadObject>> listOf(BackupUploadManager& queue) {
        const testsupport::Handoff<BackupUploadManager::ObjectList> promise;
        queue.GetUploadTaskListWithResult([&, promise](const BackupUploadManager::ObjectList& list) { promise.set(list); });
        return promise.get();
    }
    std::optional<AssetInfoValues> recordOf(const std::shared_ptr<const platform::Asset>& asset) {
        const testsupport::Handoff<std::optional<AssetInfoValues>> promise;
        PhotoBackupDataCenter::instance().queryAsssetInfoByAssetUrl(asset->url, [&, promise](std::shared_ptr<AssetInfo> info) {
            promise.set(info ? std::optional(AssetInfoValues::of(*info)) : std::nullopt);
        });
        return promise.get();
    }
    std::pair<BackupTaskManager::TaskList, BackupTaskManager::TaskList> listsOf(BackupTaskManager& manager) {
        const testsupport::Handoff<std::pair<BackupTaskManager::TaskList, BackupTaskManager::TaskList>> promise;
        manager.queryBackupTaskList([&, promise](auto pending, auto processing) { promise.set({pending, processing}); });
        return promise.get();
    }
    // A batch of the assets queued (their URLs) by the manager, the callback awaited.
    std::vector<std::string> createBatch(BackupTaskManager& manager, std::vector<BackupAsset> assets) {
        const testsupport::Handoff<std::vector<std::string>> promise;
        manager.createBackupTaskWithAssets(std::move(assets), album_, [&, promise](std::vector<std::string> urls) { promise.set(urls); });
        return promise.get();
    }

    static constexpr const char* kCreatePath = "/createUploadFile.action";
    static constexpr const char* kCommitPath = "/commitUploadFile.action";
    static constexpr const char* kDataPath = "/uploadFileData.action";

    std::shared_ptr<const platform::Asset> asset(std::size_t i) const { return album_->assets.at(i); }

    std::shared_ptr<const platform::AssetsGroup> album_;

private:
    unsigned seed_ = 0;
    std::string sessionKey_;
};

}  // namespace backup_upload_fixture
