// Binary property lists ("bplist00") written in one pass: for plist::serialize, and for the keyed
// archiver, which adds each of its objects here as soon as it is complete.
//
// plist::serialize gives the bytes libplist 2.2's plist_to_bin writes for the same document (it finds
// every object's number through a hash table of a fixed size, and so takes time quadratic in the
// objects): objects numbered in the order a depth-first walk meets them (a container before its
// elements, a dictionary's keys and values in turn), equal scalars and equal texts written once
// (dictionary keys apart from texts), arrays, dictionaries and data once per use, integers and
// references in the fewest of 1, 2, 4 or 8 bytes, reals as floats where that keeps them exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "hashed_numbers.h"
#include "value.h"

namespace platform::plist {

// Copies of texts in blocks that never move, so that views of them stay valid.
class TextCopies {
public:
    std::string_view keep(std::string_view text);

private:
    static constexpr std::size_t kBlock = 16 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

class BinaryWriter {
public:
    BinaryWriter();
    ~BinaryWriter();
    BinaryWriter(const BinaryWriter&) = delete;
    BinaryWriter& operator=(const BinaryWriter&) = delete;

    // Objects are added in any order, each call giving the object's number (that of an equal one
    // added before, for scalars and texts), and are written out as they are added. Texts are
    // compared with those added before: they must stay where they are until write().
    std::uint64_t boolean(bool value);
    std::uint64_t integer(std::int64_t value);
    std::uint64_t real(double value);
    std::uint64_t uid(std::uint64_t index) {
        // References of an archive number its objects from 0: looked up in a table by their value.
        if (index < referenceNumbers_.size()) {
            auto& known = referenceNumbers_[index];
            if (known == 0) known = static_cast<std::uint32_t>(newUid(index) + 1);
            return known - 1;
        }
        return uidBeyondTable(index);
    }
    // nullopt for a date outside 1933-2069 (libplist's 32-bit seconds since 2001).
    std::optional<std::uint64_t> date(Date value);
    // nullopt for text holding NUL (libplist's texts end at NUL) or not well-formed UTF-8
    // (text::isValidUtf8), which no reader takes back.
    std::optional<std::uint64_t> text(std::string_view value);
    // As text(), with the hash prefetchText() gave for the same text.
    std::optional<std::uint64_t> text(std::string_view value, std::uint64_t hash);
    std::optional<std::uint64_t> key(std::string_view value);
    std::uint64_t data(const std::uint8_t* bytes, std::size_t size);
    // For a caller that knows which texts and numbers it adds a little ahead: starts loading where
    // the calls above will look them up. A text's hash is returned for text(value, hash).
    std::uint64_t prefetchText(std::string_view value) const;
    // The hash text(value, hash) takes, and the prefetch of a text by it.
    static std::uint64_t textHash(std::string_view value) { return std::hash<std::string_view>()(value); }
    void prefetchText(std::uint64_t hash) const { texts_.prefetch(hash); }
    void prefetchInteger(std::int64_t value) const;
    void prefetchReal(double value) const;

    // A container whose references are set afterwards, in any order: an array's `count` elements;
    // a dictionary's keys as references 0 ... entries - 1 and its values after them. Its references
    // are zero until they are set. References are written in the width the objects need so far and
    // all widened as more are added.
    std::uint64_t array(std::size_t count) { return container(0xA0, count, count); }
    std::uint64_t dictionary(std::size_t entries) { return container(0xD0, 2 * entries, entries); }
    void setReference(std::uint64_t container, std::size_t i, std::uint64_t object) {
        setReferenceAt(referencesAt(container), i, object);
    }
    // Where a container's references stand, for a caller that sets several of them: valid until
    // the next object is added.
    std::uint64_t referencesAt(std::uint64_t container) const {
        const std::uint64_t at = offsets_[container];
        // After the marker, or after the count that follows it.
        return at + ((out_[at] & 0x0F) != 0x0F ? 1 : 2 + (1u << (out_[at + 1] & 0x0F)));
    }
    void setReferenceAt(std::uint64_t references, std::size_t i, std::uint64_t object) {
        putReference(out_.data() + references + i * refSize_, object);
    }
    // The value and everything in it; nullopt when something has no property-list form.
    std::optional<std::uint64_t> value(const Value& value);

    // Room for this many objects, references and texts (of about `textBytes` bytes together), for a
    // caller that knows about how many it adds.
    void reserve(std::size_t objects, std::size_t references, std::size_t texts, std::size_t textBytes = 0);

    // What has been added so far, and room for `times` as much again as was added since `before`:
    // for a caller adding many alike parts, once it has added the first.
    struct Tally {
        std::size_t objects, bytes, texts, integers, reals;
    };
    Tally tally() const;
    void reserveLike(const Tally& before, std::size_t times);

    // The document whose root is the first object added, or `top`; once.
    Data write() { return write(0); }
    Data write(std::uint64_t top);

private:
    enum class Scalar : std::uint8_t { Integer, Real, Date, Uid };

    std::uint64_t scalar(Scalar kind, std::uint64_t bits);
    std::optional<std::uint64_t> textOf(bool key, std::string_view value, std::uint64_t hash);
    std::uint64_t newUid(std::uint64_t index);
    std::uint64_t uidBeyondTable(std::uint64_t index);

    // Bytes of an integer object (its marker and 1, 2, 4 or 8 bytes), and of a count's marker.
    static std::uint64_t integerSize(std::uint64_t value) {
        return value < (1ull << 8) ? 2 : value < (1ull << 16) ? 3 : value < (1ull << 32) ? 5 : 9;
    }
    static std::uint64_t markerSize(std::uint64_t count) { return count < 15 ? 1 : 1 + integerSize(count); }

    // A new object of `size` bytes, numbered offsets_.size() - 1 after the call: where its bytes go,
    // valid until the next object is added.
    std::uint8_t* add(std::size_t size) {
        if (offsets_.size() == widenAt_) widen();
        offsets_.push_back(used_);
        if (out_.size() - used_ < size) grow(size);
        std::uint8_t* const at = out_.data() + used_;
        used_ += size;
        return at;
    }
    void grow(std::size_t size);
    std::uint64_t container(std::uint8_t type, std::size_t refs, std::uint64_t count);
    void putReference(std::uint8_t* at, std::uint64_t object) const {
        switch (refSize_) {
        case 1: at[0] = static_cast<std::uint8_t>(object); break;
        case 2: {
            const std::uint16_t swapped = __builtin_bswap16(static_cast<std::uint16_t>(object));
            std::memcpy(at, &swapped, 2);
            break;
        }
        case 3:
            at[0] = static_cast<std::uint8_t>(object >> 16);
            at[1] = static_cast<std::uint8_t>(object >> 8);
            at[2] = static_cast<std::uint8_t>(object);
            break;
        default: {
            const std::uint32_t swapped = __builtin_bswap32(static_cast<std::uint32_t>(object));
            std::memcpy(at, &swapped, 4);
            break;
        }
        }
    }
    // The objects written again with references `refSize` bytes wide, and their offsets moved.
    Data relaid(unsigned refSize);
    // References one byte wider, before the object they cannot number is added.
    void widen();

    // "bplist00" and the objects as they are added (used_ bytes), references refSize_ bytes wide;
    // zeros after them, up to its size.
    Data out_;
    std::size_t used_ = 0;
    std::vector<std::uint64_t> offsets_;   // of each object in out_
    unsigned refSize_ = 1;
    // The object count at which references widen.
    std::uint64_t widenAt_ = 0xFF;
    std::uint64_t references_ = 0;
    // Object numbers of scalars by their mixed bits; of texts and keys, their place in views_ by
    // their hash.
    HashedNumbers integers_, reals_, dates_, uids_, texts_, keys_;
    std::vector<std::string_view> views_;
    std::vector<std::uint32_t> textNumbers_;   // the object number of each of views_; kRefused for ill-formed text
    static constexpr std::uint32_t kRefused = 0xFFFFFFFF;
    std::uint64_t booleans_[2] = {0, 0};   // number + 1 of false and true
    static constexpr std::uint64_t kDenseReferences = 1u << 22;
    std::vector<std::uint32_t> referenceNumbers_;   // number + 1 of each reference below kDenseReferences
};

}  // namespace platform::plist
