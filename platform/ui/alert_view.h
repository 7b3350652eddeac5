// Alert views: a title and a message over everything on screen, shown in a window of their own at
// the alert level. The platform keeps each shown alert until it is dismissed and lists the alerts
// on screen. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view.h"

namespace platform::ui {

class AlertView : public View {
public:
    AlertView(std::string title, std::string message, std::string cancelButtonTitle);
    ~AlertView() override;

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    const std::string& cancelButtonTitle() const { return cancelButtonTitle_; }

    // Shows the alert above every window; showing a shown alert does nothing.
    void show();
    // Takes a shown alert off the screen.
    void dismiss();
    bool isVisible() const { return window_ != nullptr; }

    // The alerts on screen, in the order they were shown.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();

private:
    std::string title_;
    std::string message_;
    std::string cancelButtonTitle_;
    std::shared_ptr<Window> window_;   // while shown
};

}  // namespace platform::ui
