// The daily storage reading and the proposal to delete backed-up photos: the 10 % threshold, the
// pop-up and the local notification, the reading schedule and its saved date.
#include <gtest/gtest.h>

#include "CmnLib/CmnFunc.h"
#include "backup/DeleteBackupPhotoReminder.h"
#include "backup/SpaceChecker.h"
#include "backup/screens/BackupedAssetListWorkerViewController.h"
#include "backup_reminder_fixture.h"
#include "support/work_under_way.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/foundation/user_defaults.h"

namespace {

// Runs the storage reminder against a clock moved by hand and an overridden amount of free space.
// A test either hands figures straight to the reminder or starts the service and advances the
// clock to the scheduled reading, then looks for a pop-up or a local notification. The saved check
// date links the parts: a reading writes it, and the checker derives its next wait from it. That
// date and the free space outlive a single test, so they are reset around each one. Results reach
// the main loop later, so a test settles or waits before it asserts.
class StorageReminderTest : public backup_reminder_fixture::ReminderTest {
protected:
    // With no saved date the first reading is due after 10 seconds, which the daily reading test
    // relies on.
    void SetUp() override {
        ReminderTest::SetUp();
        platform::UserDefaults::standard().removeObjectForKey("LastSpaceCheckDate_alice");
        reminder_ = DeleteBackupPhotoReminder::create();
    }
    // The service is stopped while the reminder still exists, and the override is lifted so that
    // later tests see the real free space.
    void TearDown() override {
        reminder_->stopRemindService();
        reminder_.reset();
        platform::fs::overrideFreeSpace(std::nullopt);
        ReminderTest::TearDown();
    }

    // Looks only at the screen. The local notification carries the same text but does not count
    // here.
    bool proposed() { return ui.findByText("您的手机内存使用超过90%，") != nullptr; }
    // Runs the main loop until the reading's work and what it posted to the main loop have run.
    static void settleMain() { ASSERT_TRUE(testsupport::waitForWorkToEnd()); }
    static std::optional<platform::Date> lastCheckDate() {
        return platform::UserDefaults::standard().dateForKey("LastSpaceCheckDate_alice");
    }
    // A failed query becomes 0, which the daily reading test rejects before it computes with it.
    static std::uint64_t totalSpace() { return platform::fs::totalSpace(CmnFunc::getDocumentDirectory()).value_or(0); }

    std::shared_ptr<DeleteBackupPhotoReminder> reminder_;
};

TEST_F(StorageReminderTest, LessThanTenPercentFreeProposesDeletionInWholePercent) {
    struct Case {
        std::int64_t free;
        std::int64_t total;
        bool proposes;
    };
    // The limit is strict: 10 of 100 is exactly 10 % and stays silent, while 99 of 1000 is 9.9 %
    // and must propose, so rounding to the nearest percent would fail. A total of zero or below
    // also has to propose.
    for (const Case& c : {Case{10, 100, false}, Case{99, 1000, true}, Case{0, 0, true}, Case{50, 100, false},
                          Case{5, -1, true}}) {
        SCOPED_TRACE(std::to_string(c.free) + " of " + std::to_string(c.total));
        reminder_->didObtainFreeSpace(c.free, c.total);
        settleMain();
        EXPECT_EQ(proposed(), c.proposes);
        // A pop-up left open would make the next case see a proposal it did not cause.
        reminder_->stopRemindService();   // closes the pop-up
        EXPECT_FALSE(proposed());
    }
}

TEST_F(StorageReminderTest, TheDailyReadingShowsThePopUpThatOpensTheBackedUpPhotoList) {
    ASSERT_GT(totalSpace(), 1000u);
    // Multiplying before dividing keeps the fraction in integer arithmetic: a total of 1000000
    // gives 99000.
    platform::fs::overrideFreeSpace(totalSpace() * 99 / 1000);   // 9.9 % free
    const double start = platform::Clock::current().now();
    reminder_->startRemindService();
    // The time stays empty until the first reading has been scheduled, so it must not be
    // dereferenced earlier.
    ASSERT_TRUE(waitUntil([&] { return reminder_->currentChecker()->nextCheckTime().has_value(); }));
    EXPECT_EQ(*reminder_->currentChecker()->nextCheckTime(), start + 10);
    clock().advance(10);
    ASSERT_TRUE(waitUntil([&] { return proposed(); }));
    EXPECT_TRUE(ui.findByText("建议删除已备份照片，释放内存"));
    EXPECT_TRUE(ui.findByText("取消"));
    ASSERT_TRUE(lastCheckDate());
    EXPECT_EQ(lastCheckDate()->secondsSince1970, start + 10);
    // The next reading counts from the moment this one ran, not from the start of the service.
    EXPECT_EQ(reminder_->currentChecker()->nextCheckTime(), start + 10 + DeleteBackupPhotoReminder::kCheckInterval);
    EXPECT_TRUE(platform::LocalNotificationCenter::scheduledLocalNotifications().empty());

    ui.tap("删除照片");
    EXPECT_FALSE(proposed());
    const auto list = std::dynamic_pointer_cast<BackupedAssetListWorkerViewController>(topScreen());
    ASSERT_TRUE(list);
    list->loadViewIfNeeded();
    EXPECT_EQ(list->title(), "删除已备份照片");

}

TEST_F(StorageReminderTest, InTheBackgroundTheProposalIsALocalNotificationWithOnePercentSign) {
    setActive(false);
    reminder_->didObtainFreeSpace(1, 100);
    // The first notification must be there before the second proposal, or the count of one below
    // would not prove a replacement.
    ASSERT_TRUE(waitUntil([] { return !platform::LocalNotificationCenter::scheduledLocalNotifications().empty(); }));
    reminder_->didObtainFreeSpace(1, 100);
    settleMain();
    const auto scheduled = platform::LocalNotificationCenter::scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1u);   // the second replaced the first
    EXPECT_EQ(scheduled[0]->alertBody, "您的手机内存使用超过90%，");
    EXPECT_EQ(scheduled[0]->alertAction, "相册备份");
    EXPECT_EQ(scheduled[0]->repeatInterval, platform::LocalNotification::Repeat::Day);
    EXPECT_EQ(scheduled[0]->userInfo.at("LocalNotificationAction").toInt(), 2);
    EXPECT_FALSE(proposed());

    // Signed out at proposal time: nothing.
    platform::LocalNotificationCenter::cancelAllLocalNotifications();
    // The earlier notification is cancelled first, so an empty list here means that the proposal
    // without a user added none.
    APIUtil::setUserInfo(nullptr);
    reminder_->didObtainFreeSpace(1, 100);
    settleMain();
    EXPECT_TRUE(platform::LocalNotificationCenter::scheduledLocalNotifications().empty());
}

TEST_F(StorageReminderTest, TheFirstReadingWaitsForTheRestOfTheIntervalSinceTheLastOne) {
    const auto checker = SpaceChecker::initWithCheckInteval(86400);
    const double now = platform::currentDate().secondsSince1970;
    struct Case {
        std::optional<double> ago;
        double wait;
    };
    // The wait is the interval minus the elapsed time, but at least 10 seconds: 20 hours ago
    // leaves 4 hours, 86395 seconds ago leaves 5 and is raised to 10, 86389 seconds ago leaves 11
    // and stays.
    for (const Case& c : {Case{std::nullopt, 10}, Case{20 * 3600, 4 * 3600}, Case{86400 - 5, 10}, Case{86400 - 11, 11}}) {
        if (c.ago)
            platform::UserDefaults::standard().setObject(platform::Value(platform::Date{now - *c.ago}), "LastSpaceCheckDate_alice");
        else
            platform::UserDefaults::standard().removeObjectForKey("LastSpaceCheckDate_alice");
        EXPECT_EQ(checker->getCheckTime(), c.wait) << c.ago.value_or(-1);
    }
    // Zero and negative intervals fall back to the default.
    EXPECT_EQ(SpaceChecker::initWithCheckInteval(0)->currentCheckInveval(), SpaceChecker::kDefaultInterval);
    EXPECT_EQ(SpaceChecker::initWithCheckInteval(-5)->currentCheckInveval(), SpaceChecker::kDefaultInterval);

    // Without a user tag nothing is read: the first reading after 10 s.
    APIUtil::setUserInfo(nullptr);
    // The last case left a date that would give 11 seconds, so 10 shows it was not used.
    EXPECT_EQ(checker->getCheckTime(), 10);
}

}  // namespace

namespace {

TEST_F(StorageReminderTest, ABackupScreenReplacesTheStackAboveTheRoot) {
    openBackupScreen(BackupScreen::BackupedAssetList);
    openBackupScreen(BackupScreen::PhotoBackUp);
    // The second took the list off and pushed the backup screen.
    EXPECT_TRUE(std::dynamic_pointer_cast<PhotoBackUpViewController>(topScreen()));
    // The root and the backup screen; with the list still on the stack there would be three.
    EXPECT_EQ(stage_->navigation->viewControllers().size(), 2u);
}

}  // namespace
