#include "plist.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include <plist/plist.h>

#include "file_manager.h"

namespace platform::plist {

namespace {

constexpr double kSecondsFrom1970To2001 = 978307200.0;
constexpr const char* kUidKey = "CF$UID";

struct NodeFree {
    void operator()(void* node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeFree>;

// libplist aborts the process on a binary dictionary key holding a NUL character (a UTF-16 key can);
// such input, and input too malformed to tell, is refused before it gets there.
bool binaryKeysAreSafe(const Data& bytes) {
    constexpr std::size_t kHeader = 8, kTrailer = 32;
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), "bplist00", kHeader) != 0) return true;
    if (bytes.size() < kHeader + kTrailer) return false;
    const std::size_t size = bytes.size();
    auto bigEndian = [&](std::uint64_t at, unsigned width) -> std::optional<std::uint64_t> {
        if (width == 0 || width > 8 || at > size || width > size - at) return std::nullopt;
        std::uint64_t v = 0;
        for (unsigned i = 0; i < width; ++i) v = v << 8 | bytes[at + i];
        return v;
    };
    const unsigned offsetWidth = bytes[size - 26], refWidth = bytes[size - 25];
    const auto count = bigEndian(size - 24, 8), tableAt = bigEndian(size - 8, 8);
    if (offsetWidth == 0 || offsetWidth > 8 || refWidth == 0 || refWidth > 8 || *tableAt >= size ||
        *count > (size - *tableAt) / offsetWidth) {
        return false;
    }
    auto objectAt = [&](std::uint64_t ref) -> std::optional<std::uint64_t> {
        if (ref >= *count) return std::nullopt;
        auto offset = bigEndian(*tableAt + ref * offsetWidth, offsetWidth);
        return offset && *offset < *tableAt ? offset : std::nullopt;
    };
    // The element count of the object at `at`: its low nibble, or an integer object after the marker.
    auto lengthAt = [&](std::uint64_t at, std::uint64_t& contents) -> std::optional<std::uint64_t> {
        if ((bytes[at] & 0x0F) != 0x0F) {
            contents = at + 1;
            return bytes[at] & 0x0F;
        }
        if (at + 1 >= size || (bytes[at + 1] & 0xF0) != 0x10 || (bytes[at + 1] & 0x0F) > 3) return std::nullopt;
        const unsigned width = 1u << (bytes[at + 1] & 0x0F);
        contents = at + 2 + width;
        return bigEndian(at + 2, width);
    };
    for (std::uint64_t i = 0; i < *count; ++i) {
        const auto at = objectAt(i);
        if (!at) return false;
        if ((bytes[*at] & 0xF0) != 0xD0) continue;   // not a dictionary
        std::uint64_t refsAt = 0;
        const auto entries = lengthAt(*at, refsAt);
        if (!entries || *entries > size / refWidth) return false;
        for (std::uint64_t k = 0; k < *entries; ++k) {
            const auto keyRef = bigEndian(refsAt + k * refWidth, refWidth);
            const auto keyAt = keyRef ? objectAt(*keyRef) : std::nullopt;
            if (!keyAt) return false;
            const unsigned type = bytes[*keyAt] & 0xF0;
            if (type != 0x50 && type != 0x60 && type != 0x70) continue;   // not text: the library refuses it
            const unsigned unit = type == 0x60 ? 2 : 1;                    // UTF-16 or single bytes
            std::uint64_t charsAt = 0;
            const auto chars = lengthAt(*keyAt, charsAt);
            if (!chars || charsAt > size || *chars > (size - charsAt) / unit) return false;
            for (std::uint64_t c = 0; c < *chars; ++c) {
                const std::uint64_t first = charsAt + c * unit;
                if (bytes[first] == 0 && (unit == 1 || bytes[first + 1] == 0)) return false;
            }
        }
    }
    return true;
}

std::optional<Value> toValue(plist_t node, int depth) {
    if (depth > kMaxNesting) return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        std::uint8_t v = 0;
        plist_get_bool_val(node, &v);
        return Value(v != 0);
    }
    case PLIST_UINT: {
        std::uint64_t v = 0;
        plist_get_uint_val(node, &v);
        return Value(static_cast<std::int64_t>(v));   // stored as the two's complement bits
    }
    case PLIST_REAL: {
        double v = 0;
        plist_get_real_val(node, &v);
        return Value(v);
    }
    case PLIST_STRING: {
        std::uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return Value(std::string(text ? text : "", text ? length : 0));
    }
    case PLIST_DATA: {
        std::uint64_t length = 0;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(plist_get_data_ptr(node, &length));
        return Value(bytes ? Data(bytes, bytes + length) : Data());
    }
    case PLIST_DATE: {
        std::int32_t seconds = 0, micros = 0;
        plist_get_date_val(node, &seconds, &micros);
        // The library hands out the fraction without its sign.
        const double fraction = micros / 1e6;
        return Value(Date{kSecondsFrom1970To2001 + seconds + (seconds < 0 ? -fraction : fraction)});
    }
    case PLIST_UID: {
        std::uint64_t v = 0;
        plist_get_uid_val(node, &v);
        return uid(v);
    }
    case PLIST_ARRAY: {
        // Walked with an iterator: libplist finds an item by index from the front of the list.
        Array array;
        array.reserve(plist_array_get_size(node));
        plist_array_iter iter = nullptr;
        plist_array_new_iter(node, &iter);
        std::unique_ptr<void, void (*)(void*)> owner(iter, std::free);
        for (plist_t item = nullptr;;) {
            plist_array_next_item(node, iter, &item);
            if (!item) break;
            auto element = toValue(item, depth + 1);
            if (!element) return std::nullopt;
            array.push_back(std::move(*element));
        }
        return Value(std::move(array));
    }
    case PLIST_DICT: {
        Dictionary dictionary;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        if (!iter) return std::nullopt;
        std::unique_ptr<void, decltype(&std::free)> iterHolder(iter, &std::free);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            std::unique_ptr<char, decltype(&std::free)> keyHolder(key, &std::free);
            if (!item) break;
            if (!key) return std::nullopt;
            auto element = toValue(item, depth + 1);
            if (!element) return std::nullopt;
            dictionary.set(key, std::move(*element));
        }
        return Value(std::move(dictionary));
    }
    default: return std::nullopt;
    }
}

// nullptr when the value has no property-list form.
Node toNode(const Value& value) {
    switch (value.type()) {
    case Value::Type::Bool: return Node(plist_new_bool(value.toBool()));
    case Value::Type::Integer: return Node(plist_new_uint(static_cast<std::uint64_t>(value.toInt())));
    case Value::Type::Real: return Node(plist_new_real(value.toDouble()));
    case Value::Type::Text:
        if (value.text().find('\0') != std::string::npos) return nullptr;   // the library's texts end at NUL
        return Node(plist_new_string(value.text().c_str()));
    case Value::Type::Data: {
        const auto& bytes = value.data();
        return Node(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    case Value::Type::Date: {
        // The library keeps dates as 32-bit seconds since 2001 plus microseconds.
        const double since2001 = value.date().secondsSince1970 - kSecondsFrom1970To2001;
        if (!std::isfinite(since2001) || std::fabs(since2001) >= std::numeric_limits<std::int32_t>::max()) {
            return nullptr;
        }
        const double whole = std::trunc(since2001);
        return Node(plist_new_date(static_cast<std::int32_t>(whole),
                                   static_cast<std::int32_t>(std::lround((since2001 - whole) * 1e6))));
    }
    case Value::Type::Array: {
        Node array(plist_new_array());
        for (const auto& element : value.array()) {
            Node child = toNode(element);
            if (!child) return nullptr;
            plist_array_append_item(array.get(), child.release());
        }
        return array;
    }
    case Value::Type::Dictionary: {
        if (auto index = uidOf(value)) return Node(plist_new_uid(*index));
        Node dictionary(plist_new_dict());
        for (const auto& [key, element] : value.dictionary()) {
            Node child = toNode(element);
            if (!child || key.find('\0') != std::string::npos) return nullptr;
            plist_dict_set_item(dictionary.get(), key.c_str(), child.release());
        }
        return dictionary;
    }
    default: return nullptr;
    }
}

}  // namespace

std::optional<Value> parse(const Data& bytes) {
    if (bytes.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    if (!binaryKeysAreSafe(bytes)) return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root) return std::nullopt;
    Node holder(root);
    return toValue(root, 0);
}

std::optional<Value> readFile(const std::string& path) {
    auto bytes = fs::readFile(path);
    if (!bytes) return std::nullopt;
    return parse(*bytes);
}

Data serialize(const Value& value, Format format) {
    Node root = toNode(value);
    if (!root) return {};
    char* out = nullptr;
    std::uint32_t length = 0;
    if (format == Format::Binary) {
        plist_to_bin(root.get(), &out, &length);
    } else {
        plist_to_xml(root.get(), &out, &length);
    }
    if (!out) return {};
    Data bytes(reinterpret_cast<const std::uint8_t*>(out), reinterpret_cast<const std::uint8_t*>(out) + length);
    if (format == Format::Binary) {
        plist_to_bin_free(out);
    } else {
        plist_to_xml_free(out);
    }
    return bytes;
}

bool writeFile(const std::string& path, const Value& value, Format format) {
    const Data bytes = serialize(value, format);
    return !bytes.empty() && fs::writeAtomically(path, bytes);
}

Value uid(std::uint64_t index) { return Value(Dictionary{{kUidKey, Value(static_cast<std::int64_t>(index))}}); }

std::optional<std::uint64_t> uidOf(const Value& value) {
    const auto* dictionary = value.asDictionary();
    if (!dictionary || dictionary->size() != 1) return std::nullopt;
    const Value* index = dictionary->find(kUidKey);
    if (!index || !index->isInteger() || index->toInt() < 0) return std::nullopt;
    return static_cast<std::uint64_t>(index->toInt());
}

}  // namespace platform::plist
