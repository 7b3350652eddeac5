// The automatic backup service against the emulator on the manual clock: settings and their
// defaults, the default album, new photos backed up, the conditions that pause and resume it,
// background fetch and entering the background, and local deletion.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backup/PhotoAutoBackupService.h"
#include "backup_upload_fixture.h"
#include "platform/device/battery.h"
#include "platform/device/photo_authorization.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/reachability.h"
#include "platform/ui/application_delegate.h"
#include "storage/Util.h"
#include "support/hang_guard.h"

namespace {

using backup_upload_fixture::BackupUploadTest;
using testing::HasSubstr;

// Drives the process-wide service and records each pending count it announces. Tests compare that
// record with the emulator's request counts, which shows both that a photo was uploaded and that
// listeners were told. Stored settings are cleared before each test, since the service outlives
// the fixture.
class AutoBackupServiceTest : public BackupUploadTest {
protected:
    void SetUp() override {
        BackupUploadTest::SetUp();
        // As the service left it when it was made with auto backup on.
        platform::Battery::setMonitoringEnabled(true);
        for (const char* key : {"EnableAutoBackup_alice", "SupportedNetworkType_alice", "UserActionBackupState_alice",
                                "IgnoreAssetOptionKey_alice", "AutoBackupCondition_alice", "LastBackupDateKey_alice"}) {
            platform::UserDefaults::standard().removeObjectForKey(key);
        }
        // The getters re-read the settings of this sign-in into the service.
        service().enableAutoBackup();
        service().supportNetWorkType();
        service().autoBackupCondition();
        service().ignoreAssetOption();
        service().userActionBackupState();
        // The observer captures this fixture and stays registered as long as the token lives. The
        // list has a mutex because a notification may arrive on another thread than the test's.
        countToken_ = platform::NotificationCenter::defaultCenter().observe(
            UMPhotoAutoBackupChangeNotification, nullptr, [this](const platform::Notification& note) {
                std::lock_guard lock(countMutex_);
                counts_.push_back(note.userInfo.at(UMPhotoBackupCountKey).toInt());
            });
    }

    void TearDown() override {
        // The token goes first, so no notification reaches the fixture's list while the rest is
        // taken down. The member order would not do this: the token is declared before the mutex
        // and the list, so it would be destroyed after them.
        countToken_.reset();
        service().stopTimer();
        BackupUploadTest::TearDown();
        // Waits for blocks still queued on the service's thread before the battery and network
        // simulation is reset beneath them.
        service().workThread().perform([] {}, true);
        platform::Battery::reset();
        platform::Reachability::reset();
    }

    static PhotoAutoBackupService& service() { return PhotoAutoBackupService::instance(); }

    // Returns a copy, so callers can search it without holding the lock while further counts come
    // in.
    std::vector<std::int64_t> counts() {
        std::lock_guard lock(countMutex_);
        return counts_;
    }
    void clearCounts() {
        std::lock_guard lock(countMutex_);
        counts_.clear();
    }
    bool lastCountIs(std::int64_t count) {
        const auto seen = counts();
        // An empty list is no match, so after clearCounts a test really waits for a new
        // announcement, even when it expects 0.
        return !seen.empty() && seen.back() == count;
    }

    // Signs the service in as the shell does on first use, and waits until it runs with the two
    // photos of the saved-photos album backed up.
    void startService() {
        // The album to watch is named before the service is initialised, so the start already has
        // something to watch.
        service().starWatchDefualtAssestGroup(16);
        service().InitService();
        // On failure the state, the prepared flag and the watcher's state are printed, with -1
        // standing for no watcher, to show how far the start got.
        ASSERT_TRUE(waitFor([] { return service().serviceState() == PhotoAutoBackupService::Running; }))
            << service().serviceState() << " prepared " << service().bWatchPrepare() << " watcher "
            << (service().watcher() ? service().watcher()->watchState() : -1);
        // Running does not mean finished. Tests rely on starting with two commits and nothing
        // pending, so that one more photo makes exactly three.
        ASSERT_TRUE(waitFor([&] { return emulator().requestCount(kCommitPath) >= 2 && service().getPhotoBackupCount() == 0; }));
    }

    std::shared_ptr<void> countToken_;
    std::mutex countMutex_;
    std::vector<std::int64_t> counts_;
};

TEST_F(AutoBackupServiceTest, DefaultsThenTheSavedPhotosAlbumIsWatchedAndANewPhotoIsBackedUp) {
    // With the stored keys removed, these are the values the service falls back to: automatic
    // backup on, the rest 0.
    EXPECT_TRUE(service().enableAutoBackup());
    EXPECT_EQ(service().supportNetWorkType(), 0);
    EXPECT_EQ(service().ignoreAssetOption(), 0u);
    EXPECT_EQ(service().autoBackupCondition(), 0u);
    EXPECT_EQ(service().userActionBackupState(), 0);

    startService();
    ASSERT_TRUE(service().watchGroups());
    EXPECT_EQ(*service().watchGroups(), std::vector<std::string>{album_->url});
    // The handoff is captured by value and its copies share one result: the callback sets its copy
    // and the test reads this one. An answer arriving after the test has ended still has somewhere
    // to go.
    const testsupport::Handoff<std::optional<std::vector<std::string>>> stored;
    service().GetCurWatchGroups(true, [&, stored](std::optional<std::vector<std::string>> urls) { stored.set(urls); });
    EXPECT_EQ(stored.get(), std::optional(std::vector<std::string>{album_->url}));
    EXPECT_TRUE(platform::UserDefaults::standard().dateForKey("LastBackupDateKey_alice"));

    // Drops the counts of the first backup, so the 1 and the 0 looked for below can only come from
    // the new photo.
    clearCounts();
    const std::string photo = home() + "/IMG_0100.JPG";
    writePhoto(photo);
    ASSERT_TRUE(platform::PhotoLibrary::importPhoto(platform::PhotoLibrary::deviceFolder(), photo));
    // Two commits came from the start, the third is the new photo's. The last announced count must
    // also be back at 0, or the list read next could be incomplete.
    ASSERT_TRUE(waitFor([&] { return emulator().requestCount(kCommitPath) == 3 && lastCountIs(0); }));
    EXPECT_EQ(emulator().lastRequest(kCreatePath)->param("opertype"), "2");
    const auto seen = counts();
    // The photo has to be announced as pending before it is done: a list holding nothing but 0
    // would mean listeners never saw the backup begin.
    EXPECT_NE(std::find(seen.begin(), seen.end(), 1), seen.end());
    EXPECT_EQ(service().getPhotoBackupCount(), 0);
}

// Switched on with no photo backup guide gone through (a tablet has none): without access to the
// photos the service stops and says why; with it, it watches the saved photos and backs them up.
TEST_F(AutoBackupServiceTest, SwitchedOnWithoutAccessToThePhotosItStopsAndSaysWhy) {
    // Without this mark the service has to set up the default album by itself when it is switched
    // on.
    platform::UserDefaults::standard().removeObjectForKey(kDefaultAlbumSetUpKey);
    // Reading the library and reporting the authorisation status are simulated separately, so both
    // are set here and both are put back at the end.
    platform::PhotoLibrary::setAccessRefused(true);
    platform::PhotoLibraryAuthorization::setStatus(2);
    service().setEnableAutoBackup(true);
    ASSERT_TRUE(waitFor([] { return service().stopReason() == std::optional<std::string>(kNoPhotoAccessReason); }));
    EXPECT_EQ(service().serviceState(), PhotoAutoBackupService::Stopped);
    // A set-up that failed must not be marked as done, or a later start with access would skip it.
    EXPECT_FALSE(Util::isSaveDefineKey(kDefaultAlbumSetUpKey));
    EXPECT_EQ(emulator().requestCount(kCreatePath), 0);
    platform::PhotoLibrary::setAccessRefused(false);
    platform::PhotoLibraryAuthorization::setStatus(kPhotoAccessAuthorised);
    // The service outlives the test, so it is stopped explicitly and its thread drained once
    // access is back.
    service().StopService();
    service().workThread().perform([] {}, true);
}

TEST_F(AutoBackupServiceTest, SwitchedOnWithoutTheGuideItWatchesTheSavedPhotosAndBacksThemUp) {
    platform::UserDefaults::standard().removeObjectForKey(kDefaultAlbumSetUpKey);
    // Switching on is the whole trigger here: neither the album choice nor the initialisation used
    // by startService is called.
    service().setEnableAutoBackup(true);
    ASSERT_TRUE(waitFor([&] { return emulator().requestCount(kCommitPath) >= 2 && service().getPhotoBackupCount() == 0; }));
    EXPECT_EQ(service().serviceState(), PhotoAutoBackupService::Running);
    EXPECT_EQ(service().watchGroups(), std::optional(std::vector<std::string>{album_->url}));
    // The counterpart of the refused case: the mark is written once the album is set up, and no
    // stop reason remains.
    EXPECT_TRUE(Util::isSaveDefineKey(kDefaultAlbumSetUpKey));
    EXPECT_EQ(service().stopReason(), std::nullopt);
}

TEST_F(AutoBackupServiceTest, MobileDataPausesUntilAllowedAndTheBatteryRulesHold) {
    startService();
    clearCounts();
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWWAN);
    ASSERT_TRUE(poll([] { return service().serviceState() == PhotoAutoBackupService::Paused; }));
    // The list was cleared before the network changed, so this needs a fresh announcement of 0
    // made since then.
    EXPECT_TRUE(poll([&] { return lastCountIs(0); }));
    EXPECT_FALSE(service().canUseNetWork());
    // Allowing mobile data has to resume the paused service by itself; the test does not start it
    // again.
    service().setSupportNetWorkType(1);
    ASSERT_TRUE(poll([] { return service().serviceState() == PhotoAutoBackupService::Running; }));
    EXPECT_TRUE(service().canUseNetWork());

    using platform::BatteryState;
    struct Case {
        BatteryState state;
        double level;
        bool tooLow;
        bool mustCharge;
    };
    // Turns on the rule that backup needs a charger. The table then checks it separately from the
    // low battery rule, which applies whether or not this one is set.
    service().setAutoBackupCondition(1);
    // The battery limit is exclusive: unplugged at 0.19 is too low, at 0.2 it is not. Charging
    // lifts both rules, even at 0.05. An unknown state counts as not charging, so at 0.5 the level
    // is fine but a charger is still required.
    for (const Case& c : {Case{BatteryState::Unplugged, 0.19, true, true}, Case{BatteryState::Unplugged, 0.2, false, true},
                          Case{BatteryState::Charging, 0.05, false, false}, Case{BatteryState::Full, 1.0, false, false},
                          Case{BatteryState::Unknown, 0.5, false, true}}) {
        platform::Battery::setDeviceState(c.state);
        platform::Battery::setDeviceLevel(c.level);
        EXPECT_EQ(service().batteryTooLow(), c.tooLow) << static_cast<int>(c.state) << " " << c.level;
        EXPECT_EQ(service().shouldCharge(), c.mustCharge) << static_cast<int>(c.state);
    }
    // While charging the service runs; unplugged with the charging rule it pauses.
    platform::Battery::setDeviceState(BatteryState::Charging);
    ASSERT_TRUE(poll([] { return service().serviceState() == PhotoAutoBackupService::Running; }));
    // The level is still 0.5 from the last case, so the pause comes from the charging rule and not
    // from a low battery.
    platform::Battery::setDeviceState(BatteryState::Unplugged);
    ASSERT_TRUE(poll([] { return service().serviceState() == PhotoAutoBackupService::Paused; }));

    service().setEnableAutoBackup(false);
    // The device is still unplugged, which required charging a moment ago. With automatic backup
    // off the rule no longer applies.
    EXPECT_FALSE(service().shouldCharge());
    EXPECT_FALSE(service().batteryTooLow());
    EXPECT_TRUE(poll([] { return service().serviceState() == PhotoAutoBackupService::Stopped; }));
}

TEST_F(AutoBackupServiceTest, BackgroundFetchAnswersOnceItsOutcomeIsKnownWithItsReason) {
    using platform::ui::BackgroundFetchResult;
    startService();
    // Held by the answer too: a fetch left waiting by a failed check writes into nothing of this stack.
    const auto answer = std::make_shared<std::optional<BackgroundFetchResult>>();
    // The same optional serves every fetch in this test. Resetting it before a step makes any
    // later value proof of a new answer.
    auto& result = *answer;
    const auto fetch = [answer] { service().precessApplication([answer](BackgroundFetchResult r) { *answer = r; }); };
    // Nothing pending: the first scanning check finds the backup done and answers failed then,
    // long before the limit. The log says why.
    testing::internal::CaptureStderr();
    fetch();
    // The answer must not come from within the call: it waits for the first scanning check, five
    // seconds later.
    EXPECT_FALSE(result);
    advanceWhenDone(5);
    ASSERT_TRUE(poll([&] { return result.has_value(); }));
    EXPECT_EQ(*result, BackgroundFetchResult::Failed);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("background fetch: the backup is done, nothing pending\n"));
    EXPECT_FALSE(service().hasScanningCheck());
    // The limit of the answered fetch answers nothing more.
    result.reset();
    // Moves past the 29 s limit of the fetch already answered. A limit left armed would fill the
    // emptied result again.
    advanceWhenDone(30);
    settle();
    EXPECT_FALSE(result);

    // One photo pending (its upload held): the backup goes on, so the fetch waits for its limit,
    // then answers new data.
    emulator().holdAnswers(kCreatePath, true);
    const std::string photo = home() + "/IMG_0200.JPG";
    writePhoto(photo);
    ASSERT_TRUE(platform::PhotoLibrary::importPhoto(platform::PhotoLibrary::deviceFolder(), photo));
    // The photo must be counted as pending before the fetch starts. Otherwise the first check
    // would find nothing to do and answer failed, as above.
    ASSERT_TRUE(waitFor([] { return service().getPhotoBackupCount() == 1; }));
    testing::internal::CaptureStderr();
    fetch();
    // (The clock moves without waiting for the held upload.)
    for (int i = 0; i < 5; ++i) advanceWhenDone(5);
    EXPECT_FALSE(result);
    // Five steps of 5 s make 25 s, still without an answer. Another 4.1 s gives 29.1 s, just past
    // the limit of 29 s.
    advanceAndRun(4.1);
    ASSERT_TRUE(poll([&] { return result.has_value(); }));
    EXPECT_EQ(*result, BackgroundFetchResult::NewData);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("background fetch: the 29 s limit passed, 1 pending\n"));
    // Holding is switched off before the held request is released, so later create requests are
    // answered normally. The pending count then returns to 0, which the refusal cases below rely
    // on.
    emulator().holdAnswers(kCreatePath, false);
    emulator().releaseHeldRequests();
    ASSERT_TRUE(waitFor([] { return service().getPhotoBackupCount() == 0; }));

    // Answered failed at once, with the reason no backup can run.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* outcome;
    };
    // The cases build on each other, so their order matters. Each one removes the previous
    // obstacle before adding its own, except the last: background refresh is still denied there,
    // which shows that automatic backup being off is reported first.
    const Case cases[] = {
        {"mobile data", [] { platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWWAN); },
         "no Wi-Fi (mobile data not allowed)"},
        {"low battery",
         [] {
             // Wi-Fi comes back first, or the network reason would still be the one logged.
             platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
             platform::Battery::setDeviceState(platform::BatteryState::Unplugged);
             platform::Battery::setDeviceLevel(0.1);
         },
         "the battery is too low"},
        {"refresh denied",
         [] {
             // Charging lifts the low battery rule although the level stays at 0.1.
             platform::Battery::setDeviceState(platform::BatteryState::Charging);
             platform::Battery::setBackgroundRefreshStatus(platform::BackgroundRefreshStatus::Denied);
         },
         "background app refresh is off, nothing pending"},
        {"auto backup off", [] { service().setEnableAutoBackup(false); }, "auto backup is off"},
    };
    for (const auto& c : cases) {
        c.arrange();
        result.reset();
        testing::internal::CaptureStderr();
        fetch();
        const std::string log = testing::internal::GetCapturedStderr();
        // The clock is not moved after the fetch: where no backup can run, the answer has to be
        // there when the call returns.
        ASSERT_TRUE(result) << c.name;
        EXPECT_EQ(*result, BackgroundFetchResult::Failed) << c.name;
        // The closing line break makes the reason match to its end, so a longer message that
        // merely begins the same way fails.
        EXPECT_THAT(log, HasSubstr(std::string("background fetch: ") + c.outcome + "\n")) << c.name;
        EXPECT_FALSE(service().hasScanningCheck()) << c.name;
    }
    platform::Battery::setBackgroundRefreshStatus(platform::BackgroundRefreshStatus::Available);
}

TEST_F(AutoBackupServiceTest, EnteringTheBackgroundTwiceMakesOneScanningCheck) {
    startService();
    service().didEnterBackground();
    service().didEnterBackground();
    EXPECT_TRUE(service().hasScanningCheck());
    // Read after both calls, so the difference counts the checks that run from here on. Two armed
    // timers would add 2 instead of 1.
    const auto before = service().scanningCheckCount();
    advanceAndRun(5);
    ASSERT_TRUE(runMainUntil([&] { return !service().hasScanningCheck(); }));
    EXPECT_EQ(service().scanningCheckCount(), before + 1);
    service().precessApplicationDidBecomeActive();
    EXPECT_FALSE(service().hasScanningCheck());
}

TEST_F(AutoBackupServiceTest, DeletingBackedUpPhotosAnswersOncePerCallAndKeepsRefusedRecords) {
    startService();
    // With nothing to delete the callback still has to come, with code 2, and the service must not
    // stay marked as deleting.
    const testsupport::Handoff<std::int32_t> empty;
    service().deleteAssetUrls({}, [&, empty](std::int32_t code) { empty.set(code); });
    EXPECT_EQ(empty.get(), 2);
    EXPECT_FALSE(service().isLocalAssetsDeleting());

    const std::vector<std::string> urls{asset(0)->url};
    // Refusal comes first because it leaves the photo and its record in place for the second
    // round. After an allowed deletion there would be nothing left to refuse.
    for (const bool allow : {false, true}) {
        const testsupport::Handoff<std::int32_t> first;
        service().deleteAssetUrls(urls, [&, first](std::int32_t code) { first.set(code); });
        // Waits until the library holds the request unanswered. This keeps the first deletion
        // open, so the second call is certain to overlap it.
        ASSERT_TRUE(platform::PhotoLibrary::waitForPendingDeletion(testsupport::kHangLimitSeconds));
        const testsupport::Handoff<std::int32_t> second;
        service().deleteAssetUrls(urls, [&, second](std::int32_t code) { second.set(code); });
        // The overlapping call is turned away with code 1 at once, while the first callback still
        // waits for the user's answer.
        EXPECT_EQ(second.get(), 1);
        ASSERT_TRUE(platform::PhotoLibrary::answerPendingDeletion(allow));
        // Allowed gives 0. Refused gives 2, the same code as an empty list.
        EXPECT_EQ(first.get(), allow ? 0 : 2);
        // The record is removed on the data center's working queue. The empty block lets that
        // finish before the record is looked up.
        PhotoBackupDataCenter::instance().workingQueue()->sync([] {});
        EXPECT_EQ(recordOf(asset(0)).has_value(), !allow) << allow;
        EXPECT_FALSE(service().isLocalAssetsDeleting());
    }
}

}  // namespace

namespace {

// Tests the request for the newest picture of a cloud folder, its cache file and its retry. That
// work uses the service's idle thread, so TearDown drains that thread rather than the work thread.
class NewestCloudPhotoTest : public BackupUploadTest {
protected:
    void TearDown() override {
        BackupUploadTest::TearDown();
        PhotoAutoBackupService::instance().idleThread().perform([] {}, true);
    }
    static constexpr const char* kListPath = "/listFiles.action";

    // The newest-photo requests for the folder (other components list folders meanwhile).
    std::vector<emu::RecordedRequest> folderRequests(std::int64_t folder) {
        std::vector<emu::RecordedRequest> found;
        for (auto& request : emulator().requestLog()) {
            // Path and folder alone would also match ordinary listings of the same folder. The
            // sort by last operation time sets these requests apart.
            if (request.path == kListPath && request.param("folderId") == std::to_string(folder) &&
                request.param("orderBy") == "lastOpTime") found.push_back(request);
        }
        return found;
    }
};

TEST_F(NewestCloudPhotoTest, OneRequestForTheNewestPictureLandsInTheFolderCacheFile) {
    auto& service = PhotoAutoBackupService::instance();
    const std::int64_t folder = FileSystemManager::instance().longLiveFolderId(false);
    // The cache file is named after the folder: id 42 would give newPhotos_42.plist in the user's
    // data directory.
    const std::string path = Util::currentUserAppDataDirectory() + "/newPhotosCache/newPhotos_" + std::to_string(folder) + ".plist";
    EXPECT_EQ(service.getLastPhotosCachePath(folder), path);
    const auto before = folderRequests(folder).size();
    // Nothing is cached yet, so the call returns null at once and leaves the request running. Its
    // result shows up as the cache file.
    EXPECT_EQ(service.LoadNewImagesWithFolderId(folder, true), nullptr);
    // The clock stays: a busy machine must not turn a slow answer into a time-out and a retry.
    ASSERT_TRUE(poll([&] { return platform::fs::exists(path); }));
    const auto requests = folderRequests(folder);
    // The baseline was taken just before the call, so exactly one more request means that neither
    // a retry nor a second listing was sent.
    ASSERT_EQ(requests.size(), before + 1);
    const auto* request = &requests.back();
    EXPECT_EQ(request->method, "GET");
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"iconOption", "15"}, {"pageNum", "1"}, {"pageSize", "1"}, {"mediaAttr", "0"}, {"fileType", "1"},
             {"mediaType", "1"}, {"orderBy", "lastOpTime"}, {"descending", "true"}}) {
        EXPECT_EQ(request->param(name), value) << name;
    }
    // The same call now finds the cache file and returns its content.
    EXPECT_NE(service.LoadNewImagesWithFolderId(folder, true), nullptr);
    settle();
}

TEST_F(NewestCloudPhotoTest, FailuresRetryAfterFiveSecondsExceptSessionErrorsAndSignOutCancelsTheRetry) {
    auto& service = PhotoAutoBackupService::instance();
    const std::int64_t folder = FileSystemManager::instance().longLiveFolderId(false);
    // Despite its name this waits for requests in the emulator's log, not for the service to have
    // handled the answers. Callers settle afterwards.
    auto answered = [&](int count) { return waitFor([&] { return static_cast<int>(folderRequests(folder).size()) >= count; }); };

    int count = static_cast<int>(folderRequests(folder).size());
    emulator().failNextRequests(kListPath, 1, "InvalidSessionKey");
    service.LoadNewImagesWithFolderId(folder, false);
    ASSERT_TRUE(answered(count + 1));
    // Proving that no retry was armed takes both steps: the answer has to be processed, and then
    // the idle thread, where a retry would be set up, has to catch up.
    settle();
    service.idleThread().perform([] {}, true);
    EXPECT_FALSE(service.hasLastPhotosRetry());
    restoreSession();

    count = static_cast<int>(folderRequests(folder).size());
    emulator().failNextRequests(kListPath, 1, "InternalError", 500);
    service.LoadNewImagesWithFolderId(folder, false);
    // The idle thread is drained on every pass, so the flag is read after the failure handled so
    // far has had its effect.
    ASSERT_TRUE(poll([&] {
        service.idleThread().perform([] {}, true);
        return service.hasLastPhotosRetry();
    }));
    // The retry is armed but not sent: the failed request is the only new one until the clock
    // moves 5 s and the second follows.
    EXPECT_EQ(static_cast<int>(folderRequests(folder).size()), count + 1);
    advanceWhenDone(5);
    ASSERT_TRUE(answered(count + 2));
    settle();

    emulator().failNextRequests(kListPath, 1, "InternalError", 500);
    service.LoadNewImagesWithFolderId(folder, false);
    ASSERT_TRUE(poll([&] {
        service.idleThread().perform([] {}, true);
        return service.hasLastPhotosRetry();
    }));
    platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
    // Lets what the sign-out queued on the work thread run before the flag is read. The clock has
    // not moved, so the retry cannot have disappeared by firing.
    service.workThread().perform([] {}, true);
    EXPECT_FALSE(service.hasLastPhotosRetry());
    restoreSession();
}

}  // namespace

namespace {

// Each failed request for the user record arms a delayed start, and the delay grows after the
// third failure. The waits are checked from both sides, just before and exactly at the due time.
TEST_F(AutoBackupServiceTest, AStartWithoutAUserRecordAsksForItAgainAfterFiveFiveThenThirtySeconds) {
    constexpr const char* kUserInfoPath = "/getUserInfo.action";
    APIUtil::setUserInfo(nullptr);
    // Ten failures are more than the four attempts made here, so no attempt can succeed by
    // accident. The unused ones are taken back at the end of the test.
    emulator().failNextRequests(kUserInfoPath, 10, "InternalError", 500);
    const auto attempts = service().startAttempts();
    const int before = emulator().requestCount(kUserInfoPath);
    // Waits for the failed answer and its delayed start to be armed.
    auto failedAnswers = [&](int n) {
        // The attempt counter shows that the failure was handled. The drain then makes sure the
        // next delayed start is armed before the clock moves, or the advance would miss it.
        const bool answered = poll([&] { return service().startAttempts() == attempts + n; });
        service().workThread().perform([] {}, true);
        return answered;
    };
    service().StartService();
    ASSERT_TRUE(failedAnswers(1));
    EXPECT_EQ(emulator().requestCount(kUserInfoPath), before + 1);
    // Here n is the attempt that falls due. For n = 2 there is still one request at 4.9 s and
    // there are two at 5 s; for n = 3 the third arrives at 10 s in total.
    for (const auto& [wait, n] : std::vector<std::pair<double, int>>{{5, 2}, {5, 3}}) {
        advanceWhenDone(wait - 0.1);
        EXPECT_EQ(emulator().requestCount(kUserInfoPath), before + n - 1);
        advanceWhenDone(0.1);
        ASSERT_TRUE(failedAnswers(n));
        EXPECT_EQ(emulator().requestCount(kUserInfoPath), before + n);
    }
    // The third wait is 30 s: no request at 29.9 s, the fourth at 30 s, which is 40 s after the
    // first failure.
    advanceWhenDone(29.9);
    EXPECT_EQ(emulator().requestCount(kUserInfoPath), before + 3);
    advanceWhenDone(0.1);
    ASSERT_TRUE(failedAnswers(4));
    EXPECT_EQ(emulator().requestCount(kUserInfoPath), before + 4);
    EXPECT_EQ(service().serviceState(), PhotoAutoBackupService::Stopped);
    emulator().failNextRequests(kUserInfoPath, 0, "InternalError", 500);
}

// A start asked for before the library watch is prepared asks again every second; the retry is the
// signed-in user's: sign-out and a stop end it, and one armed with nobody signed in starts nothing.
TEST_F(AutoBackupServiceTest, TheStartWaitingForTheWatchEndsAtSignOutAndStopAndStartsNothingForNobody) {
    constexpr const char* kUserInfoPath = "/getUserInfo.action";
    auto drain = [] { service().workThread().perform([] {}, true); };
    // As the account manager signs out: the user record goes, then the notification.
    auto signOut = [&] {
        // The record goes first, so whatever reacts to the notification already finds nobody
        // signed in.
        APIUtil::setUserInfo(nullptr);
        platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
        drain();
    };
    enum class Then { StaysSignedIn, SignsOutAndInAgain, ArmsSignedOut, Stops };
    struct Case {
        const char* name;
        Then then;
        bool starts;
    };
    // The case that does start comes last, because it leaves the service running while the other
    // three expect it to be stopped.
    for (const Case& c : {Case{"signed out and in again", Then::SignsOutAndInAgain, false},
                          Case{"armed while signed out", Then::ArmsSignedOut, false},
                          Case{"stopped", Then::Stops, false},
                          Case{"still signed in", Then::StaysSignedIn, true}}) {
        SCOPED_TRACE(c.name);
        signOut();   // no watch prepared, no retry armed
        if (c.then != Then::ArmsSignedOut) restoreSession();
        ASSERT_FALSE(service().bWatchPrepare());
        service().StartServiceAfterWatchPrepare();
        // The retry must be armed before the sign-out or stop that follows; otherwise there would
        // be nothing for them to cancel.
        drain();
        if (c.then == Then::SignsOutAndInAgain) {
            signOut();
            // Signing in again is the point of this case: with a user present once more, a retry
            // that had survived the sign-out would start the service.
            restoreSession();
        } else if (c.then == Then::Stops) {
            service().StopService();
            drain();
        }
        // Taken after any new sign-in, so requests made by signing in are not mistaken for a
        // start.
        const int asked = emulator().requestCount(kUserInfoPath);
        // Removes the last obstacle to a start. From here a retry that is still armed would go
        // through at its next one-second tick, so the service staying stopped means the retry is
        // gone or had no user.
        service().onWatchPrepare();   // as the library watcher reports it
        advanceWhenDone(1);
        drain();
        if (c.starts) {
            EXPECT_TRUE(poll([] { return service().serviceState() == PhotoAutoBackupService::Running; }))
                << service().serviceState();
            continue;
        }
        // The absence of a start is worth checking only once no request is under way that could
        // still change the state or the count.
        CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
        EXPECT_EQ(service().serviceState(), PhotoAutoBackupService::Stopped);
        EXPECT_EQ(emulator().requestCount(kUserInfoPath), asked);
    }
}

}  // namespace
