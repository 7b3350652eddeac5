// What the group information page slides up or pushes to pass a group on or to set how it is
// joined: the join-mode panel, the QR code screen of the group's link and the group share menu
// (one page of channels). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "share/screens/OtherShareViewController.h"
#include "shell/base/CloudBaseController.h"
#include "shell/base/MaskLayerInfoViewController.h"

namespace platform::ui {
class Button;
class ImageView;
}  // namespace platform::ui

// Each operation is optional: the panel sends only what the delegate implements.
class GroupSpaceAuthenticationMenuDelegate {
public:
    virtual ~GroupSpaceAuthenticationMenuDelegate() = default;
    virtual bool implementsAuthenticationType() const { return true; }
    virtual void groupAuthenticationType(std::int64_t type) {}
    virtual bool implementsDismissResponse() const { return false; }
    virtual void dismissWithAnimateResponse() {}
    virtual bool implementsMenuCancel() const { return false; }
    virtual void menuViewDidClickCancel() {}
};

class GroupSpaceAuthenticationMenuView : public MaskLayerInfoViewController {
public:
    static constexpr const char* kNibName = "GroupSpaceAuthenticationMenuView";

    GroupSpaceAuthenticationMenuView();
    ~GroupSpaceAuthenticationMenuView() override;
    void viewWillAppear(bool animated) override;
    void dismissWithAnimate(bool animate) override;
    void clickMask() override;

    // The option tapped (its tag: 1 anyone may join, 2 verification).
    void authentication_Click(const platform::ui::Button& sender);
    void cance_Click();
    void didClickCancleOrMark();

    std::weak_ptr<GroupSpaceAuthenticationMenuDelegate> delegate;
    std::shared_ptr<platform::ui::Button> authButton, noAuthButton, selectButOne, selectButTwo, cancelButton;
    std::shared_ptr<platform::ui::View> topContentView;
};

class GroupSpaceQrCodeViewController : public CloudBaseController {
public:
    static constexpr const char* kNibName = "GroupSpaceQrCodeViewController";
    GroupSpaceQrCodeViewController();
    void viewDidLoad() override;
    void cancleAction();

    std::string qrString;
    std::shared_ptr<platform::ui::ImageView> qrImageView;
    std::shared_ptr<platform::ui::Button> cancleButton;
};

class GroupSpaceOtherShareViewController : public OtherShareViewController {
public:
    static std::shared_ptr<GroupSpaceOtherShareViewController> initOtherShareView();
    std::vector<std::shared_ptr<platform::ui::View>> getShareViewControllers() override;
};

class GroupSpaceShareMenuViewController : public ShareMenuOtherViewController {
public:
    static std::shared_ptr<GroupSpaceShareMenuViewController> initShareMenuOtherView(
        const std::shared_ptr<OtherShareViewDelegate>& delegate);
    std::shared_ptr<OtherShareViewController> getOhterShareViewController() override;
};
