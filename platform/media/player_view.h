// The view that shows a player's picture: black, with the current item's video frame at the
// player's position drawn within the bounds as the gravity says (fitted by default). Nothing of the
// item's address is drawn.
#pragma once

#include <memory>

#include "platform/ui/view.h"

namespace platform {

class Player;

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
    // Where a picture of `picture` size lands within the bounds.
    Rect pictureRect(Size picture) const;
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    std::shared_ptr<Player> player_;
    VideoGravity gravity_ = VideoGravity::ResizeAspect;
};

}  // namespace platform
