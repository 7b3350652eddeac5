// The web-share half of the marketing manager: activity pages, group invitations and pop-up adverts
// sent as links to WeChat and YiXin, and the callback page of a confirmed share.
#include "CloudAPI/Classes/CAClientTasks.h"
#include "discovery/ActionList.h"
#include "discovery/FlowMarketingManager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text.h"
#include "storage/Util.h"

namespace {

// Allocated once and never freed, so the sender outlives static destruction. It starts as an empty
// function, and each access must hold webLinkSenderLock().
FlowMarketingManager::LinkSender& webLinkSender() {
    static auto* sender = new FlowMarketingManager::LinkSender;
    return *sender;
}

std::mutex& webLinkSenderLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// A null action, missing parameters, a missing key and a value that is not text all give an empty
// string. Callers therefore test only for empty before they choose a fallback.
std::string webParam(const std::shared_ptr<CARespAction>& action, const char* key) {
    if (!action || !action->actionParam) return {};
    const auto* value = action->actionParam->find(key);
    return value && value->isText() ? value->toText() : std::string();
}

std::string trimmedText(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Each share type has its own callback parameter in the activity's action. Null means that no
// callback page can be looked up, which includes type 0, the value left when no share is pending.
const char* callbackKeyFor(int shareType) {
    switch (shareType) {
    case 5: return "callbackUrl_WX";
    case 6: return "callbackUrl_WXTL";
    case 7: return "callbackUrl_YX";
    case 8: return "callbackUrl_YXTL";
    default: return nullptr;
    }
}

// Removes the first "sessionKey=" parameter as the service's pages expect.
std::optional<std::string> removeOneSessionKey(const std::string& url) {
    const auto at = url.find("sessionKey=");
    if (at == std::string::npos) return url;
    // The ampersand after the value is kept: "p?sessionKey=1&a=2" becomes "p?&a=2". A key at the
    // end takes the separator before it along, so "p?a=2&sessionKey=1" becomes "p?a=2". A text
    // that is nothing but the key leaves no address at all.
    const auto amp = url.find('&', at);
    if (amp != std::string::npos) return url.substr(0, at) + url.substr(amp);
    if (at == 0) return std::nullopt;
    return url.substr(0, at - 1);
}

}  // namespace

void FlowMarketingManager::setLinkSender(LinkSender sender) {
    std::lock_guard guard(webLinkSenderLock());
    webLinkSender() = std::move(sender);
}

FlowMarketingManager::Actions FlowMarketingManager::getWebShareList() {
    std::lock_guard guard(webLock_);
    // An empty cache counts as not loaded, so the action list is asked again on each call until it
    // yields entries. The caller gets a copy and can walk it without the lock.
    if (webShareList_.empty()) webShareList_ = ActionList::instance().webShareList().value_or(Actions{});
    return webShareList_;
}

std::optional<std::string> FlowMarketingManager::findTaskIdFromUrl(const std::string& url) {
    if (url.empty()) return std::nullopt;
    // Takes the first match up to the next ampersand: "p?taskId=12&x=1" gives "12". An address
    // ending in "taskId=" gives an empty string rather than none, and webShareActionForTaskId()
    // then rejects it.
    const std::string key = std::string("taskId") + "=";
    const auto at = url.find(key);
    if (at == std::string::npos) return std::nullopt;
    const auto start = at + key.size();
    const auto end = url.find('&', start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

FlowMarketingManager::Action FlowMarketingManager::webShareActionForTaskId(const std::string& taskId) {
    // Only the wanted id is trimmed; the id in the action must match it exactly. The first match
    // in list order wins.
    const std::string wanted = trimmedText(taskId);
    if (wanted.empty()) return nullptr;
    for (const auto& action : getWebShareList())
        if (webParam(action, "taskId") == wanted) return action;
    return nullptr;
}

// Each pass removes at least the eleven characters of the key, so the loop must end.
// "p?sessionKey=1&a=2&sessionKey=3" becomes "p?&a=2&sessionKey=3" and then "p?&a=2".
std::optional<std::string> FlowMarketingManager::stringByRemoveSessionKeyFromUrl(const std::string& url) {
    if (url.empty()) return std::nullopt;
    // Every session key goes, not only the first: a shared address never carries one.
    std::optional<std::string> result = url;
    while (result && result->find("sessionKey=") != std::string::npos) result = removeOneSessionKey(*result);
    return result;
}

void FlowMarketingManager::sendLink(int shareType, const std::string& url, const std::string& imgUrl,
                                    const std::string& title, const std::string& text) {
    if (shareType < 5 || shareType > 8) return;
    LinkSender sender;
    {
        // The sender is copied under the lock and called after its release, so a slow sender, or
        // one that installs another sender, does not block on this lock.
        std::lock_guard guard(webLinkSenderLock());
        sender = webLinkSender();
    }
    if (!sender) return;
    sender(shareType, url, imgUrl.empty() ? std::nullopt : std::optional<std::string>(imgUrl), Util::getAppDefaultImage(),
           title, text);
}

void FlowMarketingManager::shareWebLinkWithWebShareType(const std::string& url, int webShareType) {
    if (url.empty()) return;
    const auto taskId = findTaskIdFromUrl(url);
    const auto action = taskId ? webShareActionForTaskId(*taskId) : nullptr;
    std::string link = webParam(action, "shareUrl");
    // The activity's own share address wins. Only without one is the page's address used, and its
    // session keys are removed first.
    if (link.empty()) link = stringByRemoveSessionKeyFromUrl(url).value_or("");
    std::string text = webParam(action, "content");
    if (text.empty()) text = kDefaultShareText;
    std::string title = webParam(action, "title");
    // For type 6 the text stands in for a missing title. This has to follow the text's own
    // fallback, so that the title cannot end up empty; the default title then serves only the
    // other types.
    if (webShareType == 6 && title.empty()) title = text;
    if (title.empty()) title = kDefaultShareTitle;
    sendLink(webShareType, link, webParam(action, "iconUrl"), title, text);
}

void FlowMarketingManager::shareGroupSpaceLink(const std::string& link, const std::string& groupSpaceName,
                                               const std::string& groupSpaceIocn, int webShareType) {
    if (link.empty()) return;
    const auto taskId = findTaskIdFromUrl(link);
    const auto action = taskId ? webShareActionForTaskId(*taskId) : nullptr;
    // Here the caller's picture and group name come first, the reverse of an activity share. The
    // action fills in only a missing picture, and it still supplies the title.
    const std::string picture = groupSpaceIocn.empty() ? webParam(action, "iconUrl") : groupSpaceIocn;
    const std::string text = groupSpaceName.empty() ? std::string(kDefaultShareText) : groupSpaceName;
    std::string title = webParam(action, "title");
    if (webShareType == 6 && title.empty()) title = text;
    if (title.empty()) title = kDefaultShareTitle;
    sendLink(webShareType, link, picture, title, text);
}

void FlowMarketingManager::shareAlertAction(const Action& action, int shareType) {
    // Adverts go out only as types 6 and 8. Without a "shareUrl" nothing is sent, because an
    // advert has no page address to fall back on.
    if (shareType != 6 && shareType != 8) return;
    const std::string link = webParam(action, "shareUrl");
    if (link.empty()) return;
    std::string title = webParam(action, "title");
    if (title.empty()) title = kDefaultShareTitle;
    std::string text = webParam(action, "content");
    if (text.empty()) text = kDefaultShareText;
    sendLink(shareType, link, webParam(action, "shareIconUrl"), title, text);
}

void FlowMarketingManager::setCurWeChatShareLink(const std::optional<std::string>& link, int shareType) {
    std::lock_guard guard(webLock_);
    lastWeChatShareLink_ = link;
    curWebShareType_ = shareType;
    // Both services share one type field, so only one share can be pending. If the other link
    // stayed, a late answer from that service would be matched with this share's type.
    lastYiXinShareLink_.reset();
}

void FlowMarketingManager::setCurYiXinShareLink(const std::optional<std::string>& link, int shareType) {
    std::lock_guard guard(webLock_);
    lastYiXinShareLink_ = link;
    curWebShareType_ = shareType;
    lastWeChatShareLink_.reset();
}

std::int64_t FlowMarketingManager::curWebShareType() {
    std::lock_guard guard(webLock_);
    return curWebShareType_;
}

void FlowMarketingManager::processWeChatResponse(int errCode) { processResponse(true, errCode); }

void FlowMarketingManager::processYiXinResponse(int errCode) { processResponse(false, errCode); }

void FlowMarketingManager::processResponse(bool weChat, int errCode) {
    std::optional<std::string> link;
    std::int64_t type = 0;
    {
        // Link and type are taken and cleared in one step, whatever the error code. A repeated
        // answer then finds no link and cannot announce the same share twice. The lock must be
        // released before the action lookup below, since getWebShareList() takes this same
        // non-recursive mutex.
        std::lock_guard guard(webLock_);
        auto& own = weChat ? lastWeChatShareLink_ : lastYiXinShareLink_;
        link = own;
        own.reset();
        type = curWebShareType_;
        curWebShareType_ = 0;
        (weChat ? lastYiXinShareLink_ : lastWeChatShareLink_).reset();
    }
    if (errCode != 0 || !link) return;
    // Only the answering service's own share types lead to its callback keys.
    const bool ownType = weChat ? (type == 5 || type == 6) : (type == 7 || type == 8);
    const char* key = ownType ? callbackKeyFor(static_cast<int>(type)) : nullptr;
    if (!key) return;
    const auto taskId = findTaskIdFromUrl(*link);
    const auto action = taskId ? webShareActionForTaskId(*taskId) : nullptr;
    const std::string callback = webParam(action, key);
    if (callback.empty()) return;
    const auto hooks = presenter();
    if (!hooks) return;
    platform::Dictionary info;
    info.set("callbackurl", platform::Value(hooks->ssoLogin(callback)));
    platform::NotificationCenter::defaultCenter().post(WEBSHARECALLBACKNOTIFICATION, nullptr, std::move(info));
}
