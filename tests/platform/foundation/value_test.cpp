/*
 * Pins down how platform::Value and Dictionary behave for the code that relies on them. The tests
 * start with type tags and conversions, where lenient readers take a fallback and strict accessors
 * throw. They move on to dictionary order, lookup and copying, then to JSON in both directions,
 * and end with objects held by pointer. Each test builds its own values, so they can run in any
 * order.
 */
#include "platform/foundation/value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/foundation/object.h"

using platform::Array;
using platform::Data;
using platform::Date;
using platform::Dictionary;
using platform::Value;

namespace {

TEST(ValueTest, IntegersRealsBoolsAndTextAreDistinct) {
    EXPECT_EQ(Value(1).type(), Value::Type::Integer);
    EXPECT_EQ(Value(1.0).type(), Value::Type::Real);
    EXPECT_EQ(Value(true).type(), Value::Type::Bool);
    EXPECT_EQ(Value("1").type(), Value::Type::Text);
    // Equality compares the kind as well as the number, so an integer 1 differs from a real 1.0,
    // from true and from the text "1".
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value(1), Value("1"));
    EXPECT_EQ(Value(std::int64_t{7}), Value(7));
    // Unsigned values past the int64 range cannot stay integers.
    EXPECT_EQ(Value(std::numeric_limits<std::uint64_t>::max()).type(), Value::Type::Real);
    // The largest int64 still fits, so an unsigned source alone does not turn a value into a real.
    EXPECT_EQ(Value(std::uint64_t{9223372036854775807ULL}).type(), Value::Type::Integer);
}

TEST(ValueTest, LenientReadersConvertAsThePlatformDid) {
    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    // Text is read up to the first character that does not fit, so "12abc" gives 12 and "3.9"
    // stops at the point and gives 3. Reals truncate toward zero, -3.9 to -3, and numbers out of
    // range clamp to max or min instead of wrapping.
    struct IntCase {
        Value value;
        std::int64_t expected;
    } intCases[] = {
        {Value("12abc"), 12},       {Value("  -7x"), -7},   {Value("+5"), 5},
        {Value("3.9"), 3},          {Value("abc"), 0},      {Value(3.9), 3},
        {Value(-3.9), -3},          {Value(1e30), max},     {Value(-1e30), min},
        {Value("99999999999999999999"), max},               {Value("-99999999999999999999"), min},
        {Value(true), 1},           {Value(), -1},          {Value(Data{1}), -1},
    };
    // The fallback -1 shows up only for null and Data. "abc" gives 0, because text counts as
    // convertible even when it holds no number.
    for (const auto& c : intCases) EXPECT_EQ(c.value.toInt(-1), c.expected) << c.value.describe();

    struct BoolCase {
        Value value;
        bool expected;
    } boolCases[] = {
        {Value("YES"), true}, {Value("true"), true}, {Value("007"), true}, {Value(" -1"), true},
        {Value("no"), false}, {Value("0"), false},   {Value(""), false},   {Value(0.0), false},
        {Value(2), true},     {Value(Array{}), true},   // not convertible: the fallback
    };
    // With true as the fallback, each false row proves that a conversion took place; "007" is true
    // because a nonzero digit follows the zeros.
    for (const auto& c : boolCases) EXPECT_EQ(c.value.toBool(true), c.expected) << c.value.describe();

    EXPECT_DOUBLE_EQ(Value("2.5kg").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(Value(4).toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(Value().toDouble(1.5), 1.5);

    EXPECT_EQ(Value(42).toText(), "42");
    // A whole real loses its fraction here, while toJson writes 1.0 as "1.0" to keep the number
    // kinds apart.
    EXPECT_EQ(Value(3.0).toText(), "3");
    EXPECT_EQ(Value(0.1).toText(), "0.1");
    EXPECT_EQ(Value(true).toText(), "1");
    EXPECT_EQ(Value("x").toText(), "x");
    EXPECT_EQ(Value(Date{5}).toText("none"), "none");
}

TEST(ValueTest, StrictAccessorsThrowOnAnotherType) {
    EXPECT_THROW(Value(1).text(), std::bad_variant_access);
    EXPECT_THROW(Value("x").array(), std::bad_variant_access);
    // The as... readers report a mismatch through an empty result, where text() and array() throw.
    EXPECT_FALSE(Value(1).asText());
    EXPECT_EQ(Value("x").asArray(), nullptr);
    // Indexing something that is not a dictionary yields null instead of throwing, so chained
    // lookups need no type check at each step.
    EXPECT_TRUE(Value(5)["key"].isNull());
}

TEST(ValueTest, DictionaryKeepsInsertionOrderAndReplacesInPlace) {
    Dictionary d{{"z", 1}, {"a", 2}, {"m", 3}};
    // Setting a present key changes the value where it stands, so "a" stays second; only the new
    // key "b" goes to the end.
    d.set("a", "two");
    d.set("b", 4);
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"z", "a", "m", "b"}));
    EXPECT_EQ(d.at("a"), Value("two"));
    EXPECT_TRUE(d.remove("z"));
    EXPECT_FALSE(d.remove("z"));
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"a", "m", "b"}));
    EXPECT_TRUE(d.at("missing").isNull());
    // Equality ignores order, as the platform's dictionaries do.
    EXPECT_EQ(d, (Dictionary{{"b", 4}, {"m", 3}, {"a", "two"}}));
    // Differs from d only in the value of "a", so this shows that equality looks at values and not
    // just at keys.
    EXPECT_NE(d, (Dictionary{{"b", 4}, {"m", 3}, {"a", 2}}));
}

TEST(ValueTest, LargeDictionaryLookupsStayRightThroughRemovals) {
    Dictionary d;
    const int count = 1000;
    for (int i = 0; i < count; ++i) d.set("key" + std::to_string(i), i);
    // Takes out key0, key3 and so on up to key999, which is 334 keys and leaves 666. Lookups of
    // the rest must still land on the right entries after so many gaps have closed.
    for (int i = 0; i < count; i += 3) ASSERT_TRUE(d.remove("key" + std::to_string(i)));
    // key1 survived the removals, so this is a replacement and it must remain the first key.
    d.set("key1", "replaced");
    for (int i = 0; i < count; ++i) {
        const Value* found = d.find("key" + std::to_string(i));
        if (i % 3 == 0) {
            EXPECT_EQ(found, nullptr) << i;
        } else {
            ASSERT_NE(found, nullptr) << i;
            EXPECT_EQ(*found, i == 1 ? Value("replaced") : Value(i)) << i;
        }
    }
    // Order is still insertion order, and shrinking to a handful keeps lookups working.
    auto keys = d.keys();
    EXPECT_EQ(keys.front(), "key1");
    // key999 went with the multiples of three, which makes key998 the last one left.
    EXPECT_EQ(keys.back(), "key998");
    // The loop walks a copy of the keys, so removing from d does not disturb it. The first five
    // survivors are key1, key2, key4, key5 and key7.
    for (std::size_t i = 5; i < keys.size(); ++i) d.remove(keys[i]);
    EXPECT_EQ(d.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(d.contains(keys[i])) << keys[i];
    EXPECT_FALSE(d.contains(keys[5]));
}

TEST(ValueTest, DictionaryOfDistinctKeysTakesEntriesOnlyWhenNoKeyRepeats) {
    // Entry i gets the key "key" plus i, except that the one at repeatAt borrows the key of
    // repeatOf. With (16, 7, 6), entries 6 and 7 are both named "key6" but hold the values 6 and
    // 7.
    const auto entries = [](int count, int repeatAt, int repeatOf) {
        std::vector<Dictionary::Entry> made;
        for (int i = 0; i < count; ++i) made.emplace_back("key" + std::to_string(i == repeatAt ? repeatOf : i), i);
        return made;
    };
    struct Case {
        int count, repeatAt, repeatOf;   // repeatAt -1: no key repeats
    };
    // Small (scanned) and large (indexed) dictionaries; the repeat first, last, or of a neighbour.
    for (const Case c : {Case{0, -1, 0}, Case{1, -1, 0}, Case{16, -1, 0}, Case{17, -1, 0}, Case{300, -1, 0},
                         Case{2, 1, 0}, Case{16, 15, 0}, Case{16, 7, 6}, Case{17, 16, 0}, Case{17, 1, 0},
                         Case{300, 299, 298}, Case{300, 150, 3}}) {
        SCOPED_TRACE(testing::Message() << c.count << " entries, " << c.repeatAt << " repeats " << c.repeatOf);
        auto given = entries(c.count, c.repeatAt, c.repeatOf);
        // The checks compare against this copy because ofDistinctKeys may take the contents of
        // given when it succeeds.
        const auto before = given;
        const auto dictionary = Dictionary::ofDistinctKeys(given);
        if (c.repeatAt >= 0) {
            EXPECT_FALSE(dictionary);
            EXPECT_EQ(given, before);   // left as they were
            continue;
        }
        ASSERT_TRUE(dictionary);
        ASSERT_EQ(dictionary->size(), static_cast<std::size_t>(c.count));
        std::size_t i = 0;
        for (const auto& [key, value] : *dictionary) {   // in their order
            EXPECT_EQ(key, before[i].first);
            EXPECT_EQ(dictionary->at(key), before[i].second);
            ++i;
        }
        // Keys run from key0 to count - 1, so this one was never added.
        EXPECT_FALSE(dictionary->contains("key" + std::to_string(c.count)));
        // It grows and shrinks as any other.
        Dictionary grown = *dictionary;
        // Adding 40 keys carries the smaller cases past 16 entries, the largest size here that is
        // still scanned. Dropping the even keys then removes about half: 17 grows to 57 and ends
        // with 28.
        for (int k = c.count; k < c.count + 40; ++k) grown.set("key" + std::to_string(k), k);
        for (int k = 0; k < c.count + 40; k += 2) ASSERT_TRUE(grown.remove("key" + std::to_string(k)));
        for (int k = 0; k < c.count + 40; ++k) EXPECT_EQ(grown.contains("key" + std::to_string(k)), k % 2 == 1) << k;
    }
}

TEST(ValueTest, CopiesBehaveAsDeepCopies) {
    Value original(Dictionary{{"list", Array{1, 2}}, {"inner", Dictionary{{"x", 1}}}});
    Value copy = original;
    // The edits go through pointers into nested containers of the copy. If copies shared these
    // parts without separating them on write, the original would change too.
    copy.dictionary().find("list")->array().push_back(3);
    copy.dictionary().find("inner")->dictionary().set("x", 2);
    EXPECT_EQ(original["list"].array().size(), 2u);
    EXPECT_EQ(original["inner"]["x"], Value(1));
    EXPECT_EQ(copy["list"].array().size(), 3u);
    EXPECT_EQ(copy["inner"]["x"], Value(2));
    EXPECT_NE(original, copy);
}

TEST(ValueTest, JsonKeepsNumberKindsOrderAndText) {
    const auto parsed = Value::fromJson(R"({"z":1,"a":1.0,"t":"1","b":true,"n":null,"l":[1,2.5,"x"],"u":"中文"})");
    ASSERT_TRUE(parsed);
    const Value& v = *parsed;
    EXPECT_EQ(v["z"], Value(1));
    EXPECT_EQ(v["a"], Value(1.0));
    EXPECT_EQ(v["t"], Value("1"));
    EXPECT_EQ(v["b"], Value(true));
    EXPECT_TRUE(v["n"].isNull());
    // v["n"] is null for a missing key as well, so contains is what proves that a null member is
    // kept.
    EXPECT_TRUE(v.dictionary().contains("n"));
    EXPECT_EQ(v["u"], Value("中文"));
    EXPECT_EQ(v.dictionary().keys().front(), "z");
    EXPECT_EQ(v.toJson(), R"({"z":1,"a":1.0,"t":"1","b":true,"n":null,"l":[1,2.5,"x"],"u":"中文"})");
    // Whatever layout the flag selects, reading the output back must give an equal value.
    EXPECT_EQ(Value::fromJson(v.toJson(true)), v);
}

TEST(ValueTest, JsonNumbersAtTheInt64Edges) {
    EXPECT_EQ(Value::fromJson("9223372036854775807"), Value(std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(Value::fromJson("-9223372036854775808"), Value(std::numeric_limits<std::int64_t>::min()));
    // One past the int64 maximum becomes a real and is not refused, wrapped or clamped.
    const auto beyond = Value::fromJson("9223372036854775808");
    ASSERT_TRUE(beyond);
    EXPECT_TRUE(beyond->isReal());
    const auto far = Value::fromJson("123456789012345678901234567890");
    ASSERT_TRUE(far);
    EXPECT_TRUE(far->isReal());
    EXPECT_DOUBLE_EQ(far->toDouble(), 1.2345678901234568e29);
}

TEST(ValueTest, JsonRefusesWhatItCannotRead) {
    for (const char* bad : {"", "{", "[1,]", "nan", "{\"a\" 1}", "tru"}) EXPECT_FALSE(Value::fromJson(bad)) << bad;
    // nested(2) makes "[[]]", so depth is the number of open arrays.
    auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(Value::fromJson(nested(platform::kMaxNesting)));
    EXPECT_FALSE(Value::fromJson(nested(platform::kMaxNesting + 2)));
    // Input this deep could exhaust the stack of a recursive reader that set no limit.
    EXPECT_FALSE(Value::fromJson(nested(100000)));
}

TEST(ValueTest, JsonWritesNullForValuesWithoutJsonForm) {
    // Data, Date and objects each become null but keep their place in the array. The byte 0xFF is
    // not valid UTF-8, so it is written as U+FFFD, the bytes EF BF BD, and the output stays valid
    // text.
    const Value v(Array{Value(Data{1, 2}), Value(Date{1}), Value(std::make_shared<platform::Object>()),
                        Value(std::string("bad\xff"))});
    EXPECT_EQ(v.toJson(), "[null,null,null,\"bad\xef\xbf\xbd\"]");
}

// A type of its own lets asObject be asked for something more specific than Object.
class ValueTestThing : public platform::Object {};

TEST(ValueTest, HoldsObjectsByIdentity) {
    auto thing = std::make_shared<ValueTestThing>();
    Array list{thing};
    EXPECT_EQ(list[0].asObject<ValueTestThing>(), thing);
    EXPECT_EQ(Value(1).asObject<ValueTestThing>(), nullptr);
    EXPECT_EQ(list[0], Value(thing));
    // Another object of the same class is unequal, since the pointer is compared and not the
    // content.
    EXPECT_NE(list[0], Value(std::make_shared<ValueTestThing>()));
    // An empty pointer becomes a null value, so code that checks isNull needs no second check for
    // an object that is not there.
    EXPECT_TRUE(Value(std::shared_ptr<ValueTestThing>()).isNull());
}

}  // namespace
