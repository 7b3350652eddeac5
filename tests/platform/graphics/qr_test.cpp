/*
 * Encodes strings as QR codes, paints the modules enlarged and reads the picture back, so
 * encoding, drawing and reading are checked together. A second test pins the size and corner of a
 * small code and the inputs that yield no code or no text.
 */
#include "platform/graphics/qr.h"

#include <gtest/gtest.h>

#include "platform/graphics/context.h"
#include "platform/graphics/image.h"

using namespace platform;

TEST(QRCode, EncodesAndReadsBack) {
    for (const std::string& text : {std::string("https://cloud.example/s/AbC123?x=1"), std::string("群组空间 邀请码 9527"),
                                   std::string(300, 'z')}) {
        const auto code = QRCode::encode(text);
        ASSERT_TRUE(code) << text;
        const Image modules = code->image(4);
        // Four modules of margin on each side at one pixel per module: 21 modules give 29 pixels,
        // or 174 once painted six times as large.
        EXPECT_EQ(modules.pixelWidth(), code->size() + 8);
        // Scaled up without interpolation, as the screens show it.
        const double side = modules.pixelWidth() * 6;
        GraphicsContext context({side, side}, 1);
        context.setInterpolationQuality(InterpolationQuality::None);
        context.drawImage(modules, {0, 0, side, side});
        EXPECT_EQ(readQRCode(context.makeImage()), text);
    }
}

TEST(QRCode, SizesAndRefusals) {
    const auto small = QRCode::encode("hello");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->size(), 21);   // version 1
    EXPECT_TRUE(small->isDark(0, 0));   // finder pattern corner
    EXPECT_FALSE(small->isDark(7, 0));  // its separator
    EXPECT_FALSE(QRCode::encode(""));
    EXPECT_FALSE(QRCode::encode(std::string(5000, 'x')));   // beyond version 40 at level M
    EXPECT_FALSE(readQRCode(Image::fromColor(Color::white(), {50, 50})));
    EXPECT_FALSE(readQRCode(Image()));
}
