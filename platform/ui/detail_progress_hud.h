// The progress overlay with a detail text in a smaller font below its label, and a countdown
// helper: showWhileCounting() shows it, runs a step once a second on the main run loop (so on the
// platform clock), then hides it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/progress_hud.h"

namespace platform {
class Timer;
}

namespace platform::ui {

class DetailProgressHUD : public ProgressHUD {
public:
    explicit DetailProgressHUD(const std::shared_ptr<View>& view);
    ~DetailProgressHUD() override;

    const std::string& detailsLabelText() const;
    void setDetailsLabelText(std::string text);
    const std::shared_ptr<Label>& detailsLabel() const { return details_; }

    // Shows the overlay, calls `step(i)` for i = 0 .. steps-1 one second apart (the first at
    // once), and hides it (animated) one second after the last step.
    void showWhileCounting(std::int64_t steps, std::function<void(std::int64_t)> step, bool animated);

    void layoutSubviews() override;

private:
    void tick();

    std::shared_ptr<Label> details_;
    std::shared_ptr<Timer> countTimer_;
    std::function<void(std::int64_t)> step_;
    std::int64_t steps_ = 0;
    std::int64_t next_ = 0;
    bool animated_ = false;
};

}  // namespace platform::ui
