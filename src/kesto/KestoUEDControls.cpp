/*
 * Forwards configuration registration to KestoUEDConfig and finds the kit's resources through the
 * main bundle, looking them up afresh on each call.
 */
#include "kesto/KestoUEDControls.h"

#include "kesto/KestoUEDConfig.h"
#include "platform/foundation/bundle.h"

void KestoUEDControls::registerConfigClass(std::string_view className) { KestoUEDConfig::registerConfigClass(className); }

void KestoUEDControls::unRegisterConfigClass(std::string_view className) { KestoUEDConfig::unRegisterConfigClass(className); }

std::optional<std::string> KestoUEDControls::imagePath(std::string_view name) {
    auto bundlePath = platform::Bundle::main().pathForResource("UEDControls", "bundle");
    // Needed before the dereference below. A bundle that exists but lacks the image gives nullopt
    // from the second lookup instead.
    if (!bundlePath) return std::nullopt;
    return platform::Bundle(*bundlePath).pathForResource(name, "png");
}

std::shared_ptr<platform::Bundle> KestoUEDControls::resourcesBundleWithName(std::string_view name) {
    auto path = platform::Bundle::main().pathForResource(name, "bundle");
    if (!path) return nullptr;
    return std::make_shared<platform::Bundle>(*path);
}
