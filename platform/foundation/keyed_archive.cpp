#include "keyed_archive.h"

#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "file_manager.h"

namespace platform {

namespace {

constexpr double kSecondsFrom1970To2001 = 978307200.0;
constexpr std::int64_t kArchiveVersion = 100000;
constexpr const char* kArchiverName = "NSKeyedArchiver";
constexpr const char* kRootKey = "root";
constexpr const char* kClassKey = "$class";

bool isOneOf(std::string_view name, std::string_view a, std::string_view b) { return name == a || name == b; }

}  // namespace

// ---- KeyedArchiver

struct KeyedArchiver::State {
    KeyedArchiver& owner;
    Array objects{Value("$null")};
    Dictionary top;
    std::vector<Dictionary> frames;   // records of the objects being encoded, innermost last
    std::unordered_map<std::string, std::uint64_t> classRefs;
    std::unordered_map<const Object*, std::uint64_t> objectRefs;
    std::unordered_set<const Object*> encoding;   // objects whose encodeWithCoder is running
    std::vector<std::shared_ptr<Object>> retained;   // keeps encoded objects' addresses unique
    // Arrays and dictionaries by the address of their shared contents, kept alive (and so their
    // addresses unique) by `retainedValues`: a part shared in memory is written once.
    std::unordered_map<const void*, std::uint64_t> containerRefs;
    std::vector<Value> retainedValues;
    bool failed = false;

    explicit State(KeyedArchiver& owner) : owner(owner) {}

    Dictionary& current() { return frames.empty() ? top : frames.back(); }

    std::uint64_t add(Value value) {
        objects.push_back(std::move(value));
        return objects.size() - 1;
    }

    Value classRef(const std::string& name) {
        auto it = classRefs.find(name);
        if (it == classRefs.end()) {
            auto lineage = ClassRegistry::instance().lineage(name);
            if (lineage.back() != Object::kRootClassName) lineage.emplace_back(Object::kRootClassName);
            Array classes(lineage.begin(), lineage.end());
            it = classRefs.emplace(name, add(Dictionary{{"$classname", name}, {"$classes", std::move(classes)}})).first;
        }
        return plist::uid(it->second);
    }

    std::uint64_t objectRef(const std::shared_ptr<Object>& object) {
        if (encoding.count(object.get())) {   // a cycle could not be read back
            failed = true;
            return 0;
        }
        if (auto it = objectRefs.find(object.get()); it != objectRefs.end()) return it->second;
        const auto* archivable = dynamic_cast<const ArchivableObject*>(object.get());
        const std::string name(object->className());
        // The dynamic type itself must be registered: an unregistered subclass would read back as another class.
        const auto& registry = ClassRegistry::instance();
        const auto& dynamicObject = *object;
        if (!archivable || registry.nameOf(typeid(dynamicObject)).empty() || !registry.canCreate(name)) {
            failed = true;
            return 0;
        }
        const auto ref = add(Value());
        retained.push_back(object);
        encoding.insert(object.get());
        frames.push_back(Dictionary{{kClassKey, classRef(name)}});
        archivable->encodeWithCoder(owner);
        objects[ref] = Value(std::move(frames.back()));
        frames.pop_back();
        encoding.erase(object.get());
        objectRefs.emplace(object.get(), ref);
        return ref;
    }

    void shared(const Value& value, const void* contents, std::uint64_t slot) {
        containerRefs.emplace(contents, slot);
        retainedValues.push_back(value);
    }

    std::uint64_t ref(const Value& value) {
        switch (value.type()) {
        case Value::Type::Null: return 0;
        case Value::Type::Object: return objectRef(value.object());
        case Value::Type::Date:
            return add(Dictionary{{kClassKey, classRef("NSDate")},
                                  {"NS.time", value.date().secondsSince1970 - kSecondsFrom1970To2001}});
        case Value::Type::Array: {
            if (auto it = containerRefs.find(value.asArray()); it != containerRefs.end()) return it->second;
            const auto slot = add(Value());
            Value record(Dictionary{{kClassKey, classRef("NSArray")}});
            Array elements;
            elements.reserve(value.array().size());
            for (const auto& element : value.array()) elements.push_back(plist::uid(ref(element)));
            record.dictionary().set("NS.objects", std::move(elements));
            objects[slot] = std::move(record);
            shared(value, value.asArray(), slot);
            return slot;
        }
        case Value::Type::Dictionary: {
            if (auto it = containerRefs.find(value.asDictionary()); it != containerRefs.end()) return it->second;
            const auto slot = add(Value());
            Value record(Dictionary{{kClassKey, classRef("NSDictionary")}});
            Array keys, elements;
            keys.reserve(value.dictionary().size());
            elements.reserve(value.dictionary().size());
            for (const auto& [key, element] : value.dictionary()) {
                keys.push_back(plist::uid(add(key)));
                elements.push_back(plist::uid(ref(element)));
            }
            record.dictionary().set("NS.keys", std::move(keys));
            record.dictionary().set("NS.objects", std::move(elements));
            objects[slot] = std::move(record);
            shared(value, value.asDictionary(), slot);
            return slot;
        }
        default: return add(value);   // bool, numbers, text, data are stored bare
        }
    }
};

KeyedArchiver::KeyedArchiver() : s_(std::make_unique<State>(*this)) {}
KeyedArchiver::~KeyedArchiver() = default;

void KeyedArchiver::encodeBool(std::string_view key, bool value) { s_->current().set(std::string(key), value); }
void KeyedArchiver::encodeInt32(std::string_view key, std::int32_t value) { s_->current().set(std::string(key), value); }
void KeyedArchiver::encodeInt64(std::string_view key, std::int64_t value) { s_->current().set(std::string(key), value); }
void KeyedArchiver::encodeDouble(std::string_view key, double value) { s_->current().set(std::string(key), value); }
void KeyedArchiver::encodeText(std::string_view key, const std::string& value) { encodeValue(key, Value(value)); }
void KeyedArchiver::encodeData(std::string_view key, const Data& value) { encodeValue(key, Value(value)); }
void KeyedArchiver::encodeDate(std::string_view key, Date value) { encodeValue(key, Value(value)); }

void KeyedArchiver::encodeDate(std::string_view key, const std::optional<Date>& value) {
    encodeValue(key, value ? Value(*value) : Value());
}
void KeyedArchiver::encodeObject(std::string_view key, const std::shared_ptr<Object>& object) {
    encodeValue(key, Value(object));
}

void KeyedArchiver::encodeValue(std::string_view key, const Value& value) {
    const auto ref = s_->ref(value);   // before current(): encoding may push and pop frames
    s_->current().set(std::string(key), plist::uid(ref));
}

std::optional<Data> KeyedArchiver::finish(plist::Format format) const {
    if (s_->failed) return std::nullopt;
    // The objects are lent to the archive's value rather than copied, and taken back after.
    Value archive(Dictionary{{"$version", kArchiveVersion},
                             {"$archiver", kArchiverName},
                             {"$top", std::move(s_->top)},
                             {"$objects", std::move(s_->objects)}});
    Data bytes = plist::serialize(archive, format);
    s_->top = std::move(archive.dictionary().find("$top")->dictionary());
    s_->objects = std::move(archive.dictionary().find("$objects")->array());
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

std::optional<Value> KeyedUnarchiver::unarchiveFile(const std::string& path, const ArchiveReading& reading,
                                                    std::string_view key, std::size_t* skipped) {
    const auto bytes = fs::readFile(path);
    if (!bytes) return std::nullopt;
    return unarchive(*bytes, reading, key, skipped);
}

std::optional<Value> KeyedUnarchiver::unarchive(const Data& bytes, std::string_view key) {
    KeyedUnarchiver unarchiver(bytes);
    return unarchiveWith(unarchiver, key, nullptr);
}

std::optional<Value> KeyedUnarchiver::unarchiveFile(const std::string& path, std::string_view key) {
    const auto bytes = fs::readFile(path);
    if (!bytes) return std::nullopt;
    return unarchive(*bytes, key);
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
