// Facade operations and task registrations for the recycle bin.
#include "CAFacadeRecycleBin.h"
#include "CloudAPITaskFactory.h"

std::span<const CATaskRegistration> recycleBinTaskRegistrations() {
    return {};
}
