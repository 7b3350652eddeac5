// The analytics agent's text helpers. A text that may be missing (nil) is an optional text.
#pragma once

#include <optional>
#include <string>

#include "platform/foundation/value.h"

using UXText = std::optional<std::string>;

class UXStringUtil {
public:
    // A missing default counts as ""; a missing or empty text yields the default; any other text
    // yields itself without carriage returns, line feeds, TABs, backspaces and form feeds.
    static std::string getString(const UXText& text, const UXText& defaultText);
    // Missing, or empty once white space and line ends are trimmed.
    static bool isBlank(const UXText& text);
};

class UXCollectionUtil {
public:
    static bool isDictionaryEmpty(const platform::Dictionary* dictionary);
};
