// Waiting on the main loop for work of the photo services' own threads, which wakes nothing there.
#pragma once

#include <functional>

#include "platform/foundation/run_loop.h"
#include "support/clock_fixture.h"

namespace timelinetest {

// Runs the main loop, waking it itself, until `pred` holds or 30 s of real time pass.
inline bool untilPosted(const std::function<bool()>& pred) {
    return testsupport::runMainUntil(
        [&] {
            platform::RunLoop::main().post([] {});
            return pred();
        },
        30);
}

}  // namespace timelinetest
