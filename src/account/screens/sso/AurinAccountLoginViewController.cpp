#include "account/screens/sso/AurinAccountLoginViewController.h"

#include "account/screens/MessageValidationViewController.h"
#include "platform/device/device.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"

using platform::Color;

void AurinAccountLoginViewController::viewDidLoad() {
    callSuper(typeid(LoginViewController), "viewDidLoad", [&] { LoginViewController::viewDidLoad(); });
    if (registerView) {
        registerView->layer()->setMasksToBounds(true);
        registerView->layer()->setCornerRadius(8);
        registerView->layer()->setBorderWidth(1);
        registerView->layer()->setBorderColor(Color::rgb(200, 200, 200));
    }
    if (!platform::Device::isTablet()) styleLoginButton(4);
}

void AurinAccountLoginViewController::MessageLogin_Click() {
    if (const auto navigation = navigationController())
        navigation->pushViewController(MessageValidationViewController::initMessageValidationView(), true);
}
