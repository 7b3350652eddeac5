// The performance agent's central object. Nothing in the app calls it: the first request for its
// working queue (in practice the first web-page record) creates it, which checks whether the
// collector disabled this agent version, installs crash capture, records the crash facts, creates
// the working queue, registers the HTTP capture for the whole process, starts the interface-event
// hooks and then, in the background, converts the previous run's crash reports and connects.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class DispatchQueue;
class ReachabilityMonitor;
}  // namespace platform

class HTTPProtocolDelegate;

struct HTTPStatusCode {
    std::string code;
    std::string desc;
};

class Vigil {
public:
    static Vigil& instance();
    // The working queue of an agent already created (none otherwise, or while disabled); never creates it.
    static std::shared_ptr<platform::DispatchQueue> existingWorkingQueue();
    static bool exists();

    static void startWithDebugLogEnable(bool enable, const std::optional<std::string>& appKey);
    static void debugLogEnable(bool enable);
    static bool registerApp(const std::optional<std::string>& appKey);
    static std::string getSDKVersion();
    static bool checkIsDisableVersion();
    static void saveDisableApmVersion();
    static std::string getSaveDisableVerFilePath();

    bool inited() const { return inited_; }
    std::shared_ptr<platform::DispatchQueue> workingQueue() const { return workingQueue_; }
    void reachablitityChanged();

    ~Vigil();

private:
    Vigil() = default;
    void init();
    void installCrashHandler();
    void initCrashDefaults();
    void registerURLProtocol();
    void startInBackground();

    bool inited_ = false;
    std::shared_ptr<platform::DispatchQueue> workingQueue_;
    std::shared_ptr<platform::ReachabilityMonitor> reachability_;
    std::shared_ptr<HTTPProtocolDelegate> delegate_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The network status texts of the reachability statuses (none for an unknown status).
std::optional<std::string> vigilNetStatusText(int status);
