// The compact binding dialog of a safe mobile number ("修改安全手机"): a number, a 6-digit binding code
// texted to it, and the store of both. Phones show it inside a styled alert whose "确定" stays
// open until both fields are filled; tablets (SecurityModifyViewController_iPad) in a centred
// modal panel. The outcome, after the result message, goes to SecurityModifyViewDelegate. Main
// thread; the request answers move there.
#pragma once

#include <memory>
#include <string>

#include "CloudAPI/Classes/CASignInTasks.h"
#include "CloudAPI/Classes/CAUserInfoTasks.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"

class CustomAlertView;

namespace platform::ui {
class Button;
class View;
}  // namespace platform::ui

class SecurityModifyViewDelegate {
public:
    virtual ~SecurityModifyViewDelegate() = default;
    // YES: the number was stored and the success message closed; NO: cancelled or failed.
    virtual void SecurityModifyViewReturn(bool success) = 0;
};

class SecurityModifyViewController : public platform::ui::ViewController,
                                     public platform::ui::TextFieldDelegate,
                                     public platform::ui::AlertViewDelegate,
                                     public CADelegateUpdateUserInfoExt,
                                     public CADelegateUserVerifyApply {
public:
    static constexpr const char* kNibName = "SecurityModifyViewController";
    static constexpr const char* kTitle = "修改安全手机";
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kBadMobile = "请输入正确的手机号码";
    static constexpr std::int64_t kDialogTag = 1;
    static constexpr std::int64_t kSuccessTag = 2;
    static constexpr std::int64_t kFailureTag = 3;

    SecurityModifyViewController();
    explicit SecurityModifyViewController(std::string nibName);
    // The tablet panel on a tablet, else the phone dialog.
    static std::shared_ptr<SecurityModifyViewController> init();

    void viewDidLoad() override;
    // Opens the dialog for the delegate (held weakly here); nothing while it is open.
    virtual void show(const std::shared_ptr<SecurityModifyViewDelegate>& delegate);

    // Layout action: texts a binding code to the typed number.
    void click_sendVerify();
    void ProcessVerifyResponse(std::int64_t errorCode);
    void ShowTip(const std::string& tip, const std::string& title);
    // Index 1 stores the number the code was sent to with the typed code; others report NO.
    void ProcessModifyWithDismissButtonIndex(std::int64_t index);
    void ProcessVerifyWithDismissButtonIndex(bool success, std::int64_t index);
    void ShowVerifyResult(bool success);
    std::string BindMobile();
    std::string VerifyCode();

    // AlertViewDelegate.
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) override;
    void alertViewWillDismissWithButtonIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) override;
    void alertViewDidDismissWithButtonIndex(platform::ui::AlertView& alert, std::int64_t buttonIndex) override;
    // The API answers (API queue thread).
    void userVerifyApplyResponse(CloudAPITask& task, const CloudAPIError& error) override;
    void updateUserInfoExtResponse(CloudAPITask& task, std::shared_ptr<CARespUserInfoExt> userInfoExt,
                                   const CloudAPIError& error) override;

    std::shared_ptr<SecurityModifyViewDelegate> delegate() const;

    // Outlets.
    std::shared_ptr<platform::ui::TextField> textBindMobile;
    std::shared_ptr<platform::ui::TextField> textVerifyCode;
    std::shared_ptr<platform::ui::Button> btnSendVerify;

    std::string mobileToBind;
    std::shared_ptr<CustomAlertView> customAlert;
    // The alert of the last result message, while it shows.
    std::shared_ptr<platform::ui::AlertView> resultAlert;

protected:
    std::shared_ptr<SecurityModifyViewController> selfModify();
    void resignFields();
    std::weak_ptr<SecurityModifyViewDelegate> weakDelegate_;
    // The tablet panel keeps its delegate.
    std::shared_ptr<SecurityModifyViewDelegate> strongDelegate_;
};

class SecurityModifyViewController_iPad : public SecurityModifyViewController {
public:
    static constexpr const char* kNibName = "SecurityModifyViewController_iPad";

    SecurityModifyViewController_iPad();
    void viewDidLoad() override;
    void show(const std::shared_ptr<SecurityModifyViewDelegate>& delegate) override;
    void sureBtnClick();
    void cancelBtnClick();

    std::shared_ptr<platform::ui::View> inputTxtBorad;
};
