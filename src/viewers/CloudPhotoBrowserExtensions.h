// What the photo viewers change in the platform scroll view and the photo browser's page view,
// installed once at start-up: the swipe-back gesture wins a rightward pan on the first page or at
// the left edge; pages open fitted, zoom at most 3 times (4 on a tablet) and ignore a double tap
// on a GIF or on a page still without its image; a plain pop of a viewer that keeps the
// swipe-back gesture shows the status bar and the navigation bar again first.
#pragma once

namespace platform::kits {
class PhotoZoomingView;
}  // namespace platform::kits
namespace platform::ui {
class GestureRecognizer;
class NavigationController;
class ScrollView;
}  // namespace platform::ui

namespace CloudPhotoBrowserExtensions {

void install();
void uninstall();

// The gesture rule: true when the platform's own decision is to be used.
bool leavesPanToPlatform(platform::ui::ScrollView& scrollView, platform::ui::GestureRecognizer& recognizer);
// Before a plain pop: the bars back when the visible controller is a viewer keeping swipe-back.
void showBarsBeforePop(platform::ui::NavigationController& navigation);
// The viewers' zoom limits of a page.
void setZoomScales(platform::kits::PhotoZoomingView& page);

}  // namespace CloudPhotoBrowserExtensions
