/*
 * Builds a bare photo viewer: pages that fit a photo to their bounds, with a close button laid
 * over them. The viewer supplies its pages through makePage(), and a page reaches back through
 * photoBrowser() to cancel a pending single tap. The close button and the single tap both end in
 * dismissView(), which reports the current index, fades the view out and takes it off its
 * superview.
 */
#include "viewers/SimplePhotoBrowser.h"

#include <algorithm>

#include "platform/device/device.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/image_view.h"
#include "viewers/CloudPhotoBrowserExtensions.h"

CV_REGISTER_CLASS(SimpleZoomingPhotoView, SimpleZoomingPhotoView::kClassName, platform::kits::PhotoZoomingView::kClassName);

// --- Page view

void SimpleZoomingPhotoView::zoomScalesForCurrentBounds() {
    // All three scales go back to 1 first, so a missing or zero-sized image leaves through the
    // early returns with nothing to zoom.
    setMaximumZoomScale(1);
    setMinimumZoomScale(1);
    setZoomScale(1);
    const auto imageView = photoImageView();
    const platform::Image image = imageView->image();
    if (!image) return;
    imageView->setFrame({{0, 0}, imageView->frame().size});
    const platform::Size size = bounds().size;
    const platform::Size imageSize = image.size();
    if (imageSize.width <= 0 || imageSize.height <= 0) return;
    // The smaller ratio makes the whole photo fit: 1280x960 in 320x480 gives 0.25 and 0.5, so the
    // minimum is 0.25. A 100x100 photo gives 3.2 and 4.8 and stays at 1.
    const double xScale = size.width / imageSize.width;
    const double yScale = size.height / imageSize.height;
    // A small image is not enlarged.
    const double minScale = xScale >= 1 && yScale >= 1 ? 1 : std::min(xScale, yScale);
    const double maxScale = platform::Device::isTablet() ? 4 : 2;
    setMaximumZoomScale(maxScale);
    setMinimumZoomScale(minScale);
    setZoomScale(initialZoomScaleWithMinScale());
    // When the initial scale is not the fitting one, the overflow is split evenly: 1280 wide at
    // 0.5 is 640, so in 320 the offset is 160.
    if (zoomScale() != minScale)
        setContentOffset({(imageSize.width * zoomScale() - size.width) / 2, (imageSize.height * zoomScale() - size.height) / 2});
    setScrollEnabled(false);
    if (displayingVideo()) {
        // Both limits are pinned to the current scale, which leaves a video page no range to zoom
        // in.
        setMaximumZoomScale(zoomScale());
        setMinimumZoomScale(zoomScale());
    }
    setNeedsLayout();
}

void SimpleZoomingPhotoView::zoomOnDoubleTap(platform::Point touch) {
    if (displayingVideo()) return;
    // A single tap closes this viewer, so without the cancel the first tap of a double tap could
    // dismiss it in mid-zoom.
    if (const auto browser = photoBrowser()) browser->cancelToggleControls();
    if (zoomScale() != minimumZoomScale() && zoomScale() != initialZoomScaleWithMinScale()) {
        setZoomScale(minimumZoomScale(), true);
        return;
    }
    // Zooms to halfway between the limits: 0.25 and 2 give 1.125, and the bounds divided by that
    // are the rectangle centred on the touch.
    const double scale = (maximumZoomScale() + minimumZoomScale()) / 2;
    const platform::Size size = bounds().size;
    const double width = size.width / scale, height = size.height / scale;
    zoomToRect({{touch.x - width / 2, touch.y - height / 2}, {width, height}}, true);
}

// --- Viewer

void SimplePhotoBrowser::viewDidLoad() {
    CloudPhotoBrowserExtensions::install();
    callSuper(typeid(PhotoBrowser), "viewDidLoad", [&] { PhotoBrowser::viewDidLoad(); });
    view()->setBackgroundColor(platform::Color{0, 0, 0, 0.8});
    addCloseBtn();
}

void SimplePhotoBrowser::viewWillAppear(bool animated) {
    // Set ahead of the base step so that the flag already holds while that step runs.
    leaveStatusBarAlone = true;
    callSuper(typeid(PhotoBrowser), "viewWillAppear", [&](bool a) { PhotoBrowser::viewWillAppear(a); }, animated);
}

std::shared_ptr<platform::kits::PhotoZoomingView> SimplePhotoBrowser::makePage() {
    return std::make_shared<SimpleZoomingPhotoView>(std::dynamic_pointer_cast<PhotoBrowser>(shared_from_this()));
}

// Makes the button on first use and returns the same one afterwards. A button given through
// setCloseBtn() comes back as it is, without the frame, picture or action set up here.
std::shared_ptr<platform::ui::Button> SimplePhotoBrowser::closeBtn() {
    if (closeBtn_) return closeBtn_;
    auto button = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom);
    if (const platform::Image normal = platform::Image::named("signedInCloseNormal")) {
        button->setImage(normal);
        button->setImage(platform::Image::named("signedInClosePress"), platform::ui::ControlState::Highlighted);
        button->setFrame({{14, 30}, normal.size()});
        button->setAccessibilityLabel("关闭");
    } else {
        button->setTitle("关闭");
        button->setFrame({{18, 20}, {50, 50}});
        button->titleLabel()->setFont(platform::Font::system(15));
    }
    button->setAutoresizingMask(platform::ui::View::FlexibleRightMargin | platform::ui::View::FlexibleBottomMargin);
    // The viewer owns the button through closeBtn_, so a strong capture in the button's action
    // would keep both alive for good.
    std::weak_ptr<SimplePhotoBrowser> weak = std::dynamic_pointer_cast<SimplePhotoBrowser>(shared_from_this());
    button->addAction("dismissView", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
        if (const auto self = weak.lock()) self->dismissView();
    });
    closeBtn_ = button;
    return closeBtn_;
}

void SimplePhotoBrowser::addCloseBtn() {
    const auto button = closeBtn();
    view()->addSubview(button);
    view()->bringSubviewToFront(button.get());
}

// The callback hears the index before the fade starts. The animation holds the view rather than
// the viewer, so the fade can end after the owner has let go of the viewer.
void SimplePhotoBrowser::dismissView() {
    if (closeCallback_) closeCallback_(currentIndex());
    const auto shown = view();
    platform::ui::View::animate(kFadeDuration, [shown] { shown->setAlpha(0); },
                                [shown](bool) { shown->removeFromSuperview(); });
}
