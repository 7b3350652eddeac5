// The mobile-data transfer gate's flags: signed in (its mobile-data prompt shows only while set) and
// the user's consent to transfers on mobile data. The least form of the transfer subsystem's gate;
// any thread.
#pragma once

#include <atomic>

class AllowTransferCls {
public:
    static AllowTransferCls& instance();

    bool isFinishedLogin() const { return finishedLogin_.load(); }
    void setFinishedLogin(bool finished) { finishedLogin_.store(finished); }
    bool isConfirmFlowAllow() const { return confirmFlowAllow_.load(); }
    void setConfirmFlowAllow(bool allow) { confirmFlowAllow_.store(allow); }

private:
    AllowTransferCls() = default;
    std::atomic<bool> finishedLogin_{false};
    std::atomic<bool> confirmFlowAllow_{false};
};
