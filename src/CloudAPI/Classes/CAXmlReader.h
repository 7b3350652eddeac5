// The conversions with which reply handlers read values out of answer elements: a missing child
// gives the empty text, 0 or no date; integers are read from an optional sign and the leading
// decimal digits (a text without digits gives 0), 32-bit ones clamped to their range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/value.h"

namespace platform {
class XmlNode;
}

class CAXmlReader {
public:
    CAXmlReader() = delete;

    // The answer element "//<name>" of the document of `root`, when exactly one matches.
    static std::optional<platform::XmlNode> answerElement(const platform::XmlNode* root, std::string_view name);

    static std::int64_t int64Value(const std::optional<std::string>& text);
    static std::int32_t int32Value(const std::optional<std::string>& text);

    // The value of the one node the path selects below `element` (see APIUtil::getChildNodeValue).
    static std::string textOf(const platform::XmlNode& element, std::string_view path);
    static std::int64_t int64Of(const platform::XmlNode& element, std::string_view path);
    static std::int32_t int32Of(const platform::XmlNode& element, std::string_view path);
    // The wire date-time "yyyy-MM-dd HH:mm:ss" in the device's time zone.
    static std::optional<platform::Date> dateOf(const platform::XmlNode& element, std::string_view path);
};
