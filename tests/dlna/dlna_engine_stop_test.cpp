// The UPnP engine's stop against a search its media server is answering: the answer is scheduled on
// libupnp's timer before the timer ends, or not at all. test_dlna's link sends libupnp's own calls of
// TimerThreadSchedule and TimerThreadShutdown through the hooks below, which can hold a search's
// answer and see when the timer ends.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <utility>

#include "dlna_fixture.h"
#include "support/hang_guard.h"

namespace {

// What the hooks do while the test has them armed; unarmed, they pass every call on.
struct Timer {
    std::mutex mutex;
    std::condition_variable changed;
    bool armed = false;
    bool holdNext = false;   // the next answer scheduled waits in the hook
    bool holding = false;
    bool ended = false;      // TimerThreadShutdown has returned
    bool scheduledAfterEnd = false;
};

Timer& timer() {
    static auto* t = new Timer;
    return *t;
}

// How long a held answer waits for the timer to end. A stop that does not wait for the search ends
// the timer well within it; one that waits is let go on when it runs out.
constexpr std::chrono::seconds kHeld{3};

}  // namespace

extern "C" {
int __real_TimerThreadSchedule(void* timer, long when, int type, void* job, int duration, int* id);
int __real_TimerThreadShutdown(void* timer);

int __wrap_TimerThreadSchedule(void* t, long when, int type, void* job, int duration, int* id) {
    auto& hook = timer();
    std::unique_lock lock(hook.mutex);
    if (hook.armed && std::exchange(hook.holdNext, false)) {
        hook.holding = true;
        hook.changed.notify_all();
        // waits-check: allow (the time a stop that does not wait for this search takes to end the timer)
        hook.changed.wait_for(lock, kHeld, [&] { return hook.ended; });
        hook.holding = false;
    }
    // An event given to the ended timer would never be freed, nor its lock taken again.
    if (hook.armed && hook.ended) {
        hook.scheduledAfterEnd = true;
        return -1;
    }
    lock.unlock();
    return __real_TimerThreadSchedule(t, when, type, job, duration, id);
}

int __wrap_TimerThreadShutdown(void* t) {
    const int rc = __real_TimerThreadShutdown(t);
    std::lock_guard lock(timer().mutex);
    timer().ended = timer().armed;
    timer().changed.notify_all();
    return rc;
}
}

namespace dlnatest {

namespace {

// Sends a search for every device to the SSDP group on the test's interface (10.231.0.1).
void sendSearch() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    in_addr here{};
    ::inet_pton(AF_INET, "10.231.0.1", &here);
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &here, sizeof here);
    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_port = htons(1900);
    ::inet_pton(AF_INET, "239.255.255.250", &group.sin_addr);
    const char search[] =
        "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: 1\r\nST: ssdp:all\r\n\r\n";
    ::sendto(fd, search, sizeof search - 1, 0, reinterpret_cast<const sockaddr*>(&group), sizeof group);
    ::close(fd);
}

}  // namespace

class DlnaEngineStopTest : public DlnaFixture {};

TEST_F(DlnaEngineStopTest, ASearchAnsweredAsTheEngineStopsIsScheduledBeforeTheTimerEnds) {
    platform::upnp::Engine engine;
    engine.addDevice(std::make_shared<platform::upnp::FileMediaServer>(home(), "Stopping", true, "", 0));
    ASSERT_EQ(engine.start(), 0);
    auto& hook = timer();
    {
        std::unique_lock lock(hook.mutex);
        hook.armed = hook.holdNext = true;
        // A search datagram can be lost: sent again until one is being answered.
        const auto until = std::chrono::steady_clock::now() + testsupport::kHangLimit;
        while (!hook.holding && std::chrono::steady_clock::now() < until) {
            lock.unlock();
            sendSearch();
            lock.lock();
            // waits-check: allow (the time between two searches; the wait goes on to the hang limit)
            hook.changed.wait_for(lock, std::chrono::milliseconds(200), [&] { return hook.holding; });
        }
        ASSERT_TRUE(hook.holding) << "no search of the media server was answered";
    }
    // The answer is held in the hook while the engine stops.
    auto stopped = std::async(std::launch::async, [&] { engine.stop(); });
    ASSERT_EQ(stopped.wait_for(testsupport::kHangLimit), std::future_status::ready) << "the engine's stop hangs";
    std::lock_guard lock(hook.mutex);
    EXPECT_TRUE(hook.ended);
    EXPECT_FALSE(hook.scheduledAfterEnd) << "a search's answer was given to libupnp's timer after it ended";
    hook.armed = hook.holdNext = hook.ended = hook.scheduledAfterEnd = false;
}

}  // namespace dlnatest
