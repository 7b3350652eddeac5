// The contacts interface: vCard backup, restore and search per account.
#include "server/cloud_service.h"

namespace emu {

std::vector<Route> contactsRoutes(CloudService& service) {
    (void)service;
    return {};
}

}  // namespace emu
