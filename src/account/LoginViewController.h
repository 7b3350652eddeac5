// The login screen as the session manager presents it: made with the layout name of the device
// ("LoginViewController_iPad" on tablets, "LoginViewController" otherwise). It closes itself when
// the session manager announces the signed-in user: dismissed when presented, taken out of its
// host view otherwise, its view released so that the next sign-in shows it afresh. The screen's
// own content, fields and actions come with the login screen's layout. Main thread.
#pragma once

#include <memory>

#include "platform/ui/view_controller.h"

class LoginViewController : public platform::ui::ViewController {
public:
    using ViewController::ViewController;
    void viewDidLoad() override;

private:
    void close();

    std::shared_ptr<void> loginObserver_;   // the notification centre's token
};
