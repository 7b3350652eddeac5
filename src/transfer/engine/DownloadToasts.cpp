/*
 * Keeps one process-wide presenter behind a mutex and passes it the engine's toasts, or prints
 * them to stderr when none is installed.
 */
#include "transfer/engine/DownloadToasts.h"

#include <cstdio>
#include <mutex>

namespace {

std::mutex& presenterMutex() {
    static auto* const mutex = new std::mutex;   // never destroyed
    return *mutex;
}

DownloadToastPresenter& presenter() {
    static auto* const presenter = new DownloadToastPresenter;   // never destroyed
    return *presenter;
}

}  // namespace

void setDownloadToastPresenter(DownloadToastPresenter newPresenter) {
    std::lock_guard lock(presenterMutex());
    presenter() = std::move(newPresenter);
}

void showDownloadToast(DownloadToastKind kind, const std::string& text) {
    DownloadToastPresenter current;
    {
        // Only the copy is made under the lock, so a presenter may install another one without
        // deadlocking.
        std::lock_guard lock(presenterMutex());
        current = presenter();
    }
    if (current)
        current(kind, text);
    else
        std::fprintf(stderr, "toast: %s\n", text.c_str());
}
