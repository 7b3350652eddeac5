// The mobile-data transfer gate's signed-in flag: its mobile-data prompt shows only while the flag
// is set. The least form of the transfer subsystem's gate; any thread.
#pragma once

#include <atomic>

class AllowTransferCls {
public:
    static AllowTransferCls& instance();

    bool isFinishedLogin() const { return finishedLogin_.load(); }
    void setFinishedLogin(bool finished) { finishedLogin_.store(finished); }

private:
    AllowTransferCls() = default;
    std::atomic<bool> finishedLogin_{false};
};
