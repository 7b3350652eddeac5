/*
 * Builds, fills and measures the four-thumbnail strip of an album. A strip comes from the
 * interface description at 320 × 80 with its outlets set; updateItem then loads it with one row's
 * pictures, colours and actions, and layoutSubviews stretches it to the real width. The item
 * worker measures one spare strip at the screen's width to find the row height at which the
 * thumbnails come out square, so the layout rule and the measurement have to change together. The
 * more button shares the fourth thumbnail's frame and hands moreData to the row's action.
 */
#include "photos/albums/AlbumDetailListRows.h"

#include <span>
#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "photos/timeline/DateImageListRows.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"

CV_REGISTER_CLASS(AlbumDetailListImageCell, "AlbumDetailListImageCell", "UITableViewCell");
CV_REGISTER_CLASS(AlbumDetailListItemData, "AlbumDetailListItemData", "DateImageListItemData");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

constexpr double kAlbumStripThumb = 77.5;
constexpr double kAlbumStripGap = 2;

// Four square thumbnails across a 320 × 80 row; the more button lies over the fourth.
platform::ui::Nib::Objects buildAlbumDetailStrip(const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<AlbumDetailListImageCell>(platform::ui::TableViewCell::Style::Default,
                                                           "AlbumDetailListImageCell");
    cell->setFrame(Rect(0, 0, AlbumDetailListImageCell::kDesignWidth, AlbumDetailListImageCell::kDesignHeight));
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    std::vector<std::shared_ptr<platform::ui::ImageView>> views;
    for (int i = 0; i < 4; ++i) {
        // Positions step by 77.5 + 2 = 79.5: x is 2, 81.5, 161 and 240.5, so the last view ends at
        // 318 and leaves the same gap of 2 at the right edge. Vertically (80 − 77.5) / 2 leaves
        // 1.25 above and below.
        auto view = std::make_shared<platform::ui::ImageView>(
            Rect(kAlbumStripGap + i * (kAlbumStripThumb + kAlbumStripGap),
                 (AlbumDetailListImageCell::kDesignHeight - kAlbumStripThumb) / 2, kAlbumStripThumb, kAlbumStripThumb));
        view->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
        cell->contentView()->addSubview(view);
        views.push_back(std::move(view));
    }
    cell->firstImageView = views[0];
    cell->secondImageView = views[1];
    cell->thirdImageView = views[2];
    cell->fourthImageView = views[3];
    auto more = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom, views[3]->frame());
    more->setTitle("更多");
    more->setTitleColor(Color::white());
    more->setBackgroundColor(Color::white(0, 0.45));
    more->setAccessibilityLabel("albumMoreButton");
    const std::weak_ptr<AlbumDetailListImageCell> weak = cell;
    more->addAction("moreBtnOnClick:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, auto*) {
        if (const auto self = weak.lock()) self->moreBtnOnClick();
    });
    cell->contentView()->addSubview(more);
    cell->moreBtn = more;
    // Needs all five outlets in place: it gathers the views by position and hides the more button,
    // whose flag starts as false.
    cell->awakeFromNib();
    return {cell};
}

CV_REGISTER_NIB("AlbumDetailListImageCell", buildAlbumDetailStrip);

}  // namespace

// --- AlbumDetailListImageCell

void AlbumDetailListImageCell::awakeFromNib() {
    imageViewArray = {firstImageView, secondImageView, thirdImageView, fourthImageView};
    adoptStripViews(imageViewArray);
    handleShowMore();
}

void AlbumDetailListImageCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect bounds = contentView()->bounds();
    // A row without a size yet would get thumbnails of negative height (0 − 2.5), so the frames
    // are left as they are.
    if (bounds.width() <= 0 || bounds.height() <= 0) return;
    // Widths follow the row's width; heights keep the row's margin, so a measured row is square.
    const double sx = bounds.width() / kDesignWidth;
    for (std::size_t i = 0; i < imageViewArray.size() && i < designFrames_.size(); ++i) {
        const Rect& d = designFrames_[i];
        if (!imageViewArray[i]) continue;
        imageViewArray[i]->setFrame(
            Rect(d.x() * sx, d.y(), d.width() * sx, bounds.height() - (kDesignHeight - d.height())));
    }
    if (moreBtn && fourthImageView) moreBtn->setFrame(fourthImageView->frame());
}

void AlbumDetailListImageCell::setColors(std::vector<Color> list) {
    // With exactly four colours the loop below can index colors by view position without leaving
    // the range; any other list leaves the previous colours on the cell.
    if (list.size() != 4) return;
    colors = std::move(list);
    for (std::size_t i = 0; i < imageViewArray.size(); ++i)
        if (imageViewArray[i]) imageViewArray[i]->setBackgroundColor(colors[i]);
}

void AlbumDetailListImageCell::setIsShowMore(bool show) {
    isShowMore = show;
    handleShowMore();
}

void AlbumDetailListImageCell::handleShowMore() {
    if (moreBtn) moreBtn->setHidden(!isShowMore);
}

void AlbumDetailListImageCell::showCloudData(const std::optional<platform::Data>& data, platform::ui::ImageView& view) {
    platform::Image image;
    if (data && !data->empty()) image = platform::Image::decode(std::span<const std::uint8_t>(data->data(), data->size()));
    view.setImage(image ? std::move(image) : platform::Image::named(kUnloadImage));
}

void AlbumDetailListImageCell::moreBtnOnClick() {
    if (selectMoreActionBlock) selectMoreActionBlock(moreData);
}

// --- Item workers

CellPtr AlbumDetailListMultiImageItemWorker::newItemView(const IndexPath&) {
    const auto objects = platform::ui::Nib::load(cellNibName());
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<platform::ui::TableViewCell>(objects.front());
}

void AlbumDetailListMultiImageItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<AlbumDetailListImageCell>(view);
    const auto model = std::dynamic_pointer_cast<AlbumDetailListItemWorkerData>(data);
    if (!cell || !model) return;
    // A reused cell still holds the last row's state, so both actions, the flag and moreData are
    // overwritten even when the new row has none.
    cell->setImages(model->images);
    cell->setColors(model->colors);
    cell->selectActionBlock = model->albumDetailActionBlock;
    cell->selectMoreActionBlock = model->albumDetailMoreActionBlock;
    cell->setIsShowMore(model->isShowMore);
    cell->moreData = model->moreData;
}

void AlbumDetailListMultiImageItemWorker::adjustCellLayout() {
    // A height of 0 means not measured yet; if no cell could be made it stays 0 and the next call
    // tries again.
    if (defaultCellHeight != 0) return;
    const auto cell = std::dynamic_pointer_cast<AlbumDetailListImageCell>(newItemView(IndexPath{}));
    if (!cell) return;
    const Rect bounds = cell->bounds();
    defaultCellHeight = bounds.height();
    cell->setFrame(Rect(bounds.x(), bounds.y(), platform::ui::Screen::main().bounds().width(), bounds.height()));
    cell->layoutIfNeeded();
    if (cell->firstImageView) coverImageSize = cell->firstImageView->frame().size;
    // At a width of 375 a thumbnail is 77.5 × 375 / 320 ≈ 90.82 wide but still 77.5 high, so the
    // row grows by 13.32 to 93.32. layoutSubviews then gives the thumbnails a height of 93.32 −
    // 2.5 = 90.82, equal to their width.
    modifyCellHeight = defaultCellHeight + (coverImageSize.width - coverImageSize.height);
}

double AlbumDetailListMultiImageItemWorker::heightForItemData(const ObjectPtr&) {
    adjustCellLayout();
    return modifyCellHeight;
}

void AlbumDetailListHeaderItemWorker::updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) {
    // The base fills the header first, so that the white background replaces any it may set.
    DateImageListHeaderItemWorker::updateHeaderItem(view, data);
    if (const auto header = std::dynamic_pointer_cast<DateImageListHeaderView>(view)) header->setBackgroundColor(Color::white());
}
