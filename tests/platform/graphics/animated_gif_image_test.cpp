// The animated-GIF kind of image and the hooks of the image constructors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics_test_support.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/interceptors.h"
#include "platform/graphics/image.h"
#include "support/gif_fixture.h"
#include "support/sandbox_fixture.h"

namespace {

using platform::Image;
using platform::Interceptors;
using testsupport::GifFrame;

// Red 0.1 s, blue 0.25 s, green 0.1 s, played twice.
std::vector<std::uint8_t> threeFrameGif(int loops = 2) {
    // The second argument of solid() is a delay in hundredths of a second, so the middle frame's
    // 25 is read back as 0.25 s.
    return testsupport::writeGif({GifFrame::solid(0, 10), GifFrame::solid(1, 25), GifFrame::solid(2, 10)}, loops);
}

class AnimatedGifImageTest : public SandboxFixture {};

// Separates the kind from the frame count: a GIF of several frames may be a plain image, and a GIF
// of one frame may be of the kind. The entry point decides, so callers have to ask isAnimatedGIF()
// and not count frames.
TEST_F(AnimatedGifImageTest, KindCarriesFramesDurationsAndLoopCount) {
    const auto bytes = threeFrameGif();
    const Image gif = Image::animatedGIF(bytes, 2);
    ASSERT_TRUE(gif.isAnimatedGIF());
    ASSERT_EQ(gif.frameCount(), 3u);
    EXPECT_EQ(gif.loopCount(), 2);
    EXPECT_DOUBLE_EQ(gif.frameDuration(1), 0.25);
    // The size is in points: 2 x 2 at scale 2 stands for a bitmap of 4 x 4 pixels.
    EXPECT_EQ(gif.size(), (platform::Size{2, 2}));
    EXPECT_TRUE(graphics_test::near(gif.frame(1).pixelColor(0, 0), platform::Color::rgb(0, 0, 255)));
    // Its frames are plain images; the kind survives a change of scale.
    EXPECT_FALSE(gif.frame(0).isAnimatedGIF());
    EXPECT_TRUE(gif.withScale(1).isAnimatedGIF());

    // The platform's own decoding keeps every frame but is not of the kind.
    const Image plain = Image::decode(bytes);
    EXPECT_EQ(plain.frameCount(), 3u);
    EXPECT_FALSE(plain.isAnimatedGIF());

    // A still GIF gives a one-frame image of the kind; other or broken bytes give none.
    const Image still = Image::animatedGIF(testsupport::writeGif({GifFrame::solid(0, 10)}, -1));
    EXPECT_TRUE(still.isAnimatedGIF());
    EXPECT_EQ(still.frameCount(), 1u);
    EXPECT_FALSE(Image::animatedGIF(Image::fromColor(platform::Color::white(), {2, 2}).encodePNG()));
    // Ten bytes hold the signature and the size but end inside the GIF's 13-byte opening block, so
    // a good signature alone is not enough.
    EXPECT_FALSE(Image::animatedGIF(std::span(bytes).first(10)));
    EXPECT_FALSE(Image::animatedGIF({}));
}

TEST_F(AnimatedGifImageTest, KindFromFileTakesTheScaleOfTheName) {
    const std::string gifPath = platform::fs::join(home(), "spin@2x.gif");
    const std::string pngPath = platform::fs::join(home(), "still.gif");   // a PNG in disguise
    ASSERT_TRUE(platform::fs::writeAtomically(gifPath, threeFrameGif()));
    ASSERT_TRUE(Image::fromColor(platform::Color::white(), {2, 2}).writePNG(pngPath));

    const Image gif = Image::animatedGIFFromFile(gifPath);
    ASSERT_TRUE(gif.isAnimatedGIF());
    EXPECT_EQ(gif.scale(), 2);
    EXPECT_EQ(gif.frameCount(), 3u);
    // The content decides, not the extension: a valid PNG named .gif is refused just as a missing
    // file is.
    EXPECT_FALSE(Image::animatedGIFFromFile(pngPath));
    EXPECT_FALSE(Image::animatedGIFFromFile(platform::fs::join(home(), "missing.gif")));
}

// Both hooks append to one list, so the final comparison checks which hook ran, with what
// arguments and in what order. The lambdas hold references to locals of the test, hence the
// removal before it ends.
TEST_F(AnimatedGifImageTest, ConstructorsRunThroughTheirHooks) {
    const std::string path = platform::fs::join(home(), "a.gif");
    ASSERT_TRUE(platform::fs::writeAtomically(path, threeFrameGif()));
    const Image replacement = Image::fromColor(platform::Color::white(), {3, 3});
    std::vector<std::string> seen;
    using FromData = Image(std::span<const std::uint8_t>, double);
    using FromFile = Image(const std::string&);
    const auto dataHook = Interceptors::install<FromData>(
        "UIImage", "UIImage::imageWithData", Interceptors::Scope::ExactClass,
        [&](std::span<const std::uint8_t> bytes, double scale, const Interceptors::Next<FromData>& next) {
            seen.push_back("data " + std::to_string(bytes.size()) + " @" + std::to_string(int(scale)));
            // A hook may answer by itself: empty bytes get the replacement and next is not called.
            // Other bytes go on to the real decoding with the scale unchanged.
            return bytes.empty() ? replacement : next(bytes, scale);
        });
    const auto fileHook = Interceptors::install<FromFile>(
        "UIImage", "UIImage::imageWithContentsOfFile", Interceptors::Scope::ExactClass,
        [&](const std::string& p, const Interceptors::Next<FromFile>& next) {
            seen.push_back("file " + platform::fs::lastComponent(p));
            return next(p);
        });

    const auto bytes = threeFrameGif();
    EXPECT_EQ(Image::decode(bytes, 3).scale(), 3);
    // isSame() shows that the caller gets the hook's own image. The call names no scale, so the
    // hook records the default as "data 0 @1".
    EXPECT_TRUE(Image::decode({}).isSame(replacement));
    // A file is read by its own hook alone.
    EXPECT_EQ(Image::fromFile(path).frameCount(), 3u);
    Interceptors::remove(dataHook);
    Interceptors::remove(fileHook);
    // With the hooks gone empty bytes give a null image again, and this call adds no fourth entry
    // to the list.
    EXPECT_FALSE(Image::decode({}));

    const std::vector<std::string> expected = {"data " + std::to_string(bytes.size()) + " @3", "data 0 @1",
                                               "file a.gif"};
    EXPECT_EQ(seen, expected);
}

}  // namespace
