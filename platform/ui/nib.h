// Interface descriptions: builder functions registered by name, each making the top-level objects
// of its layout (views, controllers), in order, and connecting their outlets and actions to the
// owner it is given. A layout may have tablet and phone variants, registered as "<name>~ipad" and
// "<name>~iphone": loading a name tries the variant of the device first. Registration is
// thread-safe and usually runs before main (CV_REGISTER_NIB); loading runs on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/object.h"

namespace platform::ui {

class Nib {
public:
    using Objects = std::vector<std::shared_ptr<Object>>;
    // Makes the top-level objects; `owner` (may be null) is the object the outlets and actions
    // connect to.
    using Builder = std::function<Objects(const std::shared_ptr<Object>& owner)>;

    // Registering a taken name replaces its builder. Returns true (for static registrars).
    static bool registerBuilder(std::string name, Builder builder);
    // Whether the name, or its variant for the device, is registered.
    static bool exists(std::string_view name);
    // The top-level objects. An unregistered name throws std::out_of_range naming it.
    static Objects load(std::string_view name, const std::shared_ptr<Object>& owner = nullptr);
    // The first top-level object of type T. Throws std::out_of_range for an unregistered name and
    // std::runtime_error when no top-level object is a T.
    template <class T>
    static std::shared_ptr<T> instantiate(std::string_view name, const std::shared_ptr<Object>& owner = nullptr) {
        for (const auto& object : load(name, owner))
            if (auto found = std::dynamic_pointer_cast<T>(object)) return found;
        throw std::runtime_error("Nib: \"" + std::string(name) + "\" makes no object of the kind asked for");
    }
};

}  // namespace platform::ui

#define CV_NIB_CONCAT2(a, b) a##b
#define CV_NIB_CONCAT(a, b) CV_NIB_CONCAT2(a, b)
// Registers a builder under a name when the program starts:
//   CV_REGISTER_NIB("FileCell", [](const auto& owner) { ... return Nib::Objects{cell}; });
#define CV_REGISTER_NIB(Name, Builder)                                           \
    [[maybe_unused]] static const bool CV_NIB_CONCAT(cvNibRegistered_, __COUNTER__) = \
        ::platform::ui::Nib::registerBuilder(Name, Builder)
