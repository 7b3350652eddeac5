/*
 * Draws gradients by storing the colours in the shared instance and then shading a fresh graphics
 * context with a function that reads them back. Each static maker first sets its colours and then
 * calls picture, whose direction value selects both the axis and the blend. Because the colours
 * are shared and no lock guards them, setting and drawing must not interleave with another
 * picture's.
 */
#include "UI/CommonUI/widgets/ShadingImage.h"

namespace {

// Moves each channel linearly and does not clamp t: from 0.2 to 0.6 at t 0.25 gives 0.2 + 0.4 *
// 0.25 = 0.3.
platform::Color blend(double t, float r0, float g0, float b0, float a0, float r1, float g1, float b1, float a1) {
    return {r0 + (r1 - r0) * t, g0 + (g1 - g0) * t, b0 + (b1 - b0) * t, a0 + (a1 - a0) * t};
}

// Takes no colours itself, so the shared instance must hold them before the call.
platform::Image picture(platform::Size size, float direction) {
    platform::GraphicsContext context(size, 1);
    ShadingImage::shadingImage().doAverageAxialShading(context, size, direction);
    return context.makeImage();
}

}  // namespace

ShadingImage& ShadingImage::shadingImage() {
    static auto* instance = new ShadingImage;
    return *instance;
}

platform::Image ShadingImage::AverageShadingImageWithStartColor(platform::Color start, platform::Color end,
                                                                platform::Size size) {
    shadingImage().SetShadingColor(start, end);
    return picture(size, 1);
}

platform::Image ShadingImage::TwoPartAverageShadingImageWithStartColor(platform::Color start, platform::Color end,
                                                                       platform::Color start2nd, platform::Color end2nd,
                                                                       platform::Size size) {
    shadingImage().SetTwoPartShadingColor(start, end, start2nd, end2nd);
    return picture(size, 2);
}

void ShadingImage::SetShadingColor(platform::Color start, platform::Color end) {
    redStart = float(start.red), greenStart = float(start.green), blueStart = float(start.blue), alphaStart = float(start.alpha);
    redEnd = float(end.red), greenEnd = float(end.green), blueEnd = float(end.blue), alphaEnd = float(end.alpha);
}

void ShadingImage::SetTwoPartShadingColor(platform::Color start, platform::Color end, platform::Color start2nd,
                                          platform::Color end2nd) {
    // The first pair goes through the one-part setter, which leaves the second pair alone; onePart
    // never reads that second pair.
    SetShadingColor(start, end);
    redStart2nd = float(start2nd.red), greenStart2nd = float(start2nd.green), blueStart2nd = float(start2nd.blue);
    alphaStart2nd = float(start2nd.alpha);
    redEnd2nd = float(end2nd.red), greenEnd2nd = float(end2nd.green), blueEnd2nd = float(end2nd.blue);
    alphaEnd2nd = float(end2nd.alpha);
}

platform::Color ShadingImage::onePart(double t) const {
    return blend(t, redStart, greenStart, blueStart, alphaStart, redEnd, greenEnd, blueEnd, alphaEnd);
}

platform::Color ShadingImage::twoPart(double t) const {
    // Each half is stretched to a full 0..1 blend: t 0.25 is halfway through the first pair and t
    // 0.75 halfway through the second. At exactly 0.5 the second pair's start colour applies, so
    // the halves meet in a sharp edge when that differs from the first pair's end.
    if (t < 0.5) return blend(2 * t, redStart, greenStart, blueStart, alphaStart, redEnd, greenEnd, blueEnd, alphaEnd);
    return blend(2 * (t - 0.5), redStart2nd, greenStart2nd, blueStart2nd, alphaStart2nd, redEnd2nd, greenEnd2nd,
                 blueEnd2nd, alphaEnd2nd);
}

void ShadingImage::doAverageAxialShading(platform::GraphicsContext& context, platform::Size size, float direction) {
    const bool twoParts = direction == 2;
    const auto function = [this, twoParts](double t) { return twoParts ? twoPart(t) : onePart(t); };
    // The axis length sets the scale of t: in a picture 40 high, a point 10 down has t 0.25 for
    // directions 1 and 2.
    const platform::Point end = direction == 0 ? platform::Point{size.width, 0} : platform::Point{0, size.height};
    context.drawAxialShading(function, {0, 0}, end);
}
