/*
 * Appends each object's encoded bytes to one growing buffer that begins with the magic, and notes
 * where the object starts; its number is its position in that list of offsets. Scalars and texts
 * are first looked up, so that an equal one gives back its old number, while containers are added
 * with blank references to be filled in by number. References start one byte wide, and the buffer
 * is laid out anew when the object count outgrows them. write() adds the offset table and the
 * trailer and takes the buffer away, so it comes last.
 */
#include "binary_plist_writer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "plist.h"
#include "text.h"

// The helpers stand in a namespace of their own: sources are compiled in batches.
namespace platform::plist::bplist {

namespace {

constexpr double kSecondsFrom1970To2001 = 978307200.0;
constexpr std::uint8_t kMagic[] = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
constexpr std::size_t kTrailer = 32;

// Bytes a count or offset needs: libplist's widths (3 for counts below 2^24).
unsigned neededBytes(std::uint64_t value) {
    // 65,535 needs 2 bytes and 65,536 needs 3. From 2^32 the answer jumps to 8, which is how
    // write() comes to refuse that many objects.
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
std::uint64_t hashOf(std::string_view text) { return BinaryWriter::textHash(text); }

// A real written as a float keeps its value.
bool narrows(std::uint64_t bits) {
    const double value = doubleOf(bits);
    // NaN does not equal itself, so it stays a double; 0.5 narrows, 0.1 does not.
    return static_cast<double>(static_cast<float>(value)) == value;
}

bool isAscii(std::string_view text) {
    for (const unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

// The UTF-16 code units of well-formed UTF-8 text (text::isValidUtf8), handed to `unit` in turn.
template <class Unit>
void forEachUtf16(std::string_view text, Unit unit) {
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        const auto at = [&](std::size_t k) -> std::uint32_t {
            return i + k < size ? static_cast<unsigned char>(text[i + k]) : 0;
        };
        const std::uint32_t c0 = at(0), c1 = at(1), c2 = at(2), c3 = at(3);
        if (c0 >= 0xF0 && i + 3 < size && c1 >= 0x80 && c2 >= 0x80 && c3 >= 0x80) {
            // U+1F600 leaves 0xF600 after the subtraction, which gives the pair 0xD83D, 0xDE00.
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
    // memcpy is used because `out` may be unaligned, and the swaps assume a little-endian host.
    // The loop serves 3-byte offsets and references.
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

std::uint8_t* putInteger(std::uint8_t* out, std::uint64_t value) {
    // A negative number arrives as its 64-bit two's complement and so takes 8 bytes; 300 becomes
    // 0x11 0x01 0x2C.
    const unsigned bytes = integerBytes(value);
    *out++ = static_cast<std::uint8_t>(0x10 | log2(bytes));
    return putBigEndian(out, value, bytes);
}

// A marker with its count: in the low nibble, or as an integer object after it.
std::uint8_t* putMarker(std::uint8_t* out, std::uint8_t type, std::uint64_t count) {
    // Nibble 15 says that a count object follows, so 14 is the largest count held in the marker
    // itself. An ASCII text of 20 characters starts 0x5F 0x10 0x14. markerSize() must agree with
    // this, since callers size their objects by it.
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

// out_ is declared before used_, so its size is known here; the first object stands at offset 8.
BinaryWriter::BinaryWriter() : out_(std::begin(bplist::kMagic), std::end(bplist::kMagic)), used_(out_.size()) {}
BinaryWriter::~BinaryWriter() = default;

void BinaryWriter::reserve(std::size_t objects, std::size_t references, std::size_t texts, std::size_t textBytes) {
    offsets_.reserve(objects);
    views_.reserve(texts);
    textNumbers_.reserve(texts);
    // Most objects other than texts take two to nine bytes; the offset table follows them.
    const std::size_t bytes = used_ + references * refSize_ + textBytes + 2 * texts + 6 * objects;
    out_.reserve(bytes + 4 * objects + bplist::kTrailer);
}

void BinaryWriter::grow(std::size_t size) {
    // Zeroed a little at a time, just before the objects are written there: still in the cache.
    constexpr std::size_t kStep = 64 * 1024;
    out_.resize(std::max(used_ + size, std::min(out_.capacity(), out_.size() + kStep)));
}

void BinaryWriter::widen() {
    // write() takes the width its object count needs: the count that reaches the next width is
    // this one plus the object being added.
    out_.resize(used_);
    // The cut above drops the zeroed tail, which relaid() would take for part of the last object.
    // Each reference gains one byte, so this sum keeps the room reserved earlier. Object numbers
    // do not change, so the indexes stay valid.
    const std::size_t room = out_.capacity() + references_;
    Data bytes = relaid(refSize_ + 1);
    bytes.reserve(room);
    out_ = std::move(bytes);
    used_ = out_.size();
    ++refSize_;
    // The limit is one below the next width's first count: at 255 objects the next makes 256,
    // which needs 2 bytes. At 4 bytes it is set out of reach.
    widenAt_ = refSize_ < 4 ? (std::uint64_t{1} << (8 * refSize_)) - 1 : std::numeric_limits<std::uint64_t>::max();
}

BinaryWriter::Tally BinaryWriter::tally() const {
    return {offsets_.size(), used_, views_.size(), integers_.size(), reals_.size()};
}

void BinaryWriter::reserveLike(const Tally& before, std::size_t times) {
    const Tally now = tally();
    offsets_.reserve(now.objects + times * (now.objects - before.objects));
    // If 100 objects took 900 bytes since `before` and `times` is 9, this asks for 8,100 more
    // bytes and 900 four-byte table offsets, besides the trailer.
    out_.reserve(now.bytes + times * (now.bytes - before.bytes) + 4 * (now.objects - before.objects) * times +
                 bplist::kTrailer);
    views_.reserve(now.texts + times * (now.texts - before.texts));
    textNumbers_.reserve(views_.capacity());
    texts_.reserve(now.texts + times * (now.texts - before.texts));
    integers_.reserve(now.integers + times * (now.integers - before.integers));
    reals_.reserve(now.reals + times * (now.reals - before.reals));
}

std::string_view TextCopies::keep(std::string_view text) {
    // When a text does not fit, the rest of the current block is given up; a text above 16 KiB
    // gets a block of exactly its size. Growing the vector moves the block pointers, not the
    // characters. An empty text needs no block, so its view may hold a null pointer.
    if (text.size() > left_) {
        const std::size_t size = std::max(kBlock, text.size());
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
        next_ = blocks_.back().get();
        left_ = size;
    }
    if (!text.empty()) std::memcpy(next_, text.data(), text.size());
    const std::string_view copy(next_, text.size());
    next_ += text.size();
    left_ -= text.size();
    return copy;
}

std::uint64_t BinaryWriter::scalar(Scalar kind, std::uint64_t bits) {
    HashedNumbers& index = kind == Scalar::Integer ? integers_ : kind == Scalar::Real ? reals_ : kind == Scalar::Date ? dates_ : uids_;
    bool added = false;
    // Mixed bits are equal only for equal bits: the slot's hash is the whole comparison.
    const auto number = index.findOrAdd(mixedBits(bits), offsets_.size(), [](std::uint64_t) { return true; }, added);
    // The index already holds offsets_.size() as this object's number, so each case below must add
    // exactly one object. Equality is by bits: 0.0 and -0.0 become two objects.
    if (!added) return number;
    switch (kind) {
    case Scalar::Integer: {
        std::uint8_t* out = add(integerSize(bits));
        bplist::putInteger(out, bits);
        break;
    }
    case Scalar::Real:
        if (bplist::narrows(bits)) {
            const auto narrow = static_cast<float>(bplist::doubleOf(bits));
            std::uint32_t single;
            std::memcpy(&single, &narrow, sizeof single);
            std::uint8_t* out = add(5);
            *out++ = 0x22;
            bplist::putBigEndian(out, single, 4);
        } else {
            std::uint8_t* out = add(9);
            *out++ = 0x23;
            bplist::putBigEndian(out, bits, 8);
        }
        break;
    case Scalar::Date: {
        std::uint8_t* out = add(9);
        *out++ = 0x33;
        bplist::putBigEndian(out, bits, 8);
        break;
    }
    case Scalar::Uid: return newUid(bits);
    }
    return number;
}

std::uint64_t BinaryWriter::boolean(bool value) {
    // Zero means not yet written, hence number + 1.
    auto& known = booleans_[value ? 1 : 0];
    if (known == 0) {
        known = offsets_.size() + 1;
        *add(1) = value ? 0x09 : 0x08;
    }
    return known - 1;
}

std::uint64_t BinaryWriter::integer(std::int64_t value) { return scalar(Scalar::Integer, static_cast<std::uint64_t>(value)); }

std::uint64_t BinaryWriter::real(double value) { return scalar(Scalar::Real, bplist::bitsOf(value)); }

std::uint64_t BinaryWriter::newUid(std::uint64_t index) {
    // The low nibble holds the byte count less one, unlike an integer's power of two: 300 becomes
    // 0x81 0x01 0x2C.
    const unsigned bytes = bplist::integerBytes(index);
    const std::uint64_t number = offsets_.size();
    std::uint8_t* out = add(1 + bytes);
    *out++ = static_cast<std::uint8_t>(0x80 | (bytes - 1));
    bplist::putBigEndian(out, index, bytes);
    return number;
}

std::uint64_t BinaryWriter::uidBeyondTable(std::uint64_t index) {
    // The table grows to take references below kDenseReferences; others are looked up by their bits.
    if (index < kDenseReferences) {
        // Taking at least index + 1 ensures that uid() finds a slot and does not come back here. A
        // table of 100 grows to 200 for index 100, but to 501 for index 500. New slots are zero,
        // the mark of a reference not yet written.
        referenceNumbers_.resize(
            std::min<std::uint64_t>(std::max<std::uint64_t>(index + 1, 2 * referenceNumbers_.size()), kDenseReferences));
        return uid(index);
    }
    return scalar(Scalar::Uid, index);
}

std::optional<std::uint64_t> BinaryWriter::date(Date value) {
    // As libplist keeps a date: 32-bit seconds since 2001 and microseconds.
    const double since2001 = value.secondsSince1970 - bplist::kSecondsFrom1970To2001;
    if (!std::isfinite(since2001) || std::fabs(since2001) >= std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    // Truncation goes towards zero, so both parts carry the same sign: -1.25 splits into -1 second
    // and -250,000 microseconds. Dates that round to the same microsecond share an object.
    const double whole = std::trunc(since2001);
    const auto micros = static_cast<std::int32_t>(std::lround((since2001 - whole) * 1e6));
    return scalar(Scalar::Date, bplist::bitsOf(static_cast<double>(static_cast<std::int32_t>(whole)) + micros / 1e6));
}

std::optional<std::uint64_t> BinaryWriter::textOf(bool key, std::string_view value, std::uint64_t hash) {
    if (value.find('\0') != std::string_view::npos) return std::nullopt;
    HashedNumbers& index = key ? keys_ : texts_;
    bool added = false;
    // The index holds places in views_, not object numbers, because a hash match must be checked
    // against the text itself. views_ and textNumbers_ therefore grow together, even for a refused
    // text, or later places would name the wrong entry.
    const auto place = index.findOrAdd(hash, views_.size(), [&](std::uint64_t known) { return views_[known] == value; }, added);
    if (!added) {
        if (textNumbers_[place] == kRefused) return std::nullopt;
        return textNumbers_[place];
    }
    views_.push_back(value);
    const bool ascii = bplist::isAscii(value);
    // Ill-formed UTF-8 (an overlong form, a surrogate, past U+10FFFF, cut short) has no UTF-16 form
    // the reader takes back: refused, and remembered as refused.
    if (!ascii && !text::isValidUtf8(value)) {
        textNumbers_.push_back(kRefused);
        return std::nullopt;
    }
    const std::uint64_t number = offsets_.size();
    textNumbers_.push_back(static_cast<std::uint32_t>(number));
    if (ascii) {
        std::uint8_t* out = add(markerSize(value.size()) + value.size());
        out = bplist::putMarker(out, 0x50, value.size());
        if (!value.empty()) std::memcpy(out, value.data(), value.size());
    } else {
        // The marker counts UTF-16 code units, so a first pass finds the length before room is
        // taken. "é" has one unit and becomes 0x61 0x00 0xE9; a character past U+FFFF counts as
        // two.
        const std::size_t length = bplist::utf16Length(value);
        std::uint8_t* out = add(markerSize(length) + 2 * length);
        out = bplist::putMarker(out, 0x60, length);
        bplist::forEachUtf16(value, [&](std::uint16_t unit) { out = bplist::putBigEndian(out, unit, 2); });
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

std::optional<std::uint64_t> BinaryWriter::text(std::string_view value) { return textOf(false, value, bplist::hashOf(value)); }
std::optional<std::uint64_t> BinaryWriter::text(std::string_view value, std::uint64_t hash) { return textOf(false, value, hash); }
std::optional<std::uint64_t> BinaryWriter::key(std::string_view value) { return textOf(true, value, bplist::hashOf(value)); }

std::uint64_t BinaryWriter::data(const std::uint8_t* bytes, std::size_t size) {
    const std::uint64_t number = offsets_.size();
    std::uint8_t* out = bplist::putMarker(add(markerSize(size) + size), 0x40, size);
    // Empty data may come with a null pointer, which memcpy must not be given.
    if (size != 0) std::memcpy(out, bytes, size);
    return number;
}

std::uint64_t BinaryWriter::container(std::uint8_t type, std::size_t refs, std::uint64_t count) {
    // add() would widen too, but only after the size below had been worked out with the old
    // refSize_, leaving the object one byte short per reference.
    if (offsets_.size() == widenAt_) widen();   // before its size is taken
    const std::uint64_t number = offsets_.size();
    // The references stand zeroed after the marker until they are set.
    std::uint8_t* out = add(markerSize(count) + refs * refSize_);
    bplist::putMarker(out, type, count);
    references_ += refs;
    return number;
}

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
        // Added before its elements, so that a root container in an empty writer is object 0, the
        // default root of write(). setReference() finds the place afresh from the number, because
        // adding elements can move or widen the buffer. After a failure the objects added so far
        // remain in the writer.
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
            // For {a: 1, b: 1}, walked in that order in an empty writer, the dictionary is 0, key
            // a 1, the integer 2 and key b 3; the second 1 is found again as 2. The references
            // become 1, 3, 2, 2: keys first, then values.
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

Data BinaryWriter::relaid(unsigned refSize) {
    const std::uint64_t count = offsets_.size();
    Data bytes(out_.size() + references_ * refSize - references_ * refSize_);
    std::memcpy(bytes.data(), bplist::kMagic, sizeof bplist::kMagic);
    std::uint8_t* out = bytes.data() + sizeof bplist::kMagic;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t* from = out_.data() + offsets_[i];
        const std::uint8_t* const end = out_.data() + (i + 1 < count ? offsets_[i + 1] : out_.size());
        // offsets_ is overwritten while it is being read, so the old start of this object and of
        // the next must be taken before this line.
        offsets_[i] = static_cast<std::uint64_t>(out - bytes.data());
        const std::uint8_t type = *from & 0xF0;
        if (type != 0xA0 && type != 0xD0) {
            std::memcpy(out, from, static_cast<std::size_t>(end - from));
            out += end - from;
            continue;
        }
        // An array of 300 starts 0xAF 0x11 0x01 0x2C: the low nibble of the second byte means a
        // 2-byte count, so 4 bytes precede the references.
        const std::size_t marker = (*from & 0x0F) != 0x0F ? 1 : 2 + (1u << (from[1] & 0x0F));
        std::memcpy(out, from, marker);
        out += marker;
        for (from += marker; from < end; from += refSize_) {
            std::uint64_t object = 0;
            for (unsigned k = 0; k < refSize_; ++k) object = (object << 8) | from[k];
            out = bplist::putBigEndian(out, object, refSize);
        }
    }
    return bytes;
}

Data BinaryWriter::write(std::uint64_t top) {
    const std::uint64_t count = offsets_.size();
    const unsigned refSize = bplist::neededBytes(count);
    // Empty Data reports failure: nothing was added, the root number is out of range, or the
    // objects need more than the 4-byte references at which refSize_ stops.
    if (count == 0 || top >= count || refSize > refSize_) return {};
    out_.resize(used_);
    Data bytes = refSize == refSize_ ? std::move(out_) : relaid(refSize);
    const std::uint64_t table = bytes.size();
    // The table starts after the last object, so a width that holds its start holds each offset
    // too. A lone boolean puts the table at 9 with 1-byte offsets, and the document takes 9 + 1 +
    // 32 = 42 bytes.
    const unsigned offsetSize = bplist::neededBytes(table);
    bytes.resize(table + count * offsetSize + bplist::kTrailer);
    std::uint8_t* out = bytes.data() + table;
    for (const std::uint64_t offset : offsets_) out = bplist::putBigEndian(out, offset, offsetSize);
    std::memset(out, 0, 6);
    out += 6;
    *out++ = static_cast<std::uint8_t>(offsetSize);
    *out++ = static_cast<std::uint8_t>(refSize);
    out = bplist::putBigEndian(out, count, 8);
    out = bplist::putBigEndian(out, top, 8);
    bplist::putBigEndian(out, table, 8);
    return bytes;
}

}  // namespace platform::plist
