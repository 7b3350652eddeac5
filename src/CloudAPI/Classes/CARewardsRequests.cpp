// Facade operations and task registrations for sign-in rewards, verification and account binding.
#include "CAFacadeRewards.h"
#include "CloudAPITaskFactory.h"

std::span<const CATaskRegistration> rewardTaskRegistrations() {
    return {};
}
