/*
 * Archives the user record under its own set of keys and registers both user classes by name; the
 * extended profile has no archive methods here.
 */
#include "CloudAPI/Classes/CARespUserInfo.h"

CV_REGISTER_CLASS(CARespUserInfo, "CARespUserInfo", "NSObject");
CV_REGISTER_CLASS(CARespUserInfoExt, "CARespUserInfoExt", "NSObject");

void CARespUserInfo::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encodeText("loginNameKey", loginName);
    coder.encodeInt64("capacityKey", capacity);
    coder.encodeInt64("availableKey", available);
    coder.encodeInt64("maxFilesizeKey", maxFilesize);
    coder.encodeInt64("mailVeltoUsedSizeKey", mailVeltoUsedSize);
    coder.encodeInt64("orderAmountKey", orderAmount);
}

bool CARespUserInfo::initWithCoder(platform::KeyedUnarchiver& coder) {
    // An absent name becomes empty. The fields are overwritten as they are read, so after a false
    // result the record may be partly filled.
    loginName = coder.decodeText("loginNameKey").value_or("");
    capacity = coder.decodeInt64("capacityKey");
    available = coder.decodeInt64("availableKey");
    maxFilesize = coder.decodeInt64("maxFilesizeKey");
    mailVeltoUsedSize = coder.decodeInt64("mailVeltoUsedSizeKey");
    orderAmount = coder.decodeInt64("orderAmountKey");
    return !coder.failed();
}
