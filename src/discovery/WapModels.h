// The records of the page bridge: a command, the parameter record of each command kind, the result,
// and the share vocabulary of the pages. Each maps from a JSON value (null when the value is not an
// object): an absent or null key leaves its field empty (no text, 0), text fields take the value as
// it is, integer fields read numbers and decimal texts, unknown keys are ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

struct WapBaseCmd {
    std::optional<std::string> cmd;   // none when missing or not text
    platform::Value params;
    static std::shared_ptr<WapBaseCmd> fromJson(const platform::Value& json);
};

struct WapCloseWindow {
    std::string WindowType;
    static std::shared_ptr<WapCloseWindow> fromJson(const platform::Value& json);
};

struct WapOpenUrl {
    std::string url;
    std::int64_t openType = 0;
    std::int64_t ssoMode = 0;
    static std::shared_ptr<WapOpenUrl> fromJson(const platform::Value& json);
};

struct WapOnSetSafeQuestion {
    virtual ~WapOnSetSafeQuestion() = default;
    std::string user;
    std::int64_t result = 0;
    static std::shared_ptr<WapOnSetSafeQuestion> fromJson(const platform::Value& json);
};

struct WapOnVerifySafeQuestion : WapOnSetSafeQuestion {
    static std::shared_ptr<WapOnVerifySafeQuestion> fromJson(const platform::Value& json);
};

struct WapSetShareOptions {
    std::string title;
    std::string descriptionType;   // "description"
    std::string thumbUrl;
    std::string shareUrl;
    std::string taskId;
    static std::shared_ptr<WapSetShareOptions> fromJson(const platform::Value& json);
};

// {"ret":{"resultCode":...}}: "Success" or "NotSupport".
struct WapRetResult {
    std::string resultCode;
    platform::Dictionary toJson() const;
};

struct WapShare {
    std::string title;
    std::string shareDesp;   // "description"
    std::string thumbUrl;
    std::string shareUrl;
    std::string shareId;
    static std::shared_ptr<WapShare> fromJson(const platform::Value& json);
};

struct WapShareResult {
    std::string shareId;
    std::string shareType;
    std::int64_t result = 0;
    static std::shared_ptr<WapShareResult> fromJson(const platform::Value& json);
};

struct WapQuerySupportShareType {
    std::string type;
    static std::shared_ptr<WapQuerySupportShareType> fromJson(const platform::Value& json);
};

struct WapSupportShareType {
    // None for an empty list.
    std::optional<std::vector<std::shared_ptr<WapQuerySupportShareType>>> supportShareType;

    static std::shared_ptr<WapSupportShareType> initWapSupportShare(const std::vector<std::string>& types);
    void AddShareTypeObject(const std::string& type);
    static std::shared_ptr<WapSupportShareType> fromJson(const platform::Value& json);
    platform::Dictionary toJson() const;
};
