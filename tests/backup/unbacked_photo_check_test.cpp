// The weekly invitation to set up backup while automatic backup is off: the 100-photo thresholds,
// the pop-up and the local notification, the saved invitation date, and the check schedule.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "CmnLib/CLWorkingThread.h"
#include "backup/AssetsLibraryScanner.h"
#include "backup/PhotoAutoBackupChecker.h"
#include "backup_reminder_fixture.h"
#include "support/work_under_way.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/foundation/user_defaults.h"

namespace {

// The albums to check and the photos already backed up, answered at once.
class CheckSource : public PhotoAutoBackupDataSource {
public:
    // Counting the call shows a test that a check got as far as reading the albums, even when it
    // ends there.
    std::optional<std::vector<std::string>> currentPhotoAutoBackupAssetsGroupUrls() override {
        ++groupQueries;
        std::lock_guard lock(mutex);
        return groups;
    }
    // The answer is copied under the lock, but the block runs outside it, so a block that calls
    // back into this source cannot deadlock. The counter rises last: once a test sees it, the
    // block has either returned or been stored for answer().
    void getCurrentPhotoAutoBackupAssetUrls(std::function<void(std::optional<std::vector<std::string>>)> block) override {
        std::optional<std::vector<std::string>> urls;
        {
            std::lock_guard lock(mutex);
            urls = backedUp;
            if (holdAnswer) {
                held = [block, urls] { block(urls); };
                ++backedUpQueries;
                return;
            }
        }
        block(urls);
        ++backedUpQueries;
    }
    // Answers the held question.
    void answer() {
        // The stored block is taken out under the lock and called after its release. If no
        // question was held, only the flag is cleared.
        std::function<void()> pending;
        {
            std::lock_guard lock(mutex);
            pending = std::move(held);
            holdAnswer = false;
        }
        if (pending) pending();
    }

    // Guards the albums, the backed-up list and the held question with its flag, which the test
    // and the checker's threads share. The counters are atomic and are read without it.
    std::mutex mutex;
    std::optional<std::vector<std::string>> groups;
    std::optional<std::vector<std::string>> backedUp;
    std::atomic<int> groupQueries{0};
    std::atomic<int> backedUpQueries{0};
    bool holdAnswer = false;
    // Carries the list as it was when the question came, so later changes to backedUp do not alter
    // the answer.
    std::function<void()> held;
};

// Joins a checker to the source above and to a photo library that the test builds. Time moves only
// when a test advances the clock, so due times can be compared exactly.
class UnbackedPhotoCheckTest : public backup_reminder_fixture::ReminderTest {
protected:
    void SetUp() override {
        ReminderTest::SetUp();
        // A date less than a week old would suppress the invitation in the next test.
        platform::UserDefaults::standard().removeObjectForKey("LastNotifyDate_alice");
        source_ = std::make_shared<CheckSource>();
        checker_ = PhotoAutoBackupChecker::initWithWorkThread(nullptr, source_);
    }
    void TearDown() override {
        checker_->stopCheckService();
        // Work already queued on the check thread has to finish before the checker is released.
        drainCheckThread();
        checker_.reset();
        ReminderTest::TearDown();
    }

    // The empty block is queued behind earlier work and waited for, so that work has run on
    // return. It does not cover scans or blocks posted elsewhere; those need waitUntil or
    // waitForWorkToEnd.
    void drainCheckThread() { checker_->checkWorkThread().perform([] {}, true); }

    // Albums of the library by name ("Camera Roll" is the saved photos).
    std::vector<std::string> albumUrls(const std::vector<std::string>& names) {
        // The result follows the library's order, not that of the names, and a name without an
        // album is left out.
        std::vector<std::string> urls;
        const auto groups = platform::PhotoLibrary(platform::PhotoLibrary::deviceFolder()).groups();
        for (const auto& group : groups)
            for (const auto& name : names)
                if (group->name == name) urls.push_back(group->url);
        return urls;
    }
    // Takes the photos from the first album, so the library must have been made before. An album
    // with fewer photos gives a shorter list.
    std::vector<std::string> assetUrls(std::size_t count) {
        std::vector<std::string> urls;
        const auto groups = platform::PhotoLibrary(platform::PhotoLibrary::deviceFolder()).groups();
        for (const auto& asset : groups.front()->assets)
            if (urls.size() < count) urls.push_back(asset->url);
        return urls;
    }
    // Album addresses are looked up at this call, so makeLibrary has to come first. Without a
    // second argument the source answers with no list at all, not an empty one.
    void watch(const std::vector<std::string>& names, std::optional<std::vector<std::string>> backedUp = {}) {
        std::lock_guard lock(source_->mutex);
        source_->groups = albumUrls(names);
        source_->backedUp = std::move(backedUp);
    }

    // Starts the checker and lets its first check (10 s) run to its end.
    void runFirstCheck() {
        checker_->startCheckService();
        // The timer must be set before the clock moves; otherwise the 10 seconds would count from
        // the advanced time and the check would not fire.
        drainCheckThread();
        clock().advance(PhotoAutoBackupChecker::kFirstCheckDelay);
        drainCheckThread();
    }
    bool invited() { return ui.findByText("您有超过100张照片未备份") != nullptr; }
    static std::optional<platform::Date> lastNotifyDate() {
        return platform::UserDefaults::standard().dateForKey("LastNotifyDate_alice");
    }

    std::shared_ptr<CheckSource> source_;
    std::shared_ptr<PhotoAutoBackupChecker> checker_;
};

TEST_F(UnbackedPhotoCheckTest, MoreThanAHundredUnbackedPhotosWhileActiveShowThePopUpThatOpensTheBackupScreen) {
    // 101 is the smallest number above the limit, and with no backed-up list all of them count as
    // unbacked.
    makeLibrary(101);
    watch({"Camera Roll"});
    runFirstCheck();
    ASSERT_TRUE(waitUntil([&] { return invited(); }));
    EXPECT_TRUE(ui.findByText("相册备份"));
    EXPECT_TRUE(ui.findByText("取消"));
    ASSERT_TRUE(lastNotifyDate());
    EXPECT_EQ(lastNotifyDate()->secondsSince1970, platform::currentDate().secondsSince1970);
    EXPECT_TRUE(platform::LocalNotificationCenter::scheduledLocalNotifications().empty());
    // The next check a week after this one.
    ASSERT_TRUE(checker_->nextCheckTime());
    // The clock has stood still since the check ran, so the current time is also the time of that
    // check.
    EXPECT_EQ(*checker_->nextCheckTime(), platform::Clock::current().now() + PhotoAutoBackupChecker::kCheckInterval);

    ui.tap("设置备份");
    EXPECT_FALSE(invited());
    ASSERT_TRUE(std::dynamic_pointer_cast<PhotoBackUpViewController>(topScreen()));
    EXPECT_EQ(stage_->navigation->viewControllers().size(), 2u);

    // Opened again while the backup screen is on top: nothing more is pushed.
    openBackupScreen(BackupScreen::PhotoBackUp);
    EXPECT_EQ(stage_->navigation->viewControllers().size(), 2u);
}

// The backup screen names the folder this device backs up into.
TEST_F(UnbackedPhotoCheckTest, TheBackupScreenNamesTheFolderThisDeviceBacksUpInto) {
    for (const char* device : {"phone", "tablet"}) {
        SCOPED_TRACE(device);
        // The device is chosen before the screen is built, so each pass reads the text of a fresh
        // screen.
        platform::ui::Screen::main().selectDevice(device);
        const auto screen = std::make_shared<PhotoBackUpViewController>();
        const std::string folder = std::string(device) == "tablet" ? "iPad相册" : "iPhone相册";
        EXPECT_EQ(screen->autoBackupItem().descriptionText,
                  "接入Wi-Fi且电量高于20%时将自动备份照片到：云盘/我的相册/" + folder);
    }
    // The main screen is shared, so the choice would otherwise carry over into later tests.
    platform::ui::Screen::main().selectDevice("phone");
}

TEST_F(UnbackedPhotoCheckTest, InTheBackgroundTheInvitationIsADailyLocalNotificationReplacingTheLastOne) {
    makeLibrary(101);
    watch({"Camera Roll"});
    setActive(false);
    runFirstCheck();
    ASSERT_TRUE(waitUntil([] { return !platform::LocalNotificationCenter::scheduledLocalNotifications().empty(); }));
    auto scheduled = platform::LocalNotificationCenter::scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    const auto first = scheduled.front();
    EXPECT_EQ(first->alertBody, "您有超过100张照片未备份");
    EXPECT_EQ(first->alertAction, "相册备份");
    EXPECT_EQ(first->soundName, platform::UILocalNotificationDefaultSoundName);
    EXPECT_EQ(first->repeatInterval, platform::LocalNotification::Repeat::Day);
    EXPECT_FALSE(first->fireDate);
    EXPECT_EQ(first->userInfo.at("LocalNotificationAction").toInt(), 1);
    EXPECT_FALSE(invited());
    // The notification saves the date just as the pop-up does, so the week's pause holds for both.
    EXPECT_TRUE(lastNotifyDate());

    // The next invitation (here after a restart, a week later) replaces it.
    platform::UserDefaults::standard().removeObjectForKey("LastNotifyDate_alice");
    // Stopping makes the next start wait 10 seconds again; without it the check would be a week
    // away and runFirstCheck would not reach it.
    checker_->stopCheckService();
    runFirstCheck();
    ASSERT_TRUE(waitUntil([&] {
        const auto now = platform::LocalNotificationCenter::scheduledLocalNotifications();
        // The count alone would already be met by the old notification, so the entry itself must
        // differ.
        return now.size() == 1 && now.front() != first;
    }));
}

TEST_F(UnbackedPhotoCheckTest, AHundredPhotosOrAHundredUnbackedShowNothing) {
    struct Case {
        const char* name;
        int photos;
        std::size_t backedUp;
        bool scans;
    };
    // 100 photos do not exceed the limit, so the backed-up list is never asked for. With 101
    // photos and 100 backed up the scan runs, but leaves 1 photo, too few to invite.
    for (const Case& c : {Case{"100 photos: no scan", 100, 0, false}, Case{"101 photos, 100 backed up", 101, 100, true}}) {
        SCOPED_TRACE(c.name);
        // Photos from the previous case would otherwise add to this one's count.
        platform::fs::removeItem(home() + "/Photos");
        makeLibrary(c.photos);
        watch({"Camera Roll"}, assetUrls(c.backedUp));
        source_->backedUpQueries = 0;
        runFirstCheck();
        if (c.scans) {
            // Only the scanning case has an event to wait for; the other relies on all work having
            // ended before the counter is read.
            ASSERT_TRUE(waitUntil([&] { return source_->backedUpQueries == 1; }));
        }
        drainCheckThread();
        ASSERT_TRUE(testsupport::waitForWorkToEnd());
        EXPECT_EQ(source_->backedUpQueries, c.scans ? 1 : 0);
        EXPECT_EQ(checker_->assetsScanner()->scanningNum(), 0);
        EXPECT_FALSE(invited());
        EXPECT_FALSE(lastNotifyDate());
        // Lets the next case's check come after 10 seconds instead of a week.
        checker_->stopCheckService();
    }
}

TEST_F(UnbackedPhotoCheckTest, ScheduleTenSecondsThenWeeklyAndNoCheckWithinAWeekOfTheLastInvitation) {
    makeLibrary(101);
    watch({"Camera Roll"});
    const double start = platform::Clock::current().now();
    checker_->startCheckService();
    drainCheckThread();
    EXPECT_EQ(checker_->nextCheckTime(), start + 10);
    // A second start replaces the pending first check by a weekly one.
    checker_->startCheckService();
    drainCheckThread();
    EXPECT_EQ(checker_->nextCheckTime(), start + PhotoAutoBackupChecker::kCheckInterval);
    // A stop forgets the timer: the next start waits 10 s again.
    checker_->stopCheckService();
    drainCheckThread();
    EXPECT_TRUE(checker_->cancelCheck());
    EXPECT_FALSE(checker_->nextCheckTime());
    checker_->startCheckService();
    drainCheckThread();
    EXPECT_FALSE(checker_->cancelCheck());
    // The clock has not moved since start was read, so the new timer falls on the same moment as
    // the very first one.
    EXPECT_EQ(checker_->nextCheckTime(), start + 10);

    // An invitation 6 days 23 hours ago: the check reads the albums and stops there.
    platform::UserDefaults::standard().setObject(
        platform::Value(platform::Date{start - PhotoAutoBackupChecker::kCheckInterval + 3600}), "LastNotifyDate_alice");
    clock().advance(10);
    drainCheckThread();
    // Three starts led to a single check, so the replaced and stopped timers did not fire.
    EXPECT_EQ(source_->groupQueries, 1);
    EXPECT_EQ(checker_->assetsScanner()->scanningNum(), 0);
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    EXPECT_EQ(source_->backedUpQueries, 0);
    EXPECT_FALSE(invited());
    // A check that ends early because of a recent invitation still schedules the next one.
    EXPECT_EQ(checker_->nextCheckTime(), start + 10 + PhotoAutoBackupChecker::kCheckInterval);

    // Stopped while the check waits for the backed-up photos: nothing is shown.
    platform::UserDefaults::standard().removeObjectForKey("LastNotifyDate_alice");
    {
        std::lock_guard lock(source_->mutex);
        source_->holdAnswer = true;
    }
    // The pending check is a week away; a stop and a start bring it back to 10 seconds.
    checker_->stopCheckService();
    checker_->startCheckService();
    drainCheckThread();
    clock().advance(10);
    // The source raises this count after storing the block, so answer() is sure to find it.
    ASSERT_TRUE(waitUntil([&] { return source_->backedUpQueries == 1; }));
    checker_->stopCheckService();
    // The stop must have taken effect on the check thread before the answer arrives, or the test
    // would not cover a late answer.
    drainCheckThread();
    source_->answer();
    drainCheckThread();
    ASSERT_TRUE(testsupport::waitForWorkToEnd());
    EXPECT_FALSE(invited());
    // A date saved here would hold back the next real invitation for a week.
    EXPECT_FALSE(lastNotifyDate());
}

TEST_F(UnbackedPhotoCheckTest, TheScannerCollectsAnAssetOfTwoAlbumsOnceAndCallsBackOnce) {
    makeLibrary(101, 101);   // every photo is in "Trip" and in the saved photos
    auto scanner = std::make_shared<AssetsLibraryScanner>();
    std::mutex mutex;
    std::vector<std::size_t> results;
    CLWorkingThread thread("ScanTest");
    // Waiting for this block means startScan has returned before scanningNum is polled, so a zero
    // cannot stem from a scan not yet begun.
    thread.perform([&] {
        scanner->startScan(albumUrls({"Camera Roll", "Trip"}), [&](const auto& assets) {
            std::lock_guard lock(mutex);
            results.push_back(assets.size());
        });
    }, true);
    ASSERT_TRUE(waitUntil([&] { return scanner->scanningNum() == 0; }));
    std::lock_guard lock(mutex);
    // The two albums hold 202 entries for 101 photos. Counting them twice would give 202, and a
    // second callback would add another element.
    EXPECT_EQ(results, std::vector<std::size_t>{101});
}

}  // namespace
