#include "account/sso/AurinAccountParam.h"

#include <map>
#include <mutex>

#include "account/sso/AurinAccountEncryptorXXTEA.h"
#include "account/sso/AurinAccountSettings.h"
#include "account/sso/AurinAccountUtil.h"
#include "platform/device/device.h"
#include "platform/net/http.h"

namespace {

std::mutex gVersionMutex;
std::string gServerVersion;
std::string gSdkVersion;

// A value as the wire writes it: texts unchanged, numbers in decimal.
std::string wireText(const platform::Value& value) {
    if (value.isText()) return value.text();
    if (value.isInteger() || value.isBool()) return std::to_string(value.toInt());
    if (value.isReal()) return value.toJson();
    return "";
}

platform::Value orEmpty(const std::optional<std::string>& text) { return text.value_or(""); }

void appendText(platform::Data& body, std::string_view text) { body.insert(body.end(), text.begin(), text.end()); }

}  // namespace

void AurinAccountParam::setServerVersion(std::string version) {
    std::lock_guard lock(gVersionMutex);
    gServerVersion = std::move(version);
}

std::string AurinAccountParam::getServerVersion() {
    std::lock_guard lock(gVersionMutex);
    return gServerVersion;
}

void AurinAccountParam::setSdkVersion(std::string version) {
    std::lock_guard lock(gVersionMutex);
    gSdkVersion = std::move(version);
}

std::string AurinAccountParam::getSdkVersion() {
    std::lock_guard lock(gVersionMutex);
    return gSdkVersion;
}

std::string AurinAccountParam::joinParams(const platform::Dictionary& params, bool percentEncodeValues) {
    std::string joined;
    for (const auto& [key, value] : params) {
        if (key == "pic") continue;
        if (!joined.empty()) joined += '&';
        joined += key + "=" + (percentEncodeValues ? AurinAccountUtil::URLEncode(wireText(value)) : wireText(value));
    }
    return joined;
}

platform::Dictionary AurinAccountParam::getRequestParams(const platform::Dictionary& params,
                                                         const std::optional<std::string>& appKey,
                                                         std::string_view appSecret) {
    const auto paras = AurinAccountEncryptorXXTEA::XXTEAEncryptStr(joinParams(params), appSecret);
    const std::string version = getServerVersion();
    platform::Dictionary set;
    if (appKey) set.set("appId", *appKey);
    if (paras) set.set("paras", *paras);
    set.set("sign", AurinAccountUtil::hmacSha1WithKey(appSecret, appKey.value_or("") + "3" + "json" + version +
                                                                     paras.value_or("")));
    set.set("clientType", "3");
    set.set("format", "json");
    set.set("version", version);
    return set;
}

std::string AurinAccountParam::serializeURL(std::string_view baseUrl, const platform::Dictionary& params,
                                            std::string_view /*httpMethod*/) {
    std::string query;
    for (const auto& [key, value] : params) {
        if (value.isData() || value.isObject()) continue;
        if (!query.empty()) query += '&';
        query += key + "=" + AurinAccountUtil::URLEncode(wireText(value));
    }
    const char separator = baseUrl.find('?') == std::string_view::npos ? '?' : '&';
    return std::string(baseUrl) + separator + query;
}

platform::Dictionary AurinAccountParam::getRequestPicDataParams(const platform::Dictionary& params) {
    platform::Dictionary pic;
    if (const auto* value = params.find("pic")) pic.set("pic", value->isNull() ? platform::Value("") : *value);
    return pic;
}

platform::Data AurinAccountParam::getBodyData(const platform::Dictionary& params, const platform::Dictionary& picData) {
    const std::string opening = std::string("--") + kBoundary + "\r\n";
    platform::Data body;
    for (const auto& [key, value] : params) {
        appendText(body, opening);
        appendText(body, "Content-Type: text/plain\r\n");
        appendText(body, "Content-Disposition: form-data; name=\"" + key + "\"\r\n\r\n" + wireText(value) + "\r\n");
    }
    for (const auto& [key, value] : picData) {
        appendText(body, opening);
        appendText(body, "Content-Disposition: form-data; name=\"pic\"; filename=\"pic\"\r\n");
        appendText(body, "Content-Type: image/jpeg \r\n");
        appendText(body, "Content-Transfer-Encoding: binary \r\n\r\n");
        if (value.isData()) body.insert(body.end(), value.data().begin(), value.data().end());
    }
    appendText(body, std::string("\r\n--") + kBoundary + "--\r\n");
    return body;
}

void AurinAccountParam::setRequest(platform::http::Request& request, const platform::Data& content) {
    request.headers.set("Content-Type", std::string("multipart/form-data; boundary=") + kBoundary);
    request.headers.set("Content-Length", std::to_string(content.size()));
}

std::string AurinAccountParam::responeseCode(const platform::Dictionary& answer) {
    const platform::Value& result = answer.at("result");
    if (result.isText()) return result.text();
    if (result.isNumber()) return std::to_string(result.toInt());
    return "";
}

std::optional<std::string> AurinAccountParam::responeseDesc(const platform::Dictionary& answer) {
    return answer.at("msg").asText();
}

std::optional<std::string> AurinAccountParam::responeseAction(std::string_view url) {
    static const std::map<std::string, std::string, std::less<>> accountActions{
        {"clientSuit/authAccessToken.do", "1117"}, {"account/getUserInfo.do", "119"},
        {"clientSuit/login.do", "2114"}, {"authorized/queryStatus.do", "211"},
        {"authorized/issueAccessToken.do", "213"}, {"clientSuit/getLoginLog.do", "2122"},
        {"clientSuit/evaluateSecurityLevel.do", "2117"}, {"clientSuit/checkUpdate.do", "217"},
        {"account/qrCodeLogin.do", "115"}, {"account/queryCorvaUserCurrentBalance.do", "1127"},
        {"account/queryCorvaUserBill.do", "1126"}, {"account/queryTc.do", "1113"},
        {"account/findPwd.do", "117"}, {"account/register.do", "112"}, {"account/captcha.do", "111"},
        {"clientSuit/aurinsuitBindMobile.do", "1116"}, {"clientSuit/getCaptcha.do", "2118"},
        {"clientSuit/recomendAppList.do", "2120"}, {"clientSuit/recomendAppDetail.do", "2121"},
        {"account/updatePwd.do", "116"}, {"authorized/queryList.do", "214"}, {"authorized/revoke.do", "215"},
        {"account/updateUserInfo.do", "1110"}, {"account/uploadPhoto.do", "118"},
        {"account/isUserNameExist.do", "1124"},
    };
    static const std::map<std::string, std::string, std::less<>> coinActions{
        {"getUserCoin.do", "411"}, {"getUserEarningList.do", "412"}};
    // The services' base addresses are settings: the paths are looked up below the current ones.
    auto lookUp = [url](const std::string& base, const auto& table) -> std::optional<std::string> {
        if (base.empty() || !url.starts_with(base)) return std::nullopt;
        const auto it = table.find(url.substr(base.size()));
        if (it == table.end()) return std::nullopt;
        return it->second;
    };
    if (auto code = lookUp(AurinAccountSettings::apiBaseUrl(), accountActions)) return code;
    return lookUp(AurinAccountSettings::coinApiBaseUrl(), coinActions);
}

platform::Dictionary AurinAccountParam::makeHeader(std::int64_t code, std::string message) {
    return {{"result", code}, {"msg", std::move(message)}};
}

platform::Dictionary AurinAccountParam::getImpliciAutorizeLoginParam() {
    return {{"corvaPass", "0"},   {"seqId", ""},  {"simAppId", ""}, {"random", ""}, {"corvaPassSign", ""},
            {"corvaPassType", ""}, {"imsi", ""}, {"userToken", orEmpty(getUserTokenParam(false))},
            {"timeStamp", AurinAccountUtil::getTimeStamp()}};
}

platform::Dictionary AurinAccountParam::getLoginWapParam(std::string timeStamp, bool wapSwitchAble, bool alwayShowWap,
                                                         const std::optional<std::string>& thirdLogin,
                                                         const std::optional<std::string>& pageStyle) {
    platform::Dictionary params{{"corvaPass", "0"},
                                {"timeStamp", std::move(timeStamp)},
                                {"isTryInput", "true"},
                                {"hasAgreement", "true"},
                                {"showThirdLogin", orEmpty(thirdLogin)},
                                {"pageStyle", orEmpty(pageStyle)},
                                {"switchAble", wapSwitchAble ? "true" : "false"}};
    if (auto token = getUserTokenParam(alwayShowWap)) params.set("userToken", *token);
    return params;
}

platform::Dictionary AurinAccountParam::getLoginWapParam(std::string timeStamp, bool alwayShowWap) {
    platform::Dictionary params{{"corvaPass", "0"},
                                {"timeStamp", std::move(timeStamp)},
                                {"isTryInput", "true"},
                                {"hasAgreement", "true"},
                                {"hideTop", "true"}};
    if (auto token = getUserTokenParam(alwayShowWap)) params.set("userToken", *token);
    return params;
}

platform::Dictionary AurinAccountParam::getQrCodeLoginParam(const std::optional<std::string>& uuid,
                                                            const std::optional<std::string>& token) {
    return {{"uuid", orEmpty(uuid)}, {"accessToken", orEmpty(token)}};
}

platform::Dictionary AurinAccountParam::getUserInfoParam(const std::optional<std::string>& token) {
    return {{"accessToken", orEmpty(token)}};
}

platform::Dictionary AurinAccountParam::getUserInfoParamForThirdPart(const std::optional<std::string>& token,
                                                                     const std::optional<std::string>& clientId,
                                                                     const std::optional<std::string>& serverVersion) {
    return {{"accessToken", orEmpty(token)}, {"clientId", orEmpty(clientId)}, {"version", orEmpty(serverVersion)}};
}

platform::Dictionary AurinAccountParam::getOpenMypageParam(const std::optional<std::string>& token) {
    return {{"accessToken", orEmpty(token)}, {"timeStamp", AurinAccountUtil::getTimeStamp()}};
}

platform::Dictionary AurinAccountParam::getCurrentFeeParam(const std::optional<std::string>& token,
                                                           const std::optional<std::string>& mobile) {
    return {{"accessToken", orEmpty(token)}, {"mobile", orEmpty(mobile)}, {"timeStamp", AurinAccountUtil::getTimeStamp()}};
}

platform::Dictionary AurinAccountParam::aurinLogin(const std::optional<std::string>& userName,
                                                   const std::optional<std::string>& password,
                                                   const std::optional<std::string>& appId) {
    return {{"userName", orEmpty(userName)},
            {"password", AurinAccountUtil::URLEncode(password.value_or(""))},
            {"thirdAppId", orEmpty(appId)},
            {"locationX", ""},
            {"locationY", ""},
            {"imsi", ""},
            {"osInfo", "IOS"},
            {"brand", "APPLE"},
            {"imei", platform::Device::persistentIdentifier()},
            {"terminalInfo", getDeviceVersion()},
            {"timeStamp", AurinAccountUtil::getTimeStamp()}};
}

platform::Dictionary AurinAccountParam::weChatTokenVerify(std::string token, std::string openId, std::string appId) {
    return {{"weChatToken", std::move(token)}, {"weChatOpenId", std::move(openId)}, {"weChatAppId", std::move(appId)},
            {"timeStamp", AurinAccountUtil::getTimeStamp()}};
}

platform::Dictionary AurinAccountParam::weChatCodeVerify(std::string code, std::string appId) {
    return {{"weChatCode", std::move(code)}, {"weChatAppId", std::move(appId)},
            {"timeStamp", AurinAccountUtil::getTimeStamp()}};
}

platform::Dictionary AurinAccountParam::weChatBindAcc(std::string token, std::string openId, std::string appId,
                                                      std::string mobile, std::string dynamicCheck) {
    return {{"weChatToken", std::move(token)}, {"weChatOpenId", std::move(openId)},
            {"weChatAppId", std::move(appId)}, {"mobile", std::move(mobile)},
            {"dynamicCheck", std::move(dynamicCheck)}, {"timeStamp", AurinAccountUtil::getTimeStamp()}};
}

platform::Dictionary AurinAccountParam::qqTokenVerify(std::string token) {
    return {{"qqToken", std::move(token)}, {"timeStamp", AurinAccountUtil::getTimeStamp()}};
}

platform::Dictionary AurinAccountParam::qqBindAcc(std::string token, std::string mobile, std::string dynamicCheck) {
    return {{"qqToken", std::move(token)}, {"mobile", std::move(mobile)}, {"dynamicCheck", std::move(dynamicCheck)},
            {"timeStamp", AurinAccountUtil::getTimeStamp()}};
}

platform::Dictionary AurinAccountParam::weiboTokenVerify(std::string token) {
    return {{"weiBoToken", std::move(token)}, {"timeStamp", AurinAccountUtil::getTimeStamp()}};
}

platform::Dictionary AurinAccountParam::weiboBindAcc(std::string token, std::string mobile, std::string dynamicCheck) {
    return {{"weiBoToken", std::move(token)}, {"mobile", std::move(mobile)}, {"dynamicCheck", std::move(dynamicCheck)},
            {"timeStamp", AurinAccountUtil::getTimeStamp()}};
}

std::string AurinAccountParam::getDeviceVersion() { return platform::Device::profile().machine; }

std::string AurinAccountParam::clientScheme(std::string_view appKey, std::int64_t loginType) {
    return "AurinAccountClient://?appId=" + AurinAccountUtil::URLEncode(appKey) +
           "&loginType=" + std::to_string(loginType);
}

platform::Dictionary AurinAccountParam::makeCallBackInfo(const platform::Dictionary& callBack) {
    platform::Dictionary info = callBack;
    info.remove("userToken");
    return info;
}

platform::Dictionary AurinAccountParam::makeCallBackInfoForVelto(const platform::Dictionary& callBack,
                                                                 std::string_view key) {
    platform::Dictionary info = makeCallBackInfo(callBack);
    if (const auto* mailp = info.find("mailp")) {
        info.set("mailp", orEmpty(AurinAccountEncryptorXXTEA::XXTEADEncryptStr(mailp->toText(), key)));
    }
    return info;
}

platform::Dictionary AurinAccountParam::getParamValueFromUrl(std::string_view query) {
    return AurinAccountUtil::getParamValueFromUrl(query);
}

platform::Dictionary AurinAccountParam::getParamValueFromUrlForVelto(std::string_view query, std::string_view key) {
    platform::Dictionary values = getParamValueFromUrl(query);
    if (const auto* mailp = values.find("mailp")) {
        values.set("mailp", orEmpty(AurinAccountEncryptorXXTEA::XXTEADEncryptStr(mailp->toText(), key)));
    }
    return values;
}
