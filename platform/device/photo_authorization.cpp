/*
 * Reads and keeps the status in the device's stored answers; with none stored, the library counts
 * as authorised (3).
 */
#include "photo_authorization.h"

#include "platform/device/device_answers.h"

namespace platform {

namespace {
constexpr int kAuthorised = 3;
}

int PhotoLibraryAuthorization::status() {
    return device_answers::answer(device_answers::kPhotoLibrary).value_or(kAuthorised);
}

void PhotoLibraryAuthorization::setStatus(int status) { device_answers::keep(device_answers::kPhotoLibrary, status); }

}  // namespace platform
