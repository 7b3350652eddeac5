/*
 * Keeps one registered app id per SDK and checks incoming URLs against it. Both handleOpenURL
 * methods use parseCallback to recognise and split the URL, then call exactly one delegate method
 * and return true; a URL that is not theirs returns false and reaches no delegate.
 */
#include "shell/SharingSDKs.h"

#include "CmnLib/CmnFunc.h"
#include "platform/foundation/value.h"

namespace {

std::string& wxAppId() {
    // Allocated once and never freed, so the returned reference stays valid through program exit.
    static auto* id = new std::string;
    return *id;
}

std::string& yxAppId() {
    static auto* id = new std::string;
    return *id;
}

// The callback's message when the URL is "<appId>://host?query"; none for another scheme.
std::optional<std::pair<bool, SharingSDKMessage>> parseCallback(const std::string& appId, const std::string& url) {
    const std::string prefix = appId + "://";
    // Without a registered id the prefix would be just "://", so an empty id claims nothing.
    if (appId.empty() || url.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const auto rest = url.substr(prefix.size());
    const auto mark = rest.find('?');
    const auto host = rest.substr(0, std::min(rest.find('/'), mark));
    SharingSDKMessage message{url, 0};
    if (mark != std::string::npos) {
        const auto query = CmnFunc::urlQueryToDictionary(rest.substr(mark + 1));
        message.errCode = static_cast<int>(query.at("errCode").toInt());
    }
    return std::make_pair(host == "request", message);
}

}  // namespace

bool WXApi::registerApp(const std::string& appId) {
    wxAppId() = appId;
    return !appId.empty();
}

const std::string& WXApi::registeredAppId() { return wxAppId(); }

bool WXApi::handleOpenURL(const std::string& url, WXApiDelegate& delegate) {
    const auto callback = parseCallback(wxAppId(), url);
    if (!callback) return false;
    if (callback->first)
        delegate.onReq(callback->second);
    else
        delegate.onResp(callback->second);
    return true;
}

bool YXApi::registerApp(const std::string& appId) {
    yxAppId() = appId;
    return !appId.empty();
}

const std::string& YXApi::registeredAppId() { return yxAppId(); }

bool YXApi::handleOpenURL(const std::string& url, YXApiDelegate& delegate) {
    const auto callback = parseCallback(yxAppId(), url);
    if (!callback) return false;
    if (callback->first)
        delegate.onReceiveRequest(callback->second);
    else
        delegate.onReceiveResponse(callback->second);
    return true;
}
