// Operations of the cloud service for the recycle bin.
#include "server/cloud_service.h"

namespace emu {

std::vector<Route> recycleBinRoutes(CloudService& service) {
    (void)service;
    return {};
}

}  // namespace emu
