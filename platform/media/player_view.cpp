#include "platform/media/player_view.h"

#include <cmath>
#include <cstdio>

#include "platform/graphics/context.h"
#include "platform/graphics/text_layout.h"
#include "platform/media/player.h"

namespace platform {

CV_REGISTER_CLASS(PlayerLayerView, "AVPlayerLayerView", "UIView");

namespace {
std::string clockText(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return "--:--";
    const auto whole = static_cast<long long>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
    return text;
}
}  // namespace

void PlayerLayerView::setPlayer(std::shared_ptr<Player> player) {
    player_ = std::move(player);
    setNeedsDisplay();
}

std::string PlayerLayerView::caption() const {
    if (!player_ || !player_->currentItem()) return {};
    return player_->currentItem()->url() + "  " + clockText(player_->currentTime()) + " / " +
           clockText(player_->currentItem()->duration());
}

void PlayerLayerView::draw(GraphicsContext& context, const Rect& rect) {
    const Rect box = bounds();
    context.setFillColor(Color::rgb(24, 24, 28));
    context.fillRect(box);
    context.setStrokeColor(Color::rgb(90, 90, 100));
    context.strokeRect(box);
    const auto text = caption();
    if (text.empty()) return;
    TextStyle style;
    style.font = Font::system(12);
    style.color = Color::rgb(200, 200, 210);
    style.alignment = TextAlignment::Center;
    style.lineBreakMode = LineBreakMode::TruncateMiddle;
    style.numberOfLines = 2;
    const Size size = measureText(text, style, {box.width() - 16, 40});
    // Low in the box, clear of a loading spinner in its middle.
    drawText(context, text, style, Rect(8, box.height() * 0.72 - size.height / 2, box.width() - 16, size.height + 2));
}

}  // namespace platform
