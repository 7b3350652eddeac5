// The automatic backup service's pop-ups on the emulator: switched off with more than 100 unbacked
// photos it invites the user to set up backup; becoming active without background refresh it
// switches itself off and asks for background refresh.
#include <gtest/gtest.h>

#include "CmnLib/CmnFunc.h"
#include "backup/DeleteBackupPhotoReminder.h"
#include "backup/PhotoAutoBackupService.h"
#include "backup_reminder_fixture.h"
#include "backup_upload_fixture.h"
#include "platform/device/battery.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/user_defaults.h"

namespace {

using backup_upload_fixture::BackupUploadTest;

// The service is one object for the whole process, so what a test leaves in it would reach the
// next one. SetUp therefore clears the stored settings and pending checks, and TearDown stops what
// a test started. The stage gives the pop-ups a screen to appear on and must outlive any service
// work that could still show one.
class AutoBackupRemindersTest : public BackupUploadTest {
protected:
    void SetUp() override {
        BackupUploadTest::SetUp();
        // The service is the process's: an unbacked-photo check armed by an earlier suite (which
        // switched automatic backup off) would put this test's first check a whole interval away.
        service().stopCheckUnBackupPhotos();
        // The empty block is a barrier: once it has run, work queued earlier on the service's
        // thread is finished and cannot re-arm a check later.
        service().workThread().perform([] {}, true);
        platform::Battery::setMonitoringEnabled(true);
        for (const char* key : {"EnableAutoBackup_alice", "SupportedNetworkType_alice", "UserActionBackupState_alice",
                                "AutoBackupCondition_alice", "LastNotifyDate_alice"}) {
            platform::UserDefaults::standard().removeObjectForKey(key);
        }
        // These getters are called for their effect, not their results: they make the service read
        // its settings again now that the stored values are gone.
        service().enableAutoBackup();
        service().supportNetWorkType();
        service().autoBackupCondition();
        service().userActionBackupState();
        stage_ = std::make_unique<backup_reminder_fixture::BackupScreenStage>();
    }
    void TearDown() override {
        // Timers and checks stop before the base fixture is taken down, then the work thread is
        // drained. The stage goes after that drain, so a block still queued finds its screen in
        // place.
        service().stopTimer();
        service().stopCheckUnBackupPhotos();
        BackupUploadTest::TearDown();
        service().workThread().perform([] {}, true);
        stage_.reset();
        platform::Battery::reset();
        platform::UrlSchemes::reset();
        // Repeated here because a failed assertion in the storage test can leave that test before
        // it lifts the override itself.
        platform::fs::overrideFreeSpace(std::nullopt);
    }

    static PhotoAutoBackupService& service() { return PhotoAutoBackupService::instance(); }
    platform::ui::UIDriver& ui() { return stage_->ui; }

    std::unique_ptr<backup_reminder_fixture::BackupScreenStage> stage_;
};

TEST_F(AutoBackupRemindersTest, SwitchedOffWithMoreThanAHundredUnbackedPhotosTheServiceInvitesTheUser) {
    service().starWatchDefualtAssestGroup(16);
    service().InitService();
    // Both conditions are needed: a pending count of 0 alone would not prove that the two album
    // photos had been uploaded.
    ASSERT_TRUE(waitFor([&] { return emulator().requestCount(kCommitPath) >= 2 && service().getPhotoBackupCount() == 0; }));

    service().setEnableAutoBackup(false);
    ASSERT_TRUE(poll([] { return service().serviceState() == PhotoAutoBackupService::Stopped; }));
    // 2 photos backed up and 101 new ones in the watched saved photos.
    backup_reminder_fixture::writeLibraryPhotos(platform::PhotoLibrary::deviceFolder(), 101);
    // The check is armed on the work thread, so the next check time is read after that thread has
    // caught up.
    service().workThread().perform([] {}, true);
    ASSERT_TRUE(service().backupChecker()->nextCheckTime());
    advanceWhenDone(10);
    ASSERT_TRUE(poll([&] { return ui().findByText("您有超过100张照片未备份") != nullptr; }));
    EXPECT_TRUE(ui().findByText("相册备份"));
    EXPECT_TRUE(platform::UserDefaults::standard().dateForKey("LastNotifyDate_alice"));
    // Cancel closes the pop-up without leading anywhere: the navigation stack still holds its one
    // screen.
    ui().tap("取消");
    EXPECT_FALSE(ui().findByText("您有超过100张照片未备份"));
    EXPECT_EQ(stage_->navigation->viewControllers().size(), 1u);

    // Switched on again: no more checks.
    service().setEnableAutoBackup(true);
    service().workThread().perform([] {}, true);
    EXPECT_FALSE(service().backupChecker()->nextCheckTime());
}

TEST_F(AutoBackupRemindersTest, SwitchedOnWithLittleFreeStorageTheServiceProposesDeletingBackedUpPhotos) {
    const auto total = platform::fs::totalSpace(CmnFunc::getDocumentDirectory()).value_or(0);
    // An unreadable size becomes 0 and fails here. The bound also keeps the integer arithmetic
    // below meaningful: a total of 1,000,000 gives 99,000 free, so 90.1 % is used, just over the
    // 90 % in the message.
    ASSERT_GT(total, 1000u);
    platform::fs::overrideFreeSpace(total * 99 / 1000);   // 9.9 % free
    // With the old date gone, the date found at the end of the test must have been written by this
    // check.
    platform::UserDefaults::standard().removeObjectForKey("LastSpaceCheckDate_alice");
    service().starWatchDefualtAssestGroup(16);
    service().InitService();
    ASSERT_TRUE(waitFor([&] { return service().deletePhotoReminder()->currentChecker()->nextCheckTime().has_value(); }, 40));
    advanceWhenDone(10);
    // The outcome is kept in a variable so that the free space override is lifted before the
    // assertion can end the test.
    const bool proposed = poll([&] { return ui().findByText("您的手机内存使用超过90%，") != nullptr; });
    platform::fs::overrideFreeSpace(std::nullopt);
    ASSERT_TRUE(proposed);
    EXPECT_TRUE(ui().findByText("删除照片"));
    EXPECT_TRUE(platform::UserDefaults::standard().dateForKey("LastSpaceCheckDate_alice"));

    // Switching auto backup off stops the readings and closes the pop-up.
    service().setEnableAutoBackup(false);
    EXPECT_FALSE(ui().findByText("您的手机内存使用超过90%，"));
    EXPECT_FALSE(service().deletePhotoReminder()->currentChecker()->isStarted());
}

TEST_F(AutoBackupRemindersTest, WithoutBackgroundRefreshBecomingActiveSwitchesOffAndAsksForIt) {
    platform::Battery::setBackgroundRefreshStatus(platform::BackgroundRefreshStatus::Denied);
    // The button leads to the background refresh page if the prefs scheme is installed, and
    // otherwise to the app's own settings.
    struct Case {
        bool refreshPageInstalled;
        const char* opened;
    };
    for (const Case& c : {Case{false, "app-settings:"}, Case{true, "prefs:root=General&path=AUTO_CONTENT_DOWNLOAD"}}) {
        SCOPED_TRACE(c.opened);
        platform::UrlSchemes::reset();
        platform::UrlSchemes::setInstalled("prefs", c.refreshPageInstalled);
        // Needed in each round, because becoming active in the round before switched automatic
        // backup off.
        service().setEnableAutoBackup(true);
        service().precessApplicationDidBecomeActive();
        EXPECT_FALSE(service().enableAutoBackup());
        ASSERT_TRUE(ui().findByText("开启自动备份"));
        EXPECT_TRUE(ui().findByText("需要先设置开启\"后台应用程序刷新\""));
        EXPECT_TRUE(ui().findByText("取消"));
        ui().tap("设置");
        EXPECT_FALSE(ui().findByText("开启自动备份"));
        // Comparing the whole list also proves that one tap opens exactly one address. The reset
        // at the top of the round keeps the previous address out of it.
        EXPECT_EQ(platform::UrlSchemes::openedURLs(), std::vector<std::string>{c.opened});
    }
    // In the background nothing is shown.
    platform::UrlSchemes::reset();
    backup_reminder_fixture::BackupScreenStage::setActive(false);
    service().setEnableAutoBackup(true);
    service().precessApplicationDidBecomeActive();
    // The switch-off does not depend on the pop-up: in the background the setting still changes,
    // silently.
    EXPECT_FALSE(service().enableAutoBackup());
    EXPECT_FALSE(ui().findByText("开启自动备份"));
}

}  // namespace
