#include "account/screens/RetrivePasswordViewController.h"

#include "account/screens/GetPasswordViewController.h"
#include "storage/Util.h"

RetrivePasswordViewController::RetrivePasswordViewController() : MobileNumberViewController("忘记密码", "下一步", false) {}

void RetrivePasswordViewController::answerWhetherRegistered(std::int64_t code) {
    if (code == kNameExists) {
        turnToGetPasswordView(GetPasswordViewController::kPurposeFindPassword);
    } else if (code == kNoSuchUser) {
        Util::showAlertWithTitleCancelButtonTitle("帐号不存在", "提示", "好的");
        phoneView->becomeFirstResponder();
    }
}
