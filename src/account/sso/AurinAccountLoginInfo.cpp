#include "account/sso/AurinAccountLoginInfo.h"

CV_REGISTER_CLASS(AurinAccountLoginInfo, "AurinAccountLoginInfo", "NSObject");

void AurinAccountLoginInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeText("accessToken", accessToken);
    coder.encodeInt64("accessTokenExpiresIn", accessTokenExpiresIn);
    coder.encodeInt64("userTokenExpiresIn", userTokenExpiresIn);
    coder.encodeInt64("userId", userId);
    coder.encodeText("userName", userName);
    coder.encodeText("pUserId", pUserId);
    coder.encodeInt64("userType", userType);
    coder.encodeInt64("status", status);
    coder.encodeText("aliasName", aliasName);
    coder.encodeText("provinceId", provinceId);
    coder.encodeText("cityId", cityId);
    coder.encodeText("userIconUrl", userIconUrl);
    coder.encodeText("userIconUrl2", userIconUrl2);
    coder.encodeText("userIconUrl3", userIconUrl3);
    coder.encodeText("tobraUserName", tobraUserName);
    coder.encodeText("msg", msg);
}

bool AurinAccountLoginInfo::initWithCoder(platform::KeyedUnarchiver& coder) {
    accessToken = coder.decodeText("accessToken").value_or("");
    accessTokenExpiresIn = coder.decodeInt64("accessTokenExpiresIn");
    userTokenExpiresIn = coder.decodeInt64("userTokenExpiresIn");
    userId = coder.decodeInt64("userId");
    userName = coder.decodeText("userName").value_or("");
    pUserId = coder.decodeText("pUserId").value_or("");
    userType = coder.decodeInt64("userType");
    status = coder.decodeInt64("status");
    aliasName = coder.decodeText("aliasName").value_or("");
    provinceId = coder.decodeText("provinceId").value_or("");
    cityId = coder.decodeText("cityId").value_or("");
    userIconUrl = coder.decodeText("userIconUrl").value_or("");
    userIconUrl2 = coder.decodeText("userIconUrl2").value_or("");
    userIconUrl3 = coder.decodeText("userIconUrl3").value_or("");
    tobraUserName = coder.decodeText("tobraUserName").value_or("");
    msg = coder.decodeText("msg").value_or("");
    return !coder.failed();
}
