// Cloud album and photo timeline operations of the cloud service.
#include "server/cloud_service.h"

namespace emu {

std::vector<Route> photoRoutes(CloudService& service) {
    (void)service;
    return {};
}

}  // namespace emu
