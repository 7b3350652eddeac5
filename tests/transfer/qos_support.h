// Ends the process-wide acceleration session at the end of a test that moved files on Wi-Fi, as a
// sign-out does, so that no session, heartbeat or stop answer reaches the next test.
#pragma once

#include <atomic>

#include "account/UserManagerNotifications.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "support/clock_fixture.h"
#include "transfer/hub/QosCenter.h"

namespace transfertest {

// Posts the sign-out and waits for both of its state announcements (at once, and with the stop's
// answer or failure); a pending heartbeat tick, which holds the session's queue, is let fire first.
inline bool endAcceleration(platform::ManualClock& clock) {
    auto& qos = QosCenter::instance();
    auto announced = std::make_shared<std::atomic<int>>(0);
    const auto token = platform::NotificationCenter::defaultCenter().observe(
        UMDidQosStateChangedNotification, nullptr, [announced](const platform::Notification&) {
            ++*announced;
            platform::RunLoop::main().post([] {});
        });
    platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
    for (int i = 0; i < 40 && *announced < 2; ++i) {
        if (qos.hasPendingHeartbeat()) clock.advance(QosCenter::kHeartbeatSeconds);
        testsupport::runMainUntil([&] { return *announced >= 2; }, 0.25);
    }
    qos.performAndWait([] {});
    return *announced >= 2 && qos.curState() == QosCenter::Off && !qos.hasPendingHeartbeat();
}

}  // namespace transfertest
