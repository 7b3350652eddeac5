// Gradient pictures: a vertical blend from one colour to another, or two blends stacked (the upper
// half one pair, the lower half another). The colours live in one shared instance whose blend
// functions read them while drawing, so one picture is made at a time.
#pragma once

#include "platform/graphics/color.h"
#include "platform/graphics/context.h"
#include "platform/graphics/image.h"

class ShadingImage {
public:
    static ShadingImage& shadingImage();
    ShadingImage(const ShadingImage&) = delete;
    ShadingImage& operator=(const ShadingImage&) = delete;

    static platform::Image AverageShadingImageWithStartColor(platform::Color start, platform::Color end,
                                                             platform::Size size);
    static platform::Image TwoPartAverageShadingImageWithStartColor(platform::Color start, platform::Color end,
                                                                    platform::Color start2nd, platform::Color end2nd,
                                                                    platform::Size size);

    void SetShadingColor(platform::Color start, platform::Color end);
    void SetTwoPartShadingColor(platform::Color start, platform::Color end, platform::Color start2nd,
                                platform::Color end2nd);
    // Direction 0: from left to right; otherwise from top to bottom; 2 takes the two-part blend.
    void doAverageAxialShading(platform::GraphicsContext& context, platform::Size size, float direction);

    float redStart = 0, greenStart = 0, blueStart = 0, alphaStart = 0;
    float redEnd = 0, greenEnd = 0, blueEnd = 0, alphaEnd = 0;
    float redStart2nd = 0, greenStart2nd = 0, blueStart2nd = 0, alphaStart2nd = 0;
    float redEnd2nd = 0, greenEnd2nd = 0, blueEnd2nd = 0, alphaEnd2nd = 0;

    // The blends at t in 0..1.
    platform::Color onePart(double t) const;
    platform::Color twoPart(double t) const;

private:
    ShadingImage() = default;
};
