/*
 * Covers the image type from bytes to pixels and back: type probing, PNG, JPEG and GIF decoding,
 * EXIF orientation, encoding, geometry operations, resizable drawing and lookup by name in the
 * main bundle. Inputs are built in memory by drawing, from raw RGBA or through the GIF writer, so
 * the expected colours and sizes follow from the numbers in the test. Failure shows as a null
 * image or empty bytes. The tests of named images share process-wide state (bundle path, screen
 * scale, record of missing names), which their fixture and the tests themselves have to put back
 * or drain.
 */
#include "platform/graphics/image.h"

#include <libexif/exif-data.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <thread>

#include <gtest/gtest.h>

#include "graphics_test_support.h"
#include "platform/foundation/bundle.h"
#include "platform/graphics/context.h"
#include "support/gif_fixture.h"
#include "support/hang_guard.h"

using namespace platform;
using graphics_test::near;
using testsupport::GifFrame;
using testsupport::writeGif;

namespace {

const Color kImageRed = Color::rgb(255, 0, 0), kImageBlue = Color::rgb(0, 0, 255), kImageGreen = Color::rgb(0, 255, 0);

// Left half red, right half blue, w x h pixels.
Image halves(int w, int h, double scale = 1) {
    // The context is measured in points while w and h are pixels, hence the divisions: halves(40,
    // 20, 2) makes a context of 20 x 10 points whose colours meet at pixel 20.
    GraphicsContext context({w / scale, h / scale}, scale);
    context.setFillColor(kImageRed);
    context.fillRect({0, 0, w / scale / 2, h / scale});
    context.setFillColor(kImageBlue);
    context.fillRect({w / scale / 2, 0, w / scale / 2, h / scale});
    return context.makeImage();
}

// A JPEG with an APP1 segment holding an EXIF orientation.
std::vector<std::uint8_t> withExifOrientation(std::vector<std::uint8_t> jpeg, int orientation) {
    ExifData* exif = exif_data_new();
    exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
    ExifEntry* entry = exif_entry_new();
    // The entry has to belong to a directory before it is initialised, since libexif takes the
    // byte order and the allocator through its parent. Initialising also allocates entry->data,
    // which the next step writes into.
    exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry);
    exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
    exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, static_cast<ExifShort>(orientation));
    // The directory holds its own reference by now, so this drops only the one from
    // exif_entry_new(); exif_data_unref() later releases the whole tree.
    exif_entry_unref(entry);
    unsigned char* data = nullptr;
    unsigned int length = 0;
    exif_data_save_data(exif, &data, &length);
    exif_data_unref(exif);
    // The big-endian segment length counts its own two bytes but not the marker, hence length + 2.
    // The saved block already begins with the Exif identifier, so nothing goes between.
    std::vector<std::uint8_t> segment{0xff, 0xe1, static_cast<std::uint8_t>((length + 2) >> 8),
                                      static_cast<std::uint8_t>((length + 2) & 0xff)};
    segment.insert(segment.end(), data, data + length);
    std::free(data);
    // Two bytes in, right behind the start-of-image marker, which must stay first in a JPEG.
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

}  // namespace

TEST(Image, ProbesTypesBySignature) {
    const std::vector<std::pair<std::vector<std::uint8_t>, ImageType>> cases = {
        {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0}, ImageType::PNG},
        {{0xff, 0xd8, 0xff, 0xe0}, ImageType::JPEG},
        {{'G', 'I', 'F', '8', '9', 'a'}, ImageType::GIF},
        {{'I', 'I', 42, 0}, ImageType::TIFF},
        {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}, ImageType::WebP},
        {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, ImageType::Unknown},
        {{0x89, 'P'}, ImageType::Unknown},
        {{}, ImageType::Unknown},
    };
    // RIFF is a container shared with other formats, so the WAVE case must fail on bytes 8 to 11.
    // The two-byte and empty cases check that a signature is not read past the end.
    for (const auto& [bytes, type] : cases) EXPECT_EQ(probeImageType(bytes), type);
}

TEST(Image, PngRoundTripIsLossless) {
    PixelBuffer pixels{3, 2, {}};
    for (int i = 0; i < 6; ++i) {
        const auto v = static_cast<std::uint8_t>(40 * i);
        pixels.rgba.insert(pixels.rgba.end(), {v, static_cast<std::uint8_t>(255 - v), 7, 255});
    }
    // The colour is zeroed along with the alpha, because colour under zero alpha need not survive
    // decoding and the comparison below is exact.
    pixels.rgba[3] = 0, pixels.rgba[0] = pixels.rgba[1] = pixels.rgba[2] = 0;   // one transparent pixel
    const Image image = Image::fromPixels(pixels, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image.size(), (Size{1.5, 1}));

    const auto png = image.encodePNG();
    ASSERT_EQ(probeImageType(png), ImageType::PNG);
    const Image decoded = Image::decode(png, 2);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.scale(), 2);
    EXPECT_EQ(decoded.pixels().rgba, pixels.rgba);
}

TEST(Image, JpegHonoursQualityAndSize) {
    // Noise compresses badly, so the quality shows in the size.
    PixelBuffer noise{64, 48, {}};
    // A fixed seed and unsigned wrap-around give the same noise on each run, so the size
    // comparison is repeatable.
    std::uint32_t seed = 1;
    for (int i = 0; i < 64 * 48; ++i) {
        seed = seed * 1664525 + 1013904223;
        noise.rgba.insert(noise.rgba.end(), {std::uint8_t(seed >> 24), std::uint8_t(seed >> 16), std::uint8_t(seed >> 8), 255});
    }
    const Image image = Image::fromPixels(noise);
    const auto best = image.encodeJPEG(1), small = image.encodeJPEG(0.1);
    ASSERT_EQ(probeImageType(best), ImageType::JPEG);
    EXPECT_LT(small.size() * 2, best.size());
    const Image decoded = Image::decode(small);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.pixelWidth(), 64);
    EXPECT_EQ(decoded.pixelHeight(), 48);

    const Image flat = Image::decode(halves(32, 16).encodeJPEG(0.9));
    // JPEG is lossy, so the tolerance is wider than the default 0.02, and the samples lie well
    // away from the colour edge at x 16.
    EXPECT_TRUE(near(flat.pixelColor(4, 8), kImageRed, 0.06));
    EXPECT_TRUE(near(flat.pixelColor(28, 8), kImageBlue, 0.06));
}

TEST(Image, JpegExifOrientationTurnsTheImage) {
    // Stored wide (red left, blue right); orientation 6 turns it a quarter clockwise: red on top.
    const auto jpeg = withExifOrientation(halves(32, 16).encodeJPEG(0.95), 6);
    const Image image = Image::decode(jpeg);
    ASSERT_TRUE(image);
    EXPECT_EQ(image.orientation(), ImageOrientation::Right);
    // size() already describes the turned image, so the stored 32 x 16 reads as 16 x 32 before any
    // pixel has moved.
    EXPECT_EQ(image.size(), (Size{16, 32}));
    const Image upright = image.normalized();
    EXPECT_EQ(upright.orientation(), ImageOrientation::Up);
    EXPECT_TRUE(near(upright.pixelColor(8, 4), kImageRed, 0.06));
    EXPECT_TRUE(near(upright.pixelColor(8, 28), kImageBlue, 0.06));
    // Re-encoding writes the upright pixels.
    EXPECT_EQ(Image::decode(image.encodePNG()).size(), (Size{16, 32}));
}

// Both pixels() and the expected positions are in upright coordinates. The quarter turns swap the
// sides to 1 x 2, and the mirrored forms put red at the opposite end from their plain
// counterparts.
TEST(Image, OrientationsMapTheStoredPixels) {
    // A 2 x 1 bitmap (red, blue) under each orientation: where red lands upright.
    PixelBuffer pixels{2, 1, {255, 0, 0, 255, 0, 0, 255, 255}};
    const Image stored = Image::fromPixels(pixels);
    struct Case {
        ImageOrientation orientation;
        int width, height, redX, redY;
    };
    const Case cases[] = {
        {ImageOrientation::Up, 2, 1, 0, 0},           {ImageOrientation::Down, 2, 1, 1, 0},
        {ImageOrientation::Left, 1, 2, 0, 1},         {ImageOrientation::Right, 1, 2, 0, 0},
        {ImageOrientation::UpMirrored, 2, 1, 1, 0},   {ImageOrientation::DownMirrored, 2, 1, 0, 0},
        {ImageOrientation::LeftMirrored, 1, 2, 0, 0}, {ImageOrientation::RightMirrored, 1, 2, 0, 1},
    };
    for (const Case& c : cases) {
        const PixelBuffer upright = stored.withOrientation(c.orientation).pixels();
        ASSERT_EQ(upright.width, c.width) << int(c.orientation);
        ASSERT_EQ(upright.height, c.height) << int(c.orientation);
        // Byte offset of the pixel at four bytes each: for Left, red is at (0, 1) in a width of 1,
        // so it starts at byte 4.
        const std::size_t red = (std::size_t(c.redY) * c.width + c.redX) * 4;
        EXPECT_EQ(upright.rgba[red], 255) << int(c.orientation);
        EXPECT_EQ(upright.rgba[red + 2], 0) << int(c.orientation);
    }
}

// The canvas is 4 x 4 pixels, read at scale 2. The frames are chosen to tell composing from plain
// decoding: a full red one, a 2 x 2 blue patch at (2, 2) that is cleared afterwards, and a full
// one made only of its transparent index 3.
TEST(Image, GifFramesDurationsAndLoops) {
    const std::vector<GifFrame> frames = {
        {0, 0, 4, 4, std::vector<GifPixelType>(16, 0), 10, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR},
        {2, 2, 2, 2, {1, 1, 1, 1}, 0, DISPOSE_BACKGROUND, NO_TRANSPARENT_COLOR},
        {0, 0, 4, 4, std::vector<GifPixelType>(16, 3), 25, DISPOSE_DO_NOT, 3},
    };
    const Image gif = Image::decode(writeGif(frames, 0), 2);
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif.frameCount(), 3u);
    EXPECT_EQ(gif.loopCount(), 0);
    EXPECT_DOUBLE_EQ(gif.frameDuration(0), 0.1);
    EXPECT_DOUBLE_EQ(gif.frameDuration(1), 0.1);   // no delay given: 100 ms
    EXPECT_DOUBLE_EQ(gif.frameDuration(2), 0.25);
    EXPECT_DOUBLE_EQ(gif.duration(), 0.45);
    EXPECT_EQ(gif.size(), (Size{2, 2}));
    EXPECT_EQ(gif.frame(2).scale(), 2);

    // Frames are composed: the second keeps the first's red around its blue square.
    EXPECT_TRUE(near(gif.frame(1).pixelColor(0, 0), kImageRed));
    EXPECT_TRUE(near(gif.frame(1).pixelColor(3, 3), kImageBlue));
    // The second is disposed to the background (transparent); the third is all transparent.
    EXPECT_TRUE(near(gif.frame(2).pixelColor(0, 0), kImageRed));
    EXPECT_EQ(gif.frame(2).pixelColor(3, 3).alpha, 0);
    // An index past the last frame gives a null image.
    EXPECT_FALSE(gif.frame(3));

    EXPECT_EQ(Image::decode(writeGif(frames, 3)).loopCount(), 3);
    EXPECT_EQ(Image::decode(writeGif(frames, -1)).loopCount(), 1);   // no loop extension: once
    const Image still = Image::decode(writeGif({frames[0]}, -1));
    EXPECT_EQ(still.frameCount(), 1u);
    // A single frame has no running time, even though its delay of 10 is stored in the file.
    EXPECT_EQ(still.duration(), 0);
}

TEST(Image, BrokenOrOversizedInputGivesNull) {
    const auto png = halves(8, 8).encodePNG();
    EXPECT_FALSE(Image::decode(std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(Image::decode(std::span(png).first(png.size() / 2)));
    // Thirty bytes end inside the checksum of the PNG's first chunk, so even the header is
    // incomplete.
    EXPECT_FALSE(Image::decode(std::span(png).first(30)));

    // A header claiming 100000 x 100000 pixels is refused before decoding.
    auto huge = png;
    const std::uint8_t side[] = {0, 1, 0x86, 0xa0};
    // In a PNG the width is at byte 16 and the height at byte 20, both big-endian; 0x000186a0 is
    // 100000.
    std::copy(side, side + 4, huge.begin() + 16);
    std::copy(side, side + 4, huge.begin() + 20);
    // The checksum covers the chunk's type and its 13 data bytes, 17 from byte 12, and is stored
    // at byte 29. It is recomputed so that the refusal comes from the size and not from a bad
    // checksum.
    const uLong crc = crc32(0, huge.data() + 12, 17);
    for (int i = 0; i < 4; ++i) huge[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    EXPECT_FALSE(Image::decode(huge));

    auto jpeg = halves(16, 16).encodeJPEG(0.8);
    jpeg.resize(20);
    EXPECT_FALSE(Image::decode(jpeg));
    EXPECT_FALSE(Image::fromFile("/nonexistent/file.png"));
    // A 2 x 2 bitmap needs 16 bytes of RGBA; a buffer of 3 is refused.
    EXPECT_FALSE(Image::fromPixels({2, 2, std::vector<std::uint8_t>(3)}));
}

// Encoding a part directly must give the very bytes of cropping first, so both have to round and
// clamp the rectangle alike. The cases include edges between pixels (1.25 points is pixel 2.5),
// rectangles running over the image's bounds, and a turned image whose rectangle is in upright
// points.
TEST(Image, JpegOfAPartIsTheJpegOfThatPartCropped) {
    const Image image = halves(40, 20, 2);   // 20 x 10 points at scale 2
    const Image turned = image.withOrientation(ImageOrientation::Right);   // 10 x 20 points upright
    struct Case {
        const Image* image;
        Rect rect;
    };
    const Case cases[] = {{&image, {8, 0, 4, 10}},     {&image, {0.5, 1.25, 7, 3}}, {&image, {15, 5, 10, 10}},
                          {&image, {0, 0, 20, 10}},    {&turned, {2, 3, 6, 14}},    {&turned, {-4, 15, 8, 10}}};
    for (const auto& [source, rect] : cases) {
        const auto part = source->encodeJPEG(0.75, rect);
        // Checked first, since two empty results would compare equal and prove nothing.
        ASSERT_FALSE(part.empty()) << rect.x() << "," << rect.y();
        EXPECT_EQ(part, source->cropped(rect).encodeJPEG(0.75)) << rect.x() << "," << rect.y();
    }
    EXPECT_TRUE(image.encodeJPEG(0.75, {30, 0, 5, 5}).empty());   // outside
    EXPECT_TRUE(Image().encodeJPEG(0.75, {0, 0, 5, 5}).empty());
}

TEST(Image, ScaleCropRotate) {
    const Image image = halves(40, 20, 2);   // 20 x 10 points at scale 2
    EXPECT_EQ(image.size(), (Size{20, 10}));

    const Image scaled = image.scaled({10, 5});
    // The target is given in points and the result has scale 1 unless told otherwise, so 10 points
    // are 10 pixels although the source had scale 2.
    EXPECT_EQ(scaled.pixelWidth(), 10);
    EXPECT_EQ(scaled.scale(), 1);
    EXPECT_TRUE(near(scaled.pixelColor(1, 2), kImageRed));
    EXPECT_TRUE(near(scaled.pixelColor(8, 2), kImageBlue));

    // Points 8 to 12 are pixels 16 to 24, and the colours meet at 20, so the part is four pixels
    // red and four blue.
    const Image cropped = image.cropped({8, 0, 4, 10});
    EXPECT_EQ(cropped.size(), (Size{4, 10}));
    EXPECT_TRUE(near(cropped.pixelColor(0, 5), kImageRed));
    EXPECT_TRUE(near(cropped.pixelColor(7, 5), kImageBlue));
    EXPECT_FALSE(image.cropped({30, 0, 5, 5}));   // outside

    // A quarter turn clockwise: red (left) goes to the top.
    const Image turned = image.rotated(std::numbers::pi / 2);
    EXPECT_EQ(turned.size(), (Size{10, 20}));
    EXPECT_EQ(turned.scale(), 2);
    EXPECT_TRUE(near(turned.pixelColor(10, 5), kImageRed));
    EXPECT_TRUE(near(turned.pixelColor(10, 35), kImageBlue));
    const Image tilted = image.rotated(std::numbers::pi / 4);
    // The bounding box of 20 x 10 turned by 45 degrees is (20 + 10) / sqrt(2), about 21.2 points
    // wide; the tolerance leaves room for rounding to whole pixels.
    EXPECT_NEAR(tilted.size().width, 30 / std::sqrt(2.0), 0.5);
    EXPECT_EQ(tilted.pixelColor(0, 0).alpha, 0);   // corners uncovered
}

TEST(Image, ColourImagesAndResizableDrawing) {
    EXPECT_FALSE(Image::fromColor(kImageRed, {0, 5}));
    const Image dot = Image::fromColor(kImageGreen, {2, 3}, 2);
    EXPECT_EQ(dot.pixelWidth(), 4);
    EXPECT_EQ(dot.pixelHeight(), 6);
    EXPECT_TRUE(near(dot.pixelColor(3, 5), kImageGreen));

    // 3 x 3: a red frame around a blue centre; caps of 1 keep the frame one pixel wide.
    PixelBuffer pixels{3, 3, {}};
    for (int i = 0; i < 9; ++i) pixels.rgba.insert(pixels.rgba.end(), {std::uint8_t(i == 4 ? 0 : 255), 0, std::uint8_t(i == 4 ? 255 : 0), 255});
    for (auto mode : {ImageResizingMode::Stretch, ImageResizingMode::Tile}) {
        const Image framed = Image::fromPixels(pixels).resizable({1, 1, 1, 1}, mode);
        ASSERT_TRUE(framed.isResizable());
        GraphicsContext context({9, 7}, 1);
        context.drawImage(framed, {0, 0, 9, 7});
        const Image out = context.makeImage();
        EXPECT_TRUE(near(out.pixelColor(0, 0), kImageRed));
        EXPECT_TRUE(near(out.pixelColor(4, 0), kImageRed));
        EXPECT_TRUE(near(out.pixelColor(8, 3), kImageRed));
        // In the 9 x 7 target the centre covers x 1 to 7 and y 1 to 5. This sample and the next
        // are its extreme corners, where a scaled frame or colour bleeding in from it would show.
        EXPECT_TRUE(near(out.pixelColor(1, 1), kImageBlue));
        EXPECT_TRUE(near(out.pixelColor(7, 5), kImageBlue));
        EXPECT_TRUE(near(out.pixelColor(4, 6), kImageRed));
    }
}

// Points the main bundle at a private folder of small images whose colour tells which file was
// picked. Bundle path and screen scale belong to the whole process, so the old path is kept in
// SetUp and restored in TearDown, which also sets the scale to 2.
class NamedImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        original_ = Bundle::main().bundlePath();
        // The process id keeps test processes running at the same time out of each other's folder.
        folder_ = std::filesystem::temp_directory_path() / ("cv-named-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        ASSERT_TRUE(Image::fromColor(kImageRed, {4, 4}).writePNG(folder_ / "icon.png"));
        ASSERT_TRUE(Image::fromColor(kImageBlue, {8, 8}).writePNG(folder_ / "icon@2x.png"));
        ASSERT_TRUE(Image::fromColor(kImageGreen, {3, 3}).writePNG(folder_ / "only@3x.png"));
        Bundle::setMainPath(folder_.string());
    }
    void TearDown() override {
        Bundle::setMainPath(original_);
        Image::setScreenScale(2);
        std::filesystem::remove_all(folder_);
    }

    std::string original_;
    std::filesystem::path folder_;
};

TEST_F(NamedImageTest, PrefersTheScreenScaleVariant) {
    Image::setScreenScale(2);
    const Image icon = Image::named("icon");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon.scale(), 2);
    // The 8 x 8 file at scale 2 measures the same 4 x 4 points as icon.png, so the colour and the
    // scale, not the size, tell the variants apart.
    EXPECT_EQ(icon.size(), (Size{4, 4}));
    EXPECT_TRUE(near(icon.pixelColor(0, 0), kImageBlue));
    EXPECT_EQ(Image::named("icon.png").scale(), 2);

    Image::setScreenScale(1);
    EXPECT_TRUE(near(Image::named("icon").pixelColor(0, 0), kImageRed));
    // Only a larger variant exists: it is used at its scale.
    const Image only = Image::named("only");
    ASSERT_TRUE(only);
    EXPECT_EQ(only.scale(), 3);
    EXPECT_EQ(only.size(), (Size{1, 1}));
    EXPECT_TRUE(Image::named("icon@2x.png"));
    EXPECT_FALSE(Image::named("missing"));
    EXPECT_FALSE(Image::named(""));
}

// A name is looked up in the bundle once, found or not: an image put into the folder afterwards is
// not seen (the bundle does not change while the app runs); each time named() misses it is recorded
// again for the audit, and a probe records nothing. Another bundle folder is looked up afresh.
TEST_F(NamedImageTest, AMissIsRememberedAndRecordedAtEveryAsk) {
    // Taking the names also empties the record, so this drops what earlier tests left behind. The
    // later checks rely on the same effect to see just the misses since the previous call.
    Image::takeMissingNames();
    EXPECT_FALSE(Image::named("late"));
    EXPECT_EQ(Image::takeMissingNames(), std::vector<std::string>{"late"});
    ASSERT_TRUE(Image::fromColor(kImageRed, {4, 4}).writePNG(folder_ / "late@2x.png"));
    // The file exists by now, so a false answer can only come from the remembered miss.
    EXPECT_FALSE(Image::hasNamed("late"));
    EXPECT_EQ(Image::takeMissingNames(), std::vector<std::string>{});
    EXPECT_FALSE(Image::named("late"));
    EXPECT_EQ(Image::takeMissingNames(), std::vector<std::string>{"late"});

    const auto other = folder_.string() + "-other";
    std::filesystem::create_directories(other);
    ASSERT_TRUE(Image::fromColor(kImageGreen, {4, 4}).writePNG(other + "/late@2x.png"));
    Bundle::setMainPath(other);
    EXPECT_TRUE(near(Image::named("late").pixelColor(0, 0), kImageGreen));
    // This folder lies beside folder_, not in it, so TearDown would not remove it.
    std::filesystem::remove_all(other);
}

// A file of the bundle that does not decode (read while being written, say) is not remembered as
// missing: the next ask reads it again.
TEST_F(NamedImageTest, AFileThatDoesNotDecodeIsReadAgain) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // named() looks. They are six of the eight signature bytes: a file that is found but cannot be
    // decoded.
    std::ofstream(folder_ / "halfway@2x.png") << "\x89PNG\r\n";
    EXPECT_FALSE(Image::named("halfway"));
    ASSERT_TRUE(Image::fromColor(kImageBlue, {4, 4}).writePNG(folder_ / "halfway@2x.png"));
    EXPECT_TRUE(near(Image::named("halfway").pixelColor(0, 0), kImageBlue));
    Image::takeMissingNames();
}

// A probe in one thread neither hides nor adds to what named() misses in another.
TEST_F(NamedImageTest, AProbeLosesNoMissOfAnotherThread) {
    std::atomic<bool> stop{false};
    // The thread captures the signal by value and sets its copy while the test waits on this one,
    // so copies have to share one state.
    const testsupport::Signal probing;
    std::thread prober([&stop, probing] {
        Image::hasNamed("gone");
        probing.set();
        while (!stop) Image::hasNamed("gone");
    });
    // Waits until a first probe is done, so that the rounds below really run against a busy
    // prober.
    const bool started = probing.arrived();
    Image::takeMissingNames();
    int added = 0, lost = 0;
    for (int round = 0; started && round < 500; ++round) {
        // The record was emptied just before, so a name found here could only have been put there
        // by the probing thread. After the miss that follows, the record must hold exactly that
        // one name; anything else counts as lost.
        added += !Image::takeMissingNames().empty();
        EXPECT_FALSE(Image::named("gone"));
        lost += Image::takeMissingNames() != std::vector<std::string>{"gone"};
    }
    stop = true;
    prober.join();
    // Checked only after the join and without leaving the test early: returning while the thread
    // is still joinable would end the process in its destructor.
    EXPECT_TRUE(started);
    EXPECT_EQ(added, 0);
    EXPECT_EQ(lost, 0);
}
