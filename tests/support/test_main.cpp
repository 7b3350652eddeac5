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
    ::testing::InitGoogleTest(&argc, argv);
    if (testsupport::wantsOwnProcesses()) return testsupport::runInOwnProcesses();
    platform::RunLoop::main();   // binds the main run loop to this thread
    const int result = RUN_ALL_TESTS();
    // The exit's flushes write into the last home; run now, what they make again is removed too.
    platform::runExitFlushes();
    removeTemporaryHomesMadeAgain();
    return result;
}
