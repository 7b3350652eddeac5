// The settings screen's clearing of the application data as sign-out asks for it: the file-list
// cache and every download. Their owners sit beside or above this library and install the work at
// launch; until then there is nothing of theirs to clear. Pushing the settings screen is recorded
// until the settings screens land. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {
class NavigationController;
}

class InAppSetting {
public:
    // One recorded push of the settings screen.
    struct SettingPush {
        std::weak_ptr<platform::ui::NavigationController> navigationController;
        bool animated = false;
    };

    static InAppSetting& instance();

    void clearAppData();
    void setClearAppData(std::function<void()> work) { clearAppData_ = std::move(work); }

    // Records the push; the settings screen itself comes with the settings screens.
    void pushSettingToNavigationController(const std::shared_ptr<platform::ui::NavigationController>& navigationController,
                                           bool animated);
    const std::vector<SettingPush>& settingPushes() const { return settingPushes_; }
    void resetSettingPushes() { settingPushes_.clear(); }

private:
    InAppSetting() = default;
    std::function<void()> clearAppData_;
    std::vector<SettingPush> settingPushes_;
};
