// A JSON HTTP client: parameters go as form fields sorted by name, the reply body is read as JSON.
// A request issued on the main thread runs on a default-priority global queue and completes there;
// one issued on any other thread runs synchronously and completes before the call returns.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

namespace platform::http {

class JsonHttpClient {
public:
    // The reply (nullopt when the exchange failed or the body is no JSON) and the error.
    using Completion = std::function<void(const std::optional<Value>& reply, const std::optional<Error>& error)>;

    static constexpr double kTimeoutSeconds = 30;
    static constexpr const char* kFormContentType = "application/x-www-form-urlencoded; charset=utf-8";
    // Escaped in values beyond the characters a URL cannot hold.
    static constexpr const char* kEscapedCharacters = "!*'();:@&=+$,/?%#[]";

    // "name=value" pairs, names in ascending order, values as UTF-8 with kEscapedCharacters (and
    // everything else outside letters, digits and "-._~") percent-encoded, joined with "&". Values
    // are texts or numbers; others are sent as their text form (empty for none).
    static std::string formEncode(const Dictionary& parameters);

    static void post(const std::string& url, const Dictionary& parameters, Completion completion);
    // The form fields after "?".
    static void get(const std::string& url, const Dictionary& parameters, Completion completion);

    // The content type of POST bodies (kFormContentType until set; empty restores it).
    static void setContentType(std::string contentType);
};

}  // namespace platform::http
