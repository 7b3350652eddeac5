// The cloud backup folder list against the emulator: found by name and listed once known, without
// recursion, and a closed screen that stops asking for (and creating) the folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../backup_reminder_fixture.h"
#include "support/work_under_way.h"
#include "backup/screens/BackupDateImageListWorkerViewController.h"
#include "files/FileSystemManager.h"
#include "platform/device/device.h"
#include "platform/net/reachability.h"
#include "storage/NetWorkManager.h"
#include "platform/ui/navigation_controller.h"
#include "transfer/transfer_fixture.h"

namespace {

constexpr const char* kFolderCreatePath = "/createFolder.action";
constexpr const char* kFolderListPath = "/listMediaFiles.action";

class BackupFolderListTest : public transfertest::EmulatorFixture {
protected:
    void SetUp() override {
        EmulatorFixture::SetUp();
        // The folder facade is process-wide: no folder id or creation of an earlier test.
        FileSystemManager::instance().clearCache();
        // The list loader sends nothing until the network monitor has seen the network.
        NetWorkManager::instance();
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        ASSERT_TRUE(waitFor([] { return NetWorkManager::instance().networkStatus() != 0; }));
        stage_ = std::make_unique<backup_reminder_fixture::BackupScreenStage>();
    }
    void TearDown() override {
        emulator().holdAnswers(kFolderCreatePath, false);
        emulator().releaseHeldRequests();
        FileSystemManager::instance().clearCache();
        screen_.reset();
        stage_.reset();
        platform::Device::setProfile({});
        EmulatorFixture::TearDown();
    }

    void open() {
        screen_ = BackupDateImageListWorkerViewController::initLoadFolderId(-1, -20001);
        stage_->navigation->pushViewController(screen_, false);
        platform::RunLoop::main().runUntilIdle();
    }

    // Runs the main loop until `done` holds (the hang limit ends a hang).
    bool waitFor(const std::function<bool()>& done) { return runMainUntil(done); }
    // Advances the clock once the work under way (the held folder creation aside) has run.
    void advanceWhenDone(double seconds) {
        ASSERT_TRUE(testsupport::advanceWhenDone([&] { advanceAndRun(seconds); },
                                                 [this] { return emulator().heldRequests(kFolderCreatePath).size(); }));
    }

    std::unique_ptr<backup_reminder_fixture::BackupScreenStage> stage_;
    std::shared_ptr<BackupDateImageListWorkerViewController> screen_;
};

TEST_F(BackupFolderListTest, TheFolderIsListedOnceItsIdIsKnownWithoutRecursion) {
    emulator().holdAnswers(kFolderCreatePath, true);
    open();
    EXPECT_EQ(screen_->title(), "iPhone相册");
    EXPECT_EQ(screen_->currentFolderId, -1);
    ASSERT_TRUE(waitFor([&] { return emulator().heldRequests(kFolderCreatePath).size() == 1; }));
    EXPECT_TRUE(screen_->isRetryPending());

    // Asked again every 3 s; the creation under way is not started twice.
    advanceAndRun(3.0);
    EXPECT_TRUE(screen_->isRetryPending());
    EXPECT_EQ(emulator().heldRequests(kFolderCreatePath).size(), 1u);
    EXPECT_EQ(emulator().requestCount(kFolderListPath), 0);

    emulator().holdAnswers(kFolderCreatePath, false);
    emulator().releaseHeldRequests();
    ASSERT_TRUE(waitFor([] { return FileSystemManager::instance().longLiveFolderId(false) != -1; }));
    EXPECT_EQ(emulator().requestCount(kFolderCreatePath), 1);
    advanceWhenDone(3.0);
    ASSERT_TRUE(waitFor([&] { return emulator().requestCount(kFolderListPath) == 1; }));
    EXPECT_FALSE(screen_->isRetryPending());
    EXPECT_EQ(screen_->currentFolderId, FileSystemManager::instance().longLiveFolderId(false));
    const auto request = emulator().lastRequest(kFolderListPath);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->param("folderId"), std::to_string(screen_->currentFolderId));
    EXPECT_EQ(request->param("recursive"), "0");
    EXPECT_EQ(request->param("pageSize"), "30");
    // Known once, kept: nothing more is asked.
    advanceWhenDone(3.0);
    EXPECT_EQ(emulator().requestCount(kFolderListPath), 1);
}

TEST_F(BackupFolderListTest, AClosedScreenStopsAskingForTheFolderAndIsReleased) {
    // Every creation fails: each ask starts a new one.
    emulator().failNextRequests(kFolderCreatePath, 100, "InternalError", 500);
    open();
    ASSERT_TRUE(waitFor([&] { return emulator().requestCount(kFolderCreatePath) == 1; }));
    // Each retry comes 3 s after the failed creation has been handled: retries go on until a second one.
    for (int i = 0; i < 5 && emulator().requestCount(kFolderCreatePath) < 2; ++i) advanceWhenDone(3.0);
    ASSERT_EQ(emulator().requestCount(kFolderCreatePath), 2);

    const std::weak_ptr<BackupDateImageListWorkerViewController> closed = screen_;
    stage_->navigation->popViewController(false);
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    EXPECT_FALSE(screen_->isRetryPending());
    screen_.reset();
    EXPECT_TRUE(closed.expired());
    for (int i = 0; i < 4; ++i) advanceWhenDone(3.0);
    EXPECT_EQ(emulator().requestCount(kFolderCreatePath), 2);
    EXPECT_EQ(emulator().requestCount(kFolderListPath), 0);
}

TEST_F(BackupFolderListTest, TheTitleIsTheTabletFolderOnTablets) {
    platform::DeviceProfile profile;
    profile.idiom = platform::DeviceIdiom::Pad;
    platform::Device::setProfile(profile);
    auto screen = BackupDateImageListWorkerViewController::initLoadFolderId(-1, -20001);
    screen->loadViewIfNeeded();
    EXPECT_EQ(screen->title(), "iPad相册");
}

}  // namespace
