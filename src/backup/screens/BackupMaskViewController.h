// The centred confirm panel of backing up and restoring: a statement, a question and confirm and
// cancel buttons. The choice goes to the delegate (the caller's code to confirm, 3 to cancel); the
// delegate closes the panel. Shown, it becomes the pop-up registry's current confirm panel.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "shell/base/MaskLayerInfoViewController.h"

namespace platform::ui {
class Label;
}

class BackupMaskViewDelegate {
public:
    virtual ~BackupMaskViewDelegate() = default;
    virtual void selClickBtn(std::int32_t type) = 0;
};

class BackupMaskViewController : public MaskLayerInfoViewController {
public:
    static constexpr const char* kNibName = "BackupMaskViewController";
    static constexpr std::int32_t kCancelType = 3;

    BackupMaskViewController();
    static std::shared_ptr<BackupMaskViewController> initBackupMaskView();

    void confirm_Click();
    void cancel_Click();
    // Registers the panel as the current confirm pop-up (closing the one before), then pops it
    // centred in `target`.
    void popInCenterView(const std::shared_ptr<View>& target, const platform::Rect& frame, bool fadeAnimate);

    std::shared_ptr<BackupMaskViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<BackupMaskViewDelegate>& delegate) { delegate_ = delegate; }

    std::shared_ptr<platform::ui::Label> contentLable;
    std::shared_ptr<platform::ui::Label> contentAsk;
    // The caller's code of the action to confirm; never 3.
    std::int32_t selType = 0;

private:
    std::weak_ptr<BackupMaskViewDelegate> delegate_;
};
