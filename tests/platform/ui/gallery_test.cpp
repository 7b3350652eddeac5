// A small screen of labels, a button, an image and a QR code, rendered to PNG and read back.
#include <gtest/gtest.h>

#include "platform/graphics/context.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/qr.h"
#include "platform/ui/driver.h"
#include "platform/ui/label.h"
#include "support/sandbox_fixture.h"
#include "test_views.h"
#include "ui_fixture.h"

using platform::Color;
using platform::Font;
using platform::Image;
using platform::Rect;
using platform::Size;
using platform::ui::UIDriver;
using platform::ui::Window;
using uitest::colorAt;
using uitest::inkBox;
using uitest::near;
using uitest::TestButton;
using uitest::TestImageView;
using uitest::TestLabel;

namespace {

const Color kGalleryWhite = Color::white();
const Color kGalleryBlue = Color::rgb(0, 122, 255);
const Color kGalleryRed = Color::rgb(255, 0, 0);
const Color kGalleryGreen = Color::rgb(0, 255, 0);
const Color kGalleryYellow = Color::rgb(255, 255, 0);
const char* const kChinese = "个人云存储：照片、视频和文档随时随地安全同步到你的手机";
const char* const kLink = "https://cloud.example/s/Gallery42";

// Four quadrants: red, green over blue, yellow; 40 points at scale 2.
Image quadrants() {
    // 40 points at scale 2 make an image of 80 by 80 pixels, each quadrant 40 pixels wide.
    platform::GraphicsContext context({40, 40}, 2);
    const std::pair<Rect, Color> parts[] = {{{0, 0, 20, 20}, kGalleryRed},
                                            {{20, 0, 20, 20}, kGalleryGreen},
                                            {{0, 20, 20, 20}, Color::rgb(0, 0, 255)},
                                            {{20, 20, 20, 20}, kGalleryYellow}};
    for (const auto& [rect, color] : parts) {
        context.setFillColor(color);
        context.fillRect(rect);
    }
    return context.makeImage();
}

platform::TextStyle chineseStyle() {
    platform::TextStyle style;
    style.font = Font::system(17);
    return style;
}

class GalleryTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = showWindow();
        // The tests pass this same white to inkBox as the background, so whatever differs from it
        // counts as ink.
        window->setBackgroundColor(kGalleryWhite);
    }

    template <class T, class... Args>
    std::shared_ptr<T> add(const Rect& frame, Args&&... args) {
        // The frame comes first and the remaining arguments go on to the view's constructor. The
        // window must exist, so this works only after SetUp.
        return uitest::addSubview<T>(*window, frame, std::forward<Args>(args)...);
    }

    std::shared_ptr<Window> window;
    UIDriver ui;
};

}  // namespace

TEST_F(GalleryTest, RendersLabelsButtonImageAndQRCodeToPNG) {
    platform::TextStyle titleStyle;
    titleStyle.font = Font::boldSystem(24);
    auto title = add<TestLabel>({20, 40, 0, 0}, "Gallery", titleStyle);
    title->sizeToFit();
    // The width of 200 limits the lines, while the zero height is filled in by sizeToFit.
    auto body = add<TestLabel>({20, 90, 200, 0}, kChinese, chineseStyle());
    body->sizeToFit();
    auto upload = add<TestButton>({20, 240, 120, 44}, "Upload");
    upload->setBackgroundColor(kGalleryBlue);
    upload->style.color = kGalleryWhite;
    upload->layer()->setCornerRadius(8);
    auto photo = add<platform::ui::View>({180, 240, 120, 120});
    photo->layer()->setContents(quadrants());
    // The 40-point square image fits the 120-point square view enlarged three times, so each
    // quadrant covers 60 points. The samples below are taken at the quadrant centres, for example
    // {210, 270} for the first, away from blended edges.
    photo->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    const auto code = platform::QRCode::encode(kLink);
    ASSERT_TRUE(code);
    // At scale 2 this frame covers the pixels {120, 740, 360, 360}, the part cropped out below for
    // reading the code. The crop has to follow if the frame moves.
    add<TestImageView>({60, 370, 180, 180}, code->image(4), true);

    TemporarySandbox sandbox;
    const std::string path = sandbox.home() + "/gallery.png";
    ASSERT_TRUE(ui.saveScreenshot(path));
    const Image png = Image::fromFile(path);
    ASSERT_EQ(png.pixelWidth(), 640);
    ASSERT_EQ(png.pixelHeight(), 1136);
    // The 640 pixels become 320 points, so the samples can use the same coordinates as the frames
    // above. The unscaled image is kept for the crop in pixels.
    const Image screen = png.withScale(2);   // read in points

    EXPECT_TRUE(near(colorAt(screen, {2, 2}), kGalleryWhite));
    EXPECT_TRUE(near(colorAt(screen, {318, 566}), kGalleryWhite));

    // Each label's ink lies within the box it measured, and reaches across most of it.
    for (const auto& label : {title, body}) {
        const Rect frame = label->frame();
        // The search reaches 10 points beyond the label on each side, so ink that spills out is
        // found rather than cut off.
        const Rect ink = inkBox(screen, frame.insetBy(-10, -10), kGalleryWhite);
        ASSERT_FALSE(ink.isNull()) << label->text;
        // Half a point, one pixel at this scale, is allowed for smoothed edges.
        EXPECT_TRUE(frame.insetBy(-0.5, -0.5).contains(ink)) << label->text << ": " << platform::toString(ink);
        // The lower limits catch text that is cut short or drawn much too small, which the
        // containment check alone would accept.
        EXPECT_GT(ink.width(), frame.width() * 0.8) << label->text;
        EXPECT_GT(ink.height(), frame.height() * 0.6) << label->text;
    }

    // The button: its colour with the title's white ink in the middle.
    EXPECT_TRUE(near(colorAt(screen, {30, 250}), kGalleryBlue));
    // With radius 8 the corner's circle is centred at {28, 248}. This point lies about 10.6 points
    // from it, outside the curve, so the window shows through.
    EXPECT_TRUE(near(colorAt(screen, {20.5, 240.5}), kGalleryWhite));   // the rounded corner
    // The inset of 4 keeps the white outside the rounded corners from being counted as the title's
    // ink: the inset corner {24, 244} is about 5.7 points from the circle's centre, within the
    // radius of 8.
    const Rect titleInk = inkBox(screen, upload->frame().insetBy(4, 4), kGalleryBlue);
    ASSERT_FALSE(titleInk.isNull());
    EXPECT_NEAR(titleInk.midX(), upload->frame().midX(), 2);
    EXPECT_NEAR(titleInk.midY(), upload->frame().midY(), 3);

    // The image, one quadrant per corner.
    EXPECT_TRUE(near(colorAt(screen, {210, 270}), kGalleryRed));
    EXPECT_TRUE(near(colorAt(screen, {270, 270}), kGalleryGreen));
    EXPECT_TRUE(near(colorAt(screen, {210, 330}), Color::rgb(0, 0, 255)));
    EXPECT_TRUE(near(colorAt(screen, {270, 330}), kGalleryYellow));

    // The QR code reads back to its text.
    EXPECT_EQ(platform::readQRCode(png.cropped({120, 740, 360, 360})), kLink);

    // And the button takes a tap where it is drawn.
    ui.tap("Upload");
    EXPECT_EQ(upload->taps, 1);
}

TEST_F(GalleryTest, ChineseLabelIsDrawnAtTheSizeItMeasures) {
    auto label = add<TestLabel>({20, 100, 200, 0}, kChinese, chineseStyle());
    const Size measured = label->sizeThatFits({200, 0});
    const double lineHeight = label->style.font.lineHeight();
    // The checks below say something about wrapping only if there are several lines, so the test
    // stops here otherwise.
    ASSERT_GE(measured.height, 3 * lineHeight - 0.5);   // it wraps into several lines
    ASSERT_LE(measured.width, 200);

    // Drawn in a box as wide as measured but far taller, the text keeps the measured lines.
    label->setFrame({20, 100, measured.width, measured.height + 100});
    const Image screen = ui.screenshot();
    // The searched area starts 20 points above the label and ends 30 below its enlarged frame, so
    // misplaced lines are seen too.
    const Rect ink = inkBox(screen, {0, 80, 320, measured.height + 150}, kGalleryWhite);
    ASSERT_FALSE(ink.isNull());
    EXPECT_GE(ink.minY(), 100);
    // The frame is 100 points taller than the text needs. Lines centred in it would sit about 50
    // points lower and fail here.
    EXPECT_LE(ink.maxY(), 100 + measured.height + 0.5);
    EXPECT_GT(ink.maxY(), 100 + measured.height - lineHeight);   // the last line has ink
    EXPECT_GE(ink.minX(), 20);
    EXPECT_LE(ink.maxX(), 20 + measured.width + 0.5);
}

TEST_F(GalleryTest, ALabelsShadowIsDrawnUnderItsTextMovedByTheOffset) {
    auto label = std::make_shared<platform::ui::Label>(Rect{20, 100, 200, 30});
    label->setText("Shadowed");
    label->setFont(Font::system(17));
    window->addSubview(label);
    // This capture must come before the shadow is set, as it gives the text's own bounds for
    // comparison.
    const Rect plain = inkBox(ui.screenshot(), {0, 80, 320, 80}, kGalleryWhite);
    ASSERT_FALSE(plain.isNull());

    label->setShadowColor(Color::rgb(255, 0, 0));
    label->setShadowOffset({0, 4});
    const Image screen = ui.screenshot();
    const Rect shadowed = inkBox(screen, {0, 80, 320, 80}, kGalleryWhite);
    // The shadow moves down only, so the top edge stays with the text while the bottom edge grows
    // by the offset of 4.
    EXPECT_NEAR(shadowed.minY(), plain.minY(), 0.5);
    EXPECT_NEAR(shadowed.maxY(), plain.maxY() + 4, 1);
    // Below the text's own ink only the shadow's colour shows.
    bool redFound = false;
    // The row sampled lies 2 points under the text, halfway into the 4 points that the shadow
    // adds. Letters leave gaps there, so one red sample is enough, and the loose limits allow for
    // smoothed edges while ruling out the white background.
    for (double x = plain.minX(); x < plain.maxX() && !redFound; x += 0.5) {
        const Color c = colorAt(screen, {x, plain.maxY() + 2});
        redFound = c.red > 0.8 && c.green < 0.4 && c.blue < 0.4;
    }
    EXPECT_TRUE(redFound) << platform::toString(plain);
}
