// The tests' main: the test thread is the main thread of the platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "platform/foundation/run_loop.h"
#include "support/own_process.h"

int main(int argc, char** argv) {
    // The expected dates and times are written in UTC, whatever zone the machine is set to.
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    ::testing::InitGoogleTest(&argc, argv);
    if (testsupport::wantsOwnProcesses()) return testsupport::runInOwnProcesses();
    platform::RunLoop::main();   // binds the main run loop to this thread
    return RUN_ALL_TESTS();
}
