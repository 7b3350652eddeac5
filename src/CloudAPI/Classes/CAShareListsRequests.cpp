// Facade operations and task registrations for share lists and group space files.
#include "CAFacadeShareLists.h"
#include "CloudAPITaskFactory.h"

std::span<const CATaskRegistration> shareListTaskRegistrations() {
    return {};
}
