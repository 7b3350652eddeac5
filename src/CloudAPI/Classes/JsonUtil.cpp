#include "CloudAPI/Classes/JsonUtil.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "CloudAPI/Classes/APIUtil.h"

namespace {

platform::Value toInteger(const platform::Value& value) {
    using Limits = std::numeric_limits<std::int32_t>;
    return platform::Value(std::clamp<std::int64_t>(value.toInt(), Limits::min(), Limits::max()));
}

platform::Value toLong(const platform::Value& value) { return platform::Value(value.toInt()); }

platform::Value toBool(const platform::Value& value) { return platform::Value(value.toBool()); }

platform::Value same(const platform::Value& value) { return value; }

}  // namespace

JsonValueTransformer JsonUtil::jsonToString() { return {same, same}; }

JsonValueTransformer JsonUtil::jsonTOInteger() { return {toInteger, toInteger}; }

JsonValueTransformer JsonUtil::jsonTOLong() { return {toLong, toLong}; }

JsonValueTransformer JsonUtil::jsonTOBool() { return {toBool, toBool}; }

JsonValueTransformer JsonUtil::jsonTODate() {
    return {
        [](const platform::Value& json) -> platform::Value {
            const auto date = APIUtil::dateFromString(json.asText());
            return date ? platform::Value(*date) : platform::Value();
        },
        [](const platform::Value& model) -> platform::Value {
            if (!model.isDate()) return {};
            return platform::Value(*APIUtil::stringFromDate(model.date()));
        },
    };
}
