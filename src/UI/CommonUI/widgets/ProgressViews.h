// Small progress views drawn or masked in code: a flat bar (and one in coloured parts), a rounded
// tinted bar animated in steps, a pie-masked picture, a button whose background is a progress bar
// with a travelling percentage tip, and a picture with a spinner until it is set. Interface thread
// only; their timers run on the main run loop.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/path.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/image_view.h"
#include "platform/ui/progress_view.h"
#include "platform/ui/view.h"

namespace platform::ui {
class Button;
}

class FBProgressView : public platform::ui::View {
public:
    explicit FBProgressView(const platform::Rect& frame = {});

    // Clamped to 0..1; the view draws from now on.
    void setProgress(float progress);
    float progress() const { return progress_; }
    // 3 red, 2 white, 1 light grey; others keep the colour.
    void setProgressViewStyle(int style);
    int progressViewStyle() const { return style_; }

    std::optional<platform::Color> color = platform::Color{0.3, 0.5, 0.6, 0.5};
    double lineWidth = 3;
    bool hidesUntilStart = true;
    std::optional<platform::Path> outlinePath;
    bool started() const { return started_; }

    void _createOutlinePath();
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;

protected:
    virtual void _drawProgressBar(platform::GraphicsContext& context);
    void markStarted() { started_ = true; }
    void setRawProgress(float progress) { progress_ = progress; }

private:
    float progress_ = 0;
    int style_ = 0;
    bool started_ = false;
};

class SubFBProgressView : public FBProgressView {
public:
    using FBProgressView::FBProgressView;
    using FBProgressView::setProgress;

    std::vector<platform::Color> componetColors;
    // One fraction of the whole width per colour.
    std::vector<double> componetPercents;

    // The parts cover the bar as their fractions say.
    void setProgress();

protected:
    void _drawProgressBar(platform::GraphicsContext& context) override;
};

class TintedProgressView : public platform::ui::ProgressView {
public:
    static constexpr double kStep = 0.01;

    // The track takes the background colour given at creation (the view's own is made clear).
    explicit TintedProgressView(platform::ui::ProgressViewStyle style = platform::ui::ProgressViewStyle::Default,
                                std::optional<platform::Color> backgroundColor = std::nullopt);
    ~TintedProgressView() override;

    // Animated: steps of 0.01 every 0.01 s towards the target.
    void setProgress(double progress, bool animated);
    void moveProgress();
    void setTintColor(platform::Color color) { tint_ = color; }
    bool isAnimating() const { return timer_ != nullptr; }

    double cornerRadius = 5;
    std::optional<platform::Color> borderColor;
    bool bLinearGradient = true;
    bool bBorder = true;
    bool bInset = true;
    bool bAroundRect = true;
    double progRadius = 0;
    double progInset = 0;

    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;

private:
    platform::Color tint_ = platform::Color::rgb(43, 134, 225);
    platform::Color track_;
    std::shared_ptr<platform::Timer> timer_;
    double target_ = 0;
};

class UICircleProgressView : public platform::ui::ImageView {
public:
    using ImageView::ImageView;

    // At most 1.
    void setProgress(float progress);
    float progress() const { return progress_; }
    float borderWidth = 0;

    void setFrame(const platform::Rect& frame) override;
    void setCircleMask(float progress);

private:
    float progress_ = 0;
};

class UIProgressButtonView : public platform::ui::View {
public:
    // The tip is disabled; the three subviews are the interface description's, made here.
    explicit UIProgressButtonView(const platform::Rect& frame = {});
    ~UIProgressButtonView() override;

    std::shared_ptr<platform::ui::ImageView> bgImageView;
    std::shared_ptr<platform::ui::Button> progressButton;
    std::shared_ptr<platform::ui::Button> tipButton;
    bool bPending = false;
    platform::Color clrProg = platform::Color::rgb(154, 209, 83);
    platform::Color clrProgBg = platform::Color::rgb(44, 151, 208);
    double prog = 0;
    double targetProg = 0;

    void setProgressColor(std::optional<platform::Color> progress, std::optional<platform::Color> background);
    void setProgress(double progress, bool animated);
    void endProgressImmediately(bool immediately);
    void gradeProgress();
    void updateProgress();
    void finishProgress();
    bool isStepping() const { return progTimer_ != nullptr; }
    bool isFinishing() const { return finishTimer_ != nullptr; }

    void layoutSubviews() override;

private:
    void applyProgressImage();

    std::shared_ptr<platform::Timer> progTimer_;
    std::shared_ptr<platform::Timer> finishTimer_;
};

class IndicatorImageView : public platform::ui::ImageView {
public:
    using ImageView::ImageView;

    // Also stops the spinner.
    void setImage(platform::Image image);
    void showActivityIndicator();
    void setActivityIndictoryStyle(platform::ui::ActivityIndicatorViewStyle style);

    bool indicatoryNoDefaultStyle = false;
    platform::ui::ActivityIndicatorViewStyle indicatoryStyle = platform::ui::ActivityIndicatorViewStyle::Gray;
    std::shared_ptr<platform::ui::ActivityIndicatorView> aiView;
};
