// Progress views: a bar filled to a share of 0 to 1. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/text_provider.h"
#include "platform/ui/view.h"

namespace platform::ui {

// In the platform's numbering.
enum class ProgressViewStyle { Default = 0, Bar = 1 };

class ProgressView : public View, public TextProvider {
public:
    static constexpr double kHeight = 2;

    explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);
    ~ProgressView() override;

    ProgressViewStyle progressViewStyle() const { return style_; }
    // Clamped to 0..1; not a number counts as 0.
    double progress() const { return progress_; }
    void setProgress(double progress, bool animated = false);

    // The filled part (the platform's blue at first) and the rest (light grey; clear for the bar
    // style); images, when set, are drawn stretched instead.
    Color progressTintColor() const { return progressTint_; }
    void setProgressTintColor(Color color);
    Color trackTintColor() const { return trackTint_; }
    void setTrackTintColor(Color color);
    const Image& progressImage() const { return progressImage_; }
    void setProgressImage(Image image);
    const Image& trackImage() const { return trackImage_; }
    void setTrackImage(Image image);

    Size sizeThatFits(Size size) const override { return {bounds().width(), kHeight}; }
    void draw(GraphicsContext& context, const Rect& rect) override;

    std::string displayedText() const override { return {}; }
    // The progress in whole percent ("40%").
    std::string displayedState() const override;

private:
    ProgressViewStyle style_;
    double progress_ = 0;
    Color progressTint_ = Color::rgb(0, 122, 255);
    Color trackTint_;
    Image progressImage_, trackImage_;
};

}   // namespace platform::ui
