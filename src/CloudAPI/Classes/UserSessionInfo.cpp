#include "CloudAPI/Classes/UserSessionInfo.h"

CV_REGISTER_CLASS(UserSessionInfo, "UserSessionInfo", "NSObject");

void UserSessionInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeText("loginName", loginName);
    coder.encodeText("sessionKey", sessionKey);
    coder.encodeText("sessionSecret", sessionSecret);
    coder.encodeInt64("keepAlive", keepAlive);
    coder.encodeInt64("getFileDiffSpan", getFileDiffSpan);
    coder.encodeInt64("getUserInfoSpan", getUserInfoSpan);
}

bool UserSessionInfo::initWithCoder(platform::KeyedUnarchiver& coder) {
    loginName = coder.decodeText("loginName").value_or("");
    sessionKey = coder.decodeText("sessionKey").value_or("");
    sessionSecret = coder.decodeText("sessionSecret").value_or("");
    keepAlive = coder.decodeInt64("keepAlive");
    getFileDiffSpan = coder.decodeInt64("getFileDiffSpan");
    getUserInfoSpan = coder.decodeInt64("getUserInfoSpan");
    return !coder.failed();
}
