// Keyed archives: object graphs in the platform's keyed property-list form ("$archiver"
// "NSKeyedArchiver", "$version" 100000, "$objects" starting with "$null", "$top", CF$UID references,
// "$classname"/"$classes" class records). Plain values use the platform's class names: NSArray,
// NSDictionary, NSDate and, when read, NSMutableArray, NSMutableDictionary, NSString,
// NSMutableString, NSData, NSMutableData, NSNull; numbers, text and data are stored bare.
//
// Writing is deterministic: equal input, shared alike, gives equal bytes. An array or dictionary
// shared in memory (as every part read from a shared record is) is written once and referenced
// from each use, so writing back what was read never multiplies it. Reading is strict: a foreign
// or damaged archive, a class the read does not accept (only archivable classes are ever created),
// a reference cycle or an archive expanding beyond maxExpandedValues() gives no data, never a
// crash; a read may keep the intact elements of its arrays and dictionaries instead
// (ArchiveReading).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "object.h"
#include "plist.h"
#include "value.h"

namespace platform {

// What a read accepts and keeps.
struct ArchiveReading {
    // The archivable classes the read expects, each with its registered subclasses; an object of any
    // other class is damage, and is never created. Plain values are always read.
    std::vector<std::string> classes;
    // Levels of plain arrays and dictionaries (the value read is level 1; an object's own fields
    // never count) whose damaged elements, objects of other classes and elements expanding too
    // far among them, are left out instead of failing the read.
    int keepIntactDepth = 0;
    // The reader sets a damaged file aside itself (keeping it in place until it writes anew): a file
    // of the home whose bytes are no archive is then left where it is by unarchiveFile().
    bool readerSetsAside = false;
};

// The class names an archive records for a class ("$classes"): the name and its registered
// superclasses, ending at the root class.
std::vector<std::string> archivedClassNames(std::string_view name);

// A URL as the platform archives it: class "NSURL" with the keys "NS.base" (null) and
// "NS.relative" (the URL's text).
class ArchivedURL : public ArchivableObject {
public:
    ArchivedURL() = default;
    explicit ArchivedURL(std::string url) : url(std::move(url)) {}

    std::string url;

    void encodeWithCoder(KeyedArchiver& coder) const override;
    bool initWithCoder(KeyedUnarchiver& coder) override;
};

class KeyedArchiver {
public:
    KeyedArchiver();
    ~KeyedArchiver();
    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

    // Keys belong to the object being encoded: the top level, or the object whose encodeWithCoder runs.
    // Bools and numbers of these calls are stored in place.
    void encodeBool(std::string_view key, bool value);
    void encodeInt32(std::string_view key, std::int32_t value);
    void encodeInt64(std::string_view key, std::int64_t value);
    void encodeDouble(std::string_view key, double value);
    // Objects, stored by reference: text, data, dates, and any value (arrays and dictionaries with their
    // contents, numbers as number objects, archivable objects once per object, null as "$null").
    void encodeText(std::string_view key, const std::string& value);
    void encodeData(std::string_view key, const Data& value);
    void encodeDate(std::string_view key, Date value);
    // A missing date is stored as null.
    void encodeDate(std::string_view key, const std::optional<Date>& value);
    void encodeValue(std::string_view key, const Value& value);
    void encodeObject(std::string_view key, const std::shared_ptr<Object>& object);
    // A list of objects, archived as encodeValue archives an array of them (a null one as "$null"),
    // without a value made of it.
    template <class T>
    void encodeObjects(std::string_view key, const std::vector<std::shared_ptr<T>>& objects) {
        static_assert(std::is_base_of_v<Object, T>);
        encodeObjectList(key, objects.data(), objects.size(),
                         [](const void* items, std::size_t i) -> const Object* {
                             return static_cast<const std::shared_ptr<T>*>(items)[i].get();
                         },
                         [](const void* items, std::size_t i) -> std::shared_ptr<Object> {
                             return static_cast<const std::shared_ptr<T>*>(items)[i];
                         });
    }
    // A missing list is stored as null.
    template <class T>
    void encodeObjects(std::string_view key, const std::optional<std::vector<std::shared_ptr<T>>>& objects) {
        if (objects) encodeObjects(key, *objects);
        else encodeValue(key, Value());
    }

    // The archive of everything encoded at the top level; nullopt when some object could not be
    // encoded (not archivable, or its class cannot be created by name). Encoding ends at the first
    // call: a later one gives the same archive, in any format.
    std::optional<Data> finish(plist::Format format = plist::Format::Binary) const;

    // `root` archived under the key "root".
    static std::optional<Data> archivedData(const Value& root, plist::Format format = plist::Format::Binary);
    // Binary, written atomically; false when it cannot be encoded or written.
    static bool archiveToFile(const std::string& path, const Value& root);

private:
    using AddressAt = const Object* (*)(const void* items, std::size_t i);
    using ObjectAt = std::shared_ptr<Object> (*)(const void* items, std::size_t i);
    void encodeObjectList(std::string_view key, const void* items, std::size_t count, AddressAt addressAt,
                          ObjectAt objectAt);

    struct State;
    std::unique_ptr<State> s_;
};

// An archive's bytes parsed as a read parses them, so that a reader that looks at the document
// first can hand it to KeyedUnarchiver without the bytes being parsed again.
struct ParsedArchive {
    static ParsedArchive of(const Data& bytes);
    std::optional<Value> document;   // none when the bytes are no readable property list
    std::size_t size = 0;            // of the bytes, which bounds what the archive may expand to
};

class KeyedUnarchiver {
public:
    // A read that names its classes and what it keeps.
    KeyedUnarchiver(const Data& bytes, ArchiveReading reading);
    KeyedUnarchiver(ParsedArchive parsed, ArchiveReading reading);
    // A read that accepts any archivable class, for readers that do not name theirs yet.
    explicit KeyedUnarchiver(const Data& bytes);
    ~KeyedUnarchiver();
    KeyedUnarchiver(const KeyedUnarchiver&) = delete;
    KeyedUnarchiver& operator=(const KeyedUnarchiver&) = delete;

    // Whether the bytes are no keyed archive, or decoding met a foreign or damaged part. From then on
    // every decode gives nothing.
    bool failed() const;
    // Marks the archive unusable: for initWithCoder bodies that find a field they cannot accept.
    void fail();
    // Damaged elements left out so far (see ArchiveReading::keepIntactDepth).
    std::size_t skipped() const;

    // Keys are looked up in the object being decoded: the top level, or the object whose
    // initWithCoder runs. An absent key (or "$null") gives 0, false, nullopt, null or nullptr; a value
    // of a kind the call cannot read fails the archive.
    bool containsKey(std::string_view key) const;
    bool decodeBool(std::string_view key);
    std::int32_t decodeInt32(std::string_view key);   // clamped to the 32-bit range
    std::int64_t decodeInt64(std::string_view key);   // reals accepted, truncated
    double decodeDouble(std::string_view key);
    std::optional<std::string> decodeText(std::string_view key);
    std::optional<Data> decodeData(std::string_view key);
    std::optional<Date> decodeDate(std::string_view key);
    Value decodeValue(std::string_view key);
    std::shared_ptr<Object> decodeObject(std::string_view key);
    // An object of class T (or derived), which this lookup accepts in addition to the read's
    // classes; another class fails the archive.
    template <class T>
    std::shared_ptr<T> decodeObject(std::string_view key) {
        auto object = decodeObjectAccepting(key, ClassRegistry::instance().nameOf(typeid(T)));
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (object && !typed) fail();
        return typed;
    }

    // The value archived under `key`; nullopt when absent, or when the archive is foreign or damaged.
    // `skipped`, when given, gets the number of damaged elements left out.
    static std::optional<Value> unarchive(const Data& bytes, const ArchiveReading& reading,
                                          std::string_view key = "root", std::size_t* skipped = nullptr);
    static std::optional<Value> unarchiveFile(const std::string& path, const ArchiveReading& reading,
                                              std::string_view key = "root", std::size_t* skipped = nullptr);
    static std::optional<Value> unarchive(ParsedArchive parsed, const ArchiveReading& reading,
                                          std::string_view key = "root", std::size_t* skipped = nullptr);
    // As above, accepting any archivable class (for readers that do not name theirs yet).
    static std::optional<Value> unarchive(const Data& bytes, std::string_view key = "root");
    static std::optional<Value> unarchiveFile(const std::string& path, std::string_view key = "root");

private:
    explicit KeyedUnarchiver(ParsedArchive archive);
    std::shared_ptr<Object> decodeObjectAccepting(std::string_view key, std::string_view acceptedClass);

    struct State;
    std::unique_ptr<State> s_;
};

// An array archived as the root of a file, and read back: nullopt when the file is missing, foreign,
// damaged, or its root is not an array. The read without ArchiveReading accepts any archivable class.
bool writeArrayToArchiveFile(const std::string& path, const Array& array);
std::optional<Array> readArrayFromArchiveFile(const std::string& path, const ArchiveReading& reading);
std::optional<Array> readArrayFromArchiveFile(const std::string& path);

}  // namespace platform
