// The phone's main controller (the sliding user menu over the tabs, to come), made by its class
// name with the interface description of the same name.
#pragma once

#include "platform/ui/view_controller.h"

class CloudMainController : public platform::ui::ViewController {
public:
    CloudMainController();
};
