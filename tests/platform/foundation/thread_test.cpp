/*
 * Tests the naming, task order and shutdown of Thread. Most tests start a thread, hand it lambdas
 * through perform and use the waiting form to bring results back, since that form returns after
 * the lambda has run. Names are checked both as Thread reports them and as the OS holds them,
 * because the two are cut at different lengths. Cancelling, joining and dropping the last
 * reference are tested for what later calls then return.
 */
#include "platform/foundation/thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/run_loop.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang announces the address sanitizer through __has_feature and GCC through the macro tested
// below. Either one makes the allocator hooks available.
#define CV_ALLOCATOR_HOOKS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CV_ALLOCATOR_HOOKS 1
#endif
#ifdef CV_ALLOCATOR_HOOKS
#include <sanitizer/allocator_interface.h>
#endif

namespace {

using platform::RunLoop;
using platform::Thread;

std::string osNameOfCurrentThread() {
    // Linux limits a thread name to 15 bytes and a terminating NUL, so 16 is enough.
    char buffer[16] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    return buffer;
}

// The full name is kept while the OS gets at most 15 bytes. In the fourth case the accented letter
// takes bytes 15 and 16, so a cut at 15 would split it and 14 bytes are kept.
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
        // A thread started without a name reports the OS name, so that is what the empty case is
        // compared with.
        EXPECT_EQ(fullName, c.name.empty() ? osName : c.name);
        EXPECT_EQ(osName, c.osName) << c.name;
    }
}

TEST(ThreadTest, KeepsUpTo255BytesOfTheGivenNameOnACharacterBoundary) {
    struct Case {
        std::string name;
        std::string kept;
    };
    const std::vector<Case> cases = {
        {std::string(255, 'a'), std::string(255, 'a')},
        {std::string(300, 'b'), std::string(255, 'b')},
        {std::string(254, 'c') + "\xC3\xA9tail", std::string(254, 'c')},   // a two-byte character across byte 255
    };
    for (const auto& c : cases) {
        auto thread = Thread::start(c.name);
        // The Thread object keeps the whole string, even 300 bytes. Only the name seen from inside
        // the thread is limited to 255.
        EXPECT_EQ(thread->name(), c.name);
        std::string fullName, givenName, osName;
        thread->perform([&] {
            fullName = Thread::currentName();
            givenName = Thread::currentGivenName();
            osName = osNameOfCurrentThread();
        }, true);
        // With 254 letters and a two-byte character the name would reach 256 bytes, so the
        // character is dropped whole and 254 remain.
        EXPECT_EQ(fullName, c.kept) << c.name.size();
        EXPECT_EQ(givenName, c.kept) << c.name.size();
        EXPECT_EQ(osName, c.name.substr(0, 15));
    }
}

#ifdef CV_ALLOCATOR_HOOKS
// The hook sees allocations of the whole process. Flag and counter belong to one thread each, so
// what other threads allocate meanwhile isn't counted.
thread_local bool countingAllocations = false;
thread_local int allocationsCounted = 0;
void countAllocation(const volatile void*, std::size_t) {
    if (countingAllocations) ++allocationsCounted;
}
void ignoreFree(const volatile void*) {}
#endif

// A name kept on the heap would be reported as leaked for a thread still running when the process exits.
TEST(ThreadTest, NamingAThreadTakesNoHeapMemory) {
#ifndef CV_ALLOCATOR_HOOKS
    GTEST_SKIP() << "needs the sanitizer's allocator hooks";
#else
    // Static, so the hooks are installed once even if the test is repeated in one process.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreFree) != 0;
    ASSERT_TRUE(hooked);
    const std::string first = "a queue name well past the fifteen bytes the OS keeps";
    const std::string second = std::string(300, 'q');
    // Starts at -1 so that a thread that never stored its count can't pass for one with zero
    // allocations.
    int counted = -1;
    std::string given;
    std::thread([&] {
        countingAllocations = true;
        // Sets a long name, then one over the 255-byte limit, then the first again. Both strings
        // were built before counting began.
        Thread::setCurrentName(first);
        Thread::setCurrentName(second);
        Thread::setCurrentName(first);
        countingAllocations = false;
        counted = allocationsCounted;
        // Read after counting has stopped, because building the returned string may itself
        // allocate.
        given = Thread::currentGivenName();
    }).join();
    EXPECT_EQ(counted, 0);
    EXPECT_EQ(given, first);
#endif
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
    // Queued behind the 100 calls that didn't wait, so on its return they have run and the vector
    // can be read from this thread.
    EXPECT_TRUE(thread->perform([&] { countSeenByWait = done.size(); }, true));
    EXPECT_EQ(countSeenByWait, 100u);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    EXPECT_TRUE(allOnThread);
    EXPECT_FALSE(thread->isCurrent());
    // The test's own thread wasn't started through Thread, so there is no current object for it.
    EXPECT_EQ(Thread::current(), nullptr);
}

TEST(ThreadTest, WaitingPerformOnTheThreadItselfRunsInPlace) {
    auto thread = Thread::start("self-performer");
    std::vector<std::string> log;
    thread->perform([&] {
        log.push_back("outer start");
        // Waiting for a queued call would block the thread that has to run it, so the call is made
        // at once, between the two outer entries.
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
    // Joining first makes sure the loop has ended, so the refusals below don't depend on timing.
    thread->join();
    bool ran = false;
    EXPECT_FALSE(thread->perform([&] { ran = true; }));
    EXPECT_FALSE(thread->perform([&] { ran = true; }, true));   // refused, does not hang
    EXPECT_FALSE(ran);
}

TEST(ThreadTest, CustomBodyRunsOnTheNamedThread) {
    std::string seenName;
    bool cancelledSeen = false;
    // A custom body takes the place of the thread's own loop and has to watch isCancelled itself.
    // Its wait has no limit, so cancel must also wake the loop, or join would hang.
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
    // Shared ownership keeps the loop object alive beyond its thread, so posting to it below is a
    // valid call that is refused.
    std::shared_ptr<RunLoop> loop;
    thread->perform([&] { loop = RunLoop::currentShared(); }, true);
    thread.reset();
    EXPECT_FALSE(loop->post([] {}));   // the thread has ended
}

}  // namespace
