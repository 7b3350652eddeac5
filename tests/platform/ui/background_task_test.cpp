// Background tasks on the clock: the time granted from the background entry, expiry handlers for
// tasks still open when it runs out, and tasks ended in time.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <thread>

#include "platform/foundation/thread.h"
#include "platform/ui/application_delegate.h"
#include "ui_fixture.h"

using platform::ui::ApplicationLoop;

namespace {

// Answers the launch with success and overrides nothing else, so the test runs on the base
// delegate's behaviour.
class QuietDelegate : public platform::ui::ApplicationDelegate {
public:
    bool didFinishLaunching(const platform::Dictionary&) override { return true; }
};

class BackgroundTaskTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The loop is one shared instance, so this launch is paired with the reset in TearDown,
        // which comes before the base fixture's own teardown.
        ApplicationLoop::instance().launch(std::make_shared<QuietDelegate>());
    }
    void TearDown() override {
        ApplicationLoop::instance().reset();
        UiTest::TearDown();
    }
};

TEST_F(BackgroundTaskTest, OpenTasksExpireWhenTheBackgroundTimeRunsOut) {
    auto& app = ApplicationLoop::instance();
    EXPECT_EQ(app.backgroundTimeRemaining(), std::numeric_limits<double>::max());
    app.enterBackground();
    int expired = 0;
    const auto ended = app.beginBackgroundTask([&] { ++expired; });
    // Adding 10 rather than 1 tells the two handlers apart: 10 at the end means this one ran once
    // and the other did not, while 11 would mean that both ran.
    const auto open = app.beginBackgroundTask([&] { expired += 10; });
    EXPECT_NE(ended, open);
    advanceAndRun(100);
    EXPECT_DOUBLE_EQ(app.backgroundTimeRemaining(), ApplicationLoop::kBackgroundTime - 100);
    app.endBackgroundTask(ended);
    // Together with the 100 above this makes 180 on the clock, enough to bring the remaining time
    // down to 0.
    advanceAndRun(80);
    EXPECT_EQ(expired, 10);
    EXPECT_EQ(app.backgroundTimeRemaining(), 0);

    // Back in the foreground nothing expires and the time is unlimited again.
    app.enterForeground();
    app.endBackgroundTask(open);
    const auto later = app.beginBackgroundTask([&] { ++expired; });
    advanceAndRun(400);
    EXPECT_EQ(expired, 10);
    EXPECT_EQ(app.backgroundTimeRemaining(), std::numeric_limits<double>::max());
    app.endBackgroundTask(later);
    EXPECT_EQ(app.openBackgroundTasks(), 0u);
}

TEST(ThreadKernelIdTest, EachThreadHasItsOwnKernelId) {
    const auto mine = platform::Thread::currentKernelId();
    std::uint32_t other = 0;
    // Joining before the checks makes the write to the captured local visible here and keeps the
    // lambda from outliving it.
    std::thread([&] { other = platform::Thread::currentKernelId(); }).join();
    EXPECT_NE(mine, 0u);
    EXPECT_NE(other, 0u);
    EXPECT_NE(mine, other);
    EXPECT_EQ(platform::Thread::currentKernelId(), mine);
}

}  // namespace
