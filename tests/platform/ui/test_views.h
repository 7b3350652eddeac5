// Small stand-ins for the controls in renderer, outline, driver and gallery tests: a label, a
// button and an image view, and pixel helpers for rendered screens.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "platform/graphics/context.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/gesture.h"
#include "platform/ui/text_provider.h"
#include "platform/ui/view.h"

namespace uitest {

// A new view of type T, made from `args`, placed at `frame` in `parent`.
template <class T = platform::ui::View, class... Args>
std::shared_ptr<T> addSubview(platform::ui::View& parent, const platform::Rect& frame, Args&&... args) {
    auto view = std::make_shared<T>(std::forward<Args>(args)...);
    view->setFrame(frame);
    parent.addSubview(view);
    return view;
}

// Text drawn in its bounds and measured by the same text layout.
class TestLabel : public platform::ui::View, public platform::ui::TextProvider {
public:
    explicit TestLabel(std::string text, platform::TextStyle style = {})
        : text(std::move(text)), style(std::move(style)) {
        setUserInteractionEnabled(false);
    }

    std::string text;
    platform::TextStyle style;

    std::string displayedText() const override { return text; }
    platform::Size sizeThatFits(platform::Size size) const override {
        return platform::measureText(text, style, {size.width, platform::kUnbounded});
    }
    void draw(platform::GraphicsContext& context, const platform::Rect&) override {
        platform::drawText(context, text, style, bounds());
    }
};

// A title centred on its background; counts the taps its tap recognizer sees.
class TestButton : public platform::ui::View, public platform::ui::TextProvider {
public:
    explicit TestButton(std::string title) : title(std::move(title)) {
        auto recognizer = std::make_shared<platform::ui::TapGestureRecognizer>();
        recognizer->addAction([this](platform::ui::GestureRecognizer&) { ++taps; });
        addGestureRecognizer(recognizer);
        style.alignment = platform::TextAlignment::Center;
        style.numberOfLines = 1;
    }

    std::string title;
    platform::TextStyle style;
    bool selected = false;
    int taps = 0;

    std::string displayedText() const override { return title; }
    std::string displayedState() const override { return selected ? "selected" : ""; }
    void draw(platform::GraphicsContext& context, const platform::Rect&) override {
        const platform::Rect b = bounds();
        const double height = platform::measureText(title, style, {b.width(), platform::kUnbounded}).height;
        platform::drawText(context, title, style, {b.x(), b.midY() - height / 2, b.width(), height});
    }
};

// An image drawn over its bounds; `crisp` scales it without interpolation (as QR codes are shown).
class TestImageView : public platform::ui::View {
public:
    explicit TestImageView(platform::Image image, bool crisp = false) : image(std::move(image)), crisp(crisp) {}

    platform::Image image;
    bool crisp;

    void draw(platform::GraphicsContext& context, const platform::Rect&) override {
        context.save();
        if (crisp) context.setInterpolationQuality(platform::InterpolationQuality::None);
        context.drawImage(image, bounds());
        context.restore();
    }
};

// The colour of an image at a point (in points, at the image's scale).
inline platform::Color colorAt(const platform::Image& image, platform::Point point) {
    return image.pixelColor(static_cast<int>(std::floor(point.x * image.scale())),
                            static_cast<int>(std::floor(point.y * image.scale())));
}

// Colours compared to a tolerance per component (0..1).
inline bool near(const platform::Color& a, const platform::Color& b, double tolerance = 0.02) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

// The box (in points) of the pixels within `area` (in points) that are not the background colour;
// the null rectangle when there are none.
inline platform::Rect inkBox(const platform::Image& image, const platform::Rect& area, platform::Color background) {
    const double scale = image.scale();
    const int x0 = std::max(0, static_cast<int>(area.minX() * scale));
    const int y0 = std::max(0, static_cast<int>(area.minY() * scale));
    const int x1 = std::min(image.pixelWidth(), static_cast<int>(std::ceil(area.maxX() * scale)));
    const int y1 = std::min(image.pixelHeight(), static_cast<int>(std::ceil(area.maxY() * scale)));
    int left = x1, top = y1, right = -1, bottom = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!near(image.pixelColor(x, y), background, 0.1)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return platform::Rect::null();
    return {left / scale, top / scale, (right - left + 1) / scale, (bottom - top + 1) / scale};
}

}  // namespace uitest
