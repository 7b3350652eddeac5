// The analytics agent's single agent object: created once by the launch sequence, it starts the
// method profiler, the harvest controller and the measurement engine, follows the application into
// the background (one last harvest, engines stopped) and back (engines restarted; after more than
// 30 s away a new session handshake), and carries the agent's feature flags.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ux/Utilities/UXStringUtil.h"

class UXHarvesterConfiguration;
class UXTimer;

// What the agent hands the harvest controller at its start.
struct UXAgentConfiguration {
    static constexpr const char* kDefaultCollectorHost = "collector.ux.invalid";
    UXAgentConfiguration() : collectorHost(kDefaultCollectorHost) {}
    UXText collectorHost;
    UXText applicationToken;
    UXText sessionIdentifier;
    bool useSSL = false;
    static void setApplicationVersion(const std::string& version);
    static void setApplicationBuild(const std::string& build);
};

struct UXConnectInfo {
    std::shared_ptr<void> dataToken;
};

class UXAgentInternal : public std::enable_shared_from_this<UXAgentInternal> {
public:
    static constexpr const char* kDefaultCrashCollectorHost = "crash.ux.invalid";
    static constexpr const char* kBackgroundLock = "com.ux.bgfg.mutex";

    // Creates the agent once per process (later calls change nothing).
    static void startWithApplicationToken(const UXText& token, const UXText& collectorAddress,
                                          const UXText& crashCollectorAddress, bool withSSL);
    static void startWithApplicationToken(const UXText&, const UXText&, bool) {}
    static std::shared_ptr<UXAgentInternal> sharedInstance();
    // The measurement engine's shutdown, then the harvest controller's stop.
    static void stopUXRunLoop();
    static bool harvestNow();
    static std::shared_ptr<UXHarvesterConfiguration> harvesterConfiguration();
    static std::int64_t responseBodyCaptureSizeLimit();

    // Feature flags; the first read adds the default set 0x3A once.
    static std::uint64_t featureFlags();
    static void setFeatureFlags(std::uint64_t flags);
    static void enableFeatures(std::uint64_t flags);
    static void disableFeatures(std::uint64_t flags);
    static bool shouldEnableInteractionTracing();
    static bool shouldEnableSwiftInteractionTracing();
    static bool shouldEnableCrashReporting();
    static bool shouldEnableNSURLSessionInstrumentation();
    static bool shouldEnableHttpResponseBodyCapture();
    static bool shouldEnableExperimentalNetworkingInstrumentation();
    static void noticeNetworkFailureForURL(const UXText& url, const std::string& method, UXTimer& timer,
                                           std::int64_t code);

    // The time spent in the background since the trace controller last took it, in seconds; reset.
    static double takeAccumulatedBackgroundTime();
    static bool isForeground();

    static bool isStarted();
    static int startCount();
    static int stopCount();

    UXAgentInternal(const UXText& collectorAddress, const UXText& crashCollectorAddress, const UXText& token,
                    bool withSSL);
    ~UXAgentInternal();
    UXAgentInternal(const UXAgentInternal&) = delete;
    UXAgentInternal& operator=(const UXAgentInternal&) = delete;

    void initialize();
    bool isDisabled() const;
    void destroyAgent();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    double appBackgroundedTimeInMillis() const;
    const std::shared_ptr<UXAgentConfiguration>& agentConfiguration() const { return configuration_; }
    UXText currentSessionId() const { return configuration_->sessionIdentifier; }
    double getAppSessionStartDate() const;
    bool enabled() const { return enabled_; }
    // Waits until the background and foreground blocks queued so far have run (the host, tests).
    static void waitForLifeCycleWork();

private:
    struct Observers;
    void observe();

    std::shared_ptr<UXAgentConfiguration> configuration_;
    UXText crashCollectorAddress_;
    bool captureNetworkStackTraces_ = false;
    bool enabled_ = true;
    double appSessionStartDate_ = 0;        // seconds since 1970
    double appLastBackgrounded_ = 0;        // monotonic ns
    std::unique_ptr<Observers> observers_;
};
