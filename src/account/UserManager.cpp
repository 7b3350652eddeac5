/*
 * Runs sign-in from the first decision to the login-finished notification. The decision picks a
 * path from the saved name, token, password and device. Paths that obtain a token meet in
 * userLogin(), which exchanges it directly or, with bIsQuickLogin_ set, hands it to the
 * quick-login screen. isLoginLoading_ marks an attempt in progress: it turns further decisions
 * away and lets getUserInfoResponse() recognise its own reply, so a path that gives up has to
 * reach endLoginAttempt(). Asynchronous work captures the manager weakly, so a late answer does
 * not keep it alive.
 */
#include "account/UserManager.h"

#include <mutex>

#include <cstdio>
#include <functional>
#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CASignInTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CloudAPI/Classes/CloudAPIErrorCodes.h"
#include "CloudAPI/Classes/CloudAPINotifications.h"
#include "CloudAPI/Classes/UserSessionInfo.h"
#include "CmnLib/CmnFunc.h"
#include "account/AurinAccountManager.h"
#include "account/sso/AurinAccountLoginInfo.h"
#include "account/sso/AurinAccountSDKError.h"
#include "platform/crypto/keychain.h"
#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/image.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/animation.h"
#include "platform/ui/image_view.h"
#include "platform/ui/layer.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "storage/EngineUIHooks.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"

using platform::ui::ImageView;
using platform::ui::View;
using platform::ui::ViewController;

namespace {

constexpr const char* kLoginNameKey = "loginName";
constexpr const char* kUserInfoKey = "userInfoKey";
// The saved password lives in the keychain under this service and account.
constexpr const char* kPasswordService = "UserManager";
constexpr const char* kPasswordAccount = "password";
// The operator's mail domain when the configuration names none.
constexpr const char* kDefaultMailDomain = "velto.com";

constexpr const char* kLoginAlertTitle = "登录";
constexpr const char* kNetworkFailureText = "网络连接失败, 请检查无线网络连接";

bool isPhone() { return !platform::Device::isTablet(); }

// Includes the leading @, because the suffix is both appended to short names and stripped from
// full ones. A missing or empty configured domain gives the default.
std::string mailDomainSuffix() {
    const platform::Value config = platform::Bundle::main().objectForInfoDictionaryKey("Config_Distribution");
    const auto domain = config["MailDomain"].asText();
    return "@" + (domain && !domain->empty() ? *domain : std::string(kDefaultMailDomain));
}

// Runs `fn` on the main thread: at once when called there, else handed over without waiting.
void onMain(std::function<void()> fn) {
    // A caller on the main thread can count on fn having run when this returns; a caller elsewhere
    // cannot.
    if (platform::RunLoop::isMainThread()) {
        fn();
    } else {
        platform::DispatchQueue::main()->async(std::move(fn));
    }
}

// Looks at the number alone, not at the error's domain. 2002 and 2006 share one text, so the
// message does not tell whether the name or the password was wrong.
std::string errorText(std::int64_t code) {
    switch (code) {
        case 2002:   // InvalidPassword
        case 2006:   // NoSuchUser
            return "用户名或密码错误";
        case CloudAPIError::kRequestTimeOut:
            return "连接超时, 请检查无线网络连接";
        case CloudAPIError::kRequestConnectFail:
        case CloudAPIError::kNoNetwork:
            return kNetworkFailureText;
        default:
            return "服务器连接失败, 请稍候再试";
    }
}

bool isNetworkError(std::int64_t code) {
    return code == CloudAPIError::kRequestTimeOut || code == CloudAPIError::kRequestConnectFail ||
           code == CloudAPIError::kNoNetwork;
}

void removeFromSuperview(const std::shared_ptr<View>& view) {
    if (view) view->removeFromSuperview();
}

}  // namespace

UserManager& UserManager::instance() {
    // The pointer kept here is a permanent shared owner, which is what makes weak_from_this()
    // usable on the shared manager.
    static const auto* const manager = new std::shared_ptr<UserManager>(create());   // never destroyed
    return **manager;
}

std::shared_ptr<UserManager> UserManager::create() {
    std::shared_ptr<UserManager> manager(new UserManager);
    // The manager owns the observer, so a strong capture in the callback would form a cycle and
    // neither would be freed.
    const std::weak_ptr<UserManager> weak = manager;
    manager->invalidSessionObserver_ = platform::NotificationCenter::defaultCenter().observe(
        CAInvalidSessionKeyNotification, nullptr, [weak](const platform::Notification&) {
            if (const auto self = weak.lock()) self->handleInvalidSessionKey();
        });
    return manager;
}

// --- The first-run pages' flag.

namespace {
std::mutex firstRunMutex;
// Hold firstRunMutex while using the returned reference.
std::function<bool()>& firstRunSlot() {
    static auto* const slot = new std::function<bool()>();
    return *slot;
}
bool firstRunPageActive() {
    std::function<bool()> query;
    {
        std::lock_guard lock(firstRunMutex);
        // Copied so that the query runs without the lock and may itself call
        // setFirstRunPageActive(). No query counts as no first-run page.
        query = firstRunSlot();
    }
    return query && query();
}
}  // namespace

void UserManager::setFirstRunPageActive(std::function<bool()> query) {
    std::lock_guard lock(firstRunMutex);
    firstRunSlot() = std::move(query);
}

// --- The sign-in decision.

void UserManager::doLogin(const std::shared_ptr<View>& hostView) {
    // A null host view means that a login screen is presented from the root view controller
    // instead of being added to a view.
    doLoginWithAnimateWithPreSnapShotLaunch(hostView, true, nullptr, false);
}

void UserManager::doLaunchLogin(const std::shared_ptr<View>& hostView, const std::shared_ptr<View>& snapshot) {
    // The launch flag makes presentLoginScreen() stand back when the root already presents
    // something.
    doLoginWithAnimateWithPreSnapShotLaunch(hostView, false, snapshot, true);
}

// Takes the first path that applies: saved name with token on a phone, saved name with password,
// network identity on a phone, and last a login screen. A tablet with a saved name and token but
// no password, for example, fails the first three and shows the login screen. bSwitchAccount_
// rules out the three automatic paths, so that the user gets to choose.
void UserManager::doLoginWithAnimateWithPreSnapShotLaunch(const std::shared_ptr<View>& hostView, bool animate,
                                                          const std::shared_ptr<View>& snapshot, bool launch) {
    // A decision without a picture of its own (a request of the frame below turned away for want of
    // a session) keeps the one still covering the frame: taken away, it would bare the signed-out
    // frame until the login screen is up.
    const bool keepCover = !snapshot && !hostView && imageView_ && imageView_->superview();
    if (isLoginLoading_ || firstRunPageActive() ||
        Util::isSplashShown()) {
        // Just the picture is taken over here; curView_, bAnimate_ and bLaunch_ stay those of the
        // earlier decision, whose callbacks may still read them.
        if (!keepCover) imageView_ = snapshot;
        return;
    }

    const auto name = getSavedLoginName();
    const auto password = getSavedPassword();
    // Remembered for presentLoginFallback(), which runs from later callbacks that no longer have
    // these arguments.
    bLaunch_ = launch;
    curView_ = hostView;
    if (!keepCover) {
        // The old picture has to leave its view before the pointer is replaced, or
        // removeSnapshot() could not reach it any more.
        removeSnapshot();
        imageView_ = snapshot;
    }
    bAnimate_ = animate;
    const bool hasName = name && !name->empty();
    // Tokens are looked up per account; without a saved name the token stays empty and the token
    // path is passed over.
    const std::string token = hasName ? APIUtil::getAccessToken(Util::getAccountPreStr(*name)).value_or("") : "";

    if (hasName && !bSwitchAccount_ && !token.empty() && isPhone()) {
        // bIsQuickLogin stays: after a quick sign-in the token goes through the quick-login screen
        // again, this time and the next.
        showWaitProgress(std::nullopt);
        userLogin(token);
        return;
    }
    if (hasName && !bSwitchAccount_ && password && !password->empty()) {
        removeSnapshot();
        // Called for its effect of making loginViewController_ when there is none; the returned
        // screen is not shown here.
        getLoginViewController();
        showWaitProgress(std::nullopt);
        userLoginPassword(*name, *password);
        bIsQuickLogin_ = false;
        return;
    }
    // isLoginLoading_ is not raised on this path until a token arrives, which leaves room for a
    // password sign-in to start in the meantime.
    if (!bSwitchAccount_ && isPhone()) {
        checkQuickLogin();
        return;
    }
    // presentLogin() reads this flag to choose between the two screens, so it has to be cleared
    // before the call.
    bIsQuickLogin_ = false;
    if (hostView) {
        showLogin(hostView);
    } else {
        presentLogin(Util::rootViewController(), animate, imageView_, launch);
    }
}

// --- Network-identity sign-in.

void UserManager::checkQuickLogin() {
    const std::weak_ptr<UserManager> weak = weak_from_this();
    NetWorkManager::instance().checkReachable([weak](std::int32_t status) {
        const auto self = weak.lock();
        // A sign-in begun while the network was looked at (a password typed after a sign-out)
        // has taken over; the network identity would replace it.
        if (!self || self->isLoginLoading_) return;
        // Status 0 is handled as no network: the identity service is not asked and the login
        // screen comes up instead.
        if (status == 0) {
            self->processCannotQuickLogin();
            return;
        }
        AurinAccountManager::instance().authorizeLogin(
            [weak](const std::shared_ptr<AurinAccountLoginInfo>& info, const std::optional<platform::Error>& error) {
                // Flags and screens are handled on the main thread, whichever thread brings the
                // answer.
                onMain([weak, info, error] {
                    const auto manager = weak.lock();
                    if (!manager) return;
                    // While bQuickLoginIsError_ is set by an earlier failure, even an answer with
                    // a usable token goes to the login screen.
                    if (!error && info && !info->accessToken.empty() && !manager->bQuickLoginIsError_) {
                        manager->processQuickLoginWithToken(info->accessToken);
                    } else {
                        manager->bQuickLoginIsError_ = true;
                        manager->processCannotQuickLogin();
                    }
                });
            });
    });
}

void UserManager::processCannotQuickLogin() {
    // Cleared first, because the fallback may call presentLogin(), which would otherwise choose
    // the quick-login screen.
    bIsQuickLogin_ = false;
    presentLoginFallback();
}

void UserManager::processQuickLoginWithToken(const std::string& token) {
    removeSnapshot();
    // Has to be set before userLogin(), which reads it to send the token to the quick-login screen
    // rather than exchange it here.
    bIsQuickLogin_ = true;
    userLogin(token);
}

void UserManager::presentLoginFallback() {
    // Makes the same choice as the end of the sign-in decision, from the values remembered there.
    if (curView_) {
        showLogin(curView_);
    } else {
        presentLogin(Util::rootViewController(), bAnimate_, imageView_, bLaunch_);
    }
}

// --- Password sign-in.

void UserManager::userLoginPassword(const std::string& name, const std::string& password) {
    // Raised before the network check, so that a second decision or an unfinished network-identity
    // check sees this attempt and stands back.
    isLoginLoading_ = true;
    bIsQuickLogin_ = false;
    const std::weak_ptr<UserManager> weak = weak_from_this();
    NetWorkManager::instance().checkReachable([weak, name, password](std::int32_t status) {
        const auto self = weak.lock();
        if (!self) return;
        if (status == 0) {
            Util::showAlertWithTitle(kNetworkFailureText, kLoginAlertTitle);
            platform::NotificationCenter::defaultCenter().post(AAMUserNamePasswordErrorLodingNotification);
            // Without this the attempt would stay marked as running and later decisions would be
            // turned away.
            self->endLoginAttempt();
            return;
        }
        // Armed just before the request: finishPasswordLogin() takes one answer and ignores those
        // that follow until the next sign-in arms it again.
        self->passwordLoginPending_ = true;
        AurinAccountManager::instance().aurinLogin(
            name, password,
            [weak](const std::shared_ptr<AurinAccountLoginInfo>& info, const std::optional<platform::Error>& error) {
                onMain([weak, info, error] {
                    if (const auto manager = weak.lock()) manager->finishPasswordLogin(info, error);
                });
            });
    });
}

void UserManager::finishPasswordLogin(const std::shared_ptr<AurinAccountLoginInfo>& info,
                                      const std::optional<platform::Error>& error) {
    // The account service glue keeps the callback after the answer; later answers of other requests
    // are not this sign-in's.
    if (!passwordLoginPending_) return;
    passwordLoginPending_ = false;
    // An error object with code 0 still counts as success when a token came with it. Code 0
    // without a token goes to showError() below.
    if (info && !info->accessToken.empty() && (!error || error->code == 0)) {
        userLogin(info->accessToken);
        return;
    }
    if (error) {
        const std::weak_ptr<UserManager> weak = weak_from_this();
        // showError() ends the attempt itself, so this branch returns without calling
        // endLoginAttempt().
        platform::DispatchQueue::main()->async([weak, error = *error] {
            if (const auto self = weak.lock()) self->showError(error);
        });
        return;
    }
    // Neither a token nor an error: the service's message is shown only while the login screen is
    // loaded, but the attempt ends in either case.
    if (info && !info->msg.empty() && isLoginViewLoaded()) Util::showAlertWithTitle(info->msg, kLoginAlertTitle);
    endLoginAttempt();
}

// --- Token sign-in.

void UserManager::userLogin(const std::string& token) {
    // The saved-token and network-identity paths arrive with this still false, and
    // getUserInfoResponse() would then discard the reply as someone else's.
    isLoginLoading_ = true;
    if (bIsQuickLogin_) {
        const std::weak_ptr<UserManager> weak = weak_from_this();
        platform::DispatchQueue::main()->async([weak, token] {
            const auto self = weak.lock();
            if (!self) return;
            self->removeSnapshot();
            // Stored before the screen is requested, because the factory receives this member when
            // it makes the screen.
            self->quickLoginUserToken_ = token;
            // The quick-login screen has its own progress; the sign-in goes on there, or nowhere.
            self->hideWaitProgress();
            // A refused presentation leaves no screen to carry the sign-in on, and isLoginLoading_
            // would stay set, so the attempt is ended here.
            if (!self->presentLoginScreen(true, Util::rootViewController(), self->bAnimate_, self->imageView_,
                                          self->bLaunch_))
                self->endLoginAttempt();
        });
        return;
    }
    removeSnapshot();
    exchangeToken(token);
}

// Trades the access token for a cloud session. On success the token is stored both as the current
// one and under the account's prefix, the form in which the sign-in decision looks it up. Both
// user records are then requested with this manager as the receiver.
void UserManager::exchangeToken(const std::string& token) {
    const std::weak_ptr<UserManager> weak = weak_from_this();
    CALoginByOpenVeltoAccessTokenBlock().loginByOpenVeltoAccessToken(
        token, [weak, token](std::shared_ptr<UserSessionInfo> session, const CloudAPIError& error) {
            platform::DispatchQueue::main()->async([weak, token, session = std::move(session), error] {
                const auto self = weak.lock();
                if (!self) return;
                // On success the API client already holds the session and keeps it alive.
                if (error.code == CloudAPIError::kSuccess && session) {
                    APIUtil::setEAccessToken(token);
                    APIUtil::setAccountToken(token, Util::getAccountPreStr(session->loginName));
                    CloudAPI::instance().getUserInfo(self);
                    CloudAPI::instance().getUserInfoExt(self);
                } else {
                    std::fprintf(stderr, "UserManager: the access token was not exchanged: error %lld\n",
                                 static_cast<long long>(error.code));
                    self->hideWaitProgress();
                    // The record is requested even now, and isLoginLoading_ stays set until its
                    // reply: getUserInfoResponse() clears it on success and leaves that to
                    // showError() on failure.
                    CloudAPI::instance().getUserInfo(self);
                }
            });
        });
}

void UserManager::getUserInfoResponse(CloudAPITask&, std::shared_ptr<CARespUserInfo> userInfo,
                                      const CloudAPIError& error) {
    // Stands before the ownership test, so a reply that finds no attempt running still takes the
    // indicator down.
    hideWaitProgress();
    if (!isLoginLoading_) return;   // someone else's request
    const bool failed = !userInfo || error.code != CloudAPIError::kSuccess;
    // After a failure the flag stays up until showError() has run on the main thread, which keeps
    // a new decision from starting in between.
    if (!failed) isLoginLoading_ = false;
    if (userInfo) {
        cacheUserInfo(*userInfo);
        // Stored without the configured domain, which getDisplayLoginName() adds again. With the
        // suffix @x, ann@x is saved as ann, while ann@y stays as it is.
        saveLoginName(platform::text::replaceAll(userInfo->loginName, mailDomainSuffix(), ""));
    }
    // The cached record is used only when memory holds no user and the network status is 0; a
    // failed request on a working network does not bring the old user back.
    if (!APIUtil::getUserInfo() && NetWorkManager::instance().networkStatus() == 0) {
        userInfo = getCacheUserInfo();   // offline: the last signed-in user
        APIUtil::setUserInfo(userInfo);
    }
    const std::weak_ptr<UserManager> weak = weak_from_this();
    platform::DispatchQueue::main()->async([weak, failed, error] {
        const auto self = weak.lock();
        if (!self) return;
        self->removeSnapshot();
        if (failed) self->showError(error);
    });
    // Posted after a failure too, so listeners have to look at the object: null means no user, and
    // LoginViewController then stays open. When this runs on the main thread the post comes before
    // the block queued above; from another thread it is queued behind it.
    postMainLoginDidFinishedNotification(std::move(userInfo));
}

void UserManager::getUserInfoExtResponse(CloudAPITask&, std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                         const CloudAPIError& error) {
    // A failure goes through showError(), which also ends a running attempt. Success without a
    // record changes nothing.
    if (error.code != CloudAPIError::kSuccess) {
        const std::weak_ptr<UserManager> weak = weak_from_this();
        platform::DispatchQueue::main()->async([weak, error] {
            if (const auto self = weak.lock()) self->showError(error);
        });
    } else if (userInfoExt) {
        APIUtil::setUserInfoExt(std::move(userInfoExt));
    }
}

void UserManager::postMainLoginDidFinishedNotification(std::shared_ptr<CARespUserInfo> userInfo) {
    onMain([userInfo = std::move(userInfo)] {
        // The notification carries a bare pointer. The lambda owns the record while the post runs,
        // so an observer that needs it later must keep its own copy.
        platform::NotificationCenter::defaultCenter().post(UMUserLoginDidFinishedNotification, userInfo.get());
    });
}

// --- Quick-login screen.

void UserManager::userQuickLogin() {
    const std::weak_ptr<UserManager> weak = weak_from_this();
    platform::DispatchQueue::main()->async([weak] {
        const auto self = weak.lock();
        const auto quick = self ? self->quickLoginViewController_ : nullptr;
        if (!quick) return;
        // Capturing quick keeps the screen alive until the dismissal completes. Its view is
        // released then, because getQuickLoginLoginViewController() hands out a screen only while
        // its view is not loaded.
        quick->dismissViewController(true, [weak, quick] {
            quick->setView(nullptr);
            if (const auto manager = weak.lock()) {
                manager->showWaitProgress(std::nullopt);
                // The reply arrives in getUserInfoResponse() and closes the attempt that
                // userLogin() opened before the screen was shown.
                CloudAPI::instance().getUserInfo(manager);
            }
        });
    });
}

void UserManager::quickLoginError(const platform::Error& error) {
    const std::weak_ptr<UserManager> weak = weak_from_this();
    platform::DispatchQueue::main()->async([weak, error] {
        if (const auto self = weak.lock()) self->showError(error);
    });
}

void UserManager::notQuickLogin() {
    const auto quick = quickLoginViewController_;
    if (!quick) return;
    const std::weak_ptr<UserManager> weak = weak_from_this();
    quick->dismissViewController(false, [weak, quick] {
        quick->setView(nullptr);
        const auto self = weak.lock();
        if (!self) return;
        // The order matters: presentLoginFallback() can read this flag through presentLogin(), and
        // left true it would bring back the screen that was just dismissed.
        self->bIsQuickLogin_ = false;
        self->endLoginAttempt();
        self->presentLoginFallback();
    });
}

// --- Session expiry and errors.

void UserManager::handleInvalidSessionKey() {
    const std::weak_ptr<UserManager> weak = weak_from_this();
    platform::DispatchQueue::main()->async([weak] {
        // While an attempt is marked as running, the decision turns further expiry notices away,
        // so they do not restart it.
        if (const auto self = weak.lock()) self->doLogin(nullptr);
    });
}

// Reports a failed sign-in and ends the attempt; it touches views, so callers queue it on the main
// thread. With the login screen loaded the error is an alert there. Without it, a network error is
// only logged, while another error brings a modal notice followed by switchAccount(). A 2002
// during an automatic sign-in, for example, gives the notice to sign in again, not the text about
// a wrong name or password.
void UserManager::showError(const platform::Error& error) {
    removeSnapshot();
    std::fprintf(stderr, "UserManager: sign-in error %s %lld\n", error.domain.c_str(), static_cast<long long>(error.code));
    // A limit on wrong passwords says in the service's words when to try again; a service without
    // room for the sign-in says that in its words.
    const bool limited = (error.domain == CloudAPIError::kDomain && error.code == cloudapi::kTooManyRequests) ||
                         (error.domain == AurinAccountSDKError::kDomain && error.code == AurinAccountSDKError::kTooManyTries);
    const bool noSpace = error.domain == CloudAPIError::kDomain && error.code == cloudapi::kInsufficientStorageSpace;
    const auto* words = limited || noSpace ? error.userInfo.find(platform::Error::kLocalizedDescriptionKey) : nullptr;
    // The user information may lack the description or hold something other than text, so both are
    // checked before use.
    const bool ownWords = words && words->isText() && !words->text().empty();
    // The service's words win when present. Without them a storage error has its fixed text, and a
    // limit on tries falls back to errorText().
    const std::string text = ownWords ? words->text() : noSpace ? "存储空间不足" : errorText(error.code);
    if (isLoginViewLoaded()) {
        Util::showAlertWithTitle(text, kLoginAlertTitle);
    } else if (!isNetworkError(error.code) && !isShowingError_) {
        // Guards the time in which the notice is up: another error arriving then skips the notice
        // and goes straight to endLoginAttempt().
        isShowingError_ = true;
        // Only the storage error names its cause here; other errors, limits on tries included, get
        // the general request to sign in again.
        const std::string notice = noSpace ? "自动登录失败：" + text : "自动登录失败，请重新登录";
        std::make_shared<platform::ui::AlertView>("提示", notice, "确定")->showModal();
        switchAccount();
        isShowingError_ = false;
    }
    endLoginAttempt();
}

void UserManager::endLoginAttempt() {
    isLoginLoading_ = false;
    // With this cleared, a password answer that comes after the attempt has ended is ignored by
    // finishPasswordLogin().
    passwordLoginPending_ = false;
    hideWaitProgress();
}

// --- Wait indicator.

void UserManager::showWaitProgress(const std::optional<std::string>& message) {
    const std::weak_ptr<UserManager> weak = weak_from_this();
    platform::DispatchQueue::main()->async([weak, message] {
        const auto self = weak.lock();
        const auto window = Util::mainWindow();
        // Without a window nothing is shown and the flag stays unset, so a later hide calls no
        // hook either.
        if (!self || !window) return;
        if (const auto& showWait = EngineUIHooks::installed().showWait) showWait(message.value_or(""), window);
        // Changed on the main queue, as in hideWaitProgress(), so a show followed by a hide takes
        // effect in that order whichever thread asked.
        self->waitProgressShown_ = true;
    });
}

void UserManager::hideWaitProgress() {
    const std::weak_ptr<UserManager> weak = weak_from_this();
    platform::DispatchQueue::main()->async([weak] {
        const auto self = weak.lock();
        if (!self || !self->waitProgressShown_) return;
        self->waitProgressShown_ = false;
        if (const auto& hideWait = EngineUIHooks::installed().hideWait) hideWait();
    });
}

// --- Stored credentials and the user record.

std::optional<std::string> UserManager::getSavedLoginName() { return CmnFunc::GetPropertyWithKey(kLoginNameKey); }

std::optional<std::string> UserManager::getDisplayLoginName() const {
    auto name = getSavedLoginName();
    // A name that contains @ is taken as complete. Without a saved name the result stays empty
    // rather than becoming a bare domain.
    if (name && name->find('@') == std::string::npos) *name += mailDomainSuffix();
    return name;
}

std::optional<std::string> UserManager::getSavedPassword() const {
    const auto stored = platform::Keychain::password(kPasswordService, kPasswordAccount);
    if (!stored) return std::nullopt;
    return std::string(stored->begin(), stored->end());
}

// Returns whether a different name was stored before. The first save gives false, ann followed by
// bob gives true, and bob saved again gives false.
bool UserManager::saveLoginName(const std::string& name) {
    const auto previous = getSavedLoginName();
    CmnFunc::SaveProperty(platform::Value(name), kLoginNameKey);
    return previous && *previous != name;
}

// No value deletes the entry. An empty text is stored as such, but the sign-in decision treats it
// like a missing password.
void UserManager::savePassword(const std::optional<std::string>& password) {
    if (password) {
        platform::Keychain::setPassword(kPasswordService, kPasswordAccount,
                                        platform::Data(password->begin(), password->end()));
    } else {
        platform::Keychain::deletePassword(kPasswordService, kPasswordAccount);
    }
}

void UserManager::clearPassword() { savePassword(std::nullopt); }

void UserManager::cacheUserInfo(const CARespUserInfo& userInfo) {
    const auto archive = platform::KeyedArchiver::archivedData(std::make_shared<CARespUserInfo>(userInfo));
    // If archiving fails, the record cached earlier stays in place.
    if (!archive) return;
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(*archive, kUserInfoKey);
    defaults.synchronize();
}

void UserManager::clearUserInfo() {
    auto& defaults = platform::UserDefaults::standard();
    defaults.removeObjectForKey(kUserInfoKey);
    defaults.synchronize();
    // The copy in memory goes too; otherwise getUserInfoResponse() would still find a user there
    // and skip its offline fallback.
    APIUtil::setUserInfo(nullptr);
}

std::shared_ptr<CARespUserInfo> UserManager::getCacheUserInfo() const {
    const auto archive = platform::UserDefaults::standard().dataForKey(kUserInfoKey);
    // A missing archive and one that cannot be read both give null, so callers see no cached user
    // in either case.
    if (!archive) return nullptr;
    const auto root = platform::KeyedUnarchiver::unarchive(*archive, platform::ArchiveReading{{"CARespUserInfo"}});
    return root ? root->asObject<CARespUserInfo>() : nullptr;
}

// --- Login screens.

namespace {

// The makers of the two screens, installed by the screens library; never destroyed.
UserManager::LoginScreenMaker& loginScreenMaker() {
    static auto* const maker = new UserManager::LoginScreenMaker();
    return *maker;
}

UserManager::QuickLoginScreenFactory& quickLoginScreenFactory() {
    static auto* const factory = new UserManager::QuickLoginScreenFactory();   // never destroyed
    return *factory;
}

}  // namespace

// Has to be installed before a login screen is needed: without a maker getLoginViewController()
// returns null and nothing is presented. A screen already made is kept when the maker changes.
void UserManager::setLoginScreenMaker(LoginScreenMaker maker) { loginScreenMaker() = std::move(maker); }

// Hands out the login screen only when it can be put up, that is, with no user signed in and its
// view not loaded. Null is therefore also the answer while the screen is showing. The controller
// is made once and reused, which is why closing it has to release its view.
std::shared_ptr<ViewController> UserManager::getLoginViewController() {
    if (CloudAPI::instance().getUserInfo()) return nullptr;
    if (!loginViewController_ && loginScreenMaker())
        loginViewController_ = loginScreenMaker()(
            platform::Device::isTablet() ? "LoginViewController_iPad" : "LoginViewController", weak_from_this());
    return !loginViewController_ || loginViewController_->isViewLoaded() ? nullptr : loginViewController_;
}

void UserManager::setQuickLoginScreenFactory(QuickLoginScreenFactory factory) {
    quickLoginScreenFactory() = std::move(factory);
}

std::shared_ptr<ViewController> UserManager::getQuickLoginLoginViewController() {
    // The quick-login screen is limited to phones; elsewhere null makes the presentation fail and
    // the caller end its attempt.
    if (CloudAPI::instance().getUserInfo() || !isPhone()) return nullptr;
    if (!quickLoginViewController_ && quickLoginScreenFactory())
        quickLoginViewController_ = quickLoginScreenFactory()(weak_from_this(), quickLoginUserToken_);
    if (!quickLoginViewController_) return nullptr;
    return quickLoginViewController_->isViewLoaded() ? nullptr : quickLoginViewController_;
}

// A loaded view stands for a screen in use, because closing the login screen releases its view.
bool UserManager::isLoginViewLoaded() const { return loginViewController_ && loginViewController_->isViewLoaded(); }

void UserManager::resetLoginScreens() {
    loginViewController_.reset();
    quickLoginViewController_.reset();
    // Reset along with the screens, since a flag left over from an unfinished presentation would
    // make presentLoginScreen() refuse the next one.
    isLoginPresenting_ = false;
}

bool UserManager::presentLogin(const std::shared_ptr<ViewController>& presenter, bool animate,
                               const std::shared_ptr<View>& snapshot, bool launch) {
    return presentLoginScreen(bIsQuickLogin_, presenter, animate, snapshot, launch);
}

// Presents one of the two screens and returns whether it went up. False means that something was
// already presented at launch, another presentation is under way, or there is no presenter or no
// screen to show. isLoginPresenting_ is held from the choice of the screen until the completion
// runs, so overlapping requests cannot present twice.
bool UserManager::presentLoginScreen(bool quick, const std::shared_ptr<ViewController>& presenter, bool animate,
                                     const std::shared_ptr<View>& snapshot, bool launch) {
    if (launch && presenter && presenter->presentedViewController()) return false;
    // Without a screen to present on, none is made.
    if (isLoginPresenting_ || !presenter) return false;
    std::shared_ptr<ViewController> screen;
    if (quick) {
        screen = getQuickLoginLoginViewController();
    } else {
        screen = getLoginViewController();
    }
    if (!screen) return false;
    isLoginPresenting_ = true;
    screen->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FullScreen);
    // The presentation itself is not animated; the visible effect is this reveal on the window's
    // layer, added before the screen goes up. A snapshot brings it even when animate is false, as
    // at launch.
    if (const auto window = Util::mainWindow(); window && (snapshot || animate)) {
        auto reveal = std::make_shared<platform::ui::Transition>();
        reveal->type = platform::ui::Transition::Type::Reveal;
        reveal->subtype = platform::ui::Transition::Subtype::FromRight;
        reveal->duration = 1.0;
        reveal->timingFunction = platform::ui::TimingFunction::defaultCurve();
        window->layer()->addAnimation(reveal, "loginTransition");
    }
    std::shared_ptr<ImageView> cover;
    // With no snapshot to hide the presenter's content, a picture covers it until the presentation
    // completes. A missing image just leaves the content uncovered.
    if (!snapshot) {
        if (auto image = platform::Image::named(platform::Device::isTablet() ? "login_bg_iPad" : "loginLogo")) {
            cover = std::make_shared<ImageView>(std::move(image));
            cover->setFrame(presenter->view()->bounds());
            presenter->view()->addSubview(cover);
        }
    }
    const std::weak_ptr<UserManager> weak = weak_from_this();
    // Holds both pictures strongly, so they are removed even when the manager is gone by the time
    // the presentation completes.
    const auto finished = [weak, cover, snapshot] {
        removeFromSuperview(cover);
        removeFromSuperview(snapshot);
        if (const auto self = weak.lock()) self->isLoginPresenting_ = false;
    };
    presenter->presentViewController(screen, false, finished);
    // A presentation the platform refused never completes; it must not hold off the next one.
    if (isLoginPresenting_ && !screen->presentingViewController()) {
        finished();
        return false;
    }
    return true;
}

// Adds the login view to a host instead of presenting it. With no presenting controller,
// LoginViewController::close() later takes it out through removeFromSuperview().
void UserManager::showLogin(const std::shared_ptr<View>& view) {
    const auto screen = getLoginViewController();
    if (!view || !screen) return;
    // Asking for the view loads it, so from here on isLoginViewLoaded() is true and errors appear
    // as alerts on the screen.
    screen->view()->setFrame(view->bounds());
    view->addSubview(screen->view());
}

void UserManager::showQuickLogin(const std::shared_ptr<View>& view) {
    const auto screen = getQuickLoginLoginViewController();
    // The view is requested only after both checks; loading it without a host would make the
    // screen count as in use.
    if (!view || !screen) return;
    screen->view()->setFrame(view->bounds());
    view->addSubview(screen->view());
}

// Puts a launch picture over the root view and returns it, so that the caller can pass it on as a
// snapshot and have it removed later. Without a root the picture is returned unattached; without
// the image the result is null.
std::shared_ptr<ImageView> UserManager::addGuidanceSnapShotViewForRootWithView() {
    auto image = platform::Image::named("loginLogo");
    if (!image) return nullptr;
    auto cover = std::make_shared<ImageView>(std::move(image));
    if (const auto root = Util::rootViewController()) {
        cover->setFrame(root->view()->bounds());
        root->view()->addSubview(cover);
    }
    return cover;
}

// Takes the picture out of its view but leaves imageView_ set. The sign-in decision therefore
// tests its superview to learn whether it still covers anything, and a later presentation still
// receives it as the snapshot.
void UserManager::removeSnapshot() { removeFromSuperview(imageView_); }
