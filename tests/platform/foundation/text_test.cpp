/*
 * Pins down the text helpers, which take and return UTF-8 but count and cut in UTF-16 units. The
 * cases cover cutting, trimming, case mapping, decoding, pattern matching, percent-encoding and
 * splitting. The checks are independent calls with literal inputs, and many of them fix what
 * happens to empty, ill-formed or truncated text.
 */
#include "platform/foundation/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace text = platform::text;

namespace {

constexpr const char* kEmoji = "\xF0\x9F\x98\x80";   // U+1F600, two UTF-16 units

TEST(Text, CountsUtf16Units) {
    EXPECT_EQ(text::utf16Length(""), 0u);
    EXPECT_EQ(text::utf16Length("abc"), 3u);
    // Each of these characters takes three bytes in UTF-8 but one UTF-16 unit, so a byte count
    // would give 6.
    EXPECT_EQ(text::utf16Length("中文"), 2u);
    EXPECT_EQ(text::utf16Length(std::string("a") + kEmoji + "b"), 4u);
}

TEST(Text, CutsByUtf16UnitsWithoutSplittingPairs) {
    const std::string s = std::string("a") + kEmoji + "b";   // units: a=0, pair=1..2, b=3
    struct Case {
        std::size_t from, length;
        std::string expected;
    } cases[] = {
        {0, 1, "a"},
        {0, 2, "a"},                       // would end inside the pair
        {0, 3, std::string("a") + kEmoji},
        {1, 2, kEmoji},
        {2, 2, "b"},                       // would start inside the pair
        {3, 1, "b"},
        {4, 5, ""},
        {0, SIZE_MAX, s},
    };
    // A cut never returns half a pair: {0, 2} ends between units 1 and 2 and drops the pair, {2,
    // 2} starts there and gives only b. A start at the end, as in {4, 5}, gives an empty string,
    // and a length beyond the end is cut to what is there.
    for (const auto& c : cases) {
        EXPECT_EQ(text::utf16Substring(s, c.from, c.length), c.expected) << c.from << "+" << c.length;
    }
    EXPECT_EQ(text::utf16Prefix(s, 2), "a");
    EXPECT_EQ(text::utf16Prefix("中文字", 2), "中文");
}

TEST(Text, TrimsUnicodeWhitespaceAndNewlines) {
    // The ideographic space U+3000 and the no-break space U+00A0 count as whitespace at the ends,
    // while the space between the characters stays.
    EXPECT_EQ(text::trimWhitespaceAndNewlines(" \t\r\n中 文\u3000\u00A0\n"), "中 文");
    EXPECT_EQ(text::trimWhitespaceAndNewlines(" \n\t "), "");
    EXPECT_EQ(text::trimWhitespaceAndNewlines("x"), "x");
}

TEST(Text, MapsCaseWithoutLocale) {
    // One letter becomes two here, so upper-casing can't work character for character.
    EXPECT_EQ(text::uppercase("Straße"), "STRASSE");
    EXPECT_EQ(text::lowercase("ÀBC.JPG"), "àbc.jpg");
    EXPECT_EQ(text::lowercase("TITLE"), "title");   // no Turkish dotless i whatever the locale
    // Only ASCII letters change byte by byte; any other cased character takes the full mapping.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"张三 ZS 12", "张三 zs 12"},
        {"ΣΑΣ", "σας"},                           // final sigma, from its context
        {"İX", "i\u0307x"},                       // dotted capital I: two code points
        {"张Ä", "张ä"},
        {"ＡＢ", "ａｂ"},                           // full-width letters
        {std::string("A\0B", 3), std::string("a\0b", 3)},
        {"A\xFF" "B", "a\uFFFD" "b"},            // ill-formed: replaced as before
        {"A\xE4\xB8", "a\uFFFD"},
    };
    // The case with a NUL is built with an explicit length, because a plain literal would end at
    // it. The literal after \xFF is split since B would otherwise be read as another hex digit.
    for (const auto& [in, out] : cases) EXPECT_EQ(text::lowercase(in), out) << testing::PrintToString(in);
}

TEST(Text, DecodesCodePointsAndDecimalDigits) {
    const std::string text = "1\u0661\uFF12" "\xFF" + std::string(kEmoji);
    // nextCodePoint moves i forward. It has to do so for the ill-formed byte as well, or the loop
    // would never end.
    std::size_t i = 0;
    std::vector<std::int32_t> points;
    while (i < text.size()) points.push_back(text::nextCodePoint(text, i));
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points[0], '1');
    EXPECT_EQ(points[1], 0x661);
    EXPECT_EQ(points[2], 0xFF12);
    // A negative value marks the ill-formed byte; the character after it is still decoded.
    EXPECT_LT(points[3], 0);
    EXPECT_GT(points[4], 0xFFFF);
    for (const std::int32_t digit : {0x30, 0x39, 0x661, 0x966, 0xFF10, 0x1D7CE}) EXPECT_TRUE(text::isDecimalDigit(digit)) << digit;
    // 0x2F and 0x3A are the neighbours of the ASCII digits. The superscript and the circled number
    // have a numeric value without being decimal digits.
    for (const std::int32_t other : {-1, 0x2F, 0x3A, 0x61, 0xB2 /* superscript two */, 0x2460 /* circled one */, 0x4E00})
        EXPECT_FALSE(text::isDecimalDigit(other)) << other;
}

TEST(Text, ValidatesUtf8Strictly) {
    EXPECT_TRUE(text::isValidUtf8(""));
    EXPECT_TRUE(text::isValidUtf8(std::string("中") + kEmoji));
    EXPECT_TRUE(text::isValidUtf8(std::string("a\0b", 3)));
    // In order: two overlong forms, a surrogate, a value past U+10FFFF, a sequence without its
    // last byte, a lone continuation byte, and a byte UTF-8 never uses.
    for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8", "\x80", "\xFF"}) {
        EXPECT_FALSE(text::isValidUtf8(bad)) << testing::PrintToString(bad);
    }
}

TEST(Text, MatchesWholeTextOrAnywhere) {
    EXPECT_TRUE(text::matchesWhole("^[0-9]*$", ""));
    EXPECT_TRUE(text::matchesWhole("[0-9]*", "0123"));
    EXPECT_FALSE(text::matchesWhole("[0-9]*", "01a"));
    EXPECT_TRUE(text::containsMatch("[0-9]+", "ab1c"));
    EXPECT_FALSE(text::matchesWhole("[0-9]+", "ab1c"));
    EXPECT_TRUE(text::matchesWhole(".*[a-zA-Z]+.*", "张三Li"));
    EXPECT_FALSE(text::matchesWhole(".*[a-zA-Z]+.*", "张三"));
    // A 1 and ten more digits, eleven characters in total; the second number fails on its first
    // digit alone.
    EXPECT_TRUE(text::matchesWhole("^(1)\\d{10}$", "13800138000"));
    EXPECT_FALSE(text::matchesWhole("^(1)\\d{10}$", "23800138000"));
}

TEST(Text, UsesTheIcuDialectForPhoneAndMailPatterns) {
    // The eleven-digit alternative is not anchored and is found inside other text. The rest stand
    // between ^ and $, which is why 1234567 matches alone but not behind an x.
    const char* phone =
        "((\\d{11})|^((\\d{7,8})|(\\d{4}|\\d{3})-(\\d{7,8})|(\\d{4}|\\d{3})-(\\d{7,8})-(\\d{4}|\\d{3}|\\d{2}|\\d{1})|"
        "(\\d{7,8})-(\\d{4}|\\d{3}|\\d{2}|\\d{1}))$)";
    EXPECT_TRUE(text::containsMatch(phone, "tel 13800138000 now"));
    EXPECT_TRUE(text::containsMatch(phone, "0755-12345678"));
    EXPECT_TRUE(text::containsMatch(phone, "010-1234567-12"));
    EXPECT_TRUE(text::containsMatch(phone, "1234567"));
    EXPECT_FALSE(text::containsMatch(phone, "123456"));
    EXPECT_FALSE(text::containsMatch(phone, "x1234567"));

    const char* mail = "\\b([a-zA-Z0-9%_.+\\-]+)@([a-zA-Z0-9.\\-]+?\\.[a-zA-Z]{2,6})\\b";
    EXPECT_TRUE(text::containsMatch(mail, "write to li.si+cloud@mail.example.cn please"));
    // The domain needs a dot followed by two to six letters, which localhost lacks.
    EXPECT_FALSE(text::containsMatch(mail, "li@localhost"));
}

TEST(Text, InvalidPatternMatchesNothing) {
    // A pattern that does not compile gives false, the same answer as no match, and throws
    // nothing.
    EXPECT_FALSE(text::matchesWhole("(", "("));
    EXPECT_FALSE(text::containsMatch("[a-", "a"));
}

TEST(Text, PercentEncodesAllButUnreserved) {
    EXPECT_EQ(text::percentEncode("AZaz09-_.~"), "AZaz09-_.~");
    EXPECT_EQ(text::percentEncode("a b/%+&=?#"), "a%20b%2F%25%2B%26%3D%3F%23");
    EXPECT_EQ(text::percentEncode("中"), "%E4%B8%AD");
    // The second argument is the set of characters left as they are. Adding the slash to the
    // default set keeps it, while the space is still encoded.
    EXPECT_EQ(text::percentEncode("/a b", std::string(text::kUrlUnreserved) + "/"), "/a%20b");
}

TEST(Text, PercentDecodesUtf8Strictly) {
    EXPECT_EQ(text::percentDecode("%E4%b8%AD"), "中");
    // Only percent sequences are decoded; a plus sign stays a plus sign and doesn't become a
    // space.
    EXPECT_EQ(text::percentDecode("a%2B+b"), "a++b");
    EXPECT_EQ(text::percentDecode(text::percentEncode("x/y z%中")), "x/y z%中");
    // The first four have broken escapes. The last two have proper ones, but the resulting bytes
    // are not valid UTF-8.
    for (const char* bad : {"%", "%4", "%zz", "a%G1", "%FF", "%E4%B8"}) {
        EXPECT_EQ(text::percentDecode(bad), std::nullopt) << bad;
    }
}

TEST(Text, SplitsAndReplaces) {
    // Splitting always leaves at least one piece here, and empty pieces between or after
    // separators are kept.
    EXPECT_EQ(text::split("", "&"), std::vector<std::string>{""});
    EXPECT_EQ(text::split("a=1&&b=2&", "&"), (std::vector<std::string>{"a=1", "", "b=2", ""}));
    EXPECT_EQ(text::split("a::b", "::"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(text::split("abc", ""), std::vector<std::string>{"abc"});
    EXPECT_EQ(text::replaceAll("a+b+c", "+", " "), "a b c");
    // Replacement goes from left to right without overlap: the first two letters become b and the
    // third remains.
    EXPECT_EQ(text::replaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(text::replaceAll("abc", "", "x"), "abc");
    EXPECT_EQ(text::replaceAll("x@mail.cn@mail.cn", "@mail.cn", ""), "x");
}

}  // namespace
