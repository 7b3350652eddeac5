#include "CmnLib/DataAdditions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

platform::Data textData(std::string_view text) { return platform::Data(text.begin(), text.end()); }

TEST(Base64Test, EncodesGroupsWithPadding) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="}};
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(base64Encoding(textData(plain)), encoded) << plain;
        EXPECT_EQ(base64EncodedASCIIString(textData(plain)), encoded) << plain;
        EXPECT_EQ(base64EncodedUTF8StringWithSeparateLines(textData(plain), false), encoded) << plain;
    }
}

TEST(Base64Test, EncodesEveryByteValueAndRoundTrips) {
    platform::Data all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
    const std::string encoded = base64Encoding(all);
    EXPECT_EQ(encoded.substr(0, 8), "AAECAwQF");
    EXPECT_EQ(encoded.substr(encoded.size() - 8), "/P3+/w==");
    EXPECT_EQ(dataWithBase64EncodedString(encoded), all);
    EXPECT_EQ(dataFromBase64UTF8String(base64EncodedUTF8String(all)), all);
    EXPECT_EQ(dataWithBase64ASCIIString(encoded), all);
}

TEST(Base64Test, FirstDecoderSkipsSpaceAndPaddingAndRejectsTheRest) {
    EXPECT_EQ(dataWithBase64EncodedString("YW Jj\n"), textData("abc"));
    EXPECT_EQ(dataWithBase64EncodedString("YQ=="), textData("a"));
    EXPECT_EQ(dataWithBase64EncodedString("Y=W=I"), textData("ab"));
    EXPECT_EQ(dataWithBase64EncodedString(""), platform::Data{});
    EXPECT_EQ(dataWithBase64EncodedString("YW*j"), std::nullopt);
    EXPECT_EQ(dataWithBase64EncodedString("YWJjZ"), std::nullopt);   // one character over
    EXPECT_EQ(dataWithBase64EncodedString("YWJj\xC3\xA9"), std::nullopt);
}

TEST(Base64Test, LenientDecoderSkipsEverythingOutsideTheAlphabet) {
    EXPECT_EQ(dataFromBase64UTF8String("YWJj\r\n"), textData("abc"));
    EXPECT_EQ(dataFromBase64UTF8String("YWI="), textData("ab"));
    EXPECT_EQ(dataFromBase64UTF8String("Y\xC3\xA9W*Jj"), textData("abc"));
    EXPECT_EQ(dataFromBase64UTF8String("YWJjZ"), textData("abc"));   // a lone last character adds nothing
    EXPECT_EQ(dataFromBase64UTF8String("*** ==="), platform::Data{});
}

TEST(Base64Test, SeparatesLinesOf64CharactersWithCrLf) {
    const platform::Data full(48, 'x');
    EXPECT_EQ(base64EncodedUTF8String(full), base64Encoding(full));
    EXPECT_EQ(base64EncodedUTF8String(full).size(), 64u);

    platform::Data longer(49, 'x');
    const std::string lines = base64EncodedUTF8String(longer);
    ASSERT_EQ(lines.size(), 64u + 2 + 4);
    EXPECT_EQ(lines.substr(64, 2), "\r\n");
    EXPECT_EQ(lines.substr(66), "eA==");
    EXPECT_EQ(base64EncodedUTF8StringWithSeparateLines(longer, false).find('\r'), std::string::npos);

    const platform::Data twoLines(96, 'y');
    const std::string two = base64EncodedUTF8String(twoLines);
    EXPECT_EQ(two.size(), 64u + 2 + 64);   // no separator after the last line
    EXPECT_EQ(two.substr(64, 2), "\r\n");
}

TEST(Base64Test, StrictAsciiDecoder) {
    EXPECT_EQ(dataWithBase64ASCIIString("YWJj"), textData("abc"));
    EXPECT_EQ(dataWithBase64ASCIIString("YWI="), textData("ab"));
    EXPECT_EQ(dataWithBase64ASCIIString("YQ=="), textData("a"));
    EXPECT_EQ(dataWithBase64ASCIIString("YQ"), textData("a"));
    EXPECT_EQ(dataWithBase64ASCIIString(""), platform::Data{});
    EXPECT_EQ(dataWithBase64ASCIIString("YW Jj"), std::nullopt);
    EXPECT_EQ(dataWithBase64ASCIIString("YQ==YQ=="), std::nullopt);
    EXPECT_EQ(dataWithBase64ASCIIString("YW\xC3\xA9"), std::nullopt);
}

TEST(HexTest, LowerCaseTwoDigitsPerByte) {
    EXPECT_EQ(toHexString({0x0A, 0xFF}), "0aff");
    EXPECT_EQ(toHexString({}), "");
}

TEST(Md5Test, OfTextUpToTheFirstZeroByte) {
    EXPECT_EQ(stringFromMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(stringFromMD5("message digest"), "f96b697d7cb7938d525a2f31aaf161d0");
    EXPECT_EQ(stringFromMD5(std::string_view("abc\0def", 7)), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(stringFromMD5(""), std::nullopt);
}

}  // namespace
