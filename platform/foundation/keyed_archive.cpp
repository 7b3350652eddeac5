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
        if (!archivable || registry.nameOf(typeid(*object)).empty() || !registry.canCreate(name)) {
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

    std::uint64_t ref(const Value& value) {
        switch (value.type()) {
        case Value::Type::Null: return 0;
        case Value::Type::Object: return objectRef(value.object());
        case Value::Type::Date:
            return add(Dictionary{{kClassKey, classRef("NSDate")},
                                  {"NS.time", value.date().secondsSince1970 - kSecondsFrom1970To2001}});
        case Value::Type::Array: {
            const auto slot = add(Value());
            Value record(Dictionary{{kClassKey, classRef("NSArray")}});
            Array elements;
            elements.reserve(value.array().size());
            for (const auto& element : value.array()) elements.push_back(plist::uid(ref(element)));
            record.dictionary().set("NS.objects", std::move(elements));
            objects[slot] = std::move(record);
            return slot;
        }
        case Value::Type::Dictionary: {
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
void KeyedArchiver::encodeObject(std::string_view key, const std::shared_ptr<Object>& object) {
    encodeValue(key, Value(object));
}

void KeyedArchiver::encodeValue(std::string_view key, const Value& value) {
    const auto ref = s_->ref(value);   // before current(): encoding may push and pop frames
    s_->current().set(std::string(key), plist::uid(ref));
}

std::optional<Data> KeyedArchiver::finish(plist::Format format) const {
    if (s_->failed) return std::nullopt;
    const Value archive(Dictionary{{"$version", kArchiveVersion},
                                   {"$archiver", kArchiverName},
                                   {"$top", s_->top},
                                   {"$objects", s_->objects}});
    Data bytes = plist::serialize(archive, format);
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
    KeyedUnarchiver& owner;
    Value archive;                                // owns everything the pointers below point into
    const Array* objects = nullptr;
    std::vector<const Dictionary*> frames;        // the top level, then the objects being decoded
    std::unordered_map<std::uint64_t, Value> records;   // decoded records by reference, for shared objects
    std::unordered_set<std::uint64_t> inProgress;
    int depth = 0;
    bool failed = false;

    explicit State(KeyedUnarchiver& owner) : owner(owner) {}

    Value fail() {
        failed = true;
        return Value();
    }

    const Dictionary* record(const Value& ref) const {
        const auto index = plist::uidOf(ref);
        return index && *index < objects->size() ? (*objects)[*index].asDictionary() : nullptr;
    }

    Value valueAt(std::uint64_t index) {
        if (failed) return Value();
        if (index == 0) return Value();   // "$null"
        if (index >= objects->size()) return fail();
        const Value& entry = (*objects)[index];
        switch (entry.type()) {
        case Value::Type::Bool:
        case Value::Type::Integer:
        case Value::Type::Real:
        case Value::Type::Text:
        case Value::Type::Data: return entry;
        case Value::Type::Dictionary: break;
        default: return fail();
        }
        if (auto it = records.find(index); it != records.end()) return it->second;
        if (inProgress.count(index) || depth >= kMaxNesting) return fail();
        inProgress.insert(index);
        ++depth;
        Value value = decodeRecord(entry.dictionary());
        --depth;
        inProgress.erase(index);
        if (failed) return Value();
        records.emplace(index, value);
        return value;
    }

    // Elements of an array of references.
    std::optional<Array> elements(const Value& refs) {
        const auto* array = refs.asArray();
        if (!array) return std::nullopt;
        Array values;
        values.reserve(array->size());
        for (const auto& ref : *array) {
            const auto index = plist::uidOf(ref);
            if (!index) return std::nullopt;
            values.push_back(valueAt(*index));
            if (failed) return std::nullopt;
        }
        return values;
    }

    Value decodeRecord(const Dictionary& fields) {
        const Dictionary* classRecord = record(fields.at(kClassKey));
        const auto name = classRecord ? classRecord->at("$classname").asText() : std::nullopt;
        if (!name) return fail();

        if (isOneOf(*name, "NSArray", "NSMutableArray")) {
            auto values = elements(fields.at("NS.objects"));
            return values ? Value(std::move(*values)) : fail();
        }
        if (isOneOf(*name, "NSDictionary", "NSMutableDictionary")) {
            auto keys = elements(fields.at("NS.keys"));
            auto values = keys ? elements(fields.at("NS.objects")) : std::nullopt;
            if (!values || keys->size() != values->size()) return fail();
            Dictionary dictionary;
            for (std::size_t i = 0; i < keys->size(); ++i) {
                if (!(*keys)[i].isText()) return fail();   // only text keys have a Value form
                dictionary.set((*keys)[i].text(), std::move((*values)[i]));
            }
            return Value(std::move(dictionary));
        }
        if (*name == "NSDate") {
            const Value& time = fields.at("NS.time");
            if (!time.isReal() && !time.isInteger()) return fail();
            return Value(Date{time.toDouble() + kSecondsFrom1970To2001});
        }
        if (isOneOf(*name, "NSString", "NSMutableString")) {
            const Value& text = fields.at("NS.string");
            return text.isText() ? text : fail();
        }
        if (isOneOf(*name, "NSData", "NSMutableData")) {
            const Value& data = fields.at("NS.data");
            return data.isData() ? data : fail();
        }
        if (*name == "NSNull") return Value();

        auto object = std::dynamic_pointer_cast<ArchivableObject>(ClassRegistry::instance().create(*name));
        if (!object) return fail();
        frames.push_back(&fields);
        const bool accepted = object->initWithCoder(owner);
        frames.pop_back();
        if (!accepted) return fail();
        return Value(std::shared_ptr<Object>(std::move(object)));
    }

    // The value of a key of the current frame: references resolved, bare scalars as they are.
    Value lookup(std::string_view key) {
        if (failed) return Value();
        const Value* raw = frames.back()->find(key);
        if (!raw) return Value();
        if (auto index = plist::uidOf(*raw)) return valueAt(*index);
        if (raw->isArray() || raw->isDictionary()) return fail();
        return *raw;
    }
};

KeyedUnarchiver::KeyedUnarchiver(const Data& bytes) : s_(std::make_unique<State>(*this)) {
    auto parsed = plist::parse(bytes);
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
}

KeyedUnarchiver::~KeyedUnarchiver() = default;

bool KeyedUnarchiver::failed() const { return s_->failed; }
void KeyedUnarchiver::fail() { s_->failed = true; }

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

std::shared_ptr<Object> KeyedUnarchiver::decodeObject(std::string_view key) {
    Value value = s_->lookup(key);
    if (value.isObject()) return value.object();
    if (!value.isNull()) s_->fail();
    return nullptr;
}

std::optional<Value> KeyedUnarchiver::unarchive(const Data& bytes, std::string_view key) {
    KeyedUnarchiver unarchiver(bytes);
    if (!unarchiver.containsKey(key)) return std::nullopt;
    Value value = unarchiver.decodeValue(key);
    if (unarchiver.failed()) return std::nullopt;
    return value;
}

std::optional<Value> KeyedUnarchiver::unarchiveFile(const std::string& path, std::string_view key) {
    const auto bytes = fs::readFile(path);
    if (!bytes) return std::nullopt;
    return unarchive(*bytes, key);
}

bool writeArrayToArchiveFile(const std::string& path, const Array& array) {
    return KeyedArchiver::archiveToFile(path, Value(array));
}

std::optional<Array> readArrayFromArchiveFile(const std::string& path) {
    auto root = KeyedUnarchiver::unarchiveFile(path);
    if (!root || !root->isArray()) return std::nullopt;
    return root->array();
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
