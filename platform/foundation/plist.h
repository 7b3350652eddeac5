// Property lists (XML and binary) on libplist, mapped to Value.
//
// Types: bool, integer (int64), real, text, data, date, array, dictionary. Keyed-archive object
// references (binary UID values) read as the dictionary {"CF$UID": n}, which is how XML property
// lists write them, and such a one-entry dictionary is written back as a UID; see uid()/uidOf().
// Dates are written over 1933-2069 (the library's 32-bit seconds since 2001); binary keeps
// microseconds, XML whole seconds. Binary documents are read by our own reader, which bounds what
// shared objects expand to and can keep the intact parts of a damaged document; XML ones by libplist.
// A text holding NUL or a date outside that range counts as damage there, so that what is read can
// always be written again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "value.h"

namespace platform::plist {

enum class Format { Xml, Binary };

// What a read left out, or why it refused the document.
struct ReadReport {
    std::size_t skipped = 0;   // damaged entries and elements left out or read as null (parseKeepingIntact)
    std::string error;         // set when the document is refused
};

// Reads XML or binary property-list bytes; nullopt when unreadable, nested deeper than kMaxNesting,
// or expanding beyond maxExpandedValues() (binary documents may share objects).
std::optional<Value> parse(const Data& bytes, ReadReport* report = nullptr);
// Which containers keep their intact parts: dictionaries and arrays of the first so many levels
// (the root is level 1). A damaged entry of such a dictionary is left out; a damaged element of such
// an array reads as null, so that the others keep their positions.
struct IntactLevels {
    static constexpr int kAll = 1 << 30;
    int dictionaries = 0;
    int arrays = 0;
};
// As parse(), keeping what is intact in the containers `levels` names. Binary documents only: an
// XML document is read whole or not at all. A document that expands too far is refused whole.
std::optional<Value> parseKeepingIntact(const Data& bytes, IntactLevels levels, ReadReport* report = nullptr);
std::optional<Value> readFile(const std::string& path, ReadReport* report = nullptr);

// The dictionary of entries read from a stored document, where a key given twice is damage (a
// damaged reference can make one entry name another's key, and which of them holds the key's value
// cannot be told): nullopt, or, keeping intact, the dictionary without every entry of such a key,
// which `skipped` counts.
std::optional<Dictionary> dictionaryOfUniqueKeys(std::vector<Dictionary::Entry> entries, bool keepIntact,
                                                 std::size_t& skipped);
// Empty when the value has no property-list form (null, objects, dates out of range, text or keys
// holding NUL or not well-formed UTF-8).
Data serialize(const Value& value, Format format = Format::Xml);
// Writes through a temporary file and a rename, so a torn write never stays. Returns success;
// nothing is written for a value without property-list form.
bool writeFile(const std::string& path, const Value& value, Format format = Format::Xml);

// A keyed-archive object reference.
Value uid(std::uint64_t index);
// The index of a reference made by uid() or read from a property list; nullopt for anything else.
std::optional<std::uint64_t> uidOf(const Value& value);

}  // namespace platform::plist
