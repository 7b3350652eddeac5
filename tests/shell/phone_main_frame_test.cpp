// The phone frame: the main controller's drawer with the user menu over the tab screen, the tab
// screen's switching and tab bar, the shared top-left button and its avatar checks, the user
// menu's records and sign-out confirmation, and the prompts after sign-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include "discovery/MsgManagerCenter.h"
#include "CloudAPI/Classes/APIUtil.h"
#include "platform/ui/navigation_controller.h"
#include "storage/Util.h"
#include "CloudAPI/Classes/CAClientTasks.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "platform/foundation/run_loop.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "account/UserManager.h"
#include "account/UserManagerNotifications.h"
#include "backup/screens/GuidePageBackUpViewController.h"
#include "support/marketing_actions.h"
#include "discovery/screens/SquareViewController.h"
#include "discovery/FlowMarketingManager.h"
#include "files/screens/CloudRootViewController.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/switch.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "shell/base/AnimatedNavigationController.h"
#include "shell/CloudVeltoServices.h"
#include "shell/CloudMainController.h"
#include "shell/LeftMaskViewController.h"
#include "shell/ShowNewMarkManager.h"
#include "discovery/screens/DiscoveryViewController.h"
#include "shell/TabMainViewController.h"
#include "shell/base/IconTitleConfirmViewController.h"
#include "groupspace/GroupSpaceTips.h"
#include "shell/tabs/TopLeftControl.h"
#include "server/emulator.h"
#include "shell_fixture.h"
#include "support/sandbox_fixture.h"

using platform::Point;
using platform::Rect;

namespace {

// Holds the phone frame as the app shows it, the main controller at the root of the navigation
// controller in the main window. Much of what the tests touch is shared state, so SetUp and
// TearDown carry most of the order rules.
class PhoneMainFrameTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Its sign-ins carry a user record without a session: the group engines stay out of them.
        MsgManagerCenter::setSignInCalls({});
        // Reset before the main controller is made, so that an advertisement left by another test
        // cannot reach it.
        FlowMarketingManager::instance().reset();
        main = std::make_shared<CloudMainController>();
        navigation = std::make_shared<AnimatedNavigationController>(main);
        mainWindow()->setRootViewController(navigation);
        // Gives the first appearance time to finish, so that positions and the shared button are
        // settled when a test begins.
        ui.advance(0.5);
    }
    void TearDown() override {
        // Requests of the user menu end before the user goes.
        CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
        platform::RunLoop::main().runUntilIdle();
        // Only tests that called openSession have an emulator. The client forgets the session, the
        // server address and the certificate file before the server stops, so later requests do
        // not go to a server that has ended.
        if (emulator) {   // the session goes with its server
            APIUtil::setSessionKey(std::nullopt);
            APIUtil::setSessionSecret(std::nullopt);
            CloudAPI::instance().setServerUrl({});
            platform::http::setExtraCAFile({});
            emulator->stop();
        }
        // The advertisement panel is added to the main window and not to the controller's view, so
        // clearing the root would leave it behind. Both panels are reached through main and must
        // be removed before main is released.
        for (const auto& view : {main->promptView, main->capacityView}) view->removeFromSuperview();
        mainWindow()->setRootViewController(nullptr);
        navigation.reset();
        main.reset();
        // The top-left button is a shared controller that outlives the frame, so it is dropped
        // here and the next test gets its own.
        TopLeftControl::clearTopLeftControl();
        APIUtil::setUserInfo(nullptr);
        APIUtil::setUserInfoExt(nullptr);
        marketingtest::forgetActions();
        GroupSpaceTips::instance().reset();
        // The guide's services are a static table. Emptying it also drops the callbacks that a
        // test put there, which may refer to that test's local variables.
        GuidePageBackUpViewController::services() = {};
        ShellTest::TearDown();
    }

    // Left edge of the drawer's panel: -320 when closed and 0 when open, with the values between
    // seen during a drag or a slide.
    double menuX() const { return main->contentView()->frame().minX(); }
    std::shared_ptr<TabMainViewController> tabs() const { return main->tabScreen(); }
    // Posts without a sender, so it suits observers that look at the info dictionary. Tests that
    // need a user record as the sender call the notification centre themselves.
    void post(const char* name, platform::Dictionary info = {}) {
        platform::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
    }
    // A positive dx drags to the right, which opens the menu, and a negative one to the left.
    void drag(double dx) {
        const auto& root = main->view();
        ui.drag(*root, {dx, 0}, 0.3);
    }
    // The session a sign-in leaves the client with, opened on the emulator: what the sign-in's
    // observers ask for is answered, not taken for an expired session.
    void openSession() {
        emu::Emulator::Options options;
        options.dataDir = platform::fs::join(sandbox.home(), "emulator");
        emulator = std::make_unique<emu::Emulator>(std::move(options));
        // A failed ASSERT leaves only this helper and not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE. The base address is read after the start has
        // succeeded.
        ASSERT_TRUE(emulator->start());
        CloudAPI::instance().setServerUrl(emulator->baseUrl());
        // The client has to accept the emulator's certificate, so its CA file is registered before
        // the first request.
        ASSERT_TRUE(platform::http::setExtraCAFile(emulator->caFile()));
        const auto grant = emulator->openSession("demo");
        ASSERT_TRUE(grant);
        // Key and secret belong to the same grant and are set together; TearDown clears them
        // together as well.
        APIUtil::setSessionKey(grant->sessionKey);
        APIUtil::setSessionSecret(grant->sessionSecret);
    }

    // Declared before the emulator and therefore destroyed after it, so the emulator's data folder
    // is there for the whole life of the emulator.
    TemporarySandbox sandbox;
    std::unique_ptr<emu::Emulator> emulator;
    // A second owner beside the navigation stack, so a test can still look at the frame after the
    // stack has been replaced.
    std::shared_ptr<CloudMainController> main;
    std::shared_ptr<AnimatedNavigationController> navigation;
};

TEST_F(PhoneMainFrameTest, UserMenuOpensByTheButtonAndClosesByItsMask) {
    EXPECT_DOUBLE_EQ(menuX(), -320);   // closed: just off the left edge
    // The flag speaks of the tab side and not of the menu: true means the tabs are showing and the
    // menu is closed. It turns false when the menu opens.
    EXPECT_TRUE(main->isRightShow.value());
    EXPECT_TRUE(main->isRightDragging.value());
    EXPECT_FALSE(tabs()->view()->isHidden());
    EXPECT_TRUE(main->slideMask->isHidden());

    ui.tap("用户");   // the shared top-left button in the cloud tab's top bar
    // The flag changes at the tap, before the panel has moved; the position follows within 0.2 s.
    EXPECT_FALSE(main->isRightShow.value());
    ui.advance(0.2);
    EXPECT_DOUBLE_EQ(menuX(), 0);
    EXPECT_FALSE(main->slideMask->isHidden());
    EXPECT_DOUBLE_EQ(main->slideMask->alpha(), 0.3);
    EXPECT_DOUBLE_EQ(main->leftMenu()->view()->transform().a, 1);   // never scaled
    EXPECT_TRUE(ui.findByText("我的分享"));

    ui.tapAt(*main->view(), {300, 300});   // the dimmed area beside the panel
    // As with opening, the flag turns at once and the panel needs its 0.2 s. The mask is hidden
    // only when checked after the slide.
    EXPECT_TRUE(main->isRightShow.value());
    ui.advance(0.2);
    EXPECT_DOUBLE_EQ(menuX(), -320);
    EXPECT_TRUE(main->slideMask->isHidden());
    EXPECT_FALSE(tabs()->view()->isHidden());
}

TEST_F(PhoneMainFrameTest, DraggingMovesTheMenuAndDarkensTheTabsByItsPosition) {
    drag(-100);   // leftward while closed: the drawer does not take it
    EXPECT_DOUBLE_EQ(menuX(), -320);

    // A rightward drag released moving right opens; the mask follows the position while it moves.
    auto& app = platform::ui::Application::instance();
    // The touch is driven step by step and not through drag(), because the mask has to be checked
    // while the finger is still down.
    const auto touch = app.beginTouch({20, 300});
    for (double x = 30; x <= 120; x += 10) {
        advanceAndRun(1.0 / 60);
        app.moveTouch(touch, {x, 300});
    }
    const double x = menuX();
    EXPECT_GT(x, -320);
    // The mask's alpha grows in step with the position: 0 at -320, 0.15 at -160 and 0.3 at 0. The
    // absolute value is needed since x is negative or zero.
    EXPECT_NEAR(main->slideMask->alpha(), 0.3 - std::fabs(x) * 0.3 / 320, 1e-9);
    // The finger has travelled 100 of the 320 points, less than half, and the menu still opens.
    // The direction at the release decides, not the distance covered.
    app.endTouch(touch);
    advanceAndRun(0.2);
    EXPECT_DOUBLE_EQ(menuX(), 0);

    drag(-150);   // open: a leftward drag closes it
    ui.advance(0.2);
    EXPECT_DOUBLE_EQ(menuX(), -320);
}

TEST_F(PhoneMainFrameTest, SelectionNotificationsHideTheTabBarOnce) {
    const auto bar = tabs()->tabBarView.lock();
    ASSERT_TRUE(bar);
    // The height with the bar showing, kept as the reference for every later comparison.
    const double height = tabs()->contentView->frame().height();
    post(SELECTCOUNTNOTIFICATION, {{"count", 3}});
    // The repeated post must change nothing. The content grows by the 49 points of the bar on the
    // first one, and growing again would leave it 98 too tall.
    post(SELECTCOUNTNOTIFICATION, {{"count", 3}});
    EXPECT_TRUE(bar->isHidden());
    EXPECT_DOUBLE_EQ(tabs()->contentView->frame().height(), height + 49);
    // A post without its key is ignored rather than read as false, which would have brought the
    // bar back.
    post(SETTABBARHIDDENNOTIFICATION, {});   // no "TabbarHiddenKey": nothing
    EXPECT_TRUE(bar->isHidden());
    // A count of 0 means the selection is over, so the bar returns and the content gives back
    // exactly the 49 points it had gained.
    post(SELECTCOUNTNOTIFICATION, {{"count", 0}});
    EXPECT_FALSE(bar->isHidden());
    EXPECT_DOUBLE_EQ(tabs()->contentView->frame().height(), height);
    post(SETTABBARHIDDENNOTIFICATION, {{"TabbarHiddenKey", true}});
    EXPECT_TRUE(bar->isHidden());
    post(SETTABBARHIDDENNOTIFICATION, {{"TabbarHiddenKey", false}});
    EXPECT_FALSE(bar->isHidden());

    // A tab action without a sender shows a hidden bar first.
    tabs()->setTabBarHidden(true);
    // A null sender marks a call from code and not from a button. The bar and the content height
    // are both restored, so the user is not left on a tab without a bar.
    tabs()->clickDiscover(nullptr);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_DOUBLE_EQ(tabs()->contentView->frame().height(), height);
}

TEST_F(PhoneMainFrameTest, TabsSwitchAndTheCurrentTabReloadsWhenChosenAgain) {
    auto cloud = std::static_pointer_cast<CloudRootViewController>(tabs()->tabAppleCtrl);
    EXPECT_EQ(tabs()->currentTab(), cloud);
    // The button of the current tab is disabled, which is also how the tests see which tab is
    // selected.
    EXPECT_FALSE(tabs()->diskTab->isEnabled());
    EXPECT_EQ(cloud->loadCount, 0);   // none at load

    ui.tap(*tabs()->diskTab);   // disabled: the tap does not reach it
    // Calls the action directly, which a tap on the disabled button cannot do. Choosing the
    // current tab again reloads it once, and its view stays where it is.
    tabs()->clickDisk(tabs()->diskTab.get());
    EXPECT_FALSE(tabs()->diskTab->isEnabled());
    EXPECT_EQ(cloud->loadCount, 1);
    EXPECT_EQ(cloud->view()->superview(), tabs()->contentView);

    ui.tap("发现");
    auto explore = std::dynamic_pointer_cast<ExploreViewController>(tabs()->exploreCtrl);
    ASSERT_TRUE(explore);
    EXPECT_EQ(tabs()->currentTab(), explore);
    ASSERT_TRUE(explore->discoverCtrl->isViewLoaded());   // the discovery page "更多" inside
    EXPECT_EQ(explore->discoverCtrl->view()->superview(), explore->contentView);
    EXPECT_TRUE(tabs()->diskTab->isEnabled());
    EXPECT_FALSE(tabs()->discoverTab->isEnabled());
    // The previous tab's view is taken out of the content view, but its controller is kept in
    // tabAppleCtrl.
    EXPECT_EQ(cloud->view()->superview(), nullptr);
    // The shared button changes its place when the new root appears, so the appearance has to run
    // before the parent is checked.
    ui.advance(0.1);
    // The shared button moved into the top bar of the root that appeared last.
    EXPECT_EQ(TopLeftControl::sharedController()->view()->superview(), explore->leftView);

    ui.tap("相册");   // the photo root is made on first use
    ASSERT_TRUE(tabs()->albumContainerCtrl);
    EXPECT_EQ(tabs()->currentTab()->className(), "AlbumContainerViewController");
    ui.tap("群空间");
    EXPECT_EQ(tabs()->currentTab()->className(), "GroupSpacesRootViewController");

    // The group-space tab's mark follows the groups with news.
    auto feeder = GroupSpaceTips::instance().getGroupSpaceTips(nullptr);
    auto group = std::make_shared<CARespGetNewGroupSpaceInfo>();
    group->groupSpaceId = 5;
    group->hasNew = 1;
    feeder->updateGroupSpaceList({group});
    // The mark does not have to change within the call, so the main loop runs until it does.
    EXPECT_TRUE(testsupport::runMainUntil([this] { return tabs()->groupSpacesTabShowsTips(); }));
    feeder->checkedGroupSpace(group);
    EXPECT_TRUE(testsupport::runMainUntil([this] { return !tabs()->groupSpacesTabShowsTips(); }));
}

TEST_F(PhoneMainFrameTest, AvatarIsCheckedEveryFiveSecondsUntilAnAddressIsKnown) {
    const auto button = TopLeftControl::sharedController();
    ASSERT_TRUE(button);
    // Restarts the checking, so the times below count from here: nothing at 4.9 s, and the 5 s
    // check has run by 5.1 s.
    button->updateIcon();   // the next check from now
    EXPECT_EQ(button->avatar().shownImageName(), "man.png");
    EXPECT_TRUE(button->avatar().isChecking());

    // The same record object is changed further down without being set again, and the button sees
    // the change because it reads the shared record at each check.
    auto ext = std::make_shared<CARespUserInfoExt>();
    ext->headPortraitUrl = "about:blank";
    APIUtil::setUserInfoExt(ext);
    ui.advance(4.9);
    EXPECT_EQ(button->avatar().shownImageName(), "man.png");
    ui.advance(0.2);
    // An empty name means the picture shown is no longer one of the named images such as man.png.
    EXPECT_EQ(button->avatar().shownImageName(), "");   // loaded from the address

    // Known (a blank one too): the next check is 30 s later.
    ext->headPortraitUrl = " ";
    // The last check ran at 5 s, so the next is due at 35 s. The clock stands at 34.1 s after this
    // step and at 35.2 s after the next, when the blank address brings man.png back.
    ui.advance(29);
    EXPECT_EQ(button->avatar().shownImageName(), "");
    ui.advance(1.1);
    EXPECT_EQ(button->avatar().shownImageName(), "man.png");

    // Signing out restores the default picture and also ends the checking, so no later check can
    // load the picture of the user who left.
    post(UMUserLogoutDidFinishedNotification);
    EXPECT_EQ(button->avatar().shownImageName(), "man.png");
    EXPECT_FALSE(button->avatar().isChecking());

    // A sign-out posted on another thread changes the avatar on the main thread only.
    ext->headPortraitUrl = "about:blank";
    button->updateIcon();
    ASSERT_EQ(button->avatar().shownImageName(), "");
    // The join guarantees that the post has returned before the checks below. The avatar is still
    // unchanged then, which shows that the work was handed to the main loop and not done on the
    // posting thread.
    std::thread([] {
        platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification, nullptr, {});
    }).join();
    EXPECT_TRUE(button->avatar().isChecking());
    EXPECT_EQ(button->avatar().shownImageName(), "");
    // Runs the work queued by the other thread; the change becomes visible only here.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(button->avatar().shownImageName(), "man.png");
    EXPECT_FALSE(button->avatar().isChecking());
}

TEST_F(PhoneMainFrameTest, UserMenuShowsTheRecordsAndAsksBeforeSignOut) {
    struct {
        std::int64_t orderAmount;
        const char* badge;
    } badges[] = {{0, "VIP_no.png"}, {5, "VIP_green.png"}, {10, "VIP_orange.png"}, {20, "VIP_red.png"}, {15, ""}};
    for (const auto& c : badges) EXPECT_EQ(LeftMaskViewController::badgeImageName(c.orderAmount), c.badge);
    // The first argument is the capacity and the second what is still available; the text shows
    // the difference first. Here nothing is used, so it reads 0.00G.
    EXPECT_EQ(LeftMaskViewController::capacityText(1LL << 30, 1LL << 30), "0.00G / 1.00G");
    // 5 MB is about 0.0049 G. Ordinary rounding to two places would give 0.00, but the text reads
    // 0.01G, so a little use does not look like none.
    EXPECT_EQ(LeftMaskViewController::capacityText(10LL << 30, (10LL << 30) - 5 * 1024 * 1024), "0.01G / 10.00G");

    auto user = std::make_shared<CARespUserInfo>();
    user->loginName = "13800138000";
    user->capacity = 10LL << 30;
    user->available = (10LL << 30) - 5 * 1024 * 1024;
    user->orderAmount = 10;
    auto ext = std::make_shared<CARespUserInfoExt>();
    ext->loginName = "13800138000";
    // With an empty nickname the menu falls back to the login name, which is what the name label
    // has to show below.
    ext->nickname = "";
    const auto menu = main->leftMenu();
    menu->initUserInfo(ext);
    menu->setUserInfo(user);
    EXPECT_EQ(menu->capacityLable->text(), "0.01G / 10.00G");
    EXPECT_EQ(menu->badgeImage(), "VIP_orange.png");
    EXPECT_EQ(menu->NameLable->text(), "13800138000");
    // The badge is placed 3 points after the name's right edge, so it has to be laid out again
    // whenever the name changes.
    EXPECT_DOUBLE_EQ(menu->VipImage->frame().minX(), menu->NameLable->frame().maxX() + 3);
    EXPECT_TRUE(menu->signedInBtn->isHidden());   // empty until a sign state arrives

    // States 1 and 2 share the same text and differ only in the prompt beside it; state 3 has its
    // own text and no prompt.
    const struct {
        int state;
        const char* text;
        bool prompt;
    } states[] = {{1, LeftMaskViewController::kSignNotYetText, true},
                  {2, LeftMaskViewController::kSignNotYetText, false},
                  {3, LeftMaskViewController::kSignDoneText, false}};
    for (const auto& c : states) {
        menu->changeSignedInState(c.state);
        EXPECT_FALSE(menu->signedInBtn->isHidden());
        EXPECT_EQ(menu->signedInLab->text(), c.text);
        EXPECT_EQ(!menu->signedInPrompt->isHidden(), c.prompt) << c.state;
    }
    // The badge stands on the line of the check-in text, beside it.
    EXPECT_DOUBLE_EQ(menu->signedInPrompt->frame().midY(), menu->signedInLab->frame().midY());
    // The prompt must also end inside its parent, or a long check-in text would push it out of the
    // button.
    EXPECT_LE(menu->signedInPrompt->frame().maxX(), menu->signedInLab->superview()->bounds().width());
    // A state outside the table is dropped before anything is stored, so the last valid state, 3,
    // is still reported.
    menu->changeSignedInState(7);   // beyond the table: unchanged
    EXPECT_EQ(menu->signedInState(), 3);

    menu->showLogoutAlertView();
    ASSERT_TRUE(menu->logoutConfirm);
    EXPECT_TRUE(ui.findByText("确认注销"));
    EXPECT_TRUE(ui.findByText("注销将清除缓存文件"));
    // The confirmation works as a toggle while it is shown, so a double tap cannot stack two of
    // them. The time that follows lets it leave the screen.
    menu->showLogoutAlertView();   // shown: a second tap dismisses it
    ui.advance(0.5);
    EXPECT_FALSE(ui.findByText("确认注销"));
}

TEST_F(PhoneMainFrameTest, TheNowPlayingRowShowsTheSongTheMusicEngineAnnounces) {
    const auto menu = main->leftMenu();
    auto song = std::make_shared<CARespFile>();
    song->fileName = "夜曲.mp3";
    // Builds the notification by hand and calls the menu's handler directly, so no music engine is
    // needed. In these calls state 2 shows the row and state 3 hides it.
    const auto state = [&](int s, platform::Value item) {
        menu->audioItemStateChangedNotification(
            {"APMAudioItemStateChangedNotification", nullptr, {{"APMAudioStateKey", s}, {"APMAudioItem", std::move(item)}}});
    };
    state(2, platform::Dictionary{{"fileName", "旧.mp3"}});   // not a file record: nothing shows
    EXPECT_TRUE(menu->musicPlayingInfoView->isHidden());
    // The record is stored as a platform::Object, so the handler has to find out its real type
    // before using it. The dictionary above fails that test even though it has a fileName.
    state(2, platform::Value(std::static_pointer_cast<platform::Object>(song)));
    EXPECT_FALSE(menu->musicPlayingInfoView->isHidden());
    // The name is shown without its file extension, \"夜曲.mp3\" becoming \"夜曲\".
    EXPECT_EQ(menu->playingMusicNameLabel->text(), "夜曲");
    auto next = std::make_shared<CARespFile>();
    next->fileName = "晴天.wav";
    // A change of index replaces the name on its own; no new state has to arrive, and the row
    // stays visible.
    menu->getPlayMusicChangedIndex({"APMAudioPlayingIndexChangedNotification", nullptr,
                                    {{"APMAudioCurIndex", 1}, {"APMAudioItem", platform::Value(std::static_pointer_cast<platform::Object>(next))}}});
    EXPECT_EQ(menu->playingMusicNameLabel->text(), "晴天");
    // The state carries the earlier song, but state 3 hides the row whatever the item is.
    state(3, platform::Value(std::static_pointer_cast<platform::Object>(song)));
    EXPECT_TRUE(menu->musicPlayingInfoView->isHidden());
}

TEST_F(PhoneMainFrameTest, GiftPageIsSignedOnOnlyForTheServiceHosts) {
    const auto menu = main->leftMenu();
    // The page is pushed onto the navigation controller at the root of the main window, so the
    // test reads the result from the top of that stack.
    const auto navigation =
        std::dynamic_pointer_cast<platform::ui::NavigationController>(Util::mainWindow()->rootViewController());
    ASSERT_TRUE(navigation);
    std::vector<std::string> opened;
    // In the third address the service's name stands before the @ and is user information; the
    // host is elsewhere.example. Comparing the start of the address would take it for a service
    // host, so the parsed host has to decide.
    for (const char* address : {"https://m.cloudvelto.example/gift.html", "https://elsewhere.example/gift.html",
                                "https://m.cloudvelto.example@elsewhere.example/gift.html"}) {
        menu->showGiftWebView(address);
        const auto page = std::dynamic_pointer_cast<SquareViewController>(navigation->topViewController());
        ASSERT_TRUE(page) << address;
        opened.push_back(page->currentUrl());
    }
    // For a service host the page opens through the sign-on address, which carries the session
    // key. The other two must load without it.
    EXPECT_NE(opened[0].find("/ssoLogin.action?sessionKey="), std::string::npos);
    EXPECT_EQ(opened[1], "https://elsewhere.example/gift.html");
    EXPECT_EQ(opened[2].find("sessionKey"), std::string::npos);
}

TEST_F(PhoneMainFrameTest, SharePromptShowsOncePerMobileLoginName) {
    marketingtest::GrantableScope grantable;
    const auto ad = marketingtest::action("advertisement2", 6, platform::Dictionary{{"onlyOne", "true"}});
    // Two actions are offered, the flow task and the advertisement. The advertisement is closed
    // just below, so the choice has to fall on the share prompt.
    marketingtest::publish({marketingtest::action("flow", 2, platform::Dictionary{{"taskid", "t1"}}), ad});
    UserManager::instance().saveLoginName("13800138000");      // the advert's bookkeeping has a place
    FlowMarketingManager::instance().closeAdvertisement(ad);   // hidden: the choice is the share prompt
    // The names that have seen the prompt are kept in the user defaults, so the list is removed to
    // start from none.
    platform::UserDefaults::standard().removeObjectForKey(CloudMainController::kFlowSharePromptKey);

    // The first name has 10 digits, the second is no number and the third is an 11-digit mobile
    // number, the only one that gets the prompt.
    const struct {
        const char* name;
        bool shows;
    } names[] = {{"1380013800", false}, {"demo", false}, {"13800138000", true}};
    for (const auto& c : names) {
        UserManager::instance().saveLoginName(c.name);
        main->makePromptChoice();
        EXPECT_EQ(main->promptView->superview() != nullptr, c.shows) << c.name;
        // Taken down after each name, so the next check cannot find a prompt left from the one
        // before. Removing a view that was not added changes nothing.
        main->promptView->removeFromSuperview();
    }
    // The saved name is still the third one, which is now on the list, so the same choice shows
    // nothing.
    main->makePromptChoice();   // once per name
    EXPECT_EQ(main->promptView->superview(), nullptr);
    const auto stored = CloudMainController::getFlowSharePrompt();
    // Names for which the prompt was not shown are not recorded, so they have not used up their
    // turn.
    EXPECT_EQ(stored, std::vector<std::string>{"13800138000"});
}

TEST_F(PhoneMainFrameTest, AdvertisementPanelIsAddedOnceAndSignInWithoutRecordPushesNoGuide) {
    // The sign-in notifications below start requests, and the emulator's session lets them be
    // answered.
    ASSERT_NO_FATAL_FAILURE(openSession());
    // Without an advertisement the choice shows no panel.
    main->makePromptChoice();
    EXPECT_EQ(main->capacityView->superview(), nullptr);
    // A signed-in user with a saved name: the advert's bookkeeping has a place.
    auto record = std::make_shared<CARespUserInfo>();
    record->loginName = "demo";
    APIUtil::setUserInfo(record);
    UserManager::instance().saveLoginName("demo");
    const auto ad = marketingtest::action("advertisement2", 6, platform::Dictionary{{"onlyOne", "true"}});
    marketingtest::publish({ad});
    EXPECT_EQ(main->curAdAction, ad);   // taken again on the update

    main->showCapacityView();
    // The second call must find the panel already in place. Counting it among the window's
    // subviews would reveal a second insertion.
    main->showCapacityView();
    const auto& subviews = mainWindow()->subviews();
    EXPECT_EQ(std::count(subviews.begin(), subviews.end(), main->capacityView), 1);
    // Closing does two things: the panel goes away, and the advertisement is recorded as seen for
    // the saved login name.
    main->closeView(101);
    ui.advance(0.5);
    EXPECT_EQ(main->capacityView->superview(), nullptr);
    EXPECT_TRUE(FlowMarketingManager::instance().shouldHideAdvertisement(ad));   // closed once: hidden
    // A new campaign version shows again.
    FlowMarketingManager::instance().reset();
    marketingtest::publish({marketingtest::action("advertisement2", 6, platform::Dictionary{{"onlyOne", "true"}}, "2")});

    // With the guide's mark at 0 the guide is due, so its absence after the next post can come
    // only from the missing user record.
    ShowNewMarkManager::instance().setShowMarkWithTag("PhotoAutoBackViewController", 0);
    // Posted without a sender, that is, without a user record. The guide is skipped, while the
    // prompt choice still runs and shows the new campaign.
    platform::NotificationCenter::defaultCenter().post(UMUserLoginDidFinishedNotification, nullptr);
    EXPECT_EQ(navigation->viewControllers().size(), 1u);   // no guide
    EXPECT_EQ(main->capacityView->superview(), mainWindow());   // but the choice was made
    main->capacityView->removeFromSuperview();

    auto user = std::make_shared<CARespUserInfo>();
    // The record travels as a raw pointer, so user has to stay alive during the post. With it the
    // guide is pushed on top of the main screen.
    platform::NotificationCenter::defaultCenter().post(UMUserLoginDidFinishedNotification, user.get());
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<GuidePageBackUpViewController>(navigation->topViewController()));
}

TEST_F(PhoneMainFrameTest, TheBackupGuideFollowsSignInUntilAcceptedAndLeavingItAppliesItsSwitch) {
    CloudVeltoServices services;   // the guide keeps its mark with the new-mark manager
    // Collects the service calls in the order they are made, so the checks cover the order as well
    // as the calls themselves.
    std::vector<std::string> calls;
    auto& scripted = GuidePageBackUpViewController::services();
    // The callbacks refer to the local vector, so they are valid only while this test runs. They
    // sit in a static table that TearDown empties.
    scripted.starWatchDefualtAssestGroup = [&](std::int64_t types) { calls.push_back("watch " + std::to_string(types)); };
    scripted.setEnableAutoBackup = [&](bool on) { calls.push_back(on ? "enable YES" : "enable NO"); };
    scripted.InitService = [&] { calls.push_back("InitService"); };
    auto& marks = ShowNewMarkManager::instance();
    // Both records are cleared: the mark that says the guide was accepted, and the device's flag
    // for the prompt choice made after it.
    marks.setShowMarkWithTag(GuidePageBackUpViewController::kGuideMarkTag, 0);
    CloudMainController::setGuideShow(false);
    ASSERT_NO_FATAL_FAILURE(openSession());
    auto user = std::make_shared<CARespUserInfo>();
    // Signs in, lets the push finish and returns the guide if it is on top. Any other top screen
    // gives null, which the last part uses to show that no guide came.
    const auto signIn = [&] {
        platform::NotificationCenter::defaultCenter().post(UMUserLoginDidFinishedNotification, user.get());
        ui.advance(0.5);
        return std::dynamic_pointer_cast<GuidePageBackUpViewController>(navigation->topViewController());
    };

    // Left another way with the switch off: backup goes off, the service starts, the guide stays unseen.
    auto guide = signIn();
    ASSERT_TRUE(guide);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // The switch starts on, so one tap turns it off.
    ui.tap(*guide->switchPhotoAutoBackup);
    ASSERT_FALSE(guide->switchPhotoAutoBackup->isOn());
    // Leaves without using the guide's own button. The switch is applied on the way out, so this
    // path makes the same kind of calls as accepting does.
    navigation->popViewController(false);
    ui.advance(0.5);
    // The service starts last, after the switch has been applied, so it begins with the user's
    // choice already set.
    EXPECT_EQ(calls, (std::vector<std::string>{"watch 16", "enable NO", "InitService"}));
    EXPECT_EQ(navigation->topViewController(), main);
    EXPECT_FALSE(marks.isMarkedWithTag(GuidePageBackUpViewController::kGuideMarkTag));
    EXPECT_FALSE(CloudMainController::isGuideShow());

    // Shown again at the next sign-in; accepted, it leads back to the main screen, which makes its
    // once-per-device prompt choice.
    calls.clear();
    // The mark was left unset by the first visit, so another sign-in brings a new guide, with its
    // switch on again.
    guide = signIn();
    ASSERT_TRUE(guide);
    // The button both accepts and leaves. It sets the mark, which ends the guide for later
    // sign-ins, and the switch is applied as before, this time as YES.
    ui.tap("进入云盘");
    ui.advance(0.5);
    EXPECT_EQ(navigation->topViewController(), main);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(marks.isMarkedWithTag(GuidePageBackUpViewController::kGuideMarkTag));
    EXPECT_TRUE(CloudMainController::isGuideShow());
    EXPECT_EQ(calls, (std::vector<std::string>{"watch 16", "enable YES", "InitService"}));

    // Accepted once: no guide after later sign-ins.
    EXPECT_FALSE(signIn());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(PhoneMainFrameTest, SignOutClosesTheMenuAndResetRebuildsAFreshFrame) {
    // Opens the menu from code, so that the sign-out has something to close.
    main->showContent();
    ui.advance(0.2);
    post(UMUserLogoutDidFinishedNotification);
    // The state turns at the notification itself, while the panel takes a further 0.2 s to slide
    // out.
    EXPECT_TRUE(main->isRightShow.value());
    ui.advance(0.2);
    EXPECT_DOUBLE_EQ(menuX(), -320);

    // Moves away from the first tab, so that finding the cloud files selected afterwards proves a
    // new frame and not the old one left in place.
    tabs()->clickDiscover(tabs()->discoverTab.get());
    Util::resetAllUI(navigation);
    ui.advance(0.5);
    ASSERT_EQ(navigation->viewControllers().size(), 1u);
    const auto fresh = std::dynamic_pointer_cast<CloudMainController>(navigation->topViewController());
    ASSERT_TRUE(fresh);
    // The fixture still holds the old controller, so its address cannot have been given to the new
    // one and the comparison is reliable.
    EXPECT_NE(fresh, main);
    EXPECT_EQ(fresh->tabScreen()->currentTab(), fresh->tabScreen()->tabAppleCtrl);   // cloud files first
    // TearDown knows only the panels of the fixture's own main controller, so those of the new
    // frame have to be removed here.
    for (const auto& view : {fresh->promptView, fresh->capacityView}) view->removeFromSuperview();
}

}  // namespace

namespace {

TEST_F(PhoneMainFrameTest, OnlyTheMainScreenHidesTheNavigationBar) {
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // A plain screen brings the bar back as it covers the main screen, and the pop hides it again,
    // so the main screen has to set this at every appearance and not just at the first.
    navigation->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    navigation->popViewController(false);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
}

}  // namespace
