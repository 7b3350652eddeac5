// Property lists (XML and binary) on libplist, mapped to Value.
//
// Types: bool, integer (int64), real, text, data, date, array, dictionary. Keyed-archive object
// references (binary UID values) read as the dictionary {"CF$UID": n}, which is how XML property
// lists write them, and such a one-entry dictionary is written back as a UID; see uid()/uidOf().
// Dates range over 1933-2069 (the library's 32-bit seconds since 2001); binary keeps microseconds,
// XML whole seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "value.h"

namespace platform::plist {

enum class Format { Xml, Binary };

// Reads XML or binary property-list bytes; nullopt when unreadable (or nested deeper than kMaxNesting).
std::optional<Value> parse(const Data& bytes);
std::optional<Value> readFile(const std::string& path);
// Empty when the value has no property-list form (null, objects, dates out of range, text or keys
// holding NUL).
Data serialize(const Value& value, Format format = Format::Xml);
// Writes through a temporary file and a rename, so a torn write never stays. Returns success;
// nothing is written for a value without property-list form.
bool writeFile(const std::string& path, const Value& value, Format format = Format::Xml);

// A keyed-archive object reference.
Value uid(std::uint64_t index);
// The index of a reference made by uid() or read from a property list; nullopt for anything else.
std::optional<std::uint64_t> uidOf(const Value& value);

}  // namespace platform::plist
