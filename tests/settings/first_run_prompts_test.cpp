// The first-run chain (guide page, service terms, then the sign-in step), the guide reminder, and
// the upgrade and review prompts against the emulator's version check, on the manual clock.
#include <algorithm>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "account/UserManager.h"
#include "platform/device/local_notification.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application_delegate.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "server/emulator.h"
#include "UI/CommonUI/widgets/ImagePageControl.h"
#include "settings/screens/AdvisoryViewCtr.h"
#include "settings/screens/HelpManager.h"
#include "settings/screens/HelpViewController.h"
#include "settings/screens/UpgradeAlert.h"
#include "settings/screens/UserGuidanceManager.h"
#include "support/emulator_client.h"
#include "settings_fixture.h"

namespace {

using settingstest::NoticeLog;

// Drives the first-run pages and the two prompts through the simulated interface: a test triggers
// a screen, moves the clock by hand so that animations and delayed work run, then reads the
// visible screen, the stored defaults and the posted notices. The first fixture works on
// process-wide singletons and replaces its HelpManager to stand for a new launch, while the
// defaults carry over. The second starts an emulator whose version answer a test can set, and its
// teardown drains the client's requests before that emulator goes.
class FirstRunTest : public settingstest::SettingsScreenTest {
protected:
    void SetUp() override {
        SettingsScreenTest::SetUp();
        advisoryModel::instance().setIsAdvisoryActivity(false);
        // The result is not needed: the call makes sure the singleton exists before a test posts
        // the first step.
        UserGuidanceManager::instance();
        platform::LocalNotificationCenter::reset();
    }
    void TearDown() override {
        // A test that stops at a failed assertion can leave a page presented. It is closed without
        // animation, and the second on the clock lets pending work finish before the manager is
        // released.
        if (navigation->presentedViewController()) navigation->dismissViewController(false);
        ui.advance(1);
        help.reset();
        // The flag is process-wide and true while the terms show, so a test that ended there would
        // hand it on to the next one.
        advisoryModel::instance().setIsAdvisoryActivity(false);
        platform::LocalNotificationCenter::reset();
        SettingsScreenTest::TearDown();
    }

    std::vector<std::int64_t> steps(const NoticeLog& log) const {
        std::vector<std::int64_t> out;
        // The fallback of -1 equals no step the tests expect, so a value that is not a number
        // fails the comparison and is not taken for step 0.
        for (const auto& info : log.infos) out.push_back(info.at(NEXTGUIDANTYPEKEY).toInt(-1));
        return out;
    }
    // The steps posted at once, in the order they were posted: the sequencer hears 0 first and
    // posts 1 during that delivery, so a later observer hears them the other way round.
    std::vector<std::int64_t> posted(const NoticeLog& log) const {
        // With the nested delivery the log holds 1, 0, which reversed reads 0, 1. This fits only
        // steps posted in one go; steps that are separated by a tap are logged in their true order
        // and are read with steps().
        auto out = steps(log);
        std::reverse(out.begin(), out.end());
        return out;
    }
    std::shared_ptr<platform::ui::ViewController> presentedTop() const {
        // The first-run pages sit inside a navigation controller of their own. With nothing
        // presented, or something else, the cast gives null, and the callers' own casts of that
        // null fail their assertion without touching a page.
        const auto nav = std::dynamic_pointer_cast<platform::ui::NavigationController>(navigation->presentedViewController());
        return nav ? nav->topViewController() : nullptr;
    }

    // This launch's; a later launch makes another.
    std::shared_ptr<HelpManager> help = std::make_shared<HelpManager>();
};

TEST_F(FirstRunTest, AFreshPhoneWalksTheGuideAndTheTermsAndASecondLaunchShowsNeither) {
    auto& defaults = platform::UserDefaults::standard();
    // The walk below is a first launch only while no guide version is stored, so the test stops
    // here if one is.
    ASSERT_TRUE(defaults.objectForKey(kHelpAppVerKey).isNull());
    NoticeLog chain(USERGUIDANCHELPFINISHNOTIFICATION);

    help->showHelpViewWithVersionCheck(true, nullptr);
    ui.advance(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<HelpViewController>(presentedTop()));
    // The version is stored while the guide is still on screen, before its button is tapped.
    EXPECT_TRUE(defaults.stringForKey(kHelpAppVerKey).has_value());
    EXPECT_TRUE(help->isHelpActive());
    EXPECT_TRUE(help->helpViewCtrl()->pageCtrl->isHidden());   // a single page
    shot("guide-phone");
    // The sign-in does not start while a first-run page shows.
    UserManager::setFirstRunPageActive([manager = help] { return manager->isHelpActive(); });

    // The tap closes the guide, which posts step 0, and the terms are presented in answer. The two
    // seconds cover both transitions. Step 1 is still missing from the log then, because it waits
    // for the agreement.
    ui.tap("立即体验");
    ui.advance(2);
    EXPECT_EQ(steps(chain), std::vector<std::int64_t>{0});
    EXPECT_TRUE(chain.infos[0].contains(PREGUIDANSNAPSHOTKEY));   // the guide's still picture
    ASSERT_TRUE(std::dynamic_pointer_cast<AdvisoryViewCtr>(presentedTop()));
    EXPECT_TRUE(advisoryModel::instance().isAdvisoryActivity());
    EXPECT_TRUE(ui.findByText(AdvisoryViewCtr::kNotice));
    shot("terms-phone");

    // The agreement page pushed from the terms and popped again does not end the step.
    ui.tap("我已阅读并同意《服务协议》");
    ui.advance(1);
    EXPECT_TRUE(ui.findByText("服务协议"));
    std::dynamic_pointer_cast<platform::ui::NavigationController>(navigation->presentedViewController())
        ->popViewController(true);
    ui.advance(1);
    EXPECT_EQ(steps(chain), std::vector<std::int64_t>{0});

    ui.tap("同意并继续");
    ui.advance(2);
    EXPECT_EQ(steps(chain), (std::vector<std::int64_t>{0, 1}));
    // This stored version, together with the guide's, is what lets the second launch pass both
    // pages.
    EXPECT_TRUE(defaults.stringForKey(ADVISORYVERSION).has_value());
    EXPECT_FALSE(advisoryModel::instance().isAdvisoryActivity());
    EXPECT_FALSE(navigation->presentedViewController());

    // Second launch: neither page, 0 then 1 at once.
    chain.infos.clear();
    // The new manager shares no members with the first one, so it can learn that the guide was
    // shown only from state that outlives a manager.
    help = std::make_shared<HelpManager>();
    help->showHelpViewWithVersionCheck(true, nullptr);
    // The clock is not moved here: both steps must have been posted by the time the call returns.
    EXPECT_EQ(posted(chain), (std::vector<std::int64_t>{0, 1}));
    EXPECT_FALSE(navigation->presentedViewController());
    // The callback holds a shared copy of the first HelpManager in process-wide state. Without
    // this line that manager would outlive the test and go on answering for later ones.
    UserManager::setFirstRunPageActive(nullptr);
}

TEST_F(FirstRunTest, ATabletNeverShowsTheGuideAndTheSettingsRequestAnnouncesNothing) {
    NoticeLog chain(USERGUIDANCHELPFINISHNOTIFICATION);
    platform::DeviceProfile profile;
    profile.idiom = platform::DeviceIdiom::Pad;
    platform::Device::setProfile(profile);
    // With a terms version already stored the terms step passes without a page, so a page shown
    // here could only be the guide.
    platform::UserDefaults::standard().setObject(platform::Value("1.0"), ADVISORYVERSION);
    help->showHelpViewWithVersionCheck(true, nullptr);
    EXPECT_EQ(posted(chain), (std::vector<std::int64_t>{0, 1}));
    EXPECT_FALSE(navigation->presentedViewController());
    // A guide that was skipped is not recorded as shown.
    EXPECT_TRUE(platform::UserDefaults::standard().objectForKey(kHelpAppVerKey).isNull());

    // A phone asking from the settings screen: shown, its end posts nothing.
    platform::Device::setProfile({});
    chain.infos.clear();
    // The settings request starts from an inactive flag, whatever the tablet launch left behind.
    help->setIsHelpActive(false);
    help->showHelpViewWithVersionCheck(false, nullptr);
    ui.advance(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<HelpViewController>(presentedTop()));
    ui.tap("立即体验");
    ui.advance(2);
    EXPECT_TRUE(chain.infos.empty());
    EXPECT_FALSE(help->isHelpActive());
}

TEST_F(FirstRunTest, GoingToTheBackgroundTwiceSchedulesOneReminderWithoutRepeat) {
    auto& checker = help->helpChecker();
    checker.startHelpCheck();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(platform::ui::kApplicationDidEnterBackgroundNotification);
    // The reminder is scheduled only after a delay in the background, so the clock goes one second
    // past it. The same wait after the second notice gives a second reminder the time to appear.
    ui.advance(HelpChecker::kDelay + 1);
    center.post(platform::ui::kApplicationDidEnterBackgroundNotification);
    ui.advance(HelpChecker::kDelay + 1);
    const auto scheduled = platform::LocalNotificationCenter::scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0]->repeatInterval, platform::LocalNotification::Repeat::None);
    EXPECT_EQ(scheduled[0]->alertBody, HelpChecker::kAlertBody);
    EXPECT_EQ(scheduled[0]->userInfo.at("LocalNotificationAction").toInt(), 3);

    // A later launch observes again but never schedules another.
    help = std::make_shared<HelpManager>();
    help->startHelpCheck();
    center.post(platform::ui::kApplicationDidEnterBackgroundNotification);
    ui.advance(HelpChecker::kDelay + 1);
    // The reminder of the first launch is still the only one. The new manager has to know of it
    // from state kept outside the old manager.
    EXPECT_EQ(platform::LocalNotificationCenter::scheduledLocalNotifications().size(), 1u);
}

class PromptsTest : public settingstest::SettingsScreenTest {
protected:
    void SetUp() override {
        SettingsScreenTest::SetUp();
        emulator_ = testsupport::startEmulatorForClient(sandbox_->home() + "/emulator");
        // A fatal failure in SetUp skips the test body, so the tests can use the emulator without
        // checking it again. TearDown still runs.
        ASSERT_TRUE(emulator_);
        platform::UrlSchemes::reset();
    }
    void TearDown() override {
        // The order matters: the requests end first, then the main loop delivers their answers,
        // and only then are the alerts dismissed, since an answer delivered late may raise one.
        // The emulator is released last, when no request needs it.
        CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
        platform::RunLoop::main().runUntilIdle();
        // A prompt still up ends as the system would end it, and with it its check.
        for (const auto& shown : platform::ui::AlertView::visibleAlerts()) shown->dismiss();
        // Both flags are static. One left set would make the next test's check or prompt be
        // dropped as already under way.
        EXPECT_FALSE(UpgradeAlert::isRunning());
        EXPECT_FALSE(ReviewsAlert::isShowing());
        platform::UrlSchemes::reset();
        SettingsScreenTest::TearDown();
        emulator_.reset();
    }
    std::shared_ptr<platform::ui::AlertView> onlyAlert() {
        const auto alerts = platform::ui::AlertView::visibleAlerts();
        return alerts.size() == 1 ? alerts[0] : nullptr;
    }

    std::unique_ptr<emu::Emulator> emulator_;
};

TEST_F(PromptsTest, ActivationsCheckOnceAndAForcedUpgradeOffersOnlyItsButton) {
    emulator_->setVersionCheckAnswer(
        emu::VersionCheckAnswer{99, "9.0", "https://apps.aurin.example/cloudvelto.ipa", "修复了一些问题"});
    // The first check counts as running until its alert is closed, so the two calls that follow
    // are dropped. The single request counted below proves it.
    UpgradeAlert::initWithUpgradeAlert()->showUpgradeAlert();
    UpgradeAlert::initWithUpgradeAlert()->showUpgradeAlert();   // a second activation meanwhile
    UpgradeAlert::initWithUpgradeAlert()->handUpgradeAlert();   // and a check by hand: dropped too
    answered(0.5);
    EXPECT_EQ(emulator_->requestCount("/clientVersionCheck.action"), 1);
    ASSERT_TRUE(ui.findByText(UpgradeAlert::kTitle));
    EXPECT_TRUE(ui.findByText("修复了一些问题"));
    // The answer with 99 leaves out the later button, while the answers with 1 in the next test
    // show both buttons.
    EXPECT_FALSE(ui.findByText(UpgradeAlert::kLater));
    shot("upgrade-alert");
    ui.tap(UpgradeAlert::kUpgrade);
    ui.advance(1);
    EXPECT_EQ(platform::UrlSchemes::openedURLs(), std::vector<std::string>{"https://apps.aurin.example/cloudvelto.ipa"});
    EXPECT_FALSE(UpgradeAlert::isRunning());
    EXPECT_FALSE(ui.findByText(UpgradeAlert::kTitle));
}

TEST_F(PromptsTest, OnlyAnHttpsAddressIsOpenedAndAManualCheckSaysWhenNothingIsNew) {
    // One answer of the version check and what must come of it: the text on screen, and whether
    // the tap on the button hands the address to the system.
    struct Case {
        std::int32_t upgrade;
        std::string url, tip;
        bool manual;
        const char* shows;   // the title or message shown; null: nothing
        bool opens;
    };
    // Read row by row: with 1 and an http address the prompt shows but the tap opens nothing, and
    // with https it opens. An empty tip suppresses the prompt, and 2 is silent unless the check
    // was made by hand.
    const std::vector<Case> cases = {
        {1, "http://apps.aurin.example/cloudvelto.ipa", "新版本", false, UpgradeAlert::kTitle, false},
        {1, "https://apps.aurin.example/v2.ipa", "新版本", false, UpgradeAlert::kTitle, true},
        {1, "https://apps.aurin.example/v2.ipa", "", false, nullptr, false},   // no tip: no upgrade
        {2, "https://apps.aurin.example/v2.ipa", "新版本", false, nullptr, false},
        {2, "", "", true, UpgradeAlert::kLatest, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + " " + std::to_string(c.upgrade));
        // The count of opened addresses must belong to this case alone. Without the reset the
        // address opened by the second case would still be counted in the last one, which expects
        // none.
        platform::UrlSchemes::reset();
        emulator_->setVersionCheckAnswer(emu::VersionCheckAnswer{c.upgrade, "", c.url, c.tip});
        auto check = UpgradeAlert::initWithUpgradeAlert();
        if (c.manual) check->handUpgradeAlert();
        else check->showUpgradeAlert();
        // The test gives up its reference before the answer arrives, so the check has to stay
        // alive by itself until then.
        check.reset();
        answered(0.5);
        if (!c.shows) {
            EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
            // A silent answer must end the check as well, or the next case's check would be
            // dropped as a second one.
            EXPECT_FALSE(UpgradeAlert::isRunning());
            continue;
        }
        ASSERT_TRUE(ui.findByText(c.shows));
        if (c.manual) {
            ui.tap("确定");
        } else {
            EXPECT_TRUE(ui.findByText(UpgradeAlert::kLater));
            ui.tap(UpgradeAlert::kUpgrade);
        }
        ui.advance(1);
        EXPECT_EQ(platform::UrlSchemes::openedURLs().size(), c.opens ? 1u : 0u);
        EXPECT_FALSE(UpgradeAlert::isRunning());
    }
}

TEST_F(PromptsTest, TheReviewPromptWaitsTwoDaysLaterRestartsTheWaitAndNeverStopsIt) {
    auto& defaults = platform::UserDefaults::standard();
    // Asking is not free of effects: the first call starts the wait, and a call that returns true
    // leaves the prompt on screen, to be answered before the next question. Each call also moves
    // the clock by half a second.
    const auto due = [&] {
        ReviewsAlert::initWithReviewsAlert()->showReviewsAlert();
        ui.advance(0.5);
        return ui.findByText(ReviewsAlert::kTitle) != nullptr;
    };
    EXPECT_FALSE(due());   // starts the wait
    // The wait is 172800 s, two days. This check comes 172790.5 s after the start and is too
    // early; its own half second and the ten that follow bring the next one to 172801 s.
    advanceAndRun(172800 - 10);
    EXPECT_FALSE(due());
    ui.advance(10);
    ASSERT_TRUE(due());
    ReviewsAlert::initWithReviewsAlert()->showReviewsAlert();   // never twice at once
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1u);
    ui.tap(ReviewsAlert::kLater);
    ui.advance(1);
    EXPECT_FALSE(due());
    // Counted from the tap on later: 1 + 0.5 + 172795 = 172796.5 s, still too early. Another 0.5 +
    // 10 make 172807 s, and the prompt is due again.
    advanceAndRun(172800 - 5);
    EXPECT_FALSE(due());
    ui.advance(10);
    ASSERT_TRUE(due());
    ui.tap(ReviewsAlert::kNever);
    ui.advance(1);
    // Three full waits pass, so a refusal that merely restarted the wait would show up here.
    advanceAndRun(172800 * 3);
    EXPECT_FALSE(due());
    EXPECT_TRUE(defaults.boolForKey("reviewsAlertBanned"));

    // A new version waits anew, even after "不再提醒".
    defaults.setObject(platform::Value("0.0.1"), "appVer");
    // The stored version no longer matches the running one, so this call lifts the ban and starts
    // a new wait without prompting.
    EXPECT_FALSE(due());
    EXPECT_FALSE(defaults.boolForKey("reviewsAlertBanned"));
    advanceAndRun(172800);
    EXPECT_TRUE(due());
    ui.tap(ReviewsAlert::kRate);
    ui.advance(1);
    EXPECT_TRUE(defaults.boolForKey("userDidRate"));
    EXPECT_EQ(platform::UrlSchemes::openedURLs(),
              std::vector<std::string>{platform::Bundle::main().objectForInfoDictionaryKey("ReviewsUrl").toText()});
}

TEST_F(PromptsTest, AReviewPromptDismissedWithoutAButtonIsOfferedAgainAtTheNextActivation) {
    const auto due = [&] {
        ReviewsAlert::initWithReviewsAlert()->showReviewsAlert();
        ui.advance(0.5);
        return ui.findByText(ReviewsAlert::kTitle) != nullptr;
    };
    EXPECT_FALSE(due());   // starts the wait
    advanceAndRun(172800);
    ASSERT_TRUE(due());
    platform::ui::AlertView::visibleAlerts().at(0)->dismiss();   // as the system does, no button
    ui.advance(1);
    EXPECT_FALSE(ui.findByText(ReviewsAlert::kTitle));
    EXPECT_FALSE(ReviewsAlert::isShowing());
    // Only about a second has passed, so the dismissal cannot have restarted the wait as the later
    // button does.
    EXPECT_TRUE(due());
}

}  // namespace
