// Localised texts: the app's keys are its Chinese texts, and a key with no entry reads as itself.
// The table is "<table>.strings" in the main bundle (a text strings file, UTF-8 or UTF-16 with a
// byte-order mark, or a property list), read once per bundle folder. Thread-safe.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform::ui {

// The entry for `key` in the table, else the key.
std::string localizedString(std::string_view key, std::string_view table = "Localizable");

// The entries of a strings file's text; nullopt when it is malformed (an unterminated string or
// comment, a missing "=" or ";", a bad escape).
std::optional<Dictionary> parseStringsTable(std::string_view text);

}  // namespace platform::ui
