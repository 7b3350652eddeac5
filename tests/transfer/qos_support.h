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

// Posts the sign-out and waits for both of its announcements of state 0 (at once, and with the
// stop's answer or failure), and for no session or pending tick to be left; a pending tick, which
// holds the session's queue, is let fire. A session that began meanwhile is signed out again.
inline bool endAcceleration(platform::ManualClock& clock) {
    auto& qos = QosCenter::instance();
    auto offs = std::make_shared<std::atomic<int>>(0);
    const auto token = platform::NotificationCenter::defaultCenter().observe(
        UMDidQosStateChangedNotification, nullptr, [offs](const platform::Notification& note) {
            if (note.userInfo.at(UMQosStateKey).toInt() == QosCenter::Off) ++*offs;
            platform::RunLoop::main().post([] {});
        });
    const auto ended = [&] { return *offs >= 2 && qos.curState() == QosCenter::Off && !qos.hasPendingHeartbeat(); };
    platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
    for (int i = 0; i < 40 && !ended(); ++i) {
        if (qos.hasPendingHeartbeat()) {
            clock.advance(QosCenter::kHeartbeatSeconds);
        } else if (*offs >= 2 && qos.curState() != QosCenter::Off) {
            *offs = 0;
            platform::NotificationCenter::defaultCenter().post(UMUserLogoutDidFinishedNotification);
        }
        testsupport::runMainUntil(ended, 0.25);
    }
    return ended();
}

}  // namespace transfertest
