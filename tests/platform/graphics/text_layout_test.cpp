/*
 * Compares measured text sizes with known font metrics and with the ink that drawing leaves.
 * Styles come from `style`, sizes from measureText, and pictures mostly from `render`, so that
 * what is measured and what is drawn have to agree. Two units meet here: sizes are in points,
 * while `render` produces two pixels per point, so ink positions are halved and include its
 * 10-point margin. Later cases cover per-run styling, broken UTF-8, use from several threads,
 * words wider than their box and colour emoji.
 */
#include "platform/graphics/text_layout.h"

#include <algorithm>
#include <thread>

#include <gtest/gtest.h>

#include "graphics_test_support.h"
#include "platform/graphics/context.h"
#include "platform/graphics/image.h"

using namespace platform;
using graphics_test::inkBox;

namespace {

const std::string kChinese = "云存储让您的照片、视频和文件随时随地安全同步，永不丢失。";
const std::string kLatin = "The quick brown fox jumps over the lazy dog again and again";

// The 17-point size is assumed by the literal 17s in the expectations below, so changing it here
// means changing them too. A count of 0 lines sets no limit by number; the box height can still
// limit them.
TextStyle style(LineBreakMode mode = LineBreakMode::WordWrap, int lines = 0) {
    TextStyle s;
    s.font = Font::system(17);
    s.lineBreakMode = mode;
    s.numberOfLines = lines;
    return s;
}

// The text drawn at (10, 10) in `box`, at scale 2.
Image render(const std::string& text, const TextStyle& s, Size box) {
    // The extra 20 points leave a 10-point margin on every side of the box, so ink that strays
    // outside it lands on the canvas and shows up in inkBox instead of being cut off by the canvas
    // edge.
    GraphicsContext context({box.width + 20, box.height + 20}, 2);
    drawText(context, text, s, Rect({10, 10}, box));
    return context.makeImage();
}

}  // namespace

TEST(Font, SystemAndHelveticaAreTheSameFace) {
    const Font system = Font::system(17), helvetica = Font::named("Helvetica", 17);
    EXPECT_EQ(system, Font::system(17));   // one face, not rebuilt
    EXPECT_NE(system, Font::boldSystem(17));
    EXPECT_DOUBLE_EQ(system.ascender(), helvetica.ascender());
    EXPECT_DOUBLE_EQ(system.lineHeight(), helvetica.lineHeight());
    // Liberation Sans: ascent 0.905 em, descent 0.212 em.
    EXPECT_NEAR(system.ascender(), 17 * 0.905, 0.05);
    // The descender is negative, measured down from the baseline, which is why the line height
    // subtracts it: about 15.39 + 3.60 = 18.99 points at size 17.
    EXPECT_NEAR(system.descender(), -17 * 0.212, 0.05);
    EXPECT_NEAR(system.lineHeight(), system.ascender() - system.descender(), 1e-9);

    const Font bold = Font::named("Helvetica-Bold", 14);
    EXPECT_TRUE(bold.isBold());
    // The family name leaves out the weight, which isBold reports instead, and a resized font has
    // to keep that weight.
    EXPECT_EQ(bold.family(), "Helvetica");
    EXPECT_EQ(bold.pointSize(), 14);
    EXPECT_EQ(bold.withSize(20).pointSize(), 20);
    EXPECT_TRUE(bold.withSize(20).isBold());
    EXPECT_EQ(Font::system(0).pointSize(), 17);   // no usable size: the default
}

TEST(TextLayout, LatinAndCjkComeFromThePinnedFaces) {
    TextStyle s = style();
    // Noto Sans CJK advances ideographs by one em.
    EXPECT_NEAR(measureText("永永永永", s).width, 4 * 17, 0.01);
    // Liberation Sans has Helvetica's widths: "r" is 0.333 em, 0.389 em in bold.
    EXPECT_NEAR(measureText("rrrr", s).width, 4 * 17 * 0.333, 0.05);
    // Four regular letters come to about 22.6 points and four bold ones to about 26.5, so a
    // regular face standing in for the bold one would fail here.
    s.font = Font::boldSystem(17);
    EXPECT_NEAR(measureText("rrrr", s).width, 4 * 17 * 0.389, 0.05);
}

TEST(TextLayout, ChineseTextDrawsWithinItsMeasuredSize) {
    const TextStyle s = style();
    const double width = 150;
    const Size size = measureText(kChinese, s, {width, kUnbounded});
    EXPECT_LE(size.width, width);
    // Eight ideographs of 17 points take 136 of the 150 and a ninth would need 153, so the widest
    // line has to exceed 133.
    EXPECT_GT(size.width, width - 17);       // lines are filled up to one ideograph
    EXPECT_GT(size.height, 3 * 17);          // several lines
    // Measuring again with the same arguments must give exactly the same size, with no tolerance.
    EXPECT_EQ(measureText(kChinese, s, {width, kUnbounded}), size);

    const Image image = render(kChinese, s, {width, size.height});
    const Rect ink = inkBox(image);
    ASSERT_FALSE(ink.isNull());
    // In points: the ink lies within the measured box and fills most of it.
    const Rect measured(10, 10, size.width, size.height);
    // The tolerance of half a point is one pixel at scale 2, which leaves room for antialiased
    // edges.
    EXPECT_GE(ink.minX() / 2, measured.minX() - 0.5);
    EXPECT_LE(ink.maxX() / 2, measured.maxX() + 0.5);
    EXPECT_GE(ink.minY() / 2, measured.minY() - 0.5);
    EXPECT_LE(ink.maxY() / 2, measured.maxY() + 0.5);
    // The lower bounds catch text that stays inside the box only because glyphs or whole lines are
    // missing.
    EXPECT_GT(ink.width() / 2, size.width * 0.85);
    EXPECT_GT(ink.height() / 2, size.height * 0.8);
}

TEST(TextLayout, LinesAreLimitedByCountAndBoxHeight) {
    const double width = 120;
    const Size all = measureText(kLatin, style(), {width, kUnbounded});
    const Size two = measureText(kLatin, style(LineBreakMode::WordWrap, 2), {width, kUnbounded});
    const Size one = measureText(kLatin, style(LineBreakMode::WordWrap, 1), {width, kUnbounded});
    EXPECT_GT(all.height, two.height);
    EXPECT_NEAR(two.height, 2 * one.height, 0.01);
    EXPECT_NEAR(one.height, Font::system(17).lineHeight(), 0.01);
    // A box 2.5 lines high shows two lines; a box too low for one still shows one.
    EXPECT_EQ(measureText(kLatin, style(), {width, one.height * 2.5}).height, two.height);
    EXPECT_EQ(measureText(kLatin, style(), {width, 3}).height, one.height);
    // Unbounded width: one line per paragraph.
    EXPECT_NEAR(measureText("a\nb\nc", style()).height, 3 * one.height, 0.01);
    // Empty text measures zero in height as well, not one blank line.
    EXPECT_EQ(measureText("", style()), (Size{0, 0}));
}

TEST(TextLayout, SingleLinesTruncateOrClipWithinTheWidth) {
    const double width = 100;
    const double natural = measureText(kLatin, style(LineBreakMode::Clip, 1)).width;
    // The later checks mean something only if the text is far wider than the 100-point box, so the
    // test stops here otherwise.
    ASSERT_GT(natural, 300);
    // A clipped line reports the full box width, as it is cut at the edge. A truncated one reports
    // what its remaining letters and ellipsis take, which may fall short of the box, hence the
    // range of 70 to 100 below.
    EXPECT_EQ(measureText(kLatin, style(LineBreakMode::Clip, 1), {width, kUnbounded}).width, width);
    for (auto mode : {LineBreakMode::TruncateHead, LineBreakMode::TruncateMiddle, LineBreakMode::TruncateTail}) {
        const Size size = measureText(kLatin, style(mode, 1), {width, kUnbounded});
        EXPECT_LE(size.width, width);
        EXPECT_GT(size.width, width * 0.7);
        EXPECT_NEAR(size.height, Font::system(17).lineHeight(), 0.01);
    }

    // The tail-truncated line starts like the clipped one and ends in an ellipsis before the
    // box's edge; the head-truncated one starts differently.
    const Size box{width, 25};
    const Image clipped = render(kLatin, style(LineBreakMode::Clip, 1), box);
    const Image tail = render(kLatin, style(LineBreakMode::TruncateTail, 1), box);
    const Image head = render(kLatin, style(LineBreakMode::TruncateHead, 1), box);
    EXPECT_LE(inkBox(clipped).maxX() / 2, 10 + width + 0.5);   // clipped at the box
    EXPECT_LE(inkBox(tail).maxX() / 2, 10 + width + 0.5);
    // Collects the alpha of pixel columns 20 to 79. At scale 2, with the box starting at 10
    // points, these are the first 30 of its 100 points, far enough from the right edge that a tail
    // ellipsis does not reach them. The vectors are compared exactly, so the same glyphs must also
    // sit at the same subpixel positions.
    auto leftColumns = [](const Image& image) {
        std::vector<double> alpha;
        for (int y = 0; y < image.pixelHeight(); ++y)
            for (int x = 20; x < 80; ++x) alpha.push_back(image.pixelColor(x, y).alpha);
        return alpha;
    };
    EXPECT_EQ(leftColumns(tail), leftColumns(clipped));
    EXPECT_NE(leftColumns(head), leftColumns(clipped));
}

TEST(TextLayout, TruncatesTheLastOfSeveralLines) {
    const double width = 120;
    TextStyle s = style(LineBreakMode::TruncateTail, 2);
    const Size two = measureText(kLatin, s, {width, kUnbounded});
    EXPECT_NEAR(two.height, 2 * Font::system(17).lineHeight(), 0.01);
    EXPECT_LE(two.width, width);
    // With the count limit gone, the height does the cutting: 5 points more than two lines cannot
    // hold a third of about 19, so the result must equal the one limited by count, ellipsis
    // included.
    s.numberOfLines = 0;
    EXPECT_EQ(measureText(kLatin, s, {width, two.height + 5}), two);
}

TEST(TextLayout, AlignsWithinTheRect) {
    for (auto alignment : {TextAlignment::Left, TextAlignment::Center, TextAlignment::Right}) {
        TextStyle s = style(LineBreakMode::Clip, 1);
        s.alignment = alignment;
        const Rect ink = inkBox(render("Hi", s, {200, 25}));
        // The rect spans 10 to 210 points across. The bounds of 13 and 205 allow for the blank
        // space that glyphs carry at their sides.
        const double left = ink.minX() / 2, right = ink.maxX() / 2;
        if (alignment == TextAlignment::Left) {
            EXPECT_LT(left, 13);
        } else if (alignment == TextAlignment::Right) {
            EXPECT_GT(right, 205);
        } else {
            EXPECT_NEAR((left + right) / 2, 110, 1.5);   // the rect's centre
        }
    }
    // Wrapped text aligns too.
    TextStyle s = style();
    s.alignment = TextAlignment::Right;
    EXPECT_GT(inkBox(render("Hi", s, {200, 25})).maxX() / 2, 205);
}

TEST(TextLayout, AttributedRunsChangeFontAndColour) {
    AttributedText text{"AAAA BBBB", {}};
    const Size plain = measureText(text, style());
    // The run starts at unit 5, after four letters and the space, and covers the four Bs. Text
    // outside it keeps the font and colour of the style.
    text.runs.push_back({5, 4, Font::boldSystem(17), Color::rgb(255, 0, 0), false});
    EXPECT_GT(measureText(text, style()).width, plain.width);

    // Scale 1 makes a pixel equal to a point, so x can be compared with the measured width
    // directly.
    GraphicsContext context({120, 30}, 1);
    drawText(context, text, style(), {0, 0, 120, 30});
    const Image image = context.makeImage();
    int red = 0, black = 0;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x) {
            const Color c = image.pixelColor(x, y);
            // Skips the antialiased edges, so that only nearly opaque pixels are judged by colour.
            if (c.alpha < 0.9) continue;
            if (c.red > 0.9 && c.green < 0.1) {
                ++red;
                // The As and the space come first, so the Bs begin to the right of the middle of
                // the line.
                EXPECT_GT(x, plain.width / 2) << "red ink in the plain run";
            }
            if (c.red < 0.1 && c.green < 0.1 && c.blue < 0.1) ++black;
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(black, 20);

    // Ranges count UTF-16 units: the run covers exactly the second ideograph.
    AttributedText cjk{"永永", {{1, 1, std::nullopt, Color::rgb(0, 0, 255), false}}};
    GraphicsContext second({40, 30}, 1);
    drawText(second, cjk, style(), {0, 0, 40, 30});
    const Image drawn = second.makeImage();
    // Each ideograph advances 17 points, here 17 pixels, so x = 17 separates the first from the
    // second. Counted in UTF-8 bytes, offset 1 would fall inside the first one, which takes three.
    bool blueLeft = false, blueRight = false;
    for (int y = 0; y < drawn.pixelHeight(); ++y)
        for (int x = 0; x < drawn.pixelWidth(); ++x)
            if (const Color c = drawn.pixelColor(x, y); c.alpha > 0.9 && c.blue > 0.9 && c.red < 0.1)
                (x < 17 ? blueLeft : blueRight) = true;
    EXPECT_FALSE(blueLeft);
    EXPECT_TRUE(blueRight);
}

TEST(TextLayout, InvalidUtf8IsDrawnNotDropped) {
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit, c
    // and d would become part of it.
    const Size size = measureText(std::string("ab\xff" "cd"), style());
    // Something with a width of its own must take the place of the bad byte, so the line is wider
    // than the four letters alone.
    EXPECT_GT(size.width, measureText("abcd", style()).width);
}

TEST(TextLayout, MeasuresAndDrawsFromSeveralThreads) {
    // The expected size and pixels are computed before any thread starts; the threads only read
    // them.
    const Size expected = measureText(kChinese, style(), {150, kUnbounded});
    const std::vector<double> expectedPixels = [&] {
        std::vector<double> alpha;
        const Image image = render(kChinese, style(), {150, expected.height});
        for (int y = 0; y < image.pixelHeight(); ++y)
            for (int x = 0; x < image.pixelWidth(); ++x) alpha.push_back(image.pixelColor(x, y).alpha);
        return alpha;
    }();
    std::vector<std::thread> threads;
    // Each thread writes only its own element, so the counters need no lock. That holds for a
    // vector of int but would not for one of bool, which packs its elements together.
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // The number t * 100 + i differs for each thread and round (0 to 19, 100 to 119 and so
            // on), so no two of these Latin texts are alike.
            for (int i = 0; i < 20; ++i) {
                // Other texts and sizes churn the shared fonts and layouts meanwhile.
                measureText(kLatin + std::to_string(t * 100 + i), style(), {80.0 + i, kUnbounded});
                if (measureText(kChinese, style(), {150, kUnbounded}) != expected) ++mismatches[t];
                const Image image = render(kChinese, style(), {150, expected.height});
                std::vector<double> alpha;
                for (int y = 0; y < image.pixelHeight(); ++y)
                    for (int x = 0; x < image.pixelWidth(); ++x) alpha.push_back(image.pixelColor(x, y).alpha);
                if (alpha != expectedPixels) ++mismatches[t];
            }
        });
    // Joining comes before the counters are read, and before the locals that the threads capture
    // by reference go away.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// A name too long for its line breaks between letters with nothing added: a box ten letters wide
// holds ten of thirty on each of three lines (an inserted hyphen would leave room for nine).
TEST(TextLayout, AWordBrokenOverLinesGetsNoHyphen) {
    const Size ten = measureText(std::string(10, 'a'), style());
    const double line = measureText("a", style()).height;
    for (auto mode : {LineBreakMode::WordWrap, LineBreakMode::CharWrap}) {
        // The extra half point keeps rounding from pushing the tenth letter to the next line, yet
        // is too little for an eleventh. Without a space to break at, WordWrap must split the word
        // just as CharWrap does.
        const Size wrapped = measureText(std::string(30, 'a'), style(mode), {ten.width + 0.5, kUnbounded});
        EXPECT_NEAR(wrapped.height, 3 * line, 0.01) << static_cast<int>(mode);
        EXPECT_NEAR(wrapped.width, ten.width, 0.01) << static_cast<int>(mode);
    }
}

// An emoji is drawn from the colour emoji face, in its own colours, not as a box of its code in
// the text colour; beside Chinese and Latin text too.
TEST(TextLayout, EmojiAreDrawnInColour) {
    // The second string puts a Chinese character, a Latin letter and two emoji in one line, so
    // several faces have to work together.
    for (const std::string text : {"\U0001F3D4", "山\U0001F3D4a\U0001F600"}) {
        const Size size = measureText(text, style());
        const Image image = render(text, style(), size);
        // Counts pixels whose strongest and weakest channels differ by more than 0.3. Black or
        // grey text has equal channels and adds nothing, so only glyphs with colours of their own
        // reach the threshold.
        int coloured = 0;
        for (int y = 0; y < image.pixelHeight(); ++y)
            for (int x = 0; x < image.pixelWidth(); ++x)
                if (const Color c = image.pixelColor(x, y);
                    c.alpha > 0.5 && std::max({c.red, c.green, c.blue}) - std::min({c.red, c.green, c.blue}) > 0.3)
                    ++coloured;
        EXPECT_GT(coloured, 40) << text;
    }
}
