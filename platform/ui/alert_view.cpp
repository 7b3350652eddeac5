#include "alert_view.h"

#include <algorithm>
#include <utility>

#include "platform/ui/main_thread.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace platform::ui {

namespace {

// The shown alerts, held until dismissed.
std::vector<std::shared_ptr<AlertView>>& shown() {
    static auto* alerts = new std::vector<std::shared_ptr<AlertView>>();
    return *alerts;
}

}  // namespace

CV_REGISTER_CLASS(AlertView, "UIAlertView", "UIView");

AlertView::AlertView(std::string title, std::string message, std::string cancelButtonTitle)
    : title_(std::move(title)), message_(std::move(message)), cancelButtonTitle_(std::move(cancelButtonTitle)) {}

AlertView::~AlertView() = default;

void AlertView::show() {
    CV_ASSERT_MAIN_THREAD();
    if (window_) return;
    window_ = std::make_shared<Window>(Screen::main().bounds());
    window_->setWindowLevel(Window::kLevelAlert);
    setFrame(window_->bounds());
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    window_->addSubview(std::static_pointer_cast<AlertView>(shared_from_this()));
    window_->makeKeyAndVisible();
    shown().push_back(std::static_pointer_cast<AlertView>(shared_from_this()));
}

void AlertView::dismiss() {
    CV_ASSERT_MAIN_THREAD();
    if (!window_) return;
    const auto keep = std::static_pointer_cast<AlertView>(shared_from_this());
    std::erase(shown(), keep);
    const auto window = std::exchange(window_, nullptr);
    removeFromSuperview();
    window->setHidden(true);
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() {
    CV_ASSERT_MAIN_THREAD();
    return shown();
}

}  // namespace platform::ui
