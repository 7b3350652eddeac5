// Facade operations and task registrations for user-action reports.
#include "CAFacadeUserActions.h"
#include "CloudAPITaskFactory.h"

std::span<const CATaskRegistration> userActionTaskRegistrations() {
    return {};
}
