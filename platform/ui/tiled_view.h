// A view drawn in tiles, as a tiled layer draws: the renderer's draw() asks for the tiles that meet
// the rectangle being drawn; a tile not drawn yet is drawn on a drawing thread by drawRect() with
// the tile's rectangle (in the view's points) and shows once it is ready (the view is marked for
// display on the main thread); drawn tiles are kept per level of detail. Level 0 draws one point per
// point; each further level halves the detail and doubles the area a tile covers, used when the
// view is drawn scaled down. The content scale multiplies the pixels of a tile per point.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>

#include "platform/graphics/image.h"
#include "platform/ui/view.h"

namespace platform {
class OperationQueue;
}

namespace platform::ui {

class TiledView : public View {
public:
    // The tile size of the layer in pixels, when none is set.
    static constexpr double kDefaultTileSide = 256;
    static constexpr int kDefaultLevelsOfDetail = 1;

    explicit TiledView(const Rect& frame = {});
    ~TiledView() override;

    int levelsOfDetail() const { return levelsOfDetail_; }
    void setLevelsOfDetail(int levels);
    Size tileSize() const { return tileSize_; }
    void setTileSize(Size size);
    double contentScaleFactor() const { return contentScaleFactor_; }
    virtual void setContentScaleFactor(double scale);

    // Drawing threads: draws the part of the view within `rect` (points of the view's bounds).
    virtual void drawRect(GraphicsContext& context, const Rect& rect) { (void)context; (void)rect; }

    // Main thread (the renderer).
    void draw(GraphicsContext& context, const Rect& rect) override;
    // Tiles asked for and not drawn yet.
    int pendingTileCount() const;
    int drawnTileCount() const;
    // Forgets every drawn tile (they are drawn again when asked for).
    void invalidateTiles();

private:
    using TileKey = std::tuple<int, std::int64_t, std::int64_t>;   // level, row, column
    void scheduleTile(const TileKey& key, const Rect& tileRect, double pixelsPerPoint);
    static OperationQueue& drawingQueue();

    int levelsOfDetail_ = kDefaultLevelsOfDetail;
    Size tileSize_{kDefaultTileSide, kDefaultTileSide};
    double contentScaleFactor_ = 1;
    mutable std::mutex mutex_;   // guards the tiles below
    std::map<TileKey, Image> tiles_;
    std::set<TileKey> pending_;
    std::uint64_t generation_ = 0;   // raised when the drawn tiles are forgotten
};

}  // namespace platform::ui
