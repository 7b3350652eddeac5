// Huge originals in tiles: the tiler cuts a photo's original once into square JPEG tiles (512
// pixels plus a 64-pixel overlap, quality 0.75) named by their position in the upright picture,
// under "<app data>/LargeImageCache/<fileId>/"; the tiling view draws the picture at full size from
// those tiles, reading only the tiles a drawn area needs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/graphics/image.h"
#include "platform/ui/tiled_view.h"

class BrowserPhoto;

class LargeImageTilingView : public platform::ui::TiledView {
public:
    static constexpr int kLevelsOfDetail = 4;

    LargeImageTilingView(const std::string& imagePath, const std::string& imageName, platform::Size size,
                         platform::Size tileSize, std::int64_t overLap);

    std::string_view className() const override { return "LargeImageTilingView"; }
    const std::string& imagePath() const { return imagePath_; }
    platform::Size tileSizePoints() const { return tileSize_; }
    std::int64_t overLap() const { return overLap_; }

    // The tile's image; null when its file is missing.
    platform::Image tileForRow(std::int64_t row, std::int64_t col) const;
    void drawRect(platform::GraphicsContext& context, const platform::Rect& rect) override;
    // Always 1: one tile pixel per point.
    void setContentScaleFactor(double scale) override;

private:
    std::int64_t overLap_;
    std::string imagePath_;
    platform::Size tileSize_;
    platform::Rect pictureBounds_;   // read on the drawing threads
};

class LargeImageManager {
public:
    static constexpr int kTilePitch = 512;
    static constexpr int kTileOverlap = 64;
    static constexpr double kJpegQuality = 0.75;

    static LargeImageManager& instance();
    // The tile cache directory, shared by all users: follows the current application data directory.
    std::string savePath() const;

    bool checkIsCutWithPhoto(const std::shared_ptr<BrowserPhoto>& photo) const;
    // On the caller's thread.
    bool cutWithPhoto(const std::shared_ptr<BrowserPhoto>& photo);
    // On a background queue; the completion on the main thread.
    void cutWithPhotoCallback(const std::shared_ptr<BrowserPhoto>& photo, std::function<void(bool)> callback);
    std::shared_ptr<LargeImageTilingView> tilingViewWithPhoto(const std::shared_ptr<BrowserPhoto>& photo);
    void deleteCutedImageWithPhoto(const std::shared_ptr<BrowserPhoto>& photo);
    void deleteCutedImage();
    static void deleteDirectory(const std::string& path);
    static std::string getImageNameWithPath(const std::string& path);
    static std::string getUniqueName(const std::shared_ptr<BrowserPhoto>& photo);

    // Upright (row, column) of the stored tile (r, c) in a grid of `rows` x `cols`.
    using Cell = std::pair<std::int64_t, std::int64_t>;
    static Cell transWhenOrientationUpWithRowsCols(Cell grid, Cell cur);
    static Cell transWhenOrientationDownWithRowsCols(Cell grid, Cell cur);
    static Cell transWhenOrientationLeftWithRowsCols(Cell grid, Cell cur);
    static Cell transWhenOrientationRightWithRowsCols(Cell grid, Cell cur);
    static Cell transWhenOrientationUpMirroredWithRowsCols(Cell grid, Cell cur);
    static Cell transWhenOrientationDownMirroredWithRowsCols(Cell grid, Cell cur);
    static Cell transWhenOrientationLeftMirroredWithRowsCols(Cell grid, Cell cur);
    static Cell transWhenOrientationRightMirroredWithRowsCols(Cell grid, Cell cur);

private:
    std::string tileDirectory(const std::shared_ptr<BrowserPhoto>& photo) const;
};
