// The root view of a panel that is shown by putting its view into a window (the operation pop
// list, the title type menu): entering a window is when the panel appears, so it tells its
// controller then.
#pragma once

#include <memory>

#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

class AppearingRootView : public platform::ui::View {
public:
    using View::View;
    void willMoveToWindow(platform::ui::Window* newWindow) override {
        if (const auto controller = owner.lock(); controller && newWindow) controller->viewWillAppear(false);
    }
    std::weak_ptr<platform::ui::ViewController> owner;
};
