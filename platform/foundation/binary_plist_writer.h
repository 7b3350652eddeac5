// Binary property lists ("bplist00") written in one pass: for plist::serialize, for the keyed
// archiver, which adds its objects here straight from its own table, and for writers that lay out a
// keyed archive of a form they know straight here (the store's list files).
//
// The bytes are the ones libplist 2.2's plist_to_bin writes for the same document (it finds every
// object's number through a hash table of a fixed size, and so takes time quadratic in the objects):
// objects numbered in the order a depth-first walk meets them (a container before its elements, a
// dictionary's keys and values in turn), equal scalars and equal texts written once (dictionary keys
// apart from texts), arrays, dictionaries and data once per use, integers and references in the
// fewest of 1, 2, 4 or 8 bytes, reals as floats where that keeps them exact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "hashed_numbers.h"
#include "value.h"

namespace platform::plist {

class BinaryWriter {
public:
    BinaryWriter();
    ~BinaryWriter();
    BinaryWriter(const BinaryWriter&) = delete;
    BinaryWriter& operator=(const BinaryWriter&) = delete;

    // Objects are added in the walk's order, each call giving the object's number (that of an equal
    // one added before, for scalars and texts). Texts and data are not copied: they must stay where
    // they are until write().
    std::uint64_t boolean(bool value);
    std::uint64_t integer(std::int64_t value);
    std::uint64_t real(double value);
    std::uint64_t uid(std::uint64_t index);
    // nullopt for a date outside 1933-2069 (libplist's 32-bit seconds since 2001).
    std::optional<std::uint64_t> date(Date value);
    // nullopt for text holding NUL (libplist's texts end at NUL).
    std::optional<std::uint64_t> text(std::string_view value);
    // As text(), with the hash prefetchText() gave for the same text.
    std::optional<std::uint64_t> text(std::string_view value, std::uint64_t hash);
    std::optional<std::uint64_t> key(std::string_view value);
    std::uint64_t data(const std::uint8_t* bytes, std::size_t size);
    // For a caller that knows which texts and numbers it adds a little ahead: starts loading where
    // the calls above will look them up. A text's hash is returned for text(value, hash).
    std::uint64_t prefetchText(std::string_view value) const;
    void prefetchInteger(std::int64_t value) const;
    void prefetchReal(double value) const;

    // A container whose references are set afterwards, in any order: an array's `count` elements;
    // a dictionary's keys as references 0 ... entries - 1 and its values after them.
    std::uint64_t array(std::size_t count);
    std::uint64_t dictionary(std::size_t entries);
    void setReference(std::uint64_t container, std::size_t i, std::uint64_t object) {
        refs_[objects_[container].bits + 1 + i] = static_cast<std::uint32_t>(object);
    }
    // The value and everything in it; nullopt when something has no property-list form.
    std::optional<std::uint64_t> value(const Value& value);

    // Room for this many objects, references and texts, for a caller that knows about how many it adds.
    void reserve(std::size_t objects, std::size_t references, std::size_t texts);
    // Room in the look-up tables for about this many distinct texts, integers and reals, and for
    // references (uid) numbered below `references`, so that they need not grow while a large
    // document is added. They grow past these as needed.
    void reserveDistinct(std::size_t texts, std::size_t integers, std::size_t reals, std::size_t references);

    // The document whose root is the first object added.
    Data write() const;

private:
    // Kinds of scalars written once per value, then texts, keys and the rest.
    enum class Kind : std::uint8_t { Bool, Integer, Real, Date, Uid, Text, Key, Data, Array, Dictionary };

    // Kept small: a document may hold millions of objects.
    struct Object {
        Kind kind;
        bool wide = false;   // texts: written as UTF-16
        // Scalars: their value or the bits of their double; texts, keys and data: their place in
        // views_; containers: where their count stands in refs_, their references after it.
        std::uint64_t bits = 0;
    };

    std::uint64_t scalar(Kind kind, std::uint64_t bits);
    std::optional<std::uint64_t> textOf(Kind kind, std::string_view value, std::uint64_t hash);
    std::uint64_t container(Kind kind, std::size_t refs, std::uint64_t count);
    std::uint64_t add(Kind kind, std::uint64_t bits, std::uint64_t size);

    std::uint8_t* writeObject(std::uint8_t* out, const Object& object, unsigned refSize) const;

    std::vector<Object> objects_;
    // Each container's count, then its references: 32 bits, as the indexes number objects.
    std::vector<std::uint32_t> refs_;
    std::vector<std::string_view> views_;
    std::uint64_t bytes_ = 0;   // of the objects, their references apart
    std::uint64_t references_ = 0;
    // Object numbers of scalars by their mixed bits, of texts and keys by their hash.
    HashedNumbers integers_, reals_, dates_, uids_, texts_, keys_;
    std::uint64_t booleans_[2] = {0, 0};   // number + 1 of false and true
    static constexpr std::uint64_t kDenseReferences = 1u << 22;
    std::vector<std::uint32_t> referenceNumbers_;   // number + 1 of each reference below kDenseReferences
};

}  // namespace platform::plist
