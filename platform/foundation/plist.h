// Property lists (XML and binary) on libplist, mapped to Value.
#pragma once

#include <optional>
#include <string>

#include "value.h"

namespace platform::plist {

enum class Format { Xml, Binary };

// Reads XML or binary property-list bytes; nullopt when unreadable.
std::optional<Value> parse(const Data& bytes);
std::optional<Value> readFile(const std::string& path);
Data serialize(const Value& value, Format format = Format::Xml);
// Writes through a temporary file and a rename, so a torn write never stays. Returns success.
bool writeFile(const std::string& path, const Value& value, Format format = Format::Xml);

}  // namespace platform::plist
