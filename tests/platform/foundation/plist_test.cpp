/*
 * Checks that property lists survive writing and reading in the XML and binary formats, that the
 * binary bytes equal those of libplist, and that values or files which cannot be handled
 * faithfully are refused. Most tests build a value, serialize it, and either parse it back and
 * compare, or damage the bytes first. A refusal shows as empty data from serialize, false from
 * writeFile and no value from the parsing calls. The sample value serves the round trip, the byte
 * comparison, the damage test and the file test, so a type added to it is covered by them
 * together.
 */
#include "platform/foundation/plist.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "platform/foundation/binary_plist_writer.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/object.h"
#include "support/sandbox_fixture.h"
#include "support/stored_mutations.h"

using platform::Array;
using platform::Data;
using platform::Date;
using platform::Dictionary;
using platform::Value;
namespace plist = platform::plist;
namespace fs = platform::fs;

namespace {

Data allBytes() {
    Data bytes;
    // The counter is an int because a byte counter would wrap from 255 to 0 and the loop would not
    // end.
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
    return bytes;
}

// The date is a parameter because the formats keep different fractions of a second. The keys are
// deliberately out of alphabetical order, and 1 stands beside 1.0, so that lost order or a lost
// number type shows up.
Value sample(double dateSeconds) {
    return Value(Dictionary{
        {"zeta", true},
        {"alpha", false},
        {"negative", -5},
        {"max", std::numeric_limits<std::int64_t>::max()},
        {"min", std::numeric_limits<std::int64_t>::min()},
        {"one", 1},
        {"oneReal", 1.0},
        {"tenth", 0.1},
        {"text", "中文 <&> \"quoted\""},
        {"empty", ""},
        {"bytes", allBytes()},
        {"date", Date{dateSeconds}},
        {"list", Array{1, "two", Array{}, Dictionary{}}},
        {"nested", Dictionary{{"b", 2}, {"a", Array{3.5}}}},
    });
}

TEST(PlistTest, RoundTripsEveryTypeInBothFormats) {
    struct Case {
        plist::Format format;
        double date;   // XML keeps whole seconds, binary microseconds
    } cases[] = {{plist::Format::Xml, 1700000000.0}, {plist::Format::Binary, 1700000000.25}};
    for (const auto& c : cases) {
        const Value original = sample(c.date);
        const Data bytes = plist::serialize(original, c.format);
        ASSERT_FALSE(bytes.empty());
        const auto back = plist::parse(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, original) << back->describe();
        // The key lists are compared on their own because they carry the order: "zeta" has to stay
        // in front of "alpha".
        EXPECT_EQ(back->dictionary().keys(), original.dictionary().keys());
        // A whole-numbered real must not come back as an integer, nor 1 as a real, so the types
        // are checked as well as the values.
        EXPECT_TRUE((*back)["oneReal"].isReal());
        EXPECT_TRUE((*back)["one"].isInteger());
    }
}

// The value as a libplist tree, as the library's own writer takes it.
plist_t libplistNode(const Value& value) {
    // Builds the tree from the leaves up. A child handed to its array or dictionary belongs to
    // that parent, so freeing the root frees the whole tree; a caller that keeps the returned node
    // has to free it.
    switch (value.type()) {
    case Value::Type::Bool: return plist_new_bool(value.toBool());
    // The cast keeps the bit pattern of a negative number, so -1 is passed as the largest unsigned
    // 64-bit value.
    case Value::Type::Integer: return plist_new_uint(static_cast<std::uint64_t>(value.toInt()));
    case Value::Type::Real: return plist_new_real(value.toDouble());
    case Value::Type::Text: return plist_new_string(value.text().c_str());
    case Value::Type::Data:
        return plist_new_data(reinterpret_cast<const char*>(value.data().data()), value.data().size());
    case Value::Type::Date: {
        const double since2001 = value.date().secondsSince1970 - 978307200.0;
        // Truncating towards zero gives both parts the same sign: 1.5 seconds before 2001 becomes
        // -1 second and -500000 microseconds. Rounding down would give -2 and +500000 instead, and
        // so other arguments for libplist.
        const double whole = std::trunc(since2001);
        return plist_new_date(static_cast<std::int32_t>(whole),
                              static_cast<std::int32_t>(std::lround((since2001 - whole) * 1e6)));
    }
    case Value::Type::Array: {
        plist_t array = plist_new_array();
        for (const auto& element : value.array()) plist_array_append_item(array, libplistNode(element));
        return array;
    }
    case Value::Type::Dictionary: {
        // A reference is held as a dictionary here, so it has to be recognised before the general
        // case, which would write it as an ordinary dictionary.
        if (const auto index = plist::uidOf(value)) return plist_new_uid(*index);
        plist_t dictionary = plist_new_dict();
        for (const auto& [key, element] : value.dictionary()) {
            plist_dict_set_item(dictionary, key.c_str(), libplistNode(element));
        }
        return dictionary;
    }
    default: return nullptr;
    }
}

Data libplistBinary(const Value& value) {
    // Owns the root, and through it the tree, so it is freed on leaving the function.
    std::unique_ptr<void, void (*)(plist_t)> root(libplistNode(value), plist_free);
    char* out = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root.get(), &out, &length);
    // The library allocated the buffer, so its content is copied out first and the buffer is then
    // given back through the library's own function.
    Data bytes(out, out + length);
    plist_to_bin_free(out);
    return bytes;
}

// The binary writer gives the bytes libplist's writer gives, so files written before and after it
// are alike: equal scalars and texts once (keys apart from texts), containers once per use, every
// width of integers, references and offsets.
TEST(PlistTest, BinaryDocumentsAreLibplistsOwnBytes) {
    const Value sharedArray(Array{1, "x"});
    Array widths;
    // The values lie on both sides of the one, two, three and four byte limits, such as 255 and
    // 256, so a wrong choice of width shows at its edge.
    for (const std::uint64_t v : {0ull, 255ull, 256ull, 65535ull, 65536ull, 16777215ull, 16777216ull, 4294967295ull,
                                  4294967296ull}) {
        widths.emplace_back(static_cast<std::int64_t>(v));
        // The last value, 4294967296, is one above the limit, so it is tested as an integer but
        // not as a reference.
        if (v <= 0xFFFFFFFFu) widths.push_back(plist::uid(v));   // libplist cuts references to 32 bits
    }
    widths.emplace_back(-1);
    Dictionary wide;   // more than 15 entries: the count follows the marker
    for (int i = 0; i < 20; ++i) wide.set("key" + std::to_string(i), i % 3);
    Array manyObjects;   // 70,000 objects: three-byte references
    // Two bytes can number 65,536 objects, so 70,000 different integers force the third byte.
    for (int i = 0; i < 70'000; ++i) manyObjects.emplace_back(i);
    Array hundreds;
    // Likewise, 300 texts are more than the 256 objects that one byte can number.
    for (int i = 0; i < 300; ++i) hundreds.emplace_back("entry " + std::to_string(i));
    const struct Case {
        const char* name;
        Value value;
    } cases[] = {
        {"every type", sample(1700000000.25)},
        {"repeated scalars and texts",
         Array{1, 1, "a", "a", true, true, false, 2.5, 2.5, Date{1.7e9}, Date{1.7e9}, plist::uid(3), plist::uid(3),
               Dictionary{{"a", "a"}, {"b", 1}}, Dictionary{{"a", 1}}, allBytes()}},
        {"texts", Array{"", "fourteen chars", "fifteen chars!!", std::string(300, 'x'), "é€😀", "中文 mixed", "😀😀"}},
        {"integers and references of every width", widths},
        {"reals", Array{0.1, 1.5, -0.0, 0.0, 1e300, -1e-300, std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN(), 3.0e38, 16777217.0}},
        {"dates on both sides of 2001", Array{Date{978307200.0 - 1.5}, Date{978307200.000001}, Date{3000000000.125}}},
        {"a container used twice", Array{sharedArray, sharedArray, Dictionary{{"s", sharedArray}}}},
        {"a wide dictionary", wide},
        {"hundreds of objects", hundreds},
        {"tens of thousands of objects", manyObjects},
        {"a long text: three-byte offsets", Array{std::string(100'000, 'y'), "after"}},
        {"empty containers", Array{Array{}, Dictionary{}, Data{}}},
        {"a bare text", Value("root")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Data ours = plist::serialize(c.value, plist::Format::Binary);
        ASSERT_FALSE(ours.empty());
        // Comparing with the library's output in place of stored bytes checks layout, object order
        // and sharing at once, without a fixture to keep up to date.
        EXPECT_EQ(ours, libplistBinary(c.value));
    }
}

TEST(PlistTest, BinaryDatesKeepMicrosecondsOnBothSidesOf2001) {
    for (double seconds : {978307200.0 - 86400.5, 978307200.0 - 1.5, 0.0, 978307200.000001, 3000000000.125}) {
        const auto back = plist::parse(plist::serialize(Value(Date{seconds}), plist::Format::Binary));
        ASSERT_TRUE(back) << seconds;
        // The tolerance is one microsecond, the step to which the binary test dates are given.
        EXPECT_NEAR(back->date().secondsSince1970, seconds, 1e-6) << seconds;
    }
}

TEST(PlistTest, ValuesWithoutPlistFormAreRefusedAndNotWritten) {
    TemporarySandbox sandbox;
    const std::string path = fs::join(sandbox.home(), "refused.plist");
    // The null is tried alone and inside an array, as one unwritable part has to refuse the whole
    // document. The explicit lengths 3 and 2 keep the NUL inside the strings; without them the
    // text would end at it.
    const Value cases[] = {
        Value(),
        Value(Array{1, Value()}),
        Value(Dictionary{{"object", std::make_shared<platform::Object>()}}),
        Value(Date{5000000000.0}),   // beyond 2069
        Value(std::string("a\0b", 3)),
        Value(Dictionary{{std::string("k\0", 2), 1}}),
    };
    for (const auto& value : cases) {
        EXPECT_TRUE(plist::serialize(value, plist::Format::Binary).empty()) << value.describe();
        EXPECT_TRUE(plist::serialize(value, plist::Format::Xml).empty()) << value.describe();
        EXPECT_FALSE(plist::writeFile(path, value)) << value.describe();
        // The refusal has to leave nothing behind at the path, not even an empty file.
        EXPECT_FALSE(fs::exists(path));
    }
}

// A text is written only when it reads back as it was: ill-formed UTF-8 is refused by both
// formats, as a text and as a key, and so by the keyed archiver; every well-formed one reads back
// byte for byte.
TEST(PlistTest, TextsAreWrittenOnlyWhenTheyReadBackAsTheyWere) {
    // Bad and good texts meet at the limits: F4 8F BF BF is U+10FFFF and is taken, while F4 90 80
    // 80 is one past it and is refused. The same goes for ED 9F BF, just below the surrogates, and
    // ED A0 80, the first of them.
    const struct Case {
        const char* name;
        std::string text;
        bool wellFormed;
    } cases[] = {
        {"overlong two-byte slash", "a\xC0\xAF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"overlong four-byte", "\xF0\x80\x80\xAF", false},
        {"lone high surrogate", "x\xED\xA0\x80y", false},
        {"lone low surrogate", "\xED\xB0\x80", false},
        {"surrogate pair in three-byte forms", "\xED\xA0\xBD\xED\xB8\x80", false},
        {"just past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"largest four-byte pattern", "\xF7\xBF\xBF\xBF", false},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
        {"truncated three-byte at the end", "中\xE4\xB8", false},
        {"truncated four-byte before ASCII", "\xF0\x9F\x98z", false},
        {"lone continuation byte", "\x80", false},
        {"valid four-byte", "😀", true},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
        {"U+10000", "\xF0\x90\x80\x80", true},
        {"U+FFFF", "\xEF\xBF\xBF", true},
        {"U+D7FF and U+E000 beside the surrogates", "\xED\x9F\xBF\xEE\x80\x80", true},
        {"two-byte and three-byte", "é中", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The good text that follows shows that a bad one refuses the whole document rather than
        // being left out.
        const Value asText(Array{c.text, "after"});
        const Value asKey(Dictionary{{c.text, 1}});
        for (const auto format : {plist::Format::Binary, plist::Format::Xml}) {
            SCOPED_TRACE(format == plist::Format::Binary ? "binary" : "XML");
            for (const Value* value : {&asText, &asKey}) {
                const Data written = plist::serialize(*value, format);
                if (!c.wellFormed) {
                    EXPECT_TRUE(written.empty());
                    continue;
                }
                ASSERT_FALSE(written.empty());
                const auto back = plist::parse(written);
                ASSERT_TRUE(back);
                EXPECT_EQ(*back, *value);
            }
        }
        // Told once and again, the binary writer refuses it both times.
        plist::BinaryWriter writer;
        EXPECT_EQ(writer.text(c.text).has_value(), c.wellFormed);
        EXPECT_EQ(writer.text(c.text).has_value(), c.wellFormed);
        const auto archived = platform::KeyedArchiver::archivedData(Value(c.text));
        // An assertion, because the archive is read on the next line and has to be present exactly
        // for the well-formed texts.
        ASSERT_EQ(archived.has_value(), c.wellFormed);
        if (archived) EXPECT_EQ(platform::KeyedUnarchiver::unarchive(*archived), Value(c.text));
    }
}

TEST(PlistTest, ReferencesReadAsCfUidDictionaries) {
    // Reference 0 is included because it is a valid index and must not be taken for a missing one.
    for (auto format : {plist::Format::Binary, plist::Format::Xml}) {
        const auto back = plist::parse(plist::serialize(Value(Array{plist::uid(5), plist::uid(0)}), format));
        ASSERT_TRUE(back);
        EXPECT_EQ(plist::uidOf(back->array()[0]), 5u);
        EXPECT_EQ(plist::uidOf(back->array()[1]), 0u);
        EXPECT_EQ(back->array()[0], Value(Dictionary{{"CF$UID", 5}}));
    }
    // Looks like a reference but is none: the index must be an integer, not text, must not be
    // negative, and must be the dictionary's sole entry. A plain number is no reference either.
    EXPECT_FALSE(plist::uidOf(Value(Dictionary{{"CF$UID", "5"}})));
    EXPECT_FALSE(plist::uidOf(Value(Dictionary{{"CF$UID", -1}})));
    EXPECT_FALSE(plist::uidOf(Value(Dictionary{{"CF$UID", 1}, {"other", 2}})));
    EXPECT_FALSE(plist::uidOf(Value(5)));
}

TEST(PlistTest, ReadsHandWrittenXml) {
    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>name</key><string>a &amp; b</string>
  <key>count</key><integer>-12</integer>
  <key>ratio</key><real>2.5</real>
  <key>on</key><true/>
  <key>when</key><date>2001-01-01T00:01:40Z</date>
  <key>blob</key><data>AAEC</data>
</dict></plist>)";
    const auto value = plist::parse(Data(xml.begin(), xml.end()));
    ASSERT_TRUE(value);
    // The date is one minute and forty seconds into 2001, so 978307200 + 100 = 978307300 seconds
    // since 1970. The escaped ampersand has to come back as a plain one.
    EXPECT_EQ(*value, Value(Dictionary{{"name", "a & b"},
                                       {"count", -12},
                                       {"ratio", 2.5},
                                       {"on", true},
                                       {"when", Date{978307300}},
                                       {"blob", Data{0, 1, 2}}}));
}

TEST(PlistTest, UnreadableInputGivesNothing) {
    auto bytes = [](const std::string& text) { return Data(text.begin(), text.end()); };
    EXPECT_FALSE(plist::parse({}));
    EXPECT_FALSE(plist::parse(bytes("hello")));
    EXPECT_FALSE(plist::parse(bytes("bplist00")));
    EXPECT_FALSE(plist::parse(bytes("{\"json\": 1}")));
    // Well-formed XML, nested two arrays deeper than kMaxNesting, so that depth is what it is
    // refused for.
    const std::string deep = "<plist>" + std::string() + [] {
        std::string s;
        for (int i = 0; i < platform::kMaxNesting + 2; ++i) s += "<array>";
        for (int i = 0; i < platform::kMaxNesting + 2; ++i) s += "</array>";
        return s;
    }() + "</plist>";
    EXPECT_FALSE(plist::parse(bytes(deep)));

    // A binary (UTF-16) dictionary key holding NUL would make the library abort.
    Data nulKey = plist::serialize(Value(Dictionary{{"中Z", 1}}), plist::Format::Binary);
    const std::uint8_t unit[] = {0, 'Z'};
    const auto z = std::search(nulKey.begin(), nulKey.end(), std::begin(unit), std::end(unit));
    // Must hold before the write below, which would otherwise go past the end of the data.
    ASSERT_NE(z, nulKey.end());
    // Clearing the second byte turns the unit for Z into a NUL character, while the key keeps its
    // length and the document its layout.
    z[1] = 0;
    EXPECT_FALSE(plist::parse(nulKey));
}

TEST(PlistTest, DamagedBinaryNeverCrashes) {
    const Data good = plist::serialize(sample(1700000000.0), plist::Format::Binary);
    ASSERT_TRUE(plist::parse(good));
    // Tries the document cut short at each length from zero to one byte less than the whole.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        plist::parse(Data(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
    }
    for (std::size_t i = 0; i < good.size(); ++i) {
        // Three masks flip a single low, middle or high bit, and 0xff flips the whole byte.
        for (std::uint8_t flip : {0x01, 0x10, 0x80, 0xff}) {
            // Starts from a fresh copy, so just one byte is damaged at a time. The results are not
            // checked, since a changed byte inside a text or number can still give a readable
            // document.
            Data damaged = good;
            damaged[i] ^= flip;
            plist::parse(damaged);
        }
    }
}

TEST(PlistTest, FilesAreReplacedWhole) {
    TemporarySandbox sandbox;
    const std::string folder = fs::join(sandbox.home(), "out");
    ASSERT_TRUE(fs::createDirectory(folder));
    const std::string path = fs::join(folder, "settings.plist");
    ASSERT_TRUE(plist::writeFile(path, sample(1700000000.0), plist::Format::Binary));
    // The second document is much shorter than the first, so bytes left over from the old content
    // would spoil the reading below.
    ASSERT_TRUE(plist::writeFile(path, Value(Dictionary{{"only", 1}})));
    EXPECT_EQ(plist::readFile(path), Value(Dictionary{{"only", 1}}));
    // One name in the folder also shows that no helper file stays behind after the writes.
    EXPECT_EQ(fs::contentsOfDirectory(folder), std::vector<std::string>{"settings.plist"});
    EXPECT_FALSE(plist::readFile(fs::join(folder, "missing.plist")));
}

}  // namespace

namespace {

TEST(PlistTest, SharedObjectsExpandingTooFarAreRefusedAtOnce) {
    const Data bomb = storedfiles::sharedChildrenPreferences();
    // Pins the size of the test data: the point is that very few bytes would expand into a huge
    // value.
    ASSERT_EQ(bomb.size(), 212u);
    plist::ReadReport report;
    std::optional<Value> value;
    // The result is declared outside the timed call so that it can be checked afterwards.
    const double ms = storedfiles::millisecondsOf([&] { value = plist::parse(bomb, &report); });
    EXPECT_FALSE(value);
    EXPECT_LT(ms, 2000.0);   // a blow-up takes minutes, not seconds
    // The reason is checked too, so that a refusal for some other damage does not pass as this
    // one.
    EXPECT_NE(report.error.find("expand"), std::string::npos) << report.error;
    EXPECT_FALSE(plist::parseKeepingIntact(bomb, {1, 1})) << "keeping intact entries does not keep a bomb";

    // Sharing within the bound reads, the shared parts as one.
    const Value leaf(Dictionary{{"k", Array{1, 2, 3}}});
    const Value shared(Array{leaf, leaf, leaf});
    const auto back = plist::parse(plist::serialize(shared, plist::Format::Binary));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, shared);
}

TEST(PlistTest, KeepingIntactLeavesOutOnlyTheDamagedEntries) {
    const Value original(Dictionary{{"kept", "first"}, {"hurt", "zzzzzz"}, {"list", Array{"a", "yyyyyy", "c"}}});
    Data bytes = plist::serialize(original, plist::Format::Binary);
    auto damage = [&](const std::string& text) {   // makes the string's marker a null marker
        // Finds the text by its characters, so it has to occur once in the document and be stored
        // as ASCII.
        const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
        ASSERT_NE(at, bytes.end());
        // The byte in front of the characters is the marker, since a text of fewer than 15
        // characters has its length inside it; a longer one would have length bytes there. The
        // document keeps its size, so the offsets still fit.
        at[-1] = 0x00;
    };
    damage("zzzzzz");
    plist::ReadReport report;
    // The ordinary parse refuses the whole document for one bad entry and gives a reason; the call
    // below reads the same bytes and keeps the rest.
    EXPECT_FALSE(plist::parse(bytes, &report));
    EXPECT_FALSE(report.error.empty());
    auto intact = plist::parseKeepingIntact(bytes, {1, 0}, &report);
    ASSERT_TRUE(intact);
    // The entry "hurt" goes with its key, while the untouched list stays complete.
    EXPECT_EQ(*intact, Value(Dictionary{{"kept", "first"}, {"list", Array{"a", "yyyyyy", "c"}}}));
    EXPECT_EQ(report.skipped, 1u);

    damage("yyyyyy");
    // The same limits as before, but now the damage sits inside the list, so the whole entry
    // "list" is dropped and "kept" is what remains.
    intact = plist::parseKeepingIntact(bytes, {1, 0}, &report);
    ASSERT_TRUE(intact);
    EXPECT_EQ(*intact, Value(Dictionary{{"kept", "first"}})) << "below the kept levels an entry is whole or gone";
    // With 2 in place of 0 the list itself is kept, and a null stands where its damaged element
    // was, so "c" keeps index 2.
    intact = plist::parseKeepingIntact(bytes, {1, 2}, &report);
    ASSERT_TRUE(intact);
    EXPECT_EQ((*intact)["list"], Value(Array{"a", Value(), "c"})) << "a damaged element keeps the others' places";
    // The two are the entry "hurt" and the list's middle element. The report was used by the
    // earlier calls as well, so 2 also shows that the count starts anew with a call.
    EXPECT_EQ(report.skipped, 2u);
}

}  // namespace
