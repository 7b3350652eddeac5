// Operations of the cloud service for preview, online content and playback addresses.
#include "server/cloud_service.h"

namespace emu {

std::vector<Route> previewRoutes(CloudService& service) {
    (void)service;
    return {};
}

}  // namespace emu
