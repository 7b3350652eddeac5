/*
 * Reads type, pixel size and orientation from the leading bytes of encoded images. The first test
 * takes PNG and JPEG bytes from the image encoder and writes a GIF header by hand; the second
 * spells out a JPEG with an EXIF block. Input that ends too early or is of no known type must give
 * an empty result, not a guessed size.
 */
#include <gtest/gtest.h>

#include "platform/graphics/image.h"
#include "platform/graphics/image_header.h"

namespace {

TEST(ImageHeaderTest, SizeOfEachTypeWithoutDecoding) {
    const auto picture = platform::Image::fromColor({1, 0, 0, 1}, platform::Size{37, 21});
    const auto png = picture.encodePNG();
    const auto jpeg = picture.encodeJPEG(0.7);
    const auto pngHeader = platform::readImageHeader(png);
    ASSERT_TRUE(pngHeader);
    EXPECT_EQ(pngHeader->type, platform::ImageType::PNG);
    EXPECT_EQ(pngHeader->pixelWidth, 37);
    EXPECT_EQ(pngHeader->pixelHeight, 21);
    const auto jpegHeader = platform::readImageHeader(jpeg);
    ASSERT_TRUE(jpegHeader);
    EXPECT_EQ(jpegHeader->pixelWidth, 37);
    EXPECT_EQ(jpegHeader->pixelHeight, 21);
    EXPECT_EQ(jpegHeader->orientation, platform::ImageOrientation::Up);
    // GIF sizes are little-endian: 0x2c, 0x01 is 0x012c, or 300. The two sides differ, so swapped
    // fields would show.
    const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 0x2c, 0x01, 0x0a, 0x00, 0x00};
    const auto gifHeader = platform::readImageHeader(gif);
    ASSERT_TRUE(gifHeader);
    EXPECT_EQ(gifHeader->pixelWidth, 300);
    EXPECT_EQ(gifHeader->pixelHeight, 10);
    // Cut or foreign bytes give none.
    EXPECT_FALSE(platform::readImageHeader(std::span(jpeg.data(), 20)));
    EXPECT_FALSE(platform::readImageHeader(std::vector<std::uint8_t>{'<', 'h', 't'}));
    EXPECT_FALSE(platform::readImageHeader(std::vector<std::uint8_t>{}));
}

TEST(ImageHeaderTest, JpegOrientationFromExif) {
    // SOI, APP1 with a big-endian TIFF block whose IFD0 holds Orientation 6, a frame header 8 x 4.
    const std::vector<std::uint8_t> bytes = {
        0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8,
        0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0,
        0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x04, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00, 0xFF, 0xD9};
    const auto header = platform::readImageHeader(bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->orientation, platform::ImageOrientation::Right);
    // A JPEG frame header stores the height before the width. The size stays that of the stored
    // pixels: orientation 6 does not swap it to 4 x 8.
    EXPECT_EQ(header->pixelWidth, 8);
    EXPECT_EQ(header->pixelHeight, 4);
}

}  // namespace
