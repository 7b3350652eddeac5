// The Touch ID lock screen: a full-window mask layer in the application's overlay window with the
// user's portrait in a ring, the fingerprint button and the other-account button. As soon as it has
// appeared it asks for the fingerprint; success removes it, the prompt's fallback or the
// other-account button signs the user out. Main thread (the prompt's reply moves there).
#pragma once

#include <memory>

#include "security/TouchIDManager.h"
#include "shell/base/MaskLayerInfoViewController.h"

class CARespUserInfoExt;
class RemoteImageView;

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class TouchIDMaskViewController : public MaskLayerInfoViewController, public TouchIDLockScreen {
public:
    static constexpr const char* kNibName = "TouchIDMaskViewController";
    static constexpr const char* kNotEnrolledMessage =
        "你尚未设置Touch ID,请在手机系统”设置>Touch ID与密码“中添加指纹";
    static constexpr const char* kTouchTitle = "点击进行指纹解锁";
    static constexpr const char* kOtherTitle = "登录其他帐号";

    TouchIDMaskViewController();
    static std::shared_ptr<TouchIDMaskViewController> initTouchIdMaskView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Asks for the fingerprint (or says that none is enrolled).
    void touchFunction();
    void touchID_Click();
    void otherLog_Click();

    // TouchIDLockScreen.
    bool isLockShown() const override;
    void show() override;
    void dismiss(bool animated) override;

    std::shared_ptr<RemoteImageView> headImage;
    std::shared_ptr<platform::ui::Label> nameLabel;
    std::shared_ptr<CARespUserInfoExt> infoExt;

private:
    std::shared_ptr<TouchIDMaskViewController> selfPtr();
};
