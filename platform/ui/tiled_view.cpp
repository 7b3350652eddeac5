#include "platform/ui/tiled_view.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/operation_queue.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/context.h"

namespace platform::ui {

TiledView::TiledView(const Rect& frame) : View(frame) {}

TiledView::~TiledView() = default;

void TiledView::setLevelsOfDetail(int levels) {
    levelsOfDetail_ = std::max(1, levels);
    invalidateTiles();
}

void TiledView::setTileSize(Size size) {
    if (size.width <= 0 || size.height <= 0) return;
    tileSize_ = size;
    invalidateTiles();
}

void TiledView::setContentScaleFactor(double scale) {
    if (!(scale > 0) || scale == contentScaleFactor_) return;
    contentScaleFactor_ = scale;
    invalidateTiles();
}

OperationQueue& TiledView::drawingQueue() {
    static auto* queue = new OperationQueue("TiledLayerDrawing", 2);
    return *queue;
}

void TiledView::invalidateTiles() {
    {
        std::lock_guard lock(mutex_);
        tiles_.clear();
        pending_.clear();
        ++generation_;
    }
    setNeedsDisplay();
}

int TiledView::pendingTileCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(pending_.size());
}

int TiledView::drawnTileCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(tiles_.size());
}

void TiledView::draw(GraphicsContext& context, const Rect& rect) {
    if (rect.isEmpty()) return;
    // The detail the context asks for: points of the view per device pixel.
    const AffineTransform t = context.transform();
    const double zoom = std::sqrt(std::abs(t.a * t.d - t.b * t.c)) * context.scale();
    int level = 0;
    if (zoom > 0 && zoom < 1)
        level = std::min(levelsOfDetail_ - 1, static_cast<int>(std::floor(std::log2(1 / zoom))));
    const double pixelsPerPoint = contentScaleFactor_ / std::ldexp(1.0, level);
    const double tileW = tileSize_.width / pixelsPerPoint, tileH = tileSize_.height / pixelsPerPoint;
    const auto firstCol = static_cast<std::int64_t>(std::floor(rect.minX() / tileW));
    const auto lastCol = static_cast<std::int64_t>(std::ceil(rect.maxX() / tileW)) - 1;
    const auto firstRow = static_cast<std::int64_t>(std::floor(rect.minY() / tileH));
    const auto lastRow = static_cast<std::int64_t>(std::ceil(rect.maxY() / tileH)) - 1;
    for (std::int64_t row = firstRow; row <= lastRow; ++row) {
        for (std::int64_t col = firstCol; col <= lastCol; ++col) {
            const Rect tileRect(static_cast<double>(col) * tileW, static_cast<double>(row) * tileH, tileW, tileH);
            const TileKey key{level, row, col};
            Image drawn;
            {
                std::lock_guard lock(mutex_);
                if (const auto it = tiles_.find(key); it != tiles_.end()) drawn = it->second;
            }
            if (drawn)
                context.drawImage(drawn, tileRect);
            else
                scheduleTile(key, tileRect, pixelsPerPoint);
        }
    }
}

void TiledView::scheduleTile(const TileKey& key, const Rect& tileRect, double pixelsPerPoint) {
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (!pending_.insert(key).second) return;
        generation = generation_;
    }
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    drawingQueue().addOperation([weak, key, tileRect, pixelsPerPoint, generation] {
        const auto held = std::static_pointer_cast<TiledView>(weak.lock());
        if (!held) return;
        GraphicsContext tile(tileRect.size, pixelsPerPoint);
        tile.translate(-tileRect.x(), -tileRect.y());
        tile.clipToRect(tileRect);
        held->drawRect(tile, tileRect);
        Image image = tile.makeImage();
        {
            std::lock_guard lock(held->mutex_);
            if (held->generation_ != generation) return;
            held->pending_.erase(key);
            held->tiles_[key] = std::move(image);
        }
        // The view is let go on the main thread, which owns it.
        RunLoop::main().post([held] { held->setNeedsDisplay(); });
    });
}

}  // namespace platform::ui
