// Local authentication: why a policy cannot be evaluated, and a prompt answered by the person at
// the sensor, replying off the main thread with the outcome's code.
#include <gtest/gtest.h>

#include "support/hang_guard.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/device/local_auth.h"
#include "platform/foundation/run_loop.h"

namespace {

using platform::LocalAuthContext;
using platform::LocalAuthDevice;

// The simulated sensor is shared by all contexts, so its switches and any open prompt are reset on
// both sides of each test.
class LocalAuthTest : public ::testing::Test {
protected:
    void SetUp() override { LocalAuthDevice::shared().reset(); }
    void TearDown() override { LocalAuthDevice::shared().reset(); }

    // Carries one reply from the thread that delivers it to the waiting test. onMain starts as
    // true, so a reply that never arrived cannot pass the check that it came off the main thread.
    struct Outcome {
        std::mutex mutex;
        std::optional<std::int64_t> code;   // 0 for success
        bool onMain = true;
        // The answer once it came (999 when none came within the hang limit).
        std::int64_t take() {
            // 999 has to stay a code that no test expects, or a missing reply would look like an
            // answer.
            std::int64_t taken = 999;
            // The lock is taken anew for each poll and released in between, which lets the reply
            // get in to store its code.
            testsupport::pollUntil([&] {
                std::lock_guard lock(mutex);
                if (code) taken = *code;
                return code.has_value();
            });
            return taken;
        }
    };

    // The callback holds the outcome by reference, so the outcome must outlive the reply. Callers
    // ensure this by calling take() before it goes out of scope.
    static void evaluate(LocalAuthContext& context, Outcome& outcome) {
        context.evaluatePolicy(LocalAuthContext::kPolicyBiometrics, "请验证已有指纹",
                               [&outcome](bool success, const std::optional<platform::Error>& error) {
                                   std::lock_guard lock(outcome.mutex);
                                   // Written under the same lock as the code and before it, so
                                   // once take() has seen a code, onMain can be read without
                                   // locking.
                                   outcome.onMain = platform::RunLoop::isMainThread();
                                   // The error is dereferenced on every failure, so a failed reply
                                   // has to carry one.
                                   outcome.code = success ? 0 : error->code;
                               });
    }
};

TEST_F(LocalAuthTest, CanEvaluateSaysWhyNot) {
    struct Case {
        const char* name;
        bool hardware, enrolled, lockedOut;
        std::optional<std::int64_t> error;
    };
    // Each failing row has just one thing wrong, so its code can come from no other cause. An
    // empty error means the policy can be evaluated.
    const Case cases[] = {
        {"ready", true, true, false, std::nullopt},
        {"no sensor", false, true, false, LocalAuthContext::kNotAvailable},
        {"nothing enrolled", true, false, false, LocalAuthContext::kNotEnrolled},
        {"locked out", true, true, true, LocalAuthContext::kLockout},
    };
    (void)platform::RunLoop::main();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& device = LocalAuthDevice::shared();
        device.setHardware(c.hardware);
        device.setEnrolled(c.enrolled);
        device.setLockedOut(c.lockedOut);
        // A new error and a new context for each row keep one row's result from showing up in the
        // next.
        platform::Error error;
        LocalAuthContext context;
        EXPECT_EQ(context.canEvaluatePolicy(LocalAuthContext::kPolicyBiometrics, &error), !c.error);
        if (c.error) {
            EXPECT_EQ(error.code, *c.error);
            EXPECT_EQ(error.domain, LocalAuthContext::kErrorDomain);
            // Evaluating anyway replies at once with the same error and opens no prompt.
            Outcome outcome;
            evaluate(context, outcome);
            EXPECT_EQ(outcome.take(), *c.error);
            EXPECT_FALSE(device.pendingPrompt());
        }
    }
    LocalAuthContext context;
    // A caller that does not need the reason may pass nullptr for the error.
    EXPECT_FALSE(context.canEvaluatePolicy(2, nullptr));
}

TEST_F(LocalAuthTest, ThePromptRepliesOffTheMainThreadWithTheAnswer) {
    (void)platform::RunLoop::main();
    auto& device = LocalAuthDevice::shared();
    EXPECT_FALSE(device.answer(0));   // nothing open
    // The code given to answer() is the one the reply carries: 0 arrives as success, the others as
    // an error with that code.
    for (const std::int64_t code : {std::int64_t{0}, LocalAuthContext::kUserCancel, LocalAuthContext::kUserFallback,
                                    LocalAuthContext::kSystemCancel, LocalAuthContext::kAuthenticationFailed}) {
        SCOPED_TRACE(code);
        LocalAuthContext context;
        // Set before evaluating, because the prompt is inspected right after it opens and must
        // already show this title.
        context.setLocalizedFallbackTitle("验证登录密码");
        Outcome outcome;
        evaluate(context, outcome);
        // Read without polling: the prompt is open by the time evaluatePolicy returns, and only
        // the reply comes later.
        const auto prompt = device.pendingPrompt();
        ASSERT_TRUE(prompt);
        EXPECT_EQ(prompt->reason, "请验证已有指纹");
        EXPECT_EQ(prompt->fallbackTitle, std::optional<std::string>("验证登录密码"));
        ASSERT_TRUE(device.answer(code));
        EXPECT_EQ(outcome.take(), code);
        EXPECT_FALSE(outcome.onMain);
        // Answering closes the prompt. Were it left open, the next round's evaluation would have
        // to cancel it first.
        EXPECT_FALSE(device.pendingPrompt());
    }
}

// The two contexts share a device that holds one prompt at a time. Opening the second ends the
// first with kSystemCancel, and the later answer(0) goes to the second alone.
TEST_F(LocalAuthTest, ANewPromptCancelsTheOpenOne) {
    (void)platform::RunLoop::main();
    LocalAuthContext first, second;
    Outcome firstOutcome, secondOutcome;
    evaluate(first, firstOutcome);
    evaluate(second, secondOutcome);
    EXPECT_EQ(firstOutcome.take(), LocalAuthContext::kSystemCancel);
    ASSERT_TRUE(LocalAuthDevice::shared().answer(0));
    EXPECT_EQ(secondOutcome.take(), 0);
}

}  // namespace
