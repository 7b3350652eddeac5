// The brief user record ("briefuserinfo.plist"): user id, name and open id of the stored
// authorisation, enciphered under a key made from the app key and the device's identifier.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

class AurinAccountBriefUserInfo {
public:
    AurinAccountBriefUserInfo() = delete;

    // Writes the record, or removes the file when the authorisation has no user fields (then true).
    static bool save(std::string_view appKey, std::string_view uuid);
    static bool remove();
    static std::optional<std::string> load();
    static std::optional<platform::Dictionary> loadForOutputContent();
    static std::optional<std::string> getJsonContent();
    static std::string getKey(std::string_view appKey, std::string_view uuid);
    static std::string fullFileName(std::string_view name);
    static std::string authorizeFile();
    static std::string briefFile();
};
