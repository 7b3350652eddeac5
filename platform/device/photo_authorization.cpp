#include "photo_authorization.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<int> gPhotoAuthorizationStatus{3};
}

int PhotoLibraryAuthorization::status() { return gPhotoAuthorizationStatus; }
void PhotoLibraryAuthorization::setStatus(int status) { gPhotoAuthorizationStatus = status; }

}  // namespace platform
