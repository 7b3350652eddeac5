// The kit's public entry for applications: configuration registration and the kit's resources.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class Bundle;
}

class KestoUEDControls {
public:
    KestoUEDControls() = delete;

    // Passed on to KestoUEDConfig unchanged.
    static void registerConfigClass(std::string_view className);
    static void unRegisterConfigClass(std::string_view className);
    // The path of "<name>.png" inside "UEDControls.bundle" of the main bundle; nullopt when missing.
    static std::optional<std::string> imagePath(std::string_view name);
    // The main bundle's resource "<name>.bundle" as a bundle; nullptr when there is none.
    static std::shared_ptr<platform::Bundle> resourcesBundleWithName(std::string_view name);
};
