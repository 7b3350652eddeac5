// A session as the access-token sign-in hands it over. Keyed-archive keys are the field names.
#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/keyed_archive.h"

class UserSessionInfo : public platform::ArchivableObject {
public:
    std::string loginName;
    std::string sessionKey;
    std::string sessionSecret;
    std::int64_t keepAlive = 0;   // the server's keep-alive period in seconds, as received
    std::int64_t getFileDiffSpan = 0;
    std::int64_t getUserInfoSpan = 0;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
};
