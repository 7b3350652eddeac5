// The toast pop-up: a mask layer with an icon and a tip over a small panel, and the common toasts
// over a view (UIView(CloudToast)): shown centred for 2 s, one at a time. The least form of the
// common views' toasts that the shell's screens use.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/base/MaskLayerInfoViewController.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

class ToastLayerViewController : public MaskLayerInfoViewController {
public:
    // Types: 0 success, 1 failure, 2 warning; another type shows no icon and no colour.
    enum ToastType : int { Success = 0, Fail = 1, Warning = 2 };

    ToastLayerViewController();
    static std::shared_ptr<ToastLayerViewController> initToast();
    static std::shared_ptr<ToastLayerViewController> initWithTips(const std::string& tips, int toastType);

    // The tip, and the icon and text colour of the type.
    void setTips(const std::string& tips, int toastType);
    // The tip and the caller's icon, in the success colour.
    void setTipsWithIconName(const std::string& tips, const std::string& iconName);
    // Run after a tap on the mask has hidden the toast.
    void setClickMaskCancelBlock(Block block) { clickMaskCancelBlock_ = std::move(block); }
    // Pops the toast centred in the view's bounds, fading in.
    void popFillInView(const std::shared_ptr<View>& view);
    void clickMask() override;

    // Outlets.
    std::shared_ptr<platform::ui::Label> tipLabel;
    std::shared_ptr<platform::ui::ImageView> iconView;

private:
    Block clickMaskCancelBlock_;
};

// UIView(CloudToast): the toasts over a view.
namespace CloudToast {
// How long a toast shows.
double getDefaultToastDuration();
void makeOKToast(const std::shared_ptr<platform::ui::View>& view, const std::string& text);
void makeFailToast(const std::shared_ptr<platform::ui::View>& view, const std::string& text);
void makeWarningToast(const std::shared_ptr<platform::ui::View>& view, const std::string& text);
void makeStateToast(const std::shared_ptr<platform::ui::View>& view, const std::string& text,
                    const std::string& iconName);
// Records the toast as the current one (the previous toast leaves at once) and shows it centred on
// the view for getDefaultToastDuration().
void makeToast(const std::shared_ptr<platform::ui::View>& view, const std::shared_ptr<ToastLayerViewController>& toast);
}  // namespace CloudToast
