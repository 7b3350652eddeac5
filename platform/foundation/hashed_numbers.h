// Numbers by a 64-bit hash of what they number, for the tables that find equal or shared objects
// while a document is written: the foundation's, and the writers that lay out an archive themselves.
//
// Open addressed, with no allocation a number. A table of one-byte tags (seven bits of the hash)
// is probed first and a slot is read only where its tag matches: the tags of a large table still
// fit in a cache, so that looking up a key not yet in the table (most keys of a large document)
// costs no read from memory, only the store of the new slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

// The bits of a number mixed (MurmurHash3's finalizer), for hash tables. It is one-to-one: equal
// mixed bits are equal numbers.
inline std::uint64_t mixedBits(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

class HashedNumbers {
public:
    // Room for this many numbers without growing.
    void reserve(std::size_t count) {
        std::size_t size = 64;
        while (size < 2 * count) size *= 2;
        if (size > size_) rebuild(size);
    }

    // The number under `hash` for which `same(number)` holds (keys whose hash is the key itself, as
    // mixedBits gives it, pass a `same` that always holds).
    template <class Same>
    std::optional<std::uint64_t> find(std::uint64_t hash, Same same) const {
        if (size_ == 0) return std::nullopt;
        const std::uint8_t tag = tagOf(hash);
        for (std::size_t at = hash & (size_ - 1);; at = (at + 1) & (size_ - 1)) {
            if (tags_[at] == 0) return std::nullopt;
            if (tags_[at] == tag && slots_[at].hash == hash && same(slots_[at].number)) return slots_[at].number;
        }
    }

    std::size_t size() const { return used_; }

    // Starts loading the places a look-up of `hash` reads first, for a caller that knows its next
    // keys: the look-ups of a large table then wait on memory together, not one after another.
    void prefetch(std::uint64_t hash) const {
        if (size_ == 0) return;
        const std::size_t at = hash & (size_ - 1);
        __builtin_prefetch(&tags_[at]);
        __builtin_prefetch(&slots_[at], 1);
    }

    // Adds a number under a hash for which find() found none.
    void insert(std::uint64_t hash, std::uint64_t number) {
        if ((used_ + 1) * 2 > size_) rebuild(size_ ? 2 * size_ : 64);
        place(hash, number);
        ++used_;
    }

    // The number under `hash` for which `same` holds; `next`, and `added` set, when none does.
    template <class Same>
    std::uint64_t findOrAdd(std::uint64_t hash, std::uint64_t next, Same same, bool& added) {
        added = false;
        if (const auto known = find(hash, same)) return *known;
        insert(hash, next);
        added = true;
        return next;
    }

private:
    struct Slot {
        std::uint64_t hash;
        std::uint32_t number;
    };

    static std::uint8_t tagOf(std::uint64_t hash) { return static_cast<std::uint8_t>(0x80 | (hash >> 57)); }

    void place(std::uint64_t hash, std::uint64_t number) {
        std::size_t at = hash & (size_ - 1);
        while (tags_[at] != 0) at = (at + 1) & (size_ - 1);
        tags_[at] = tagOf(hash);
        slots_[at] = Slot{hash, static_cast<std::uint32_t>(number)};
    }

    void rebuild(std::size_t size) {
        auto oldTags = std::move(tags_);
        auto oldSlots = std::move(slots_);
        const std::size_t oldSize = size_;
        // Slots are only read where a tag is set: they are left uninitialized.
        tags_ = std::make_unique<std::uint8_t[]>(size);
        slots_ = std::make_unique_for_overwrite<Slot[]>(size);
        size_ = size;
        for (std::size_t i = 0; i < oldSize; ++i) {
            if (oldTags[i] != 0) place(oldSlots[i].hash, oldSlots[i].number);
        }
    }

    std::unique_ptr<std::uint8_t[]> tags_;   // 0 for an empty slot
    std::unique_ptr<Slot[]> slots_;
    std::size_t size_ = 0;   // a power of two, or 0
    std::size_t used_ = 0;
};

}  // namespace platform
