// Usage reporting against the loopback emulator: a temporary sandbox, a manual clock, the demo
// account signed in, and the report engines back to a fresh state before and after each test.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/interfaces.h"
#include "report/DataFlowReport.h"
#include "report/UserActionReport.h"
#include "server/emulator.h"
#include "support/clock_fixture.h"
#include "support/emulator_client.h"
#include "support/sandbox_fixture.h"
#include "ux/Harvester/UXHarvestController.h"
#include "ux/Harvester/UXHarvestable.h"
#include "ux/UXAgentInternal.h"
#include "ux/UedApplicationData.h"

namespace reporttest {

// Waits, in real time, until `pred` holds (work of other threads: the report workers, the API
// client); runs the main loop meanwhile. False after `limitSeconds`.
inline bool eventually(const std::function<bool()>& pred, double limitSeconds = testsupport::kHangLimitSeconds) {
    return testsupport::runMainUntil(pred, limitSeconds);
}

inline std::size_t countOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

class ReportFixture : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        sandbox_.emplace();
        emulator_ = testsupport::startEmulatorForClient(sandbox_->home() + "/emulator");
        ASSERT_TRUE(emulator_);
        signIn("demo");
        clearAppUserActions();
        // Named events reach the analytics agent only while it holds a session.
        UedApplicationData::getInstance().setSessionId("report-tests");
        // A harvester (not started) holds the events between harvests.
        UXHarvestController::initialize(std::make_shared<UXAgentConfiguration>());
    }
    void TearDown() override {
        clearAppUserActions();
        UXHarvestController::deinitialize();
        UedApplicationData::getInstance() = UedApplicationData();
        platform::NetworkInterfaces::setProvider({});
        APIUtil::setSessionKey(std::nullopt);
        APIUtil::setSessionSecret(std::nullopt);
        APIUtil::setUserInfo(nullptr);
        platform::RunLoop::main().runUntilIdle();
        CloudAPI::instance().setServerUrl({});
        emulator_.reset();
        sandbox_.reset();
        ClockFixture::TearDown();
    }

    // The app's user-action report as a sign-out leaves it: stopped, without actions gathered or
    // records open. It is never started here, so it holds no reply.
    static void clearAppUserActions() {
        auto& centre = UserActionReportCenter::instance();
        centre.stop();
        centre.drain();
        centre.clearReportData();
        ActionDataQueue::instance().drain();
        (void)UserActionReportManager::instance().pendingActions();   // the clear has run
    }

    void signIn(const std::string& loginName) {
        const auto grant = emulator_->openSession(loginName);
        ASSERT_TRUE(grant);
        APIUtil::setSessionKey(grant->sessionKey);
        APIUtil::setSessionSecret(grant->sessionSecret);
        auto user = std::make_shared<CARespUserInfo>();
        user->loginName = loginName;
        APIUtil::setUserInfo(user);
    }

    // Interface counters the platform reads: Wi-Fi sent, Wi-Fi received, cellular sent, cellular received.
    void setCounters(std::uint32_t wifiSent, std::uint32_t wifiReceived, std::uint32_t cellSent,
                     std::uint32_t cellReceived) {
        platform::NetworkInterfaces::setProvider([=] {
            std::vector<platform::NetworkInterface> list(2);
            list[0].name = "en0";
            list[0].bytesSent = wifiSent;
            list[0].bytesReceived = wifiReceived;
            list[1].name = "pdp_ip0";
            list[1].bytesSent = cellSent;
            list[1].bytesReceived = cellReceived;
            return std::optional(list);
        });
    }

    double monotonicSeconds() const { return static_cast<double>(platform::Clock::current().monotonicNanos()) / 1e9; }

    const std::string& home() const { return sandbox_->home(); }
    emu::Emulator& emulator() { return *emulator_; }

private:
    std::optional<TemporarySandbox> sandbox_;
    std::unique_ptr<emu::Emulator> emulator_;
};

}  // namespace reporttest
