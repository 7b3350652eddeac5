/*
 * Hooks five framework methods through interceptors and keeps their ids in one list guarded by a
 * mutex, which install() fills and uninstall() empties. The gesture, double-tap and pop hooks run
 * a check or a preparation step and may then pass control on through next. The two zoom hooks
 * never call next, so they replace the page's own calculation. The initial zoom hook returns the
 * minimum scale that setZoomScales stored on the page.
 */
#include "viewers/CloudPhotoBrowserExtensions.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/device/device.h"
#include "platform/foundation/interceptors.h"
#include "platform/kits/photo_browser.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "viewers/BrowserPhoto.h"
#include "viewers/CloudPhotoBrowser.h"

namespace {

std::mutex& extensionsMutex() {
    static std::mutex mutex;
    return mutex;
}

// Read and changed only with extensionsMutex held; an empty list means the hooks are not
// installed.
std::vector<platform::Interceptors::Id>& extensionIds() {
    static std::vector<platform::Interceptors::Id> ids;
    return ids;
}

}  // namespace

namespace CloudPhotoBrowserExtensions {

// Returning false stops the scroll view's pan from beginning, which leaves the touch to the
// swipe-back gesture. The hook covers every scroll view, so the first two checks let through all
// but the paging view's own pan in a viewer that allows swipe-back.
bool leavesPanToPlatform(platform::ui::ScrollView& scrollView, platform::ui::GestureRecognizer& recognizer) {
    const auto viewer = std::dynamic_pointer_cast<CloudPhotoBrowser>(scrollView.delegate());
    if (!viewer || &recognizer != scrollView.panGestureRecognizer().get()) return true;
    if (!viewer->isInteractivePopEnabled() || viewer->pagingScrollView().get() != &scrollView) return true;
    const platform::Point translation = scrollView.panGestureRecognizer()->translationInView(&scrollView);
    if (translation.x <= 0) return true;
    if (scrollView.contentOffset().x <= 0) return false;
    const auto view = viewer->view();
    // The edge strip is an eighth of the view's width, in whole points: at width 1000 it is 125,
    // so past the first page a rightward pan at x 100 is refused and one at 125 still turns pages.
    const std::int64_t edge = static_cast<std::int64_t>(view->bounds().size.width) / 8;
    return recognizer.locationInView(view.get()).x >= static_cast<double>(edge);
}

void setZoomScales(platform::kits::PhotoZoomingView& page) {
    // Back to scale 1 first, so the image frame is measured without an earlier zoom; a page with
    // no image or an empty frame stays at 1.
    page.setMaximumZoomScale(1);
    page.setMinimumZoomScale(1);
    page.setZoomScale(1);
    const auto imageView = page.photoImageView();
    if (!imageView->image()) return;
    const platform::Size size = page.bounds().size;
    const platform::Size imageSize = imageView->frame().size;
    if (imageSize.width <= 0 || imageSize.height <= 0) return;
    const double maxScale = platform::Device::isTablet() ? 4 : 3;
    // A 1600x1200 image on a 400x800 page gives min(0.25, 0.67, 3) = 0.25. Including maxScale
    // keeps the minimum from passing the maximum: a 100x100 image on a phone stops at 3 and has no
    // zoom range left.
    const double minScale = std::min({size.width / imageSize.width, size.height / imageSize.height, maxScale});
    page.setMaximumZoomScale(maxScale);
    page.setMinimumZoomScale(minScale);
    page.setZoomScale(minScale);
}

void showBarsBeforePop(platform::ui::NavigationController& navigation) {
    const auto viewer = std::dynamic_pointer_cast<CloudPhotoBrowser>(navigation.visibleViewController());
    if (!viewer || !viewer->isInteractivePopEnabled()) return;
    platform::ui::Screen::main().setStatusBarHidden(false);
    navigation.setNavigationBarHidden(false, false);
}

void install() {
    using platform::Interceptors;
    using platform::kits::PhotoZoomingView;
    std::lock_guard lock(extensionsMutex());
    auto& ids = extensionIds();
    // A second call would otherwise stack the same hooks twice.
    if (!ids.empty()) return;
    ids.push_back(Interceptors::install<bool(platform::ui::ScrollView&, platform::ui::GestureRecognizer&)>(
        "UIScrollView", "UIScrollView::gestureRecognizerShouldBegin", Interceptors::Scope::ClassAndSubclasses,
        [](platform::ui::ScrollView& scrollView, platform::ui::GestureRecognizer& recognizer, const auto& next) {
            return leavesPanToPlatform(scrollView, recognizer) ? next(scrollView, recognizer) : false;
        }));
    ids.push_back(Interceptors::install<void(PhotoZoomingView&)>(
        PhotoZoomingView::kClassName, PhotoZoomingView::kZoomScalesHook, Interceptors::Scope::ExactClass,
        [](PhotoZoomingView& page, const auto&) { setZoomScales(page); }));
    ids.push_back(Interceptors::install<double(PhotoZoomingView&)>(
        PhotoZoomingView::kClassName, PhotoZoomingView::kInitialZoomHook, Interceptors::Scope::ClassAndSubclasses,
        [](PhotoZoomingView& page, const auto&) { return page.minimumZoomScale(); }));
    ids.push_back(Interceptors::install<void(PhotoZoomingView&, platform::Point)>(
        PhotoZoomingView::kClassName, PhotoZoomingView::kDoubleTapHook, Interceptors::Scope::ExactClass,
        [](PhotoZoomingView& page, platform::Point touch, const auto& next) {
            // Photos of other types fail the cast and keep the normal double tap.
            if (const auto photo = std::dynamic_pointer_cast<BrowserPhoto>(page.photo());
                photo && (!photo->underlyingImage() || photo->picSuffix() == 3))
                return;
            next(page, touch);
        }));
    using Popped = std::shared_ptr<platform::ui::ViewController>;
    ids.push_back(Interceptors::install<Popped(platform::ui::NavigationController&, bool)>(
        "AnimatedNavigationController", "AnimatedNavigationController::_popViewControllerAnimated",
        Interceptors::Scope::ClassAndSubclasses,
        [](platform::ui::NavigationController& navigation, bool animated, const auto& next) {
            // Must run before next: after the pop the viewer may no longer be the visible
            // controller.
            showBarsBeforePop(navigation);
            return next(navigation, animated);
        }));
}

void uninstall() {
    std::lock_guard lock(extensionsMutex());
    for (const auto id : extensionIds()) platform::Interceptors::remove(id);
    // Clearing the ids lets a later install() register the hooks again.
    extensionIds().clear();
}

}  // namespace CloudPhotoBrowserExtensions
