/*
 * Teaches ordinary image views to play animated GIFs by intercepting their methods and keeping the
 * playback state in a side table keyed by view. Setting a GIF gives the platform its first frame,
 * stores the whole image and starts a display link; each tick then goes to changeKeyframe, which
 * steps the frames and hands them to the layer. Views without a GIF fall through to the platform's
 * methods. The link exists while the view has a superview, and the table entry until the view is
 * released. The table has no lock, and the links run on the main run loop, so this is main thread
 * work.
 */
#include "UI/CommonUI/widgets/UIImageViewGIF.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/ui/display_link.h"
#include "platform/ui/image_view.h"

using platform::Image;
using platform::Interceptors;
using platform::RunLoop;
using platform::ui::DisplayLink;
using platform::ui::ImageView;

namespace {

// Marks a GIF without end; changeKeyframe never counts this value down.
constexpr std::uint32_t kEndlessLoops = std::numeric_limits<std::uint32_t>::max();
// A refresh never passes more time than this, so a stall does not skip through many frames.
constexpr double kMaxStepSeconds = 1.0;

struct GifViewState {
    Image animatedImage;
    std::shared_ptr<DisplayLink> displayLink;
    // Seconds gathered from the link but not yet spent on frames.
    double accumulator = 0;
    std::uint32_t currentFrameIndex = 0;
    // Null until the first step; until then the view shows the first frame that setGifImage gave
    // the platform.
    Image currentFrame;
    // Loops left to play, the current one included; 0 means stopped, and a link created then
    // starts paused.
    std::uint32_t loopCountdown = 0;
    // Empty until a mode is set, which runLoopMode reports as Common.
    std::optional<RunLoop::Mode> runLoopMode;
};

// The values of the views that were given a GIF, by view; an entry goes with its view's release.
std::unordered_map<const ImageView*, GifViewState>& gifViewStates() {
    // Built on first use, because the hooks are loaded during static initialisation, and never
    // destroyed, so views released late can still look themselves up.
    static auto* states = new std::unordered_map<const ImageView*, GifViewState>;
    return *states;
}

// The pointer stays valid while other views are added, since an unordered_map does not move its
// elements; it ends when this view's entry is erased.
GifViewState* findGifState(const ImageView& view) {
    auto& states = gifViewStates();
    const auto it = states.find(&view);
    return it == states.end() ? nullptr : &it->second;
}

// The state of a view showing a GIF; null for ordinary images.
GifViewState* playingGifState(const ImageView& view) {
    GifViewState* state = findGifState(view);
    return state && state->animatedImage ? state : nullptr;
}

std::uint32_t loopsOf(const Image& gif) {
    const int loops = gif.loopCount();
    return loops <= 0 ? kEndlessLoops : static_cast<std::uint32_t>(loops);
}

// Hands the stepped frame to the layer; nothing before the first step.
void displayGifLayer(ImageView& view) {
    const GifViewState* state = playingGifState(view);
    if (state && state->animatedImage.frameCount() >= 1 && state->currentFrame)
        view.layer()->setContents(state->currentFrame);
}

// Runs `fn` with the view on the next turn of the main queue, unless the view is gone by then.
template <class Fn>
void onNextMainTurn(ImageView& view, Fn fn) {
    std::weak_ptr<platform::ui::Responder> weak = view.weak_from_this();
    // Without a shared owner, as during destruction, there is nothing to hold on to, so no work is
    // queued.
    if (weak.expired()) return;
    platform::DispatchQueue::main()->async([weak = std::move(weak), fn = std::move(fn)] {
        if (const auto alive = weak.lock()) fn(static_cast<ImageView&>(*alive));
    });
}

void setGifImage(ImageView& view, const Image& image, const Interceptors::Next<void(ImageView&, const Image&)>& next) {
    GifViewState* state = findGifState(view);
    // This goes through the image hook, so for a playing view it is the whole GIF and not the
    // single frame the platform holds. Setting the same GIF again therefore returns below without
    // restarting it.
    const Image shown = view.image();
    const bool sameAnimation =
        !view.animationImages().empty() && state && state->animatedImage && image.isSame(state->animatedImage);
    if ((shown && shown.isSame(image)) || sameAnimation) return;

    // Runs while the old image is still stored, so the hook pauses the old GIF's link.
    view.stopAnimating();
    if (state) {
        state->currentFrameIndex = 0;
        state->loopCountdown = 0;
        state->accumulator = 0;
    }

    if (image.isAnimatedGIF() && image.frameCount() > 0) {
        next(view, image.frame(0));
        GifViewState& gif = gifViewStates()[&view];
        // Cleared so that displayGifLayer at the end does not draw a frame of the previous GIF
        // over the new first frame.
        gif.currentFrame = {};
        gif.animatedImage = image;
        gif.loopCountdown = loopsOf(image);
        view.startAnimating();
    } else {
        // Before the platform's setter, so that during it the view already counts as an ordinary
        // one and the image hook no longer returns the GIF.
        if (state) UIImageViewGIF::setAnimatedImage(view, {});
        next(view, image);
    }
    displayGifLayer(view);
}

void installGifViewHooks() {
    using Scope = Interceptors::Scope;
    const std::string cls = "UIImageView";
    Interceptors::install<void(ImageView&, const Image&)>(cls, "UIImageView::setImage", Scope::ClassAndSubclasses,
                                                          setGifImage);
    Interceptors::install<Image(const ImageView&)>(
        cls, "UIImageView::image", Scope::ClassAndSubclasses,
        [](const ImageView& view, const Interceptors::Next<Image(const ImageView&)>& next) {
            if (const GifViewState* state = playingGifState(view)) return state->animatedImage;
            return next(view);
        });
    Interceptors::install<void(ImageView&, bool)>(
        cls, "UIImageView::setHighlighted", Scope::ClassAndSubclasses,
        [](ImageView& view, bool highlighted, const Interceptors::Next<void(ImageView&, bool)>& next) {
            // A view playing a GIF ignores highlighting; the platform never hears of it.
            if (!playingGifState(view)) next(view, highlighted);
        });
    Interceptors::install<void(ImageView&)>(
        cls, "UIImageView::startAnimating", Scope::ClassAndSubclasses,
        [](ImageView& view, const Interceptors::Next<void(ImageView&)>& next) {
            GifViewState* state = playingGifState(view);
            if (!state) return next(view);
            if (view.isAnimating()) return;
            // Set even when no link can be made yet: a view without a superview keeps its count,
            // and the link created when it gets one starts unpaused.
            state->loopCountdown = loopsOf(state->animatedImage);
            if (const auto link = UIImageViewGIF::displayLink(view)) link->setPaused(false);
        });
    Interceptors::install<void(ImageView&)>(
        cls, "UIImageView::stopAnimating", Scope::ClassAndSubclasses,
        [](ImageView& view, const Interceptors::Next<void(ImageView&)>& next) {
            GifViewState* state = playingGifState(view);
            if (!state) return next(view);
            state->loopCountdown = 0;
            if (const auto link = UIImageViewGIF::displayLink(view)) link->setPaused(true);
        });
    Interceptors::install<bool(const ImageView&)>(
        cls, "UIImageView::isAnimating", Scope::ClassAndSubclasses,
        [](const ImageView& view, const Interceptors::Next<bool(const ImageView&)>& next) {
            // The platform's own answer comes first and covers views animating a list of images; a
            // GIF counts as running while its link is valid and not paused.
            if (next(view)) return true;
            const GifViewState* state = findGifState(view);
            return state && state->displayLink && state->displayLink->isValid() && !state->displayLink->isPaused();
        });
    Interceptors::install<void(ImageView&)>(
        cls, "UIImageView::didMoveToWindow", Scope::ClassAndSubclasses,
        [](ImageView& view, const Interceptors::Next<void(ImageView&)>& next) {
            next(view);
            if (view.window()) return view.startAnimating();
            // The check waits a turn so that a view taken out of one window and put straight into
            // another keeps playing.
            onNextMainTurn(view, [](ImageView& v) {
                if (!v.window()) v.stopAnimating();
            });
        });
    Interceptors::install<void(ImageView&)>(
        cls, "UIImageView::didMoveToSuperview", Scope::ClassAndSubclasses,
        [](ImageView& view, const Interceptors::Next<void(ImageView&)>& next) {
            next(view);
            if (!findGifState(view)) return;   // the link getter has nothing to do
            if (view.superview()) {
                UIImageViewGIF::displayLink(view);
                return;
            }
            // The getter drops the link if there is still no superview. Waiting a turn spares the
            // link of a view that is merely moved to a new parent.
            onNextMainTurn(view, [](ImageView& v) { UIImageViewGIF::displayLink(v); });
        });
    Interceptors::install<void(ImageView&)>(
        cls, "UIImageView::dealloc", Scope::ClassAndSubclasses,
        [](ImageView& view, const Interceptors::Next<void(ImageView&)>& next) {
            auto& states = gifViewStates();
            if (const auto it = states.find(&view); it != states.end()) {
                // Must come before the release goes on: the link's callback holds a bare pointer
                // to the view.
                if (it->second.displayLink) it->second.displayLink->invalidate();
                states.erase(it);
            }
            next(view);
        });
}

// The hooks are in place before the app's own code runs.
[[maybe_unused]] const bool kGifViewHooksLoaded = (UIImageViewGIF::load(), true);

}  // namespace

// Reached from the static initialiser above and from UIImageGIF::enableGif; the once flag keeps
// the hooks from being installed twice.
void UIImageViewGIF::load() {
    static std::once_flag once;
    std::call_once(once, installGifViewHooks);
}

Image UIImageViewGIF::animatedImage(const ImageView& view) {
    const GifViewState* state = findGifState(view);
    return state ? state->animatedImage : Image();
}

void UIImageViewGIF::setAnimatedImage(ImageView& view, const Image& image) {
    if (!image) {
        GifViewState* state = playingGifState(view);
        if (!state) return;
        // Stop first, then clear: once the image is gone the stop hook would pass the call to the
        // platform and leave the link running.
        view.stopAnimating();
        state->animatedImage = {};
        return;
    }
    // Stores the image and nothing more; first frame, loop count and start are setGifImage's work.
    gifViewStates()[&view].animatedImage = image;
}

// More than a getter: depending on the view's state it drops, reuses or creates the link, which is
// why the superview hook calls it and ignores the result.
std::shared_ptr<DisplayLink> UIImageViewGIF::displayLink(ImageView& view) {
    GifViewState* state = findGifState(view);
    if (!state) return nullptr;
    if (!view.superview()) {
        // Dropped, not kept: a view that comes back gets a new link and plays on.
        if (state->displayLink) state->displayLink->invalidate();
        state->displayLink.reset();
        return nullptr;
    }
    if (state->displayLink && state->displayLink->isValid()) return state->displayLink;
    state->displayLink.reset();
    if (!state->animatedImage) return nullptr;
    // The view's release invalidates the link, so the pointer never outlives the view.
    auto link = DisplayLink::create([target = &view](DisplayLink& l) { UIImageViewGIF::changeKeyframe(*target, l); });
    // A stopped GIF has a count of 0 and gets a paused link, which startAnimating later releases.
    link->setPaused(state->loopCountdown == 0);
    link->addToRunLoop(RunLoop::main(), runLoopMode(view));
    state->displayLink = link;
    return link;
}

double UIImageViewGIF::accumulator(const ImageView& view) {
    const GifViewState* state = findGifState(view);
    return state ? state->accumulator : 0;
}

std::uint32_t UIImageViewGIF::currentFrameIndex(const ImageView& view) {
    const GifViewState* state = findGifState(view);
    return state ? state->currentFrameIndex : 0;
}

Image UIImageViewGIF::currentFrame(const ImageView& view) {
    const GifViewState* state = findGifState(view);
    return state ? state->currentFrame : Image();
}

std::uint32_t UIImageViewGIF::loopCountdown(const ImageView& view) {
    const GifViewState* state = findGifState(view);
    return state ? state->loopCountdown : 0;
}

RunLoop::Mode UIImageViewGIF::runLoopMode(const ImageView& view) {
    const GifViewState* state = findGifState(view);
    return state && state->runLoopMode ? *state->runLoopMode : RunLoop::Mode::Common;
}

void UIImageViewGIF::setRunLoopMode(ImageView& view, RunLoop::Mode mode) {
    GifViewState& state = gifViewStates()[&view];
    // An empty mode equals no value, so setting Common for the first time still goes through the
    // steps below.
    if (state.runLoopMode == mode) return;
    const RunLoop::Mode previous = runLoopMode(view);
    view.stopAnimating();
    // The new mode is not stored yet, so a link created by this call joins the previous mode too,
    // and the removal below fits both an old and a new link.
    if (const auto link = displayLink(view)) {
        link->removeFromRunLoop(RunLoop::main(), previous);
        link->addToRunLoop(RunLoop::main(), mode);
    }
    state.runLoopMode = mode;
    view.startAnimating();
}

void UIImageViewGIF::changeKeyframe(ImageView& view, const DisplayLink& link) {
    GifViewState* state = playingGifState(view);
    if (!state) return;
    const Image& gif = state->animatedImage;
    const std::size_t frames = gif.frameCount();
    // Keeps the index in range before frameDuration and frame use it; a GIF without frames ends
    // here as well.
    if (state->currentFrameIndex >= frames) return;
    state->accumulator += std::min(link.duration(), kMaxStepSeconds);
    // One tick may pass several frames: with 0.25 seconds gathered and frames of 0.1, two are
    // stepped and 0.05 stays for the next tick.
    while (state->accumulator >= gif.frameDuration(state->currentFrameIndex)) {
        state->accumulator -= gif.frameDuration(state->currentFrameIndex);
        ++state->currentFrameIndex;
        if (state->currentFrameIndex >= frames) {
            // The last loop ends on its last frame.
            if (state->loopCountdown <= 1) {
                // A GIF of 2 loops wraps once, going from 2 to 1, and stops here at its second
                // end. No new frame is set, so the last one stays on the layer.
                state->loopCountdown = 0;
                view.stopAnimating();
                return;
            }
            if (state->loopCountdown != kEndlessLoops) --state->loopCountdown;
            state->currentFrameIndex = 0;
        }
        state->currentFrameIndex = std::min<std::uint32_t>(state->currentFrameIndex, static_cast<std::uint32_t>(frames - 1));
        state->currentFrame = gif.frame(state->currentFrameIndex);
        displayGifLayer(view);
    }
}
