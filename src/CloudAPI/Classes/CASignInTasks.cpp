#include "CloudAPI/Classes/CASignInTasks.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "CloudAPI/Classes/CAXmlReader.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPITaskFactory.h"
#include "CloudAPI/Classes/UserSessionInfo.h"
#include "CmnLib/CmnFunc.h"
#include "platform/foundation/date.h"
#include "platform/foundation/system_time.h"
#include "platform/foundation/xml.h"

CV_REGISTER_CLASS(CATaskClient, "CATaskClient", "CloudAPITask");
CV_REGISTER_CLASS(CATaskUserLogin, "CATaskUserLogin", "CATaskClient");
CV_REGISTER_CLASS(CATaskLoginByOpenVeltoAccessTokenBlock, "CATaskLoginByOpenVeltoAccessTokenBlock", "CloudAPITask");
CV_REGISTER_CLASS(CATaskKeepUserSession, "CATaskKeepUserSession", "CloudAPITask");
CV_REGISTER_CLASS(CATaskUserLogout, "CATaskUserLogout", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetSafeAccessKey, "CATaskGetSafeAccessKey", "CloudAPITask");
CV_REGISTER_CLASS(CATaskSafeAccessKeyLogin, "CATaskSafeAccessKeyLogin", "CloudAPITask");
CV_REGISTER_CLASS(CATaskGetCancelBindCode, "CATaskGetCancelBindCode", "CloudAPITask");
CV_REGISTER_CLASS(CATaskCancleSafeMobile, "CATaskCancleSafeMobile", "CloudAPITask");
CV_REGISTER_CLASS(CATaskUserVerifyApply, "CATaskUserVerifyApply", "CloudAPITask");
CV_REGISTER_CLASS(CATaskReportToken, "CATaskReportToken", "CloudAPITask");

std::span<const CATaskRegistration> signInTaskRegistrations() {
    static constexpr CATaskRegistration kTasks[] = {
        {0, "CATaskUserLogin"},           {1, "CATaskLoginByOpenVeltoAccessTokenBlock"},
        {5, "CATaskUserVerifyApply"},     {7, "CATaskKeepUserSession"},
        {8, "CATaskUserLogout"},          {44, "CATaskGetSafeAccessKey"},
        {45, "CATaskSafeAccessKeyLogin"}, {63, "CATaskReportToken"},
        {10065, "CATaskGetCancelBindCode"}, {10066, "CATaskCancleSafeMobile"},
    };
    return kTasks;
}

namespace {

using platform::XmlNode;

// The sign-in requests end with the advertising identifier and the device address.
std::optional<std::string> withDeviceIdentity(std::optional<std::string> params) {
    if (!params) return params;
    *params += "&idfa=" + CmnFunc::URLEncode(APIUtil::getIDFA());
    *params += "&mac=" + CmnFunc::URLEncode(APIUtil::getMAC().value_or(""));
    return params;
}

void clearSession() {
    APIUtil::setSessionKey(std::nullopt);
    APIUtil::setSessionSecret(std::nullopt);
    APIUtil::setKeepAlive(0);
}

}  // namespace

std::string CATaskClient::_getMethod() const { return "GET"; }

// --- Password sign-in

std::string CATaskUserLogin::_getRequestURI() const { return "/userLogin.action"; }

std::optional<std::string> CATaskUserLogin::_getRequestParams() const {
    return withDeviceIdentity(CloudAPITask::_getRequestParams());
}

bool CATaskUserLogin::_needSessionKey() const { return false; }

bool CATaskUserLogin::_needSecurity() const { return true; }

HttpConnDelegate* CATaskUserLogin::_connectionDelegate() { return this; }

void CATaskUserLogin::connectionDidReceiveResponse(HttpConn&, const platform::http::Response& response) {
    const auto date = response.headers.value("Date");
    if (!date) return;
    static const platform::DateFormatter formatter("EEE, d MMM yyyy HH:mm:ss Z", "en_US");
    const auto serverDate = formatter.date(*date);
    if (!serverDate) return;   // unreadable: as if there were none
    APIUtil::setCurrentDate(platform::Date{platform::systemNow()});   // the clock requests are signed with
    APIUtil::setHttpDate(serverDate);
}

void CATaskUserLogin::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    if (result.isSuccess()) {
        if (const auto session = CAXmlReader::answerElement(root, "userSession")) {
            const auto loginName = APIUtil::getChildNodeValue(*session, "loginName");
            const auto accessToken = APIUtil::getChildNodeValue(*session, "eAccessToken");
            APIUtil::setSessionKey(APIUtil::getChildNodeValue(*session, "sessionKey"));
            APIUtil::setSessionSecret(APIUtil::getChildNodeValue(*session, "sessionSecret"));
            APIUtil::setKeepAlive(CAXmlReader::int32Of(*session, "keepAlive"));
            APIUtil::setEAccessToken(accessToken);
            APIUtil::setAccountToken(accessToken, loginName);
            auto& api = CloudAPI::instance();
            api.getUserInfo(delegateAs<CADelegateGetUserInfo>());
            api.getUserInfoExt(delegateAs<CADelegateGetUserInfoExt>());
            return;
        }
        result = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
    }
    if (auto delegate = delegateAs<CADelegateGetUserInfo>()) delegate->getUserInfoResponse(*this, nullptr, result);
}

// --- Access-token sign-in

std::string CATaskLoginByOpenVeltoAccessTokenBlock::_getRequestURI() const { return "/loginByOpenVeltoAccessToken.action"; }

std::optional<std::string> CATaskLoginByOpenVeltoAccessTokenBlock::_getRequestParams() const {
    return withDeviceIdentity(CloudAPITask::_getRequestParams());
}

bool CATaskLoginByOpenVeltoAccessTokenBlock::_needSessionKey() const { return false; }

bool CATaskLoginByOpenVeltoAccessTokenBlock::_needSecurity() const { return true; }

void CATaskLoginByOpenVeltoAccessTokenBlock::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    CloudAPIError result = error;
    auto record = std::make_shared<UserSessionInfo>();
    if (result.isSuccess()) {
        if (const auto session = CAXmlReader::answerElement(root, "userSession")) {
            record->loginName = CAXmlReader::textOf(*session, "loginName");
            record->sessionKey = CAXmlReader::textOf(*session, "sessionKey");
            record->sessionSecret = CAXmlReader::textOf(*session, "sessionSecret");
            record->keepAlive = CAXmlReader::int64Of(*session, "keepAlive");
            record->getFileDiffSpan = CAXmlReader::int64Of(*session, "getFileDiffSpan");
            record->getUserInfoSpan = CAXmlReader::int64Of(*session, "getUserInfoSpan");
            APIUtil::setSessionKey(record->sessionKey);
            APIUtil::setSessionSecret(record->sessionSecret);
            APIUtil::setKeepAlive(record->keepAlive);
        } else {
            result = CloudAPIError::errorWithCode(CloudAPIError::kBadResponse);
        }
    }
    if (block()) block()(platform::Value(std::move(record)), result);
}

// --- Session

std::string CATaskKeepUserSession::_getRequestURI() const { return "/keepUserSession.action"; }

platform::Operation::QueuePriority CATaskKeepUserSession::_queuePriority() const { return QueuePriority::VeryHigh; }

CATaskUserLogout::CATaskUserLogout() { APIUtil::setUserInfo(nullptr); }

std::string CATaskUserLogout::_getRequestURI() const { return "/userLogout.action"; }

platform::http::Body CATaskUserLogout::_getHTTPStreamBody() {
    clearSession();
    sessionCleared_ = true;
    return {};
}

void CATaskUserLogout::_dealWithResponse(const XmlNode* root, const CloudAPIError& error) {
    // Nothing was sent (no network, no session): signing out still ends the session here.
    if (!sessionCleared_) clearSession();
    CATaskWithoutAnswer::_dealWithResponse(root, error);
}

std::string CATaskGetSafeAccessKey::_getRequestURI() const { return "/getSafeAccessKey.action"; }

std::string CATaskSafeAccessKeyLogin::_getRequestURI() const { return "/safeAccessKeyLogin.action"; }

std::string CATaskGetCancelBindCode::_getRequestURI() const { return "/getCancelBindCode.action"; }

std::string CATaskCancleSafeMobile::_getRequestURI() const { return "/cancelSafeMobile.action"; }

std::string CATaskUserVerifyApply::_getRequestURI() const { return "/userVerifyApply.action"; }

std::string CATaskUserVerifyApply::_getMethod() const { return "POST"; }

std::string CATaskReportToken::_getRequestURI() const { return "/reportToken.action"; }

std::string CATaskReportToken::_getMethod() const { return "POST"; }
