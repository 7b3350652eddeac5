/*
 * Draws small scenes of windows, views and layers into an image and checks the colour at chosen
 * points. A test builds its tree, usually on a white window, calls renderScreen and reads the
 * result through colorAt, which takes points, so the coordinates match the frames whatever the
 * device scale; pixelColor takes pixels. An image is a snapshot, so after a change to the tree or
 * the clock the screen has to be rendered again. Points are picked close to either side of an
 * edge, where a misplaced or unclipped drawing would show.
 */
#include "platform/ui/renderer.h"

#include <gtest/gtest.h>

#include <numbers>

#include "platform/graphics/context.h"
#include "platform/graphics/image.h"
#include "platform/ui/animation.h"
#include "platform/ui/layer_types.h"
#include "test_views.h"
#include "ui_fixture.h"

using platform::Color;
using platform::Image;
using platform::Point;
using platform::Rect;
using platform::Size;
using platform::ui::ContentMode;
using platform::ui::InterfaceOrientation;
using platform::ui::renderScreen;
using platform::ui::Screen;
using platform::ui::View;
using platform::ui::Window;
using uitest::colorAt;
using uitest::near;

namespace {

const Color kWhite = Color::white();
const Color kRed = Color::rgb(255, 0, 0);
const Color kGreen = Color::rgb(0, 255, 0);
const Color kBlue = Color::rgb(0, 0, 255);

class RendererTest : public uitest::UiTest {
protected:
    // A shown window filling the screen, white.
    std::shared_ptr<Window> whiteWindow() {
        auto window = showWindow();
        window->setBackgroundColor(kWhite);
        return window;
    }

    // The frame is in the parent's bounds coordinates. The parent keeps the view, so the returned
    // pointer may be dropped when nothing more is to be set.
    static std::shared_ptr<View> addView(View& parent, const Rect& frame, Color color) {
        auto view = uitest::addSubview(parent, frame);
        view->setBackgroundColor(color);
        return view;
    }
};

// Fills far more than its bounds, and notes the rectangle it was asked to draw.
class OverdrawingView : public View {
public:
    using View::View;
    // Stays null until draw is called, so a test can tell that no drawing took place.
    Rect asked = Rect::null();
    void draw(platform::GraphicsContext& context, const Rect& rect) override {
        asked = rect;
        context.setFillColor(kRed);
        context.fillRect({-50, -50, 500, 500});
    }
};

}  // namespace

TEST_F(RendererTest, ScreenImageHasTheDevicePixelSizeAndIsBlackWithoutWindows) {
    struct Case {
        const char* device;
        InterfaceOrientation orientation;
        int width, height;
    };
    // The phone is 320 by 568 points at scale 2, which gives 640 by 1136 pixels; the landscape row
    // swaps the two sides.
    for (const Case& c : {Case{"phone", InterfaceOrientation::Portrait, 640, 1136},
                          Case{"phone-4.7", InterfaceOrientation::Portrait, 750, 1334},
                          Case{"phone-5.5", InterfaceOrientation::Portrait, 1242, 2208},
                          Case{"tablet", InterfaceOrientation::Portrait, 1536, 2048},
                          Case{"phone", InterfaceOrientation::LandscapeLeft, 1136, 640}}) {
        ASSERT_TRUE(Screen::main().selectDevice(c.device));
        // Set on every pass along with the device, so that no row depends on the one before it.
        Screen::main().setOrientation(c.orientation);
        const Image screen = renderScreen();
        EXPECT_EQ(screen.pixelWidth(), c.width) << c.device;
        EXPECT_EQ(screen.pixelHeight(), c.height) << c.device;
        EXPECT_EQ(screen.scale(), Screen::main().scale());
        // The last pixel of the last row is read, so the black has to reach the far corner of the
        // image.
        EXPECT_TRUE(near(screen.pixelColor(c.width - 1, c.height - 1), Color::black()));
    }
}

TEST_F(RendererTest, ShownWindowsDrawBackToFrontByLevel) {
    auto alert = std::make_shared<Window>(Rect(0, 0, 100, 100));
    alert->setBackgroundColor(kBlue);
    alert->setWindowLevel(Window::kLevelAlert);
    // Windows take part in the screen image once they are unhidden; the green one below never is,
    // and its colour must not turn up.
    alert->setHidden(false);
    auto normal = showWindow();   // shown later, but below by level
    normal->setBackgroundColor(kRed);
    auto hidden = std::make_shared<Window>(Screen::main().bounds());
    hidden->setBackgroundColor(kGreen);

    const Image screen = renderScreen();
    // The point (50, 50) lies in both shown windows, so the level decides there; (150, 150) lies
    // outside the small blue one.
    EXPECT_TRUE(near(colorAt(screen, {50, 50}), kBlue));
    EXPECT_TRUE(near(colorAt(screen, {150, 150}), kRed));
}

TEST_F(RendererTest, BackgroundCornersBorderAndOpacity) {
    auto window = whiteWindow();
    auto card = addView(*window, {20, 20, 100, 60}, kGreen);
    // The corner's circle is centred on (40, 40). The point (21, 21) is about 26.9 away from it,
    // more than the radius of 20, so the white window shows there.
    card->layer()->setCornerRadius(20);
    // The border is drawn inwards, covering x from 20 to 24 on the left side: 22 is blue, and 18
    // is still white.
    card->layer()->setBorderWidth(4);
    card->layer()->setBorderColor(kBlue);
    auto faded = addView(*window, {20, 100, 100, 60}, kRed);
    faded->setAlpha(0.5);

    const Image screen = renderScreen();
    EXPECT_TRUE(near(colorAt(screen, {21, 21}), kWhite));    // outside the rounded corner
    EXPECT_TRUE(near(colorAt(screen, {22, 50}), kBlue));     // the border, inside the bounds
    EXPECT_TRUE(near(colorAt(screen, {18, 50}), kWhite));
    EXPECT_TRUE(near(colorAt(screen, {70, 50}), kGreen));
    // Half red over white: red stays at 1, green and blue come to 0.5.
    EXPECT_TRUE(near(colorAt(screen, {70, 130}), Color{1, 0.5, 0.5, 1}));
}

TEST_F(RendererTest, SubviewsOverflowUnlessTheParentClips) {
    auto window = whiteWindow();
    auto parent = addView(*window, {0, 100, 100, 100}, kGreen);
    // In the window the child spans (50, 150) to (150, 250) and its parent ends at (100, 200). So
    // (120, 220) is in the child alone, and (90, 190) is in both.
    addView(*parent, {50, 50, 100, 100}, kRed);

    EXPECT_TRUE(near(colorAt(renderScreen(), {120, 220}), kRed));
    parent->setClipsToBounds(true);
    const Image clipped = renderScreen();
    EXPECT_TRUE(near(colorAt(clipped, {120, 220}), kWhite));
    EXPECT_TRUE(near(colorAt(clipped, {90, 190}), kRed));

    // Rounded clipping follows the corners.
    parent->layer()->setCornerRadius(30);
    // The corner's circle is centred on (70, 170), and (99, 199) is about 41 away with a radius of
    // 30. Both parent and child are cut off there.
    EXPECT_TRUE(near(colorAt(renderScreen(), {99, 199}), kWhite));
}

TEST_F(RendererTest, TransformsAnchorPointsAndBoundsOriginsPlaceTheContent) {
    auto window = whiteWindow();
    auto bar = addView(*window, {110, 274, 100, 20}, kRed);   // centred on (160, 284)
    // The turn is about the centre, so the bar of 100 by 20 now covers x from 150 to 170 and y
    // from 234 to 334. The point (120, 284) was inside it before the turn.
    bar->setTransform(platform::AffineTransform::rotation(std::numbers::pi / 2));
    auto square = addView(*window, {0, 0, 50, 50}, kBlue);
    square->layer()->setAnchorPoint({0, 0});
    // With the anchor point at the top left, the position is that corner and not the centre.
    // Doubled, the square spans (10, 400) to (110, 500), so x = 105 is inside and x = 115 is
    // outside.
    square->layer()->setPosition({10, 400});
    square->setTransform(platform::AffineTransform::scale(2, 2));   // about the top left corner
    auto scroller = addView(*window, {200, 400, 100, 100}, kWhite);
    // The bounds origin moves the content up by 50: the stripe at y = 50 is drawn at 400 + 50 - 50
    // = 400. Without the shift it would be at 450 and would colour (250, 455).
    scroller->setBounds({0, 50, 100, 100});
    addView(*scroller, {0, 50, 100, 10}, kGreen);   // shown at the top of the scroller

    const Image screen = renderScreen();
    EXPECT_TRUE(near(colorAt(screen, {160, 240}), kRed));   // the bar now stands upright
    EXPECT_TRUE(near(colorAt(screen, {120, 284}), kWhite));
    EXPECT_TRUE(near(colorAt(screen, {105, 495}), kBlue));
    EXPECT_TRUE(near(colorAt(screen, {115, 450}), kWhite));
    EXPECT_TRUE(near(colorAt(screen, {250, 405}), kGreen));
    EXPECT_TRUE(near(colorAt(screen, {250, 455}), kWhite));
}

TEST_F(RendererTest, ContentsImageIsPlacedByItsGravity) {
    // 20×10 points: red on the left, blue on the right.
    platform::GraphicsContext pattern({20, 10}, 1);
    pattern.setFillColor(kRed);
    pattern.fillRect({0, 0, 10, 10});
    pattern.setFillColor(kBlue);
    pattern.fillRect({10, 0, 10, 10});
    const Image image = pattern.makeImage();

    // Each row gives a point in the red half, one in the blue half, and one the image must leave
    // free; {0, 0} there means nothing is checked. Aspect fit scales by the smaller of 100 / 20
    // and 100 / 10, so the image is 100 by 50 and covers y from 125 to 175. Aspect fill takes the
    // larger, 10, so the image is 200 wide and its middle still falls on x = 150. Center keeps 20
    // by 10, from (140, 145) to (160, 155).
    struct Case {
        ContentMode mode;
        Point red, blue, empty;
    };
    // The view spans (100, 100)-(200, 200).
    for (const Case& c : {Case{ContentMode::ScaleToFill, {105, 105}, {195, 195}, {0, 0}},
                          Case{ContentMode::ScaleAspectFit, {105, 130}, {195, 170}, {150, 110}},
                          Case{ContentMode::ScaleAspectFill, {110, 150}, {190, 150}, {0, 0}},
                          Case{ContentMode::Center, {145, 150}, {155, 150}, {130, 150}},
                          Case{ContentMode::TopLeft, {105, 105}, {115, 105}, {105, 115}},
                          Case{ContentMode::BottomRight, {185, 195}, {195, 195}, {195, 185}}}) {
        auto window = whiteWindow();
        // The view has no colour of its own, so wherever the image does not reach, the white
        // window is read.
        auto view = addView(*window, {100, 100, 100, 100}, Color::clear());
        view->layer()->setContents(image);
        view->setContentMode(c.mode);
        const Image screen = renderScreen();
        const int mode = static_cast<int>(c.mode);
        EXPECT_TRUE(near(colorAt(screen, c.red), kRed, 0.1)) << mode;
        EXPECT_TRUE(near(colorAt(screen, c.blue), kBlue, 0.1)) << mode;
        if (c.empty != Point{0, 0}) {
            EXPECT_TRUE(near(colorAt(screen, c.empty), kWhite)) << mode;
        }
    }
}

TEST_F(RendererTest, OwnDrawingIsInBoundsCoordinatesAndStaysInTheBounds) {
    auto window = whiteWindow();
    auto view = std::make_shared<OverdrawingView>(Rect(100, 100, 50, 50));
    // The bounds start at (10, 10), so that point of the view's own coordinates lands on (100,
    // 100) in the window, and the rectangle passed to draw starts there too.
    view->setBounds({10, 10, 50, 50});
    window->addSubview(view);
    view->setNeedsDisplay();

    const Image screen = renderScreen();
    EXPECT_EQ(view->asked, Rect(10, 10, 50, 50));
    // The fill runs from -50 to 450 in the view's coordinates. It has to reach both opposite
    // corners, yet one point beyond the left and right edges the window is still white.
    EXPECT_TRUE(near(colorAt(screen, {101, 101}), kRed));
    EXPECT_TRUE(near(colorAt(screen, {149, 149}), kRed));
    EXPECT_TRUE(near(colorAt(screen, {99, 125}), kWhite));
    EXPECT_TRUE(near(colorAt(screen, {151, 125}), kWhite));
    // Rendering has drawn the view and cleared the mark set by setNeedsDisplay.
    EXPECT_FALSE(view->layer()->needsDisplay());
}

TEST_F(RendererTest, SublayersDrawOverTheLayersOwnContent) {
    auto window = whiteWindow();
    auto view = addView(*window, {100, 100, 100, 100}, kRed);
    auto dot = std::make_shared<platform::ui::ShapeLayer>();
    dot->setFrame({25, 25, 50, 50});
    // The path is in the shape layer's own coordinates, so the circle is centred on (150, 150) in
    // the window with a radius of 25. The point (127, 127) is about 32.5 away from there.
    dot->setPath(platform::Path::ellipse({0, 0, 50, 50}));
    dot->setFillColor(kBlue);
    view->layer()->addSublayer(dot);

    const Image screen = renderScreen();
    EXPECT_TRUE(near(colorAt(screen, {150, 150}), kBlue));
    EXPECT_TRUE(near(colorAt(screen, {127, 127}), kRed));   // outside the circle, inside its frame
}

TEST_F(RendererTest, MaskShowsTheLayerOnlyWhereTheMaskIsOpaque) {
    auto window = whiteWindow();
    auto view = addView(*window, {100, 100, 100, 100}, kRed);
    auto mask = std::make_shared<platform::ui::Layer>();
    // The mask's frame is in the coordinates of the layer it masks, so it leaves the left half, x
    // from 100 to 150. Its black is not painted: what counts is that it is opaque.
    mask->setFrame({0, 0, 50, 100});
    mask->setBackgroundColor(Color::black());
    view->layer()->setMask(mask);

    const Image screen = renderScreen();
    EXPECT_TRUE(near(colorAt(screen, {125, 150}), kRed));
    EXPECT_TRUE(near(colorAt(screen, {175, 150}), kWhite));
}

TEST_F(RendererTest, ShadowsFallBesideTheLayer) {
    auto window = whiteWindow();
    auto shaded = addView(*window, {100, 100, 50, 50}, kBlue);
    shaded->layer()->setShadowOpacity(1);
    shaded->layer()->setShadowRadius(0);
    // With no blur the shadow is the square moved to (110, 110)-(160, 160), so (155, 155) is in it
    // and (165, 165) is past it. The child's shadow covers (170, 110) to (190, 130) in the same
    // way.
    shaded->layer()->setShadowOffset({10, 10});
    addView(*shaded, {60, 0, 20, 20}, kRed);   // beyond its bounds, casting a shadow too
    auto outlined = addView(*window, {100, 300, 50, 50}, kBlue);
    outlined->layer()->setShadowOpacity(0.5);
    outlined->layer()->setShadowRadius(0);
    outlined->layer()->setShadowOffset({10, 10});
    // Moved by the offset, this outline covers x from 110 to 135 and y from 310 to 360. Below the
    // box, which ends at 350, half-opaque black over white gives 0.5 at x = 125 and nothing at x =
    // 145.
    outlined->layer()->setShadowPath(platform::Path::rect({0, 0, 25, 50}));   // the left half casts it
    auto clear = addView(*window, {200, 100, 50, 50}, Color::clear());
    clear->layer()->setShadowOpacity(1);
    clear->layer()->setShadowRadius(0);
    clear->layer()->setShadowOffset({10, 10});
    // A clear view has nothing to cast a shadow from, but an explicit path casts one all the same,
    // here from (210, 110) to (260, 160).
    clear->layer()->setShadowPath(platform::Path::rect({0, 0, 50, 50}));
    auto blurred = addView(*window, {100, 400, 50, 50}, kBlue);
    blurred->layer()->setShadowOpacity(1);
    blurred->layer()->setShadowRadius(6);
    // The unblurred edge would be at y = 460. Three points further the blur leaves a partial
    // shade, and at 480 nothing is left of it.
    blurred->layer()->setShadowOffset({0, 10});

    const Image screen = renderScreen();
    EXPECT_TRUE(near(colorAt(screen, {125, 125}), kBlue));
    EXPECT_TRUE(near(colorAt(screen, {155, 155}), Color::black()));
    EXPECT_TRUE(near(colorAt(screen, {165, 165}), kWhite));
    EXPECT_TRUE(near(colorAt(screen, {170, 110}), kRed));
    EXPECT_TRUE(near(colorAt(screen, {185, 125}), Color::black()));
    EXPECT_TRUE(near(colorAt(screen, {125, 355}), Color{0.5, 0.5, 0.5, 1}));
    EXPECT_TRUE(near(colorAt(screen, {145, 355}), kWhite));   // below the right half: no shadow
    EXPECT_TRUE(near(colorAt(screen, {125, 325}), kBlue));
    EXPECT_TRUE(near(colorAt(screen, {255, 155}), Color::black()));
    EXPECT_TRUE(near(colorAt(screen, {205, 105}), kWhite));   // the outline casts a shadow, it is not filled
    // A blurred shadow fades out beyond the edge it is cast from.
    const double fading = colorAt(screen, {125, 463}).red;
    // A range is enough here: the shade must be neither full black nor full white, and the exact
    // falloff of the blur is left open.
    EXPECT_GT(fading, 0.05);
    EXPECT_LT(fading, 0.95);
    EXPECT_TRUE(near(colorAt(screen, {125, 480}), kWhite));
}

TEST_F(RendererTest, HiddenAndTransparentViewsAreNotDrawn) {
    auto window = whiteWindow();
    auto hidden = addView(*window, {0, 0, 100, 100}, kRed);
    hidden->setHidden(true);
    // The child has nothing hidden on it itself; at (25, 25) it would show if hiding did not take
    // in the whole subtree.
    addView(*hidden, {0, 0, 50, 50}, kBlue);
    addView(*window, {100, 0, 100, 100}, kRed)->setAlpha(0);

    const Image screen = renderScreen();
    for (const Point p : {Point{25, 25}, Point{75, 75}, Point{150, 50}}) EXPECT_TRUE(near(colorAt(screen, p), kWhite));
}

TEST_F(RendererTest, DrawsWhatAnimationsShowAtTheClockTime) {
    auto window = whiteWindow();
    auto view = addView(*window, {0, 100, 50, 50}, kRed);
    // The block sets the end values at once, and the image shows the values in between. Halfway
    // through one linear second the centre has gone from x = 25 to 125.
    View::animate(1, 0, platform::ui::AnimationOptions::CurveLinear, [&] {
        view->setCenter({225, 125});
        view->setBackgroundColor(kBlue);
    });
    auto grown = addView(*window, {100, 300, 20, 20}, kGreen);
    auto scale = std::make_shared<platform::ui::BasicAnimation>("transform.scale");
    // Equal start and end values hold the scale at 3 while the animation lasts, without touching
    // the view's own transform. The square of 20 centred on (110, 310) then reaches from (80, 280)
    // to (140, 340), which takes in (92, 292).
    scale->fromValue = 3.0;
    scale->toValue = 3.0;
    scale->duration = 1;
    grown->layer()->addAnimation(scale, "grow");

    advanceAndRun(0.5);
    const Image midway = renderScreen();
    EXPECT_TRUE(near(colorAt(midway, {125, 125}), Color{0.5, 0, 0.5, 1}, 0.03));   // halfway there, half blue
    EXPECT_TRUE(near(colorAt(midway, {25, 125}), kWhite));
    EXPECT_TRUE(near(colorAt(midway, {92, 292}), kGreen));   // three times its size

    // At 1.5 s both animations are over: the moved view stays at its new values, and the grown one
    // falls back to its real size.
    advanceAndRun(1);
    const Image after = renderScreen();
    EXPECT_TRUE(near(colorAt(after, {225, 125}), kBlue));
    EXPECT_TRUE(near(colorAt(after, {92, 292}), kWhite));
}

TEST_F(RendererTest, WindowsAndLayersRenderOnTheirOwn) {
    auto window = std::make_shared<Window>(Rect(50, 50, 100, 40));   // never shown
    window->setBackgroundColor(kRed);
    auto child = addView(*window, {90, 30, 10, 10}, kBlue);
    // The image is of the window alone: its top left corner is the image's origin, wherever the
    // window sits on screen, and 100 by 40 points make 200 by 80 pixels at scale 2.
    const Image image = platform::ui::renderWindow(*window);
    EXPECT_EQ(image.pixelWidth(), 200);
    EXPECT_EQ(image.pixelHeight(), 80);
    EXPECT_TRUE(near(colorAt(image, {5, 5}), kRed));
    EXPECT_TRUE(near(colorAt(image, {95, 35}), kBlue));
    // A size that cannot be drawn gives a null image, which callers can test for.
    EXPECT_TRUE(platform::ui::renderWindow(*std::make_shared<Window>(Rect(0, 0, 1e6, 1e6))).isNull());   // too big

    // A layer in its own coordinates, wherever it is placed.
    platform::GraphicsContext context({10, 10}, 1);
    // The child sits at (90, 30) in its window. Drawn at that place it would miss this context of
    // 10 by 10 altogether, so blue at (5, 5) shows that the position is left out.
    platform::ui::renderLayerInContext(*child->layer(), context);
    EXPECT_TRUE(near(context.makeImage().pixelColor(5, 5), kBlue));
}
