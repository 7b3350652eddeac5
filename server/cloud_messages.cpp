// Operations of the cloud service for messages.
#include "server/cloud_service.h"

namespace emu {

std::vector<Route> messageRoutes(CloudService& service) {
    (void)service;
    return {};
}

}  // namespace emu
