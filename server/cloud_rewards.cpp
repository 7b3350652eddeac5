// Operations of the cloud service for sign-in rewards, verification and account binding.
#include "server/cloud_service.h"

namespace emu {

std::vector<Route> rewardRoutes(CloudService& service) {
    (void)service;
    return {};
}

}  // namespace emu
