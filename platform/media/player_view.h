// The view that shows a player's picture. Nothing is decoded here: the renderer draws it as a dark
// box with the item's address and the position over the duration.
#pragma once

#include <memory>

#include "platform/ui/view.h"

namespace platform {

class Player;

class PlayerLayerView final : public ui::View {
public:
    PlayerLayerView() = default;
    explicit PlayerLayerView(const Rect& frame) : ui::View(frame) {}
    const std::shared_ptr<Player>& player() const { return player_; }
    void setPlayer(std::shared_ptr<Player> player);
    // "<address>  <mm:ss> / <mm:ss>", or empty without a player.
    std::string caption() const;
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    std::shared_ptr<Player> player_;
};

}  // namespace platform
