// A blocking wait panel: it dims the area of the view it was built for and shows, centred, a black
// box with a title, a spinner and a close button. The owner adds it over its view, sets the title
// and the close action, and takes it away with closeHub(). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace platform::ui {
class ActivityIndicatorView;
class Button;
class Label;
}  // namespace platform::ui

class WaitHub : public platform::ui::View {
public:
    static constexpr double kBoxWidth = 180;
    static constexpr double kBoxHeight = 50;

    // The panel over the view's bounds, as measured now; the caller adds it to the view.
    explicit WaitHub(const platform::ui::View& view);
    // A plain view of that frame, without the panel's contents.
    explicit WaitHub(const platform::Rect& frame);
    ~WaitHub() override;

    void setTitleText(std::string text);
    // The close button sends the action to the target (held weakly) when touched up inside.
    void addTarget(const std::shared_ptr<platform::Object>& target, std::string action,
                   std::function<void()> handler);
    // 0 starts the spinner, 1 stops it; other values do nothing.
    void setMode(std::int32_t mode);
    // Stops the spinner and takes the panel off its superview.
    void closeHub();

    void layoutSubviews() override;
    // Layout hooks for the status bar's portrait and landscape orientations.
    virtual void setVerticalFrame() {}
    virtual void setHorizontalFrame() {}

    std::shared_ptr<platform::ui::Label> titleLabel;
    std::shared_ptr<platform::ui::ActivityIndicatorView> activityIndicator;
    std::shared_ptr<platform::ui::Button> closeBtn;
};
