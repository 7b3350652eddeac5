#include "account/screens/RegisterViewController.h"

#include "account/screens/GetPasswordViewController.h"
#include "storage/Util.h"

RegisterViewController::RegisterViewController() : MobileNumberViewController("注册帐号", "下一步", true) {}

void RegisterViewController::answerWhetherRegistered(std::int64_t code) {
    if (code == kNameExists) {
        Util::showAlertWithTitleCancelButtonTitle("手机号码已被注册", "提示", "好的");
    } else if (code == kNoSuchUser) {
        turnToGetPasswordView(GetPasswordViewController::kPurposeRegister);
    }
}
