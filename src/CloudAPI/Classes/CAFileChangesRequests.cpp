// Facade operations and task registrations for file and folder changes, recycle bin, stars and shares.
#include "CAFacadeFileChanges.h"
#include "CloudAPITaskFactory.h"

std::span<const CATaskRegistration> fileChangeTaskRegistrations() {
    return {};
}
