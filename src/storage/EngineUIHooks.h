// What the engines show the user: toasts, the wait indicator and two-button confirmation pop-ups.
// The UI bases draw them and install these hooks at start-up (installEngineUIHooks, in
// cv_shell_base); without a hook nothing shows. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform::ui {
class View;
class ViewController;
}  // namespace platform::ui

struct EngineUIHooks {
    enum class ToastKind { OK, Warning, Fail };
    using PopUpPtr = std::shared_ptr<platform::ui::ViewController>;

    // A confirmation pop-up: its layout (the confirm types of the UI bases' icon-and-title pop-up),
    // its buttons, its texts, whether a tap on the mask leaves it up, and the buttons' actions.
    struct Confirmation {
        static constexpr std::int64_t kLargeIconTitles = 1;   // a large icon over a title and a subtitle
        static constexpr std::int64_t kIconTwoTitles = 2;     // an icon over a title and a subtitle
        std::int64_t type = kIconTwoTitles;
        std::string iconName;   // a named image as the icon; none: the layout's own
        std::string cancelTitle;
        std::string confirmTitle;
        std::string title;
        std::string subTitle;
        bool noDismissForMaskClick = false;
        std::function<void()> onCancel;
        std::function<void()> onConfirm;
    };

    // A toast over the main window.
    std::function<void(ToastKind kind, const std::string& text)> toast;
    // The wait indicator with the text, over the parent view, and its dismissal.
    std::function<void(const std::string& text, const std::shared_ptr<platform::ui::View>& parent)> showWait;
    std::function<void()> hideWait;
    // A new confirmation pop-up, not shown yet.
    std::function<PopUpPtr(const Confirmation& confirmation)> makeConfirmation;
    // The pop-up's icon: the picture at the address when one is given, else the named image.
    std::function<void(const PopUpPtr& popUp, const std::string& url, const std::string& imageName)> setConfirmationIcon;
    // Shows the pop-up over the main window; dismisses it.
    std::function<void(const PopUpPtr& popUp)> showConfirmation;
    std::function<void(const PopUpPtr& popUp, bool animated)> dismissConfirmation;

    static EngineUIHooks& installed();
    static void install(EngineUIHooks hooks);
    // The toast hook, where installed.
    static void showToast(ToastKind kind, const std::string& text);
};
