/*
 * Checks that object graphs and plain values survive the trip through a keyed archive, and that
 * foreign, damaged or hugely expanding archives are refused or partly recovered. The test classes
 * write their fields under string keys in encodeWithCoder and read them back in initWithCoder, and
 * registering a class by name lets the reader create it from a class record. sampleList() builds a
 * graph that several tests share, while handMade() takes the records one by one, so that a test
 * decides on positions, classes and references itself. Later tests limit which classes a read may
 * create, and change stored bytes one mutation at a time.
 */
#include "platform/foundation/keyed_archive.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include "platform/foundation/file_manager.h"
#include "support/sandbox_fixture.h"
#include "support/stored_mutations.h"
#include "keyed_archive_written_before.h"

using platform::Array;
using platform::ArchivableObject;
using platform::Data;
using platform::Date;
using platform::Dictionary;
using platform::KeyedArchiver;
using platform::KeyedUnarchiver;
using platform::Value;
namespace plist = platform::plist;
namespace fs = platform::fs;

namespace {

// Serves as the creator of files, often of several at once, so tests can check that a shared
// object comes back as one. A missing account reads as empty text and does not refuse the record.
class KaPerson : public ArchivableObject {
public:
    std::string account;
    void encodeWithCoder(KeyedArchiver& coder) const override { coder.encodeText("userAccount", account); }
    bool initWithCoder(KeyedUnarchiver& coder) override {
        account = coder.decodeText("userAccount").value_or("");
        return true;
    }
};

// Puts the coder's field kinds into one record: integers of both widths, text, an optional date, a
// real, a flag, bytes, a list and a typed object. The keys differ from the member names in places,
// such as starLabel for star, and hand-made records must use the keys.
class KaFile : public ArchivableObject {
public:
    std::int64_t id = 0;
    std::int32_t star = 0;
    std::string name;
    std::optional<Date> created;
    double ratio = 0;
    bool shared = false;
    Data thumb;
    Array children;
    std::shared_ptr<KaPerson> creator;

    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeInt64("id", id);
        coder.encodeInt32("starLabel", star);
        coder.encodeText("fileName", name);
        // An empty date writes no key, and decodeDate then returns an empty optional, so a file
        // without a date stays distinct from one dated zero.
        if (created) coder.encodeDate("createDate", *created);
        coder.encodeDouble("ratio", ratio);
        coder.encodeBool("shared", shared);
        coder.encodeData("thumb", thumb);
        coder.encodeValue("fileList", children);
        coder.encodeObject("creator", creator);
    }
    bool initWithCoder(KeyedUnarchiver& coder) override {
        id = coder.decodeInt64("id");
        star = coder.decodeInt32("starLabel");
        name = coder.decodeText("fileName").value_or("");
        created = coder.decodeDate("createDate");
        ratio = coder.decodeDouble("ratio");
        shared = coder.decodeBool("shared");
        thumb = coder.decodeData("thumb").value_or(Data());
        // The stored value may be of another kind or absent, so array() is asked only after the
        // check; otherwise children stays as it was.
        const Value list = coder.decodeValue("fileList");
        if (list.isArray()) children = list.array();
        // Asking for KaPerson by type does two things: a record of another class makes the read
        // fail, and KaPerson may be created even when the reading names only KaFile.
        creator = coder.decodeObject<KaPerson>("creator");
        return true;
    }
};

// Refuses records with a negative id.
class KaPickyFile : public KaFile {
public:
    // The base call comes first because it fills id, which the check then looks at. Returning
    // false makes a strict read of the whole archive give nothing.
    bool initWithCoder(KeyedUnarchiver& coder) override { return KaFile::initWithCoder(coder) && id >= 0; }
};

// Its parent is registered but it is not, so a refusal shows that the archiver does not fall back
// on writing it as a KaPerson.
class KaUnregistered : public KaPerson {};

// Keeps its "value" as an integer or as a real of the same bits.
class KaReading : public ArchivableObject {
public:
    bool real = false;
    std::uint64_t bits = 0;
    std::string unit;
    void encodeWithCoder(KeyedArchiver& coder) const override {
        // bit_cast keeps the 64 bits and changes only their meaning: 0x3FE0000000000000 becomes
        // 0.5, and 1 becomes the smallest positive double, not 1.0.
        if (real) coder.encodeDouble("value", std::bit_cast<double>(bits));
        else coder.encodeInt64("value", static_cast<std::int64_t>(bits));
        coder.encodeText("unit", unit);
    }
    bool initWithCoder(KeyedUnarchiver& coder) override {
        // The test looks at "value" in the parsed property list, where its kind is visible, so
        // only the unit is read here.
        unit = coder.decodeText("unit").value_or("");
        return true;
    }
};

CV_REGISTER_CLASS(KaPerson, "KaPerson", "NSObject");
CV_REGISTER_CLASS(KaReading, "KaReading", "NSObject");
CV_REGISTER_CLASS(KaFile, "KaFile", "NSObject");
// Naming KaFile as the parent is what lets a reading that lists only KaFile create this class too.
CV_REGISTER_CLASS(KaPickyFile, "KaPickyFile", "KaFile");

std::shared_ptr<KaFile> makeFile(std::int64_t id, std::string name, std::shared_ptr<KaPerson> creator) {
    auto file = std::make_shared<KaFile>();
    file->id = id;
    file->name = std::move(name);
    file->star = 2;
    // The fraction shows that dates are not cut to whole seconds. The archive stores the time less
    // 978307200, and adding that back must give the same double.
    file->created = Date{1700000000.123456789};
    file->ratio = 0.25;
    file->shared = true;
    file->thumb = {0, 1, 255};
    file->creator = std::move(creator);
    return file;
}

// Alice is the creator of both the folder and its child, which makes the graph share an object.
// The largest 64-bit id would change if it passed through a double, which rounds it up to 2^63.
// The second file adds a negative id, a name outside ASCII and a null creator.
Value sampleList() {
    auto alice = std::make_shared<KaPerson>();
    alice->account = "alice@example.com";
    auto folder = makeFile(1, "photos", alice);
    folder->children = {makeFile(std::numeric_limits<std::int64_t>::max(), "a.jpg", alice)};
    return Value(Array{folder, makeFile(-20001, "未整理图片", nullptr)});
}

// An archive put together by hand, as another writer might have made it.
Data handMade(Array objects, Dictionary top = {{"root", plist::uid(1)}}, Value archiver = "NSKeyedArchiver",
              Value version = 100000) {
    // References are positions in $objects counted from 0. With "$null" at 0, the default root
    // uid(1) is the first record a test lists after it. Top, archiver and version are parameters
    // so that a test can spoil one and leave the rest valid.
    return plist::serialize(Value(Dictionary{{"$version", version},
                                             {"$archiver", archiver},
                                             {"$top", top},
                                             {"$objects", std::move(objects)}}),
                            plist::Format::Binary);
}

// Lists NSObject as the only ancestor whatever the name, so for KaPickyFile the record says
// nothing of KaFile. For KaFile it equals the record the archiver writes.
Value classRecord(const std::string& name) {
    return Value(Dictionary{{"$classname", name}, {"$classes", Array{name, "NSObject"}}});
}

TEST(KeyedArchiveTest, ObjectGraphsRoundTrip) {
    const auto bytes = KeyedArchiver::archivedData(sampleList());
    ASSERT_TRUE(bytes);
    const auto back = KeyedUnarchiver::unarchive(*bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->array().size(), 2u);

    const auto folder = back->array()[0].asObject<KaFile>();
    // The checks that guard a later index or dereference are ASSERTs, which end the test; an
    // EXPECT would go on and use a null pointer.
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->id, 1);
    EXPECT_EQ(folder->name, "photos");
    EXPECT_EQ(folder->star, 2);
    EXPECT_EQ(folder->created, Date{1700000000.123456789}) << "dates are kept exactly";
    EXPECT_EQ(folder->ratio, 0.25);
    EXPECT_TRUE(folder->shared);
    EXPECT_EQ(folder->thumb, (Data{0, 1, 255}));
    ASSERT_TRUE(folder->creator);
    EXPECT_EQ(folder->creator->account, "alice@example.com");

    ASSERT_EQ(folder->children.size(), 1u);
    const auto child = folder->children[0].asObject<KaFile>();
    ASSERT_TRUE(child);
    EXPECT_EQ(child->id, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(child->creator, folder->creator) << "an object archived twice comes back as one";

    const auto pictures = back->array()[1].asObject<KaFile>();
    ASSERT_TRUE(pictures);
    EXPECT_EQ(pictures->id, -20001);
    EXPECT_EQ(pictures->name, "未整理图片");
    EXPECT_EQ(pictures->creator, nullptr);
}

// Follows the references by hand in the parsed property list: $top gives a position in $objects,
// the list there gives the position of the folder, and each record's $class gives one more. This
// pins the layout itself, which a round trip through the same code could not.
TEST(KeyedArchiveTest, WritesTheKeyedArchiveLayout) {
    const auto archive = plist::parse(*KeyedArchiver::archivedData(sampleList()));
    ASSERT_TRUE(archive);
    const Value& root = *archive;
    EXPECT_EQ(root["$archiver"], Value("NSKeyedArchiver"));
    EXPECT_EQ(root["$version"], Value(100000));
    const Array& objects = root["$objects"].array();
    EXPECT_EQ(objects[0], Value("$null"));
    const auto top = plist::uidOf(root["$top"]["root"]);
    ASSERT_TRUE(top);

    const Value& list = objects.at(*top);
    EXPECT_EQ(objects.at(*plist::uidOf(list["$class"]))["$classname"], Value("NSArray"));
    const Value& folder = objects.at(*plist::uidOf(list["NS.objects"].array().at(0)));
    EXPECT_EQ(objects.at(*plist::uidOf(folder["$class"])), classRecord("KaFile"));
    // Scalars of encodeInt*/Double/Bool sit in the record; objects are references.
    EXPECT_EQ(folder["id"], Value(1));
    EXPECT_EQ(folder["starLabel"], Value(2));
    EXPECT_EQ(folder["ratio"], Value(0.25));
    EXPECT_EQ(folder["shared"], Value(true));
    EXPECT_EQ(objects.at(*plist::uidOf(folder["fileName"])), Value("photos"));
    const Value& date = objects.at(*plist::uidOf(folder["createDate"]));
    // The record counts from a point 978307200 seconds after the zero of Date, so the stored time
    // is the date less that number, fraction included.
    EXPECT_EQ(date["NS.time"], Value(1700000000.123456789 - 978307200.0));
    EXPECT_EQ(objects.at(*plist::uidOf(date["$class"]))["$classname"], Value("NSDate"));
}

// A number or a text set again for its key, in the records that follow, is written as itself: an
// integer and a real of the same bits keep their kinds, and a text its own value.
TEST(KeyedArchiveTest, ANumberOrTextSetAgainForItsKeyIsWrittenAsItself) {
    struct Case {
        bool real;
        std::uint64_t bits;
        const char* unit;
    };
    // Neighbouring cases share bits or unit but differ in kind or text. The first two both have
    // bits 1 under "value", once as the integer 1 and once as a tiny real, so an archiver that
    // recognised repeats by key and bits alone would write the second as the first.
    const Case cases[] = {{false, 1, "m"},  {true, 1, "m"},   {false, 1, "m"},  {true, 1, ""},
                          {true, 0x3FE0000000000000, "km"}, {false, 1, "km"}, {false, 1, "m"}, {false, 7, "km"}};
    Array readings;
    for (const auto& c : cases) {
        auto reading = std::make_shared<KaReading>();
        reading->real = c.real;
        reading->bits = c.bits;
        reading->unit = c.unit;
        readings.emplace_back(reading);
    }
    const auto archive = plist::parse(*KeyedArchiver::archivedData(Value(readings)));
    ASSERT_TRUE(archive);
    const Array& objects = (*archive)["$objects"].array();
    const Array& listed = objects.at(*plist::uidOf((*archive)["$top"]["root"]))["NS.objects"].array();
    ASSERT_EQ(listed.size(), std::size(cases));
    for (std::size_t i = 0; i < listed.size(); ++i) {
        SCOPED_TRACE(i);
        const Value& record = objects.at(*plist::uidOf(listed[i]));
        const Value expected = cases[i].real ? Value(std::bit_cast<double>(cases[i].bits))
                                             : Value(static_cast<std::int64_t>(cases[i].bits));
        // The kind is checked apart from the value, so the test does not depend on how Value
        // compares an integer with a real.
        EXPECT_EQ(record["value"].type(), expected.type());
        EXPECT_EQ(record["value"], expected);
        EXPECT_EQ(objects.at(*plist::uidOf(record["unit"])), Value(cases[i].unit));
    }
}

TEST(KeyedArchiveTest, OutputIsDeterministic) {
    for (auto format : {plist::Format::Binary, plist::Format::Xml}) {
        // Each sampleList() call builds new objects at other addresses, so equal bytes show that
        // the output depends on the contents and not on where the objects lie in memory.
        const auto first = KeyedArchiver::archivedData(sampleList(), format);
        const auto second = KeyedArchiver::archivedData(sampleList(), format);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(*first, *second);
        EXPECT_TRUE(KeyedUnarchiver::unarchive(*first));
    }
}

TEST(KeyedArchiveTest, PlainValuesRoundTripWithTheirKinds) {
    // The cases are ones that could collapse into each other: 1, 1.0 and true differ only in kind,
    // and the text "$null" is spelled like the null entry of the archive but must come back as
    // text, both as a value and as a key.
    const Value cases[] = {
        Value(Array{1, 1.0, true, "text", Data{1, 2}, Date{-12.5}, Value(), Array{}, Dictionary{}}),
        Value(Dictionary{{"z", 1}, {"a", Dictionary{{"nested", Array{"x"}}}}, {"$null", "key named like null"}}),
        Value("$null"),
        Value(std::numeric_limits<std::int64_t>::min()),
        Value(2.5),
        Value(Data{}),
        Value(Date{978307200}),
    };
    for (const auto& value : cases) {
        const auto bytes = KeyedArchiver::archivedData(value);
        ASSERT_TRUE(bytes) << value.describe();
        const auto back = KeyedUnarchiver::unarchive(*bytes);
        ASSERT_TRUE(back) << value.describe();
        EXPECT_EQ(*back, value);
        // The keys are compared as a list too, so they must come back in the order the source
        // dictionary gives them.
        if (value.isDictionary()) {
            EXPECT_EQ(back->dictionary().keys(), value.dictionary().keys());
        }
    }
}

TEST(KeyedArchiveTest, SeveralTopLevelKeys) {
    KeyedArchiver archiver;
    archiver.encodeValue("fileList", sampleList());
    archiver.encodeInt64("mediaType", 3);
    // 2^40 does not fit in 32 bits. decodeInt32 below answers with the largest 32-bit value,
    // 2147483647, where cutting off the high bits would give 0.
    archiver.encodeInt64("big", std::int64_t{1} << 40);
    archiver.encodeBool("flag", true);
    archiver.encodeValue("nothing", Value());
    const auto bytes = archiver.finish();
    ASSERT_TRUE(bytes);

    KeyedUnarchiver unarchiver(*bytes);
    EXPECT_EQ(unarchiver.decodeInt64("mediaType"), 3);
    EXPECT_EQ(unarchiver.decodeInt32("big"), std::numeric_limits<std::int32_t>::max());
    EXPECT_TRUE(unarchiver.decodeBool("flag"));
    EXPECT_EQ(unarchiver.decodeValue("fileList").array().size(), 2u);
    // A null value still writes its key, so containsKey tells "nothing" from "absent", although
    // both decode as empty.
    EXPECT_TRUE(unarchiver.containsKey("nothing"));
    EXPECT_FALSE(unarchiver.decodeText("nothing"));
    EXPECT_FALSE(unarchiver.containsKey("absent"));
    EXPECT_EQ(unarchiver.decodeInt64("absent"), 0);
    EXPECT_FALSE(unarchiver.decodeObject("absent"));
    // Reading absent keys gives zeros and empty values but does not count as a failure, so
    // optional fields can be read without asking for the key first.
    EXPECT_FALSE(unarchiver.failed());
    EXPECT_EQ(KeyedUnarchiver::unarchive(*bytes, "mediaType"), Value(3));
    EXPECT_FALSE(KeyedUnarchiver::unarchive(*bytes)) << "no root key";
}

TEST(KeyedArchiveTest, ReadsArchivesOfOtherWriters) {
    // The uid numbers are positions in each list. In the first case record 1 is the array, 2 its
    // class, and 3 and 4 the elements "a" and 7. Mutable classes come back as the plain kinds, and
    // an NSNull record becomes a null element that keeps its place in the array.
    struct Case {
        const char* what;
        Array objects;
        Value expected;
    } cases[] = {
        {"mutable array",
         {"$null", Dictionary{{"NS.objects", Array{plist::uid(3), plist::uid(4)}}, {"$class", plist::uid(2)}},
          Dictionary{{"$classes", Array{"NSMutableArray", "NSArray", "NSObject"}}, {"$classname", "NSMutableArray"}},
          "a", 7},
         Value(Array{"a", 7})},
        {"mutable dictionary",
         {"$null",
          Dictionary{{"NS.keys", Array{plist::uid(3)}}, {"NS.objects", Array{plist::uid(4)}}, {"$class", plist::uid(2)}},
          classRecord("NSMutableDictionary"), "k", 1.5},
         Value(Dictionary{{"k", 1.5}})},
        {"mutable string",
         {"$null", Dictionary{{"NS.string", "s"}, {"$class", plist::uid(2)}}, classRecord("NSMutableString")},
         Value("s")},
        {"mutable data",
         {"$null", Dictionary{{"NS.data", Data{9}}, {"$class", plist::uid(2)}}, classRecord("NSMutableData")},
         Value(Data{9})},
        {"date with integral time",
         {"$null", Dictionary{{"NS.time", 0}, {"$class", plist::uid(2)}}, classRecord("NSDate")},
         Value(Date{978307200})},
        {"null in an array",
         {"$null", Dictionary{{"NS.objects", Array{plist::uid(3)}}, {"$class", plist::uid(2)}},
          classRecord("NSArray"), Dictionary{{"$class", plist::uid(4)}}, classRecord("NSNull")},
         Value(Array{Value()})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyedUnarchiver::unarchive(handMade(c.objects)), c.expected) << c.what;
    }
}

TEST(KeyedArchiveTest, ReadsIdsKeptAsDoubles) {
    // Both numbers are stored as reals: 12345.0 reads as the id 12345, and 3.7 loses its fraction
    // and gives 3 rather than being rounded to 4.
    const auto value = KeyedUnarchiver::unarchive(handMade(
        {"$null", Dictionary{{"$class", plist::uid(2)}, {"id", 12345.0}, {"starLabel", 3.7}, {"fileName", plist::uid(3)}},
         classRecord("KaFile"), "old"}));
    ASSERT_TRUE(value);
    const auto file = value->asObject<KaFile>();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->id, 12345);
    EXPECT_EQ(file->star, 3);
    EXPECT_EQ(file->name, "old");
    EXPECT_FALSE(file->created);
}

TEST(KeyedArchiveTest, ForeignOrDamagedArchivesGiveNoData) {
    const Value kaFile = classRecord("KaFile");
    // Makes an array record with a single element. Its class reference is fixed at 2, so a list of
    // objects using it must have the NSArray class record in that position.
    auto arrayOf = [](std::uint64_t element) {
        return Value(Dictionary{{"NS.objects", Array{plist::uid(element)}}, {"$class", plist::uid(2)}});
    };
    Array deep{"$null", arrayOf(3), classRecord("NSArray")};
    // The argument is worked out before the push, so each array refers to the entry after it: the
    // first lands at position 3 and refers to 4. The last refers to "bottom", which leaves the
    // depth as the only thing to refuse.
    for (int i = 0; i < platform::kMaxNesting + 5; ++i) deep.push_back(arrayOf(deep.size() + 1));
    deep.push_back("bottom");

    // In the hand-made cases one thing is off, and the label names it. The record KaPickyFile
    // refuses is well formed but has the id -1, and the nested object of the wrong class is a
    // KaFile where KaFile::initWithCoder asks for a KaPerson.
    struct Case {
        const char* what;
        Data bytes;
    } cases[] = {
        {"unknown class", handMade({"$null", Dictionary{{"$class", plist::uid(2)}}, classRecord("NoSuchClass")})},
        {"registered but not archivable", handMade({"$null", Dictionary{{"$class", plist::uid(2)}}, classRecord("NSObject")})},
        {"another archiver", handMade({"$null", "x"}, {{"root", plist::uid(1)}}, "OtherArchiver")},
        {"another version", handMade({"$null", "x"}, {{"root", plist::uid(1)}}, "NSKeyedArchiver", 5)},
        {"no $null first", handMade({"x", "y"})},
        {"reference out of range", handMade({"$null", "x"}, {{"root", plist::uid(99)}})},
        {"array holding itself", handMade({"$null", arrayOf(1), classRecord("NSArray")})},
        {"class record without name", handMade({"$null", Dictionary{{"$class", plist::uid(2)}}, Dictionary{{"$classes", Array{}}}})},
        {"keys and objects differ",
         handMade({"$null", Dictionary{{"NS.keys", Array{plist::uid(3)}}, {"NS.objects", Array{}}, {"$class", plist::uid(2)}},
                   classRecord("NSDictionary"), "k"})},
        {"number as dictionary key",
         handMade({"$null", Dictionary{{"NS.keys", Array{plist::uid(3)}}, {"NS.objects", Array{plist::uid(3)}}, {"$class", plist::uid(2)}},
                   classRecord("NSDictionary"), 5})},
        {"text where a number is read", handMade({"$null", Dictionary{{"$class", plist::uid(2)}, {"id", plist::uid(3)}}, kaFile, "12"})},
        {"wrong class of a nested object",
         handMade({"$null", Dictionary{{"$class", plist::uid(2)}, {"creator", plist::uid(3)}}, kaFile, Dictionary{{"$class", plist::uid(2)}}})},
        {"record the class refuses",
         handMade({"$null", Dictionary{{"$class", plist::uid(2)}, {"id", -1}}, classRecord("KaPickyFile")})},
        {"nested too deep", handMade(deep)},
        {"not a property list", Data{'n', 'o', 'p', 'e'}},
        {"a plain property list", plist::serialize(Value(Dictionary{{"root", 1}}), plist::Format::Binary)},
    };
    for (const auto& c : cases) EXPECT_FALSE(KeyedUnarchiver::unarchive(c.bytes)) << c.what;
}

TEST(KeyedArchiveTest, DamagedBytesNeverCrash) {
    const Data good = *KeyedArchiver::archivedData(sampleList());
    // Every third length is tried, beginning with no bytes at all. The results are ignored here
    // and below, since a damaged archive may still be readable; what matters is that each call
    // returns.
    for (std::size_t cut = 0; cut < good.size(); cut += 3) {
        KeyedUnarchiver::unarchive(Data(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
    }
    for (std::size_t i = 0; i < good.size(); ++i) {
        // The mask 0x01 turns over the lowest bit, a small change to a number or letter, and 0xff
        // turns over all eight.
        for (std::uint8_t flip : {0x01, 0xff}) {
            Data damaged = good;
            damaged[i] ^= flip;
            KeyedUnarchiver::unarchive(damaged);
        }
    }
}

TEST(KeyedArchiveTest, RefusesWhatCannotBeReadBack) {
    auto plainObject = std::make_shared<platform::Object>();
    EXPECT_FALSE(KeyedArchiver::archivedData(Value(Array{plainObject}))) << "not archivable";
    EXPECT_FALSE(KeyedArchiver::archivedData(Value(std::make_shared<KaUnregistered>()))) << "class not registered";

    auto loop = makeFile(1, "loop", nullptr);
    // The file becomes its own child, so encoding it would come back to an object whose record is
    // still being written.
    loop->children = {loop};
    EXPECT_FALSE(KeyedArchiver::archivedData(Value(loop))) << "a cycle";
    // The file holds a shared pointer to itself through its children, so without this it would
    // never be freed.
    loop->children.clear();
}

class KeyedArchiveFileTest : public SandboxFixture {};

TEST_F(KeyedArchiveFileTest, ArraysRoundTripThroughFiles) {
    const std::string path = fs::join(home(), "splash.archive");
    const Array list{"a.png", 2, Dictionary{{"url", "http://x"}}};
    ASSERT_TRUE(platform::writeArrayToArchiveFile(path, list));
    EXPECT_EQ(platform::readArrayFromArchiveFile(path), list);

    ASSERT_TRUE(KeyedArchiver::archiveToFile(path, Value(Dictionary{{"a", 1}})));
    // A sound archive of another kind gives no array but is not treated as damaged: it stays in
    // place, and the next line still reads it.
    EXPECT_FALSE(platform::readArrayFromArchiveFile(path)) << "a dictionary is not an array";
    EXPECT_EQ(KeyedUnarchiver::unarchiveFile(path), Value(Dictionary{{"a", 1}}));

    EXPECT_FALSE(platform::readArrayFromArchiveFile(fs::join(home(), "missing")));
    ASSERT_TRUE(fs::writeAtomically(path, std::string_view("garbage")));
    EXPECT_FALSE(platform::readArrayFromArchiveFile(path));
    EXPECT_EQ(fs::readText(path + ".damaged"), "garbage") << "a file of the home that is no archive is set aside";
    EXPECT_FALSE(fs::exists(path));

    // An archive damaged within (its root refers past its objects) is set aside too.
    ASSERT_TRUE(fs::writeAtomically(
        path, std::string_view("<plist version=\"1.0\"><dict><key>$archiver</key><string>NSKeyedArchiver</string>"
                               "<key>$version</key><integer>100000</integer><key>$top</key><dict><key>root</key>"
                               "<dict><key>CF$UID</key><integer>9</integer></dict></dict><key>$objects</key>"
                               "<array><string>$null</string></array></dict></plist>")));
    EXPECT_FALSE(platform::readArrayFromArchiveFile(path));
    // The name ending in ".damaged" is taken by now, so the second file gets a numbered one and
    // the first is not overwritten.
    EXPECT_TRUE(fs::exists(path + ".2.damaged")) << "set aside beside the earlier one";
    EXPECT_FALSE(fs::exists(path));

    ASSERT_TRUE(fs::writeAtomically(path, std::string_view("garbage")));
    // A plain Object cannot be archived, and the refusal has to come before the file is replaced.
    EXPECT_FALSE(platform::writeArrayToArchiveFile(path, Array{std::make_shared<platform::Object>()}));
    EXPECT_EQ(fs::readText(path), "garbage") << "a failed archive leaves the file alone";
}

}  // namespace

namespace {

// Registered, not archivable, counting its constructions: what a view class is to an archive.
class KaProbe : public platform::Object {
public:
    // One count for the whole class, which keeps growing across tests, so a test sets it to 0
    // before the reads it watches.
    static inline int made = 0;
    KaProbe() { ++made; }
};
CV_REGISTER_CLASS(KaProbe, "KaProbe", "NSObject");

TEST(KeyedArchiveTest, ReadsCreateOnlyTheClassesTheyName) {
    const auto bytes = KeyedArchiver::archivedData(sampleList());
    ASSERT_TRUE(bytes);
    // The reading lists the classes that may be created. KaPerson is not listed, yet the creators
    // are read because KaFile asks for them by type. Listing only KaPerson fails on the next line,
    // since the files themselves are then not allowed.
    EXPECT_TRUE(KeyedUnarchiver::unarchive(*bytes, platform::ArchiveReading{{"KaFile"}})) << "creators by their typed lookup";
    EXPECT_FALSE(KeyedUnarchiver::unarchive(*bytes, platform::ArchiveReading{{"KaPerson"}}));
    EXPECT_FALSE(KeyedUnarchiver::unarchive(*bytes, platform::ArchiveReading{}));

    const auto picky = handMade({"$null", Dictionary{{"$class", plist::uid(2)}, {"id", 3}}, classRecord("KaPickyFile")});
    // The class record names only NSObject as an ancestor, so the link from KaPickyFile to KaFile
    // comes from the registration and not from the archive.
    EXPECT_TRUE(KeyedUnarchiver::unarchive(picky, platform::ArchiveReading{{"KaFile"}})) << "a subclass of a named class";

    KaProbe::made = 0;
    const auto probe = handMade({"$null", Dictionary{{"$class", plist::uid(2)}}, classRecord("KaProbe")});
    EXPECT_FALSE(KeyedUnarchiver::unarchive(probe, platform::ArchiveReading{{"KaProbe"}}));
    EXPECT_FALSE(KeyedUnarchiver::unarchive(probe));
    // The first read lists KaProbe by name, so the check that a class is archivable must come
    // before an object is created, not after.
    EXPECT_EQ(KaProbe::made, 0) << "a class that is not archivable is never made";

    // Kept intact, a record of another class is left out like a damaged one.
    const auto mixed = KeyedArchiver::archivedData(Value(Dictionary{{"file", makeFile(1, "a", nullptr)}, {"n", 2}}));
    std::size_t skipped = 0;
    // With 1 as the second member of the reading, an entry that cannot be read is dropped and
    // counted and the rest is kept. The file is a KaFile, which is not listed, so only "n" remains
    // and skipped becomes 1.
    EXPECT_EQ(KeyedUnarchiver::unarchive(*mixed, platform::ArchiveReading{{"KaPerson"}, 1}, "root", &skipped),
              Value(Dictionary{{"n", 2}}));
    EXPECT_EQ(skipped, 1u);
}

TEST(KeyedArchiveTest, SharedSubArraysExpandingTooFarAreRefusedAtOnce) {
    const Dictionary intact{{"5", "filename"}, {"6", "lastOpTime"}};
    // Twelve levels of arrays, each holding the next one twelve times, would unfold to 12^12,
    // about 8.9 million million leaves, from less than 1024 bytes. A limit on the stored size
    // would not catch this; the reader has to stop while it expands.
    const Data bomb = storedfiles::sharedSubArraysArchive(12, 12, intact, "7");
    EXPECT_LT(bomb.size(), 1024u);
    std::optional<Value> strict, kept;
    std::size_t skipped = 0;
    // One measurement covers the strict read and the one that keeps intact entries, so both have
    // to give up early.
    const double ms = storedfiles::millisecondsOf([&] {
        strict = KeyedUnarchiver::unarchive(bomb, platform::ArchiveReading{});
        kept = KeyedUnarchiver::unarchive(bomb, platform::ArchiveReading{{}, 1}, "root", &skipped);
    });
    EXPECT_LT(ms, 2000.0);   // a blow-up takes minutes, not seconds
    EXPECT_FALSE(strict);
    EXPECT_EQ(kept, Value(intact)) << "the entry that expands too far is left out, the others kept";
    EXPECT_EQ(skipped, 1u);
}

TEST(KeyedArchiveTest, WritingBackWhatWasReadDoesNotMultiplyIt) {
    // Shared within the bound: 4^6 leaves through 6 records, as another writer could have shared them.
    const Data shared = storedfiles::sharedSubArraysArchive(6, 4, {}, "tree");
    // 4^6 is 4096 leaves, which the strict read still accepts.
    const auto read = KeyedUnarchiver::unarchive(shared, platform::ArchiveReading{});
    ASSERT_TRUE(read);
    const auto written = KeyedArchiver::archivedData(*read);
    ASSERT_TRUE(written);
    // Writing out all 4096 leaves would go far past this size. Staying below it needs both halves:
    // the reader must keep the sub-arrays shared in memory, and the archiver must write a shared
    // container once and refer to it afterwards.
    EXPECT_LT(written->size(), shared.size() * 2) << "each shared part is written once";
    EXPECT_EQ(KeyedUnarchiver::unarchive(*written, platform::ArchiveReading{}), read);
    EXPECT_EQ(KeyedArchiver::archivedData(*read), written) << "and deterministically";
}

// Damaged entries of a dictionary archive: every one a damaged byte did not touch comes back.
TEST(KeyedArchiveTest, SeededDamageKeepsEveryUntouchedEntry) {
    Dictionary original;
    for (int i = 0; i < 8; ++i) {
        // For i = 0 this gives the key k1010 with the text name10. As the number is doubled, two
        // such keys differ in two characters, so one changed letter cannot turn k1010 into k1111.
        const std::string n = std::to_string(10 + i);
        original.set("k" + n + n, Dictionary{{"orderBy", "name" + n}, {"descending", i % 2 == 0}});
    }
    original.set("file", makeFile(77, "seventy-seven.txt", nullptr));
    original.set("list", Array{1, "two", Date{1.5e9}});
    const Data good = *KeyedArchiver::archivedData(Value(original));
    // The positions are worked out from the undamaged archive: the bytes behind each entry, those
    // of the root's structure, and from these the frame, whose damage may cost any entry.
    const storedfiles::ArchiveLayout layout(good);
    const auto root = layout.topReference("root");
    const auto entries = storedfiles::dictionaryEntryBytes(layout, root);
    ASSERT_EQ(entries.size(), original.size());
    storedfiles::ByteSet structure;
    layout.structure(root, structure);
    const auto frame = storedfiles::frameBytes(good.size(), entries, structure);

    // A file that was read is a new object, so files are compared by id and name; other values are
    // compared as they are.
    auto comparable = [](const Value& value) {
        if (const auto file = value.asObject<KaFile>()) return Value(Dictionary{{"id", file->id}, {"name", file->name}});
        return value;
    };
    const platform::ArchiveReading reading{{"KaFile"}, 1};
    for (const auto& m : storedfiles::mutations(good, 1500)) {
        // Each mutation is applied to the good bytes afresh, so damage does not add up from one
        // round to the next.
        const Data damaged = storedfiles::applied(good, m);
        std::optional<Value> back;
        const double ms = storedfiles::millisecondsOf([&] { back = KeyedUnarchiver::unarchive(damaged, reading); });
        // The time is checked before frame bytes are skipped, so damage to the structure may lose
        // entries but must not make the read run on.
        ASSERT_LT(ms, 10000.0) << "byte " << m.at;
        if (frame.count(m.at)) continue;   // the archive's own structure: any entry may be lost
        // Damage can leave two entries with the same key, and then one may hide the other although
        // its own bytes are intact. Such keys are left out of the check.
        const auto repeated = storedfiles::repeatedKeys(layout.keysAfterDamage(damaged, root));
        for (const auto& [key, bytes] : entries) {
            // An entry is expected back only when the damaged position is not among its own bytes
            // and its key is still unique.
            if (bytes.count(m.at) || repeated.count(key)) continue;
            ASSERT_TRUE(back && back->isDictionary()) << "byte " << m.at;
            const Value* entry = back->dictionary().find(key);
            ASSERT_TRUE(entry) << key << ", byte " << m.at;
            EXPECT_EQ(comparable(*entry), comparable(original.at(key))) << key << ", byte " << m.at;
        }
    }
}

// Plain values of every kind, a container shared in memory, texts of every width.
Value plainOfEveryKind(const Value& shared) {
    // The shared container is reached by two paths, inside "a" and directly under "again". The
    // last pair mixes widths: 中 takes three bytes in UTF-8 and 😀 takes four.
    return Value(Dictionary{{"z", 1},
                            {"a", Dictionary{{"nested", Array{"x", shared}}}},
                            {"again", shared},
                            {"date", Date{-12.5}},
                            {"data", Data{1, 2, 3}},
                            {"real", 2.5},
                            {"bool", false},
                            {"null", Value()},
                            {"long", std::string(40, 'l')},
                            {"中文", "😀 é"}});
}

// Everything the archiver writes, in one archive: objects nested and shared, plain values of every
// kind, a container shared in memory, texts of every width, a key encoded again.
std::optional<Data> everyKindArchive(plist::Format format) {
    // The test below expects these keys and values both from an archive written now and from the
    // stored one, so a change made only here breaks the comparison with the stored bytes.
    KeyedArchiver archiver;
    const Value shared(Array{"shared", 7});
    archiver.encodeValue("list", sampleList());
    archiver.encodeValue("plain", plainOfEveryKind(shared));
    archiver.encodeInt64("mediaType", 3);
    archiver.encodeInt32("small", -5);
    archiver.encodeDouble("ratio", 0.1);
    archiver.encodeBool("flag", true);
    archiver.encodeText("name", "photos");
    archiver.encodeData("bytes", Data{0, 255});
    archiver.encodeDate("when", Date{1700000000.5});
    archiver.encodeDate("never", std::optional<Date>());
    archiver.encodeObject("url", std::make_shared<platform::ArchivedURL>("https://example.com/a b"));
    archiver.encodeInt64("mediaType", 4);   // replaces the value in place
    return archiver.finish(format);
}

// An archive written while the archiver built each archive as a tree of values first reads as the
// one it writes now; its XML form holds the document of its binary form.
TEST(KeyedArchiveTest, ReadsTheArchivesItWroteBeforeAsTheOnesItWritesNow) {
    const Data before = storedfiles::bytesOfHex(kEveryKindArchiveWrittenBefore);
    const auto binary = everyKindArchive(plist::Format::Binary);
    ASSERT_TRUE(binary);
    const auto xml = everyKindArchive(plist::Format::Xml);
    ASSERT_TRUE(xml);
    // The two forms share no byte layout, so their parsed documents are compared.
    EXPECT_EQ(plist::parse(*xml), plist::parse(*binary));

    // The stored bytes are not compared with the new ones; both only have to decode to the same
    // values, which leaves the layout free to differ.
    for (const Data* bytes : {&before, &*binary}) {
        SCOPED_TRACE(bytes == &before ? "written before" : "written now");
        KeyedUnarchiver unarchiver(*bytes);
        EXPECT_EQ(unarchiver.decodeInt64("mediaType"), 4);
        EXPECT_EQ(unarchiver.decodeInt32("small"), -5);
        EXPECT_EQ(unarchiver.decodeDouble("ratio"), 0.1);
        EXPECT_TRUE(unarchiver.decodeBool("flag"));
        EXPECT_EQ(unarchiver.decodeText("name"), "photos");
        EXPECT_EQ(unarchiver.decodeData("bytes"), (Data{0, 255}));
        EXPECT_EQ(unarchiver.decodeDate("when"), Date{1700000000.5});
        EXPECT_FALSE(unarchiver.decodeDate("never"));
        const auto url = unarchiver.decodeObject<platform::ArchivedURL>("url");
        ASSERT_TRUE(url);
        EXPECT_EQ(url->url, "https://example.com/a b");
        EXPECT_EQ(unarchiver.decodeValue("plain"), plainOfEveryKind(Value(Array{"shared", 7})));
        const Array list = unarchiver.decodeValue("list").array();
        ASSERT_EQ(list.size(), 2u);
        const auto folder = list.at(0).asObject<KaFile>();
        ASSERT_TRUE(folder && folder->creator);
        EXPECT_EQ(folder->name, "photos");
        EXPECT_EQ(folder->thumb, (Data{0, 1, 255}));
        // This compares pointers: the folder and its child must again hold the same KaPerson, not
        // two with equal accounts.
        EXPECT_EQ(folder->children.at(0).asObject<KaFile>()->creator, folder->creator);
        EXPECT_EQ(list.at(1).asObject<KaFile>()->name, "未整理图片");
        EXPECT_FALSE(unarchiver.failed());
    }
}

// Encodes texts it holds only while it encodes them: the archive keeps its own.
class KaLabel : public ArchivableObject {
public:
    int n = 0;
    std::string label, number;
    // The remainder leaves 50 different texts: 0, 50 and 100 all give "label 0" followed by twenty
    // dots, so labels repeat while the numbers do not.
    static std::string labelOf(int n) { return "label " + std::to_string(n % 50) + std::string(20, '.'); }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        // The text is a temporary that is gone when this statement ends, and its memory may then
        // hold the next one. If the archiver kept only a pointer to it, it could write or
        // recognise the wrong text later.
        coder.encodeText("label", labelOf(n));
        coder.encodeText("number", std::to_string(n));
    }
    bool initWithCoder(KeyedUnarchiver& coder) override {
        label = coder.decodeText("label").value_or("");
        number = coder.decodeText("number").value_or("");
        return true;
    }
};
CV_REGISTER_CLASS(KaLabel, "KaLabel", "NSObject");

TEST(KeyedArchiveTest, TextsHeldOnlyWhileTheyAreEncodedReadBack) {
    Array labels;
    // Over 3000 objects each label text is encoded 60 times and each number once, which mixes
    // repeated texts with new ones.
    for (int i = 0; i < 3'000; ++i) {
        auto label = std::make_shared<KaLabel>();
        label->n = i;
        labels.emplace_back(label);
    }
    const auto bytes = KeyedArchiver::archivedData(Value(labels));
    ASSERT_TRUE(bytes);
    const auto back = KeyedUnarchiver::unarchive(*bytes);
    ASSERT_TRUE(back && back->isArray());
    ASSERT_EQ(back->array().size(), labels.size());
    for (int i = 0; i < 3'000; ++i) {
        const auto label = back->array()[i].asObject<KaLabel>();
        ASSERT_TRUE(label);
        EXPECT_EQ(label->label, KaLabel::labelOf(i)) << i;
        EXPECT_EQ(label->number, std::to_string(i));
    }
}

}  // namespace

TEST(KeyedArchiveTest, ListsOfObjectsReadBackAsArraysOfThem) {
    auto alice = std::make_shared<KaPerson>();
    alice->account = "alice@example.com";
    auto bob = std::make_shared<KaPerson>();
    bob->account = "bob@example.com";
    KeyedArchiver archiver;
    // The null keeps its place, so bob stays at index 2. Alice is listed twice and encoded once
    // more under her own key.
    archiver.encodeObjects("people", std::vector<std::shared_ptr<KaPerson>>{alice, nullptr, bob, alice});
    archiver.encodeObjects("none", std::vector<std::shared_ptr<KaPerson>>{});
    // An empty optional writes its key with a null, while the empty vector above writes an array
    // without elements, so the reader can tell the two apart.
    archiver.encodeObjects("absent", std::optional<std::vector<std::shared_ptr<KaPerson>>>{});
    archiver.encodeObject("alice", alice);
    const auto bytes = archiver.finish();
    ASSERT_TRUE(bytes);

    KeyedUnarchiver reader(*bytes);
    const Value people = reader.decodeValue("people");
    ASSERT_TRUE(people.isArray());
    ASSERT_EQ(people.array().size(), 4u);
    const auto first = people.array()[0].asObject<KaPerson>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->account, "alice@example.com");
    EXPECT_TRUE(people.array()[1].isNull());
    ASSERT_TRUE(people.array()[2].asObject<KaPerson>());
    EXPECT_EQ(people.array()[2].asObject<KaPerson>()->account, "bob@example.com");
    EXPECT_EQ(people.array()[3].asObject<KaPerson>(), first) << "an object listed twice comes back as one";
    // One unarchiver serves both keys, so an object already read for the list is handed out again
    // here instead of being made a second time.
    EXPECT_EQ(reader.decodeObject<KaPerson>("alice"), first);
    const Value none = reader.decodeValue("none");
    ASSERT_TRUE(none.isArray());
    EXPECT_TRUE(none.array().empty());
    EXPECT_TRUE(reader.containsKey("absent"));
    EXPECT_TRUE(reader.decodeValue("absent").isNull());
    EXPECT_FALSE(reader.failed());
}
