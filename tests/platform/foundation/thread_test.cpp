#include "platform/foundation/thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/foundation/run_loop.h"

namespace {

using platform::RunLoop;
using platform::Thread;

std::string osNameOfCurrentThread() {
    char buffer[16] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    return buffer;
}

TEST(ThreadTest, KeepsTheFullNameAndCutsTheOsNameTo15BytesOnACharacterBoundary) {
    struct Case {
        std::string name;
        std::string osName;
    };
    const std::vector<Case> cases = {
        {"CLWorkingThread", "CLWorkingThread"},
        {"FileSystemHelper", "FileSystemHelpe"},
        {"SplashImageManager", "SplashImageMana"},
        {"ABCDEFGHIJKLMN\xC3\xA9tail", "ABCDEFGHIJKLMN"},   // a two-byte character across byte 15
        {"", ""},
    };
    for (const auto& c : cases) {
        auto thread = Thread::start(c.name);
        EXPECT_EQ(thread->name(), c.name);
        std::string fullName;
        std::string osName;
        thread->perform([&] {
            fullName = Thread::currentName();
            osName = osNameOfCurrentThread();
        }, true);
        EXPECT_EQ(fullName, c.name.empty() ? osName : c.name);
        EXPECT_EQ(osName, c.osName) << c.name;
    }
}

TEST(ThreadTest, PerformRunsCallsInOrderOnTheThreadAndCanWait) {
    auto thread = Thread::start("performer");
    std::vector<int> done;   // touched on the thread only until the waiting call returns
    bool allOnThread = true;
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(thread->perform([&, i] {
            allOnThread = allOnThread && thread->isCurrent() && Thread::current() == thread;
            done.push_back(i);
        }));
    }
    std::size_t countSeenByWait = 0;
    EXPECT_TRUE(thread->perform([&] { countSeenByWait = done.size(); }, true));
    EXPECT_EQ(countSeenByWait, 100u);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_TRUE(allOnThread);
    EXPECT_FALSE(thread->isCurrent());
    EXPECT_EQ(Thread::current(), nullptr);
}

TEST(ThreadTest, WaitingPerformOnTheThreadItselfRunsInPlace) {
    auto thread = Thread::start("self-performer");
    std::vector<std::string> log;
    thread->perform([&] {
        log.push_back("outer start");
        thread->perform([&] { log.push_back("in place"); }, true);
        log.push_back("outer end");
    }, true);
    EXPECT_EQ(log, (std::vector<std::string>{"outer start", "in place", "outer end"}));
}

TEST(ThreadTest, CancelEndsTheLoopAndLaterPerformsAreRefused) {
    auto thread = Thread::start("cancelled");
    EXPECT_FALSE(thread->isCancelled());
    thread->cancel();
    EXPECT_TRUE(thread->isCancelled());
    thread->join();
    bool ran = false;
    EXPECT_FALSE(thread->perform([&] { ran = true; }));
    EXPECT_FALSE(thread->perform([&] { ran = true; }, true));   // refused, does not hang
    EXPECT_FALSE(ran);
}

TEST(ThreadTest, CustomBodyRunsOnTheNamedThread) {
    std::string seenName;
    bool cancelledSeen = false;
    auto thread = Thread::start("custom-body", [&] {
        seenName = Thread::currentName();
        auto self = Thread::current();
        while (!self->isCancelled()) RunLoop::current().runOnce(std::numeric_limits<double>::infinity());
        cancelledSeen = true;
    });
    thread->cancel();
    thread->join();
    EXPECT_EQ(seenName, "custom-body");
    EXPECT_TRUE(cancelledSeen);
}

TEST(ThreadTest, DroppingTheLastReferenceCancelsAndJoins) {
    auto thread = Thread::start("dropped");
    std::shared_ptr<RunLoop> loop;
    thread->perform([&] { loop = RunLoop::currentShared(); }, true);
    thread.reset();
    EXPECT_FALSE(loop->post([] {}));   // the thread has ended
}

}  // namespace
