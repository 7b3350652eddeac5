// The hooks the agent installs before (and independently of) its object: the capture protocol first
// in every session configuration the three factories make, upload requests marked with the
// session's progress delegate, connection requests marked with the connection and its progress
// delegate, and the web-view hooks of page timing. Installed once per process.
#pragma once

#include <memory>

#include "platform/foundation/object.h"

// What the connection marks hold: the connection keeps its request, so a strong mark would keep the
// connection (and a delegate that owns it) alive for ever.
struct VigilWeakReference : platform::Object {
    explicit VigilWeakReference(std::weak_ptr<platform::Object> object) : target(std::move(object)) {}
    std::weak_ptr<platform::Object> target;
};

void vigilInstallLoadTimeHooks();
// Removes them again (tests).
void vigilRemoveLoadTimeHooks();
