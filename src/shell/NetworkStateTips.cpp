/*
 * Queues one delayed reachability check per call on the main queue; only status 0 raises the
 * toast, and any other status passes silently.
 */
#include "shell/NetworkStateTips.h"

#include <cstdint>

#include "platform/foundation/dispatch.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/NetWorkManager.h"
#include "storage/Util.h"

void NetworkStateTips::checkNetworkState() {
    platform::DispatchQueue::main()->after(kCheckDelay, [] {
        NetWorkManager::instance().checkReachable([](std::int32_t status) {
            if (status == 0) CloudToast::makeFailToast(Util::mainWindow(), "网络连接异常");
        });
    });
}
