// A fresh sandbox, keychain and agent state per test, with the analytics collector on loopback and
// the agent pointed at it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/crypto/keychain.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/plist.h"
#include "platform/net/reachability.h"
#include "server/analytics_collector.h"
#include "support/hang_guard.h"
#include "support/sandbox_fixture.h"
#include "ux/ApiManager.h"
#include "ux/Harvester/UXHarvestController.h"
#include "ux/ApplicationUtil.h"
#include "ux/UXAgentInternal.h"
#include "ux/UXEVeltoUtil.h"
#include "ux/UXURLConnectionTrace.h"
#include "ux/UedApplicationData.h"
#include "ux/UxUncaughtExceptionHandler.h"
#include "ux/Utilities/UXLogger.h"
#include "support/keychain_support.h"
#include "support/own_process.h"

namespace uxtest {

// The facade's switches as a launch finds them.
inline void launchSwitches() {
    ApplicationUtil::setIsUxRunning(false);
    ApplicationUtil::setIsUXLogEnable(false);
    ApplicationUtil::setIsInstallUncaughtExceptionHandler(true);
    ApplicationUtil::setUXURLConnectionTrace(false);
}

// The agent is made once per process and keeps what it installs for the process (wrappers in the
// platform's classes, the crash registration, its feature flags): each test of this binary runs in
// a process of its own, which starts as a launch finds it.
inline const bool kEachTestInItsOwnProcess = testsupport::runEachTestInItsOwnProcess();

// The switches and session state as a launch finds them.
inline void resetAgent() {
    launchSwitches();
    UedApplicationData::getInstance() = UedApplicationData();
    UXEVeltoUtil::setEVeltocnAppKey(std::nullopt);
    UXLogger::clearRecentLines();
}

// The agent's engines stopped at a test's end, before its sandbox goes: no harvest or measurement
// runs on while the process ends.
inline void stopAgentEngines() {
    UXAgentInternal::waitForLifeCycleWork();
    UXAgentInternal::stopUXRunLoop();
    UXHarvestController::waitForHarvesterQueue();
    UXHarvestController::deinitialize();
    UXHarvestController::waitForHarvesterQueue();
}

// Polls until the condition holds (the agent's replies arrive on threads of their own).
inline bool waitFor(const std::function<bool()>& condition) { return testsupport::pollUntil(condition); }

// The bundle's "metaData" resource.
inline platform::Dictionary bundleMetaData() {
    const auto path = platform::Bundle::main().pathForResource("metaData", "plist");
    const auto value = path ? platform::plist::readFile(*path) : std::nullopt;
    return value && value->isDictionary() ? value->dictionary() : platform::Dictionary();
}

class AgentFixture : public ::testing::Test {
protected:
    static constexpr const char* kSession = "/api/appReportRest/getSession";
    static constexpr const char* kCustomEvents = "/api/appReportRest/customEvent";
    static constexpr const char* kErrors = "/api/appReportRest/errorReport";
    static constexpr const char* kHttp = "/api/appReportRest/httpRecord";
    static constexpr const char* kPages = "/api/appReportRest/userBehavior";

    void SetUp() override {
        sandbox_.emplace();
        testsupport::clearKeychain();
        platform::Reachability::reset();
        resetAgent();
        collector_.setTripleDesIv(platform::Bundle::main().objectForInfoDictionaryKey("UXTripleDESIV").toText());
        ASSERT_TRUE(collector_.start());
        ApiManager::setCollectorUrl(collector_.url());
    }

    void TearDown() override {
        stopAgentEngines();
        resetAgent();
        ApiManager::setCollectorUrl({});
        collector_.stop();
        platform::Reachability::reset();
        testsupport::clearKeychain();
        sandbox_.reset();
    }

    // The product key file as the launch copies it from the bundle.
    void writeProductKey() {
        const auto meta = bundleMetaData();
        ASSERT_TRUE(UXEVeltoUtil::writeMetaDataProductIdPublicKeyChannel(
            meta.at(UXEVeltoUtil::kAppId).toText(), meta.at(UXEVeltoUtil::kAppKey).toText(),
            meta.at(UXEVeltoUtil::kAppChannel).toText()));
    }

    // Sends a handshake and waits for its reply to be handled.
    void handshake() {
        const int before = ApiManager::handshakesAnswered();
        ApiManager::getSession();
        ASSERT_TRUE(waitFor([&] { return ApiManager::handshakesAnswered() > before; }));
    }

    // The agent object started: its harvester connected (it harvests only once a session exists).
    void startAgent() {
        UXAgentInternal::startWithApplicationToken(std::nullopt, std::nullopt, std::nullopt, false);
        UXHarvestController::waitForHarvesterQueue();
        ASSERT_TRUE(UXHarvestController::harvestController());
    }

    // A session as a successful handshake leaves it.
    void openSession() {
        writeProductKey();
        handshake();
        ASSERT_TRUE(UedApplicationData::getInstance().hasSession());
    }

    std::optional<TemporarySandbox> sandbox_;
    emu::AnalyticsCollector collector_;
};

// The TAB-separated columns of a line.
inline std::vector<std::string> columns(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

}  // namespace uxtest
