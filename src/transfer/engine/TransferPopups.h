// The pop-ups the transfer engines show, in one place: the mobile-data question and the toasts on the
// main window. The confirm pop-up comes from a maker the application installs. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform::ui {
class View;
}

namespace TransferPopups {

// The confirm pop-up as the mobile-data gate drives it.
class ConfirmPopup {
public:
    virtual ~ConfirmPopup() = default;
    virtual void popFillInView(const std::shared_ptr<platform::ui::View>& view) = 0;
    virtual void dismissWithAnimate(bool animated) = 0;
    // Its view has a superview.
    virtual bool isShown() const = 0;
};

struct ConfirmSpec {
    int confirmType = 2;
    std::string cancelTitle;
    std::string confirmTitle;
    std::string mainTitle;
    std::string subTitle;
    bool noDismissForMaskClick = false;
    // Each runs after the pop-up closed itself.
    std::function<void()> cancel;
    std::function<void()> confirm;
};

using ConfirmMaker = std::function<std::shared_ptr<ConfirmPopup>(ConfirmSpec)>;
void setConfirmMaker(ConfirmMaker maker);
// None without a maker.
std::shared_ptr<ConfirmPopup> makeConfirm(ConfirmSpec spec);

// A warning toast on the main window.
void makeWarningToast(const std::string& text);
// A plain text toast on the main window for `duration` seconds at `position` ("bottom").
void makeToast(const std::string& text, double duration, const std::string& position);

}  // namespace TransferPopups
