// Toasts over a view (text only, or with an OK or fail icon) and the progress indicator. A toast
// pops in, stays 2.2 s, then fades and shrinks away (removed 0.4 s into hiding, when its callback
// runs); a newer toast on the same view replaces it at once. Toasts let touches through and are
// laid out again when the status-bar orientation changes. The progress indicator is the shared
// KestoLoading panel. Interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace platform {
class NotificationCenter;
}
namespace platform::ui {
class ImageView;
class Label;
class Animation;
}  // namespace platform::ui
class LoadingCircle;

class KestoUEDProgressHud : public platform::ui::View {
public:
    using Completion = std::function<void()>;

    // The tag by which a view's toast is found again.
    static constexpr std::int64_t kHudTag = 10000;
    static constexpr const char* kShowAnimationKey = "kShowAnimationKey";

    explicit KestoUEDProgressHud(const platform::Rect& frame);
    ~KestoUEDProgressHud() override;

    void showToast(const std::string& text, const std::shared_ptr<platform::ui::View>& view, Completion completion);
    void showOKToast(const std::string& text, const std::shared_ptr<platform::ui::View>& view, Completion completion);
    void showFailToast(const std::string& text, const std::shared_ptr<platform::ui::View>& view, Completion completion);
    // Replaces the callback and starts hiding now.
    void dismissWithCompletion(Completion completion);

    void setLayout();
    void showInParentView(const std::shared_ptr<platform::ui::View>& view);
    void hideInParentView();
    void hideSelf();
    static std::shared_ptr<platform::ui::Animation> showAnimationGroup();
    bool isLandscape() const;
    void registerForNotifications();
    void unregisterFromNotifications();

    const std::shared_ptr<platform::ui::View>& containerView() const { return containerView_; }
    const std::shared_ptr<platform::ui::View>& containerBgView() const { return containerBgView_; }
    const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<LoadingCircle>& indicatorView() const { return indicatorView_; }
    const std::shared_ptr<platform::ui::ImageView>& indicatorIcon() const { return indicatorIcon_; }

private:
    enum class Icon { None, OK, Fail };
    void showToastWithIcon(Icon icon, const std::string& text, const std::shared_ptr<platform::ui::View>& view,
                           Completion completion);

    Completion completion_;
    std::shared_ptr<platform::ui::View> containerView_;
    std::shared_ptr<platform::ui::View> containerBgView_;
    std::shared_ptr<platform::ui::Label> titleLabel_;
    std::shared_ptr<LoadingCircle> indicatorView_;
    std::shared_ptr<platform::ui::ImageView> indicatorIcon_;
    std::shared_ptr<void> orientationObserver_;
};

// Entry points for toasts and the progress indicator.
class KestoUEDProgressHudManager {
public:
    KestoUEDProgressHudManager() = delete;

    using Completion = KestoUEDProgressHud::Completion;

    // Replace the view's earlier toast (without its callback); a null view shows nothing.
    static void showToast(const std::string& text, const std::shared_ptr<platform::ui::View>& view, Completion completion);
    static void showOKToast(const std::string& text, const std::shared_ptr<platform::ui::View>& view,
                            Completion completion);
    static void showFailToast(const std::string& text, const std::shared_ptr<platform::ui::View>& view,
                              Completion completion);
    // The shared KestoLoading panel inside the view.
    static void showProgress(const std::string& text, const std::shared_ptr<platform::ui::View>& view);
    // Dismisses the shared KestoLoading panel, then runs the callback.
    static void dismissProgressWithcompletion(Completion completion);
};

// The toast operations with the receiving view as the target.
class KestoToast {
public:
    KestoToast() = delete;

    static void showToast(const std::shared_ptr<platform::ui::View>& view, const std::string& text,
                          KestoUEDProgressHud::Completion completion);
    static void showOKToast(const std::shared_ptr<platform::ui::View>& view, const std::string& text,
                            KestoUEDProgressHud::Completion completion);
    static void showFailToast(const std::shared_ptr<platform::ui::View>& view, const std::string& text,
                              KestoUEDProgressHud::Completion completion);
};

// A progress indicator the caller dismisses; its static operations are the progress operations
// with the receiving view as the target.
class KestoProgress {
public:
    virtual ~KestoProgress() = default;
    virtual void dismissWithCompletion(std::function<void()> completion) = 0;

    static void showProgress(const std::shared_ptr<platform::ui::View>& view, const std::string& text);
    // Dismisses the shared panel whatever view asks, then runs the callback.
    static void dismissWithCompletion(const std::shared_ptr<platform::ui::View>& view,
                                      KestoUEDProgressHud::Completion completion);
};
