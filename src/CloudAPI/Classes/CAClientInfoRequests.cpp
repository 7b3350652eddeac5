// Facade operations and task registrations for client, splash, version and miscellaneous operations.
#include "CAFacadeClientInfo.h"
#include "CloudAPITaskFactory.h"

std::span<const CATaskRegistration> clientTaskRegistrations() {
    return {};
}
