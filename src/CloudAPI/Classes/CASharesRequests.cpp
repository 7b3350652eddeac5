// Facade operations and task registrations for sharing files and cancelling shares.
#include "CAFacadeShares.h"
#include "CloudAPITaskFactory.h"

std::span<const CATaskRegistration> shareTaskRegistrations() {
    return {};
}
