// The settings screen's clearing of the application data as sign-out asks for it: the file-list
// cache and every download. Their owners sit beside or above this library and install the work at
// launch; until then there is nothing of theirs to clear. Main thread.
#pragma once

#include <functional>

class InAppSetting {
public:
    static InAppSetting& instance();

    void clearAppData();
    void setClearAppData(std::function<void()> work) { clearAppData_ = std::move(work); }

private:
    InAppSetting() = default;
    std::function<void()> clearAppData_;
};
