// Share list and group space file operations of the cloud service.
#include "server/cloud_service.h"

namespace emu {

std::vector<Route> shareListRoutes(CloudService& service) {
    (void)service;
    return {};
}

}  // namespace emu
