// The settings screen's button rows and user rows against the emulator, on the manual clock: the
// sign-out confirmation, the pushed screens, the web site without the session, the feedback page's
// back address, the user records in the rows; the about and agreement pages.
#include <algorithm>
#include <chrono>
#include <fstream>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/TaskManagers.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "account/UserManager.h"
#include "discovery/screens/SpaceCardExchangeViewController.h"
#include "platform/device/url_schemes.h"
#include "platform/foundation/bundle.h"
#include "platform/ui/screen.h"
#include "storage/Util.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/reachability.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_view.h"
#include "platform/web/web_view.h"
#include "security/screens/AccountSecurityViewController.h"
#include "server/emulator.h"
#include "settings/SettingSchemaReader.h"
#include "settings/SettingSpecifier.h"
#include "settings/screens/AboutCloudVeltoViewController.h"
#include "settings/screens/AgreementServiceViewController.h"
#include "settings/screens/CloudSettingsCells.h"
#include "settings/screens/InAppSetting.h"
#include "shell/base/AnimatedNavigationController.h"
#include "support/emulator_client.h"
#include "settings_fixture.h"
#include "support/hang_guard.h"

namespace {

// Runs the settings screen against a local emulator with the demo account signed in, from a tap or
// a tagged button to the pushed page, the opened address or the text of a row. The tests act
// through InAppSetting, which pushes or presents the settings controller, builds its custom rows
// and handles the button rows by their tags. They wait in three ways: the manual clock for
// animations and delays, draining the client's requests, and a polled condition for requests in
// flight. Session, user records, service addresses and callbacks are process-wide, so the teardown
// clears them for the next test.
class SettingsActionsTest : public settingstest::SettingsScreenTest {
protected:
    void SetUp() override {
        SettingsScreenTest::SetUp();
        emulator_ = testsupport::startEmulatorForClient(sandbox_->home() + "/emulator");
        ASSERT_TRUE(emulator_);
        const auto grant = emulator_->openSession("demo");
        ASSERT_TRUE(grant);
        // No sign-in screen is involved: the emulator opens the session, and its key and secret
        // are put where the client looks for them.
        APIUtil::setSessionKey(grant->sessionKey);
        APIUtil::setSessionSecret(grant->sessionSecret);
        // Both web addresses lead to the emulator, so that the pages load from it and their
        // requests can be counted.
        CAClientServices::setUrl(CAOutsideService::MobileWeb, emulator_->baseUrl());
        CAClientServices::setUrl(CAOutsideService::HelpWeb, emulator_->baseUrl());
        platform::UrlSchemes::reset();
        // The settings get a navigation stack of their own above an empty root, so a depth of 1
        // means that the settings screen has been popped.
        animated = std::make_shared<AnimatedNavigationController>(std::make_shared<platform::ui::ViewController>());
        window->setRootViewController(animated);
        ui.advance(0.5);
    }
    void TearDown() override {
        while (!UICustomModalManager::instance().modalVCArr().empty()) UICustomModalManager::instance().dismissCustomModal();
        // Requests end and their answers are delivered while the settings object still exists.
        // Alerts are dismissed after that, because a late answer may have raised one, and the
        // screens leave the stack before the object behind them is released.
        CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
        platform::RunLoop::main().runUntilIdle();
        for (const auto& alert : platform::ui::AlertView::visibleAlerts()) alert->dismiss();
        if (animated->presentedViewController()) animated->dismissViewController(false);
        animated->popToRootViewController(false);
        ui.advance(1);
        inApp.reset();
        // The callbacks of the tests capture local variables by reference. Those are gone by now,
        // so a callback left in place would reach into a finished test.
        InAppSetting::setPrompts({});
        UserManager::setClearAppData(nullptr);
        // One test takes the network away, and this setting would otherwise last into the tests
        // after it.
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        // The base fixture gets its own root controller back before its teardown runs.
        window->setRootViewController(navigation);
        animated.reset();
        SettingsScreenTest::TearDown();
        CAClientServices::setUrl(CAOutsideService::MobileWeb, "");
        CAClientServices::setUrl(CAOutsideService::HelpWeb, "");
        APIUtil::setUserInfo(nullptr);
        APIUtil::setUserInfoExt(nullptr);
        APIUtil::setSessionKey(std::nullopt);
        APIUtil::setSessionSecret(std::nullopt);
        platform::UrlSchemes::reset();
        // Released last, so that the emulator is there for as long as the teardown above may still
        // need it.
        emulator_.reset();
    }

    // Gives the controller back once the push has ended and the screen has had its answers, so
    // that a test can read the rows at once.
    std::shared_ptr<CloudSettingsViewController> showSettings() {
        inApp->pushSettingToNavigationController(animated, true);
        ui.advance(1);
        answered();
        return inApp->appSettingsViewController();
    }
    // Presses the button row of the tag as its cell does.
    void press(std::int64_t tag) {
        // The handler learns the row from the tag alone, so a bare button will do and the row need
        // not be on screen.
        platform::ui::Button button;
        button.setTag(tag);
        inApp->click_cellBtn(button);
        ui.advance(1);
    }
    std::string rowText(const std::string& key) {
        const auto row = inApp->appSettingsViewController()->settingsReader()->specifierForKey(key);
        // The placeholder keeps a missing row apart from a row whose text is empty.
        return row ? row->text().value_or("") : std::string("(no row)");
    }
    // Scrolls the settings table to the row of the key and gives its cell.
    std::shared_ptr<platform::ui::TableViewCell> cellOf(const std::string& key) {
        const auto screen = inApp->appSettingsViewController();
        const auto reader = screen->settingsReader();
        // The position of a row depends on the description in use, so the row is looked up by its
        // key and not by a fixed index.
        for (std::int64_t section = 0; section < reader->numberOfSections(); ++section)
            for (std::int64_t row = 0; row < reader->numberOfRowsForSection(section); ++row)
                if (reader->specifierForIndexPath(section, row)->key() == key)
                    return ui.scrollToRow(*screen->tableView(), platform::ui::IndexPath::forRow(row, section));
        // Null means that no row has the key; the callers assert on it before they go on.
        return nullptr;
    }

    std::unique_ptr<emu::Emulator> emulator_;
    std::shared_ptr<AnimatedNavigationController> animated;
    std::shared_ptr<InAppSetting> inApp = std::make_shared<InAppSetting>();
};

TEST_F(SettingsActionsTest, SignOutIsConfirmedPopsTheScreenAtOnceAndClearsTheUsersData) {
    int cleared = 0;
    std::size_t depthWhenCleared = 0;
    UserManager::setClearAppData([&] {
        ++cleared;
        // The depth is taken inside the callback, at the moment of clearing. Read after the
        // sign-out it could not tell whether the pop came first.
        depthWhenCleared = animated->viewControllers().size();
        inApp->clearAppData();
    });
    const auto screen = showSettings();
    ASSERT_EQ(animated->topViewController(), screen);
    // Called for its scrolling: the row has to be in view before its button is looked up by label.
    ASSERT_TRUE(cellOf("logoutButton"));
    ui.tap(*ui.findByLabel("注销帐号"));
    ui.advance(0.5);
    const auto alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "确认注销");
    EXPECT_EQ(alerts[0]->message(), "注销将清除缓存文件");

    // Cancelled: nothing happens.
    ui.tap("取消");
    ui.advance(0.5);
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(animated->topViewController(), screen);

    ui.tap(*ui.findByLabel("注销帐号"));
    ui.advance(0.5);
    const auto confirm = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(confirm.size(), 1u);
    // The row underneath carries the same title as this button, so the button is chosen by its
    // index. Index 1 confirms, and cancelling was tried above.
    confirm[0]->dismissWithClickedButtonIndex(1, false);   // "注销帐号"
    ui.advance(0.5);
    // Popped without animation before the sign-out ran.
    EXPECT_EQ(animated->viewControllers().size(), 1u);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(depthWhenCleared, 1u);
    EXPECT_FALSE(inApp->isSettingActive());
    answered();
}

TEST_F(SettingsActionsTest, ButtonRowsOpenTheirScreensAndUnknownTagsDoNothing) {
    const auto screen = showSettings();
    // The pages have different types, so each case brings its own test of the top controller along
    // with the tag.
    struct Case {
        std::int64_t tag;
        std::function<bool(const std::shared_ptr<platform::ui::ViewController>&)> opened;
    };
    const std::vector<Case> pushes = {
        {2, [](const auto& top) { return std::dynamic_pointer_cast<SpaceCardExchangeViewController>(top) != nullptr; }},
        {12, [](const auto& top) { return std::dynamic_pointer_cast<AboutCloudVeltoViewController>(top) != nullptr; }},
        {16, [](const auto& top) { return std::dynamic_pointer_cast<AccountSecurityViewController>(top) != nullptr; }},
    };
    for (const auto& [tag, opened] : pushes) {
        press(tag);
        EXPECT_TRUE(opened(animated->topViewController())) << "tag " << tag;
        EXPECT_EQ(inApp->nTag(), tag);
        // The next tag must be pressed from the settings screen again. If the earlier page stayed
        // on the stack, the pages would pile up from case to case.
        animated->popToViewController(*screen, false);
        ui.advance(0.5);
    }
    // The account-security row is offered under its title.
    ASSERT_TRUE(cellOf("accountSecurity"));
    EXPECT_TRUE(ui.findByLabel("帐号与安全"));

    // 5 and 6 reach the shell's prompts.
    std::vector<std::string> prompts;
    InAppSetting::setPrompts({.goToScrore = [&] { prompts.push_back("review"); },
                              .handUpgradeAlert = [&] { prompts.push_back("upgrade"); }});
    press(5);
    press(6);
    EXPECT_EQ(prompts, (std::vector<std::string>{"review", "upgrade"}));

    // Outside 1 to 17: nothing at all.
    const auto stack = animated->viewControllers().size();
    // 0 and 18 are the values just outside the range at either end; -1 and 100 stand for a
    // negative tag and one far off.
    for (const std::int64_t tag : {0, 18, -1, 100}) press(tag);
    EXPECT_EQ(animated->viewControllers().size(), stack);
    for (const auto& alert : platform::ui::AlertView::visibleAlerts())
        ADD_FAILURE() << "alert shown: " << alert->title() << " | " << alert->message();
    EXPECT_TRUE(platform::UrlSchemes::openedURLs().empty());
    // The count is still the two from tags 5 and 6, so none of the unknown tags reached a prompt.
    EXPECT_EQ(prompts.size(), 2u);
}

// Each appearance asks whether a microblog is bound; when the answers of two appearances cross,
// the later one only sets the state again and opens no binding page.
TEST_F(SettingsActionsTest, BindChecksOfTwoAppearancesOnlySetTheState) {
    constexpr const char* kCheck = "/checkMicroblogBind.action";
    // The wait ends at count or more, and the second comparison then demands exactly that number.
    // A surplus request therefore fails the check at once and does not run into a timeout.
    const auto held = [&](std::size_t count) {
        return runMainUntil([&] { return emulator_->heldRequests(kCheck).size() >= count; }) &&
               emulator_->heldRequests(kCheck).size() == count;
    };
    // With the answers held back, the first check is still open when the second appearance sends
    // its own.
    emulator_->holdAnswers(kCheck, true);
    auto& setting = *inApp;
    setting.pushSettingToNavigationController(animated, true);
    ui.advance(1);
    const auto screen = setting.appSettingsViewController();
    ASSERT_TRUE(held(1));
    press(12);   // the about page, then back: a second appearance
    animated->popToViewController(*screen, false);
    ui.advance(0.5);
    ASSERT_TRUE(held(2));
    EXPECT_EQ(setting.nState(), 0);

    // The predicate accepts any request, so one of the two held answers goes through while the
    // other stays back.
    ASSERT_TRUE(emulator_->releaseHeldRequest(kCheck, [](const auto&) { return true; }));
    ASSERT_TRUE(runMainUntil([&] { return setting.nState() == 2; }));   // the demo account has none bound
    // Holding is switched off first, so that no new check gets stuck. The remaining answer is
    // released before the wait for all operations, which could not end while a request stands
    // without an answer.
    emulator_->holdAnswers(kCheck, false);
    emulator_->releaseHeldRequests();
    CloudAPITaskManager::instance().waitUntilAllOperationsAreFinished();
    platform::RunLoop::main().runUntilIdle();
    ui.advance(1);
    // The state is read again after the second answer: it must be unchanged, with the settings
    // still on top and no request for the binding page.
    EXPECT_EQ(setting.nState(), 2);
    EXPECT_EQ(animated->topViewController(), screen);
    EXPECT_EQ(emulator_->requestCount("/microblogOAuthRedirect.action"), 0);
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().empty());
}

TEST_F(SettingsActionsTest, ClearingTheCacheIsConfirmedAndTheToastFollowsTheWait) {
    showSettings();
    press(1);
    EXPECT_TRUE(ui.findByText("是否清除缓存"));
    ui.tap("确定");
    ui.advance(1);
    EXPECT_FALSE(ui.findByText(InAppSetting::kCacheCleared));   // the wait is 2 s
    // One second has passed since the tap, and 1.2 more make 2.2 s, just past the wait of 2 s.
    ui.advance(1.2);
    EXPECT_TRUE(ui.findByText(InAppSetting::kCacheCleared));
}

TEST_F(SettingsActionsTest, APresentedScreenOffersCancelWhichClosesIt) {
    auto& setting = *inApp;
    setting.popupSetting(false);
    setting.popupSetting(false);   // shown already: nothing more
    ui.advance(1);
    answered();
    ASSERT_TRUE(animated->presentedViewController());
    EXPECT_TRUE(setting.isPopup());
    ui.tap("取消");
    ui.advance(1);
    EXPECT_FALSE(animated->presentedViewController());
    EXPECT_FALSE(setting.isSettingActive());
}

TEST_F(SettingsActionsTest, TheWebSiteOpensInTheBrowserWithoutTheSessionKey) {
    showSettings();
    press(13);
    const auto opened = platform::UrlSchemes::openedURLs();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], emulator_->baseUrl() + "/main.action?menu=true");
    // The fallback makes a missing key fail the test: the address contains a question mark, so the
    // search would find it and not return npos.
    EXPECT_EQ(opened[0].find(APIUtil::getSessionKey().value_or("?")), std::string::npos);
}

TEST_F(SettingsActionsTest, TheFeedbackPagesBackAddressClosesItAndIsNeverLoaded) {
    const auto screen = showSettings();
    press(17);
    const auto page = std::dynamic_pointer_cast<CustomWebViewController>(animated->topViewController());
    ASSERT_TRUE(page);
    // Both conditions are needed: the request must have arrived and the page must have finished
    // loading. A link followed earlier would cut into the first load.
    ASSERT_TRUE(runMainUntil([&] { return emulator_->requestCount("/feedback/wapIndex.do") == 1 && !page->webView()->isLoading(); }));
    ui.advance(1);
    // The back address is a signal and not a page. It has to pop the screen, and the checks below
    // make sure that neither the controller nor the web view took it as an address to load.
    page->webView()->followLink(UserManager::wapLnDexBack());
    ui.advance(1);
    EXPECT_EQ(animated->topViewController(), screen);
    EXPECT_NE(page->lastLoadUrl(), UserManager::wapLnDexBack());
    EXPECT_NE(page->webView()->url(), UserManager::wapLnDexBack());
}

TEST_F(SettingsActionsTest, UserRowsShowTheRecordsAndKeepTheLabelsOnAFailedCapacity) {
    const auto row = [](const char* type, const char* key, const char* title) {
        return platform::Value(platform::Dictionary{{"Type", platform::Value(type)}, {"Key", platform::Value(key)},
                                                    {"Title", platform::Value(title)}});
    };
    // The description is replaced before the screen is shown, so that its reader finds these four
    // rows.
    useDescription(platform::Array{row("PSGroupSpecifier", "InfoTitle", "账户信息"),
                                   row("SettingCustomViewSpecifier", "showMyInfo", ""),
                                   row("PSTitleValueSpecifier", "Account", "当前帐号"),
                                   row("PSTitleValueSpecifier", "Capacity", "空间")});
    showSettings();
    auto& setting = *inApp;
    ASSERT_TRUE(cellOf("showMyInfo"));
    const auto cell = setting.userInfoCell();
    ASSERT_TRUE(cell);
    // Kept as the reference for the failed capacity below, where the label must still show this
    // same text.
    const auto freeText = cell->freeSpace->text();
    EXPECT_FALSE(freeText.empty());

    // An empty nickname: the login name without the mail suffix.
    auto ext = std::make_shared<CARespUserInfoExt>();
    APIUtil::setUserInfoExt(ext);
    auto cached = std::make_shared<CARespUserInfo>();
    cached->loginName = "demo@velto.com";
    APIUtil::setUserInfo(cached);

    // Capacity 0: the error text, the space labels as they were.
    auto broken = std::make_shared<CARespUserInfo>();
    broken->loginName = "demo";
    // The capacity alone decides here. The 5 available bytes would change the free-space label if
    // they were used, so an unchanged label shows that they were ignored.
    broken->capacity = 0;
    broken->available = 5;
    setting.setUserInfo(broken);
    EXPECT_EQ(cell->userAccount->text(), "demo");
    EXPECT_EQ(rowText("Capacity"), "LOAD_ERROR");
    EXPECT_EQ(cell->freeSpace->text(), freeText);

    // A negative free space reads 0KB; the cloud figure is still capacity - available - mail.
    auto over = std::make_shared<CARespUserInfo>();
    over->loginName = "demo";
    // Cloud use is 1048576 + 2048 - 1024 = 1049600 bytes. Only the free-space label stops at 0: if
    // the negative value were raised to 0 before the subtraction, the result would be 1047552 and
    // the comparison would fail.
    over->capacity = 1024 * 1024;
    over->available = -2048;
    over->mailVeltoUsedSize = 1024;
    setting.setUserInfo(over);
    EXPECT_EQ(cell->freeSpace->text(), "0KB");
    EXPECT_EQ(cell->usedCloudSpace->text(), Util::formatFileSize(1024 * 1024 + 2048 - 1024).value_or("?"));
    EXPECT_EQ(rowText("Account"), "demo");

    // No record at all: the display name and the error text.
    setting.setUserInfo(nullptr);
    EXPECT_EQ(rowText("Capacity"), "LOAD_ERROR");
}

TEST_F(SettingsActionsTest, RowsFollowTheReferralOfferTheSafeMobileAndTheNetwork) {
    const auto screen = showSettings();
    auto& setting = *inApp;
    ASSERT_TRUE(cellOf("showMyInfo"));
    ASSERT_TRUE(setting.userInfoCell());
    EXPECT_FALSE(setting.userInfoCell()->userAccount->text().empty());
    shot("settings-user-rows");
    // The specifier is made by hand and passed straight to the methods the table calls, so the row
    // is tested whether or not the description contains it.
    SettingSpecifier invite(platform::Dictionary{{"Key", platform::Value("inviteCodeBtn")},
                                                 {"Type", platform::Value("SettingCustomViewSpecifier")},
                                                 {"Title", platform::Value("输入邀请码")}});
    // Without the offer the row stays in the table but has height 0. Its cell can still be asked
    // for, so the cell has to be blank as well: no title and a hidden image.
    screen->setCanShowInviteScoreBtn(false);
    EXPECT_EQ(setting.tableViewHeightForSpecifier(*screen->tableView(), invite), 0.0);
    const auto inviteCell =
        std::dynamic_pointer_cast<SettingButtonCell>(setting.tableViewCellForSpecifier(*screen->tableView(), invite));
    ASSERT_TRUE(inviteCell);
    EXPECT_EQ(inviteCell->lblTitle->text(), "");
    EXPECT_TRUE(inviteCell->rightImg->isHidden());
    screen->setCanShowInviteScoreBtn(true);
    EXPECT_EQ(setting.tableViewHeightForSpecifier(*screen->tableView(), invite), 48.0);
    // A key without a header of its own gives height 0 and no view, and the two answers have to
    // agree.
    EXPECT_EQ(setting.tableViewHeightForHeaderForKey(*screen->tableView(), "SomethingElse"), 0.0);
    EXPECT_FALSE(setting.headerViewForKey("SomethingElse"));

    // The safe-mobile row: the unbound text without a safe mobile, its own title with one.
    SettingSpecifier mobile(platform::Dictionary{{"Key", platform::Value("updateExtButton")},
                                                 {"Type", platform::Value("SettingCustomViewSpecifier")},
                                                 {"Title", platform::Value("安全手机")}});
    // A new record has no safe mobile, which selects the text for the unbound state.
    APIUtil::setUserInfoExt(std::make_shared<CARespUserInfoExt>());
    auto cell = std::dynamic_pointer_cast<SettingButtonCell>(setting.tableViewCellForSpecifier(*screen->tableView(), mobile));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->lblTitle->text(), screen->settingsReader()->titleForStringId("Mobile_UnBound"));
    // The first comparison would also hold if both sides fell back to the same wrong text, so the
    // wording itself is checked too.
    EXPECT_EQ(cell->lblTitle->text(), "绑定安全手机");
    auto bound = std::make_shared<CARespUserInfoExt>();
    bound->safeMobile = "13800000000";
    APIUtil::setUserInfoExt(bound);
    // The cell is asked for again because the title is chosen when the table requests the cell; a
    // change of the record does not reach one already made.
    cell = std::dynamic_pointer_cast<SettingButtonCell>(setting.tableViewCellForSpecifier(*screen->tableView(), mobile));
    EXPECT_EQ(cell->lblTitle->text(), "安全手机");

    // No network: nothing is asked for, the cached record shows.
    auto cached = std::make_shared<CARespUserInfo>();
    cached->loginName = "cached@velto.com";
    cached->capacity = 0;
    APIUtil::setUserInfo(cached);
    platform::Reachability::setNetworkStatus(platform::NetworkStatus::NotReachable);
    // The log is emptied after the first appearance has had its answers, so whatever it holds at
    // the end was asked for without a network.
    emulator_->clearRequests();
    // Covering the settings with an empty screen and popping it makes them appear again, which is
    // when they would refresh their records.
    animated->pushViewController(std::make_shared<platform::ui::ViewController>(), false);
    ui.advance(0.5);
    animated->popViewController(false);
    ui.advance(0.5);
    answered();
    EXPECT_TRUE(emulator_->requestLog().empty());
    EXPECT_EQ(rowText("Account"), "cached@velto.com");
}

TEST_F(SettingsActionsTest, TheAboutPageListsItsEntriesAndTheAgreementReadsTheBundleText) {
    showSettings();
    press(12);
    const auto about = std::dynamic_pointer_cast<AboutCloudVeltoViewController>(animated->topViewController());
    ASSERT_TRUE(about);
    ASSERT_EQ(about->subTableList.size(), 2u);
    EXPECT_EQ(about->subTableList[0].title, "功能介绍");
    EXPECT_EQ(about->subTableList[1].title, "协议");
    EXPECT_TRUE(ui.findByText("关于Aurin云"));
    shot("about-phone");
    // An unknown operation name is answered with false, so a table entry without a handler does no
    // harm to the page.
    EXPECT_FALSE(about->performSelector("noSuchOperation"));

    ui.tap("协议");   // the row (the right button has the same title and action)
    ui.advance(1);
    const auto agreement = std::dynamic_pointer_cast<AgreementServiceViewController>(animated->topViewController());
    ASSERT_TRUE(agreement);
    // The test reads the bundled file itself and compares the whole text, so a shortened or
    // re-encoded text on the page would fail.
    const auto path = platform::Bundle::main().pathForResource("announcement_doc", "txt");
    ASSERT_TRUE(path);
    std::ifstream file(*path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Without this check a missing text on both sides would compare as equal.
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(agreement->agreeTxtview->text(), text);
    EXPECT_EQ(agreement->title(), "服务协议");
}

TEST_F(SettingsActionsTest, TheTabletAboutPageListsOnlyTheAgreementAndItsWebPageLoadsTheServicePath) {
    // The screen size and the device idiom are set separately, and both must be in place before
    // the page is made, since its entries and its table height depend on the device.
    ASSERT_TRUE(platform::ui::Screen::main().selectDevice("tablet"));
    platform::DeviceProfile profile;
    profile.idiom = platform::DeviceIdiom::Pad;
    platform::Device::setProfile(profile);
    // The window was made for the earlier screen and keeps its old frame until it is given the new
    // bounds.
    window->setFrame(platform::ui::Screen::main().bounds());
    auto about = std::make_shared<AboutCloudVeltoViewController>();
    const double nibHeight = 180;
    animated->pushViewController(about, false);
    ui.advance(1);
    ASSERT_EQ(about->subTableList.size(), 1u);
    EXPECT_EQ(about->subTableList[0].title, "协议");
    // The table is sized for two entries at 180 points; the one entry left on the tablet halves it
    // to 90.
    EXPECT_DOUBLE_EQ(about->tableView->frame().height(), nibHeight / 2);
    shot("about-tablet");

    // The page is made from its registered class name. The first cast is enough to push it, and
    // the second one below gives access to its web address.
    const auto page = std::dynamic_pointer_cast<platform::ui::ViewController>(
        platform::ClassRegistry::instance().create("ProtocolViewController_iPad"));
    ASSERT_TRUE(page);
    animated->pushViewController(page, false);
    ui.advance(1);
    const auto web = std::dynamic_pointer_cast<CustomWebViewController>(page);
    ASSERT_TRUE(web);
    EXPECT_EQ(web->currentUrl(), emulator_->baseUrl() + "/licence/service_agreement.html");
    EXPECT_TRUE(ui.findByText("Aurin云服务协议"));
    shot("agreement-tablet");
    // The title can be on screen before the page's request has reached the emulator, so the
    // request is waited for and not merely counted.
    ASSERT_TRUE(runMainUntil([&] { return emulator_->requestCount("/licence/service_agreement.html") == 1; }));
}

}  // namespace
