// Errors of domain "AurinAccountSDKErrorDomain", with a process-wide description per code: the first
// description given for a code stays for the life of the process. Thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/error.h"

class AurinAccountSDKError {
public:
    AurinAccountSDKError() = delete;

    static constexpr const char* kDomain = "AurinAccountSDKErrorDomain";
    // The account service's refusal after too many wrong tries or requests; its words say when to try again.
    static constexpr std::int64_t kTooManyTries = 1008;

    static void initDescription();
    static platform::Error errorWithCode(std::int64_t code, const std::optional<std::string>& description,
                                         platform::Dictionary userInfo = {});
    // The table's text for the error's code, else the error's own description.
    static std::string localizedDescription(const platform::Error& error);
};
