#include <gtest/gtest.h>

#include "platform/foundation/text_encoding.h"

TEST(TextEncodingTest, Gb18030ToUtf16) {
    // "中文" in GB 18030, then a four-byte sequence (U+1F600) and plain ASCII.
    EXPECT_EQ(platform::text::gb18030ToUtf16("\xD6\xD0\xCE\xC4"), u"中文");
    EXPECT_EQ(platform::text::gb18030ToUtf16("\x94\x39\xFC\x36"), u"\U0001F600");
    EXPECT_EQ(platform::text::gb18030ToUtf16("abc"), u"abc");
    EXPECT_EQ(platform::text::gb18030ToUtf16(""), u"");
    // A lead byte without its trail, and a byte no sequence starts with.
    EXPECT_EQ(platform::text::gb18030ToUtf16("ab\xD6"), std::nullopt);
    EXPECT_EQ(platform::text::gb18030ToUtf16("\xFF\x41"), std::nullopt);
}
