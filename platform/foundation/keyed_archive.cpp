#include "keyed_archive.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "binary_plist_writer.h"
#include "file_manager.h"
#include "sandbox.h"
#include "hashed_numbers.h"

namespace platform {

namespace {

constexpr double kSecondsFrom1970To2001 = 978307200.0;
constexpr std::int64_t kArchiveVersion = 100000;
constexpr const char* kArchiverName = "NSKeyedArchiver";
constexpr const char* kRootKey = "root";
constexpr const char* kClassKey = "$class";

bool isOneOf(std::string_view name, std::string_view a, std::string_view b) { return name == a || name == b; }

// The first and last eight bytes of a text (overlapping, or fewer, for a shorter one), read without
// a call: they tell apart texts of up to 16 bytes of the same size.
std::pair<std::uint64_t, std::uint64_t> endsOf(std::string_view text) {
    const char* const at = text.data();
    const std::size_t size = text.size();
    std::uint64_t head = 0, tail = 0;
    if (size >= 8) {
        std::memcpy(&head, at, 8);
        std::memcpy(&tail, at + size - 8, 8);
    } else if (size >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, at, 4);
        std::memcpy(&last, at + size - 4, 4);
        head = first;
        tail = last;
    } else {
        for (std::size_t i = 0; i < size; ++i) head |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
    }
    return {head, tail};
}

// Whether a text of more than 16 bytes equals another of its size whose ends it shares.
bool sameMiddle(std::string_view text, std::string_view other) {
    if (text.size() > 32) return text == other;
    // Up to 32 bytes: the second and the last but one eight, overlapping where shorter.
    std::uint64_t a[2], b[2];
    std::memcpy(&a[0], text.data() + 8, 8);
    std::memcpy(&a[1], text.data() + text.size() - 16, 8);
    std::memcpy(&b[0], other.data() + 8, 8);
    std::memcpy(&b[1], other.data() + other.size() - 16, 8);
    return a[0] == b[0] && a[1] == b[1];
}

}  // namespace

// ---- KeyedArchiver

std::vector<std::string> archivedClassNames(std::string_view name) {
    auto lineage = ClassRegistry::instance().lineage(name);
    if (lineage.back() != Object::kRootClassName) lineage.emplace_back(Object::kRootClassName);
    return lineage;
}

// The archive is written as it is encoded, straight into the binary writer. An entry of "$objects"
// takes its reference when it is first met, and is handed to the writer once it is complete: a text
// when it is set, a record once its object's fields are all set (the objects within it before it).
// Only "$objects" refers to entries by the writer's numbers, and it comes last, with "$top" and the
// document's root, once every entry is known (the writer's trailer names the root): so texts and
// records wait in a short queue while the places where the writer looks up their texts and numbers
// are loaded, and are added a few entries later. The fields of the object being encoded stand in a
// frame of its depth, and the references of an array or dictionary in a list of its nesting, both
// reused from one object to the next.
namespace {

// Keys, each copied once.
class ArchiveKeys {
public:
    std::uint32_t add(std::string_view text) {
        views_.push_back(copies_.keep(text));
        return static_cast<std::uint32_t>(views_.size() - 1);
    }
    std::string_view operator[](std::uint64_t index) const { return views_[index]; }
    std::size_t size() const { return views_.size(); }

private:
    plist::TextCopies copies_;
    std::vector<std::string_view> views_;
};

// Numbers by address.
class AddressNumbers {
public:
    std::optional<std::uint64_t> find(const void* address) const {
        // Mixed bits are equal only for equal addresses.
        return numbers_.find(hashOf(address), [](std::uint64_t) { return true; });
    }
    // For an address not yet in the table.
    void insert(const void* address, std::uint64_t number) { numbers_.insert(hashOf(address), number); }
    void prefetch(const void* address) const { numbers_.prefetch(hashOf(address)); }
    std::size_t size() const { return numbers_.size(); }
    void reserve(std::size_t count) { numbers_.reserve(count); }

private:
    static std::uint64_t hashOf(const void* address) { return mixedBits(reinterpret_cast<std::uintptr_t>(address)); }
    HashedNumbers numbers_;
};

// Stored in place: numbers, bools and the writer's own numbers; the others by reference to an entry.
enum class FieldKind : std::uint8_t { Reference, Integer, Real, Bool, Written };

// Built in place (emplace_back), not copied from a temporary: a copy reads back as one 16-byte load
// what was just stored in three parts, which stalls.
struct ArchiveField {
    ArchiveField(std::uint64_t bits, std::uint32_t key, FieldKind kind) : bits(bits), key(key), kind(kind) {}
    std::uint64_t bits;   // an entry, an integer or a real's bits, a bool, a number of the writer
    std::uint32_t key;    // among the archive's keys
    FieldKind kind;
};

// The fields of the object being encoded, in the order first set; a key set again keeps its place.
// Until an object within is encoded, a key's place is looked up in the archiver's table of places by
// key; after that, in the frame itself.
struct ArchiveFrame {
    static constexpr std::size_t kIndexedFrom = 32;
    std::uint64_t serial = 0;   // unique to the object being encoded
    bool nested = false;        // whether an object within has been encoded
    std::vector<ArchiveField> fields;
    std::unordered_map<std::uint32_t, std::size_t> positions;   // by key, in large frames only

    void reset(std::uint64_t newSerial) {
        serial = newSerial;
        nested = false;
        fields.clear();
        positions.clear();
    }
    // Where no table of places serves.
    void set(std::uint32_t key, FieldKind kind, std::uint64_t bits) {
        if (fields.size() < kIndexedFrom) {
            for (auto& known : fields) {
                if (known.key == key) {
                    known.kind = kind;
                    known.bits = bits;
                    return;
                }
            }
            fields.emplace_back(bits, key, kind);
            return;
        }
        if (positions.empty()) {
            for (std::size_t i = 0; i < fields.size(); ++i) positions.emplace(fields[i].key, i);
        }
        const auto [at, added] = positions.try_emplace(key, fields.size());
        if (added) {
            fields.emplace_back(bits, key, kind);
        } else {
            fields[at->second].kind = kind;
            fields[at->second].bits = bits;
        }
    }
};

// Items handed over in order, a few at a time: a vector whose front is dropped now and then.
template <class T>
class Queue {
public:
    // Where the next item pushed stands, counted from the first ever pushed.
    std::uint64_t end() const { return base_ + items_.size(); }
    std::size_t waiting() const { return items_.size() - head_; }
    template <class... Args>
    void push(Args&&... args) {
        items_.emplace_back(std::forward<Args>(args)...);
    }
    template <class It>
    void append(It first, It last) {
        items_.insert(items_.end(), first, last);
    }
    const T* at(std::uint64_t place) const { return items_.data() + (place - base_); }
    const T& front() const { return items_[head_]; }
    // Drops the front item, or `count` of them.
    void pop(std::size_t count = 1) {
        head_ += count;
        if (head_ >= kCompactFrom && head_ * 2 >= items_.size()) {
            items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
            base_ += head_;
            head_ = 0;
        }
    }

private:
    static constexpr std::size_t kCompactFrom = 4096;
    std::vector<T> items_;
    std::size_t head_ = 0;
    std::uint64_t base_ = 0;
};

}  // namespace

struct KeyedArchiver::State {
    KeyedArchiver& owner;
    plist::BinaryWriter writer;
    ArchiveKeys keyTexts;                // keys, each once
    // The writer's number of each entry of "$objects", by reference; kPending until it is added.
    static constexpr std::uint32_t kPending = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> entries;
    std::vector<ArchiveFrame> frames;    // the top level, then the objects being encoded
    std::size_t depth = 0;
    std::uint64_t serials = 1;
    // References of the arrays and dictionaries being encoded (a dictionary's keys and values in
    // turn), one list for each level of their nesting.
    std::vector<std::vector<std::uint32_t>> lists;
    std::size_t listDepth = 0;
    // Entries waiting to be added: a text (its copy and size) or a record (its place among the
    // fields waiting and their count).
    struct Waiting {
        Waiting(std::uint32_t entry, std::uint32_t size, const char* chars, std::uint64_t hash)
            : entry(entry), text(true), size(size), chars(chars), hash(hash) {}
        Waiting(std::uint32_t entry, std::uint32_t size, std::uint64_t at)
            : entry(entry), text(false), size(size), at(at) {}
        std::uint32_t entry;
        bool text;
        std::uint32_t size;
        const char* chars = nullptr;
        std::uint64_t at = 0;
        std::uint64_t hash = 0;   // of a text, as the writer takes it
    };
    static constexpr std::size_t kWaiting = 16;
    Queue<Waiting> waiting;
    Queue<ArchiveField> waitingFields;
    // Copies of the texts the writer is handed, which stay until it writes: it needs none of its own.
    plist::TextCopies textCopies;
    std::vector<std::uint32_t> recordNumbers;   // the keys' and values' numbers of the record being added
    // By key: the frame that set it last (by serial) and where it stands there.
    struct KeyPlace {
        std::uint64_t serial = 0;
        std::size_t position = 0;
    };
    std::vector<KeyPlace> keyPlaces;
    // By key: the writer's number of each key, + 1 (0 until written).
    std::vector<std::uint32_t> keyNumbers;
    // By key: the number set last for it with the writer's number (as added, and as queued, for the
    // look-ups started ahead), and the text set last for it with its entry. Most fields of a list's
    // records repeat the value of the record before (the folder, the revision, an md5, an empty
    // text): such a value is neither looked up nor added again.
    struct LastScalar {
        std::uint64_t bits = 0;
        std::uint32_t number = 0;
        bool known = false;
        FieldKind kind = FieldKind::Integer;   // an integer and a real may share their bits
        bool same(std::uint64_t otherBits, FieldKind otherKind) const {
            return known && bits == otherBits && kind == otherKind;
        }
    };
    std::vector<LastScalar> lastScalars, aheadScalars;
    struct LastText {
        std::string_view text;   // among textCopies
        std::uint32_t entry = 0;
        bool known = false;
    };
    std::vector<LastText> lastTexts;
    // The date set last, whose entry a date equal to it takes (a record's lastOpTime is mostly its
    // createDate).
    LastScalar lastDate;
    // Keys by their text, and the last ones by where the caller holds them (mostly literals).
    std::unordered_map<std::string_view, std::uint32_t> keys;
    struct HeldKey {
        const char* data = nullptr;
        std::size_t size = std::numeric_limits<std::size_t>::max();   // while unused
        std::uint32_t key = 0;
        std::uint64_t head = 0, tail = 0;   // endsOf() the text: the whole of a text of up to 16 bytes
    };
    std::array<HeldKey, 512> heldKeys{};
    std::uint32_t classKey, objectsKey, keysKey, timeKey, classNameKey, classesKey;
    std::uint32_t versionKey, archiverKey, topKey, objectsRootKey;   // of the document's root
    std::map<std::string, std::uint32_t, std::less<>> classRefs;
    std::uint32_t arrayClass = 0, dictionaryClass = 0, dateClass = 0;   // 0 until written
    // Every empty array, and every empty dictionary, is one entry.
    std::uint32_t emptyArray = 0, emptyDictionary = 0;
    struct KnownType {
        const std::type_info* type;
        std::string name;
        bool archivable;
        std::ptrdiff_t archivableAt;   // of the ArchivableObject within the Object: the same for every object of a type
        std::uint32_t classRef = 0;    // 0 until written
    };
    std::vector<KnownType> knownTypes;
    AddressNumbers objectRefs;
    std::vector<const Object*> encoding;   // objects whose encodeWithCoder is running
    std::vector<std::shared_ptr<Object>> retained;   // keeps encoded objects' addresses unique
    // Arrays and dictionaries by the address of their shared contents, kept alive (and so their
    // addresses unique) by `retainedValues`: a part shared in memory is written once.
    AddressNumbers containerRefs;
    std::vector<Value> retainedValues;
    bool failed = false;
    // The archive, once finished.
    bool finished = false;
    std::optional<Data> archive;

    explicit State(KeyedArchiver& owner) : owner(owner), frames(1) {
        frames[0].reset(serials);
        classKey = keyOf(kClassKey);
        objectsKey = keyOf("NS.objects");
        keysKey = keyOf("NS.keys");
        timeKey = keyOf("NS.time");
        classNameKey = keyOf("$classname");
        classesKey = keyOf("$classes");
        versionKey = keyOf("$version");
        archiverKey = keyOf("$archiver");
        topKey = keyOf("$top");
        objectsRootKey = keyOf("$objects");
        entries.push_back(text("$null"));
    }

    std::uint32_t keyOf(std::string_view key) {
        auto& held = heldKeys[mixedBits(reinterpret_cast<std::uintptr_t>(key.data()) ^ key.size()) % heldKeys.size()];
        const auto [head, tail] = endsOf(key);
        if (held.data == key.data() && held.size == key.size() && held.head == head && held.tail == tail &&
            (key.size() <= 16 || sameMiddle(key, keyTexts[held.key]))) {
            return held.key;
        }
        auto known = keys.find(key);
        if (known == keys.end()) {
            const auto index = keyTexts.add(key);
            known = keys.emplace(keyTexts[index], index).first;
            const std::size_t count = keyTexts.size();
            keyPlaces.resize(count);
            keyNumbers.resize(count);
            lastScalars.resize(count);
            aheadScalars.resize(count);
            lastTexts.resize(count);
        }
        held = HeldKey{key.data(), key.size(), known->second, head, tail};
        return known->second;
    }

    // The writer's number of a key, of a text, of a reference.
    std::uint32_t keyNumber(std::uint32_t key) {
        auto& number = keyNumbers[key];
        if (!number) {
            const auto made = writer.key(keyTexts[key]);
            if (!made) failed = true;
            number = static_cast<std::uint32_t>(made.value_or(0) + 1);
        }
        return number - 1;
    }
    std::uint32_t text(std::string_view value, std::uint64_t hash) {
        const auto made = writer.text(value, hash);
        if (!made) failed = true;
        return static_cast<std::uint32_t>(made.value_or(0));
    }
    std::uint32_t text(std::string_view value) {
        const std::string_view copy = textCopies.keep(value);
        return text(copy, plist::BinaryWriter::textHash(copy));
    }
    std::uint32_t uid(std::uint64_t entry) { return static_cast<std::uint32_t>(writer.uid(entry)); }

    ArchiveFrame& current() { return frames[depth]; }

    void set(std::uint32_t key, FieldKind kind, std::uint64_t bits) {
        ArchiveFrame& frame = current();
        if (frame.nested) {
            frame.set(key, kind, bits);
            return;
        }
        KeyPlace& place = keyPlaces[key];
        if (place.serial == frame.serial) {
            frame.fields[place.position].kind = kind;
            frame.fields[place.position].bits = bits;
            return;
        }
        place = KeyPlace{frame.serial, frame.fields.size()};
        frame.fields.emplace_back(bits, key, kind);
    }

    // A frame for the fields of an object within the current one.
    void enter() {
        current().nested = true;
        if (++depth == frames.size()) frames.emplace_back();
        current().reset(++serials);
    }

    // A new entry, or one whose number comes once it is added.
    std::uint32_t add(std::uint64_t number) {
        entries.push_back(static_cast<std::uint32_t>(number));
        return static_cast<std::uint32_t>(entries.size() - 1);
    }
    std::uint32_t pending() { return add(kPending); }

    // ---- Entries waiting

    // A text entry, added a few entries later; `copy`, when given, gets the text's copy.
    std::uint32_t textEntry(std::string_view value, std::string_view* copy = nullptr) {
        const auto entry = pending();
        const std::uint64_t hash = plist::BinaryWriter::textHash(value);
        writer.prefetchText(hash);
        const std::string_view kept = textCopies.keep(value);
        if (copy) *copy = kept;
        waiting.push(entry, static_cast<std::uint32_t>(kept.size()), kept.data(), hash);
        handOver();
        return entry;
    }
    // A text set for a key: one equal to the text set last for the key is that text's entry.
    std::uint32_t textEntry(std::uint32_t key, std::string_view value) {
        LastText& last = lastTexts[key];
        if (last.known && last.text == value) return last.entry;
        last.entry = textEntry(value, &last.text);
        last.known = true;
        return last.entry;
    }

    // A record of these fields, added a few entries later as `entry`.
    void recordEntry(std::uint32_t entry, const ArchiveField* fields, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const ArchiveField& field = fields[i];
            if (field.kind != FieldKind::Integer && field.kind != FieldKind::Real) continue;
            LastScalar& ahead = aheadScalars[field.key];
            if (ahead.same(field.bits, field.kind)) continue;
            ahead = LastScalar{field.bits, 0, true, field.kind};
            if (field.kind == FieldKind::Integer) writer.prefetchInteger(static_cast<std::int64_t>(field.bits));
            else writer.prefetchReal(std::bit_cast<double>(field.bits));
        }
        const std::uint64_t at = waitingFields.end();
        waitingFields.append(fields, fields + count);
        waiting.push(entry, static_cast<std::uint32_t>(count), at);
        handOver();
    }

    // The entries waiting longest, added while more than kWaiting wait.
    void handOver(std::size_t leaving = kWaiting) {
        while (waiting.waiting() > leaving) {
            const Waiting& next = waiting.front();
            if (next.text) {
                entries[next.entry] = text(std::string_view(next.chars, next.size), next.hash);
            } else {
                entries[next.entry] = record(waitingFields.at(next.at), next.size);
                waitingFields.pop(next.size);
            }
            waiting.pop();
        }
    }

    // The writer's number of a field's value.
    std::uint32_t number(const ArchiveField& field) {
        switch (field.kind) {
        case FieldKind::Reference: return uid(field.bits);
        case FieldKind::Integer:
        case FieldKind::Real: {
            LastScalar& last = lastScalars[field.key];
            if (!last.same(field.bits, field.kind)) {
                const auto made = field.kind == FieldKind::Integer ? writer.integer(static_cast<std::int64_t>(field.bits))
                                                                   : writer.real(std::bit_cast<double>(field.bits));
                last = LastScalar{field.bits, static_cast<std::uint32_t>(made), true, field.kind};
            }
            return last.number;
        }
        case FieldKind::Bool: return static_cast<std::uint32_t>(writer.boolean(field.bits != 0));
        case FieldKind::Written: return static_cast<std::uint32_t>(field.bits);
        }
        return 0;
    }

    // A record of these fields, added to the writer.
    std::uint32_t record(const ArchiveField* fields, std::size_t count) {
        // Every key and value first: no object is added between the record and its references.
        recordNumbers.resize(2 * count);
        for (std::size_t i = 0; i < count; ++i) {
            recordNumbers[i] = keyNumber(fields[i].key);
            recordNumbers[count + i] = number(fields[i]);
        }
        const auto self = writer.dictionary(count);
        const auto references = writer.referencesAt(self);
        for (std::size_t i = 0; i < 2 * count; ++i) writer.setReferenceAt(references, i, recordNumbers[i]);
        return static_cast<std::uint32_t>(self);
    }

    // An array of the writer's objects, every `step`th of `numbers` from `first`.
    std::uint32_t array(const std::uint32_t* numbers, std::size_t count, std::size_t step = 1, std::size_t first = 0) {
        const auto self = writer.array(count);
        const auto references = writer.referencesAt(self);
        for (std::size_t i = 0; i < count; ++i) writer.setReferenceAt(references, i, numbers[first + i * step]);
        return static_cast<std::uint32_t>(self);
    }

    std::uint32_t classRef(std::string_view name) {
        if (const auto known = classRefs.find(name); known != classRefs.end()) return known->second;
        const auto lineage = archivedClassNames(name);
        std::vector<std::uint32_t> names;
        names.reserve(lineage.size());
        for (const auto& ancestor : lineage) names.push_back(text(ancestor));
        const auto list = array(names.data(), names.size());
        const ArchiveField fields[] = {{text(name), classNameKey, FieldKind::Written}, {list, classesKey, FieldKind::Written}};
        const auto ref = add(record(fields, 2));
        classRefs.emplace(std::string(name), ref);
        return ref;
    }
    std::uint32_t classRef(std::uint32_t& known, std::string_view name) {
        if (!known) known = classRef(name);
        return known;
    }

    // Objects of the type: their class name (asked once a type), whether they are archived (the
    // dynamic type itself must be registered, as an unregistered subclass would read back as another
    // class, and archivable), and their class.
    KnownType& knownType(const Object& object) {
        const std::type_info& type = typeid(object);
        for (auto& known : knownTypes) {
            if (known.type == &type || *known.type == type) return known;
        }
        const std::string_view name = object.className();
        const auto& registry = ClassRegistry::instance();
        const auto* archivableObject = dynamic_cast<const ArchivableObject*>(&object);
        const bool archivable = archivableObject && !registry.nameOf(type).empty() && registry.canCreate(name);
        const std::ptrdiff_t at = archivableObject ? reinterpret_cast<const char*>(archivableObject) -
                                                         reinterpret_cast<const char*>(&object)
                                                   : 0;
        return knownTypes.emplace_back(KnownType{&type, std::string(name), archivable, at});
    }

    std::uint32_t objectRef(const std::shared_ptr<Object>& object) {
        const Object* address = object.get();
        if (std::find(encoding.begin(), encoding.end(), address) != encoding.end()) {   // a cycle could not be read back
            failed = true;
            return 0;
        }
        if (const auto known = objectRefs.find(address)) return static_cast<std::uint32_t>(*known);
        KnownType* known = &knownType(*address);
        if (!known->archivable) {
            failed = true;
            return 0;
        }
        const auto* archivableObject =
            reinterpret_cast<const ArchivableObject*>(reinterpret_cast<const char*>(address) + known->archivableAt);
        const auto ref = pending();
        retained.push_back(object);
        encoding.push_back(address);
        const auto objectClass = classRef(known->classRef, known->name);
        enter();
        set(classKey, FieldKind::Reference, objectClass);
        archivableObject->encodeWithCoder(owner);
        const auto& fields = current().fields;
        recordEntry(ref, fields.data(), fields.size());
        --depth;
        encoding.pop_back();
        objectRefs.insert(address, ref);
        return ref;
    }

    std::uint32_t dateRef(Date date) {
        const auto bits = std::bit_cast<std::uint64_t>(date.secondsSince1970 - kSecondsFrom1970To2001);
        if (lastDate.same(bits, FieldKind::Real)) return lastDate.number;
        const auto dateClassRef = classRef(dateClass, "NSDate");
        const auto ref = pending();
        const ArchiveField fields[] = {{dateClassRef, classKey, FieldKind::Reference}, {bits, timeKey, FieldKind::Real}};
        recordEntry(ref, fields, 2);
        lastDate = LastScalar{bits, ref, true, FieldKind::Real};
        return ref;
    }

    std::uint32_t dataRef(const Data& data) { return add(writer.data(data.data(), data.size())); }

    static constexpr std::size_t kObjectsAhead = 4, kPrefetchedBytes = 512;

    // What the archive holds, so that an array of many alike elements can make room for the rest
    // once its first is encoded.
    struct Growth {
        plist::BinaryWriter::Tally written;
        std::size_t entries, objectRefs, containerRefs;
    };
    Growth growth() const { return {writer.tally(), entries.size(), objectRefs.size(), containerRefs.size()}; }
    void reserveLike(const Growth& before, std::size_t more) {
        if (more < 16) return;
        const Growth now = growth();
        writer.reserveLike(before.written, more);
        entries.reserve(now.entries + more * (now.entries - before.entries));
        objectRefs.reserve(now.objectRefs + more * (now.objectRefs - before.objectRefs));
        containerRefs.reserve(now.containerRefs + more * (now.containerRefs - before.containerRefs));
        retained.reserve(retained.size() + more * (now.objectRefs - before.objectRefs));
    }

    // The list for the references of an array or dictionary at the next level of nesting.
    std::size_t takeList() {
        if (listDepth == lists.size()) lists.emplace_back();
        lists[listDepth].clear();
        return listDepth++;
    }
    // The record of an array or dictionary whose entries' references are in the list taken last,
    // given back.
    std::uint32_t containerRecord(std::uint32_t classRef, bool dictionary) {
        auto& list = lists[listDepth - 1];
        for (auto& entry : list) entry = uid(entry);
        const std::size_t count = dictionary ? list.size() / 2 : list.size();
        const auto step = dictionary ? 2 : 1;
        // A dictionary's keys, then its values.
        const auto first = array(list.data(), count, step);
        const auto second = dictionary ? array(list.data(), count, step, 1) : 0;
        const ArchiveField fields[] = {{uid(classRef), classKey, FieldKind::Written},
                                       {first, dictionary ? keysKey : objectsKey, FieldKind::Written},
                                       {second, objectsKey, FieldKind::Written}};
        --listDepth;
        return record(fields, dictionary ? 3 : 2);
    }

    // An array of `count` elements, element(i) giving the reference of each and objectAt(i) the object
    // it holds, if any.
    template <class Element, class ObjectAt>
    std::uint32_t arrayRef(std::size_t count, Element&& element, ObjectAt&& objectAt) {
        const auto slot = pending();
        const auto arrayClassRef = classRef(arrayClass, "NSArray");
        const std::size_t at = takeList();
        const Growth before = growth();
        for (std::size_t i = 0; i < count; ++i) {
            // The objects of a large array lie anywhere in memory: loaded a few ahead.
            if (i + kObjectsAhead < count) {
                if (const Object* later = objectAt(i + kObjectsAhead)) {
                    const char* const bytes = reinterpret_cast<const char*>(later);
                    for (std::size_t b = 0; b < kPrefetchedBytes; b += 64) __builtin_prefetch(bytes + b);
                    objectRefs.prefetch(later);
                }
            }
            const auto reference = element(i);
            lists[at].push_back(reference);
            if (i == 0) reserveLike(before, count - 1);
        }
        entries[slot] = containerRecord(arrayClassRef, false);
        return slot;
    }

    std::uint32_t objectsRef(const void* items, std::size_t count, AddressAt addressAt, ObjectAt objectAt) {
        if (count == 0 && emptyArray) return emptyArray;
        const auto slot = arrayRef(
            count,
            [&](std::size_t i) -> std::uint32_t {
                if (!addressAt(items, i)) return 0;
                return objectRef(objectAt(items, i));
            },
            [&](std::size_t i) { return addressAt(items, i); });
        if (count == 0) emptyArray = slot;
        return slot;
    }

    std::uint32_t ref(const Value& value) {
        switch (value.type()) {
        case Value::Type::Null: return 0;
        case Value::Type::Object: return objectRef(value.object());
        case Value::Type::Date: return dateRef(value.date());
        case Value::Type::Array: {
            const Array* elements = value.asArray();
            const std::size_t count = elements->size();
            if (count == 0 && emptyArray) return emptyArray;
            if (const auto known = containerRefs.find(elements)) return static_cast<std::uint32_t>(*known);
            const auto slot = arrayRef(
                count, [&](std::size_t i) { return ref((*elements)[i]); },
                [&](std::size_t i) { return (*elements)[i].isObject() ? (*elements)[i].object().get() : nullptr; });
            if (count == 0) emptyArray = slot;
            else shared(value, elements, slot);
            return slot;
        }
        case Value::Type::Dictionary: {
            const Dictionary* contents = value.asDictionary();
            const std::size_t count = contents->size();
            if (count == 0 && emptyDictionary) return emptyDictionary;
            if (const auto known = containerRefs.find(contents)) return static_cast<std::uint32_t>(*known);
            const auto slot = pending();
            const auto dictionaryClassRef = classRef(dictionaryClass, "NSDictionary");
            const std::size_t at = takeList();
            for (const auto& [key, element] : *contents) {
                const auto keyRef = textEntry(key);
                lists[at].push_back(keyRef);
                const auto elementRef = ref(element);
                lists[at].push_back(elementRef);
            }
            entries[slot] = containerRecord(dictionaryClassRef, true);
            if (count == 0) emptyDictionary = slot;
            else shared(value, contents, slot);
            return slot;
        }
        // Bools, numbers, texts and data are stored bare.
        case Value::Type::Bool: return add(writer.boolean(value.toBool()));
        case Value::Type::Integer: return add(writer.integer(value.toInt()));
        case Value::Type::Real: return add(writer.real(value.toDouble()));
        case Value::Type::Text: return textEntry(value.text());
        case Value::Type::Data: return dataRef(value.data());
        }
        return 0;
    }

    void shared(const Value& value, const void* contents, std::uint32_t slot) {
        containerRefs.insert(contents, slot);
        retainedValues.push_back(value);
    }

    // ---- Writing

    // The archive's document in binary form: the entries still waiting, "$top", "$objects" and the
    // root added last; nullopt when some part has no property-list form. Once.
    std::optional<Data> binary() {
        if (finished) return archive;
        finished = true;
        if (failed) return std::nullopt;
        handOver(0);
        const auto& topFields = frames[0].fields;
        const auto top = record(topFields.data(), topFields.size());
        const auto version = static_cast<std::uint32_t>(writer.integer(kArchiveVersion));
        const auto archiver = text(kArchiverName);
        const std::uint32_t rootKeys[] = {keyNumber(versionKey), keyNumber(archiverKey), keyNumber(topKey),
                                          keyNumber(objectsRootKey)};
        for (const auto number : entries) {
            if (number == kPending) failed = true;
        }
        if (failed) return std::nullopt;
        const auto objects = array(entries.data(), entries.size());
        const std::uint32_t rootValues[] = {version, archiver, top, objects};
        const auto root = writer.dictionary(4);
        for (std::size_t i = 0; i < 4; ++i) {
            writer.setReference(root, i, rootKeys[i]);
            writer.setReference(root, 4 + i, rootValues[i]);
        }
        Data bytes = writer.write(root);
        if (!bytes.empty()) archive = std::move(bytes);
        return archive;
    }
};

KeyedArchiver::KeyedArchiver() : s_(std::make_unique<State>(*this)) {}
KeyedArchiver::~KeyedArchiver() = default;

void KeyedArchiver::encodeBool(std::string_view key, bool value) { s_->set(s_->keyOf(key), FieldKind::Bool, value ? 1 : 0); }
void KeyedArchiver::encodeInt32(std::string_view key, std::int32_t value) { encodeInt64(key, value); }
void KeyedArchiver::encodeInt64(std::string_view key, std::int64_t value) {
    s_->set(s_->keyOf(key), FieldKind::Integer, static_cast<std::uint64_t>(value));
}
void KeyedArchiver::encodeDouble(std::string_view key, double value) {
    s_->set(s_->keyOf(key), FieldKind::Real, std::bit_cast<std::uint64_t>(value));
}
void KeyedArchiver::encodeText(std::string_view key, const std::string& value) {
    const auto keyNumber = s_->keyOf(key);
    s_->set(keyNumber, FieldKind::Reference, s_->textEntry(keyNumber, value));
}
// The value first, then its field: encoding a value may add and leave frames.
void KeyedArchiver::encodeData(std::string_view key, const Data& value) {
    const auto ref = s_->dataRef(value);
    s_->set(s_->keyOf(key), FieldKind::Reference, ref);
}
void KeyedArchiver::encodeDate(std::string_view key, Date value) {
    const auto ref = s_->dateRef(value);
    s_->set(s_->keyOf(key), FieldKind::Reference, ref);
}
void KeyedArchiver::encodeDate(std::string_view key, const std::optional<Date>& value) {
    const auto ref = value ? s_->dateRef(*value) : 0;
    s_->set(s_->keyOf(key), FieldKind::Reference, ref);
}
void KeyedArchiver::encodeObject(std::string_view key, const std::shared_ptr<Object>& object) {
    const auto ref = object ? s_->objectRef(object) : 0;
    s_->set(s_->keyOf(key), FieldKind::Reference, ref);
}
void KeyedArchiver::encodeObjectList(std::string_view key, const void* items, std::size_t count, AddressAt addressAt,
                                     ObjectAt objectAt) {
    const auto ref = s_->objectsRef(items, count, addressAt, objectAt);
    s_->set(s_->keyOf(key), FieldKind::Reference, ref);
}
void KeyedArchiver::encodeValue(std::string_view key, const Value& value) {
    const auto ref = s_->ref(value);
    s_->set(s_->keyOf(key), FieldKind::Reference, ref);
}

std::optional<Data> KeyedArchiver::finish(plist::Format format) const {
    auto bytes = s_->binary();
    if (!bytes || format == plist::Format::Binary) return bytes;
    // The other formats hold the same document.
    const auto document = plist::parse(*bytes);
    Data other = document ? plist::serialize(*document, format) : Data{};
    if (other.empty()) return std::nullopt;
    return other;
}

std::optional<Data> KeyedArchiver::archivedData(const Value& root, plist::Format format) {
    KeyedArchiver archiver;
    archiver.encodeValue(kRootKey, root);
    return archiver.finish(format);
}

bool KeyedArchiver::archiveToFile(const std::string& path, const Value& root) {
    const auto bytes = archivedData(root);
    return bytes && fs::writeAtomically(path, *bytes);
}

// ---- KeyedUnarchiver

struct KeyedUnarchiver::State {
    // What decoding a reference gave, and how many values it expands to (maxExpandedValues()).
    struct Decoded {
        Value value;
        std::uint64_t size = 1;
    };
    // Plain containers at this level and deeper are read strictly, and shared records there once.
    static constexpr int kStrict = std::numeric_limits<int>::max();

    KeyedUnarchiver& owner;
    Value archive;                                // owns everything the pointers below point into
    const Array* objects = nullptr;
    std::optional<std::vector<std::string>> classes;   // none: any archivable class
    std::vector<std::string> lookupClasses;       // accepted by the typed lookups under way
    int keepIntactDepth = 0;
    std::vector<const Dictionary*> frames;        // the top level, then the objects being decoded
    std::vector<std::uint64_t> frameSizes;        // what each frame's lookups expanded to
    std::unordered_map<std::uint64_t, Decoded> records;   // decoded records by reference, for shared objects
    std::unordered_set<std::uint64_t> inProgress;
    std::uint64_t limit = 0;
    std::size_t skipped = 0;
    int depth = 0;
    bool failed = false;
    bool tooLarge = false;

    explicit State(KeyedUnarchiver& owner) : owner(owner) {}

    Decoded fail() {
        failed = true;
        return {};
    }

    static std::uint64_t add(std::uint64_t a, std::uint64_t b) {
        return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
    }

    // Counts `size` into a total; false (and the archive failed for good) when it passes the limit.
    bool count(std::uint64_t& total, std::uint64_t size) {
        total = add(total, size);
        if (total <= limit) return true;
        tooLarge = failed = true;
        return false;
    }

    static std::uint64_t leafSize(const Value& value) {
        if (value.isText()) return add(1, value.text().size());
        if (value.isData()) return add(1, value.data().size());
        return 1;
    }

    bool accepts(const std::string& name) const {
        const auto& registry = ClassRegistry::instance();
        if (!registry.canCreateArchivable(name)) return false;
        if (!classes) return true;
        for (const auto* list : {&*classes, &lookupClasses}) {
            for (const auto& accepted : *list) {
                if (registry.isSubclass(name, accepted)) return true;
            }
        }
        return false;
    }

    const Dictionary* record(const Value& ref) const {
        const auto index = plist::uidOf(ref);
        return index && *index < objects->size() ? (*objects)[*index].asDictionary() : nullptr;
    }

    // The value of a reference, read at plain-container `level`.
    Decoded valueAt(std::uint64_t index, int level) {
        if (failed) return {};
        if (index == 0) return {};   // "$null"
        if (index >= objects->size()) return fail();
        const Value& entry = (*objects)[index];
        switch (entry.type()) {
        case Value::Type::Bool:
        case Value::Type::Integer:
        case Value::Type::Real:
        case Value::Type::Text:
        case Value::Type::Data: return {entry, leafSize(entry)};
        case Value::Type::Dictionary: break;
        default: return fail();   // also a damaged entry of "$objects", read as null
        }
        // Records read where damaged elements are left out depend on where they are read.
        const bool shared = level > keepIntactDepth;
        if (shared) {
            if (auto it = records.find(index); it != records.end()) return it->second;
        }
        if (inProgress.count(index) || depth >= kMaxNesting) return fail();
        inProgress.insert(index);
        ++depth;
        Decoded decoded = decodeRecord(entry.dictionary(), level);
        --depth;
        inProgress.erase(index);
        if (failed) return {};
        if (shared) records.emplace(index, decoded);
        return decoded;
    }

    // Elements of an array of references, read at `level`; nullopt when the archive failed. With
    // `keepIntact`, a damaged element is marked in `kept` instead, and reading goes on.
    std::optional<std::vector<Decoded>> elements(const Value& refs, int level, bool keepIntact, std::vector<bool>& kept) {
        const auto* array = refs.asArray();
        if (!array) return std::nullopt;
        std::vector<Decoded> values;
        values.reserve(array->size());
        for (const auto& ref : *array) {
            const auto index = plist::uidOf(ref);
            Decoded value = index ? valueAt(*index, level) : fail();
            const bool damaged = failed;
            if (damaged) {
                if (!keepIntact) return std::nullopt;
                // An element that expands too far by itself is left out like a damaged one; it
                // does not count into its container.
                failed = tooLarge = false;
            }
            kept.push_back(!damaged);
            values.push_back(std::move(value));
        }
        return values;
    }

    Decoded decodeRecord(const Dictionary& fields, int level) {
        const Dictionary* classRecord = record(fields.at(kClassKey));
        const auto name = classRecord ? classRecord->at("$classname").asText() : std::nullopt;
        if (!name) return fail();
        // Elements of plain containers at the kept-intact levels are left out when damaged.
        const bool keepIntact = level <= keepIntactDepth;
        const int inner = level == kStrict ? kStrict : level + 1;

        if (isOneOf(*name, "NSArray", "NSMutableArray")) {
            std::vector<bool> kept;
            auto values = elements(fields.at("NS.objects"), inner, keepIntact, kept);
            if (!values) return fail();
            Array array;
            array.reserve(values->size());
            std::uint64_t size = 1;
            for (std::size_t i = 0; i < values->size(); ++i) {
                if (!kept[i]) {
                    ++skipped;
                    continue;
                }
                if (!count(size, (*values)[i].size)) return {};
                array.push_back(std::move((*values)[i].value));
            }
            return {Value(std::move(array)), size};
        }
        if (isOneOf(*name, "NSDictionary", "NSMutableDictionary")) {
            std::vector<bool> keysKept, valuesKept;
            auto keys = elements(fields.at("NS.keys"), inner, keepIntact, keysKept);
            auto values = keys ? elements(fields.at("NS.objects"), inner, keepIntact, valuesKept) : std::nullopt;
            if (!values || keys->size() != values->size()) return fail();
            std::vector<Dictionary::Entry> entries;
            entries.reserve(keys->size());
            std::uint64_t size = 1;
            for (std::size_t i = 0; i < keys->size(); ++i) {
                // Only text keys have a Value form.
                if (!keysKept[i] || !valuesKept[i] || !(*keys)[i].value.isText()) {
                    if (!keepIntact) return fail();
                    ++skipped;
                    continue;
                }
                if (!count(size, add((*keys)[i].size, (*values)[i].size))) return {};
                entries.emplace_back((*keys)[i].value.text(), std::move((*values)[i].value));
            }
            auto dictionary = plist::dictionaryOfUniqueKeys(std::move(entries), keepIntact, skipped);
            if (!dictionary) return fail();
            return {Value(std::move(*dictionary)), size};
        }
        if (*name == "NSDate") {
            const Value& time = fields.at("NS.time");
            if (!time.isReal() && !time.isInteger()) return fail();
            return {Value(Date{time.toDouble() + kSecondsFrom1970To2001})};
        }
        if (isOneOf(*name, "NSString", "NSMutableString")) {
            const Value& text = fields.at("NS.string");
            return text.isText() ? Decoded{text, leafSize(text)} : fail();
        }
        if (isOneOf(*name, "NSData", "NSMutableData")) {
            const Value& data = fields.at("NS.data");
            return data.isData() ? Decoded{data, leafSize(data)} : fail();
        }
        if (*name == "NSNull") return {};

        // Only a class the read accepts is created: a constructor may have effects (a view must be
        // made on the main thread), so a file must not choose what runs.
        if (!accepts(*name)) return fail();
        auto object = std::dynamic_pointer_cast<ArchivableObject>(ClassRegistry::instance().create(*name));
        if (!object) return fail();
        frames.push_back(&fields);
        frameSizes.push_back(1);
        const bool accepted = object->initWithCoder(owner);
        const std::uint64_t size = frameSizes.back();
        frames.pop_back();
        frameSizes.pop_back();
        if (!accepted || failed) return fail();
        return {Value(std::shared_ptr<Object>(std::move(object))), size};
    }

    // The value of a key of the current frame: references resolved, bare scalars as they are.
    Value lookup(std::string_view key) {
        if (failed) return Value();
        const Value* raw = frames.back()->find(key);
        if (!raw) return Value();
        // At the top level the value read is level 1; inside an object everything is strict.
        const int level = frames.size() == 1 ? 1 : kStrict;
        Decoded decoded;
        if (auto index = plist::uidOf(*raw)) {
            decoded = valueAt(*index, level);
        } else if (raw->isArray() || raw->isDictionary()) {
            decoded = fail();
        } else {
            decoded = {*raw, leafSize(*raw)};
        }
        if (failed || !count(frameSizes.back(), decoded.size)) return Value();
        return std::move(decoded.value);
    }
};

KeyedUnarchiver::KeyedUnarchiver(const Data& bytes, ArchiveReading reading) : KeyedUnarchiver(bytes) {
    s_->classes = std::move(reading.classes);
    s_->keepIntactDepth = reading.keepIntactDepth;
}

ParsedArchive ParsedArchive::of(const Data& bytes) {
    // A damaged entry of "$objects", or a damaged reference in a record's list of references,
    // reads as null, so that only what refers to it is damaged.
    return {plist::parseKeepingIntact(bytes, {1, plist::IntactLevels::kAll}), bytes.size()};
}

KeyedUnarchiver::KeyedUnarchiver(ParsedArchive parsed, ArchiveReading reading)
    : KeyedUnarchiver(std::move(parsed)) {
    s_->classes = std::move(reading.classes);
    s_->keepIntactDepth = reading.keepIntactDepth;
}

KeyedUnarchiver::KeyedUnarchiver(const Data& bytes) : KeyedUnarchiver(ParsedArchive::of(bytes)) {}

KeyedUnarchiver::KeyedUnarchiver(ParsedArchive archive) : s_(std::make_unique<State>(*this)) {
    auto& parsed = archive.document;
    const Dictionary* root = parsed ? parsed->asDictionary() : nullptr;
    const Value* objects = root ? root->find("$objects") : nullptr;
    const Value* top = root ? root->find("$top") : nullptr;
    const bool valid = root && root->at("$archiver") == Value(kArchiverName) &&
                       root->at("$version") == Value(kArchiveVersion) && objects && objects->asArray() &&
                       !objects->array().empty() && objects->array().front() == Value("$null") && top &&
                       top->asDictionary();
    if (!valid) {
        s_->failed = true;
        return;
    }
    // Moving the parsed value keeps its shared contents where they are.
    s_->archive = std::move(*parsed);
    s_->objects = s_->archive["$objects"].asArray();
    s_->frames.push_back(s_->archive["$top"].asDictionary());
    s_->frameSizes.push_back(0);
    s_->limit = maxExpandedValues(archive.size);
}

KeyedUnarchiver::~KeyedUnarchiver() = default;

bool KeyedUnarchiver::failed() const { return s_->failed; }
void KeyedUnarchiver::fail() { s_->failed = true; }
std::size_t KeyedUnarchiver::skipped() const { return s_->skipped; }

bool KeyedUnarchiver::containsKey(std::string_view key) const {
    return !s_->failed && s_->frames.back()->contains(key);
}

bool KeyedUnarchiver::decodeBool(std::string_view key) {
    const Value value = s_->lookup(key);
    if (!value.isNull() && !value.isNumber()) s_->fail();
    return value.toBool();
}

std::int32_t KeyedUnarchiver::decodeInt32(std::string_view key) {
    const auto value = decodeInt64(key);
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::int64_t KeyedUnarchiver::decodeInt64(std::string_view key) {
    const Value value = s_->lookup(key);
    if (!value.isNull() && !value.isNumber()) s_->fail();
    return s_->failed ? 0 : value.toInt();
}

double KeyedUnarchiver::decodeDouble(std::string_view key) {
    const Value value = s_->lookup(key);
    if (!value.isNull() && !value.isNumber()) s_->fail();
    return s_->failed ? 0 : value.toDouble();
}

std::optional<std::string> KeyedUnarchiver::decodeText(std::string_view key) {
    Value value = s_->lookup(key);
    if (value.isText()) return value.text();
    if (!value.isNull()) s_->fail();
    return std::nullopt;
}

std::optional<Data> KeyedUnarchiver::decodeData(std::string_view key) {
    Value value = s_->lookup(key);
    if (value.isData()) return value.data();
    if (!value.isNull()) s_->fail();
    return std::nullopt;
}

std::optional<Date> KeyedUnarchiver::decodeDate(std::string_view key) {
    Value value = s_->lookup(key);
    if (value.isDate()) return value.date();
    if (!value.isNull()) s_->fail();
    return std::nullopt;
}

Value KeyedUnarchiver::decodeValue(std::string_view key) { return s_->lookup(key); }

std::shared_ptr<Object> KeyedUnarchiver::decodeObject(std::string_view key) { return decodeObjectAccepting(key, {}); }

std::shared_ptr<Object> KeyedUnarchiver::decodeObjectAccepting(std::string_view key, std::string_view acceptedClass) {
    if (!acceptedClass.empty()) s_->lookupClasses.emplace_back(acceptedClass);
    Value value = s_->lookup(key);
    if (!acceptedClass.empty()) s_->lookupClasses.pop_back();
    if (value.isObject()) return value.object();
    if (!value.isNull()) s_->fail();
    return nullptr;
}

namespace {

std::optional<Value> unarchiveWith(KeyedUnarchiver& unarchiver, std::string_view key, std::size_t* skipped) {
    if (skipped) *skipped = 0;
    if (!unarchiver.containsKey(key)) return std::nullopt;
    Value value = unarchiver.decodeValue(key);
    if (skipped) *skipped = unarchiver.skipped();
    if (unarchiver.failed()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<Value> KeyedUnarchiver::unarchive(const Data& bytes, const ArchiveReading& reading, std::string_view key,
                                                std::size_t* skipped) {
    KeyedUnarchiver unarchiver(bytes, reading);
    return unarchiveWith(unarchiver, key, skipped);
}

std::optional<Value> KeyedUnarchiver::unarchive(ParsedArchive parsed, const ArchiveReading& reading, std::string_view key,
                                                std::size_t* skipped) {
    KeyedUnarchiver unarchiver(std::move(parsed), reading);
    return unarchiveWith(unarchiver, key, skipped);
}

namespace {

// The archive of a file. One the app keeps in its home that cannot be read, whose bytes are no
// keyed archive (cut, emptied, written over), or whose value is damaged within, is set aside, so
// that what is written next takes its place; when damaged entries were left out and the rest is
// read, a copy is set aside and the file stays until it is written anew. A reader that sets a
// damaged file aside itself is left to do so.
std::optional<Value> unarchiveStored(const std::string& path, const ArchiveReading* reading, std::string_view key,
                                     std::size_t* skipped) {
    if (skipped) *skipped = 0;
    const bool stored = Sandbox::holds(path);
    if (stored && fs::setAsideUnusable(path, "keyed archive")) return std::nullopt;
    const auto bytes = fs::readFile(path);
    if (!bytes) return std::nullopt;
    KeyedUnarchiver unarchiver = reading ? KeyedUnarchiver(*bytes, *reading) : KeyedUnarchiver(*bytes);
    const bool tell = stored && !(reading && reading->readerSetsAside);
    if (unarchiver.failed() && tell) {
        fs::setAsideDamaged(path, "keyed archive", "not a keyed archive");
        return std::nullopt;
    }
    std::size_t left = 0;
    auto value = unarchiveWith(unarchiver, key, &left);
    if (skipped) *skipped = left;
    if (tell && unarchiver.failed())
        fs::setAsideDamaged(path, "keyed archive", "its value is damaged");
    else if (tell && left > 0)
        fs::keepDamagedCopy(path, "keyed archive", std::to_string(left) + " damaged entries were left out");
    return value;
}

}  // namespace

std::optional<Value> KeyedUnarchiver::unarchiveFile(const std::string& path, const ArchiveReading& reading,
                                                    std::string_view key, std::size_t* skipped) {
    return unarchiveStored(path, &reading, key, skipped);
}

std::optional<Value> KeyedUnarchiver::unarchive(const Data& bytes, std::string_view key) {
    KeyedUnarchiver unarchiver(bytes);
    return unarchiveWith(unarchiver, key, nullptr);
}

std::optional<Value> KeyedUnarchiver::unarchiveFile(const std::string& path, std::string_view key) {
    return unarchiveStored(path, nullptr, key, nullptr);
}

bool writeArrayToArchiveFile(const std::string& path, const Array& array) {
    return KeyedArchiver::archiveToFile(path, Value(array));
}

namespace {

std::optional<Array> arrayOf(std::optional<Value> root) {
    if (!root || !root->isArray()) return std::nullopt;
    return std::move(root->array());
}

}  // namespace

std::optional<Array> readArrayFromArchiveFile(const std::string& path, const ArchiveReading& reading) {
    return arrayOf(KeyedUnarchiver::unarchiveFile(path, reading));
}

std::optional<Array> readArrayFromArchiveFile(const std::string& path) {
    return arrayOf(KeyedUnarchiver::unarchiveFile(path));
}

void ArchivedURL::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeValue("NS.base", Value());
    coder.encodeText("NS.relative", url);
}

bool ArchivedURL::initWithCoder(KeyedUnarchiver& coder) {
    auto relative = coder.decodeText("NS.relative");
    if (!relative) return false;
    url = std::move(*relative);
    return true;
}

CV_REGISTER_CLASS(ArchivedURL, "NSURL", "NSObject");

}  // namespace platform
