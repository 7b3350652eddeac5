// Upload and download engines against the loopback emulator: a temporary sandbox, a manual clock,
// the demo account signed in (session and user record), and helpers to wait on the main loop.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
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
#include "support/work_under_way.h"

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

    // Advances the clock once no request is under way, so that the idle time-outs, which run on the
    // clock, never fire on a request that is merely slow. While the emulator holds a request for the
    // test, the clock moves on all the same, by at most 10 s in all (requests time out after 30 s
    // without a byte on that clock).
    void advanceWhenIdle(double seconds) {
        const auto mayMove = [&] {
            if (platform::http::exchangesInFlight() == 0) {
                movedWhileHeld_ = 0;
                return true;
            }
            return movedWhileHeld_ + seconds <= 10 && emulatorHoldsARequest();
        };
        EXPECT_TRUE(runMainUntil(mayMove)) << "a request still out after the hang limit";
        if (platform::http::exchangesInFlight() > 0) movedWhileHeld_ += seconds;
        advanceAndRun(seconds);
    }

    // Whether the emulator holds back the answer to a request it has logged (holdAnswers).
    bool emulatorHoldsARequest() const {
        std::set<std::string> paths;
        for (const auto& request : emulator_->requestLog()) paths.insert(request.path);
        return std::any_of(paths.begin(), paths.end(),
                           [&](const std::string& path) { return !emulator_->heldRequests(path).empty(); });
    }

    const std::string& home() const { return sandbox_->home(); }
    emu::Emulator& emulator() { return *emulator_; }

private:
    std::optional<TemporarySandbox> sandbox_;
    std::unique_ptr<emu::Emulator> emulator_;
    double movedWhileHeld_ = 0;   // clock moved on by advanceWhenIdle while a held request was out
};

}  // namespace transfertest
