// A minimal full-screen photo viewer over a window: a close button and pages that close the viewer
// on a single tap; no navigation bar, tool bar or operations. The owner adds its view to a window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/kits/photo_browser.h"

namespace platform::ui {
class Button;
}  // namespace platform::ui

class SimpleZoomingPhotoView : public platform::kits::PhotoZoomingView {
public:
    static constexpr const char* kClassName = "SimpleZoomingPhotoView";
    using PhotoZoomingView::PhotoZoomingView;
    std::string_view className() const override { return kClassName; }

protected:
    void zoomScalesForCurrentBounds() override;
    void zoomOnDoubleTap(platform::Point touch) override;
};

class SimplePhotoBrowser : public platform::kits::PhotoBrowser {
public:
    static constexpr double kFadeDuration = 0.3;
    using CloseCallback = std::function<void(std::uint64_t index)>;

    using PhotoBrowser::PhotoBrowser;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void addCloseBtn();
    std::shared_ptr<platform::ui::Button> closeBtn();
    void setCloseBtn(std::shared_ptr<platform::ui::Button> button) { closeBtn_ = std::move(button); }
    void dismissView();

    const CloseCallback& closeCallback() const { return closeCallback_; }
    void setCloseCallback(CloseCallback callback) { closeCallback_ = std::move(callback); }

    // Base steps replaced: a tap on the photo closes the viewer; the status bar stays hidden.
    void toggleControls() override { dismissView(); }
    bool presentingViewControllerPrefersStatusBarHidden() const override { return true; }
    std::shared_ptr<platform::kits::PhotoZoomingView> makePage() override;

private:
    CloseCallback closeCallback_;
    std::shared_ptr<platform::ui::Button> closeBtn_;
};
