/*
 * Stands in for the sharing SDKs: an app counts as installed when its URL scheme can be opened,
 * and share requests are recorded in memory. WXApi, YXApi and the QQ types work through one shared
 * SocialApp per app, which also holds the registered app id. Callback URLs are matched against an
 * app id before a delegate is called, so registration, or making a TencentOAuth, has to come
 * first. QQ login adds a process-wide state with its own mutex that names the TencentOAuth
 * receiving the callback.
 */
#include "platform/device/social_sdks.h"

#include <map>
#include <mutex>

#include "platform/device/url_schemes.h"
#include "platform/foundation/text.h"

namespace platform {

struct SocialApp::State {
    mutable std::mutex mutex;
    bool supportsApi = true;
    std::string appId;
    std::vector<SocialShareRequest> requests;
};

namespace {

// The query items of a call-back URL, percent-decoded.
std::map<std::string, std::string> queryItems(const std::string& url) {
    std::map<std::string, std::string> items;
    const auto mark = url.find('?');
    if (mark == std::string::npos) return items;
    std::string_view rest(url);
    rest.remove_prefix(mark + 1);
    // The fragment is cut off first, so "?a=1#b=2" yields only a.
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const auto pair = rest.substr(0, amp);
        const auto eq = pair.find('=');
        const std::string key(pair.substr(0, eq));
        const std::string raw(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
        // A pair without a name, such as "=x", is dropped, and a repeated name keeps its last
        // value. Only the value is decoded; text that cannot be decoded is kept as it came.
        if (!key.empty()) items[key] = text::percentDecode(raw).value_or(raw);
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return items;
}

// A missing item, text without a leading number and a number out of range all give 0, so callers
// cannot tell them from a real 0.
int toInt(const std::map<std::string, std::string>& items, const std::string& key) {
    const auto found = items.find(key);
    if (found == items.end()) return 0;
    try {
        return std::stoi(found->second);
    } catch (...) {
        return 0;
    }
}

// The callback's message when the URL is "<appId>://host?query"; none for another scheme.
std::optional<std::pair<bool, SharingSDKMessage>> parseCallback(const std::string& appId, const std::string& url) {
    const std::string prefix = appId + "://";
    // An empty id is refused outright, since the prefix would then be a bare "://" that belongs to
    // no app.
    if (appId.empty() || url.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const auto rest = url.substr(prefix.size());
    const auto host = rest.substr(0, std::min(rest.find('/'), rest.find('?')));
    return std::make_pair(host == "request", SharingSDKMessage{url, toInt(queryItems(url), "errCode")});
}

struct QQState {
    std::mutex mutex;
    // Not owned. Set by the constructor and by authorize, and cleared by the destructor of the
    // object it names.
    TencentOAuth* current = nullptr;
    std::vector<std::string> permissions;
    std::optional<int> nextResult;
};

QQState& qqState() {
    static auto* s = new QQState;
    return *s;
}

}  // namespace

SocialApp::SocialApp(std::string scheme) : scheme_(std::move(scheme)), state_(new State) {}

SocialApp& SocialApp::weChat() {
    // Never destroyed, so references handed out stay valid until the process ends; the other two
    // apps work alike.
    static auto* app = new SocialApp("weixin");
    return *app;
}

SocialApp& SocialApp::yiXin() {
    static auto* app = new SocialApp("yixin");
    return *app;
}

SocialApp& SocialApp::qq() {
    static auto* app = new SocialApp("mqq");
    return *app;
}

bool SocialApp::isInstalled() const { return UrlSchemes::canOpenURL(scheme_ + "://"); }

bool SocialApp::supportsApi() const {
    std::lock_guard lock(state_->mutex);
    // isInstalled does not take this mutex, so it can be called while the lock is held.
    return state_->supportsApi && isInstalled();
}

void SocialApp::setSupportsApi(bool supports) {
    std::lock_guard lock(state_->mutex);
    state_->supportsApi = supports;
}

bool SocialApp::send(const SocialShareRequest& request) {
    const bool installed = isInstalled();
    std::lock_guard lock(state_->mutex);
    // Recorded even when the app is not installed, so requests() also lists those for which send
    // returned false.
    state_->requests.push_back(request);
    return installed;
}

std::vector<SocialShareRequest> SocialApp::requests() const {
    std::lock_guard lock(state_->mutex);
    return state_->requests;
}

void SocialApp::reset() {
    std::lock_guard lock(state_->mutex);
    state_->requests.clear();
    state_->supportsApi = true;
    // With the id gone, callback URLs for this app are refused until an id is registered again.
    state_->appId.clear();
}

void SocialApp::setRegisteredAppId(const std::string& appId) {
    std::lock_guard lock(state_->mutex);
    state_->appId = appId;
}

std::string SocialApp::registeredAppId() const {
    std::lock_guard lock(state_->mutex);
    return state_->appId;
}

// --- WeChat and YiXin

bool WXApi::registerApp(const std::string& appId) {
    SocialApp::weChat().setRegisteredAppId(appId);
    return !appId.empty();
}

std::string WXApi::registeredAppId() { return SocialApp::weChat().registeredAppId(); }
bool WXApi::isWXAppInstalled() { return SocialApp::weChat().isInstalled(); }
bool WXApi::isWXAppSupportApi() { return SocialApp::weChat().supportsApi(); }
bool WXApi::sendReq(const SocialShareRequest& request) { return SocialApp::weChat().send(request); }

bool WXApi::handleOpenURL(const std::string& url, WXApiDelegate& delegate) {
    const auto callback = parseCallback(registeredAppId(), url);
    // False means the URL is not WeChat's and the delegate was not touched, so the caller can
    // offer it to another handler.
    if (!callback) return false;
    if (callback->first)
        delegate.onReq(callback->second);
    else
        delegate.onResp(callback->second);
    return true;
}

bool YXApi::registerApp(const std::string& appId) {
    SocialApp::yiXin().setRegisteredAppId(appId);
    return !appId.empty();
}

std::string YXApi::registeredAppId() { return SocialApp::yiXin().registeredAppId(); }
bool YXApi::isYXAppInstalled() { return SocialApp::yiXin().isInstalled(); }
bool YXApi::isYXAppSupportApi() { return SocialApp::yiXin().supportsApi(); }
bool YXApi::sendReq(const SocialShareRequest& request) { return SocialApp::yiXin().send(request); }

// Follows the same steps as the WeChat handler but matches YiXin's own app id, so each handler
// claims only its own callbacks.
bool YXApi::handleOpenURL(const std::string& url, YXApiDelegate& delegate) {
    const auto callback = parseCallback(registeredAppId(), url);
    if (!callback) return false;
    if (callback->first)
        delegate.onReceiveRequest(callback->second);
    else
        delegate.onReceiveResponse(callback->second);
    return true;
}

// --- QQ

TencentOAuth::TencentOAuth(std::string appId, TencentSessionDelegate* delegate)
    : appId_(std::move(appId)), delegate_(delegate) {
    // Registers the id for QQApiInterface as well, whose sends return 6 while none is set. Done
    // before taking the QQ mutex, so the two locks are not nested.
    SocialApp::qq().setRegisteredAppId(appId_);
    std::lock_guard lock(qqState().mutex);
    qqState().current = this;
}

TencentOAuth::~TencentOAuth() {
    std::lock_guard lock(qqState().mutex);
    // Only the current object detaches itself; destroying an older one must not cut off a newer
    // one still waiting for its callback.
    if (qqState().current == this) qqState().current = nullptr;
}

void TencentOAuth::authorize(const std::vector<std::string>& permissions, bool) {
    {
        std::lock_guard lock(qqState().mutex);
        // Takes the callback over even if another TencentOAuth was made later.
        qqState().current = this;
        qqState().permissions = permissions;
    }
    // Opened after the lock is released: the mutex is not recursive, so a HandleOpenURL call made
    // from within would otherwise deadlock.
    UrlSchemes::openURL("mqqOpensdkSSoLogin://SSoLogin/tencent" + appId_);
}

bool TencentOAuth::getUserInfo() {
    // The token is empty until a login callback has brought one. Without a delegate the call still
    // returns true afterwards.
    if (accessToken_.empty()) return false;
    if (delegate_) delegate_->getUserInfoResponse(profile_);
    return true;
}

bool TencentOAuth::iphoneQQInstalled() { return SocialApp::qq().isInstalled(); }
bool TencentOAuth::iphoneQZoneInstalled() { return UrlSchemes::canOpenURL("mqzone://"); }

bool TencentOAuth::HandleOpenURL(const std::string& url) {
    TencentOAuth* oauth = nullptr;
    {
        // The lock covers only the copy of the pointer, so delegate methods called below may use
        // authorize or lastPermissions, which take the same mutex.
        std::lock_guard lock(qqState().mutex);
        oauth = qqState().current;
    }
    if (!oauth || url.rfind("tencent" + oauth->appId_ + "://", 0) != 0) return false;
    const auto items = queryItems(url);
    const auto value = [&](const char* key) {
        const auto found = items.find(key);
        return found == items.end() ? std::string() : found->second;
    };
    // Without a delegate the URL still counts as handled, but nothing from it is stored.
    if (!oauth->delegate_) return true;
    // The first non-zero flag decides: "cancelled=1&error=5" is reported as a cancellation, while
    // "cancelled=0" counts the same as no flag.
    if (toInt(items, "cancelled") != 0) {
        oauth->delegate_->tencentDidNotLogin(true);
    } else if (toInt(items, "error") != 0) {
        oauth->delegate_->tencentDidNotLogin(false);
    } else if (toInt(items, "nonetwork") != 0) {
        oauth->delegate_->tencentDidNotNetWork();
    } else {
        // Token and profile are filled before tencentDidLogin runs, so the delegate can call
        // getUserInfo from there.
        oauth->accessToken_ = value("access_token");
        oauth->openId_ = value("openid");
        // Left as it was when the URL has no such item, whereas an absent token or open id becomes
        // empty.
        if (items.contains("expires_in")) oauth->expirationDate_ = toInt(items, "expires_in");
        oauth->profile_ = Dictionary{};
        oauth->profile_.set("nickname", Value(value("nickname")));
        oauth->profile_.set("figureurl", Value(value("figureurl")));
        oauth->delegate_->tencentDidLogin();
    }
    return true;
}

std::vector<std::string> TencentOAuth::lastPermissions() {
    std::lock_guard lock(qqState().mutex);
    return qqState().permissions;
}

bool QQApiInterface::isQQInstalled() { return SocialApp::qq().isInstalled(); }

namespace {
int sendToQQ(SocialShareRequest request, int scene) {
    // Overwrites any scene the caller set, but only in this copy of the request.
    request.scene = scene;
    {
        std::lock_guard lock(qqState().mutex);
        // A forced result serves one send and comes before the app id check; that request is not
        // recorded.
        if (const auto forced = qqState().nextResult) {
            qqState().nextResult.reset();
            return *forced;
        }
    }
    if (SocialApp::qq().registeredAppId().empty()) return 6;
    // The request is recorded in both cases; 1 means that QQ is not installed.
    return SocialApp::qq().send(request) ? 0 : 1;
}
}  // namespace

int QQApiInterface::sendReq(const SocialShareRequest& request) { return sendToQQ(request, 0); }
int QQApiInterface::SendReqToQZone(const SocialShareRequest& request) { return sendToQQ(request, 1); }

bool QQApiInterface::handleOpenURL(const std::string& url, QQApiInterfaceDelegate& delegate) {
    const std::string appId = SocialApp::qq().registeredAppId();
    if (appId.empty() || url.rfind("tencent" + appId + "://", 0) != 0) return false;
    const auto items = queryItems(url);
    // The delegate is called whether or not the item is there; an empty text means the URL carried
    // no description.
    const auto found = items.find("error_description");
    delegate.onResp(found == items.end() ? std::string() : found->second);
    return true;
}

void QQApiInterface::setNextSendResult(std::optional<int> result) {
    std::lock_guard lock(qqState().mutex);
    qqState().nextResult = result;
}

void resetSocialSDKs() {
    SocialApp::weChat().reset();
    SocialApp::yiXin().reset();
    SocialApp::qq().reset();
    // Taken only after the three apps are reset, so their mutexes are never held together with
    // this one. With current cleared, HandleOpenURL returns false until a TencentOAuth is made or
    // authorizes again.
    std::lock_guard lock(qqState().mutex);
    qqState().current = nullptr;
    qqState().permissions.clear();
    qqState().nextResult.reset();
}

}  // namespace platform
