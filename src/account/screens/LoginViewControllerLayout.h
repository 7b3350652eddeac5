// The layouts of the login screen, phone and tablet: a background (maskView) holding the form
// container (logingView) with the logo, the name and password fields, the login, register,
// find-password and text-message buttons. The logo positions are constraints of logingView
// with the identifiers "logoIconLayout", "cloudLayout" and "logoLayout".
#pragma once

#include <memory>

#include "platform/ui/nib.h"

class LoginViewController;

class LoginViewControllerLayout {
public:
    LoginViewControllerLayout() = delete;
    // The layout's views; the outlets and actions go to `owner` when there is one.
    static platform::ui::Nib::Objects build(const std::shared_ptr<LoginViewController>& owner, bool tablet);
};
