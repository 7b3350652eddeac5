// The product key file ("pid_key_channel.plist": application id, channel, collector public key),
// the product key request, the single-sign-on facts of the signed-in user from the sign-on client's
// brief user file, and the file's reader and writer.
#pragma once

#include <string>

#include "platform/foundation/value.h"
#include "ux/Utilities/UXStringUtil.h"

class UXEVeltoUtil {
public:
    static constexpr const char* kAppKey = "UED_APM_APP_KEY";
    static constexpr const char* kAppChannel = "UED_APM_APP_CHANNEL";
    static constexpr const char* kAppId = "UED_APM_APP_ID";

    static std::string productKeyFilePath();
    // The product key file's entries (empty when it cannot be read).
    static platform::Dictionary productKey();
    // Neither the application id nor the key of the file is blank.
    static bool checkProductIdAndPublicKey();
    // Writes the file atomically, replacing it.
    static bool writeMetaDataProductIdPublicKeyChannel(const std::string& productId, const std::string& publicKey,
                                                       const std::string& channel);
    // The product key request, when the single-sign-on application key is not blank.
    static void getProductIdAndPublicKey();

    static void setEVeltocnAppKey(UXText key);
    static UXText getEVeltocnAppKey();
    static UXText getEVeltocnUserName();
    static UXText getEVeltocnUserId();
    static UXText getEVeltocnOpenId();
    static void test() {}
};

class UXBriefUserInfo {
public:
    static std::string fullFileName(const std::string& name);
    static std::string authorizeFile();   // "authorizationInfor.plist"
    static std::string briefFile();       // "briefuserinfo.plist"

    // MD5 of the application key followed by the uuid, lower-case hexadecimal.
    static std::string getKey(const std::string& appKey, const std::string& uuid);
    // The non-empty "userId", "userName" and "openId" of the authorization record as pretty JSON.
    static UXText getJsonContent();
    static bool save(const std::string& appKey, const std::string& uuid);
    static std::optional<platform::Dictionary> loadToDictionary();
    static std::optional<platform::Dictionary> loadForOutputContent();
    static UXText load();
    static void remove();
};
