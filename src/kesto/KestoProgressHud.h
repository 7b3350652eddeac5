// The older generation of the kit's toasts and progress HUD: toasts stack on a view, sit centred
// both ways, hide 2.0 s after their show animation ends; a progress HUD stays until the caller
// dismisses it. The HUD takes the touches on its area. Interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kesto/KestoUEDProgressHud.h"
#include "platform/ui/animation.h"
#include "platform/ui/view.h"

namespace platform::ui {
class ActivityIndicatorView;
class ImageView;
class Label;
}  // namespace platform::ui

class KestoProgressHud : public platform::ui::View, public KestoProgress, public platform::ui::AnimationDelegate {
public:
    using Completion = std::function<void()>;

    static constexpr const char* kShowAnimationKey = "kShowAnimationKey";
    static constexpr const char* kHideAnimationKey = "kHideAnimationKey";

    explicit KestoProgressHud(const platform::Rect& frame);
    ~KestoProgressHud() override;

    // A spinning indicator with the text; it stays until dismissWithCompletion().
    std::shared_ptr<KestoProgressHud> showProgress(const std::string& text, const std::shared_ptr<platform::ui::View>& view);
    void showToast(const std::string& text, const std::shared_ptr<platform::ui::View>& view, Completion completion);
    void showOKToast(const std::string& text, const std::shared_ptr<platform::ui::View>& view, Completion completion);
    void showFailToast(const std::string& text, const std::shared_ptr<platform::ui::View>& view, Completion completion);
    // Replaces the callback and starts hiding.
    void dismissWithCompletion(Completion completion) override;

    void layoutSubviews() override;
    void showInParentView(const std::shared_ptr<platform::ui::View>& view);
    void hideInParentView();
    static std::shared_ptr<platform::ui::Animation> hideAnimationGroup();
    void animationDidStop(const std::shared_ptr<platform::ui::Animation>& animation, bool finished) override;

    bool isProgress() const { return isProgress_; }
    const std::shared_ptr<platform::ui::View>& containerView() const { return containerView_; }
    const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::ui::ImageView>& indicatorIcon() const { return indicatorIcon_; }
    const std::shared_ptr<platform::ui::ActivityIndicatorView>& indicatorView() const { return indicatorView_; }

private:
    void showToastWithIcon(const char* icon, const std::string& text, const std::shared_ptr<platform::ui::View>& view,
                           Completion completion);
    std::shared_ptr<AnimationDelegate> asDelegate();

    // As attached to the layers; weak, as the attached animations hold the HUD as their delegate.
    std::weak_ptr<platform::ui::Animation> showAnimation_;
    std::weak_ptr<platform::ui::Animation> hideAnimation_;
    bool isProgress_ = false;
    Completion completion_;
    std::shared_ptr<platform::ui::View> containerView_;
    std::shared_ptr<platform::ui::View> containerBgView_;
    std::shared_ptr<platform::ui::Label> titleLabel_;
    std::shared_ptr<platform::ui::ImageView> indicatorIcon_;
    std::shared_ptr<platform::ui::ActivityIndicatorView> indicatorView_;
};

// Entry points of the older generation; every call makes a new HUD over the view.
class KestoProgressHudManager {
public:
    KestoProgressHudManager() = delete;

    using Completion = KestoProgressHud::Completion;

    static std::shared_ptr<KestoProgress> showProgress(const std::string& text,
                                                       const std::shared_ptr<platform::ui::View>& view);
    static void showToast(const std::string& text, const std::shared_ptr<platform::ui::View>& view, Completion completion);
    static void showOKToast(const std::string& text, const std::shared_ptr<platform::ui::View>& view,
                            Completion completion);
    static void showFailToast(const std::string& text, const std::shared_ptr<platform::ui::View>& view,
                              Completion completion);
};
