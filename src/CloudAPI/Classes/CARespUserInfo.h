// The signed-in user's record and extended profile. Texts are empty when the answer had none.
#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/keyed_archive.h"

// Keyed-archive keys: "loginNameKey" (object), "capacityKey", "availableKey", "maxFilesizeKey",
// "mailVeltoUsedSizeKey", "orderAmountKey" (64-bit integers).
class CARespUserInfo : public platform::ArchivableObject {
public:
    std::string loginName;
    std::int64_t capacity = 0;            // space capacity
    std::int64_t available = 0;           // space still free
    std::int64_t maxFilesize = 0;         // largest file the user may upload
    std::int64_t mailVeltoUsedSize = 0;   // space used by the operator's mail service
    std::int64_t orderAmount = 0;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};

class CARespUserInfoExt : public platform::Object {
public:
    std::string loginName;
    std::string headPortraitUrl;
    std::string nickname;
    std::string gender;
    std::string birthday;
    std::string realname;
    std::string mobile;
    std::string email;
    std::string idNumber;
    std::string safeMobile;   // the bound security mobile number
    std::int64_t safeQustion = 0;   // the security question setting
};
