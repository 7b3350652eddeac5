#include "binary_plist_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "plist.h"

// The helpers stand in a namespace of their own: sources are compiled in batches.
namespace platform::plist::bplist {

namespace {

constexpr double kSecondsFrom1970To2001 = 978307200.0;
constexpr std::uint8_t kMagic[] = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
constexpr std::size_t kTrailer = 32;

// Bytes a count or offset needs: libplist's widths (3 for counts below 2^24).
unsigned neededBytes(std::uint64_t value) {
    if (value < (1ull << 8)) return 1;
    if (value < (1ull << 16)) return 2;
    if (value < (1ull << 24)) return 3;
    if (value < (1ull << 32)) return 4;
    return 8;
}

// An integer object's width: 1, 2, 4 or 8.
unsigned integerBytes(std::uint64_t value) {
    const unsigned bytes = neededBytes(value);
    return bytes == 3 ? 4 : bytes;
}

unsigned log2(unsigned bytes) { return bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3; }

std::uint64_t bitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }
double doubleOf(std::uint64_t bits) { return std::bit_cast<double>(bits); }
std::uint64_t hashOf(std::string_view text) { return std::hash<std::string_view>()(text); }

// A real written as a float keeps its value.
bool narrows(std::uint64_t bits) {
    const double value = doubleOf(bits);
    return static_cast<double>(static_cast<float>(value)) == value;
}

bool isAscii(std::string_view text) {
    for (const unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

// The UTF-16 code units of UTF-8 text, handed to `unit` in turn; a byte that starts no sequence
// reads as U+FFFD.
template <class Unit>
void forEachUtf16(std::string_view text, Unit unit) {
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const auto at = [&](std::size_t k) -> std::uint32_t {
            return i + k < size ? static_cast<unsigned char>(text[i + k]) : 0;
        };
        const std::uint32_t c0 = at(0), c1 = at(1), c2 = at(2), c3 = at(3);
        if (c0 >= 0xF0 && i + 3 < size && c1 >= 0x80 && c2 >= 0x80 && c3 >= 0x80) {
            const std::uint32_t w =
                ((((c0 & 7) << 18) + ((c1 & 0x3F) << 12) + ((c2 & 0x3F) << 6) + (c3 & 0x3F)) & 0x1FFFFF) - 0x10000;
            unit(static_cast<std::uint16_t>(0xD800 + (w >> 10)));
            unit(static_cast<std::uint16_t>(0xDC00 + (w & 0x3FF)));
            i += 4;
        } else if (c0 >= 0xE0 && i + 2 < size && c1 >= 0x80 && c2 >= 0x80) {
            unit(static_cast<std::uint16_t>(((c0 & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (c2 & 0x3F)));
            i += 3;
        } else if (c0 >= 0xC0 && i + 1 < size && c1 >= 0x80) {
            unit(static_cast<std::uint16_t>(((c0 & 0x1F) << 6) | (c1 & 0x3F)));
            i += 2;
        } else {
            unit(c0 < 0x80 ? static_cast<std::uint16_t>(c0) : std::uint16_t{0xFFFD});
            i += 1;
        }
    }
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    forEachUtf16(text, [&](std::uint16_t) { ++units; });
    return units;
}

std::uint8_t* putBigEndian(std::uint8_t* out, std::uint64_t value, unsigned bytes) {
    switch (bytes) {
    case 1: *out = static_cast<std::uint8_t>(value); return out + 1;
    case 2: {
        const std::uint16_t swapped = __builtin_bswap16(static_cast<std::uint16_t>(value));
        std::memcpy(out, &swapped, 2);
        return out + 2;
    }
    case 4: {
        const std::uint32_t swapped = __builtin_bswap32(static_cast<std::uint32_t>(value));
        std::memcpy(out, &swapped, 4);
        return out + 4;
    }
    case 8: {
        const std::uint64_t swapped = __builtin_bswap64(value);
        std::memcpy(out, &swapped, 8);
        return out + 8;
    }
    default:
        for (unsigned i = bytes; i-- > 0;) *out++ = static_cast<std::uint8_t>(value >> (8 * i));
        return out;
    }
}

// References, each in `bytes` bytes: the width known while the loop is compiled.
template <unsigned Bytes>
std::uint8_t* putEach(std::uint8_t* out, const std::uint32_t* refs, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out = putBigEndian(out, refs[i], Bytes);
    return out;
}

std::uint8_t* putReferences(std::uint8_t* out, const std::uint32_t* refs, std::size_t count, unsigned bytes) {
    switch (bytes) {
    case 1: return putEach<1>(out, refs, count);
    case 2: return putEach<2>(out, refs, count);
    case 3: return putEach<3>(out, refs, count);
    case 4: return putEach<4>(out, refs, count);
    default: return putEach<8>(out, refs, count);
    }
}

std::size_t integerSize(std::uint64_t value) { return 1 + integerBytes(value); }

std::uint8_t* putInteger(std::uint8_t* out, std::uint64_t value) {
    const unsigned bytes = integerBytes(value);
    *out++ = static_cast<std::uint8_t>(0x10 | log2(bytes));
    return putBigEndian(out, value, bytes);
}

// A marker with its count: in the low nibble, or as an integer object after it.
std::size_t markerSize(std::uint64_t count) { return count < 15 ? 1 : 1 + integerSize(count); }

std::uint8_t* putMarker(std::uint8_t* out, std::uint8_t type, std::uint64_t count) {
    if (count < 15) {
        *out++ = static_cast<std::uint8_t>(type | count);
        return out;
    }
    *out++ = static_cast<std::uint8_t>(type | 0x0F);
    return putInteger(out, count);
}

}  // namespace

}  // namespace platform::plist::bplist

namespace platform::plist {

BinaryWriter::BinaryWriter() = default;
BinaryWriter::~BinaryWriter() = default;

void BinaryWriter::reserve(std::size_t objects, std::size_t references, std::size_t texts) {
    objects_.reserve(objects);
    refs_.reserve(references);
    views_.reserve(texts);
}

void BinaryWriter::reserveDistinct(std::size_t texts, std::size_t integers, std::size_t reals, std::size_t references) {
    texts_.reserve(texts);
    integers_.reserve(integers);
    reals_.reserve(reals);
    if (references > referenceNumbers_.size()) referenceNumbers_.resize(std::min<std::uint64_t>(references, kDenseReferences));
}

std::uint64_t BinaryWriter::add(Kind kind, std::uint64_t bits, std::uint64_t size) {
    objects_.push_back(Object{kind, false, bits});
    bytes_ += size;
    return objects_.size() - 1;
}

std::uint64_t BinaryWriter::scalar(Kind kind, std::uint64_t bits) {
    HashedNumbers& index = kind == Kind::Integer ? integers_ : kind == Kind::Real ? reals_ : kind == Kind::Date ? dates_ : uids_;
    bool added = false;
    // Mixed bits are equal only for equal bits: the slot's hash is the whole comparison.
    const auto number = index.findOrAdd(mixedBits(bits), objects_.size(), [](std::uint64_t) { return true; }, added);
    if (added) {
        const std::uint64_t size = kind == Kind::Real ? (bplist::narrows(bits) ? 5 : 9) : kind == Kind::Date ? 9 : bplist::integerSize(bits);
        add(kind, bits, size);
    }
    return number;
}

std::uint64_t BinaryWriter::boolean(bool value) {
    auto& known = booleans_[value ? 1 : 0];
    if (known == 0) known = add(Kind::Bool, value ? 1 : 0, 1) + 1;
    return known - 1;
}

std::uint64_t BinaryWriter::integer(std::int64_t value) { return scalar(Kind::Integer, static_cast<std::uint64_t>(value)); }

std::uint64_t BinaryWriter::real(double value) { return scalar(Kind::Real, bplist::bitsOf(value)); }

std::uint64_t BinaryWriter::uid(std::uint64_t index) {
    // References of an archive number its objects from 0: looked up in a table by their value.
    if (index < kDenseReferences) {
        if (index >= referenceNumbers_.size()) {
            referenceNumbers_.resize(
                std::min<std::uint64_t>(std::max<std::uint64_t>(index + 1, 2 * referenceNumbers_.size()), kDenseReferences));
        }
        auto& known = referenceNumbers_[index];
        if (known == 0) known = static_cast<std::uint32_t>(add(Kind::Uid, index, bplist::integerSize(index)) + 1);
        return known - 1;
    }
    return scalar(Kind::Uid, index);
}

std::optional<std::uint64_t> BinaryWriter::date(Date value) {
    // As libplist keeps a date: 32-bit seconds since 2001 and microseconds.
    const double since2001 = value.secondsSince1970 - bplist::kSecondsFrom1970To2001;
    if (!std::isfinite(since2001) || std::fabs(since2001) >= std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    const double whole = std::trunc(since2001);
    const auto micros = static_cast<std::int32_t>(std::lround((since2001 - whole) * 1e6));
    return scalar(Kind::Date, bplist::bitsOf(static_cast<double>(static_cast<std::int32_t>(whole)) + micros / 1e6));
}

std::optional<std::uint64_t> BinaryWriter::textOf(Kind kind, std::string_view value, std::uint64_t hash) {
    if (value.find('\0') != std::string_view::npos) return std::nullopt;
    HashedNumbers& index = kind == Kind::Key ? keys_ : texts_;
    bool added = false;
    const auto number = index.findOrAdd(hash, objects_.size(),
                                        [&](std::uint64_t known) { return views_[objects_[known].bits] == value; }, added);
    if (added) {
        const bool wide = !bplist::isAscii(value);
        const std::size_t length = wide ? bplist::utf16Length(value) : value.size();
        add(kind, views_.size(), bplist::markerSize(length) + (wide ? 2 : 1) * length);
        objects_.back().wide = wide;
        views_.push_back(value);
    }
    return number;
}

std::uint64_t BinaryWriter::prefetchText(std::string_view value) const {
    const std::uint64_t hash = bplist::hashOf(value);
    texts_.prefetch(hash);
    return hash;
}
void BinaryWriter::prefetchInteger(std::int64_t value) const { integers_.prefetch(mixedBits(static_cast<std::uint64_t>(value))); }
void BinaryWriter::prefetchReal(double value) const { reals_.prefetch(mixedBits(bplist::bitsOf(value))); }

std::optional<std::uint64_t> BinaryWriter::text(std::string_view value) { return textOf(Kind::Text, value, bplist::hashOf(value)); }
std::optional<std::uint64_t> BinaryWriter::text(std::string_view value, std::uint64_t hash) { return textOf(Kind::Text, value, hash); }
std::optional<std::uint64_t> BinaryWriter::key(std::string_view value) { return textOf(Kind::Key, value, bplist::hashOf(value)); }

std::uint64_t BinaryWriter::data(const std::uint8_t* bytes, std::size_t size) {
    views_.emplace_back(reinterpret_cast<const char*>(bytes), size);
    return add(Kind::Data, views_.size() - 1, bplist::markerSize(size) + size);
}

std::uint64_t BinaryWriter::container(Kind kind, std::size_t refs, std::uint64_t count) {
    const auto self = add(kind, refs_.size(), bplist::markerSize(count));
    refs_.resize(refs_.size() + 1 + refs);
    refs_[objects_.back().bits] = static_cast<std::uint32_t>(refs);
    references_ += refs;
    return self;
}

std::uint64_t BinaryWriter::array(std::size_t count) { return container(Kind::Array, count, count); }
std::uint64_t BinaryWriter::dictionary(std::size_t entries) { return container(Kind::Dictionary, 2 * entries, entries); }

std::optional<std::uint64_t> BinaryWriter::value(const Value& value) {
    switch (value.type()) {
    case Value::Type::Bool: return boolean(value.toBool());
    case Value::Type::Integer: return integer(value.toInt());
    case Value::Type::Real: return real(value.toDouble());
    case Value::Type::Date: return date(value.date());
    case Value::Type::Text: return text(value.text());
    case Value::Type::Data: return data(value.data().data(), value.data().size());
    case Value::Type::Array: {
        const Array& elements = value.array();
        const auto self = array(elements.size());
        for (std::size_t i = 0; i < elements.size(); ++i) {
            const auto element = this->value(elements[i]);
            if (!element) return std::nullopt;
            setReference(self, i, *element);
        }
        return self;
    }
    case Value::Type::Dictionary: {
        if (const auto index = uidOf(value)) return uid(*index);
        const Dictionary& entries = value.dictionary();
        const auto self = dictionary(entries.size());
        std::size_t i = 0;
        for (const auto& [name, element] : entries) {
            const auto keyNumber = key(name);
            if (!keyNumber) return std::nullopt;
            setReference(self, i, *keyNumber);
            const auto elementNumber = this->value(element);
            if (!elementNumber) return std::nullopt;
            setReference(self, entries.size() + i, *elementNumber);
            ++i;
        }
        return self;
    }
    default: return std::nullopt;
    }
}

std::uint8_t* BinaryWriter::writeObject(std::uint8_t* out, const Object& object, unsigned refSize) const {
    switch (object.kind) {
    case Kind::Bool: *out++ = object.bits ? 0x09 : 0x08; return out;
    case Kind::Integer: return bplist::putInteger(out, object.bits);
    case Kind::Real:
        if (bplist::narrows(object.bits)) {
            const auto narrow = static_cast<float>(bplist::doubleOf(object.bits));
            std::uint32_t bits;
            std::memcpy(&bits, &narrow, sizeof bits);
            *out++ = 0x22;
            return bplist::putBigEndian(out, bits, 4);
        }
        *out++ = 0x23;
        return bplist::putBigEndian(out, object.bits, 8);
    case Kind::Date: *out++ = 0x33; return bplist::putBigEndian(out, object.bits, 8);
    case Kind::Uid: {
        const unsigned bytes = bplist::integerBytes(object.bits);
        *out++ = static_cast<std::uint8_t>(0x80 | (bytes - 1));
        return bplist::putBigEndian(out, object.bits, bytes);
    }
    case Kind::Text:
    case Kind::Key: {
        const std::string_view text = views_[object.bits];
        if (!object.wide) {
            out = bplist::putMarker(out, 0x50, text.size());
            if (!text.empty()) std::memcpy(out, text.data(), text.size());
            return out + text.size();
        }
        out = bplist::putMarker(out, 0x60, bplist::utf16Length(text));
        bplist::forEachUtf16(text, [&](std::uint16_t unit) { out = bplist::putBigEndian(out, unit, 2); });
        return out;
    }
    case Kind::Data: {
        const std::string_view bytes = views_[object.bits];
        out = bplist::putMarker(out, 0x40, bytes.size());
        if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
        return out + bytes.size();
    }
    case Kind::Array:
    case Kind::Dictionary: {
        const std::uint64_t count = refs_[object.bits];
        out = bplist::putMarker(out, object.kind == Kind::Array ? 0xA0 : 0xD0, object.kind == Kind::Array ? count : count / 2);
        return bplist::putReferences(out, refs_.data() + object.bits + 1, count, refSize);
    }
    }
    return out;
}

Data BinaryWriter::write() const {
    const std::uint64_t count = objects_.size();
    if (count == 0) return {};
    const unsigned refSize = bplist::neededBytes(count);
    const std::uint64_t table = sizeof bplist::kMagic + bytes_ + references_ * refSize;
    const unsigned offsetSize = bplist::neededBytes(table);
    Data bytes(table + count * offsetSize + bplist::kTrailer);
    std::uint8_t* out = bytes.data();
    std::memcpy(out, bplist::kMagic, sizeof bplist::kMagic);
    std::uint8_t* offsets = out + table;
    out += sizeof bplist::kMagic;
    // Texts and data lie where their callers keep them: loaded a few objects ahead.
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            const Object& later = objects_[i + kAhead];
            if (later.kind == Kind::Text || later.kind == Kind::Key || later.kind == Kind::Data) __builtin_prefetch(views_[later.bits].data());
        }
        offsets = bplist::putBigEndian(offsets, static_cast<std::uint64_t>(out - bytes.data()), offsetSize);
        out = writeObject(out, objects_[i], refSize);
    }
    if (out != bytes.data() + table) return {};   // the sizes counted as objects were added are wrong
    std::uint8_t* trailer = offsets + 6;   // after six bytes of zeros
    *trailer++ = static_cast<std::uint8_t>(offsetSize);
    *trailer++ = static_cast<std::uint8_t>(refSize);
    trailer = bplist::putBigEndian(trailer, count, 8);
    trailer = bplist::putBigEndian(trailer, 0, 8);   // the root is the first object
    bplist::putBigEndian(trailer, table, 8);
    return bytes;
}

}  // namespace platform::plist
