/*
 * Archives an integer and a URL under top-level keys, inspects the resulting property list, then
 * reads both values back through the unarchiver.
 */
#include <gtest/gtest.h>

#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/plist.h"

using namespace platform;

namespace {

TEST(ArchivedURLTest, TopLevelKeysWithoutRootRoundTripAsNSURL) {
    KeyedArchiver coder;
    coder.encodeInt64("uploadFileId", -1);
    coder.encodeObject("fileURL", std::make_shared<ArchivedURL>("assets-library://asset/asset.JPG?id=A&ext=JPG"));
    const auto bytes = coder.finish();
    ASSERT_TRUE(bytes);

    const auto plist = plist::parse(*bytes);
    ASSERT_TRUE(plist);
    // "$top" maps the keys given to the coder to their values, so both the null root and the URL
    // entry are looked for there.
    const auto& top = plist->dictionary().at("$top");
    EXPECT_TRUE(top.dictionary().at("root").isNull());   // no root object
    EXPECT_FALSE(top.dictionary().at("fileURL").isNull());
    EXPECT_NE(plist->toJson().find("NSURL"), std::string::npos);

    KeyedUnarchiver reader(*bytes);
    EXPECT_EQ(reader.decodeInt64("uploadFileId"), -1);
    const auto url = reader.decodeObject<ArchivedURL>("fileURL");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->url, "assets-library://asset/asset.JPG?id=A&ext=JPG");
    // Checked last, so it covers both decodes above.
    EXPECT_FALSE(reader.failed());
}

}  // namespace
