/*
 * Registers a layout builder that yields one bare navigation controller and loads it through the
 * same name constant, so registration and lookup cannot drift apart.
 */
#include "shell/base/CustomBarNavationController.h"

#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"

namespace {

CV_REGISTER_NIB(CustomBarNavationController::kNibName, [](const std::shared_ptr<platform::Object>&) {
    return platform::ui::Nib::Objects{std::make_shared<platform::ui::NavigationController>()};
});

}  // namespace

std::shared_ptr<platform::ui::NavigationController> CustomBarNavationController::load(
    const std::shared_ptr<platform::Object>& owner) {
    return platform::ui::Nib::instantiate<platform::ui::NavigationController>(kNibName, owner);
}
