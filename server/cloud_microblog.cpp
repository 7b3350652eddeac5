// Operations of the cloud service for microblog binding.
#include "server/cloud_service.h"

namespace emu {

std::vector<Route> microblogRoutes(CloudService& service) {
    (void)service;
    return {};
}

}  // namespace emu
