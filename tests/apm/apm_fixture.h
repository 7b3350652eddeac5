// A fresh sandbox, manual clock and agent state per test, with the performance collector on loopback
// and the agent pointed at it. The agent, once made, lives for its process as in the app: each test
// of this binary runs in a process of its own, which starts as a launch finds it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "apm/Core/APMUtil.h"
#include "apm/Core/HttpRecords.h"
#include "apm/Core/URLRequestReporter.h"
#include "apm/Core/Vigil.h"
#include "apm/Core/VigilLoadHooks.h"
#include "apm/Core/VigilUIEventTrace.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/reachability.h"
#include "server/performance_collector.h"
#include "support/clock_fixture.h"
#include "support/own_process.h"
#include "support/sandbox_fixture.h"

namespace apmtest {

inline const bool kEachTestInItsOwnProcess = testsupport::runEachTestInItsOwnProcess();

// The reporter's and the hooks' state as a launch finds it.
inline void resetAgent() {
    vigilRemoveLoadTimeHooks();
    URLRequestReporter::instance().reset();
    VigilUIEventTrace::single().clear();
    APMUtil::reset();
}

class ApmFixture : public testsupport::ClockFixture {
protected:
    using Collector = emu::PerformanceCollector;

    void SetUp() override {
        ClockFixture::SetUp();
        sandbox_.emplace();
        platform::Reachability::reset();
        resetAgent();
        ASSERT_TRUE(collector_.start());
        APMUtil::setAPMServerHost(collector_.url());
    }

    void TearDown() override {
        // Answers still on their way reach the main loop before the next test's state exists.
        runMainUntil(answersSettled, 5);
        resetAgent();
        collector_.stop();
        platform::Reachability::reset();
        sandbox_.reset();
        ClockFixture::TearDown();
    }

    // Connects with the given configuration answer (also the answer of any later connect, such as
    // the one of an agent a record creates) and waits for the completion.
    bool connect(const std::string& configuration) {
        collector_.setAnswer(Collector::kConnectPath, {200, configuration});
        std::optional<bool> done;
        URLRequestReporter::instance().sendConnectWithCompleteBlock([&](bool ok) { done = ok; });
        return runMainUntil([&] { return done.has_value(); }) && *done;
    }

    // Creates the agent (capture registered, hooks on) and waits for its own connect.
    bool startAgent(const std::string& configuration) {
        collector_.setAnswer(Collector::kConnectPath, {200, configuration});
        Vigil::instance();
        return runMainUntil([] {
            return URLRequestReporter::instance().harvestStatus() == URLRequestReporter::kConnected && answersSettled();
        });
    }

    // Runs the main loop until the path has seen `count` requests and their answers have been handled.
    bool waitForRequests(const char* path, int count) {
        return runMainUntil([&] { return collector_.requestCount(path) >= count && answersSettled(); });
    }

    // No exchange runs and every collector answer has reached its block on the main thread.
    static bool answersSettled() { return platform::http::exchangesInFlight() == 0 && APMHttpConn::answersPending() == 0; }

    std::optional<TemporarySandbox> sandbox_;
    Collector collector_;
};

}  // namespace apmtest
