// The process-wide store of the cloud session and the client's helpers. Thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

class CARespUserInfo;

class APIUtil {
public:
    APIUtil() = delete;

    // The signed-in user's record, or null when nobody is signed in.
    static void setUserInfo(std::shared_ptr<CARespUserInfo> userInfo);
    static std::shared_ptr<CARespUserInfo> getUserInfo();

    // True for no text and for text of white space and line ends only.
    static bool isEmptyStr(std::optional<std::string_view> text);
};
