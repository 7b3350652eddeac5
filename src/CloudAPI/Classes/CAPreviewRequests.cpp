// Facade operations and task registrations for preview, online content and playback addresses.
#include "CAFacadePreview.h"
#include "CloudAPITaskFactory.h"

std::span<const CATaskRegistration> previewTaskRegistrations() {
    return {};
}
