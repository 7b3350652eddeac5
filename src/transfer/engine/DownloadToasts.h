// Where the download engine's short toasts go until the common views take them: a presenter the
// application (or a test) installs; without one the toast is only logged.
#pragma once

#include <functional>
#include <string>

enum class DownloadToastKind { OK, Warning, Fail };

using DownloadToastPresenter = std::function<void(DownloadToastKind kind, const std::string& text)>;

// Thread-safe; an empty presenter removes it.
void setDownloadToastPresenter(DownloadToastPresenter presenter);
// On the main thread.
void showDownloadToast(DownloadToastKind kind, const std::string& text);
