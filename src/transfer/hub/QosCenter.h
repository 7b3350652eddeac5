// The network acceleration session: while files move over Wi-Fi the service grants a session number,
// the client reports every 60 s the bytes sent and received since the last acknowledged report, and
// stops the session with a final report when nothing transfers any more, Wi-Fi is lost or the user
// signs out. Answers, sign-in, sign-out and reachability changes are handled on the session's serial
// queue "QosCenter", which a pending heartbeat tick holds; the state (0 off, 1 started, 2 expired) is
// announced there with UMDidQosStateChangedNotification.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "CloudAPI/Classes/CATransferTasks.h"
#include "CmnLib/DeviceFlow.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/object.h"

namespace platform {
class DispatchQueue;
class QueueHoldTimer;
}  // namespace platform

inline constexpr const char* UMDidQosStateChangedNotification = "UMDidQosStateChangedNotification";
// The new state as an integer number.
inline constexpr const char* UMQosStateKey = "UMQosStateKey";

class QosCenter final : public platform::Object,
                        public CADelegateCheckQosAbility,
                        public CADelegateStartQos,
                        public CADelegateHeartbeatQos,
                        public CADelegateStopQos,
                        public std::enable_shared_from_this<QosCenter> {
public:
    enum State : std::int32_t { Off = 0, Started = 1, Expired = 2 };
    static constexpr double kHeartbeatSeconds = 60;

    // Created on first use, never destroyed.
    static QosCenter& instance();

    // From a transfer task beginning or going on: on usable Wi-Fi, when no session runs, checks
    // whether the line can be accelerated. The caller's thread.
    void start();
    bool isQosStarted() const { return curState() == Started; }
    std::int32_t curState() const;
    // Whether a heartbeat tick is pending.
    bool hasPendingHeartbeat() const;

    void checkQosAbilityResponse(CloudAPITask& task, std::int32_t qosAbility, const CloudAPIError& error) override;
    void startQosResponse(CloudAPITask& task, std::int64_t qosSn, const CloudAPIError& error) override;
    void heartbeatQosResponse(CloudAPITask& task, const CloudAPIError& error) override;
    void stopQosResponse(CloudAPITask& task, std::int32_t stopQosResult, const CloudAPIError& error) override;

    // Stands in for the transfer queues when telling whether anything transfers; empty restores them.
    static void setTransferringProbe(std::function<bool()> probe);

    // The upload and download bytes between two samples; an interface group whose counter went
    // backwards (a wrap or a reset) counts from zero.
    static std::pair<std::int64_t, std::int64_t> flowsBetween(const DeviceFlow& earlier, const DeviceFlow& later);

    QosCenter();

private:
    void setUp();
    static bool usableWifi();
    static bool isTransferring();
    void checkAbility();
    void startRequest();
    void heartbeatStart();
    void arm();
    void heartBeartReport();
    void stopQos();
    void conditionsChanged();
    void signedOut();
    void setState(std::int32_t state);
    // Clears the pending check, the session number and the last sample (not the state nor nLastQosSn).
    void resetData();

    const std::shared_ptr<platform::DispatchQueue> operationQue_;
    const std::shared_ptr<platform::QueueHoldTimer> heartbeatTimer_;
    mutable std::mutex mutex_;   // the fields below
    std::int32_t curState_ = Off;
    bool bAddNty_ = false;
    bool checkTask_ = false;     // an ability check or start request is in flight
    std::int64_t nCurQosSn_ = 0;
    std::int64_t nLastQosSn_ = 0;
    std::optional<DeviceFlow> lastDeviceFlow_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};
