// Facade operations and task registrations for microblog binding.
#include "CAFacadeMicroblog.h"
#include "CloudAPITaskFactory.h"

std::span<const CATaskRegistration> microblogTaskRegistrations() {
    return {};
}
