// The status bar's network-activity flag: whether the spinning indicator shows. Any thread.
#pragma once

namespace platform::ui {

class NetworkActivityIndicator {
public:
    NetworkActivityIndicator() = delete;
    static void setVisible(bool visible);
    static bool isVisible();
};

}  // namespace platform::ui
