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

}  // namespace

// ---- KeyedArchiver

std::vector<std::string> archivedClassNames(std::string_view name) {
    auto lineage = ClassRegistry::instance().lineage(name);
    if (lineage.back() != Object::kRootClassName) lineage.emplace_back(Object::kRootClassName);
    return lineage;
}

// The archive is kept flat while it is encoded and handed to the binary writer in one pass, without a
// tree of values: "$objects" is a table of entries, each a bare value or a record; the fields of a
// record stand together in one array, the reference lists of fields in another, and texts are
// copied into blocks that never move. Writing is linear in the objects, and an object's fields cost
// no allocation of their own.
namespace {

// Texts and data copied into blocks that never move, so that their views stay valid.
class ArchiveTexts {
public:
    // `hash`: the binary writer's hash of the text, where it is looked up there.
    std::uint32_t add(std::string_view text, std::uint64_t hash = 0) {
        if (text.size() > left_) {
            const std::size_t size = std::max(kBlock, text.size());
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
            next_ = blocks_.back().get();
            left_ = size;
        }
        if (!text.empty()) std::memcpy(next_, text.data(), text.size());
        views_.emplace_back(next_, text.size());
        hashes_.push_back(hash);
        next_ += text.size();
        left_ -= text.size();
        return static_cast<std::uint32_t>(views_.size() - 1);
    }
    std::string_view operator[](std::uint64_t index) const { return views_[index]; }
    std::uint64_t hash(std::uint64_t index) const { return hashes_[index]; }
    std::size_t size() const { return views_.size(); }
    void reserve(std::size_t texts) {
        views_.reserve(texts);
        hashes_.reserve(texts);
    }

private:
    static constexpr std::size_t kBlock = 64 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::string_view> views_;
    std::vector<std::uint64_t> hashes_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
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

enum class FieldKind : std::uint8_t { Reference, Integer, Real, Bool, Text, References, Texts };

// Built in place (emplace_back), not copied from a temporary: a copy reads back as one 16-byte load
// what was just stored in three parts, which stalls.
struct ArchiveField {
    ArchiveField(std::uint64_t bits, std::uint32_t key, FieldKind kind) : bits(bits), key(key), kind(kind) {}
    std::uint64_t bits;   // a reference, an integer or a real's bits; a text; where a list starts (its length, then its items)
    std::uint32_t key;    // among the archive's keys
    FieldKind kind;
};

enum class EntryKind : std::uint8_t { Pending, Text, Data, Integer, Real, Bool, Record };

struct ArchiveEntry {
    ArchiveEntry() = default;
    ArchiveEntry(EntryKind kind, std::uint32_t count, std::uint64_t bits, bool repeated = false)
        : kind(kind), repeated(repeated), count(count), bits(bits) {}
    EntryKind kind = EntryKind::Pending;
    bool repeated = false;     // a text equal to the one set last for its key
    std::uint32_t count = 0;   // a record's fields; a text's key + 1 when it was set for one
    std::uint64_t bits = 0;    // a value's bits; a text or data; where a record's fields start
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

}  // namespace

struct KeyedArchiver::State {
    KeyedArchiver& owner;
    ArchiveTexts texts;                  // texts and data of entries and fields
    ArchiveTexts keyTexts;               // keys, each once
    std::vector<ArchiveEntry> objects;   // "$objects"
    std::vector<ArchiveField> fields;    // the records' fields, each record's together
    std::vector<std::uint64_t> lists;    // reference lists of fields, and lists of texts
    std::vector<ArchiveFrame> frames;    // the top level, then the objects being encoded
    std::size_t depth = 0;
    std::uint64_t serials = 1;
    // By key: the frame that set it last (by serial) and where it stands there.
    struct KeyPlace {
        std::uint64_t serial = 0;
        std::size_t position = 0;
    };
    std::vector<KeyPlace> keyPlaces;
    // By key: the text set last for it, or kNoText.
    static constexpr std::uint32_t kNoText = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> lastTexts;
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
    std::map<std::string, std::uint64_t, std::less<>> classRefs;
    std::uint64_t arrayClass = 0, dictionaryClass = 0, dateClass = 0;   // 0 until written
    struct KnownType {
        const std::type_info* type;
        std::string name;
        bool archivable;
        std::uint64_t classRef = 0;   // 0 until written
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
        addText("$null");
    }

    std::uint32_t keyOf(std::string_view key) {
        auto& held = heldKeys[mixedBits(reinterpret_cast<std::uintptr_t>(key.data()) ^ key.size()) % heldKeys.size()];
        const auto [head, tail] = endsOf(key);
        if (held.data == key.data() && held.size == key.size() && held.head == head && held.tail == tail &&
            (key.size() <= 16 || keyTexts[held.key] == key)) {
            return held.key;
        }
        auto known = keys.find(key);
        if (known == keys.end()) {
            const auto index = keyTexts.add(key);
            known = keys.emplace(keyTexts[index], index).first;
        }
        held = HeldKey{key.data(), key.size(), known->second, head, tail};
        return known->second;
    }

    ArchiveFrame& current() { return frames[depth]; }

    void set(std::uint32_t key, FieldKind kind, std::uint64_t bits) {
        ArchiveFrame& frame = current();
        if (frame.nested) {
            frame.set(key, kind, bits);
            return;
        }
        if (key >= keyPlaces.size()) keyPlaces.resize(keyTexts.size());
        KeyPlace& place = keyPlaces[key];
        if (place.serial == frame.serial) {
            frame.fields[place.position].kind = kind;
            frame.fields[place.position].bits = bits;
            return;
        }
        place = KeyPlace{frame.serial, frame.fields.size()};
        frame.fields.emplace_back(bits, key, kind);
    }
    void set(std::string_view key, FieldKind kind, std::uint64_t bits) { set(keyOf(key), kind, bits); }

    // A frame for the fields of an object within the current one.
    void enter() {
        current().nested = true;
        if (++depth == frames.size()) frames.emplace_back();
        current().reset(++serials);
    }

    std::uint64_t add(EntryKind kind, std::uint64_t bits) {
        objects.emplace_back(kind, 0, bits);
        return objects.size() - 1;
    }
    std::uint64_t add(const ArchiveEntry& record) {
        objects.push_back(record);
        return objects.size() - 1;
    }
    // A text entry, with the binary writer's hash of it.
    std::uint64_t addText(std::string_view text) {
        objects.emplace_back(EntryKind::Text, 0, texts.add(text, plist::BinaryWriter::textHash(text)));
        return objects.size() - 1;
    }
    // A text set for a key: one equal to the text set last for the key (an md5 or an empty text
    // alike through a list's records) is neither copied nor hashed again, and is written with the
    // number the writer gave that one.
    std::uint64_t addText(std::string_view text, std::uint32_t key) {
        if (key >= lastTexts.size()) lastTexts.resize(keyTexts.size(), kNoText);
        std::uint32_t& last = lastTexts[key];
        const bool repeated = last != kNoText && texts[last] == text;
        if (!repeated) last = texts.add(text, plist::BinaryWriter::textHash(text));
        objects.emplace_back(EntryKind::Text, key + 1, last, repeated);
        return objects.size() - 1;
    }

    // A record of these fields.
    template <class Fields>
    ArchiveEntry record(const Fields& recordFields) {
        const auto first = fields.size();
        fields.insert(fields.end(), std::begin(recordFields), std::end(recordFields));
        return ArchiveEntry{EntryKind::Record, static_cast<std::uint32_t>(fields.size() - first), first};
    }
    ArchiveEntry record(std::initializer_list<ArchiveField> recordFields) {
        return record<std::initializer_list<ArchiveField>>(recordFields);
    }

    std::uint64_t classRef(std::string_view name) {
        if (const auto known = classRefs.find(name); known != classRefs.end()) return known->second;
        const auto lineage = archivedClassNames(name);
        const auto first = lists.size();
        lists.push_back(lineage.size());
        for (const auto& ancestor : lineage) lists.push_back(texts.add(ancestor));
        const auto ref = add(record({ArchiveField{texts.add(name), classNameKey, FieldKind::Text},
                                     ArchiveField{first, classesKey, FieldKind::Texts}}));
        classRefs.emplace(std::string(name), ref);
        return ref;
    }
    std::uint64_t classRef(std::uint64_t& known, std::string_view name) {
        if (!known) known = classRef(name);
        return known;
    }

    // Objects of the type: their class name (asked once a type), whether they are archived (the
    // dynamic type itself must be registered, as an unregistered subclass would read back as another
    // class), and their class.
    KnownType& knownType(const Object& object) {
        const std::type_info& type = typeid(object);
        for (auto& known : knownTypes) {
            if (known.type == &type || *known.type == type) return known;
        }
        const std::string_view name = object.className();
        const auto& registry = ClassRegistry::instance();
        const bool archivable = !registry.nameOf(type).empty() && registry.canCreate(name);
        return knownTypes.emplace_back(KnownType{&type, std::string(name), archivable});
    }

    std::uint64_t objectRef(const std::shared_ptr<Object>& object) {
        const Object* address = object.get();
        if (std::find(encoding.begin(), encoding.end(), address) != encoding.end()) {   // a cycle could not be read back
            failed = true;
            return 0;
        }
        if (const auto known = objectRefs.find(address)) return *known;
        const auto* archivableObject = dynamic_cast<const ArchivableObject*>(address);
        KnownType* known = archivableObject ? &knownType(*address) : nullptr;
        if (!known || !known->archivable) {
            failed = true;
            return 0;
        }
        const auto ref = add(EntryKind::Pending, 0);
        retained.push_back(object);
        encoding.push_back(address);
        const auto objectClass = classRef(known->classRef, known->name);
        enter();
        set(classKey, FieldKind::Reference, objectClass);
        archivableObject->encodeWithCoder(owner);
        objects[ref] = record(current().fields);
        --depth;
        encoding.pop_back();
        objectRefs.insert(address, ref);
        return ref;
    }

    std::uint64_t dateRef(Date date) {
        const auto dateClassRef = classRef(dateClass, "NSDate");
        return add(record({ArchiveField{dateClassRef, classKey, FieldKind::Reference},
                           ArchiveField{std::bit_cast<std::uint64_t>(date.secondsSince1970 - kSecondsFrom1970To2001), timeKey, FieldKind::Real}}));
    }

    static constexpr std::size_t kObjectsAhead = 4, kPrefetchedBytes = 512;

    // What the tables hold, so that an array of many alike elements can make room for the rest once
    // its first is encoded.
    struct Growth {
        std::size_t objects, fields, lists, texts, objectRefs, containerRefs;
    };
    Growth growth() const {
        return {objects.size(), fields.size(), lists.size(), texts.size(), objectRefs.size(), containerRefs.size()};
    }
    void reserveLike(const Growth& before, std::size_t more) {
        if (more < 16) return;
        const Growth now = growth();
        objects.reserve(now.objects + more * (now.objects - before.objects));
        fields.reserve(now.fields + more * (now.fields - before.fields));
        lists.reserve(now.lists + more * (now.lists - before.lists));
        texts.reserve(now.texts + more * (now.texts - before.texts));
        objectRefs.reserve(now.objectRefs + more * (now.objectRefs - before.objectRefs));
        containerRefs.reserve(now.containerRefs + more * (now.containerRefs - before.containerRefs));
    }

    std::uint64_t ref(const Value& value) {
        switch (value.type()) {
        case Value::Type::Null: return 0;
        case Value::Type::Object: return objectRef(value.object());
        case Value::Type::Date: return dateRef(value.date());
        case Value::Type::Array: {
            const Array* elements = value.asArray();
            if (const auto known = containerRefs.find(elements)) return *known;
            const auto slot = add(EntryKind::Pending, 0);
            const auto arrayClassRef = classRef(arrayClass, "NSArray");
            const std::size_t count = elements->size(), first = lists.size();
            lists.resize(first + 1 + count);
            lists[first] = count;
            const Growth before = growth();
            for (std::size_t i = 0; i < count; ++i) {
                // The objects of a large array lie anywhere in memory: loaded a few ahead.
                if (i + kObjectsAhead < count && (*elements)[i + kObjectsAhead].isObject()) {
                    const char* const later = reinterpret_cast<const char*>((*elements)[i + kObjectsAhead].object().get());
                    for (std::size_t at = 0; at < kPrefetchedBytes; at += 64) __builtin_prefetch(later + at);
                    objectRefs.prefetch(later);
                }
                const auto element = ref((*elements)[i]);
                lists[first + 1 + i] = element;
                if (i == 0) reserveLike(before, count - 1);
            }
            objects[slot] = record({ArchiveField{arrayClassRef, classKey, FieldKind::Reference},
                                    ArchiveField{first, objectsKey, FieldKind::References}});
            shared(value, elements, slot);
            return slot;
        }
        case Value::Type::Dictionary: {
            const Dictionary* entries = value.asDictionary();
            if (const auto known = containerRefs.find(entries)) return *known;
            const auto slot = add(EntryKind::Pending, 0);
            const auto dictionaryClassRef = classRef(dictionaryClass, "NSDictionary");
            // The keys' list, then the values'.
            const std::size_t count = entries->size(), first = lists.size(), values = first + 1 + count;
            lists.resize(first + 2 * (1 + count));
            lists[first] = lists[values] = count;
            std::size_t i = 0;
            for (const auto& [key, element] : *entries) {
                const auto keyRef = addText(key);
                lists[first + 1 + i] = keyRef;
                const auto elementRef = ref(element);
                lists[values + 1 + i] = elementRef;
                ++i;
            }
            objects[slot] = record({ArchiveField{dictionaryClassRef, classKey, FieldKind::Reference},
                                    ArchiveField{first, keysKey, FieldKind::References},
                                    ArchiveField{values, objectsKey, FieldKind::References}});
            shared(value, entries, slot);
            return slot;
        }
        // Bools, numbers, texts and data are stored bare.
        case Value::Type::Bool: return add(EntryKind::Bool, value.toBool() ? 1u : 0u);
        case Value::Type::Integer: return add(EntryKind::Integer, static_cast<std::uint64_t>(value.toInt()));
        case Value::Type::Real: return add(EntryKind::Real, std::bit_cast<std::uint64_t>(value.toDouble()));
        case Value::Type::Text: return addText(value.text());
        case Value::Type::Data: return dataRef(value.data());
        }
        return 0;
    }

    std::uint64_t dataRef(const Data& data) {
        return add(EntryKind::Data, texts.add(std::string_view(reinterpret_cast<const char*>(data.data()), data.size())));
    }

    void shared(const Value& value, const void* contents, std::uint64_t slot) {
        containerRefs.insert(contents, slot);
        retainedValues.push_back(value);
    }

    // ---- Writing

    // The archive's document in binary form; empty when some part has no property-list form.
    Data binary() const {
        plist::BinaryWriter writer;
        std::vector<std::uint64_t> keyNumbers(keyTexts.size());   // number + 1 of each key written
        bool written = true;
        const auto keyNumber = [&](std::uint32_t key) -> std::uint64_t {
            auto& number = keyNumbers[key];
            if (!number) {
                const auto made = writer.key(keyTexts[key]);
                if (!made) written = false;
                number = made.value_or(0) + 1;
            }
            return number - 1;
        };
        const auto text = [&](std::string_view value) {
            const auto made = writer.text(value);
            if (!made) written = false;
            return made.value_or(0);
        };
        // The value each key had last, with its number: most fields of a list's records repeat the
        // value of the record before (the folder, the revision, an md5, an empty text), whose number
        // is then known without a look-up. Texts count by the key of the field they were set for.
        struct Last {
            std::uint64_t bits = 0;
            std::uint64_t number = 0;
            bool known = false;
            FieldKind kind = FieldKind::Integer;   // of a number: an integer and a real may share their bits
        };
        std::vector<Last> lastScalars(keyTexts.size()), lastTexts(keyTexts.size());   // by key
        const auto scalar = [&](const ArchiveField& field) -> std::uint64_t {
            Last& last = lastScalars[field.key];
            if (last.known && last.bits == field.bits && last.kind == field.kind) return last.number;
            const std::uint64_t number = field.kind == FieldKind::Integer ? writer.integer(static_cast<std::int64_t>(field.bits))
                                                                         : writer.real(std::bit_cast<double>(field.bits));
            last = Last{field.bits, number, true, field.kind};
            return number;
        };
        const auto recordNumber = [&](const ArchiveField* recordFields, std::size_t count) -> std::uint64_t {
            // A lone "CF$UID" number is a reference in a property list's document.
            if (count == 1 && recordFields[0].kind == FieldKind::Integer && keyTexts[recordFields[0].key] == "CF$UID" &&
                static_cast<std::int64_t>(recordFields[0].bits) >= 0) {
                return writer.uid(recordFields[0].bits);
            }
            const auto self = writer.dictionary(count);
            const auto references = writer.referencesAt(self);
            for (std::size_t i = 0; i < count; ++i) {
                const ArchiveField& field = recordFields[i];
                writer.setReferenceAt(references, i, keyNumber(field.key));
                std::uint64_t number = 0;
                switch (field.kind) {
                case FieldKind::Reference: number = writer.uid(field.bits); break;
                case FieldKind::Integer:
                case FieldKind::Real: number = scalar(field); break;
                case FieldKind::Bool: number = writer.boolean(field.bits != 0); break;
                case FieldKind::Text: number = text(texts[field.bits]); break;
                case FieldKind::References:
                case FieldKind::Texts:
                    number = writer.array(lists[field.bits]);
                    for (std::uint64_t k = 0; k < lists[field.bits]; ++k) {
                        const auto item = lists[field.bits + 1 + k];
                        writer.setReference(number, k, field.kind == FieldKind::References ? writer.uid(item) : text(texts[item]));
                    }
                    break;
                }
                writer.setReferenceAt(references, count + i, number);
            }
            return self;
        };
        // The root's entries in their order, each key before its value.
        const std::size_t top = frames[0].fields.size();
        // At most an object for each entry, each reference to one, each key, each field's value and
        // each element of a list: references are written in the width that needs from the start.
        writer.expectAtMost(16 + 2 * objects.size() + keyTexts.size() + fields.size() + top + lists.size());
        writer.reserve(8 + objects.size() + 2 * (fields.size() + top) + lists.size(),
                       16 + 2 * objects.size() + 3 * (fields.size() + top) + lists.size(), texts.size());
        writer.reserveDistinct(texts.size(), fields.size() / 8, fields.size() / 16, objects.size());
        const auto root = writer.dictionary(4);
        writer.setReference(root, 0, keyNumber(versionKey));
        writer.setReference(root, 4, writer.integer(kArchiveVersion));
        writer.setReference(root, 1, keyNumber(archiverKey));
        writer.setReference(root, 5, text(kArchiverName));
        writer.setReference(root, 2, keyNumber(topKey));
        writer.setReference(root, 6, recordNumber(frames[0].fields.data(), frames[0].fields.size()));
        writer.setReference(root, 3, keyNumber(objectsRootKey));
        // The texts and numbers of entries a few ahead are looked up while these are written, but
        // for numbers equal to the value their key had last and texts that repeat theirs.
        constexpr std::size_t kAhead = 16;
        std::vector<Last> aheadScalars(keyTexts.size());
        const auto prefetch = [&](const ArchiveEntry& entry) {
            if (entry.kind == EntryKind::Text) {
                if (entry.repeated) return;
                writer.prefetchText(texts.hash(entry.bits));
                __builtin_prefetch(texts[entry.bits].data());
                return;
            }
            if (entry.kind != EntryKind::Record) return;
            for (std::uint32_t k = 0; k < entry.count; ++k) {
                const ArchiveField& field = fields[entry.bits + k];
                if (field.kind != FieldKind::Integer && field.kind != FieldKind::Real) continue;
                Last& last = aheadScalars[field.key];
                if (last.known && last.bits == field.bits && last.kind == field.kind) continue;
                last = Last{field.bits, 0, true, field.kind};
                if (field.kind == FieldKind::Integer) writer.prefetchInteger(static_cast<std::int64_t>(field.bits));
                else writer.prefetchReal(std::bit_cast<double>(field.bits));
            }
        };
        const auto entries = writer.array(objects.size());
        const auto entryReferences = writer.referencesAt(entries);
        for (std::size_t i = 0; i < std::min(kAhead, objects.size()); ++i) prefetch(objects[i]);
        for (std::size_t i = 0; i < objects.size() && written; ++i) {
            if (i + kAhead < objects.size()) prefetch(objects[i + kAhead]);
            const ArchiveEntry& entry = objects[i];
            std::uint64_t number = 0;
            switch (entry.kind) {
            case EntryKind::Pending: written = false; break;
            case EntryKind::Text: {
                Last* last = entry.count != 0 ? &lastTexts[entry.count - 1] : nullptr;
                if (entry.repeated) {
                    number = last->number;
                    break;
                }
                const auto made = writer.text(texts[entry.bits], texts.hash(entry.bits));
                if (!made) written = false;
                number = made.value_or(0);
                if (last) *last = Last{0, number, true};
                break;
            }
            case EntryKind::Data: {
                const std::string_view bytes = texts[entry.bits];
                number = writer.data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
                break;
            }
            case EntryKind::Integer: number = writer.integer(static_cast<std::int64_t>(entry.bits)); break;
            case EntryKind::Real: number = writer.real(std::bit_cast<double>(entry.bits)); break;
            case EntryKind::Bool: number = writer.boolean(entry.bits != 0); break;
            case EntryKind::Record: number = recordNumber(fields.data() + entry.bits, entry.count); break;
            }
            writer.setReferenceAt(entryReferences, i, number);
        }
        writer.setReference(root, 7, entries);
        return written ? writer.write() : Data{};
    }

    // The archive's document as a value, for the other formats.
    Value document() const {
        const auto fieldValue = [&](const ArchiveField& field) -> Value {
            switch (field.kind) {
            case FieldKind::Reference: return plist::uid(field.bits);
            case FieldKind::Integer: return Value(static_cast<std::int64_t>(field.bits));
            case FieldKind::Real: return Value(std::bit_cast<double>(field.bits));
            case FieldKind::Bool: return Value(field.bits != 0);
            case FieldKind::Text: return Value(texts[field.bits]);
            case FieldKind::References:
            case FieldKind::Texts: {
                Array items;
                items.reserve(lists[field.bits]);
                for (std::uint64_t k = 0; k < lists[field.bits]; ++k) {
                    const auto item = lists[field.bits + 1 + k];
                    items.push_back(field.kind == FieldKind::References ? plist::uid(item) : Value(texts[item]));
                }
                return Value(std::move(items));
            }
            }
            return Value();
        };
        const auto recordValue = [&](const ArchiveField* recordFields, std::size_t count) {
            Dictionary record;
            for (std::size_t i = 0; i < count; ++i) {
                record.set(std::string(keyTexts[recordFields[i].key]), fieldValue(recordFields[i]));
            }
            return record;
        };
        Array entries;
        entries.reserve(objects.size());
        for (const ArchiveEntry& entry : objects) {
            switch (entry.kind) {
            case EntryKind::Pending: entries.emplace_back(); break;
            case EntryKind::Text: entries.emplace_back(texts[entry.bits]); break;
            case EntryKind::Data: {
                const std::string_view bytes = texts[entry.bits];
                entries.emplace_back(Data(bytes.begin(), bytes.end()));
                break;
            }
            case EntryKind::Integer: entries.emplace_back(static_cast<std::int64_t>(entry.bits)); break;
            case EntryKind::Real: entries.emplace_back(std::bit_cast<double>(entry.bits)); break;
            case EntryKind::Bool: entries.emplace_back(entry.bits != 0); break;
            case EntryKind::Record: entries.emplace_back(recordValue(fields.data() + entry.bits, entry.count)); break;
            }
        }
        return Value(Dictionary{{"$version", kArchiveVersion},
                                {"$archiver", kArchiverName},
                                {"$top", recordValue(frames[0].fields.data(), frames[0].fields.size())},
                                {"$objects", std::move(entries)}});
    }
};

KeyedArchiver::KeyedArchiver() : s_(std::make_unique<State>(*this)) {}
KeyedArchiver::~KeyedArchiver() = default;

void KeyedArchiver::encodeBool(std::string_view key, bool value) { s_->set(key, FieldKind::Bool, value ? 1 : 0); }
void KeyedArchiver::encodeInt32(std::string_view key, std::int32_t value) { encodeInt64(key, value); }
void KeyedArchiver::encodeInt64(std::string_view key, std::int64_t value) {
    s_->set(key, FieldKind::Integer, static_cast<std::uint64_t>(value));
}
void KeyedArchiver::encodeDouble(std::string_view key, double value) { s_->set(key, FieldKind::Real, std::bit_cast<std::uint64_t>(value)); }
void KeyedArchiver::encodeText(std::string_view key, const std::string& value) {
    const auto keyNumber = s_->keyOf(key);
    s_->set(keyNumber, FieldKind::Reference, s_->addText(value, keyNumber));
}
void KeyedArchiver::encodeData(std::string_view key, const Data& value) { s_->set(key, FieldKind::Reference, s_->dataRef(value)); }
void KeyedArchiver::encodeDate(std::string_view key, Date value) { s_->set(key, FieldKind::Reference, s_->dateRef(value)); }

void KeyedArchiver::encodeDate(std::string_view key, const std::optional<Date>& value) {
    s_->set(key, FieldKind::Reference, value ? s_->dateRef(*value) : 0);
}
void KeyedArchiver::encodeObject(std::string_view key, const std::shared_ptr<Object>& object) {
    s_->set(key, FieldKind::Reference, object ? s_->objectRef(object) : 0);
}

void KeyedArchiver::encodeValue(std::string_view key, const Value& value) {
    const auto ref = s_->ref(value);   // before the field is set: encoding may add and leave frames
    s_->set(key, FieldKind::Reference, ref);
}

std::optional<Data> KeyedArchiver::finish(plist::Format format) const {
    if (s_->failed) return std::nullopt;
    Data bytes = format == plist::Format::Binary ? s_->binary() : plist::serialize(s_->document(), format);
    if (bytes.empty()) return std::nullopt;
    return bytes;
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
