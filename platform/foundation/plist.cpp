/*
 * Turns property-list bytes into Value trees and Value trees back into bytes. Reading goes through
 * parseDocument(), which sends bytes that begin with "bplist" to BinaryReader and the rest to
 * libplist, whose node tree toValue() then copies out. Writing goes through serialize(), which
 * uses BinaryWriter for the binary format and toNode() with libplist for XML. In BinaryReader the
 * trailer has to be read before any object, since its recursive methods rely on the table
 * position, the limit and the per-object marks set there. Failure travels upward as nullopt, a
 * null node or empty bytes, and readFile() and writeFile() act on that before they touch the
 * stored file.
 */
#include "plist.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <plist/plist.h>

#include "binary_plist_writer.h"
#include "file_manager.h"
#include "sandbox.h"
#include "text.h"

namespace platform::plist {

namespace {

// Added when a date is read and subtracted in toNode(), so a stored date of 0 becomes 978307200
// seconds since 1970.
constexpr double kSecondsFrom1970To2001 = 978307200.0;
// uid() and uidOf() have to agree on this key, because it is all that tells a reference from an
// ordinary dictionary.
constexpr const char* kUidKey = "CF$UID";

// A plist_t is a plain void pointer, hence the unique_ptr over void. Freeing a node frees its
// children too, so a node handed to a parent must first be released from its Node.
struct NodeFree {
    void operator()(void* node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeFree>;

// Binary property lists ("bplist00"), read here rather than by libplist, which expands every use
// of a shared object into a copy (a few hundred bytes can so expand into billions of nodes), gives
// up the whole document for one damaged object and aborts on a NUL in a dictionary key.
class BinaryReader {
public:
    // The bytes are held by reference and must outlive the reader. One reader serves one read():
    // skipped_ and tooLarge_ are not reset in between.
    BinaryReader(const Data& bytes, IntactLevels levels) : bytes_(bytes), levels_(levels) {}

    std::optional<Value> read(ReadReport& report) {
        if (!readTrailer()) {
            report.error = "not a readable binary property list";
            return std::nullopt;
        }
        // An oversized document and a damaged root both come back as nullopt, so tooLarge_ is
        // tested first to report the right reason.
        auto root = object(root_, 0);
        report.skipped = skipped_;
        if (tooLarge_) {
            report.error = "shared objects expand beyond " + std::to_string(limit_) + " values";
            return std::nullopt;
        }
        if (!root) {
            report.error = "damaged binary property list";
            return std::nullopt;
        }
        return std::move(root->value);
    }

private:
    // The size travels with the value so that a parent can add up the expanded total without
    // walking the tree again.
    struct Parsed {
        Value value;
        std::uint64_t size = 1;   // values it expands to
    };
    // Reading marks an object whose children are still being parsed, which is how a cycle shows.
    // Read means that read_ holds its result; Damaged makes later uses fail without another parse.
    enum class Mark : std::uint8_t { Unread, Reading, Read, Damaged };

    static constexpr std::size_t kHeader = 8, kTrailer = 32;

    // The range test subtracts from the size instead of adding to `at`, so a huge offset from the
    // document cannot wrap round and pass. The bytes 01 02 with width 2 give 258.
    std::optional<std::uint64_t> bigEndian(std::uint64_t at, unsigned width) const {
        if (width == 0 || width > 8 || at > bytes_.size() || width > bytes_.size() - at) return std::nullopt;
        std::uint64_t v = 0;
        for (unsigned i = 0; i < width; ++i) v = v << 8 | bytes_[at + i];
        return v;
    }

    // Checks everything the other methods take for granted: widths from 1 to 8, an offset table
    // between header and trailer, and a root index below the count. The three 8-byte reads cannot
    // fail once the size is at least 40, so they are dereferenced unchecked. With 100 bytes, a
    // table at 60 and 1-byte offsets, the table ends at 68 and the count may be 8 at most.
    bool readTrailer() {
        const std::size_t size = bytes_.size();
        if (size < kHeader + kTrailer || std::memcmp(bytes_.data(), "bplist00", kHeader) != 0) return false;
        offsetWidth_ = bytes_[size - 26];
        refWidth_ = bytes_[size - 25];
        const auto count = bigEndian(size - 24, 8), root = bigEndian(size - 16, 8), table = bigEndian(size - 8, 8);
        const std::uint64_t tableEnd = size - kTrailer;
        // The zero test for offsetWidth_ must come before the division by it. Dividing the room
        // left, instead of multiplying the count, keeps a huge count from overflowing.
        if (offsetWidth_ == 0 || offsetWidth_ > 8 || refWidth_ == 0 || refWidth_ > 8 || *table < kHeader ||
            *table > tableEnd || *count == 0 || *count > (tableEnd - *table) / offsetWidth_ || *root >= *count) {
            return false;
        }
        count_ = *count;
        root_ = *root;
        table_ = *table;
        limit_ = maxExpandedValues(size);
        // Both vectors get one slot per object, so any index below count_ is valid in them. The
        // count was bounded by the document's own size above, which bounds this allocation too.
        marks_.assign(count_, Mark::Unread);
        read_.resize(count_);
        return true;
    }

    // The element count after a marker at `at`: its low nibble, or an integer object that follows.
    std::optional<std::uint64_t> length(std::uint64_t at, std::uint64_t& contents) const {
        // A low nibble below 15 is the count itself. At 15 an integer object follows: the bytes 5F
        // 10 14 mean a count of 20, with the contents starting three bytes after the marker.
        // `contents` may end up past the table, so callers pass it to fits() before reading there.
        if ((bytes_[at] & 0x0F) != 0x0F) {
            contents = at + 1;
            return bytes_[at] & 0x0F;
        }
        if (at + 1 >= table_ || (bytes_[at + 1] & 0xF0) != 0x10 || (bytes_[at + 1] & 0x0F) > 3) return std::nullopt;
        const unsigned width = 1u << (bytes_[at + 1] & 0x0F);
        contents = at + 2 + width;
        return bigEndian(at + 2, width);
    }

    // Whether `count` items of `unit` bytes fit between `contents` and the offset table.
    bool fits(std::uint64_t contents, std::uint64_t count, std::uint64_t unit) const {
        // `contents` is compared first so that the subtraction cannot wrap. Dividing avoids
        // overflow in count times unit: with contents at 20, the table at 30 and units of 4, two
        // items fit.
        return contents <= table_ && count <= (table_ - contents) / unit;
    }

    // Saturates instead of wrapping, so a total that grows too large still compares as above
    // limit_.
    static std::uint64_t add(std::uint64_t a, std::uint64_t b) {
        return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
    }
    // Text and data cost one value plus their bytes, so a long string shared many times also
    // counts towards the limit; five bytes cost 6.
    static std::uint64_t bytesSize(std::uint64_t length) { return add(1, length); }

    // Expects a code point that is no surrogate, which text() has ruled out. For example 0x20AC
    // takes the three-byte branch and gives E2 82 AC.
    static void appendUtf8(std::string& out, std::uint32_t c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    // Text of a string object (ASCII or UTF-16); nullopt when it is none, is ill-formed or holds a
    // NUL, which no property list we write can hold (a document read must be writable again).
    std::optional<std::string> text(std::uint64_t at) const {
        // Reads the marker without a bounds check: callers must have found `at` to lie before the
        // offset table.
        const unsigned type = bytes_[at] & 0xF0;
        if (type != 0x50 && type != 0x60) return std::nullopt;
        std::uint64_t contents = 0;
        const auto chars = length(at, contents);
        const unsigned unit = type == 0x60 ? 2 : 1;
        if (!chars || !fits(contents, *chars, unit)) return std::nullopt;
        std::string out;
        if (unit == 1) {
            out.assign(reinterpret_cast<const char*>(bytes_.data() + contents), *chars);
            for (unsigned char c : out) {
                if (c >= 0x80 || c == 0) return std::nullopt;
            }
            return out;
        }
        // Three bytes per unit is enough: a single unit needs at most three, and a surrogate pair,
        // which is two units, needs four.
        out.reserve(*chars * 3);
        for (std::uint64_t i = 0; i < *chars; ++i) {
            std::uint32_t c = bytes_[contents + 2 * i] << 8 | bytes_[contents + 2 * i + 1];
            if (c == 0 || (c >= 0xDC00 && c <= 0xDFFF)) return std::nullopt;   // or a low surrogate without its pair
            if (c >= 0xD800 && c <= 0xDBFF) {
                // Steps on to the second half of the pair, so the loop does not meet it again as a
                // lone low surrogate. A high surrogate in last place is damage.
                if (++i == *chars) return std::nullopt;
                const std::uint32_t low = bytes_[contents + 2 * i] << 8 | bytes_[contents + 2 * i + 1];
                if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
                // Each half gives ten bits: D83D and DE00 become 0x10000 + 0xF400 + 0x200, which
                // is 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            }
            appendUtf8(out, c);
        }
        return out;
    }

    // The object with that index, read at nesting `depth`; nullopt when it is damaged (or, with
    // tooLarge_ set, when the document expands too far). Objects below the kept-intact levels are
    // read once and shared by every use.
    std::optional<Parsed> object(std::uint64_t index, int depth) {
        // Once tooLarge_ is set each further call fails here, so the whole recursion unwinds
        // without more parsing.
        if (tooLarge_ || index >= count_ || depth > kMaxNesting) return std::nullopt;
        // Read once when everything below reads alike wherever the object is used.
        const bool shared = depth >= levels_.dictionaries && (depth >= levels_.arrays || levels_.arrays == IntactLevels::kAll);
        // The stored size comes back with the value, so a parent is charged for each use although
        // the object was parsed once. With dictionaries at 1 and arrays at 0, the root is read
        // unshared and everything from depth 1 on is shared.
        if (shared && marks_[index] == Mark::Read) return read_[index];
        if (marks_[index] == Mark::Damaged || marks_[index] == Mark::Reading) return std::nullopt;   // or a cycle
        // This can be Read when the object was first met at a shared depth and is now met nearer
        // the root. Putting it back afterwards keeps the result in read_ usable.
        const Mark before = marks_[index];
        // Has to be set before the children are parsed. A child that refers back to this object
        // then fails at that reference, instead of recursing until the nesting limit.
        marks_[index] = Mark::Reading;
        auto parsed = parseObject(index, depth);
        // Arrays and dictionaries check their running totals themselves; this also catches a
        // single text or data object that is over the limit.
        if (parsed && parsed->size > limit_) {
            tooLarge_ = true;
            parsed.reset();
        }
        if (!parsed) {
            marks_[index] = Mark::Damaged;
        } else if (shared) {
            marks_[index] = Mark::Read;
            read_[index] = *parsed;
        } else {
            marks_[index] = before;
        }
        return parsed;
    }

    // Looks the object up in the offset table and chooses by the marker's high nibble; the low
    // nibble holds a length, a width or the value itself. The caller has checked the index against
    // count_. An offset outside the span from header to table is damage, which also makes the
    // marker byte readable.
    std::optional<Parsed> parseObject(std::uint64_t index, int depth) {
        const auto offset = bigEndian(table_ + index * offsetWidth_, offsetWidth_);
        if (!offset || *offset < kHeader || *offset >= table_) return std::nullopt;
        const std::uint64_t at = *offset;
        const unsigned marker = bytes_[at], low = marker & 0x0F;
        switch (marker & 0xF0) {
        case 0x00:
            if (low == 0x8 || low == 0x9) return Parsed{Value(low == 0x9)};
            return std::nullopt;   // null and fill have no value form
        case 0x10: {
            if (low > 4) return std::nullopt;
            // 16-byte integers hold unsigned values beyond the int64 range: their low half, as
            // libplist reads them; 8-byte ones are two's complement.
            const unsigned width = 1u << low;
            // The 16-byte form must fit whole, though its last eight bytes alone are read, from at
            // + 9. Shorter integers are not sign-extended: one byte FF reads as 255, while eight
            // bytes FF read as -1.
            const auto v = width == 16 ? (fits(at + 1, 16, 1) ? bigEndian(at + 9, 8) : std::nullopt)
                                       : (fits(at + 1, width, 1) ? bigEndian(at + 1, width) : std::nullopt);
            if (!v) return std::nullopt;
            return Parsed{Value(static_cast<std::int64_t>(*v))};
        }
        case 0x20: {
            // The low nibble is the power of two of the width, so 2 means a 4-byte float and 3 an
            // 8-byte double. After fits() the read cannot fail, hence the unchecked dereference
            // below.
            if ((low != 2 && low != 3) || !fits(at + 1, 1u << low, 1)) return std::nullopt;
            const auto bits = bigEndian(at + 1, 1u << low);
            if (low == 2) {
                const auto narrow = static_cast<std::uint32_t>(*bits);
                float f;
                std::memcpy(&f, &narrow, sizeof f);
                return Parsed{Value(static_cast<double>(f))};
            }
            double d;
            std::memcpy(&d, &*bits, sizeof d);
            return Parsed{Value(d)};
        }
        case 0x30: {
            if (low != 3 || !fits(at + 1, 8, 1)) return std::nullopt;
            const auto bits = bigEndian(at + 1, 8);
            double since2001;
            std::memcpy(&since2001, &*bits, sizeof since2001);
            // Only the dates a property list can be written with again (see toNode()).
            if (!std::isfinite(since2001) || std::fabs(since2001) >= std::numeric_limits<std::int32_t>::max()) {
                return std::nullopt;
            }
            return Parsed{Value(Date{kSecondsFrom1970To2001 + since2001})};
        }
        case 0x40: {
            std::uint64_t contents = 0;
            const auto size = length(at, contents);
            if (!size || !fits(contents, *size, 1)) return std::nullopt;
            const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(contents);
            return Parsed{Value(Data(begin, begin + static_cast<std::ptrdiff_t>(*size))), bytesSize(*size)};
        }
        case 0x50:
        case 0x60: {
            auto value = text(at);
            if (!value) return std::nullopt;
            // Taken before the text is moved into the Value, since the moved-from string no longer
            // tells its length.
            const auto size = bytesSize(value->size());
            return Parsed{Value(std::move(*value)), size};
        }
        case 0x80: {
            // The width is the low nibble plus one, so marker 0x80 has one byte. Widths above 8
            // are turned down by bigEndian().
            const auto v = fits(at + 1, low + 1, 1) ? bigEndian(at + 1, low + 1) : std::nullopt;
            if (!v) return std::nullopt;
            return Parsed{uid(*v)};
        }
        case 0xA0:
        case 0xC0:   // a set reads as an array
            return array(at, depth);
        case 0xD0: return dictionary(at, depth);
        default: return std::nullopt;
        }
    }

    // The contents are `count` object references of refWidth_ bytes each. Because fits() has
    // bounded them, reserving for the count is bounded by the document's size and each reference
    // can be dereferenced.
    std::optional<Parsed> array(std::uint64_t at, int depth) {
        std::uint64_t refs = 0;
        const auto count = length(at, refs);
        if (!count || !fits(refs, *count, refWidth_)) return std::nullopt;
        const bool keepIntact = depth < levels_.arrays;
        Array elements;
        elements.reserve(*count);
        std::uint64_t size = 1;
        for (std::uint64_t i = 0; i < *count; ++i) {
            const auto ref = bigEndian(refs + i * refWidth_, refWidth_);
            auto element = object(*ref, depth + 1);
            // Tested before the element itself: when contents are kept intact, an expansion
            // overrun would otherwise pass for one damaged element and reading would go on.
            if (tooLarge_) return std::nullopt;
            if (!element) {
                if (!keepIntact) return std::nullopt;
                ++skipped_;
                elements.emplace_back();
                continue;
            }
            // The array counts as one value and each element adds its full size, so two texts of
            // four bytes make 1 + 5 + 5 = 11. Checking inside the loop stops before a huge total
            // is built up in memory.
            size = add(size, element->size);
            if (size > limit_) {
                tooLarge_ = true;
                return std::nullopt;
            }
            elements.push_back(std::move(element->value));
        }
        return Parsed{Value(std::move(elements)), size};
    }

    // All key references come first, then all value references in the same order. With three
    // entries, 1-byte references and contents at 20, the second entry has its key reference at 21
    // and its value reference at 24.
    std::optional<Parsed> dictionary(std::uint64_t at, int depth) {
        std::uint64_t refs = 0;
        const auto count = length(at, refs);
        // The count is compared with half the range first, because doubling it for fits() could
        // otherwise wrap to a small number.
        if (!count || *count > std::numeric_limits<std::uint64_t>::max() / 2 || !fits(refs, *count * 2, refWidth_)) {
            return std::nullopt;
        }
        const bool keepIntact = depth < levels_.dictionaries;
        std::vector<Dictionary::Entry> entries;
        entries.reserve(*count);
        std::uint64_t size = 1;
        for (std::uint64_t i = 0; i < *count; ++i) {
            const auto keyRef = bigEndian(refs + i * refWidth_, refWidth_);
            const auto valueRef = bigEndian(refs + (*count + i) * refWidth_, refWidth_);
            std::optional<std::string> key;
            // Keys are read directly with text(), not through object(), so a key that is no string
            // is damage and the marks stay untouched. The offset is checked here because text()
            // does not check it.
            if (*keyRef < count_) {
                const auto keyAt = bigEndian(table_ + *keyRef * offsetWidth_, offsetWidth_);
                if (keyAt && *keyAt >= kHeader && *keyAt < table_) key = text(*keyAt);
            }
            // Without a readable key the value is not read at all, and the entry counts as one
            // skipped item.
            auto element = key ? object(*valueRef, depth + 1) : std::nullopt;
            if (tooLarge_) return std::nullopt;
            if (!element) {
                if (!keepIntact) return std::nullopt;
                ++skipped_;
                continue;
            }
            // The key is paid for as well: a two-byte key with an integer adds 3 + 1.
            size = add(add(size, bytesSize(key->size())), element->size);
            if (size > limit_) {
                tooLarge_ = true;
                return std::nullopt;
            }
            entries.emplace_back(std::move(*key), std::move(element->value));
        }
        // Repeated keys are looked for once all entries are collected, since a later entry can
        // spoil an earlier one. Entries dropped here stay counted in `size`.
        auto dictionary = dictionaryOfUniqueKeys(std::move(entries), keepIntact, skipped_);
        if (!dictionary) return std::nullopt;
        return Parsed{Value(std::move(*dictionary)), size};
    }

    const Data& bytes_;
    const IntactLevels levels_;
    unsigned offsetWidth_ = 0, refWidth_ = 0;
    std::uint64_t count_ = 0, root_ = 0, table_ = 0, limit_ = 0;
    std::vector<Mark> marks_;
    // An element means something only where marks_ says Read for the same index.
    std::vector<Parsed> read_;
    std::size_t skipped_ = 0;
    bool tooLarge_ = false;
};

// The version digits are left out of the comparison, so a binary document of another version goes
// to BinaryReader and is refused there instead of reaching libplist.
bool isBinary(const Data& bytes) { return bytes.size() >= 8 && std::memcmp(bytes.data(), "bplist", 6) == 0; }

// Copies a libplist node and everything below it without taking ownership. One child that cannot
// be converted refuses the whole tree, as nothing is kept in part here.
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
        // The pointer belongs to the node, so the text is copied out before the tree is freed.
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
        // The fraction gets the sign of the seconds, so -2 seconds with 500000 microseconds reads
        // as -2.5.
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
        // The caller has to free the iterator; the holder does so on the early return as well.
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
            // Each step hands out a newly allocated key, which this frees at the end of the round,
            // also when the loop breaks or returns.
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

// The library's texts end at NUL, and ill-formed UTF-8 would not read back as it was written (the
// binary writer refuses both alike).
bool hasTextForm(const std::string& text) { return text.find('\0') == std::string::npos && text::isValidUtf8(text); }

// nullptr when the value has no property-list form.
Node toNode(const Value& value) {
    // Builds a tree that the returned Node owns. If a part has no form, the early return frees
    // what was built so far through the Node holding it.
    switch (value.type()) {
    case Value::Type::Bool: return Node(plist_new_bool(value.toBool()));
    case Value::Type::Integer: return Node(plist_new_uint(static_cast<std::uint64_t>(value.toInt())));
    case Value::Type::Real: return Node(plist_new_real(value.toDouble()));
    case Value::Type::Text:
        // Must come before c_str(), which would otherwise cut the text silently at its first NUL.
        if (!hasTextForm(value.text())) return nullptr;
        return Node(plist_new_string(value.text().c_str()));
    case Value::Type::Data: {
        const auto& bytes = value.data();
        return Node(plist_new_data(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    case Value::Type::Date: {
        // The library keeps dates as 32-bit seconds since 2001 plus microseconds.
        const double since2001 = value.date().secondsSince1970 - kSecondsFrom1970To2001;
        // Converting a double that is NaN or out of range to a 32-bit integer is undefined, so the
        // test has to come before the casts below.
        if (!std::isfinite(since2001) || std::fabs(since2001) >= std::numeric_limits<std::int32_t>::max()) {
            return nullptr;
        }
        // Truncating towards zero gives both parts the same sign: -2.5 becomes -2 seconds and
        // -500000 microseconds.
        const double whole = std::trunc(since2001);
        return Node(plist_new_date(static_cast<std::int32_t>(whole),
                                   static_cast<std::int32_t>(std::lround((since2001 - whole) * 1e6))));
    }
    case Value::Type::Array: {
        Node array(plist_new_array());
        for (const auto& element : value.array()) {
            Node child = toNode(element);
            if (!child) return nullptr;
            // The array takes ownership of the child, so release() is needed to keep it from being
            // freed twice.
            plist_array_append_item(array.get(), child.release());
        }
        return array;
    }
    case Value::Type::Dictionary: {
        // References have to be recognised before the general case, which would write them as
        // ordinary one-entry dictionaries.
        if (auto index = uidOf(value)) return Node(plist_new_uid(*index));
        Node dictionary(plist_new_dict());
        for (const auto& [key, element] : value.dictionary()) {
            Node child = toNode(element);
            if (!child || !hasTextForm(key)) return nullptr;
            plist_dict_set_item(dictionary.get(), key.c_str(), child.release());
        }
        return dictionary;
    }
    default: return nullptr;
    }
}

// Clears the caller's report first, so nothing from an earlier read remains in it. `levels`
// reaches the binary reader alone.
std::optional<Value> parseDocument(const Data& bytes, IntactLevels levels, ReadReport* report) {
    ReadReport ignored;
    ReadReport& out = report ? *report : ignored;
    out = {};
    if (isBinary(bytes)) return BinaryReader(bytes, levels).read(out);
    std::optional<Value> value;
    // libplist takes a 32-bit length here; a larger size would be cut by the cast and part of the
    // document parsed as if it were all.
    if (!bytes.empty() && bytes.size() <= std::numeric_limits<std::uint32_t>::max()) {
        plist_t root = nullptr;
        plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &root);
        // Takes ownership before toValue() runs, so the tree is freed however the conversion ends.
        Node holder(root);
        if (root) value = toValue(root, 0);
    }
    if (!value) out.error = "not a readable property list";
    return value;
}

}  // namespace

// Empty levels are 0 for both kinds of container, so any damaged part refuses the document.
std::optional<Value> parse(const Data& bytes, ReadReport* report) { return parseDocument(bytes, {}, report); }

std::optional<Value> parseKeepingIntact(const Data& bytes, IntactLevels levels, ReadReport* report) {
    return parseDocument(bytes, levels, report);
}

std::optional<Value> readFile(const std::string& path, ReadReport* report) {
    // A file the app keeps in its home that cannot be read as one is set aside, so that what is
    // written next takes its place.
    const bool stored = Sandbox::holds(path);
    if (stored && fs::setAsideUnusable(path, "property list")) {
        if (report) *report = ReadReport{0, "unreadable file"};
        return std::nullopt;
    }
    auto bytes = fs::readFile(path);
    if (!bytes) {
        if (report) *report = ReadReport{0, "unreadable file"};
        return std::nullopt;
    }
    // A local report stands in when the caller gives none, because the reason is needed below to
    // set the file aside.
    ReadReport own;
    ReadReport& read = report ? *report : own;
    auto value = parse(*bytes, &read);
    // Applies to files in the app's home alone; a damaged file elsewhere stays where it is and
    // just reads as nullopt.
    if (!value && stored) fs::setAsideDamaged(path, "property list", read.error);
    return value;
}

// Empty bytes are the one sign of failure, so callers must test for them. For binary, the writer
// has to accept the value before write() is called.
Data serialize(const Value& value, Format format) {
    if (format == Format::Binary) {
        BinaryWriter writer;
        return writer.value(value) ? writer.write() : Data{};
    }
    Node root = toNode(value);
    if (!root) return {};
    char* out = nullptr;
    std::uint32_t length = 0;
    plist_to_xml(root.get(), &out, &length);
    if (!out) return {};
    // The text is copied because libplist allocated it, and it goes back through the library's own
    // free function.
    Data bytes(reinterpret_cast<const std::uint8_t*>(out), reinterpret_cast<const std::uint8_t*>(out) + length);
    plist_to_xml_free(out);
    return bytes;
}

bool writeFile(const std::string& path, const Value& value, Format format) {
    const Data bytes = serialize(value, format);
    // Without the test for empty bytes, a value that has no form would replace an existing good
    // file with an empty one.
    return !bytes.empty() && fs::writeAtomically(path, bytes);
}

// Tries the common case without repeats first. The loop then goes through `entries` again, so it
// relies on them being unchanged when ofDistinctKeys() finds a repeat.
std::optional<Dictionary> dictionaryOfUniqueKeys(std::vector<Dictionary::Entry> entries, bool keepIntact,
                                                 std::size_t& skipped) {
    if (auto distinct = Dictionary::ofDistinctKeys(entries)) return distinct;
    Dictionary dictionary;
    std::vector<std::string> repeated;
    for (auto& [key, value] : entries) {
        if (dictionary.contains(key)) {
            if (!keepIntact) return std::nullopt;
            ++skipped;
            repeated.push_back(std::move(key));
            continue;
        }
        dictionary.set(std::move(key), std::move(value));
    }
    for (const auto& key : repeated) {
        // A key repeated several times is listed several times, but its first entry is removed and
        // counted once. For the keys a, b, a, a the loop counts 2 and this adds 1, leaving b alone
        // and 3 skipped.
        if (dictionary.remove(key)) ++skipped;   // the first entry of the key goes too
    }
    return dictionary;
}

Value uid(std::uint64_t index) { return Value(Dictionary{{kUidKey, Value(static_cast<std::int64_t>(index))}}); }

// Needs exactly one entry, with the reference key and a non-negative integer. {"CF$UID": 5} gives
// 5, whereas {"CF$UID": -1} gives nullopt, and toNode() then writes it as an ordinary dictionary.
std::optional<std::uint64_t> uidOf(const Value& value) {
    const auto* dictionary = value.asDictionary();
    if (!dictionary || dictionary->size() != 1) return std::nullopt;
    const Value* index = dictionary->find(kUidKey);
    if (!index || !index->isInteger() || index->toInt() < 0) return std::nullopt;
    return static_cast<std::uint64_t>(index->toInt());
}

}  // namespace platform::plist
