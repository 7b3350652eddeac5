// A self-sizing count badge drawn in code: a filled capsule with an optional outline, a drop
// shadow, a bold centred text and a glossy highlight over its upper part. Interface thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/color.h"
#include "platform/graphics/path.h"
#include "platform/ui/view.h"

class CountBadgeView : public platform::ui::View {
public:
    static constexpr double kDefaultPadding = 12;
    static constexpr double kDefaultFontSize = 13;

    explicit CountBadgeView(const std::string& text, double padding = kDefaultPadding);
    CountBadgeView(const std::string& text, platform::Color textColor, platform::Color insetColor, bool frame,
                   platform::Color frameColor, double padding = kDefaultPadding);

    static std::shared_ptr<CountBadgeView> customBadgeWithString(const std::string& text, double padding = kDefaultPadding);
    static std::shared_ptr<CountBadgeView> customBadgeWithString(const std::string& text, platform::Color textColor,
                                                                 platform::Color insetColor, bool frame,
                                                                 platform::Color frameColor,
                                                                 double padding = kDefaultPadding);

    // Resizes to the text, keeping the origin, stores it and redraws.
    void autoBadgeSizeWithString(const std::string& text);
    double fTextFontSize() const { return fontSize_; }
    // An equal size changes nothing.
    void setFTextFontSize(double size);

    std::string badgeText;
    platform::Color badgeTextColor = platform::Color::white();
    platform::Color badgeInsetColor = platform::Color{1, 0, 0, 1};
    platform::Color badgeFrameColor = platform::Color::white();
    bool badgeFrame = true;
    double badgeCornerRoundness = 0.4;
    bool bNoShadow = false;
    bool bNoClip = false;
    double textPadding() const { return padding_; }

    // The capsule of a rectangle.
    platform::Path getClipPathWithRect(const platform::Rect& rect) const;
    void drawRoundedRectWithContext(platform::GraphicsContext& context, const platform::Rect& rect) const;
    void drawFrameWithContext(platform::GraphicsContext& context, const platform::Rect& rect) const;
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;

private:
    double padding_;
    double fontSize_ = kDefaultFontSize;
};
