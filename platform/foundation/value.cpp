/*
 * Implements the dynamic value type and its insertion-ordered dictionary: construction, lenient
 * and strict reading, comparison, JSON in both directions and a readable description. A value
 * holds one variant, and the alternative in use is its type, on which the readers, writers and
 * comparison switch. Arrays and dictionaries sit behind shared pointers, so copies share storage
 * until a mutable accessor takes a private copy. The dictionary keeps its entries in one vector
 * and, once it outgrows a linear scan, a hash table of positions into that vector, which each
 * change must keep in step. JSON passes through an ordered node tree, built or walked recursively.
 */
#include "value.h"

#include <atomic>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <ostream>

#include <nlohmann/json.hpp>

#include "object.h"

namespace platform {

namespace {

// Up to 16 entries are found by scanning, and the 17th brings in the index. Lookups test only
// whether index_ is empty, so the code that fills the table must apply this same limit.
constexpr std::size_t kIndexThreshold = 16;

// Storing and looking up must hash alike, or an indexed key would not be found. The result is used
// only for slots in memory, so it need not be stable between runs.
std::size_t hashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }

// Range checks come before the cast because converting an out-of-range double to an integer is
// undefined. The upper literal rounds to 2^63 as a double, one past the largest int64, hence >=
// rather than >. NaN fails both comparisons, so it is handled first and gives 0.
std::int64_t clampToInt64(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// Shortest text that reads back as the same double ("3" for 3.0, "0.1" for 0.1).
std::string realText(double v) {
    // The longest shortest-form double, such as -1.7976931348623157e+308, takes 24 characters, so
    // the buffer cannot run out. to_chars writes no terminator, which is why the end comes from
    // res.ptr.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Returns s.size() when only blanks remain, so callers must test the index before reading. The
// cast matters: isspace is undefined for a negative char, as bytes above 127 can be.
std::size_t skipSpace(const std::string& s, std::size_t i = 0) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

// Leading optional sign and decimal digits; clamped to the int64 range; 0 without digits.
std::int64_t leadingInteger(const std::string& s) {
    std::size_t i = skipSpace(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::uint64_t magnitude = 0;
    // The negative side reaches one further, since the smallest int64 is -2^63 and the largest is
    // 2^63 - 1.
    const std::uint64_t limit = negative ? 9223372036854775808ULL : 9223372036854775807ULL;
    for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i) {
        const unsigned digit = s[i] - '0';
        // Tests for overflow before multiplying. With the positive limit and magnitude
        // 922337203685477580, a digit 7 still fits exactly, while 8 makes the bound
        // 922337203685477579 and clamps. Once clamped, the magnitude exceeds the bound for each
        // further digit, so it stays at the limit.
        magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
    }
    // Negating while unsigned avoids signed overflow: a magnitude of 2^63 wraps to itself and
    // converts to the smallest int64.
    return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

// The platform's text-to-bool rule: after blanks, a sign and leading zeros, "Y", "y", "T", "t"
// or a digit 1-9 means true.
bool textTruth(const std::string& s) {
    // Only the first character left after the skipping decides: " -007" stops at 7 and is true,
    // "0yes" stops at y and is true, "0.5" stops at the point and is false. Text that runs out,
    // such as "000", is false.
    std::size_t i = skipSpace(s);
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    if (i == s.size()) return false;
    const char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

using Json = nlohmann::ordered_json;

// Builds the tree depth first. Null, data, dates and objects all fall to the default and become
// JSON null, so they cannot be told apart when read back.
Json toJsonNode(const Value& value) {
    switch (value.type()) {
    case Value::Type::Bool: return value.toBool();
    case Value::Type::Integer: return value.toInt();
    case Value::Type::Real: return value.toDouble();
    case Value::Type::Text: return value.text();
    case Value::Type::Array: {
        Json array = Json::array();
        for (const auto& element : value.array()) array.push_back(toJsonNode(element));
        return array;
    }
    case Value::Type::Dictionary: {
        Json object = Json::object();
        for (const auto& [key, element] : value.dictionary()) object[key] = toJsonNode(element);
        return object;
    }
    default: return nullptr;
    }
}

// The root has depth 0, so a number inside 512 nested arrays is still read and one inside 513 is
// refused. A refusal at any level is passed straight up, so the caller gets the whole document or
// nothing, never a part.
std::optional<Value> fromJsonNode(const Json& node, int depth) {
    if (depth > kMaxNesting) return std::nullopt;
    switch (node.type()) {
    case Json::value_t::null: return Value();
    case Json::value_t::boolean: return Value(node.get<bool>());
    case Json::value_t::number_integer: return Value(node.get<std::int64_t>());
    // The parser reports non-negative integers as unsigned, so a plain 5 arrives here. The
    // constructor turns it into an Integer, and into a Real only when it exceeds the int64 range.
    case Json::value_t::number_unsigned: return Value(node.get<std::uint64_t>());
    case Json::value_t::number_float: return Value(node.get<double>());
    case Json::value_t::string: return Value(node.get_ref<const std::string&>());
    case Json::value_t::array: {
        Array array;
        array.reserve(node.size());
        for (const auto& element : node) {
            auto value = fromJsonNode(element, depth + 1);
            if (!value) return std::nullopt;
            array.push_back(std::move(*value));
        }
        return Value(std::move(array));
    }
    case Json::value_t::object: {
        Dictionary dictionary;
        for (const auto& [key, element] : node.items()) {
            auto value = fromJsonNode(element, depth + 1);
            if (!value) return std::nullopt;
            dictionary.set(key, std::move(*value));
        }
        return Value(std::move(dictionary));
    }
    default: return std::nullopt;
    }
}

// Appends to one shared buffer, so nested values need no temporary strings for their parts. Unlike
// the JSON form, it shows data, dates and the class name of objects.
void describeInto(const Value& value, std::string& out) {
    switch (value.type()) {
    case Value::Type::Null: out += "null"; break;
    case Value::Type::Bool: out += value.toBool() ? "true" : "false"; break;
    case Value::Type::Integer:
    case Value::Type::Real: out += value.toText(); break;
    // Borrows the JSON writer for quotes and escapes. The replace handler keeps invalid UTF-8 from
    // throwing, so describing such text still works.
    case Value::Type::Text: out += Json(value.text()).dump(-1, ' ', false, Json::error_handler_t::replace); break;
    case Value::Type::Data: {
        static const char* hex = "0123456789abcdef";
        const auto& bytes = value.data();
        out += '<';
        // Long data is cut after 64 bytes: 100 bytes print as 128 hex digits followed by "... 100
        // bytes".
        for (std::size_t i = 0; i < bytes.size() && i < 64; ++i) {
            out += hex[bytes[i] >> 4];
            out += hex[bytes[i] & 15];
        }
        if (bytes.size() > 64) out += "... " + std::to_string(bytes.size()) + " bytes";
        out += '>';
        break;
    }
    case Value::Type::Date: {
        const double seconds = value.date().secondsSince1970;
        // Rounds down rather than towards zero, so times before 1970 land in the right second:
        // -0.5 becomes -1, shown as 23:59:59 on 1969-12-31.
        const auto whole = static_cast<std::time_t>(std::floor(seconds));
        std::tm tm{};
        char buf[40];
        if (gmtime_r(&whole, &tm) && std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S +0000", &tm)) {
            out += buf;
        } else {
            out += "date " + realText(seconds);
        }
        break;
    }
    case Value::Type::Array: {
        out += '[';
        bool first = true;
        for (const auto& element : value.array()) {
            if (!first) out += ", ";
            first = false;
            describeInto(element, out);
        }
        out += ']';
        break;
    }
    case Value::Type::Dictionary: {
        out += '{';
        bool first = true;
        for (const auto& [key, element] : value.dictionary()) {
            if (!first) out += ", ";
            first = false;
            // Wrapping the key as a text value gives it the same quoting and escaping as any other
            // text.
            describeInto(Value(key), out);
            out += ": ";
            describeInto(element, out);
        }
        out += '}';
        break;
    }
    case Value::Type::Object:
        out += '<';
        out += value.object()->className();
        out += '>';
        break;
    }
}

}  // namespace

// ---- Dictionary

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    // A key repeated in the list keeps its first place and takes its last value, because set()
    // replaces in place.
    for (const auto& [key, value] : entries) set(key, value);
}

// Gives the entry's place in entries_, or npos. An empty index_ means scanning; otherwise the
// table is trusted fully, so an entry missing from it would count as absent.
std::size_t Dictionary::position(std::string_view key) const {
    if (index_.empty()) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].first == key) return i;
        }
        return npos;
    }
    const std::size_t mask = index_.size() - 1;
    // Linear probing from the key's home slot. The table size is a power of two, so the mask wraps
    // the slot round, and the table is at most half full, so a free slot always ends the search.
    for (std::size_t slot = hashKey(key) & mask;; slot = (slot + 1) & mask) {
        const std::size_t held = index_[slot];
        if (held == 0) return npos;
        // Keys are compared as well because different keys can share a slot or be pushed into a
        // neighbouring one.
        if (entries_[held - 1].first == key) return held - 1;
    }
}

// Needs a table already sized with a free slot, and an entry already in entries_. The repeat check
// sees only entries indexed so far, so entries are added in order.
bool Dictionary::indexEntry(std::size_t position) {
    const std::size_t mask = index_.size() - 1;
    const std::string& key = entries_[position].first;
    std::size_t slot = hashKey(key) & mask;
    for (; index_[slot] != 0; slot = (slot + 1) & mask) {
        if (entries_[index_[slot] - 1].first == key) return false;
    }
    index_[slot] = position + 1;
    return true;
}

// Rebuilds the table from the entries, or leaves it empty when they are few enough to scan. Needed
// whenever positions shift or the table would become more than half full.
void Dictionary::reindex() {
    index_.clear();
    if (entries_.size() <= kIndexThreshold) return;
    // 17 entries give bit_ceil(34) = 64 slots, enough for 32 entries before the next rebuild. Zero
    // marks a free slot, which is why positions are stored plus one.
    index_.assign(std::bit_ceil(entries_.size() * 2), 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) indexEntry(i);
}

// Takes the vector over without copying the entries and hands it back if a key repeats. Any partly
// filled index is then dropped with the local dictionary.
std::optional<Dictionary> Dictionary::ofDistinctKeys(std::vector<Entry>& entries) {
    Dictionary dictionary;
    dictionary.entries_ = std::move(entries);
    bool distinct = true;
    if (dictionary.entries_.size() <= kIndexThreshold) {
        const auto& all = dictionary.entries_;
        // At most 16 entries reach this pairwise check, so it costs 120 comparisons at worst and
        // needs no table.
        for (std::size_t i = 1; i < all.size() && distinct; ++i) {
            for (std::size_t j = 0; j < i && distinct; ++j) distinct = all[i].first != all[j].first;
        }
    } else {
        dictionary.index_.assign(std::bit_ceil(dictionary.entries_.size() * 2), 0);
        for (std::size_t i = 0; i < dictionary.entries_.size() && distinct; ++i) distinct = dictionary.indexEntry(i);
    }
    if (distinct) return dictionary;
    entries = std::move(dictionary.entries_);
    return std::nullopt;
}

bool Dictionary::contains(std::string_view key) const { return position(key) != npos; }

const Value* Dictionary::find(std::string_view key) const {
    const auto p = position(key);
    return p == npos ? nullptr : &entries_[p].second;
}

Value* Dictionary::find(std::string_view key) {
    const auto p = position(key);
    return p == npos ? nullptr : &entries_[p].second;
}

const Value& Dictionary::at(std::string_view key) const {
    const Value* value = find(key);
    return value ? *value : Value::null();
}

// An existing key only gets a new value, so its position and the index stay valid. A new key goes
// to the end, which may move the entries in memory; the index survives that because it holds
// positions, not pointers.
void Dictionary::set(std::string key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
    if (entries_.size() <= kIndexThreshold) return;
    // At the 17th entry index_ is still empty, so this builds it with 64 slots. Entries 18 to 32
    // are simply added; the 33rd needs 66, which exceeds 64, and the rebuild gives 128.
    if (entries_.size() * 2 > index_.size()) {
        reindex();
    } else {
        indexEntry(entries_.size() - 1);
    }
}

// Keeps the order of the remaining entries, at the cost of a pass over them. Going from 17 entries
// to 16 also drops the index, and lookups scan again.
bool Dictionary::remove(std::string_view key) {
    const auto p = position(key);
    if (p == npos) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(p));
    reindex();   // the later entries moved down
    return true;
}

std::size_t Dictionary::size() const { return entries_.size(); }
bool Dictionary::empty() const { return entries_.empty(); }

void Dictionary::clear() {
    entries_.clear();
    // Must go together with the entries: a leftover index would send lookups to positions that no
    // longer exist.
    index_.clear();
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_) keys.push_back(entry.first);
    return keys;
}

std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const { return entries_.begin(); }
std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const { return entries_.end(); }

// Keys are unique within a dictionary, so with equal sizes it is enough to look up one side's keys
// in the other.
bool operator==(const Dictionary& a, const Dictionary& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [key, value] : a) {
        const Value* other = b.find(key);
        if (!other || !(*other == value)) return false;
    }
    return true;
}

// ---- Value

Value::Value(bool v) : v_(v) {}
Value::Value(int v) : v_(std::int64_t{v}) {}
Value::Value(unsigned v) : v_(std::int64_t{v}) {}
Value::Value(long v) : v_(std::int64_t{v}) {}
Value::Value(long long v) : v_(std::int64_t{v}) {}
Value::Value(unsigned long v) : Value(static_cast<unsigned long long>(v)) {}
// The largest int64, 9223372036854775807, stays an Integer; one more becomes a Real and may lose
// its low digits to rounding.
Value::Value(unsigned long long v) {
    if (v > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max())) {
        v_ = static_cast<double>(v);
    } else {
        v_ = static_cast<std::int64_t>(v);
    }
}
Value::Value(double v) : v_(v) {}
// A null pointer gives empty text, not a null value.
Value::Value(const char* v) : v_(std::string(v ? v : "")) {}
Value::Value(std::string v) : v_(std::move(v)) {}
Value::Value(std::string_view v) : v_(std::string(v)) {}
Value::Value(platform::Data v) : v_(std::move(v)) {}
Value::Value(platform::Date v) : v_(v) {}
Value::Value(platform::Array v) : v_(std::make_shared<platform::Array>(std::move(v))) {}
Value::Value(platform::Dictionary v) : v_(std::make_shared<platform::Dictionary>(std::move(v))) {}
// An empty pointer leaves the value Null, so a value built here as an Object has something to
// point at, which describing it relies on.
Value::Value(std::shared_ptr<Object> v) {
    if (v) v_ = std::move(v);
}

// One shared instance that lives until exit, so lookups that find nothing can still return a
// reference.
const Value& Value::null() {
    static const Value null;
    return null;
}

// The enum's order must match the order of the variant's alternatives; adding or moving a type in
// one requires the same in the other.
Value::Type Value::type() const { return static_cast<Type>(v_.index()); }

// The fallback answers for types with no truth value, including Null. Text never uses it: "abc" is
// false even with a fallback of true.
bool Value::toBool(bool fallback) const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_);
    case Type::Integer: return std::get<std::int64_t>(v_) != 0;
    case Type::Real: return std::get<double>(v_) != 0;
    case Type::Text: return textTruth(std::get<std::string>(v_));
    default: return fallback;
    }
}

std::int64_t Value::toInt(std::int64_t fallback) const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Type::Integer: return std::get<std::int64_t>(v_);
    case Type::Real: return clampToInt64(std::get<double>(v_));
    case Type::Text: return leadingInteger(std::get<std::string>(v_));
    default: return fallback;
    }
}

double Value::toDouble(double fallback) const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? 1 : 0;
    case Type::Integer: return static_cast<double>(std::get<std::int64_t>(v_));
    case Type::Real: return std::get<double>(v_);
    // Reads more forms than toInt does: "1e3" is 1000 here, while the integer reader stops at the
    // e and gives 1. Text without a leading number gives 0, not the fallback.
    case Type::Text: return std::strtod(std::get<std::string>(v_).c_str(), nullptr);
    default: return fallback;
    }
}

std::string Value::toText(const std::string& fallback) const {
    switch (type()) {
    case Type::Bool: return std::get<bool>(v_) ? "1" : "0";
    case Type::Integer: return std::to_string(std::get<std::int64_t>(v_));
    case Type::Real: return realText(std::get<double>(v_));
    case Type::Text: return std::get<std::string>(v_);
    default: return fallback;
    }
}

const std::string& Value::text() const { return std::get<std::string>(v_); }
const platform::Data& Value::data() const { return std::get<platform::Data>(v_); }
platform::Date Value::date() const { return std::get<platform::Date>(v_); }
const platform::Array& Value::array() const { return *std::get<std::shared_ptr<platform::Array>>(v_); }
const platform::Dictionary& Value::dictionary() const {
    return *std::get<std::shared_ptr<platform::Dictionary>>(v_);
}
const std::shared_ptr<Object>& Value::object() const { return std::get<std::shared_ptr<Object>>(v_); }

// Detaching must come before the reference is taken, or a write through it would change the other
// values sharing this array. The const overload skips this and reads the shared storage.
platform::Array& Value::array() {
    detach();
    return *std::get<std::shared_ptr<platform::Array>>(v_);
}

platform::Dictionary& Value::dictionary() {
    detach();
    return *std::get<std::shared_ptr<platform::Dictionary>>(v_);
}

// Copies one level only. Nested containers stay shared between the old and new copy until they are
// themselves reached through a mutable accessor. Objects are not unshared, so copies of a value
// keep referring to the same object.
void Value::detach() {
    auto unshare = [](auto& shared) {
        if (shared.use_count() > 1) {
            shared = std::make_shared<typename std::decay_t<decltype(shared)>::element_type>(*shared);
        } else {
            // Pairs with the release of the last other owner, so its reads are done before we write.
            std::atomic_thread_fence(std::memory_order_acquire);
        }
    };
    if (auto* array = std::get_if<std::shared_ptr<platform::Array>>(&v_)) unshare(*array);
    if (auto* dictionary = std::get_if<std::shared_ptr<platform::Dictionary>>(&v_)) unshare(*dictionary);
}

std::optional<std::string> Value::asText() const {
    if (const auto* text = std::get_if<std::string>(&v_)) return *text;
    return std::nullopt;
}

// Does not detach: the pointer leads into storage that may be shared, and is good only while some
// value still holds it.
const platform::Array* Value::asArray() const {
    const auto* array = std::get_if<std::shared_ptr<platform::Array>>(&v_);
    return array ? array->get() : nullptr;
}

const platform::Dictionary* Value::asDictionary() const {
    const auto* dictionary = std::get_if<std::shared_ptr<platform::Dictionary>>(&v_);
    return dictionary ? dictionary->get() : nullptr;
}

// Lookups can be chained without checks: v["a"]["b"] gives null if "a" is missing or is not a
// dictionary.
const Value& Value::operator[](std::string_view key) const {
    const auto* dictionary = asDictionary();
    return dictionary ? dictionary->at(key) : null();
}

bool operator==(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case Value::Type::Array: {
        const auto& left = std::get<std::shared_ptr<Array>>(a.v_);
        const auto& right = std::get<std::shared_ptr<Array>>(b.v_);
        // Values sharing storage are equal without a walk through their contents; otherwise the
        // elements are compared, recursing through this operator.
        return left == right || *left == *right;
    }
    case Value::Type::Dictionary: {
        const auto& left = std::get<std::shared_ptr<Dictionary>>(a.v_);
        const auto& right = std::get<std::shared_ptr<Dictionary>>(b.v_);
        return left == right || *left == *right;
    }
    default: return a.v_ == b.v_;
    }
}

std::string Value::toJson(bool pretty) const {
    return toJsonNode(*this).dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Value> Value::fromJson(std::string_view json) {
    // With exceptions off, malformed input comes back as a discarded node instead of throwing.
    const Json node = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
    if (node.is_discarded()) return std::nullopt;
    return fromJsonNode(node, 0);
}

std::string Value::describe() const {
    std::string out;
    describeInto(*this, out);
    return out;
}

void PrintTo(const Value& value, std::ostream* os) { *os << value.describe(); }

}  // namespace platform
