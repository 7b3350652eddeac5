/*
 * Decides whether the interface may follow a turn of the device by asking one root view
 * controller, then applies the orientation to the main screen.
 */
#include "platform/ui/autorotation.h"

#include <memory>

#include "platform/ui/application.h"
#include "platform/ui/main_thread.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace platform::ui {

bool shouldAutorotateToInterfaceOrientation(ViewController& controller, InterfaceOrientation orientation) {
    if (orientation < InterfaceOrientation::Portrait || orientation > InterfaceOrientation::LandscapeLeft) return false;
    if (auto* own = dynamic_cast<AutorotationQuestion*>(&controller))
        return own->shouldAutorotateToInterfaceOrientation(orientation);
    if (!controller.shouldAutorotate()) return false;
    // Each orientation owns the bit at its numeric value, so value 3 tests 1u << 3 = 8; the range
    // check above keeps the shift valid.
    return (controller.supportedInterfaceOrientations() & (1u << static_cast<unsigned>(orientation))) != 0;
}

bool deviceDidTurn(InterfaceOrientation orientation) {
    CV_ASSERT_MAIN_THREAD();
    if (orientation < InterfaceOrientation::Portrait || orientation > InterfaceOrientation::LandscapeLeft) return false;
    auto& screen = Screen::main();
    for (const auto& window : Application::instance().windows()) {
        const auto root = std::dynamic_pointer_cast<ViewController>(window->rootViewController());
        if (!root) continue;
        // The first root found decides alone. A refusal still returns true when the screen already
        // has that orientation.
        if (!shouldAutorotateToInterfaceOrientation(*root, orientation)) return screen.orientation() == orientation;
        break;
    }
    screen.setOrientation(orientation);
    return true;
}

}  // namespace platform::ui
