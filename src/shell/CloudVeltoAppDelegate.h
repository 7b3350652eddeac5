// The application's delegate, so far its windows: the main window and the overlay window above the
// alerts where mask pop-ups show. Main thread only.
#pragma once

#include <memory>

#include "platform/foundation/object.h"

namespace platform::ui {
class Window;
}

class CloudVeltoAppDelegate : public platform::Object {
public:
    // The running application's delegate; null before one is installed.
    static std::shared_ptr<CloudVeltoAppDelegate> sharedDelegate();
    // Makes the delegate the running one and connects the helpers of the lower folders (Util's
    // windows, alerts, pop-ups, multi-select state and top-left control) to the shell.
    static void install(std::shared_ptr<CloudVeltoAppDelegate> delegate);

    const std::shared_ptr<platform::ui::Window>& window() const { return window_; }
    void setWindow(std::shared_ptr<platform::ui::Window> window) { window_ = std::move(window); }
    // None until the delegate has made it.
    const std::shared_ptr<platform::ui::Window>& maskWindow() const { return maskWindow_; }
    void setMaskWindow(std::shared_ptr<platform::ui::Window> window) { maskWindow_ = std::move(window); }

private:
    std::shared_ptr<platform::ui::Window> window_;
    std::shared_ptr<platform::ui::Window> maskWindow_;
};
