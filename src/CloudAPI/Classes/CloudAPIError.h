// The error of every cloud request: domain "CloudAPIErrorDomain", a code (0 means success) and the
// server's message as the localised description. Server error names map to fixed numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/error.h"

class CloudAPIError : public platform::Error {
public:
    static constexpr const char* kDomain = "CloudAPIErrorDomain";

    // Client codes.
    static constexpr std::int64_t kSuccess = 0;
    static constexpr std::int64_t kRequestTimeOut = 3000;
    static constexpr std::int64_t kRequestConnectFail = 3001;
    static constexpr std::int64_t kBadResponse = 3002;       // status not accepted, or answer element missing
    static constexpr std::int64_t kNoNetwork = 3003;         // nothing was sent
    static constexpr std::int64_t kXMLTranslateError = 3004;
    static constexpr std::int64_t kUserCancelled = 4000;
    static constexpr std::int64_t kNotSignedIn = 4001;       // nothing was sent
    static constexpr std::int64_t kUnknown = 9999;
    // Server codes the client itself reacts to.
    static constexpr std::int64_t kInvalidSessionKey = 2004;
    static constexpr std::int64_t kSafeAccessLoginTimeout = 2101;

    // Success (code 0, no user information).
    CloudAPIError();

    static CloudAPIError errorWithCode(std::int64_t code, std::optional<platform::Dictionary> userInfo = std::nullopt);
    // The name's number from the table, 9999 for a name not in it (names compare exactly).
    static CloudAPIError errorWithStringCode(std::string_view name,
                                             std::optional<platform::Dictionary> userInfo = std::nullopt);
    // The number of a server error name, nullopt when the table has no such name.
    static std::optional<std::int64_t> codeForName(std::string_view name);

    // The fixed text of the code when it has one (0, 3000, 3001, 4000, 4001, 9999); else the user
    // information's description; else a generic text naming the domain and the code.
    std::string localizedDescription() const;

    bool isSuccess() const { return code == kSuccess; }
};
