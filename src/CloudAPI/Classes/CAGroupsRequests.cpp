// Facade operations and task registrations for group spaces, members, audit, create/join/exit/dissolve and activity.
#include "CAFacadeGroups.h"
#include "CloudAPITaskFactory.h"

std::span<const CATaskRegistration> groupTaskRegistrations() {
    return {};
}
