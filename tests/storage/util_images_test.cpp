/*
 * Checks the image helpers of Util by building small pictures whose content is known, passing them
 * through a helper and reading back sizes, encoded bytes or single pixels. Most cases stay in
 * memory; the one about screen classes writes PNG files to a temporary folder and makes that
 * folder the main bundle. Two settings are process-wide and outlive a test: the device selected on
 * the main screen, which the fixture resets, and the main bundle path, which the test that changes
 * it puts back itself.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/foundation/bundle.h"
#include "platform/graphics/context.h"
#include "platform/graphics/graphics_test_support.h"
#include "platform/graphics/qr.h"
#include "platform/ui/screen.h"
#include "storage/UtilUI.h"

using platform::Color;
using platform::GraphicsContext;
using platform::Image;
using platform::Size;
using graphics_test::near;

namespace {

// A photo-like picture (a gradient with stripes), so that JPEG sizes follow the quality.
Image picture(Size size) {
    // At a scale of 1 a point is a pixel, so picture({200, 100}) is 200 by 100 pixels.
    GraphicsContext context(size, 1);
    context.drawLinearGradient({{{0, Color{1, 0.5, 0, 1}}, {1, Color{0, 0.3, 1, 1}}}}, {0, 0}, {size.width, size.height});
    context.setFillColor(Color::white());
    // Stripes 2 wide start at 0, 7, 14 and so on; their hard edges cost many bytes at high
    // quality, so the size falls clearly with it.
    for (double x = 0; x < size.width; x += 7) context.fillRect({x, 0, 2, size.height});
    return context.makeImage();
}

class UtilImagesTest : public ::testing::Test {
protected:
    // The selection belongs to the shared main screen: a "tablet" left by one test would otherwise
    // change the scale or the file choice seen by the next.
    void TearDown() override { platform::ui::Screen::main().selectDevice("phone"); }
};

TEST_F(UtilImagesTest, ThumbnailCacheKeys) {
    EXPECT_EQ(Util::iconCacheURL("abc", "small"), "http://iconCache/abc_small");
    EXPECT_EQ(Util::iconCacheURLWithFileId(123456789012, "big"), "http://iconCache/123456789012_big");
    // The id is printed as an unsigned 64-bit number, so -1 becomes 2^64 - 1.
    EXPECT_EQ(Util::iconCacheURLWithFileId(-1, "big"), "http://iconCache/18446744073709551615_big");
}

TEST_F(UtilImagesTest, NarrowingToAWidth) {
    const Image image = picture({200, 100});
    // The height follows the width: 100 * 50 / 200 = 25.
    const Image narrowed = Util::imageCompressForWidth(image, 50);
    EXPECT_EQ(narrowed.size(), (Size{50, 25}));
    EXPECT_EQ(narrowed.scale(), 1);
    // A width above the image's own 200, or a negative one, hands back the same surface: nothing
    // is enlarged or redrawn.
    EXPECT_EQ(Util::imageCompressForWidth(image, 201).surface(), image.surface());
    EXPECT_EQ(Util::imageCompressForWidth(image, -1).surface(), image.surface());
    EXPECT_FALSE(Util::imageCompressForWidth(Image(), 10));
}

TEST_F(UtilImagesTest, ShrinkingForUploadLowersTheQualityUntilUnderTheLimit) {
    const Image image = picture({300, 200});
    const platform::Data png = image.encodePNG();
    // This is what the first attempt of UnpackImg yields: width 150, full quality. Using its exact
    // size as the limit below shows that the limit is inclusive.
    const platform::Data best = Util::imageCompressForWidth(image, 150).encodeJPEG(1.0);
    EXPECT_EQ(Util::UnpackImg(png, static_cast<std::int32_t>(best.size()), 150), best);   // already small enough

    // No JPEG fits in one byte, so the result is over the limit yet not empty: callers cannot take
    // the limit as guaranteed.
    const platform::Data smallest = Util::UnpackImg(png, 1, 150);   // every quality down to 0.1 is tried
    EXPECT_LT(smallest.size(), best.size() / 2);
    const Image decoded = Image::decode(smallest);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.size(), (Size{150, 100}));

    // A limit between the two stops on the way down.
    const auto limit = static_cast<std::int32_t>((best.size() + smallest.size()) / 2);
    // A result within the limit but larger than the smallest one shows that the search stops at a
    // quality that fits instead of running on to the lowest.
    const platform::Data middle = Util::UnpackImg(png, limit, 150);
    EXPECT_LE(middle.size(), static_cast<std::size_t>(limit));
    EXPECT_GT(middle.size(), smallest.size());

    // Bytes that cannot be decoded as an image give empty data.
    EXPECT_TRUE(Util::UnpackImg(platform::Data{1, 2, 3}, 100, 10).empty());
}

TEST_F(UtilImagesTest, QrCodesRenderAndReadBack) {
    const std::string link = "https://share.cloudvelto.example/s/AbC123?code=xy";
    // A side of 0 selects the default of 150, and so does the negative side further down.
    const Image standard = Util::generateQrImageForQrString(link, 0);
    ASSERT_TRUE(standard);
    EXPECT_EQ(standard.size(), (Size{150, 150}));
    EXPECT_EQ(platform::readQRCode(standard), link);

    const Image large = Util::generateQrImageForQrString("群组空间邀请 9527", 333);
    EXPECT_EQ(large.size(), (Size{333, 333}));
    EXPECT_EQ(platform::readQRCode(large), "群组空间邀请 9527");
    EXPECT_EQ(Util::generateQrImageForQrString("x", -5).size(), (Size{150, 150}));

    // Text that is empty, only white space or absent gives no image, so callers must test the
    // result before using it.
    EXPECT_FALSE(Util::generateQrImageForQrString("", 100));
    EXPECT_FALSE(Util::generateQrImageForQrString(" \n\t", 100));
    EXPECT_FALSE(Util::generateQrImageForQrString(std::nullopt, 100));

    // The code itself: one pixel a module with a quiet zone of one.
    const Image code = Util::createQRForString("hello");
    // The quiet zone adds a pixel on both sides, so a code of 21 modules would be 23 pixels wide.
    // Pixel (0, 0) lies in that zone, while (1, 1) is the corner of a finder pattern, which is
    // dark in every QR code.
    EXPECT_EQ(code.pixelWidth(), platform::QRCode::encode("hello")->size() + 2);
    EXPECT_EQ(code.pixelColor(0, 0), Color::white());
    EXPECT_EQ(code.pixelColor(1, 1), Color::black());
    // Scaled without interpolation: only black and white.
    for (int x = 0; x < 150; x += 3) {
        // Row 75 crosses the middle of the code; smoothing while scaling would leave greys at the
        // module edges, which the exact comparison rejects.
        const Color c = standard.pixelColor(x, 75);
        EXPECT_TRUE(c == Color::white() || c == Color::black()) << x;
    }
}

TEST_F(UtilImagesTest, SegmentedControlImage) {
    const auto piece = [](Color color, double width) { return Image::fromColor(color, {width, 30}); };
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1};
    // The first list is for normal segments and the second for the selected one, both in the order
    // left, middle, right. Only the middle colours differ, so the colour found there tells which
    // list was used.
    const std::array<std::vector<Image>, 2> pieces{{{piece(red, 10), piece(green, 12), piece(blue, 11)},
                                                    {piece(red, 10), piece(yellow, 12), piece(blue, 11)}}};
    const SegmentedImageSource control{{"A", "B", "C"}, 1, platform::Font::system(12)};
    const Color white = Color::white();
    const Image image = Util::getSegmentedImage(control, pieces, {Color::black(), white});
    ASSERT_TRUE(image);
    // The pieces are 10 + 12 + 11 = 33 wide.
    EXPECT_EQ(image.size(), (Size{34, 30}));   // 33 made even
    EXPECT_EQ(image.scale(), platform::ui::Screen::main().scale());
    // Positions are given in points and turned into pixels here, so the checks hold at whatever
    // scale the screen has.
    const auto at = [&](double x, double y) { return image.pixelColor(int(x * image.scale()), int(y * image.scale())); };
    EXPECT_TRUE(near(at(1, 1), red));
    EXPECT_TRUE(near(at(11, 1), yellow));   // the selected middle piece
    EXPECT_TRUE(near(at(23, 1), blue));
    // The column added to reach an even width is covered by no piece and stays transparent.
    EXPECT_EQ(at(33.5, 1).alpha, 0);
    // The selected title is drawn in the selected colour, the others in the normal one.
    int whiteInMiddle = 0, whiteElsewhere = 0;
    // No piece is white, so white pixels can come only from a title. The middle piece spans points
    // 10 to 22, which at a scale of 2 are the pixels 20 to 43 tested below.
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            if (near(image.pixelColor(x, y), white, 0.1)) ++(x >= 20 && x < 44 ? whiteInMiddle : whiteElsewhere);
    EXPECT_GT(whiteInMiddle, 0);
    EXPECT_EQ(whiteElsewhere, 0);

    // One segment takes its left piece; a middle piece that is missing gives no image.
    EXPECT_EQ(Util::getSegmentedImage({{"only"}, 0, platform::Font::system(12)}, pieces, {white, white}).size(),
              (Size{10, 30}));
    // Both lists hold a left piece only, while the control has three titles.
    const std::array<std::vector<Image>, 2> short_{{{piece(red, 10)}, {piece(red, 10)}}};
    EXPECT_FALSE(Util::getSegmentedImage(control, short_, {white, white}));
}

TEST_F(UtilImagesTest, LightPixelsBecomeTransparentTheOthersTakeTheColour) {
    platform::PixelBuffer pixels{4, 1, {}};
    for (std::uint8_t v : {std::uint8_t{0xFF}, std::uint8_t{0x00}}) pixels.rgba.insert(pixels.rgba.end(), {v, v, v, 0xFF});
    // These two pixels differ by one in the blue byte alone, which pins down the exact boundary.
    pixels.rgba.insert(pixels.rgba.end(), {0x99, 0x99, 0x99, 0xFF, 0x99, 0x99, 0x98, 0xFF});
    const Image result = Util::imageBlackToTransparent(Image::fromPixels(pixels), 59, 143, 229);
    ASSERT_EQ(result.pixelWidth(), 4);
    const Color tint = Color::rgb(59, 143, 229);
    EXPECT_EQ(result.pixelColor(0, 0).alpha, 0);   // white
    // The tolerance of 0.005 is little more than one step of an 8-bit channel (1/255 is about
    // 0.0039), leaving room for rounding only.
    EXPECT_TRUE(near(result.pixelColor(1, 0), tint, 0.005));
    EXPECT_EQ(result.pixelColor(2, 0).alpha, 0);   // 0x999999 is above the line
    EXPECT_TRUE(near(result.pixelColor(3, 0), tint, 0.005));   // 0x999998 is not
    EXPECT_FALSE(Util::imageBlackToTransparent(Image(), 0, 0, 0));
}

TEST_F(UtilImagesTest, ImagesForTheScreenClass) {
    const std::string original = platform::Bundle::main().bundlePath();
    // The process id keeps test processes running at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("cv-utilimages-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Each variant has its own width, so the width of the loaded image tells which file was
    // chosen.
    ASSERT_TRUE(Image::fromColor(Color::white(), {10, 10}).writePNG((folder / "icon.png").string()));
    ASSERT_TRUE(Image::fromColor(Color::white(), {20, 20}).writePNG((folder / "icon-568h.png").string()));
    ASSERT_TRUE(Image::fromColor(Color::white(), {30, 30}).writePNG((folder / "icon@3x.png").string()));
    platform::Bundle::setMainPath(folder.string());
    const auto load = [](const char* device, const char* name) {
        platform::ui::Screen::main().selectDevice(device);
        const Image image = Util::imageWithName(name);
        return image ? image.pixelWidth() : 0;
    };
    // The widths are collected first and checked last, after the bundle path is back and the
    // folder is gone.
    const int tall = load("phone", "icon.png");
    const int noExtension = load("phone", "icon");
    const int standard = load("phone-4.7", "icon.png");
    const int tablet = load("tablet", "icon.png");
    const int missing = load("tablet", "nothing.png");
    platform::Bundle::setMainPath(original);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(tall, 20);
    EXPECT_EQ(noExtension, 20);
    EXPECT_EQ(standard, 30);
    EXPECT_EQ(tablet, 10);
    EXPECT_EQ(missing, 0);
}

TEST_F(UtilImagesTest, StretchImagesAndHexColours) {
    // Four different insets would reveal any two sides being swapped.
    const Image stretch = Util::getStretchImageWith({1, 2, 3, 4}, Image::fromColor(Color::white(), {10, 10}));
    EXPECT_TRUE(stretch.isResizable());
    EXPECT_EQ(stretch.capInsets(), (platform::EdgeInsets{1, 2, 3, 4}));
    EXPECT_EQ(stretch.resizingMode(), platform::ImageResizingMode::Tile);

    const Color red{1, 0, 0, 1};
    // A "0x" prefix and leading spaces are skipped, reading stops at the first character that is
    // no hex digit, and only the low 24 bits count: 0x1FF0000 becomes 0xFF0000.
    for (const char* text : {"FF0000", "0xFF0000", "0Xff0000", "  ff0000", "FF0000zz", "1FF0000"})
        EXPECT_EQ(Util::colorFromHexRGB(text), red) << text;
    // 0x3B is 59, 0x8F is 143 and 0xE5 is 229.
    EXPECT_EQ(Util::colorFromHexRGB("3B8FE5"), Color::rgb(59, 143, 229));
    EXPECT_EQ(Util::colorFromHexRGB("FFFFFFFFFFFF"), Color::white());   // too large: all bits set
    EXPECT_EQ(Util::colorFromHexRGB(std::nullopt), Color::black());
    EXPECT_EQ(Util::colorFromHexRGB("zz"), Color::black());
}

}  // namespace
