/*
 * Creates the one centre on first use and never destroys it.
 */
#include "discovery/ADPlatformCenter.h"

#include "platform/ui/view.h"

ADPlatformCenter& ADPlatformCenter::instance() {
    static auto* center = new ADPlatformCenter();
    return *center;
}
