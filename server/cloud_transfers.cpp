// Operations of the cloud service for uploads and downloads, network acceleration, transfer reports.
#include "server/cloud_service.h"

namespace emu {

std::vector<Route> transferRoutes(CloudService& service) {
    (void)service;
    return {};
}

}  // namespace emu
