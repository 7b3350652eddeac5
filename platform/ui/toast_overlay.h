// The toast overlay: shows a view over a host view for a while. The view is centred in the host
// ("center") or at its bottom edge ("bottom"; any other position is taken as "center"), added on
// top, faded in over 0.2 s, kept for the duration, faded out over 0.2 s and removed, all on the
// platform clock. A view taken out of its host meanwhile stays out. One toast shows at a time: a
// new one takes the place of the one still showing, which goes at once. On systems older than 8.0
// a view shown over a window is also turned to the screen's orientation. A toast takes no touches:
// they reach the views under it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::ui {

class View;
enum class InterfaceOrientation;

// The turn (radians) that shows a view upright over a window of a system older than 8.0, whose
// windows keep the portrait frame: pi upside down, pi/2 landscape right, -pi/2 landscape left.
double uprightTurnForOrientation(InterfaceOrientation orientation);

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

    // Shows `toast` over `host` for `duration` seconds (plus the two fades). Nothing for a null
    // host or toast.
    static void showToast(const std::shared_ptr<View>& host, const std::shared_ptr<View>& toast, double duration,
                          std::string_view position);
    // A toast of white text on a rounded dark panel, shown as above; returns the panel (null for a
    // null host).
    static std::shared_ptr<View> makeToast(const std::shared_ptr<View>& host, const std::string& message,
                                           double duration, std::string_view position);
};

}  // namespace platform::ui
