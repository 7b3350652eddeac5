// UI objects belong to the main thread: debug builds stop at the first touch from another thread.
#pragma once

#include <cassert>

#include "platform/foundation/run_loop.h"

#define CV_ASSERT_MAIN_THREAD() \
    assert(::platform::RunLoop::isMainThread() && "UI objects belong to the main thread")
