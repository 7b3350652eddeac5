/*
 * Cuts a photo's original into JPEG files on disk and draws those files back as one large picture.
 * The two halves meet through file names alone: cutWithPhoto writes a name ending in the upright
 * row and column, and tileForRow rebuilds that name for each cell being drawn. Tiles become
 * visible together when the cut commits, so checkIsCutWithPhoto can judge a whole cut by its first
 * tile. A cut has to finish before a tiling view has anything to show, because the view skips a
 * cell whose file is missing.
 */
#include "viewers/LargeImageManager.h"

#include <cmath>
#include <cstdio>

#include "CmnLib/ObjectHelpers.h"
#include "CmnLib/UIUtil.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/graphics/context.h"
#include "platform/graphics/image_header.h"
#include "storage/Util.h"
#include "viewers/BrowserPhoto.h"

// --- The tiling view.

LargeImageTilingView::LargeImageTilingView(const std::string& imagePath, const std::string& imageName,
                                           platform::Size size, platform::Size tileSize, std::int64_t overLap)
    : TiledView(platform::Rect(0, 0, size.width, size.height)),
      overLap_(overLap),
      imagePath_(imagePath + "/" + imageName),
      tileSize_(tileSize),
      pictureBounds_(0, 0, size.width, size.height) {
    setLevelsOfDetail(kLevelsOfDetail);
    setBackgroundColor(platform::Color::clear());
}

// The requested scale is dropped. At a scale of 2 each point would cover two pixels each way,
// while the tiles hold one.
void LargeImageTilingView::setContentScaleFactor(double) { TiledView::setContentScaleFactor(1); }

platform::Image LargeImageTilingView::tileForRow(std::int64_t row, std::int64_t col) const {
    // Has to match tileName in cutWithPhoto. Row 2, column 3 of picture "a" in directory "57" is
    // read from "57/a_2_3.jpg".
    const std::string path = imagePath_ + "_" + std::to_string(row) + "_" + std::to_string(col) + ".jpg";
    if (!platform::fs::exists(path)) return {};
    return platform::Image::fromFile(path);
}

// Finds the cells that the area touches by dividing by the pitch, not by the tile's full width:
// the overlap repeats pixels that the next tile also holds, so no cell is needed for its overlap
// alone.
void LargeImageTilingView::drawRect(platform::GraphicsContext& context, const platform::Rect& rect) {
    const double tw = tileSize_.width, th = tileSize_.height;
    const auto firstCol = static_cast<std::int64_t>(std::floor(static_cast<float>(rect.minX() / tw)));
    // The 1 taken off keeps an area from reaching a column it merely borders. With a pitch of 512,
    // x from 500 to 1024 gives columns 0 to 1 (1023 / 512 is 1.99); without it, column 2 would be
    // read too.
    const auto lastCol = static_cast<std::int64_t>(std::floor(static_cast<float>((rect.maxX() - 1) / tw)));
    const auto firstRow = static_cast<std::int64_t>(std::floor(static_cast<float>(rect.minY() / th)));
    const auto lastRow = static_cast<std::int64_t>(std::floor(static_cast<float>((rect.maxY() - 1) / th)));
    for (std::int64_t row = firstRow; row <= lastRow; ++row) {
        for (std::int64_t col = firstCol; col <= lastCol; ++col) {
            const platform::Image tile = tileForRow(row, col);
            if (!tile) continue;
            // Tiles step by the pitch but are drawn with the overlap, so neighbours share a strip
            // and the later one paints over it. At 512 + 64, column 1 spans 512 to 1088.
            platform::Rect tileRect(static_cast<double>(col) * tw, static_cast<double>(row) * th,
                                    tw + static_cast<double>(overLap_), th + static_cast<double>(overLap_));
            // The last column and row are cut short: in a picture 1000 wide, column 1 keeps 488 of
            // its 576 points.
            tileRect = tileRect.intersection(pictureBounds_);
            if (tileRect.isEmpty()) continue;
            // The tile's pixels, one per point, cut to the bounds as the rectangle is.
            const bool whole = tile.size().width == tileRect.width() && tile.size().height == tileRect.height();
            context.drawImage(whole ? tile : tile.cropped(platform::Rect(0, 0, tileRect.width(), tileRect.height())),
                              tileRect);
        }
    }
}

// --- The tiler.

LargeImageManager& LargeImageManager::instance() {
    // Never destroyed, so a cut still running on a background queue at exit keeps a valid manager.
    static auto* shared = new LargeImageManager();
    return *shared;
}

std::string LargeImageManager::savePath() const { return Util::appDataDirectory() + "/LargeImageCache"; }

// Drops the last extension only: "a/b.c.jpg" gives "b.c". A leading dot is kept, so ".jpg" stays
// ".jpg" and the name doesn't become empty.
std::string LargeImageManager::getImageNameWithPath(const std::string& path) {
    std::string name = platform::fs::lastComponent(path);
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// The file id names the tile directory; without a photo or a file record the name is "0".
std::string LargeImageManager::getUniqueName(const std::shared_ptr<BrowserPhoto>& photo) {
    const auto file = photo ? photo->photoFile() : nullptr;
    return std::to_string(file ? file->fileId : 0);
}

std::string LargeImageManager::tileDirectory(const std::shared_ptr<BrowserPhoto>& photo) const {
    return savePath() + "/" + getUniqueName(photo);
}

// Also false when the photo has no path to its original, even if tiles are on disk, because the
// tile names are built from that path.
bool LargeImageManager::checkIsCutWithPhoto(const std::shared_ptr<BrowserPhoto>& photo) const {
    const auto path = photo ? photo->originImagePath() : std::nullopt;
    if (!path) return false;
    return platform::fs::exists(tileDirectory(photo) + "/" + getImageNameWithPath(*path) + "_0_0.jpg");
}

void LargeImageManager::deleteDirectory(const std::string& path) {
    if (platform::fs::exists(path)) platform::fs::removeItem(path);
}

// Afterwards checkIsCutWithPhoto answers false, and the picture has to be cut again before a
// tiling view can show it.
void LargeImageManager::deleteCutedImageWithPhoto(const std::shared_ptr<BrowserPhoto>& photo) {
    deleteDirectory(tileDirectory(photo));
}

void LargeImageManager::deleteCutedImage() { deleteDirectory(savePath()); }

using Cell = LargeImageManager::Cell;

// These eight functions take the stored grid as (rows, columns) and a stored cell, and give the
// cell's place in the upright picture. Each must agree with the way the pixels are turned, or
// correct tiles would be saved under the wrong names.
Cell LargeImageManager::transWhenOrientationUpWithRowsCols(Cell, Cell cur) { return cur; }
// A half turn: in a grid of 3 rows and 4 columns, stored (0, 0) becomes (2, 3).
Cell LargeImageManager::transWhenOrientationDownWithRowsCols(Cell g, Cell cur) {
    return {g.first - 1 - cur.first, g.second - 1 - cur.second};
}
// A quarter turn, so the upright grid has the sides swapped: with 3 rows and 4 columns stored, the
// top right cell (0, 3) becomes (0, 0) and (0, 0) becomes (3, 0).
Cell LargeImageManager::transWhenOrientationLeftWithRowsCols(Cell g, Cell cur) { return {g.second - 1 - cur.second, cur.first}; }
// The opposite quarter turn: in the same 3 by 4 grid the bottom left cell (2, 0) becomes (0, 0).
Cell LargeImageManager::transWhenOrientationRightWithRowsCols(Cell g, Cell cur) { return {cur.second, g.first - 1 - cur.first}; }
Cell LargeImageManager::transWhenOrientationUpMirroredWithRowsCols(Cell g, Cell cur) {
    return {cur.first, g.second - 1 - cur.second};
}
Cell LargeImageManager::transWhenOrientationDownMirroredWithRowsCols(Cell g, Cell cur) {
    return {g.first - 1 - cur.first, cur.second};
}
Cell LargeImageManager::transWhenOrientationLeftMirroredWithRowsCols(Cell, Cell cur) { return {cur.second, cur.first}; }
// Swaps row and column and reverses both: in a 3 by 4 grid (0, 0) becomes (3, 2).
Cell LargeImageManager::transWhenOrientationRightMirroredWithRowsCols(Cell g, Cell cur) {
    return {g.second - 1 - cur.second, g.first - 1 - cur.first};
}

// Walks the stored bitmap cell by cell and writes each piece, turned upright, under its upright
// position. Returns false when there is no original, it can't be decoded, or a tile can't be
// encoded or written; those exits come before the commit.
bool LargeImageManager::cutWithPhoto(const std::shared_ptr<BrowserPhoto>& photo) {
    const auto path = photo ? photo->originImagePath() : std::nullopt;
    const auto mapped = path ? std::const_pointer_cast<platform::fs::MappedFile>(dataWithContentsOfReallyMappedFile(*path))
                             : nullptr;
    const platform::Image image = mapped ? platform::Image::decode(std::span(mapped->bytes(), mapped->size())) : platform::Image();
    if (!image) {
        std::fprintf(stderr, "找不到图片\n");
        return false;
    }
    const std::string imageName = getImageNameWithPath(*path);
    // The tiles go to a hidden directory that takes the tile directory's place once every tile is on
    // disk, so a cut ended half way is never taken for a finished one. An earlier cut's directory is
    // taken in and its tiles written over: a tile file keeps its inode instead of a new one.
    platform::fs::StagedDirectory tiles(tileDirectory(photo));
    if (!tiles.valid()) return false;

    const int o = static_cast<int>(image.orientation());
    const std::int64_t W = image.pixelWidth(), H = image.pixelHeight();
    // Rounds up, so a partial tile gets its own cell: a width of 1000 gives 2 columns, 1024 also
    // 2, 1025 gives 3. The padding is what the last cell lacks, 24 for 1000.
    const std::int64_t rows = (H + kTilePitch - 1) / kTilePitch, cols = (W + kTilePitch - 1) / kTilePitch;
    const std::int64_t padXFull = cols * kTilePitch - W, padYFull = rows * kTilePitch - H;
    Cell (*map)(Cell, Cell) = &transWhenOrientationUpWithRowsCols;
    // Needed on an axis that the orientation reverses. The upright grid then starts at the stored
    // far edge, so the short tile falls at the stored start and the overlap reaches backwards.
    // With a width of 1000, stored column 1 starts at 512 - 24 - 64 = 424 and runs to 1000,
    // becoming upright 0 to 576; column 0 runs from -88 to 488, is clipped to 0, and becomes
    // upright 512 to 1000.
    std::int64_t padX = 0, ovX = 0, padY = 0, ovY = 0;
    const auto withX = [&] { padX = padXFull; ovX = kTileOverlap; };
    const auto withY = [&] { padY = padYFull; ovY = kTileOverlap; };
    // The numbers follow the order of the orientation values, and tilingViewWithPhoto relies on
    // the same ones. Value 0 needs neither mapping nor shift; value 6 swaps the axes without
    // reversing either.
    switch (o) {
        case 1: map = &transWhenOrientationDownWithRowsCols; withX(); withY(); break;
        case 2: map = &transWhenOrientationLeftWithRowsCols; withX(); break;
        case 3: map = &transWhenOrientationRightWithRowsCols; withY(); break;
        case 4: map = &transWhenOrientationUpMirroredWithRowsCols; withX(); break;
        case 5: map = &transWhenOrientationDownMirroredWithRowsCols; withY(); break;
        case 6: map = &transWhenOrientationLeftMirroredWithRowsCols; break;
        case 7: map = &transWhenOrientationRightMirroredWithRowsCols; withX(); withY(); break;
        default: break;
    }
    // The stored bitmap, cut before orientation.
    const platform::Image stored = image.withOrientation(platform::ImageOrientation::Up).withScale(1);
    const platform::Rect bitmap(0, 0, static_cast<double>(W), static_cast<double>(H));
    const int piece = kTilePitch + kTileOverlap;
    const auto tileName = [&](Cell cell) {
        return imageName + "_" + std::to_string(cell.first) + "_" + std::to_string(cell.second) + ".jpg";
    };
    for (std::int64_t r = 0; r < rows; ++r) {
        for (std::int64_t c = 0; c < cols; ++c) {
            const Cell upright = map({rows, cols}, {r, c});
            const platform::Rect cut = platform::Rect(static_cast<double>(c * kTilePitch - padX - ovX),
                                                      static_cast<double>(r * kTilePitch - padY - ovY), piece, piece)
                                           .intersection(bitmap);
            // An upright picture's tile is encoded from its part of the bitmap in place.
            const platform::Data bytes =
                o == 0 ? stored.encodeJPEG(kJpegQuality, cut)
                       : UIUtil::fixOrientation(stored.cropped(cut).withScale(1).withOrientation(image.orientation()))
                             .encodeJPEG(kJpegQuality);
            // One failed tile ends the whole cut, since leaving before the commit keeps an
            // incomplete set out of the tile directory.
            if (bytes.empty() || !tiles.write(tileName(upright), bytes)) return false;
        }
    }
    return tiles.commit();
}

void LargeImageManager::cutWithPhotoCallback(const std::shared_ptr<BrowserPhoto>& photo, std::function<void(bool)> callback) {
    // The photo is captured by value, which keeps the record alive until the cut is done. The
    // callback may be empty.
    platform::DispatchQueue::global()->async([this, photo, callback] {
        const bool result = cutWithPhoto(photo);
        platform::DispatchQueue::main()->async([callback, result] {
            if (callback) callback(result);
        });
    });
}

// Reads just the image header, not the pixels, and doesn't check for tiles: without a finished cut
// the view comes back but draws nothing. Null means no original or an unreadable header.
std::shared_ptr<LargeImageTilingView> LargeImageManager::tilingViewWithPhoto(const std::shared_ptr<BrowserPhoto>& photo) {
    const auto path = photo ? photo->originImagePath() : std::nullopt;
    if (!path) return nullptr;
    const auto header = platform::readImageHeaderOfFile(*path);
    if (!header) return nullptr;
    // The displayed size: the sides swap for the turned orientations.
    const int o = static_cast<int>(header->orientation);
    // The size must fit the upright grid the cutter used. An original stored as 4000 by 3000 with
    // orientation 3 is cut into 6 rows and 8 columns; shown as 3000 by 4000 it asks for 8 rows and
    // 6 columns, just as the tiles are named.
    const bool turned = o == 2 || o == 3 || o == 6 || o == 7;
    const double w = turned ? header->pixelHeight : header->pixelWidth;
    const double h = turned ? header->pixelWidth : header->pixelHeight;
    return std::make_shared<LargeImageTilingView>(tileDirectory(photo), getImageNameWithPath(*path), platform::Size{w, h},
                                                  platform::Size{kTilePitch, kTilePitch}, kTileOverlap);
}
