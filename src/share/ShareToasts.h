// Where the share engine's toasts go: a presenter that the share screens install at start, as the
// common views own the toasts; without one a toast is only logged.
#pragma once

#include <functional>
#include <string>

enum class ShareToastKind {
    OK,            // the success toast over the main window
    Fail,          // the failure toast over the main window
    Bottom,        // a plain text at the bottom of the main window, 1 s
    BottomLong,    // the same for 2 s
    OKLong,        // the success toast for 3 s
    BottomOfRoot,  // a plain text at the bottom of the root view controller's view, 1 s
};

using ShareToastPresenter = std::function<void(ShareToastKind kind, const std::string& text)>;

// Thread-safe; an empty presenter removes it.
void setShareToastPresenter(ShareToastPresenter presenter);
// Call on the main thread.
void showShareToast(ShareToastKind kind, const std::string& text);
