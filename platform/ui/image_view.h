// Image views: an image shown through the layer's contents, placed by the content mode (scale to
// fill at first). A highlighted view shows its highlighted image when it has one. Frame animation:
// the animation images (the highlighted ones while highlighted, when there are some) follow each
// other on the platform clock over the animation duration, repeated the repeat count of times (0:
// for ever), then the still image shows again. Interaction is off at first. Main thread only.
//
// Hooks, receiver class "UIImageView": "UIImageView::setImage" (void(ImageView&, const Image&)),
// "UIImageView::image" (Image(const ImageView&)), "UIImageView::setHighlighted"
// (void(ImageView&, bool)), "UIImageView::startAnimating" and "UIImageView::stopAnimating"
// (void(ImageView&)), "UIImageView::isAnimating" (bool(const ImageView&)),
// "UIImageView::didMoveToWindow" and "UIImageView::didMoveToSuperview" (void(ImageView&)), and
// "UIImageView::dealloc" (void(ImageView&), run by the destructor while the view is still whole
// as an image view). The view's own work (frame animation, sizeThatFits) uses its own state.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/graphics/image.h"
#include "platform/ui/view.h"

namespace platform {
class Timer;
}

namespace platform::ui {

class ImageView : public View {
public:
    // Frames per second of an animation without a duration.
    static constexpr double kDefaultFrameRate = 30;

    ImageView();
    explicit ImageView(const Rect& frame);
    explicit ImageView(Image image, Image highlightedImage = {});
    ~ImageView() override;

    Image image() const;
    void setImage(Image image);
    const Image& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(Image image);
    bool isHighlighted() const { return highlighted_; }
    // Hooked, as are the animation operations below.
    void setHighlighted(bool highlighted);

    // Frame animation. A duration of 0 means one kDefaultFrameRate-th of a second per frame.
    const std::vector<Image>& animationImages() const { return animationImages_; }
    void setAnimationImages(std::vector<Image> images);
    const std::vector<Image>& highlightedAnimationImages() const { return highlightedAnimationImages_; }
    void setHighlightedAnimationImages(std::vector<Image> images);
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds);
    int animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(int count);
    // Starting again restarts from the first frame; without frames it does nothing.
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const;

    // The image the view shows now (a frame while animating); null when none.
    const Image& displayedImage() const { return layer()->contents(); }

    // The image's size.
    Size sizeThatFits(Size size) const override;

    void didMoveToWindow() override;
    void didMoveToSuperview() override;

private:
    void stopFrames();
    // The frames and duration of the animation for the current state.
    std::vector<Image> frames(double& duration) const;
    void startFrames();
    void showFrame();
    void refresh();

    Image image_, highlightedImage_;
    std::vector<Image> animationImages_, highlightedAnimationImages_;
    double animationDuration_ = 0;
    int animationRepeatCount_ = 0;
    bool highlighted_ = false;
    // The running animation: frames, duration, start on the clock and its timer.
    std::vector<Image> running_;
    double runningDuration_ = 0;
    double startTime_ = 0;
    std::shared_ptr<Timer> timer_;
};

}   // namespace platform::ui
