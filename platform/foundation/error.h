// The platform's generic error: a domain, a code within it and user information.
#pragma once

#include <cstdint>
#include <string>

#include "value.h"

namespace platform {

struct Error {
    // User-information key of the readable description.
    static constexpr const char* kLocalizedDescriptionKey = "NSLocalizedDescription";

    std::string domain{};
    std::int64_t code = 0;
    Dictionary userInfo{};

    std::string localizedDescription() const { return userInfo.at(kLocalizedDescriptionKey).toText(); }

    friend bool operator==(const Error&, const Error&) = default;
};

}  // namespace platform
