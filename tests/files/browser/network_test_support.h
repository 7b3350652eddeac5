// Setting the network state in a test and waiting until the network manager has seen it.
#pragma once

#include <gtest/gtest.h>

#include "platform/net/reachability.h"
#include "storage/NetWorkManager.h"
#include "support/clock_fixture.h"

namespace browsertest {

inline void setNetworkState(platform::NetworkStatus status) {
    platform::Reachability::setNetworkStatus(status);
    ASSERT_TRUE(testsupport::runMainUntil([status] {
        auto& manager = NetWorkManager::instance();
        if (manager.isChecking()) return false;   // a check under way may have read the old state
        if (manager.networkStatus() == static_cast<std::int32_t>(status)) return true;
        manager.checkReachable();
        return false;
    }));
}

}  // namespace browsertest
