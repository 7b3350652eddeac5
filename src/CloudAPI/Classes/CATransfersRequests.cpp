// Facade operations and task registrations for uploads, downloads, network acceleration and transfer reports.
#include "CAFacadeTransfers.h"
#include "CloudAPITaskFactory.h"

std::span<const CATaskRegistration> transferTaskRegistrations() {
    return {};
}
