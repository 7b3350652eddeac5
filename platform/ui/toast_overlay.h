// The toast overlay: shows a view over a host view for a while. The view is centred in the host
// ("center") or at its bottom edge, above a tool bar or tab bar shown there ("bottom"; any other
// position is taken as "center"), added on
// top, faded in over 0.2 s, kept for the duration, faded out over 0.2 s and removed, all on the
// platform clock. A view taken out of its host meanwhile stays out. One toast shows at a time: a
// new one takes the place of the one still showing, which goes at once. On systems older than 8.0
// a view shown over a window is also turned to the screen's orientation. A toast takes no touches:
// they reach the views under it. Each toast put over its host is announced with
// kToastDidShowNotification. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/geometry.h"

namespace platform::ui {

class View;
enum class InterfaceOrientation;

// The turn (radians) that shows a view upright over a window of a system older than 8.0, whose
// windows keep the portrait frame: pi upside down, pi/2 landscape right, -pi/2 landscape left.
double uprightTurnForOrientation(InterfaceOrientation orientation);

// Posted on the main thread as a toast is put over its host, whatever its fade; the object is the
// toast's view (a `const View*`), which an observer may read during the delivery.
inline constexpr const char* kToastDidShowNotification = "ToastOverlayDidShowNotification";

class ToastOverlay {
public:
    ToastOverlay() = delete;

    static constexpr double kFadeDuration = 0.2;
    // The space between a "bottom" toast and the host's bottom edge.
    static constexpr double kVerticalPadding = 10;
    // The text toast: its largest share of the host's width, the padding around the text, the
    // corner radius and the darkness of its panel.
    static constexpr double kMaxWidthShare = 0.8;
    static constexpr double kTextPadding = 10;
    static constexpr double kCornerRadius = 10;
    static constexpr double kPanelOpacity = 0.8;
    // The tag a shown toast carries, by which a toast is told from the views it lies over.
    static constexpr std::int64_t kToastTag = 0x70A57;

    static bool isToast(const View& view);

    // The widest column of the frame's view: a screen's view as tall as the frame (nine tenths at
    // least) and narrower than it, as a tablet's screens stand side by side; the frame itself when
    // it has none.
    static std::shared_ptr<View> widestColumn(const std::shared_ptr<View>& frame);
    // The part of the host's bounds a toast over it stands in and is sized for. On a tablet a
    // toast over the window stands in the widest column of the screen on top (the root screen, or a
    // screen presented over the whole window), so that it never reaches over a divider into the
    // next column; it is still the window's, above every screen, popover and dimming. Any other
    // host's toast stands in the host's whole bounds.
    static Rect areaFor(const View& host);

    // Shows `toast` over `host`, placed in its area (areaFor), for `duration` seconds (plus the two
    // fades). Nothing for a null host or toast.
    static void showToast(const std::shared_ptr<View>& host, const std::shared_ptr<View>& toast, double duration,
                          std::string_view position);
    // A toast of white text on a rounded dark panel, sized for the host's area and shown as above;
    // returns the panel (null for a null host).
    static std::shared_ptr<View> makeToast(const std::shared_ptr<View>& host, const std::string& message,
                                           double duration, std::string_view position);
};

}  // namespace platform::ui
