// The single-sign-on client's wire form and parameter sets: the signed, enciphered parameter set,
// request addresses and multipart bodies, answer headers, the request builders of every action, the
// stored authorisation record, the response log and the account pages' cookies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

namespace platform::http {
struct Cookie;
struct Request;
}  // namespace platform::http

class AurinAccountParam {
public:
    AurinAccountParam() = delete;

    static constexpr const char* kBoundary = "0N7jVC0eI4xeiHytaY3_4oFTPXmF9cBj0-xGM7kx";

    // Process-wide; empty until set.
    static void setServerVersion(std::string version);
    static std::string getServerVersion();
    static void setSdkVersion(std::string version);
    static std::string getSdkVersion();

    // Wire form.
    // {"appId", "paras", "sign", "clientType" "3", "format" "json", "version"}; "paras" is missing
    // when there is nothing to encipher. The enciphered text carries the values as given.
    static platform::Dictionary getRequestParams(const platform::Dictionary& params,
                                                 const std::optional<std::string>& appKey,
                                                 std::string_view appSecret);
    // The joined "key=value&..." text, "pic" left out. API requests join the values as given; the
    // login page percent-encodes each one.
    static std::string joinParams(const platform::Dictionary& params, bool percentEncodeValues = false);
    static std::string serializeURL(std::string_view baseUrl, const platform::Dictionary& params,
                                    std::string_view httpMethod);
    static platform::Dictionary getRequestPicDataParams(const platform::Dictionary& params);
    static platform::Data getBodyData(const platform::Dictionary& params, const platform::Dictionary& picData);
    static void setRequest(platform::http::Request& request, const platform::Data& content);

    // Answer headers.
    static std::string responeseCode(const platform::Dictionary& answer);
    static std::optional<std::string> responeseDesc(const platform::Dictionary& answer);
    static std::optional<std::string> responeseAction(std::string_view url);
    static platform::Dictionary makeHeader(std::int64_t code, std::string message);

    // Request builders.
    static platform::Dictionary getImpliciAutorizeLoginParam();
    static platform::Dictionary getLoginWapParam(std::string timeStamp, bool wapSwitchAble, bool alwayShowWap,
                                                 const std::optional<std::string>& thirdLogin,
                                                 const std::optional<std::string>& pageStyle);
    static platform::Dictionary getLoginWapParam(std::string timeStamp, bool alwayShowWap);
    static platform::Dictionary getQrCodeLoginParam(const std::optional<std::string>& uuid,
                                                    const std::optional<std::string>& token);
    static platform::Dictionary getUserInfoParam(const std::optional<std::string>& token);
    static platform::Dictionary getUserInfoParamForThirdPart(const std::optional<std::string>& token,
                                                             const std::optional<std::string>& clientId,
                                                             const std::optional<std::string>& serverVersion);
    static platform::Dictionary getOpenMypageParam(const std::optional<std::string>& token);
    static platform::Dictionary getCurrentFeeParam(const std::optional<std::string>& token,
                                                   const std::optional<std::string>& mobile);
    static platform::Dictionary aurinLogin(const std::optional<std::string>& userName,
                                           const std::optional<std::string>& password,
                                           const std::optional<std::string>& appId);
    static platform::Dictionary weChatTokenVerify(std::string token, std::string openId, std::string appId);
    static platform::Dictionary weChatCodeVerify(std::string code, std::string appId);
    static platform::Dictionary weChatBindAcc(std::string token, std::string openId, std::string appId,
                                              std::string mobile, std::string dynamicCheck);
    static platform::Dictionary qqTokenVerify(std::string token);
    static platform::Dictionary qqBindAcc(std::string token, std::string mobile, std::string dynamicCheck);
    static platform::Dictionary weiboTokenVerify(std::string token);
    static platform::Dictionary weiboBindAcc(std::string token, std::string mobile, std::string dynamicCheck);

    // nullopt when `alwayShowWap`, or when no token is stored.
    static std::optional<std::string> getUserTokenParam(bool alwayShowWap);
    static std::string getDeviceVersion();
    // The account app's hand-off address. It carries the app key and the login type only: the app
    // secret never leaves this app.
    static std::string clientScheme(std::string_view appKey, std::int64_t loginType);
    static platform::Dictionary makeCallBackInfo(const platform::Dictionary& callBack);
    static platform::Dictionary makeCallBackInfoForVelto(const platform::Dictionary& callBack, std::string_view key);
    static platform::Dictionary getParamValueFromUrl(std::string_view query);
    static platform::Dictionary getParamValueFromUrlForVelto(std::string_view query, std::string_view key);

    // Stored authorisation record: an archive in the keychain (service "AurinAccount", account
    // "authorizationRecord"); an old plain "authorizationInfor.plist" is moved there when first read.
    // Its "userToken" is kept enciphered under a key of the keychain, behind a four-character marker.
    static std::optional<platform::Dictionary> makeAuthParam(const platform::Dictionary& signIn);
    static bool saveAuthParam(const platform::Dictionary& record);
    static std::optional<platform::Dictionary> readAuthParam();
    static bool removeAuthParam();
    static std::string autoParamFileName();

    // Response log.
    static platform::Dictionary getUploadResponseInfo(const std::optional<std::string>& action,
                                                      const std::optional<std::string>& responseDesc,
                                                      const std::optional<std::string>& responseCode,
                                                      const std::optional<std::string>& appId);
    static platform::Dictionary getUploadResponseLogParam(const platform::Dictionary& record);

    // Account pages' cookies.
    static std::optional<platform::Array> makeUserCookies(const platform::Dictionary& answer, std::string_view key);
    static std::vector<platform::http::Cookie> getCookies(const platform::Array* items);
    static void storeCookies(const platform::Array* items);
    static void clearCookies();

    // Balance and package texts ("- -" when unknown).
    static std::string getCurrentFee(const platform::Dictionary* answer);
    static std::string getCurrentFollow(const platform::Dictionary* answer);
    static std::string convertUnitByString(std::string_view text, double rate);
    static float stringToNumber(std::string_view text);
};
