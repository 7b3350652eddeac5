#include "CmnLib/UIUtil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

#include "platform/foundation/bundle.h"
#include "platform/graphics/context.h"
#include "platform/graphics/graphics_test_support.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"

using platform::Color;
using platform::GraphicsContext;
using platform::Image;
using platform::Rect;
using platform::Size;
using graphics_test::near;

namespace {

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kGreen{0, 1, 0, 1};

// The colour at a point (in points) of the upright image.
Color colorAt(const Image& image, double x, double y) {
    const Image upright = image.normalized();
    return upright.pixelColor(int(x * upright.scale()), int(y * upright.scale()));
}

// A 20 × 10 image: red on the left half, blue on the right, at scale 1.
Image halves() {
    GraphicsContext context({20, 10}, 1);
    context.setFillColor(kRed);
    context.fillRect({0, 0, 10, 10});
    context.setFillColor(kBlue);
    context.fillRect({10, 0, 10, 10});
    return context.makeImage();
}

// A 4 × 4 image: red on the top half, blue below, at scale 1.
Image topAndBottom() {
    GraphicsContext context({4, 4}, 1);
    context.setFillColor(kRed);
    context.fillRect({0, 0, 4, 2});
    context.setFillColor(kBlue);
    context.fillRect({0, 2, 4, 2});
    return context.makeImage();
}

class UIUtilTest : public ::testing::Test {
protected:
    void SetUp() override { platform::ui::Screen::main().selectDevice("phone"); }   // scale 2
};

TEST_F(UIUtilTest, MirrorOrientations) {
    const std::int64_t expected[] = {5, 4, 7, 6, 1, 0, 3, 2};
    for (std::int64_t code = 0; code < 8; ++code) EXPECT_EQ(UIUtil::getMirrorOrientation(code), expected[code]);
    EXPECT_EQ(UIUtil::getMirrorOrientation(8), 0);
    EXPECT_EQ(UIUtil::getMirrorOrientation(-1), 0);
}

TEST_F(UIUtilTest, ColourImagesAtTheScreenScale) {
    const Image filled = UIUtil::imageWithColor(kGreen, {8, 45});
    EXPECT_EQ(filled.size(), (Size{8, 45}));
    EXPECT_EQ(filled.scale(), 2);
    EXPECT_TRUE(near(colorAt(filled, 7.5, 44.5), kGreen));

    const Image stretchable = UIUtil::stretchableImageWithColor(kRed);
    EXPECT_EQ(stretchable.size(), (Size{2, 2}));
    EXPECT_TRUE(stretchable.isResizable());
    EXPECT_EQ(stretchable.capInsets(), (platform::EdgeInsets{1, 1, 0, 0}));
    EXPECT_EQ(stretchable.resizingMode(), platform::ImageResizingMode::Stretch);

    struct Case {
        double progress;
        double x;
        Color expected;
    };
    for (const Case& c : {Case{0, 0.5, kBlue}, Case{1, 99.5, kRed}, Case{0.25, 24.5, kRed}, Case{0.25, 25.5, kBlue}}) {
        const Image bar = UIUtil::progressImageWitchColor(kRed, kBlue, {100, 4}, c.progress);
        EXPECT_TRUE(near(colorAt(bar, c.x, 2), c.expected)) << c.progress << " at " << c.x;
    }
}

TEST_F(UIUtilTest, ScalingNeverEnlarges) {
    const Image image = halves();
    EXPECT_EQ(UIUtil::scaleImage(image, {40, 40}).surface(), image.surface());   // fits: itself
    const Image smaller = UIUtil::scaleImage(image, {10, 10});
    EXPECT_EQ(smaller.size(), (Size{10, 5}));
    EXPECT_EQ(smaller.scale(), 1);
    EXPECT_FALSE(UIUtil::scaleImage(Image(), {10, 10}));

    EXPECT_EQ(imageByScalingAndCroppingForSize(image, {5, 5}).size(), (Size{10, 5}));   // wide: fits the height
    EXPECT_EQ(imageByScalingAndCroppingForSize(imageRotatedByDegrees(image, 90), {5, 5}).size(), (Size{5, 10}));
    EXPECT_EQ(imageByScalingAndCroppingForSize(image, {40, 40}).size(), (Size{40, 20}));
    EXPECT_FALSE(imageByScalingAndCroppingForSize(Image(), {5, 5}));
}

TEST_F(UIUtilTest, TilesAreUpsideDown) {
    const Image tiled = UIUtil::tileImage(topAndBottom(), {8, 6});
    EXPECT_EQ(tiled.size(), (Size{8, 6}));
    EXPECT_TRUE(near(colorAt(tiled, 1, 0.5), kBlue));
    EXPECT_TRUE(near(colorAt(tiled, 5, 2.5), kRed));
    EXPECT_TRUE(near(colorAt(tiled, 5, 4.5), kBlue));   // the second row of tiles
}

TEST_F(UIUtilTest, GreyCopiesAreOpaque) {
    GraphicsContext context({3.5, 2}, 2);   // 7 pixels wide
    context.setFillColor(kRed);
    context.fillRect({0, 0, 2, 2});
    const Image grey = UIUtil::getGrayImage(context.makeImage());
    EXPECT_EQ(grey.size(), (Size{3, 2}));
    EXPECT_EQ(grey.scale(), 1);
    EXPECT_TRUE(near(grey.pixelColor(0, 0), Color::white(0.299), 0.01));
    EXPECT_TRUE(near(grey.pixelColor(2, 0), Color::black()));   // transparent turns black
    EXPECT_FALSE(UIUtil::getGrayImage(Image::fromColor(kRed, {0.5, 3}, 2)));
}

TEST_F(UIUtilTest, RotationTexts) {
    const Image image = halves();
    struct Case {
        std::optional<std::string_view> text;
        Color top;   // of the result, or of the unchanged image's left side
        bool turned;
    };
    for (const Case& c : {Case{"Rotate 90 CW", kRed, true}, Case{"Rotate 90", kBlue, true},
                          Case{"  Rotate -90 CW", kBlue, true}, Case{"CW Rotate 90", kRed, true},
                          Case{"Rotate", kRed, false}, Case{"Rotate   ", kRed, false}, Case{"rotate 90 CW", kRed, false},
                          Case{"", kRed, false}, Case{std::nullopt, kRed, false}}) {
        const Image result = UIUtil::rotateImgWithAngleOriImg(c.text, image);
        const std::string text(c.text.value_or("<none>"));
        if (c.turned) {
            EXPECT_EQ(result.size(), (Size{10, 20})) << text;
            EXPECT_TRUE(near(colorAt(result, 5, 5), c.top)) << text;
        } else {
            EXPECT_EQ(result.surface(), image.surface()) << text;
        }
    }
    const auto png = image.encodePNG();
    const Image fromData = UIUtil::rotateImgWithAngleImgData("Rotate 90 CW", png);
    EXPECT_EQ(fromData.size(), (Size{10, 20}));
    EXPECT_TRUE(near(colorAt(fromData, 5, 15), kBlue));
}

TEST_F(UIUtilTest, RotationByDegreesKeepsWholeSizes) {
    const Image image = halves();
    EXPECT_EQ(imageRotatedByDegrees(image, 90).size(), (Size{10, 20}));
    EXPECT_EQ(imageRotatedByDegrees(image, 180).size(), (Size{20, 10}));
    EXPECT_TRUE(near(colorAt(imageRotatedByDegrees(image, 180), 2, 5), kBlue));
    const Size diagonal = imageRotatedByRadians(image, std::numbers::pi / 4).size();
    EXPECT_NEAR(diagonal.width, 30 / std::sqrt(2), 1);
    EXPECT_NEAR(diagonal.height, 30 / std::sqrt(2), 1);
}

TEST_F(UIUtilTest, FixOrientationDrawsUpright) {
    const Image image = halves();
    EXPECT_EQ(UIUtil::fixOrientation(image).surface(), image.surface());
    EXPECT_FALSE(fixOrientation(Image()));
    const Image turned = image.withOrientation(platform::ImageOrientation::Right);
    const Image fixed = UIUtil::fixOrientation(turned);
    EXPECT_EQ(fixed.orientation(), platform::ImageOrientation::Up);
    EXPECT_EQ(fixed.size(), turned.size());
    for (const auto& [x, y] : {std::pair{2.0, 2.0}, std::pair{7.0, 17.0}})
        EXPECT_TRUE(near(colorAt(fixed, x, y), colorAt(turned, x, y))) << x << "," << y;
}

TEST_F(UIUtilTest, BundleImagesByName) {
    const std::string original = platform::Bundle::main().bundlePath();
    const auto folder = std::filesystem::temp_directory_path() / ("cv-uiutil-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(halves().writePNG((folder / "a.png").string()));
    platform::Bundle::setMainPath(folder.string());
    const Image doubled = UIUtil::imageWithName("a.png.png");   // every ".png" goes: "a"
    const Image plain = UIUtil::imageWithName("a.png");
    const Image missing = UIUtil::imageWithName("missing-name.png");
    platform::Bundle::setMainPath(original);
    std::filesystem::remove_all(folder);
    EXPECT_EQ(doubled.size(), (Size{20, 10}));
    EXPECT_EQ(plain.size(), (Size{20, 10}));
    EXPECT_FALSE(missing);
}

TEST_F(UIUtilTest, RoundedRectangles) {
    const Image rounded = imageWithImage(Image::fromColor(kRed, {40.5, 20}, 2), {16, 16});
    EXPECT_EQ(rounded.size(), (Size{40, 20}));
    EXPECT_EQ(rounded.pixelColor(0, 0).alpha, 0);
    EXPECT_TRUE(near(rounded.pixelColor(20, 10), kRed));
    EXPECT_TRUE(near(imageWithImage(Image::fromColor(kRed, {40, 20}), {0, 16}).pixelColor(0, 0), kRed));

    const platform::Path path = createRoundedRectPath({10, 10, 100, 50}, 8);
    ASSERT_FALSE(path.elements().empty());
    EXPECT_EQ(path.elements().front().points[0], (platform::Point{18, 10}));
    EXPECT_EQ(path.boundingBox().integral(), Rect(10, 10, 100, 50));
    EXPECT_TRUE(path.contains({60, 35}));
    EXPECT_FALSE(path.contains({11, 11}));

    GraphicsContext context({100, 50}, 1);
    addRoundedRectToPath(context, {0, 0, 100, 50}, 20, 20);
    EXPECT_EQ(context.pathBoundingBox().integral(), Rect(0, 0, 100, 50));
    context.setFillColor(kBlue);
    context.fillPath();
    const Image filled = context.makeImage();
    EXPECT_EQ(filled.pixelColor(0, 0).alpha, 0);
    EXPECT_TRUE(near(filled.pixelColor(50, 25), kBlue));
}

TEST_F(UIUtilTest, GradientRunsFromTheBottomUpWithinThePath) {
    GraphicsContext context({20, 100}, 1);
    context.addRect({0, 0, 10, 100});
    const double components[] = {1, 0, 0, 1, 0, 0, 1, 1};
    fillLinearGradient(context, {0, 0, 20, 100}, components, {}, 2);
    const Image image = context.makeImage();
    EXPECT_TRUE(near(image.pixelColor(5, 99), kRed, 0.05));
    EXPECT_TRUE(near(image.pixelColor(5, 0), kBlue, 0.05));
    EXPECT_EQ(image.pixelColor(15, 50).alpha, 0);   // outside the path
}

TEST_F(UIUtilTest, TextDrawingAndMeasuring) {
    const platform::Font font = platform::Font::system(14);
    EXPECT_EQ(sizeForIOS7WithFont("你好 hello", std::nullopt, {100, 100}), (Size{0, 0}));
    platform::TextStyle style;
    style.font = font;
    EXPECT_EQ(sizeForIOS7WithFont("你好 hello", font, {100, 100}), platform::measureText("你好 hello", style, {100, 100}));

    GraphicsContext context({100, 40}, 1);
    drawForIOS7InRect("Hello", context, {0, 20, 100, 20}, font, platform::LineBreakMode::TruncateTail,
                      platform::TextAlignment::Right, kRed);
    const Image drawn = context.makeImage();
    int inkLeft = 100, inkTop = 40;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if (drawn.pixelColor(x, y).alpha > 0.5) inkLeft = std::min(inkLeft, x), inkTop = std::min(inkTop, y);
    EXPECT_GE(inkTop, 20);     // within the rectangle
    EXPECT_GT(inkLeft, 50);    // aligned right
}

TEST_F(UIUtilTest, ViewSnapshots) {
    auto view = std::make_shared<platform::ui::View>(Rect(5, 5, 30, 20));
    view->setBackgroundColor(kRed);
    auto inner = std::make_shared<platform::ui::View>(Rect(20, 0, 10, 20));
    inner->setBackgroundColor(kBlue);
    view->addSubview(inner);
    const Image plain = UIUtil::imageFromView(*view);
    EXPECT_EQ(plain.size(), (Size{30, 20}));
    EXPECT_EQ(plain.scale(), 1);
    EXPECT_TRUE(near(plain.pixelColor(2, 2), kRed));
    EXPECT_TRUE(near(plain.pixelColor(25, 2), kBlue));
    const Image sharp = UIUtil::highDefinitionImageFromView(*view);
    EXPECT_EQ(sharp.pixelWidth(), 60);
    EXPECT_EQ(sharp.scale(), 2);
}

}  // namespace
