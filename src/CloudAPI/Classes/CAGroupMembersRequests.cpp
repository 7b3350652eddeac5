// Facade operations and task registrations for group space members, audit, group files and activity.
#include "CAFacadeGroupMembers.h"
#include "CloudAPITaskFactory.h"

std::span<const CATaskRegistration> groupMemberTaskRegistrations() {
    return {};
}
