// Operations of the cloud service for sharing files, cancelling shares, saving received shares.
#include "server/cloud_service.h"

namespace emu {

std::vector<Route> shareRoutes(CloudService& service) {
    (void)service;
    return {};
}

}  // namespace emu
