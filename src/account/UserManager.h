// The signed-in user of the application. Decides how the user gets signed in (silently with the
// stored operator access token on phones, with the saved name and password, by the network
// identity on phones, or on the login screen), trades the operator token for a cloud session,
// fetches and caches the user record, announces sign-in and sign-out, keeps the saved name and
// password, and builds the signed-in web addresses. Main thread, except the user-record replies,
// which arrive on the cloud API client's queue threads.
#pragma once

#include "account/UserManagerNotifications.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "account/QuickLoginViewDelegate.h"
#include "platform/foundation/error.h"
#include "platform/foundation/notification_center.h"

class AurinAccountLoginInfo;
class CARespUserInfo;
namespace platform::ui {
class ImageView;
class View;
class ViewController;
}  // namespace platform::ui

class UserManager : public QuickLoginViewDelegate,
                    public CADelegateGetUserInfo,
                    public CADelegateGetUserInfoExt,
                    public std::enable_shared_from_this<UserManager> {
public:
    static UserManager& instance();
    // A manager of its own, observing CAInvalidSessionKeyNotification while it lives (tests).
    static std::shared_ptr<UserManager> create();

    // A sign-in this manager started is under way; it holds off further sign-in decisions.
    bool isLoginLoading() const { return isLoginLoading_.load(); }

    // --- Sign-in.
    // The sign-in decision with animation, without snapshot, not at launch.
    void doLogin(const std::shared_ptr<platform::ui::View>& hostView);
    // The decision at the end of the first-run sequence: no animation, the given snapshot, at launch.
    void doLaunchLogin(const std::shared_ptr<platform::ui::View>& hostView,
                       const std::shared_ptr<platform::ui::View>& snapshot);
    // With a host view the login screen is added to it; without one it is presented modally.
    void doLoginWithAnimateWithPreSnapShotLaunch(const std::shared_ptr<platform::ui::View>& hostView, bool animate,
                                                 const std::shared_ptr<platform::ui::View>& snapshot, bool launch);
    // Password sign-in through the operator account service.
    void userLoginPassword(const std::string& name, const std::string& password);
    // Token sign-in: the operator access token traded for a cloud session.
    void userLogin(const std::string& token);
    // Sign-in by the operator network's identity, and its two outcomes.
    void checkQuickLogin();
    void processQuickLoginWithToken(const std::string& token);
    void processCannotQuickLogin();
    // The user confirmed the quick sign-in on the quick-login screen.
    void userQuickLogin();
    // Observer of CAInvalidSessionKeyNotification: signs in again.
    void handleInvalidSessionKey();

    // The text of a failed sign-in (by its code), in an alert while the login screen is up; during a
    // silent sign-in a modal notice and an account switch (not for network errors). Main thread.
    void showError(const platform::Error& error);
    // Posts UMUserLoginDidFinishedNotification on the main thread (at once when called there).
    void postMainLoginDidFinishedNotification(std::shared_ptr<CARespUserInfo> userInfo);
    // The wait indicator over the main window; both work asynchronously on the main thread.
    void showWaitProgress(const std::optional<std::string>& message);
    void hideWaitProgress();

    // --- Stored credentials and the user record. The password is kept in the keychain.
    static std::optional<std::string> getSavedLoginName();
    // The saved name with the operator's mail-domain suffix when it has no "@"; none without one.
    std::optional<std::string> getDisplayLoginName() const;
    std::optional<std::string> getSavedPassword() const;
    // True when a different name was saved before.
    bool saveLoginName(const std::string& name);
    void savePassword(const std::optional<std::string>& password);
    void clearPassword();
    void cacheUserInfo(const CARespUserInfo& userInfo);
    void clearUserInfo();
    std::shared_ptr<CARespUserInfo> getCacheUserInfo() const;

    // --- Login screens.
    // The login screen lives above this library: the screens library installs its maker, which
    // makes it with the layout name of the device for the manager that asks. Without a maker there
    // is no login screen.
    using LoginScreenMaker = std::function<std::shared_ptr<platform::ui::ViewController>(
        const std::string& nibName, const std::weak_ptr<UserManager>& manager)>;
    static void setLoginScreenMaker(LoginScreenMaker maker);
    // None while the cloud API client holds a user record or while the screen's view is loaded.
    std::shared_ptr<platform::ui::ViewController> getLoginViewController();
    // Also none on tablets, and none until the screens library installed its factory.
    std::shared_ptr<platform::ui::ViewController> getQuickLoginLoginViewController();
    // Makes the quick-login screen for a delegate and token; the screens library, above this one,
    // installs it when the program starts.
    using QuickLoginScreenFactory = std::function<std::shared_ptr<platform::ui::ViewController>(
        std::weak_ptr<QuickLoginViewDelegate> delegate, const std::string& token)>;
    static void setQuickLoginScreenFactory(QuickLoginScreenFactory factory);
    bool isLoginViewLoaded() const;
    // Drops the login screens and any presentation of them under way, so that the next sign-in
    // decision makes and presents new ones (tests: a screen shown over a test's windows goes with
    // them).
    void resetLoginScreens();
    const std::string& getQuickLoginUserToken() const { return quickLoginUserToken_; }
    // The quick-login screen while bIsQuickLogin is set, else the login screen. False when none
    // was presented.
    bool presentLogin(const std::shared_ptr<platform::ui::ViewController>& presenter, bool animate,
                      const std::shared_ptr<platform::ui::View>& snapshot, bool launch);
    void showLogin(const std::shared_ptr<platform::ui::View>& view);
    void showQuickLogin(const std::shared_ptr<platform::ui::View>& view);
    // An image view of "loginLogo" covering the root controller's view; none without the image.
    std::shared_ptr<platform::ui::ImageView> addGuidanceSnapShotViewForRootWithView();

    // Whether a first-run page (the guide pages or the service terms) is on screen; the sign-in does
    // not start while one is. The settings screens feed it at launch; without it none is.
    static void setFirstRunPageActive(std::function<bool()> query);

    // --- Sign-out and account switch.
    // Sign-out clears the user's local data (cached files, downloads) through this work, which the
    // settings screens' owner installs at launch; without it there is nothing of theirs to clear.
    static void setClearAppData(std::function<void()> work);
    void userLogout();
    void switchAccount() override;
    void logOutCurUser();

    // --- Signed-in web addresses.
    std::string ssoLogin(const std::string& targetUrl) const;
    // Whether the address is on one of the service's own sites (the mobile web site's or a configured
    // service address's host and port, exactly): only such addresses are opened signed in.
    static bool isServiceWebAddress(const std::string& address);
    std::string wapLnDex() const;
    static std::string wapLnDexBack();
    static std::string getEInfo();
    std::string groupReportWithGroupNumber(const std::string& groupNumber, const std::string& groupName,
                                           std::int64_t fileId, const std::string& fileName) const;

    // QuickLoginViewDelegate
    void quickLoginError(const platform::Error& error) override;
    void notQuickLogin() override;

    // CADelegateGetUserInfo, CADelegateGetUserInfoExt: on the client's queue thread.
    void getUserInfoResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfo> userInfo,
                             const CloudAPIError& error) override;
    void getUserInfoExtResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                const CloudAPIError& error) override;

private:
    UserManager() = default;
    void removeSnapshot();
    void presentLoginFallback();
    bool presentLoginScreen(bool quick, const std::shared_ptr<platform::ui::ViewController>& presenter, bool animate,
                            const std::shared_ptr<platform::ui::View>& snapshot, bool launch);
    void exchangeToken(const std::string& token);
    void finishPasswordLogin(const std::shared_ptr<AurinAccountLoginInfo>& info,
                             const std::optional<platform::Error>& error);
    // Ends the sign-in under way: nothing holds off the next one, and the wait indicator goes.
    void endLoginAttempt();

    std::atomic<bool> isLoginLoading_{false};
    // The rest belongs to the main thread.
    bool isShowingError_ = false;
    bool isLoginPresenting_ = false;
    bool bIsQuickLogin_ = false;
    bool bAnimate_ = false;
    bool bLaunch_ = false;
    bool bSwitchAccount_ = false;      // set once per run
    bool bQuickLoginIsError_ = false;  // set once per run
    bool waitProgressShown_ = false;
    bool passwordLoginPending_ = false;   // a password sign-in waits for its answer
    std::shared_ptr<platform::ui::View> imageView_;
    std::shared_ptr<platform::ui::View> curView_;
    std::shared_ptr<platform::ui::ViewController> loginViewController_;
    std::shared_ptr<platform::ui::ViewController> quickLoginViewController_;
    std::string quickLoginUserToken_;
    std::shared_ptr<platform::NotificationCenter::Token> invalidSessionObserver_;
};
