/*
 * Keeps one process-wide toast presenter behind a mutex and passes toasts to it.
 */
#include "share/ShareToasts.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex& shareToastMutex() {
    static auto* const mutex = new std::mutex;   // never destroyed
    return *mutex;
}

ShareToastPresenter& shareToastPresenter() {
    static auto* const presenter = new ShareToastPresenter;   // never destroyed
    return *presenter;
}

}  // namespace

void setShareToastPresenter(ShareToastPresenter presenter) {
    std::lock_guard lock(shareToastMutex());
    shareToastPresenter() = std::move(presenter);
}

void showShareToast(ShareToastKind kind, const std::string& text) {
    ShareToastPresenter current;
    {
        // The presenter is copied here and called after the lock is released, so it may install
        // another presenter or show a toast without deadlock.
        std::lock_guard lock(shareToastMutex());
        current = shareToastPresenter();
    }
    if (current)
        current(kind, text);
    else
        std::fprintf(stderr, "toast: %s\n", text.c_str());
}
