#include "CloudAPI/Classes/CAXmlReader.h"

#include <algorithm>
#include <limits>

#include "CloudAPI/Classes/APIUtil.h"
#include "platform/foundation/xml.h"

std::optional<platform::XmlNode> CAXmlReader::answerElement(const platform::XmlNode* root, std::string_view name) {
    if (!root) return std::nullopt;
    return APIUtil::getChildNode(*root, "//" + std::string(name));
}

std::int64_t CAXmlReader::int64Value(const std::optional<std::string>& text) {
    return text ? platform::Value(*text).toInt() : 0;
}

std::int32_t CAXmlReader::int32Value(const std::optional<std::string>& text) {
    using Limits = std::numeric_limits<std::int32_t>;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(int64Value(text), Limits::min(), Limits::max()));
}

std::string CAXmlReader::textOf(const platform::XmlNode& element, std::string_view path) {
    return APIUtil::getChildNodeValue(element, path).value_or("");
}

std::int64_t CAXmlReader::int64Of(const platform::XmlNode& element, std::string_view path) {
    return int64Value(APIUtil::getChildNodeValue(element, path));
}

std::int32_t CAXmlReader::int32Of(const platform::XmlNode& element, std::string_view path) {
    return int32Value(APIUtil::getChildNodeValue(element, path));
}

std::optional<platform::Date> CAXmlReader::dateOf(const platform::XmlNode& element, std::string_view path) {
    const auto text = APIUtil::getChildNodeValue(element, path);
    return text ? APIUtil::dateFromString(*text) : std::nullopt;
}
