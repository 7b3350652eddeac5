// The add-contact entry of the share screen: one row, "添加联系人", that tells its delegate when tapped.
#pragma once

#include <memory>

#include "platform/ui/view_controller.h"

class AddContactsInfoViewControllerDelegate {
public:
    virtual ~AddContactsInfoViewControllerDelegate() = default;
    virtual void addContact_Click() = 0;
};

class AddContactsInfoViewController : public platform::ui::ViewController {
public:
    static constexpr double kHeight = 50;
    AddContactsInfoViewController();
    static std::shared_ptr<AddContactsInfoViewController> initAddContactsInfoView();
    void addContact_Click();

    std::weak_ptr<AddContactsInfoViewControllerDelegate> delegate;
};
