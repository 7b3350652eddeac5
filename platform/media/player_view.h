// The view that shows a player's picture: black, with the current item's video frame at the
// player's position drawn within the bounds as the gravity says (fitted by default). Nothing of the
// item's address is drawn.
#pragma once

#include <memory>

#include "platform/media/player.h"
#include "platform/ui/view.h"

namespace platform {

// How the picture fills the view, in the platform's terms.
enum class VideoGravity { ResizeAspect, ResizeAspectFill, Resize };

class PlayerLayerView final : public ui::View {
public:
    PlayerLayerView() = default;
    explicit PlayerLayerView(const Rect& frame) : ui::View(frame) {}
    const std::shared_ptr<Player>& player() const { return player_; }
    void setPlayer(std::shared_ptr<Player> player);
    VideoGravity videoGravity() const { return gravity_; }
    void setVideoGravity(VideoGravity gravity);
    // False while the picture drawn last is not the one the item settles on for the time that drawing
    // asked for: its decoding was under way then (once the item settles, the next drawing shows it),
    // or more bytes have brought another since. True without a player or item.
    bool showsCurrentPicture() const;
    // Where a picture of `picture` size lands within the bounds.
    Rect pictureRect(Size picture) const;
    // The box in pixels the picture is drawn to at the scale.
    Size pictureBox(double scale) const;
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    std::shared_ptr<Player> player_;
    std::shared_ptr<PlayerItem::Token> frameToken_;
    Image drawn_;   // the picture the last drawing drew (none: no picture)
    VideoGravity gravity_ = VideoGravity::ResizeAspect;
};

}  // namespace platform
