/*
 * Keeps one replaceable callback behind a mutex and runs it on request; with none installed the
 * request does nothing.
 */
#include "account/ImagePreLoadSignOut.h"

#include <mutex>

namespace image_preload_signout {
namespace {

struct IpsHook {
    std::mutex mutex;
    std::function<void()> work;
};

IpsHook& ipsHook() {
    static auto* const hook = new IpsHook;   // never destroyed
    return *hook;
}

}  // namespace

void setClearAll(std::function<void()> work) {
    std::lock_guard lock(ipsHook().mutex);
    ipsHook().work = std::move(work);
}

void clearAll() {
    std::function<void()> work;
    {
        // Copied under the lock and run outside it, so the work may call setClearAll() without
        // deadlocking.
        std::lock_guard lock(ipsHook().mutex);
        work = ipsHook().work;
    }
    if (work) work();
}

}  // namespace image_preload_signout
