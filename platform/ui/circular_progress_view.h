// Circular progress views: a ring filled clockwise from the top to a share of 0 to 1, over a
// lighter track. Main thread only.
#pragma once

#include <string>

#include "platform/graphics/color.h"
#include "platform/ui/text_provider.h"
#include "platform/ui/view.h"

namespace platform::ui {

class CircularProgressView : public View, public TextProvider {
public:
    explicit CircularProgressView(const Rect& frame = {});
    ~CircularProgressView() override;

    // Clamped to 0..1; not a number counts as 0.
    double progress() const { return progress_; }
    void setProgress(double progress);
    Color progressTintColor() const { return progressTint_; }
    void setProgressTintColor(Color color);
    Color trackTintColor() const { return trackTint_; }
    void setTrackTintColor(Color color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);

    void draw(GraphicsContext& context, const Rect& rect) override;
    std::string displayedText() const override { return {}; }
    // The progress in whole percent ("50%").
    std::string displayedState() const override;

private:
    double progress_ = 0;
    Color progressTint_ = Color::rgb(153, 153, 153);
    Color trackTint_ = Color::rgb(224, 224, 224);
    double lineWidth_ = 2;
};

}  // namespace platform::ui
