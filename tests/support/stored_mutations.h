// Robustness tests of the readers of stored files: seeded one-byte damage of a valid file; for
// binary property lists and keyed archives, which bytes each entry of the file is made of, so that a
// test can tell the entries a damaged byte touched from those it did not; and a hostile file.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/keyed_archive.h"

namespace storedfiles {

using Bytes = std::vector<std::uint8_t>;
using ByteSet = std::set<std::size_t>;

struct Mutation {
    std::size_t at = 0;
    std::uint8_t byte = 0;
};

// The bytes of a file kept in a test as hex text.
inline Bytes bytesOfHex(std::string_view hex) {
    const auto nibble = [](char c) { return static_cast<std::uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10); };
    Bytes bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<std::uint8_t>(nibble(hex[i]) << 4 | nibble(hex[i + 1])));
    return bytes;
}

// `count` seeded one-byte replacements inside a file of `size` bytes: half of them with a byte
// that breaks text and XML (0xFF, '<', '&', NUL), the others with a random byte; never the same byte.
inline std::vector<Mutation> mutations(const Bytes& good, int count, unsigned seed = 20240522) {
    std::mt19937 random(seed);
    static constexpr std::uint8_t kHostile[] = {0xFF, '<', '&', 0x00};
    std::vector<Mutation> list;
    while (static_cast<int>(list.size()) < count && !good.empty()) {
        Mutation m;
        m.at = random() % good.size();
        m.byte = random() % 2 ? kHostile[random() % 4] : static_cast<std::uint8_t>(random());
        if (m.byte != good[m.at]) list.push_back(m);
    }
    return list;
}

inline Bytes applied(Bytes bytes, const Mutation& m) {
    bytes[m.at] = m.byte;
    return bytes;
}

// Writes a test file plainly: the damaged copies of a robustness test need no flush to disk.
inline bool writeBytes(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// Milliseconds a call takes.
inline double millisecondsOf(const std::function<void()>& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A preferences file of 212 bytes whose arrays share their children: {"Bomb": a0}, where each of
// ten arrays holds fourteen references to the next and the last is empty, so that it expands to
// 14^10 (about 290 billion) values.
inline Bytes sharedChildrenPreferences() {
    constexpr int kLevels = 10, kFanout = 14;
    Bytes file{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    std::vector<std::uint8_t> offsets;
    offsets.push_back(static_cast<std::uint8_t>(file.size()));
    file.insert(file.end(), {0xD1, 1, 2});   // the root dictionary: key object 1, value object 2
    offsets.push_back(static_cast<std::uint8_t>(file.size()));
    file.insert(file.end(), {0x54, 'B', 'o', 'm', 'b'});
    for (int level = 0; level < kLevels; ++level) {
        offsets.push_back(static_cast<std::uint8_t>(file.size()));
        file.push_back(0xA0 | kFanout);
        for (int i = 0; i < kFanout; ++i) file.push_back(static_cast<std::uint8_t>(3 + level));
    }
    offsets.push_back(static_cast<std::uint8_t>(file.size()));
    file.push_back(0xA0);
    const auto table = static_cast<std::uint8_t>(file.size());
    file.insert(file.end(), offsets.begin(), offsets.end());
    const std::uint8_t trailer[32] = {0, 0, 0, 0, 0, 0, 1, 1,   // offset and reference widths
                                      0, 0, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(offsets.size()),
                                      0, 0, 0, 0, 0, 0, 0, 0,   // the root is object 0
                                      0, 0, 0, 0, 0, 0, 0, table};
    file.insert(file.end(), std::begin(trailer), std::end(trailer));
    return file;
}

// An archived dictionary holding `entries` and, under `key`, arrays that share their sub-arrays: each
// of `levels` arrays holds `fanout` references to the next, the last a text. Written once each, as
// the archiver writes parts shared in memory, it expands to fanout^levels texts.
inline Bytes sharedSubArraysArchive(int levels, int fanout, platform::Dictionary entries, const std::string& key) {
    platform::Value level(platform::Array{platform::Value("leaf")});
    for (int i = 0; i < levels; ++i) level = platform::Value(platform::Array(static_cast<std::size_t>(fanout), level));
    entries.set(key, std::move(level));
    return *platform::KeyedArchiver::archivedData(platform::Value(std::move(entries)));
}

// The objects of a well-formed binary property list ("bplist00"), with the bytes each occupies.
class BplistLayout {
public:
    struct Ref {
        std::size_t object = 0;
        std::size_t at = 0;   // where the reference lies
    };

    explicit BplistLayout(const Bytes& bytes) : bytes_(bytes) {
        const std::size_t size = bytes.size();
        offsetWidth_ = bytes[size - 26];
        refWidth_ = bytes[size - 25];
        count_ = number(size - 24, 8);
        root_ = number(size - 16, 8);
        table_ = number(size - 8, 8);
    }

    std::size_t root() const { return root_; }
    unsigned refWidth() const { return refWidth_; }
    std::uint8_t type(std::size_t object) const { return bytes_[offset(object)] & 0xF0; }

    // A container's references in order (a dictionary's keys, then its values).
    std::vector<Ref> refs(std::size_t object) const {
        std::size_t contents = 0;
        std::size_t n = length(offset(object), contents);
        if (type(object) == 0xD0) n *= 2;
        std::vector<Ref> list;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t at = contents + i * refWidth_;
            list.push_back({static_cast<std::size_t>(number(at, refWidth_)), at});
        }
        return list;
    }

    // The value of a UID object; nullopt for other objects.
    std::optional<std::uint64_t> uid(std::size_t object) const {
        if (type(object) != 0x80) return std::nullopt;
        return number(offset(object) + 1, (bytes_[offset(object)] & 0x0F) + 1);
    }

    // The text of an ASCII string object; nullopt for other objects.
    std::optional<std::string> text(std::size_t object) const {
        if (type(object) != 0x50) return std::nullopt;
        std::size_t contents = 0;
        const std::size_t n = length(offset(object), contents);
        return std::string(reinterpret_cast<const char*>(bytes_.data() + contents), n);
    }

    // Checked readings, for a layout over damaged bytes (whose trailer is intact): the reference
    // at a byte position, and the text or UID value of an object wherever its entry now points.
    std::optional<std::uint64_t> referenceAt(std::size_t at) const {
        if (at + refWidth_ > bytes_.size()) return std::nullopt;
        return number(at, refWidth_);
    }
    std::optional<std::string> checkedText(std::uint64_t object) const {
        const auto at = checkedOffset(object);
        if (!at || (bytes_[*at] & 0xF0) != 0x50 || (bytes_[*at] & 0x0F) == 0x0F) return std::nullopt;
        const std::size_t n = bytes_[*at] & 0x0F;
        if (*at + 1 + n > table_) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(bytes_.data() + *at + 1), n);
    }
    std::optional<std::uint64_t> checkedUid(std::uint64_t object) const {
        const auto at = checkedOffset(object);
        if (!at || (bytes_[*at] & 0xF0) != 0x80) return std::nullopt;
        const std::size_t width = (bytes_[*at] & 0x0F) + 1;
        if (*at + 1 + width > table_) return std::nullopt;
        return number(*at + 1, width);
    }

    // The value of a dictionary object under a text key; nullopt when absent.
    std::optional<std::size_t> valueFor(std::size_t dictionary, const std::string& key) const {
        const auto list = refs(dictionary);
        const std::size_t n = list.size() / 2;
        for (std::size_t i = 0; i < n; ++i) {
            if (text(list[i].object) == key) return list[n + i].object;
        }
        return std::nullopt;
    }

    // Adds the object's own bytes (for a container: up to its references) and its entry in the
    // offset table.
    void collectOwn(std::size_t object, ByteSet& out) const {
        for (std::size_t i = 0; i < offsetWidth_; ++i) out.insert(table_ + object * offsetWidth_ + i);
        for (std::size_t i = offset(object); i < end(object); ++i) out.insert(i);
    }

    // Adds the bytes of the object, of its entry in the offset table and of everything it refers
    // to; `uids` gets the UID values met on the way.
    void collect(std::size_t object, ByteSet& out, std::vector<std::uint64_t>* uids = nullptr) const {
        const std::size_t begin = offset(object);
        for (std::size_t i = 0; i < offsetWidth_; ++i) out.insert(table_ + object * offsetWidth_ + i);
        for (std::size_t i = begin; i < end(object); ++i) out.insert(i);
        if (const auto value = uid(object); value && uids) uids->push_back(*value);
        const auto kind = type(object);
        if (kind == 0xA0 || kind == 0xC0 || kind == 0xD0) {
            for (const auto& ref : refs(object)) collect(ref.object, out, uids);
        }
    }

private:
    std::optional<std::size_t> checkedOffset(std::uint64_t object) const {
        if (object >= count_) return std::nullopt;
        const auto at = static_cast<std::size_t>(number(table_ + object * offsetWidth_, offsetWidth_));
        if (at < 8 || at >= table_) return std::nullopt;
        return at;
    }
    std::uint64_t number(std::size_t at, std::size_t width) const {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < width; ++i) v = v << 8 | bytes_[at + i];
        return v;
    }
    std::size_t offset(std::size_t object) const {
        return static_cast<std::size_t>(number(table_ + object * offsetWidth_, offsetWidth_));
    }
    std::size_t length(std::size_t at, std::size_t& contents) const {
        if ((bytes_[at] & 0x0F) != 0x0F) {
            contents = at + 1;
            return bytes_[at] & 0x0F;
        }
        const std::size_t width = std::size_t{1} << (bytes_[at + 1] & 0x0F);
        contents = at + 2 + width;
        return static_cast<std::size_t>(number(at + 2, width));
    }
    // Where the object's own bytes end.
    std::size_t end(std::size_t object) const {
        const std::size_t at = offset(object);
        const unsigned marker = bytes_[at], low = marker & 0x0F;
        std::size_t contents = 0;
        switch (marker & 0xF0) {
        case 0x00: return at + 1;
        case 0x10:
        case 0x20: return at + 1 + (std::size_t{1} << low);
        case 0x30: return at + 9;
        case 0x40:
        case 0x50: {
            const std::size_t n = length(at, contents);
            return contents + n;
        }
        case 0x60: {
            const std::size_t n = length(at, contents);
            return contents + 2 * n;
        }
        case 0x80: return at + 2 + low;
        case 0xA0:
        case 0xC0: {
            const std::size_t n = length(at, contents);
            return contents + n * refWidth_;
        }
        case 0xD0: {
            const std::size_t n = length(at, contents);
            return contents + 2 * n * refWidth_;
        }
        default: return at + 1;
        }
    }

    const Bytes& bytes_;
    std::size_t offsetWidth_ = 1, refWidth_ = 1;
    std::uint64_t count_ = 0, root_ = 0, table_ = 0;
};

// A keyed archive seen through its binary property list: the bytes each archived object reaches.
class ArchiveLayout {
public:
    explicit ArchiveLayout(const Bytes& bytes) : plist_(bytes) {
        objects_ = *plist_.valueFor(plist_.root(), "$objects");
        top_ = *plist_.valueFor(plist_.root(), "$top");
        slots_ = plist_.refs(objects_);
    }

    const BplistLayout& plist() const { return plist_; }
    // The "$objects" slot a top-level key refers to.
    std::uint64_t topReference(const std::string& key) const { return *plist_.uid(*plist_.valueFor(top_, key)); }
    // The plist object of an archived reference.
    std::size_t object(std::uint64_t reference) const { return slots_.at(reference).object; }

    // The bytes an archived reference is made of: its slot in "$objects", its object and,
    // through the references inside, every object it reaches.
    void collect(std::uint64_t reference, ByteSet& out) const {
        std::set<std::uint64_t> seen;
        std::vector<std::uint64_t> pending{reference};
        while (!pending.empty()) {
            const std::uint64_t next = pending.back();
            pending.pop_back();
            if (next == 0 || !seen.insert(next).second) continue;
            for (std::size_t i = 0; i < plist_.refWidth(); ++i) out.insert(slots_.at(next).at + i);
            plist_.collect(slots_.at(next).object, out, &pending);
        }
    }

    // The elements of an archived array or dictionary record (NS.keys / NS.objects), each with
    // the bytes of its reference inside the record and of everything it reaches.
    std::vector<ByteSet> elementBytes(std::uint64_t record, const std::string& field) const {
        std::vector<ByteSet> list;
        const auto array = plist_.valueFor(object(record), field);
        for (const auto& ref : plist_.refs(*array)) {
            ByteSet bytes;
            plist_.collect(ref.object, bytes);   // the UID object itself
            for (std::size_t i = 0; i < plist_.refWidth(); ++i) bytes.insert(ref.at + i);
            collect(*plist_.uid(ref.object), bytes);
            list.push_back(std::move(bytes));
        }
        return list;
    }

    // The bytes of an archived record's own structure, which every element it holds depends on:
    // its slot and object without what its fields refer to, its field names and its class.
    void structure(std::uint64_t record, ByteSet& out) const {
        for (std::size_t i = 0; i < plist_.refWidth(); ++i) out.insert(slots_.at(record).at + i);
        const std::size_t dictionary = object(record);
        plist_.collectOwn(dictionary, out);
        const auto refs = plist_.refs(dictionary);
        const std::size_t n = refs.size() / 2;
        for (std::size_t i = 0; i < n; ++i) {
            plist_.collect(refs[i].object, out);   // the field name
            const std::size_t value = refs[n + i].object;
            if (plist_.text(refs[i].object) == "$class") {
                plist_.collect(value, out);
                collect(*plist_.uid(value), out);
            } else {
                plist_.collectOwn(value, out);   // a reference array without its elements, or a scalar
            }
        }
    }

    // The keys of an archived dictionary record as `damaged` (this archive with some bytes
    // changed) names them, position by position; nullopt where a key cannot be followed.
    std::vector<std::optional<std::string>> keysAfterDamage(const Bytes& damaged, std::uint64_t record) const {
        const BplistLayout after(damaged);
        std::vector<std::optional<std::string>> keys;
        for (const auto& ref : plist_.refs(*plist_.valueFor(object(record), "NS.keys"))) {
            std::optional<std::string> key;
            const auto uidObject = after.referenceAt(ref.at);
            const auto slot = uidObject ? after.checkedUid(*uidObject) : std::nullopt;
            if (slot && *slot < slots_.size()) {
                if (const auto text = after.referenceAt(slots_[*slot].at)) key = after.checkedText(*text);
            }
            keys.push_back(std::move(key));
        }
        return keys;
    }

    // The text an archived reference holds (a bare string).
    std::optional<std::string> text(std::uint64_t reference) const { return plist_.text(object(reference)); }
    std::vector<std::uint64_t> elementReferences(std::uint64_t record, const std::string& field) const {
        std::vector<std::uint64_t> list;
        for (const auto& ref : plist_.refs(*plist_.valueFor(object(record), field))) list.push_back(*plist_.uid(ref.object));
        return list;
    }
    // The reference a field of an archived record holds.
    std::uint64_t field(std::uint64_t record, const std::string& key) const {
        return *plist_.uid(*plist_.valueFor(object(record), key));
    }

private:
    BplistLayout plist_;
    std::size_t objects_ = 0, top_ = 0;
    std::vector<BplistLayout::Ref> slots_;
};

// The entries of an archived dictionary record by key, with the bytes of each (its key and value).
inline std::map<std::string, ByteSet> dictionaryEntryBytes(const ArchiveLayout& archive, std::uint64_t record) {
    const auto keys = archive.elementBytes(record, "NS.keys");
    const auto values = archive.elementBytes(record, "NS.objects");
    const auto keyRefs = archive.elementReferences(record, "NS.keys");
    std::map<std::string, ByteSet> entries;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ByteSet bytes = keys[i];
        bytes.insert(values[i].begin(), values[i].end());
        entries[*archive.text(keyRefs[i])] = std::move(bytes);
    }
    return entries;
}

// The bytes no entry is made of, with `structure` (what every entry depends on): damage there may
// cost every entry.
inline ByteSet frameBytes(std::size_t size, const std::map<std::string, ByteSet>& entries, const ByteSet& structure) {
    ByteSet frame = structure;
    for (std::size_t i = 0; i < size; ++i) {
        bool inEntry = false;
        for (const auto& entry : entries) inEntry = inEntry || entry.second.count(i) > 0;
        if (!inEntry) frame.insert(i);
    }
    return frame;
}

// Keys given more than once: damage to a reference can make one entry name another entry's key,
// and then neither can be told to be the key's own.
inline std::set<std::string> repeatedKeys(const std::vector<std::optional<std::string>>& keys) {
    std::map<std::string, int> uses;
    for (const auto& key : keys) {
        if (key) ++uses[*key];
    }
    std::set<std::string> repeated;
    for (const auto& [key, count] : uses) {
        if (count > 1) repeated.insert(key);
    }
    return repeated;
}

// The keys of the root dictionary of a binary property list as `damaged` names them.
inline std::vector<std::optional<std::string>> plistKeysAfterDamage(const Bytes& good, const Bytes& damaged) {
    const BplistLayout before(good), after(damaged);
    const auto refs = before.refs(before.root());
    std::vector<std::optional<std::string>> keys;
    for (std::size_t i = 0; i < refs.size() / 2; ++i) {
        const auto object = after.referenceAt(refs[i].at);
        keys.push_back(object ? after.checkedText(*object) : std::nullopt);
    }
    return keys;
}

// The entries of a root dictionary of a binary property list by key, with the bytes of each.
inline std::map<std::string, ByteSet> plistEntryBytes(const Bytes& bytes) {
    const BplistLayout plist(bytes);
    const auto refs = plist.refs(plist.root());
    const std::size_t n = refs.size() / 2;
    std::map<std::string, ByteSet> entries;
    for (std::size_t i = 0; i < n; ++i) {
        ByteSet entry;
        for (const auto& ref : {refs[i], refs[n + i]}) {
            for (std::size_t b = 0; b < plist.refWidth(); ++b) entry.insert(ref.at + b);
            plist.collect(ref.object, entry);
        }
        entries[*plist.text(refs[i].object)] = std::move(entry);
    }
    return entries;
}

}  // namespace storedfiles
