// The spinner with one line of text that lies over a video while it loads or buffers, and shows
// the player screen's error texts: an error stops the spinner and puts the text in its place, with
// a line of what to do under it when there is one. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/view.h"

namespace platform::ui {
class BasicAnimation;
class ImageView;
class Label;
}  // namespace platform::ui

class VideoLoadingView : public platform::ui::View {
public:
    static constexpr const char* kAnimationKey = "CircleProgressAnimationKey";
    static constexpr double kWidth = 240, kHeight = 100;

    // From the layout "VideoLoadingView"; it turns at once.
    static std::shared_ptr<VideoLoadingView> create();
    VideoLoadingView();

    void awakeFromNib();
    // "正在加载..." at exactly 0, else "缓冲中 N%" with the whole percent.
    void setLoadingProgress(double progress);
    void showLoadingText(const std::string& text);
    // The error text, and under it what to do (nothing when empty).
    void showLoadingError(const std::string& text, const std::string& advice = {});
    void startProgressAnimation();
    void stopProgressAnimation();
    bool isAnimating() const { return animating_; }
    std::string tipsText() const;
    std::string adviceText() const;

    void setHidden(bool hidden) override;
    void willMoveToSuperview(platform::ui::View* newSuperview) override;

    std::weak_ptr<platform::ui::ImageView> loadingCycleView;
    std::weak_ptr<platform::ui::Label> tipsLabel;
    std::weak_ptr<platform::ui::Label> adviceLabel;

private:
    void showTips(const std::string& text, bool turning, const std::string& advice = {});

    std::shared_ptr<platform::ui::BasicAnimation> progCirAnim_;
    bool animating_ = false;
};
