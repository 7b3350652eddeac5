// UI objects belong to the main thread: debug builds stop at the first touch from another thread,
// printing the stack that touched it.
#pragma once

#include <cassert>
#include <cstdio>
#include <cstdlib>

#include "platform/foundation/run_loop.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define CV_UI_SANITIZED_STACK 1
#endif
#endif
#if defined(CV_UI_SANITIZED_STACK)
#include <sanitizer/common_interface_defs.h>
#else
#include <execinfo.h>
#endif

namespace platform::ui::detail {

[[noreturn]] inline void touchedOffMainThread(const char* file, int line) {
    std::fprintf(stderr, "%s:%d: UI objects belong to the main thread; touched from another one:\n", file, line);
#if defined(CV_UI_SANITIZED_STACK)
    __sanitizer_print_stack_trace();
#else
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), 2);
#endif
    std::abort();
}

}  // namespace platform::ui::detail

#ifdef NDEBUG
#define CV_ASSERT_MAIN_THREAD() ((void)0)
#else
#define CV_ASSERT_MAIN_THREAD()                                                                 \
    (::platform::RunLoop::isMainThread() ? (void)0                                             \
                                         : ::platform::ui::detail::touchedOffMainThread(__FILE__, __LINE__))
#endif
