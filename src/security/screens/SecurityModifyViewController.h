// The binding dialog of a safe mobile number, in its least form: a panel over the main window that
// says a safe mobile is needed; its cancel button closes it and reports NO. Main thread.
#pragma once

#include <memory>

#include "shell/base/MaskLayerInfoViewController.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class SecurityModifyViewDelegate {
public:
    virtual ~SecurityModifyViewDelegate() = default;
    // The binding ended: YES bound, NO cancelled or failed.
    virtual void SecurityModifyViewReturn(bool success) = 0;
};

class SecurityModifyViewController : public MaskLayerInfoViewController {
public:
    static constexpr const char* kNibName = "SecurityModifyViewController";
    static constexpr const char* kTitle = "绑定安全手机";
    static constexpr const char* kCancelTitle = "取消";

    SecurityModifyViewController();
    static std::shared_ptr<SecurityModifyViewController> init();

    // Pops the dialog over the main window; the outcome goes to the delegate (held weakly).
    void show(const std::shared_ptr<SecurityModifyViewDelegate>& delegate);
    // Closes the dialog and reports the outcome.
    void finish(bool success);
    void clickCancel() { finish(false); }

    std::shared_ptr<platform::ui::Label> titleLabel;
    std::shared_ptr<platform::ui::Button> cancelButton;

private:
    std::weak_ptr<SecurityModifyViewDelegate> delegate_;
};
