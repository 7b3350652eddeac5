// The verification code screen of the private space on phones, laid by the private-space list over
// itself: it asks the gate for a text-message code to the safe mobile (with a 30-second resend
// countdown on the platform clock), takes the 4-character code and reports the gate's outcome to
// the list. Without a bound safe mobile it offers the binding instead. The tablet's small code
// panel, secrityVerifyViewController_iPad, is declared here too. Main thread, except the gate's
// callbacks, which move there.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/color.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"
#include "security/screens/SecurityVerify.h"
#include "shell/base/CloudBaseController.h"

class IconTitleConfirmViewController;

namespace platform {
class Timer;
}
namespace platform::ui {
class Button;
class Label;
class View;
}  // namespace platform::ui

class SecurityInputControllerDelegate {
public:
    virtual ~SecurityInputControllerDelegate() = default;
    // The gate's result for this screen (2: permitted).
    virtual void onVerifyReturn(int result) = 0;
    // The user finished the page for a code that cannot be received.
    virtual void notVerificationCode() = 0;
    // The account has no security question; the title is for the next page.
    virtual void notSetSafeQustion(int result, const std::string& title) = 0;
};

class SecurityInputController : public CloudBaseController,
                                public SecurityVerifyDelegate,
                                public platform::ui::TextFieldDelegate {
public:
    static constexpr const char* kNibName = "SecurityInputController";
    static constexpr std::size_t kCodeLength = 4;
    static constexpr std::int64_t kTickStart = 30;
    static constexpr const char* kSendingTitle = "正在发送...";
    static constexpr const char* kIllegalCode = "请输入合法验证码";
    static constexpr const char* kNoSafeMobile = "要绑定安全手机才能使用私密空间哦~";
    static constexpr const char* kSpaceTitle = "私密空间";

    SecurityInputController();
    explicit SecurityInputController(std::string nibName);
    ~SecurityInputController() override;
    static std::shared_ptr<SecurityInputController> create();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Layout actions.
    void clickGetSecCode();
    virtual void clickSure();
    virtual void clickModifyMobile();
    virtual void notVerification_Clcik();
    void verifyEditBegin();
    void verifyEditEnd();
    void txtEndExit() { clickSure(); }

    // Requests a code through the gate (hooked by the usage report).
    virtual void getCodeKey();
    virtual void sureVerityKey(const std::string& code);
    void processSecurityVerifyReturn(int result);
    void resetGetCodeTickCount();
    void beginGetCodeTimer();
    void onGetCodeTick();
    std::string getCodeTickText() const;
    static std::string verifyPhoneTip();
    static std::string tipForError(const CloudAPIError& error);
    // What a refused code request shows instead of starting the countdown: the no-network text,
    // or the service's own words for a limit; nothing for any other answer.
    static std::optional<std::string> codeRequestRefusal(const CloudAPIError& error);
    static constexpr const char* kNoNetworkTip = "网络异常，请检查网络后重试";
    virtual std::string buttonText() const { return "发送验证码"; }
    static platform::Color enableButtonColor() { return platform::Color::rgb(59, 143, 229); }
    static platform::Color disableButtonColor() { return platform::Color::rgb(153, 153, 153); }
    void showConfirmCtrl();
    // A back arrow without a title on the left of the bar, so that a long title fits beside it.
    void setCompactBackItem();
    void openPrivateSpace(int result);
    void setSafeQustionBlock(int result, bool canOpenSpace, const std::string& title);

    // SecurityVerifyDelegate (the gate calls these on the API thread).
    void SecurityVerifyReturn(int result) override;
    bool implementsSecurityVerifyError() const override { return true; }
    void securityVerifyError(const CloudAPIError& error) override;
    bool implementsSecurityGetSafeAccessError() const override { return true; }
    void securityGetSafeAccessError(const CloudAPIError& error) override;

    bool textFieldShouldChangeCharacters(platform::ui::TextField& field, platform::ui::TextRange range,
                                         const std::string& replacement) override;
    bool textFieldShouldReturn(platform::ui::TextField& field) override;

    std::weak_ptr<SecurityInputControllerDelegate> securityInputDelegate;
    // Outlets.
    std::shared_ptr<platform::ui::Label> secTipLabel;
    std::shared_ptr<platform::ui::Label> secPhoneLable;
    std::shared_ptr<platform::ui::TextField> verifyCodeTxtField;
    std::shared_ptr<platform::ui::Button> getSecCodeBtn;
    std::shared_ptr<platform::ui::Button> confirmBtn;
    std::shared_ptr<platform::ui::View> contentView;
    std::shared_ptr<platform::ui::View> secCtrlContainer;
    std::shared_ptr<platform::ui::Button> mobileModifyBtn;
    std::shared_ptr<platform::ui::Button> notVerificationBtn;
    std::shared_ptr<platform::ui::Label> instructionsLab;

    std::shared_ptr<platform::Timer> getCodeTimer;
    std::int64_t tickCount = kTickStart;
    double firstSubviewPos = 0;
    std::shared_ptr<IconTitleConfirmViewController> confirmCtrl;

private:
    std::shared_ptr<SecurityInputController> selfPtr();
    // The navigation controller of the screen that owns this view's parent.
    std::shared_ptr<platform::ui::NavigationController> owningNavigation();
};

class VerifyViewControllerDelegate {
public:
    virtual ~VerifyViewControllerDelegate() = default;
    virtual void getCodeKey() = 0;
    virtual void sureVerityKey(const std::string& code) = 0;
};

// The tablet's code panel, 300 x 190 points, shown as a centred modal by the tablet list.
class secrityVerifyViewController_iPad : public platform::ui::ViewController {
public:
    static constexpr const char* kNibName = "secrityVerifyViewController_iPad";
    static constexpr const char* kEmptyCode = "验证码不能为空";
    static constexpr const char* kDismissNotification = "customeModalDismissNotification";

    secrityVerifyViewController_iPad();
    void viewDidLoad() override;

    void CodeKey_Click();
    void sure_click();
    void cancelBtn_click();

    std::shared_ptr<VerifyViewControllerDelegate> delegate;
    std::shared_ptr<platform::ui::TextField> txtFeild;
    std::shared_ptr<platform::ui::Label> resultTxt;
};
