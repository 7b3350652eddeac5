// The ad server client: the base address ("http://<host>/api/", or the "url" of the override file
// "ADPlatformDebug.plist" in the documents folder), and POSTs of parameter sets wrapped in the
// request envelope.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

class ADPlatformClientAPI {
public:
    using Completion = std::function<void(const std::optional<platform::Value>& reply, const std::optional<platform::Error>& error)>;

    static ADPlatformClientAPI& instance();

    static void setAppId(std::optional<std::string> appId);
    static std::optional<std::string> appId();
    static void setAPIBaseURLWithString(std::string base);
    static std::string baseURLString();

    static std::string getConfigFile();
    static std::optional<std::string> getValidBaseUrl();
    static std::string getInstanceValidBaseUrl();
    // The default base address from the server host setting.
    static std::string defaultBaseUrl();

    // Posts the envelope of `params` to base + path; from the main thread on a global queue, else
    // synchronously.
    static void postWithPath(const std::string& path, const platform::Dictionary& params, Completion completion);
    static void getWithPath(const std::string& path, const platform::Dictionary& params, Completion completion);
    static void setContentType(std::string contentType);

    // Reads the base address again as at the first use, e.g. after the server host setting changed;
    // forgets the app id when `forgetAppId` is set.
    static void reloadBaseUrl(bool forgetAppId = false);

private:
    ADPlatformClientAPI();
    struct State;
    State* s_;
};
