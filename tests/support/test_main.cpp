// The tests' main: the test thread is the main thread of the platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/foundation/exit_flush.h"
#include "platform/foundation/run_loop.h"
#include "support/own_process.h"
#include "support/sandbox_fixture.h"

int main(int argc, char** argv) {
    // The expected dates and times are written in UTC, whatever zone the machine is set to.
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // Nothing a test asks goes beyond this machine, a name lookup included: a request to any other
    // host goes to a proxy that is not there and fails at once, unlooked-up. This machine's own
    // addresses (loopback, which never takes a proxy, and the casting sandbox's pair) are reached
    // directly.
    ::setenv("all_proxy", "http://127.0.0.1:9", 1);
    ::setenv("no_proxy", "localhost,127.0.0.0/8,::1,10.231.0.0/24", 1);
    ::testing::InitGoogleTest(&argc, argv);
    if (testsupport::wantsOwnProcesses()) return testsupport::runInOwnProcesses();
    platform::RunLoop::main();   // binds the main run loop to this thread
    const int result = RUN_ALL_TESTS();
    // The exit's flushes write into the last home; run now, what they make again is removed too.
    platform::runExitFlushes();
    removeTemporaryHomesMadeAgain();
    return result;
}
