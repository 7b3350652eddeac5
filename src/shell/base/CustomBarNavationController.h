// The layout "CustomBarNavationController" that many screens share: its first top-level object is
// a navigation controller, which the caller gives its screens (setViewControllers) and presents.
#pragma once

#include <memory>

namespace platform {
class Object;
}
namespace platform::ui {
class NavigationController;
}

class CustomBarNavationController {
public:
    static constexpr const char* kNibName = "CustomBarNavationController";

    CustomBarNavationController() = delete;
    // The layout's navigation controller, loaded with `owner` as the owner.
    static std::shared_ptr<platform::ui::NavigationController> load(const std::shared_ptr<platform::Object>& owner);
};
