// The login screen end to end through the UI driver: the form, the sign-in and its outcome.
#include <gtest/gtest.h>

#include "platform/crypto/keychain.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"

#include <string>
#include <vector>

#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CloudAPI/Classes/TobraLoginWebView.h"
#include "UI/CommonUI/widgets/UIColorButton.h"
#include "transfer/engine/AllowTransferCls.h"
#include "account/UserManager.h"
#include "account/AurinAccountManager.h"
#include "account/UserManagerNotifications.h"
#include "account/screens/LoginViewController.h"
#include "account/screens/WebPopViewController.h"
#include "discovery/web/CustomWebViewController.h"
#include "platform/device/url_schemes.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/web/web_view.h"
#include "account/screens/account_screens_fixture.h"
#include "kesto/KestoLoading.h"
#include "kesto/KestoLayout.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"
#include "security/TouchIDManager.h"
#include "support/keychain_support.h"

using platform::Color;
using platform::ui::ViewController;

namespace accountscreens {
namespace {

// Hears loginSuccess.
class LoginScreenDelegate : public LoginViewControllerDelegate {
public:
    // Keeps a reference to each reported user, so a test can wait for the list to fill and then
    // read the user's fields; the list's length is the number of calls.
    void loginSuccess(const std::shared_ptr<CARespUserInfo>& userInfo) override { users.push_back(userInfo); }
    std::vector<std::shared_ptr<CARespUserInfo>> users;
};

// The clock is manual here: delays and transitions pass only when a test advances them, while
// answers from the loopback services are awaited with runMainUntil.
class LoginScreenTest : public AccountScreensFixture {
protected:
    // The indicator is one shared object, so it counts as shown while it is attached to some view,
    // whichever screen put it there.
    bool loadingShown() const { return KestoLoading::shareLoading()->superview() != nullptr; }
};

// Each refusal is made on the client: one alert, the focus on the field to fill, and no call to
// the account service. The name is checked before the password, so the first case, with both
// fields empty, gets only the alert about the name.
TEST_F(LoginScreenTest, EmptyFieldsAreRefusedNameFirstWithTheFocusOnTheEmptyField) {
    const auto screen = presentLogin();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->text_UserName->isFirstResponder());   // no saved name

    struct Case {
        const char* name;
        const char* password;
        const char* alert;
        bool focusOnName;
    };
    const std::vector<Case> cases = {
        {"", "", "请填写Aurin帐号", true},
        {"   \t ", "secret1", "请填写Aurin帐号", true},   // spaces and tabs count as empty
        {"someone", "", "请填写密码", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alert + std::string(" for \"") + c.name + "\"");
        screen->text_UserName->setText(c.name);
        screen->text_Password->setText(c.password);
        // Puts the focus on the password field first, so the return key goes there. In the two
        // name cases the focus must then move to the name field; in the third it has to stay.
        ui.tap(*screen->text_Password);
        ui.pressReturn();   // the return key reaches the sign-in although the button is disabled
        // Stops the test here if no alert came up, since the lines below read through the alert's
        // pointer.
        ASSERT_EQ(platform::ui::AlertView::visibleAlerts().size(), 1u);
        const auto alert = topAlert();
        EXPECT_EQ(alert->title(), "登录");
        EXPECT_EQ(alert->message(), c.alert);
        EXPECT_EQ(alert->numberOfButtons(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
        EXPECT_EQ(screen->text_UserName->isFirstResponder(), c.focusOnName);
        EXPECT_EQ(screen->text_Password->isFirstResponder(), !c.focusOnName);
        // The alert has to go before the next case, or the count of visible alerts there would be
        // two.
        answerAlert("确定");
    }
    // Checked once after the loop, so it covers all three cases.
    EXPECT_TRUE(accounts().calls().empty());
    EXPECT_FALSE(loadingShown());
}

TEST_F(LoginScreenTest, AStoredSignInThatCouldNotBeReadIsWhyTheScreenAsks) {
    // A valid item is stored first and its file then overwritten, so the read below meets a store
    // that exists but cannot be parsed, not one that was never written.
    ASSERT_TRUE(platform::Keychain::setPassword("svc", "acct", platform::Data{1, 2, 3}));
    const std::string items = platform::fs::join(platform::Sandbox::home(), ".keychain/items.bin");
    ASSERT_TRUE(platform::fs::writeAtomically(items, std::string_view("damaged"), 0600));
    // The read yields no value instead of the bytes 1, 2, 3 stored above. It comes before the
    // screen is presented, so the damage has already been met when the screen loads.
    EXPECT_EQ(platform::Keychain::password("svc", "acct"), std::nullopt);   // set aside

    const auto screen = presentLogin();
    ASSERT_TRUE(screen);
    EXPECT_NE(ui.findByText(LoginViewController::kUnreadableSignInText), nullptr);
    // A toast: gone after its time.
    advanceAndRun(4);
    EXPECT_EQ(ui.findByText(LoginViewController::kUnreadableSignInText), nullptr);
    testsupport::clearKeychain();
}

TEST_F(LoginScreenTest, LoginButtonIsEnabledOnlyWhileBothFieldsHaveText) {
    const auto screen = presentLogin();
    ASSERT_TRUE(screen);
    const auto& button = screen->login_Button;
    // Works out the point anew on each call, because the form can move between two screenshots.
    // Three points above the button's lower edge the sample hits the background and not the title.
    const auto middle = [&] {
        const auto frame = button->convertRectToView(button->bounds(), nullptr);
        return std::pair(frame.midX(), frame.maxY() - 3);
    };
    EXPECT_FALSE(button->isEnabled());
    auto shot = ui.screenshot();
    EXPECT_TRUE(near(pixel(shot, middle().first, middle().second), Color::rgb(238, 238, 238)));   // disabled grey

    ui.typeText(*screen->text_UserName, "  ");
    ui.typeText(*screen->text_Password, "x");
    EXPECT_FALSE(button->isEnabled());   // a name of spaces is empty
    // Removes the two spaces typed before, so the name consists of the typed word alone. The
    // password still holds its "x", which is why the name is enough to enable the button.
    screen->text_UserName->setText("");
    ui.typeText(*screen->text_UserName, "someone");
    EXPECT_TRUE(button->isEnabled());
    shot = ui.screenshot();
    EXPECT_TRUE(near(pixel(shot, middle().first, middle().second), Color::rgb(255, 132, 0)));   // enabled orange

    // The clear button is tapped by its label, so the password field is focused first to make it
    // the field that gets cleared. The name stays filled: one empty field is enough to disable the
    // button.
    ui.tap(*screen->text_Password);
    ui.tap("Clear text");
    EXPECT_EQ(screen->text_Password->text(), "");
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(LoginScreenTest, SignInStoresThePasswordTellsTheDelegateAndClosesASecondLater) {
    // Saved before the screen is presented, because the form is filled in and the focus chosen
    // while it loads.
    manager->saveLoginName(kUser);
    const auto screen = presentLogin();
    ASSERT_TRUE(screen);
    auto delegate = std::make_shared<LoginScreenDelegate>();
    screen->setDelegate(delegate);
    // The saved name is filled in and the password field takes the focus.
    EXPECT_EQ(screen->text_UserName->text(), kUser);
    EXPECT_TRUE(screen->text_Password->isFirstResponder());

    // Holds one entry for each notification, true when it carried an object. Comparing it with a
    // list of a single true checks both that exactly one was posted and that its object was set.
    // It is declared before the observer, whose handler writes to it, and so outlives it.
    std::vector<bool> announced;
    const auto observer = platform::NotificationCenter::defaultCenter().observe(
        UMUserLoginDidFinishedNotification, nullptr,
        [&](const platform::Notification& n) { announced.push_back(n.object != nullptr); });
    // Names no field: the text goes to the one with the focus, which the check above has shown to
    // be the password.
    ui.typeText(kPassword);
    ui.tap("登录");
    EXPECT_TRUE(loadingShown());
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("UserFirstLogin"), "YES");
    EXPECT_TRUE(TouchIDManager::instance().getUserFirstLogin());
    EXPECT_FALSE(screen->text_Password->isFirstResponder());

    // Waits in the main loop for the service's answer; the test must stop if none comes, as the
    // first user is read below.
    ASSERT_TRUE(runMainUntil([&] { return !delegate->users.empty(); }));
    ASSERT_EQ(announced, std::vector<bool>{true});
    EXPECT_EQ(delegate->users[0]->loginName, kUser);
    EXPECT_EQ(manager->getSavedPassword(), kPassword);
    EXPECT_TRUE(AllowTransferCls::instance().finishedLogin());

    // The delay is split to pin down the moment of closing: 0.1 s before its end the screen is
    // still presented, and the next 0.1 s starts the dismissal. The transition then needs its own
    // time before the root controller has nothing presented.
    advanceAndRun(LoginViewController::kCloseDelay - 0.1);
    EXPECT_EQ(root->presentedViewController(), screen);   // not yet
    advanceAndRun(0.1);
    advanceAndRun(ViewController::kTransitionDuration);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(screen->isViewLoaded());
    EXPECT_FALSE(loadingShown());

    // The next presentation starts afresh: only the saved name, the form and the logo lowered.
    manager->userLogout();   // the network identity is asked first
    // The session manager presents the same screen object again, so what the first sign-in left in
    // it would show up here. The logout finishes later, hence the wait.
    ASSERT_TRUE(runMainUntil([&] { return root->presentedViewController() == screen; }));
    advanceAndRun(1);
    EXPECT_EQ(screen->text_UserName->text(), kUser);
    EXPECT_EQ(screen->text_Password->text(), "");
    EXPECT_EQ(screen->logingView->frame().y(), -16);   // raised once, from the lowered position
    ui.longPress(*screen->lineView, 0.05);   // a press on the background closes the keyboard
    advanceAndRun(LoginViewController::kSlideDuration);
    EXPECT_FALSE(screen->isBoardWillShow());
    EXPECT_EQ(screen->logingView->frame().y(), 0);
    EXPECT_FALSE(screen->logoIcon->isHidden());
    // 168 is the constant of the lowered form; with the keyboard up on this phone it would be 61.
    EXPECT_EQ(screen->cloudLayout->constant, 168);
}

TEST_F(LoginScreenTest, RefusedPasswordEndsTheWaitAndKeepsTheForm) {
    const auto screen = presentLogin();
    ASSERT_TRUE(screen);
    ui.typeText(*screen->text_UserName, kUser);
    ui.typeText(*screen->text_Password, "wrong-password");
    // The refusal waits at the service until the wait indicator has been seen.
    accounts().holdApiAnswers(true);
    ui.tap("登录");
    EXPECT_TRUE(loadingShown());
    // Lets the held refusal through. The indicator's disappearance is then the sign that the
    // answer has been handled, and the form can be checked.
    accounts().holdApiAnswers(false);
    ASSERT_TRUE(runMainUntil([&] { return !loadingShown(); }));
    EXPECT_EQ(root->presentedViewController(), screen);
    EXPECT_EQ(screen->text_UserName->text(), kUser);
    EXPECT_EQ(screen->text_Password->text(), "wrong-password");
    // A missing password and an empty one both pass; what matters is that the refused one was not
    // saved.
    EXPECT_EQ(manager->getSavedPassword().value_or(""), "");
}

TEST_F(LoginScreenTest, RegistrationPagesOpenInTheBrowserOrInAWebScreen) {
    const auto screen = presentLogin();
    ASSERT_TRUE(screen);
    // The alert's buttons 1 and 2 open the bundle's two registration addresses in the browser.
    platform::ui::AlertView alert("", "", "0");
    // Calls the handler directly, with the alert only as its argument. Buttons 0 and 3 go first
    // and must open nothing: the list below has exactly two addresses, registration for 1 and
    // password recovery for 2.
    for (const std::int64_t button : {0, 3, 1, 2}) screen->alertViewClickedButtonAtIndex(alert, button);
    EXPECT_EQ(platform::UrlSchemes::openedURLs(),
              (std::vector<std::string>{"https://passport.aurin.example/wap/register.do",
                                        "https://passport.aurin.example/wap/findPwd.do"}));

    // No address gives no address; otherwise the two parameters are appended as a query, with the
    // app key that appKey() returns on a phone.
    EXPECT_EQ(screen->getShowWebUrl(std::nullopt), std::nullopt);
    EXPECT_EQ(screen->getShowWebUrl("https://a.example/p"),
              "https://a.example/p?hideTop=true&appKey=b21670619a46683e91711f90");

    // The in-app page in the shared navigation layout over the login screen; its left button closes it.
    screen->openURLByWebBrowser(AurinAccountManager::getRegisterUrl());
    advanceAndRun(ViewController::kTransitionDuration);
    const auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(
        screen->presentedViewController());
    ASSERT_TRUE(navigation);
    const auto web = std::dynamic_pointer_cast<CustomWebViewController>(navigation->topViewController());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->title(), "注册Aurin帐号");
    EXPECT_TRUE(web->showLoading());
    EXPECT_TRUE(web->showPreLoadUI());
    EXPECT_EQ(web->currentUrl(), AurinAccountManager::getRegisterUrl());
    const auto close = web->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(close && close->customView());
    ui.tap(*close->customView());
    advanceAndRun(ViewController::kTransitionDuration);
    // Only the web screen is closed; the login screen beneath it stays presented.
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(root->presentedViewController(), screen);
}

TEST_F(LoginScreenTest, WithoutALayoutTheScreenShowsTheWebSignInPageUntilASignedInAnswer) {
    auto screen = std::make_shared<LoginViewController>("", manager);
    root->presentViewController(screen, false);
    advanceAndRun(1);
    const auto& page = screen->tobraLoginView();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->superview(), screen->view());
    EXPECT_EQ(page->frame(), screen->view()->bounds());

    auto user = std::make_shared<CARespUserInfo>();
    user->loginName = kUser;
    screen->tobraLoginResponse(*page, nullptr, CloudAPIError::errorWithCode(CloudAPIError::kRequestConnectFail));
    // This answer carries a user and still counts as a failure, so the error code decides and not
    // the presence of a user.
    screen->tobraLoginResponse(*page, user, CloudAPIError::errorWithCode(CloudAPIError::kRequestTimeOut));
    advanceAndRun(1);
    EXPECT_EQ(root->presentedViewController(), screen);   // failures leave the page showing
    screen->tobraLoginResponse(*page, user, CloudAPIError::errorWithCode(CloudAPIError::kSuccess));
    // Only the transition's time is needed: this path closes at once, without the close delay of
    // the form's sign-in.
    advanceAndRun(ViewController::kTransitionDuration);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(screen->isViewLoaded());
}

TEST_F(LoginScreenTest, TabletUsesItsOwnAppKey) {
    selectDevice("tablet");
    EXPECT_EQ(LoginViewController::appKey(), "a1d1889ef79d9e0b96a2765f");
    // Switching back shows that the key follows the device at the time of the call and is not kept
    // from the first one.
    selectDevice("phone");
    EXPECT_EQ(LoginViewController::appKey(), "b21670619a46683e91711f90");
}

TEST_F(LoginScreenTest, OperatorPagesHideTheirTitleBarInThePopUpWebScreen) {
    auto page = std::make_shared<WebPopViewController>(CustomWebViewController::kNibName);
    root->presentViewController(page, false);
    advanceAndRun(1);
    EXPECT_TRUE(page->showPreLoadUI());
    const auto bounds = page->view()->bounds();
    struct Case {
        std::string url;
        bool hidesTitleBar;
    };
    const std::vector<Case> cases = {
        {"https://passport.aurin.example/wap/register.do", true},
        {"https://passport.aurin.example/wap/findPwd.do", true},
        {AurinAccountManager::getRegisterUrl(), false},   // with its query: compared as text
        {"https://a.example/other", false},
    };
    // One page serves all the cases, so their order matters: the second operator page must not be
    // shifted by another 44 points, and the third case must bring back the plain frame.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        page->showViewSize(c.url);
        const auto frame = page->webView()->frame();
        // The view moves up by 44 and grows by 44, so its lower edge stays put: a plain frame at 0
        // with height 500 becomes -44 with height 544, which still ends at 500.
        EXPECT_EQ(frame.y(), c.hidesTitleBar ? bounds.y() - 44 : bounds.y());
        EXPECT_EQ(frame.height(), c.hidesTitleBar ? bounds.height() + 44 : bounds.height());
    }
    // Asked addresses: "#closeload" is the page's own; others go to the delegate, none here.
    EXPECT_TRUE(page->handleCustomURI("jscall://page#closeload"));
    EXPECT_EQ(page->state(), 0);
    // The address is not consumed, yet it does adjust the frame: the last case left the title bar
    // showing, and after this call the view is shifted up again.
    EXPECT_FALSE(page->handleCustomURI("https://passport.aurin.example/wap/register.do"));
    EXPECT_EQ(page->webView()->frame().y(), bounds.y() - 44);
}

}  // namespace
}  // namespace accountscreens
