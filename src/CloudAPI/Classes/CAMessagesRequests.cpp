// Facade operations and task registrations for messages.
#include "CAFacadeMessages.h"
#include "CloudAPITaskFactory.h"

std::span<const CATaskRegistration> messageTaskRegistrations() {
    return {};
}
