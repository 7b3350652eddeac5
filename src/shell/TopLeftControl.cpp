/*
 * Keeps a single view controller in a static pointer; handing out its view first detaches it from
 * its former parent, so one screen at a time has it.
 */
#include "shell/TopLeftControl.h"

#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

namespace {

std::shared_ptr<platform::ui::ViewController>& shared() {
    static auto* controller = new std::shared_ptr<platform::ui::ViewController>();
    return *controller;
}

}  // namespace

std::shared_ptr<platform::ui::View> TopLeftControl::getTopLeftControl() {
    auto& controller = shared();
    if (!controller) controller = std::make_shared<platform::ui::ViewController>();
    auto view = controller->view();
    view->removeFromSuperview();
    return view;
}

void TopLeftControl::clearTopLeftControl() {
    auto& controller = shared();
    if (!controller) return;
    // viewIfLoaded avoids building a view only to remove it.
    if (const auto& view = controller->viewIfLoaded()) view->removeFromSuperview();
    controller.reset();
}
