// Operations of the cloud service for client, splash, version and miscellaneous operations.
#include "server/cloud_service.h"

namespace emu {

std::vector<Route> clientRoutes(CloudService& service) {
    (void)service;
    return {};
}

}  // namespace emu
