// The field converters with which JSON models map their fields to and from JSON values.
#pragma once

#include <functional>

#include "platform/foundation/value.h"

// A reversible pair of conversions: JSON value -> model value, and back.
struct JsonValueTransformer {
    std::function<platform::Value(const platform::Value& json)> fromJson;
    std::function<platform::Value(const platform::Value& model)> toJson;
};

class JsonUtil {
public:
    JsonUtil() = delete;

    // Text fields: the value unchanged both ways.
    static JsonValueTransformer jsonToString();
    // Texts and numbers alike as a signed 32-bit integer (a text by its leading decimal integer,
    // 0 when none; absent gives 0), both ways.
    static JsonValueTransformer jsonTOInteger();
    // The same as a 64-bit integer.
    static JsonValueTransformer jsonTOLong();
    // "yyyy-MM-dd HH:mm:ss" in the device's time zone <-> a date; anything else gives null.
    static JsonValueTransformer jsonTODate();
    // A number other than 0, or a text starting (after white space) with "t", "T", "y", "Y" or a
    // digit 1 to 9, is true, both ways.
    static JsonValueTransformer jsonTOBool();
};
