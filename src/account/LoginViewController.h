// The login screen as the session manager presents it: made with the layout name of the device
// ("LoginViewController_iPad" on tablets, "LoginViewController" otherwise). The screen's own
// content, fields and actions come with the login screen's layout.
#pragma once

#include "platform/ui/view_controller.h"

class LoginViewController : public platform::ui::ViewController {
public:
    using ViewController::ViewController;
};
