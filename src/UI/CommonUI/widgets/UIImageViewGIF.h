// Animated GIF playback in every image view. The hooks (installed at start-up) make an image view
// given an animated-GIF image (platform::Image::animatedGIF) show its first frame and then step
// through the frames on a display link of the main run loop, each for its own duration, for the
// image's loop count (0: endless), ending on the last frame; ordinary images take the platform's
// way. While a GIF is shown the view's image() answers it, highlighting is ignored, and
// start/stop/isAnimating act on the link. Entering a window plays, leaving one pauses on the next
// turn of the main queue unless the view is back; leaving the superview drops the link, and a new
// one is made on return. The per-view values live beside the view, dropped on its release.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"

namespace platform::ui {
class DisplayLink;
class ImageView;
}  // namespace platform::ui

class UIImageViewGIF {
public:
    using ImageView = platform::ui::ImageView;

    // Installs the image-view hooks; once per process, whatever the number of calls.
    static void load();

    // The image being played; null for ordinary images. Setting null first stops the animation.
    static platform::Image animatedImage(const ImageView& view);
    static void setAnimatedImage(ImageView& view, const platform::Image& image);
    // The link that steps the frames: none while the view has no superview (a stored one is
    // invalidated and dropped), else the stored one, else a new one when a GIF is set, added to the
    // main run loop in runLoopMode(); a new link is paused while no loop is left to play.
    static std::shared_ptr<platform::ui::DisplayLink> displayLink(ImageView& view);
    // Seconds collected towards the next frame change.
    static double accumulator(const ImageView& view);
    static std::uint32_t currentFrameIndex(const ImageView& view);
    // The frame shown by stepping; null until the first step.
    static platform::Image currentFrame(const ImageView& view);
    // Loops still to play; UINT32_MAX for endless.
    static std::uint32_t loopCountdown(const ImageView& view);
    // The link's mode; Common unless another was set. Setting another stops the animation, moves
    // the link and starts the animation again.
    static platform::RunLoop::Mode runLoopMode(const ImageView& view);
    static void setRunLoopMode(ImageView& view, platform::RunLoop::Mode mode);

    // One refresh of the link: the link's duration, at most 1.0 s, is added to the accumulator and
    // the frames it covers are passed.
    static void changeKeyframe(ImageView& view, const platform::ui::DisplayLink& link);
};
