// The phone-assistant page ("手机助手"): entries to photo backup and to contacts backup, with
// whether automatic photo backup is on. Main thread.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/view_controller.h"

namespace platform::ui {
class Label;
}

class MobileBackUpViewController : public platform::ui::ViewController {
public:
    static constexpr const char* kNibName = "MobileBackUpViewController";

    MobileBackUpViewController();

    // The contacts backup screen, made by its subsystem once installed; none: the entry does nothing.
    using ScreenMaker = std::function<std::shared_ptr<platform::ui::ViewController>()>;
    static void setContactsBackupMaker(ScreenMaker maker);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void photoLibrary_Click();
    void contact_Click();
    void backPopAction();

    // Outlet: "已开启" or "未开启".
    std::shared_ptr<platform::ui::Label> autoBakImg;
};
