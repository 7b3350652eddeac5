#include "platform/device/camera.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<bool> cameraPresent{false};
}

bool Camera::isAvailable() { return cameraPresent.load(); }

void Camera::setAvailable(bool available) { cameraPresent.store(available); }

std::vector<std::string> Camera::availableMediaTypes() {
    if (!isAvailable()) return {};
    return {kMediaTypeImage, kMediaTypeMovie};
}

}  // namespace platform
