/*
 * Runs the installed clearing callback on request and keeps a list of requested settings pushes.
 */
#include "account/InAppSetting.h"

#include "platform/ui/navigation_controller.h"

InAppSetting& InAppSetting::instance() {
    static auto* const setting = new InAppSetting;   // never destroyed
    return *setting;
}

void InAppSetting::clearAppData() {
    if (clearAppData_) clearAppData_();
}

void InAppSetting::pushSettingToNavigationController(
    const std::shared_ptr<platform::ui::NavigationController>& navigationController, bool animated) {
    // Converted to a weak pointer, so a record does not keep its controller alive.
    settingPushes_.push_back({navigationController, animated});
}
