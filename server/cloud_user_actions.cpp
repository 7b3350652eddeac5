// Operations of the cloud service for user-action reports.
#include "server/cloud_service.h"

namespace emu {

std::vector<Route> userActionRoutes(CloudService& service) {
    (void)service;
    return {};
}

}  // namespace emu
