// gzip streams and the loaded images.
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/compression.h"
#include "platform/foundation/loaded_images.h"

namespace {

// Five thousand equal letters are certain to shrink, which is what lets the size comparison below
// hold.
TEST(GzipTest, RoundTripsWithTheGzipWrapperAndRefusesDamage) {
    const std::string text(5000, 'x');
    const auto packed = platform::gzipCompress(platform::Data(text.begin(), text.end()));
    ASSERT_TRUE(packed);
    // A gzip stream has a 10-byte header and an 8-byte trailer, so 18 bytes is the least it can
    // be.
    ASSERT_GE(packed->size(), 18u);
    EXPECT_EQ((*packed)[0], 0x1f);   // the gzip magic
    EXPECT_EQ((*packed)[1], 0x8b);
    EXPECT_LT(packed->size(), text.size());
    const auto unpacked = platform::gzipDecompress(*packed);
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(std::string(unpacked->begin(), unpacked->end()), text);
    // Empty input still gives a complete stream. Comparing with an empty Data tells that success
    // from a refusal.
    const auto empty = platform::gzipCompress({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(platform::gzipDecompress(*empty), platform::Data());
    // Dropping 4 bytes removes the length field that ends the trailer and leaves the compressed
    // data whole, so a refusal shows that the trailer counts too.
    platform::Data cut(packed->begin(), packed->end() - 4);
    EXPECT_FALSE(platform::gzipDecompress(cut));
    EXPECT_FALSE(platform::gzipDecompress(platform::Data{1, 2, 3}));
}

TEST(LoadedImagesTest, TheMainProgramComesFirstWithItsPathAndAddresses) {
    const auto images = platform::loadedImages();
    ASSERT_FALSE(images.empty());
    const auto& main = images.front();
    // The name of the test binary is written here, so renaming that target means changing this
    // text.
    EXPECT_NE(main.path.find("test_platform_foundation"), std::string::npos) << main.path;
    EXPECT_NE(main.baseAddress, 0u);
    const auto here = reinterpret_cast<std::uintptr_t>(&platform::loadedImages);
    EXPECT_GT(here, main.baseAddress);
    EXPECT_GT(images.size(), 1u);   // the C library at least
}

}  // namespace
