// A progress overlay with a text: a rounded dark panel in the middle of the view it covers, an
// indicator (a large spinner, or a custom view) above an optional text. It shows and hides with a
// fade on the platform clock, may hide after a delay, and tells its delegate once it has been
// hidden (then it may take itself out of its superview). Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace platform {
class Timer;
}

namespace platform::ui {

class ActivityIndicatorView;
class Label;
class ProgressHUD;

class ProgressHUDDelegate {
public:
    virtual ~ProgressHUDDelegate() = default;
    // The overlay has faded out and is hidden.
    virtual void hudWasHidden(ProgressHUD& hud) {}
};

class ProgressHUD : public View {
public:
    enum class Mode { Indeterminate, CustomView };

    static constexpr double kFadeDuration = 0.3;
    static constexpr double kMargin = 20;

    // Covers the view's bounds (not added to it).
    explicit ProgressHUD(const std::shared_ptr<View>& view);
    explicit ProgressHUD(const Rect& frame);
    ~ProgressHUD() override;

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    // Shown in place of the spinner in the custom-view mode.
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    const std::string& labelText() const;
    void setLabelText(std::string text);
    // Held weakly.
    std::shared_ptr<ProgressHUDDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ProgressHUDDelegate>& delegate) { delegate_ = delegate; }
    bool removeFromSuperViewOnHide() const { return removeFromSuperViewOnHide_; }
    void setRemoveFromSuperViewOnHide(bool remove) { removeFromSuperViewOnHide_ = remove; }

    // Shows the overlay (fading in when animated); a pending delayed hide is dropped.
    void show(bool animated);
    // Hides it (fading out when animated), then tells the delegate.
    void hide(bool animated);
    void hide(bool animated, double delay);
    // Showing, or fading out but not yet hidden.
    bool isShowing() const { return showing_; }

    const std::shared_ptr<ActivityIndicatorView>& indicator() const { return indicator_; }
    const std::shared_ptr<Label>& label() const { return label_; }
    const std::shared_ptr<View>& panel() const { return panel_; }

    void layoutSubviews() override;

private:
    void commonInit();
    void done();

    Mode mode_ = Mode::Indeterminate;
    std::shared_ptr<View> panel_;
    std::shared_ptr<ActivityIndicatorView> indicator_;
    std::shared_ptr<View> customView_;
    std::shared_ptr<Label> label_;
    std::weak_ptr<ProgressHUDDelegate> delegate_;
    std::shared_ptr<Timer> hideTimer_;
    bool removeFromSuperViewOnHide_ = false;
    bool showing_ = false;
    unsigned generation_ = 0;
};

}  // namespace platform::ui
