// Facade operations and task registrations for cloud albums and the photo timeline.
#include "CAFacadePhotos.h"
#include "CloudAPITaskFactory.h"

std::span<const CATaskRegistration> photoTaskRegistrations() {
    return {};
}
