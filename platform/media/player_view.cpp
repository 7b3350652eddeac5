#include "platform/media/player_view.h"

#include <algorithm>

#include "platform/graphics/context.h"
#include "platform/graphics/image.h"
#include "platform/media/player.h"

namespace platform {

CV_REGISTER_CLASS(PlayerLayerView, "AVPlayerLayerView", "UIView");

void PlayerLayerView::setPlayer(std::shared_ptr<Player> player) {
    player_ = std::move(player);
    frameToken_.reset();
    drawn_ = {};
    if (player_ && player_->currentItem()) {
        // Each picture the item's decoder hands over is drawn when it is ready.
        const std::weak_ptr<ui::Responder> weak = weak_from_this();
        frameToken_ = player_->currentItem()->addObserver("videoFrame", [weak](PlayerItem&, const std::string&) {
            if (const auto view = weak.lock()) static_cast<PlayerLayerView&>(*view).setNeedsDisplay();
        });
    }
    setNeedsDisplay();
}

bool PlayerLayerView::showsCurrentPicture() const {
    // Compared with what was drawn: a picture decoded after the drawing asked for it is not on screen.
    return !player_ || !player_->currentItem() || player_->currentItem()->isVideoFrameSettledOn(drawn_);
}

void PlayerLayerView::setVideoGravity(VideoGravity gravity) {
    gravity_ = gravity;
    setNeedsDisplay();
}

Rect PlayerLayerView::pictureRect(Size picture) const {
    const Rect box = bounds();
    if (gravity_ == VideoGravity::Resize || picture.width <= 0 || picture.height <= 0) return box;
    const double sx = box.width() / picture.width, sy = box.height() / picture.height;
    const double s = gravity_ == VideoGravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
    const double w = picture.width * s, h = picture.height * s;
    return Rect(box.minX() + (box.width() - w) / 2, box.minY() + (box.height() - h) / 2, w, h);
}

Size PlayerLayerView::pictureBox(double scale) const { return {bounds().width() * scale, bounds().height() * scale}; }

void PlayerLayerView::draw(GraphicsContext& context, const Rect&) {
    context.setFillColor(Color::black());
    context.fillRect(bounds());
    if (!player_ || !player_->currentItem()) return;
    // Asks for the picture at the player's time and draws the newest one decoded: never waits.
    const Image picture = player_->currentItem()->videoFrameAt(player_->currentTime(), pictureBox(context.scale()));
    drawn_ = picture;
    if (!picture) return;
    context.save();
    context.clipToRect(bounds());
    context.drawImage(picture, pictureRect(picture.size()));
    context.restore();
}

}  // namespace platform
