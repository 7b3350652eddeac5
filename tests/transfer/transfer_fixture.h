// Upload and download engines against the loopback emulator: a temporary sandbox, a manual clock,
// the demo account signed in (session and user record), and helpers to wait on the main loop.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "platform/foundation/run_loop.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "server/emulator.h"
#include "support/clock_fixture.h"
#include "support/emulator_client.h"
#include "support/sandbox_fixture.h"
#include "transfer/qos_support.h"
#include "transfer/settled_support.h"

namespace transfertest {

class EmulatorFixture : public testsupport::ClockFixture {
protected:
    void SetUp() override {
        ClockFixture::SetUp();
        sandbox_.emplace();
        emulator_ = testsupport::startEmulatorForClient(sandbox_->home() + "/emulator");
        ASSERT_TRUE(emulator_);
        const auto grant = emulator_->openSession("demo");
        ASSERT_TRUE(grant);
        APIUtil::setSessionKey(grant->sessionKey);
        APIUtil::setSessionSecret(grant->sessionSecret);
        auto user = std::make_shared<CARespUserInfo>();
        user->loginName = "demo";
        APIUtil::setUserInfo(user);
    }
    void TearDown() override {
        EXPECT_TRUE(endAcceleration(clock()));
        APIUtil::setSessionKey(std::nullopt);
        APIUtil::setSessionSecret(std::nullopt);
        APIUtil::setUserInfo(nullptr);
        platform::RunLoop::main().runUntilIdle();
        CloudAPI::instance().setServerUrl({});
        emulator_.reset();
        sandbox_.reset();
        ClockFixture::TearDown();
    }

    // Advances the clock so that the idle time-outs, which run on it, never fire on a request that
    // is merely slow (requests time out after 30 s without a byte on that clock): while requests are
    // under way the clock moves on by at most 10 s in all, and beyond that only once none is. A
    // request the emulator holds for the test thus lets the clock move on as far as that.
    void advanceWhenIdle(double seconds) {
        const auto noneOut = [] { return platform::http::exchangesInFlight() == 0; };
        if (!noneOut() && movedWhileOut_ + seconds > 10)
            EXPECT_TRUE(runMainUntil(noneOut)) << "a request still out after the hang limit";
        movedWhileOut_ = noneOut() ? 0 : movedWhileOut_ + seconds;
        advanceAndRun(seconds);
    }

    const std::string& home() const { return sandbox_->home(); }
    emu::Emulator& emulator() { return *emulator_; }

private:
    std::optional<TemporarySandbox> sandbox_;
    std::unique_ptr<emu::Emulator> emulator_;
    double movedWhileOut_ = 0;   // clock moved on by advanceWhenIdle since no request was last out
};

}  // namespace transfertest
