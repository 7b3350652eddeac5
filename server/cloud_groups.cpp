// Group space, member, audit and activity operations of the cloud service.
#include "server/cloud_service.h"

namespace emu {

std::vector<Route> groupRoutes(CloudService& service) {
    (void)service;
    return {};
}

}  // namespace emu
