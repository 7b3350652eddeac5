// Group space member, audit, file and activity operations of the cloud service.
#include "server/cloud_service.h"

namespace emu {

std::vector<Route> groupMemberRoutes(CloudService& service) {
    (void)service;
    return {};
}

}  // namespace emu
