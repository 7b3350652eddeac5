// The sign-on client's variant of the login screen: the base screen with a framed register area,
// an orange login button on phones with rounder corners, and a button that opens the text-message
// sign-in; the return key moves from the name to the password as on the base screen. Made by
// layouts that name it.
#pragma once

#include "account/screens/LoginViewController.h"

class AurinAccountLoginViewController : public LoginViewController {
public:
    using LoginViewController::LoginViewController;

    void viewDidLoad() override;
    // Pushes the text-message validation screen.
    void MessageLogin_Click() override;

    // Outlet of the layout: the view that holds the registration controls.
    std::shared_ptr<platform::ui::View> registerView;
};
