// Dynamic values: notification user info, property lists, JSON, request parameters, archives.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class Object;

using Data = std::vector<std::uint8_t>;

// How deep values read from outside (JSON, property lists, archives) may nest; deeper input is
// refused as unreadable.
inline constexpr int kMaxNesting = 512;

// How far a stored document that shares its parts (binary property lists, keyed archives) may
// expand when read: counting one for each value and one for each byte of a text or data, every use
// of a shared part counted again, at most ten times the document's size in bytes plus a fixed
// allowance. A document that shares nothing stays within its size. Larger ones are refused as
// damaged, so a file of a few hundred bytes cannot expand into billions of values.
inline constexpr std::uint64_t kExpansionAllowance = 100000;
inline constexpr std::uint64_t kExpansionFactor = 10;
constexpr std::uint64_t maxExpandedValues(std::uint64_t documentBytes) {
    return kExpansionAllowance + kExpansionFactor * documentBytes;
}

// A point in time: seconds since 1970-01-01 00:00:00 UTC (fractions kept).
struct Date {
    double secondsSince1970 = 0;
    friend bool operator==(const Date&, const Date&) = default;
    friend auto operator<=>(const Date&, const Date&) = default;
};

class Value;

// Insertion-ordered dictionary with text keys. Past a few entries, lookups go through a hash index
// kept in step with every change, so reading stays lock-free and large dictionaries stay fast.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;
    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);

    bool contains(std::string_view key) const;
    const Value* find(std::string_view key) const;   // nullptr when absent
    Value* find(std::string_view key);               // valid until the next change of the dictionary
    const Value& at(std::string_view key) const;     // Value::null() when absent
    void set(std::string key, Value value);          // replaces in place, else appends
    bool remove(std::string_view key);
    std::size_t size() const;
    bool empty() const;
    void clear();
    std::vector<std::string> keys() const;
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;
    // Same keys with equal values, in any order (as the platform's dictionaries compare).
    friend bool operator==(const Dictionary& a, const Dictionary& b);
    // The entries as a dictionary in their order, when no key repeats; otherwise nullopt and the
    // entries are left as they were.
    static std::optional<Dictionary> ofDistinctKeys(std::vector<Entry>& entries);

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::size_t position(std::string_view key) const;
    void reindex();
    // False, and nothing indexed, when an entry before holds the same key.
    bool indexEntry(std::size_t position);

    std::vector<Entry> entries_;
    // Positions + 1 by key hash, open addressing (0: a free slot), at most half full; empty while the
    // dictionary is small. One block, so a large record costs no allocation a key.
    std::vector<std::size_t> index_;
};

using Array = std::vector<Value>;

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, Text, Data, Date, Array, Dictionary, Object };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v);
    Value(int v);
    Value(unsigned v);
    Value(long v);
    Value(unsigned long v);        // beyond the int64 range: a real
    Value(long long v);
    Value(unsigned long long v);   // beyond the int64 range: a real
    Value(double v);
    Value(const char* v);
    Value(std::string v);
    Value(std::string_view v);
    Value(platform::Data v);
    Value(platform::Date v);
    Value(platform::Array v);
    Value(platform::Dictionary v);
    Value(std::shared_ptr<Object> v);
    template <class T>
        requires(!std::is_same_v<T, Object> && std::is_convertible_v<T*, Object*>)
    Value(std::shared_ptr<T> v) : Value(std::shared_ptr<Object>(std::move(v))) {}

    static const Value& null();

    Type type() const;
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal() || isBool(); }
    bool isText() const { return type() == Type::Text; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isObject() const { return type() == Type::Object; }

    // Lenient readers, as the platform's value accessors: numbers convert between each other
    // (reals truncate, clamped to the int64 range), text converts to numbers by its leading numeric
    // prefix ("12abc" -> 12) and to bool as the platform did (leading "Y", "y", "T", "t" or a
    // non-zero digit), anything else -> fallback.
    bool toBool(bool fallback = false) const;
    std::int64_t toInt(std::int64_t fallback = 0) const;
    double toDouble(double fallback = 0) const;
    // Text as is; numbers as their decimal text (integers without fraction, reals in their shortest
    // exact form, bools as "1"/"0"); else fallback.
    std::string toText(const std::string& fallback = {}) const;

    // Strict accessors: throw std::bad_variant_access on a type mismatch.
    const std::string& text() const;
    const platform::Data& data() const;
    platform::Date date() const;
    const platform::Array& array() const;
    // The mutable accessors give this value its own copy first; a reference taken from them must
    // not be kept across a copy of the value.
    platform::Array& array();
    const platform::Dictionary& dictionary() const;
    platform::Dictionary& dictionary();
    const std::shared_ptr<Object>& object() const;

    // Optional accessors: the value when of that type, else nullopt / nullptr.
    std::optional<std::string> asText() const;
    const platform::Array* asArray() const;
    const platform::Dictionary* asDictionary() const;
    template <class T>
    std::shared_ptr<T> asObject() const {
        const auto* object = std::get_if<std::shared_ptr<Object>>(&v_);
        return object ? std::dynamic_pointer_cast<T>(*object) : nullptr;
    }

    // Dictionary convenience: at(key) on a non-dictionary gives null.
    const Value& operator[](std::string_view key) const;

    // Same type and equal contents: an integer never equals a real or a bool; objects by identity.
    friend bool operator==(const Value& a, const Value& b);

    // JSON (nlohmann ordered_json): integers stay integers, reals stay reals; data, dates and objects
    // have no JSON form and are written as null. Invalid UTF-8 is replaced.
    std::string toJson(bool pretty = false) const;
    // nullopt when unreadable (or nested deeper than kMaxNesting). Fragments (a bare number or text)
    // are read; integers beyond the int64 range are read as reals.
    static std::optional<Value> fromJson(std::string_view json);

    // A readable description, for logs and test failures.
    std::string describe() const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, platform::Data, platform::Date,
                 std::shared_ptr<platform::Array>, std::shared_ptr<platform::Dictionary>, std::shared_ptr<Object>>
        v_;
    // Arrays and dictionaries are shared and copied on write, so copying a Value is cheap and
    // behaves as a deep copy.
    void detach();
};

// Lets GoogleTest print values in failure messages.
void PrintTo(const Value& value, std::ostream* os);

}  // namespace platform
