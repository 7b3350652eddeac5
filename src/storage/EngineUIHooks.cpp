/*
 * Holds the process's single set of UI hooks; install() replaces the whole set, so hooks left
 * empty become unset.
 */
#include "storage/EngineUIHooks.h"

#include <utility>

EngineUIHooks& EngineUIHooks::installed() {
    static EngineUIHooks hooks;
    return hooks;
}

void EngineUIHooks::install(EngineUIHooks hooks) { installed() = std::move(hooks); }

void EngineUIHooks::showToast(ToastKind kind, const std::string& text) {
    if (const auto& toast = installed().toast) toast(kind, text);
}
