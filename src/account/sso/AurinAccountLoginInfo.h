// The archivable record of a signed-in operator account.
#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/keyed_archive.h"

class AurinAccountLoginInfo : public platform::ArchivableObject {
public:
    std::string accessToken;
    std::int64_t accessTokenExpiresIn = 0;
    std::int64_t userTokenExpiresIn = 0;
    std::int64_t userId = 0;
    std::string userName;
    std::string pUserId;
    std::int64_t userType = 0;
    std::int64_t status = 0;
    std::string aliasName;
    std::string provinceId;
    std::string cityId;
    std::string userIconUrl;
    std::string userIconUrl2;
    std::string userIconUrl3;
    std::string tobraUserName;
    std::string msg;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};
