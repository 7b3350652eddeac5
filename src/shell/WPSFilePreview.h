// Stand-in of the office-app hand-off as the application delegate uses it: the product's
// registration (registration key, local port 3121) and the background notice on phones, both
// recorded for the host and tests. Main thread.
#pragma once

#include <string>

class WPSFilePreview {
public:
    static constexpr int kLocalPort = 3121;

    static WPSFilePreview& instance();

    void initWPSFunction();
    bool isRegistered() const { return registered_; }
    int backgroundNotices() const { return backgroundNotices_; }
    // On phones the office-app SDK hears that the application went to the background.
    void didEnterBackground();

    WPSFilePreview(const WPSFilePreview&) = delete;
    WPSFilePreview& operator=(const WPSFilePreview&) = delete;

private:
    WPSFilePreview() = default;
    bool registered_ = false;
    int backgroundNotices_ = 0;
};
