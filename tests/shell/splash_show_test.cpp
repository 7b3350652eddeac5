// The launch splash on the manual clock: which cached record shows and for how long, the hand-over
// to the guide pages with the splash's snapshot, tablets taking only landscape records, rotation,
// the memory warning, and the validity rules.
#include <gtest/gtest.h>

#include <set>

#include "CmnLib/CmnFunc.h"
#include "CmnLib/LocalURLCache.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "platform/foundation/date.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/graphics/image.h"
#include "platform/ui/application.h"
#include "platform/ui/driver.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "shell/CloudVeltoAppDelegate.h"
#include "shell/SplashImageManager.h"
#include "shell/SplashViewController.h"
#include "storage/UtilUI.h"
#include "support/clock_fixture.h"
#include "support/sandbox_fixture.h"
#include "shell_fixture.h"

namespace {

// The formatter takes the manager's own pattern, so the times the tests write have the form the
// manager uses for its records.
const platform::DateFormatter& format() {
    static const platform::DateFormatter formatter(SplashImageManager::kDateFormat);
    return formatter;
}

// The time `seconds` from now, as the configuration writes it.
std::string at(double seconds) {
    // Negative seconds lie in the past: at(-60) is one minute ago.
    return format().string(platform::Date{platform::currentDate().secondsSince1970 + seconds});
}

// `from` and `to` are offsets in seconds from now, so -60 and 3600 give a record valid since a
// minute ago and for another hour. They become fixed strings here: moving the clock afterwards
// brings the record nearer to its end.
std::shared_ptr<CachecdSplashImgInfo> record(std::string type, std::string name, double from, double to) {
    auto r = std::make_shared<CachecdSplashImgInfo>();
    r->type = std::move(type);
    r->imgUrl = "http://127.0.0.1:9/" + name + ".png";
    // Reading the cache file puts keys under the library directory. A key built there comes back
    // equal, so an image stored under it is still found for the record that was read back.
    r->imgCacheUrl = CmnFunc::getLibraryDirectory() + "/" + name;
    r->startTime = at(from);
    r->endTime = at(to);
    return r;
}

// Drives the splash through the real manager and delegate, and records in helpCalls each hand-over
// to the guide pages. The manager, the screen and the installed delegate outlive a test, so
// TearDown has to put them back.
class SplashShowTest : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        LocalURLCache::sharedLocalURLCache().initCache();   // in this test's sandbox
        platform::setDefaultTimeZone("Asia/Shanghai");
        // The device is chosen before loadMainInterface() and the window, so both are made with
        // that screen in place.
        platform::ui::Screen::main().selectDevice(device());
        delegate = std::make_shared<CloudVeltoAppDelegate>();
        delegate->loadMainInterface();
        delegate->window()->setRootViewController(delegate->viewController());
        delegate->window()->makeKeyAndVisible();
        CloudVeltoAppDelegate::install(delegate);
        SplashConfigManager::setHost("http://127.0.0.1:9");   // nothing listens: no refresh
        auto& manager = SplashImageManager::instance();
        // The manager keeps these callbacks beyond the test and the first one captures the
        // fixture, so TearDown must replace them before the fixture goes. addSnapshot answers with
        // a new, empty image view.
        manager.setGuidance({
            .showHelpView = [this](bool check, const std::shared_ptr<platform::ui::View>& snapshot) {
                helpCalls.push_back({check, snapshot});
            },
            .addSnapshot = [](const std::shared_ptr<platform::ui::View>&) {
                return std::make_shared<platform::ui::ImageView>();
            },
        });
        advanceAndRun(0);   // the window's first orientation notice passes before the splash observes
    }

    void TearDown() override {
        auto& manager = SplashImageManager::instance();
        // A test may end with its splash still up. It is finished while the callbacks are still
        // installed and helpCalls still exists.
        if (manager.isActive()) manager.startupNextUI();
        // Waiting for an empty job lets the refresh step queued before it finish before the host
        // is taken away.
        manager.performOnWorker([] {}, true);
        manager.setGuidance({});
        SplashConfigManager::setHost({});
        delegate->window()->setHidden(true);
        CloudVeltoAppDelegate::install(nullptr);
        Util::setUIHooks({});
        // What is still scheduled gets thirty seconds of clock time to run; forgetLoginScreens()
        // has to come after that.
        advanceAndRun(30);
        shelltest::forgetLoginScreens();
        platform::ui::Screen::main().selectDevice("phone");
        platform::setDefaultTimeZone("");
        ClockFixture::TearDown();
    }

    // SetUp asks for this name, so a derived fixture changes the device by overriding this alone.
    virtual const char* device() const { return "phone"; }

    // Plays one launch: registers the manager for the notice, posts it and runs what that queued.
    // Each call registers again, which is why a test can play several launches in one process.
    void orientationChanges() {
        SplashImageManager::instance().addNotifactionInSplashImageManager();
        platform::NotificationCenter::defaultCenter().post(platform::ui::kDeviceOrientationDidChangeNotification);
        advanceAndRun(0);
    }

    // The image as the image view caches it under the record's cache key.
    void cacheImage(const std::string& cacheKey, platform::Color color) {
        // A failed assertion leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(platform::Image::fromColor(color, {32, 32})
                        .writePNG(LocalURLCache::sharedLocalURLCache().cachedFileWithURL(cacheKey)));
    }

    // Holding the snapshot keeps it alive after the splash has gone, so it can still be compared.
    struct HelpCall {
        bool versionCheck;
        std::shared_ptr<platform::ui::View> snapshot;
    };
    // As a member it exists before SetUp runs, so the image cache and the record file are made
    // inside it.
    TemporarySandbox sandbox_;
    std::shared_ptr<CloudVeltoAppDelegate> delegate;
    std::vector<HelpCall> helpCalls;
    platform::ui::UIDriver ui;
};

class TabletSplashShowTest : public SplashShowTest {
protected:
    const char* device() const override { return "tablet"; }
};

TEST_F(SplashShowTest, ValidCachedRecordShowsForThreeSecondsThenTheGuidePagesGetItsSnapshot) {
    const auto valid = record("iPhoneUrl_2x568", "aaaa", -60, 3600);
    cacheImage(valid->imgCacheUrl, platform::Color::rgb(255, 0, 0));
    // Only the middle record has both this phone's key and a current period: the first ended an
    // hour ago, and the last is current but has another key.
    ASSERT_TRUE(SplashImageManager::writeCacheFile({record("iPhoneUrl_2x568", "old", -7200, -3600), valid,
                                                    record("iPhoneUrl_2x", "other", -60, 3600)}));
    orientationChanges();

    auto& manager = SplashImageManager::instance();
    ASSERT_TRUE(manager.isActive());
    const auto splash = manager.svCtrl();
    ASSERT_TRUE(splash);
    // Addresses are compared, not pointers, because the splash holds records read back from the
    // file.
    EXPECT_EQ(splash->imgInfo->imgUrl, valid->imgUrl);
    // The splash is given the whole list, including the records that cannot show.
    EXPECT_EQ(splash->splashImgArr.size(), 3u);
    EXPECT_EQ(delegate->viewController()->presentedViewController(), splash);
    EXPECT_TRUE(platform::ui::Screen::main().isStatusBarHidden());
    EXPECT_TRUE(helpCalls.empty());
    ASSERT_TRUE(runMainUntil([&] { return !splash->splashImgView->image().isNull(); }));

    // The fade brings the server image in over the launch image; render and look at its colour.
    advanceAndRun(2.9);
    EXPECT_TRUE(manager.isActive());
    const auto pixels = ui.screenshot().pixels();
    // Four bytes per pixel, row after row: in a 4×4 image the middle is (2 * 4 + 2) * 4 = 40, its
    // red byte, and green follows. Green is checked too because white is just as high in red.
    const auto middle = (pixels.height / 2 * pixels.width + pixels.width / 2) * 4;
    EXPECT_GT(pixels.rgba[middle], 200);
    EXPECT_LT(pixels.rgba[middle + 1], 60);

    // 2.9 + 0.1 reaches the three seconds, so the splash must end in this step and not before.
    advanceAndRun(0.1);
    EXPECT_FALSE(manager.isActive());
    EXPECT_FALSE(manager.svCtrl());
    EXPECT_FALSE(platform::ui::Screen::main().isStatusBarHidden());
    EXPECT_FALSE(delegate->viewController()->presentedViewController());
    ASSERT_EQ(helpCalls.size(), 1u);
    EXPECT_TRUE(helpCalls[0].versionCheck);
    // The local pointer still holds the controller the manager has let go. Two null snapshots
    // would be equal as well, hence the separate check that there is one.
    EXPECT_EQ(helpCalls[0].snapshot, splash->snapShot);
    EXPECT_TRUE(helpCalls[0].snapshot);

    // A second orientation change in the same process shows nothing.
    platform::NotificationCenter::defaultCenter().post(platform::ui::kDeviceOrientationDidChangeNotification);
    // The notice was posted without registering again, unlike in orientationChanges().
    advanceAndRun(0);
    EXPECT_FALSE(manager.isActive());
    EXPECT_EQ(helpCalls.size(), 1u);
}

TEST_F(SplashShowTest, WithoutAValidRecordTheGuidePagesStartAtOnce) {
    struct Case {
        const char* name;
        SplashImgList records;
    };
    // The one-second margins hold for the whole loop, since each launch advances the clock by
    // zero.
    const std::vector<Case> cases = {
        {"no cache", {}},
        {"expired", {record("iPhoneUrl_2x568", "x", -7200, -1)}},
        {"not yet", {record("iPhoneUrl_2x568", "x", 1, 7200)}},
        {"other key", {record("iPhoneUrl_2x", "x", -60, 60)}},
    };
    for (const auto& c : cases) {
        helpCalls.clear();
        // Without this a case could read the records of the one before, and "no cache" needs the
        // file absent.
        platform::fs::removeItem(SplashImageManager::cacheFilePath());
        if (!c.records.empty()) {
            ASSERT_TRUE(SplashImageManager::writeCacheFile(c.records));
        }
        orientationChanges();
        EXPECT_FALSE(SplashImageManager::instance().isActive()) << c.name;
        ASSERT_EQ(helpCalls.size(), 1u) << c.name;
        EXPECT_FALSE(helpCalls[0].snapshot) << c.name;
    }
}

TEST_F(SplashShowTest, MemoryWarningDeletesTheCacheAndKeepsTheImage) {
    const auto valid = record("iPhoneUrl_2x568", "bbbb", -60, 60);
    cacheImage(valid->imgCacheUrl, platform::Color::rgb(0, 0, 255));
    ASSERT_TRUE(SplashImageManager::writeCacheFile({valid}));
    orientationChanges();
    const auto splash = SplashImageManager::instance().svCtrl();
    ASSERT_TRUE(splash);
    // The image has to be in the view before the warning, or the later check could not show that
    // it was kept.
    ASSERT_TRUE(runMainUntil([&] { return !splash->splashImgView->image().isNull(); }));
    platform::ui::Application::instance().receiveMemoryWarning();
    advanceAndRun(0);
    EXPECT_FALSE(platform::fs::exists(SplashImageManager::cacheFilePath()));
    EXPECT_FALSE(splash->splashImgView->image().isNull());
    EXPECT_TRUE(SplashImageManager::instance().isActive());
}

TEST_F(TabletSplashShowTest, OnlyLandscapeRecordsStartTheSplash) {
    // This record is current, so only its portrait key keeps the splash from starting.
    ASSERT_TRUE(SplashImageManager::writeCacheFile({record("iPadPortraitUrl", "p", -60, 60)}));
    orientationChanges();
    EXPECT_FALSE(SplashImageManager::instance().isActive());
    ASSERT_EQ(helpCalls.size(), 1u);

    // Held upright, a valid landscape record still starts it; turning shows a valid portrait one.
    const auto portrait = record("iPadPortraitUrl", "p", -60, 60);
    const auto landscape = record("iPadLandscapeUrl", "l", -60, 60);
    ASSERT_TRUE(SplashImageManager::writeCacheFile({portrait, landscape}));
    orientationChanges();
    const auto splash = SplashImageManager::instance().svCtrl();
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->imgInfo->imgUrl, landscape->imgUrl);
    // The rotation call is made directly and the screen itself is not turned; the choice follows
    // the orientation passed in.
    splash->willRotateToInterfaceOrientation(platform::ui::InterfaceOrientation::Portrait, 0.3);
    EXPECT_EQ(splash->imgInfo->imgUrl, portrait->imgUrl);
    EXPECT_EQ(splash->splashImgView->cacheURL(), portrait->imgCacheUrl);
}

TEST_F(SplashShowTest, ValidityIncludesItsEndsAndChoiceIsAmongValidRecords) {
    // `outOfDate` is the expected answer as the check gives it: true means the record may not
    // show. A period starting or ending this very second still counts as valid, while one second
    // outside it does not.
    struct Case {
        double from, to;
        bool outOfDate;
    };
    for (const auto& c : std::vector<Case>{{0, 60, false}, {-60, 0, false}, {1, 60, true}, {-60, -1, true}}) {
        const auto r = record("iPhoneUrl_2x", "x", c.from, c.to);
        EXPECT_EQ(SplashImageManager::checkupSplashImageDate(*r), c.outOfDate) << c.from << " " << c.to;
    }
    auto broken = record("iPhoneUrl_2x", "x", -60, 60);
    // An end that is no date makes the record out of date, though its start is fine.
    broken->endTime = "soon";
    EXPECT_TRUE(SplashImageManager::checkupSplashImageDate(*broken));

    const SplashImgList records = {record("iPhoneUrl_2x", "a", -60, 60), record("iPhoneUrl_2x", "old", -90, -60),
                                   record("iPhoneUrl_2x", "b", -60, 60), record("iPadPortraitUrl", "c", -60, 60)};
    // The answer is an index into the list, or -1 when no record has the key.
    EXPECT_EQ(SplashImageManager::hasTypeSplashImage(records, "iPadLandscapeUrl"), -1);
    EXPECT_EQ(SplashImageManager::hasTypeSplashImage(records, "iPadPortraitUrl"), 3);
    std::set<long> chosen;
    // The choice varies between calls, so many draws are collected. At even odds, 200 draws would
    // miss one of two records with a chance of 2 to the power -199. Index 1 has expired and 3 has
    // another key, so neither may turn up.
    for (int i = 0; i < 200; ++i) chosen.insert(SplashImageManager::getSplashImageLocation(records, "iPhoneUrl_2x"));
    EXPECT_EQ(chosen, (std::set<long>{0, 2}));
}

}  // namespace
