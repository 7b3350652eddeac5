#include "photos/albums/AlbumDetailListRows.h"

#include <span>
#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "photos/service/ImageUrlPreLoadManager.h"
#include "photos/timeline/DateImageListRows.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "storage/LocalThumbnailManager.h"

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
    cell->awakeFromNib();
    return {cell};
}

CV_REGISTER_NIB("AlbumDetailListImageCell", buildAlbumDetailStrip);

}  // namespace

// --- AlbumDetailListImageCell

void AlbumDetailListImageCell::awakeFromNib() {
    imageViewArray = {firstImageView, secondImageView, thirdImageView, fourthImageView};
    shownRecords_.assign(imageViewArray.size(), nullptr);
    designFrames_.clear();
    const std::weak_ptr<AlbumDetailListImageCell> weak =
        std::static_pointer_cast<AlbumDetailListImageCell>(shared_from_this());
    for (std::size_t i = 0; i < imageViewArray.size(); ++i) {
        const auto& view = imageViewArray[i];
        designFrames_.push_back(view ? view->frame() : Rect());
        if (!view) continue;
        view->setBackgroundColor(Color::white(0.9));
        view->setHidden(true);
        view->setTag(static_cast<std::int64_t>(i));
        view->setClipsToBounds(true);
        view->setUserInteractionEnabled(true);
        auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
        tap->addAction([weak, tag = static_cast<std::int64_t>(i)](platform::ui::GestureRecognizer&) {
            if (const auto self = weak.lock()) self->tapOnImageView(tag);
        });
        view->addGestureRecognizer(tap);
    }
    handleShowMore();
}

void AlbumDetailListImageCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect bounds = contentView()->bounds();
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

const std::shared_ptr<LocalThumbnailManager>& AlbumDetailListImageCell::locThumbManager() {
    if (!locThumbManager_) locThumbManager_ = std::make_shared<LocalThumbnailManager>();
    return locThumbManager_;
}

void AlbumDetailListImageCell::setImages(std::vector<ObjectPtr> records) {
    images = std::move(records);
    refreshWithImages();
}

void AlbumDetailListImageCell::setColors(std::vector<Color> list) {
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

void AlbumDetailListImageCell::refreshWithImages() {
    const std::weak_ptr<AlbumDetailListImageCell> weak =
        std::static_pointer_cast<AlbumDetailListImageCell>(shared_from_this());
    for (const auto& view : imageViewArray) {
        if (!view) continue;
        const auto tag = static_cast<std::size_t>(view->tag());
        view->setImage(platform::Image{});
        if (tag >= images.size()) {
            shownRecords_[tag] = nullptr;
            view->setHidden(true);
            continue;
        }
        view->setHidden(false);
        const ObjectPtr record = images[tag];
        shownRecords_[tag] = record;
        const auto file = std::dynamic_pointer_cast<CARespFile>(record);
        if (!file) continue;
        requestStripThumbnail(
            *locThumbManager(), file,
            [weak, view, file] {
                const auto self = weak.lock();
                return self && self->shownRecords_[static_cast<std::size_t>(view->tag())] == file;
            },
            [view](platform::Image image) { view->setImage(std::move(image)); }, [] {},
            [weak, view, file](std::optional<platform::Data> data) {
                if (const auto cell = weak.lock()) cell->setImageData(data, view, file);
            });
    }
    handleShowMore();
}

void AlbumDetailListImageCell::setImageData(const std::optional<platform::Data>& data,
                                            const std::shared_ptr<platform::ui::ImageView>& view, const ObjectPtr& record) {
    if (!view) return;
    const auto tag = static_cast<std::size_t>(view->tag());
    if (tag >= shownRecords_.size() || shownRecords_[tag] != record) return;
    platform::Image image;
    if (data && !data->empty()) image = platform::Image::decode(std::span<const std::uint8_t>(data->data(), data->size()));
    view->setImage(image ? std::move(image) : platform::Image::named(kUnloadImage));
}

std::shared_ptr<platform::ui::ImageView> AlbumDetailListImageCell::getImageViewAtPositon(std::int64_t position) const {
    if (position < 0 || position >= static_cast<std::int64_t>(imageViewArray.size())) return nullptr;
    return imageViewArray[static_cast<std::size_t>(position)];
}

void AlbumDetailListImageCell::tapOnImageView(std::int64_t tag) {
    if (tag < 0 || tag >= static_cast<std::int64_t>(images.size()) || !selectActionBlock) return;
    selectActionBlock(std::dynamic_pointer_cast<CARespFile>(images[static_cast<std::size_t>(tag)]));
}

void AlbumDetailListImageCell::moreBtnOnClick() {
    if (selectMoreActionBlock) selectMoreActionBlock(moreData);
}

void AlbumDetailListImageCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    const auto loader = ImageUrlPreLoadCenter::instance().currentActiveManager();
    for (const auto& view : imageViewArray) {
        if (!view) continue;
        view->setImage(platform::Image{});
        const auto tag = static_cast<std::size_t>(view->tag());
        shownRecords_[tag] = nullptr;
        if (tag >= images.size()) continue;
        if (const auto file = std::dynamic_pointer_cast<CARespFile>(images[tag]); file && loader)
            loader->cancelGetImageData(file);
    }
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
    cell->setImages(model->images);
    cell->setColors(model->colors);
    cell->selectActionBlock = model->albumDetailActionBlock;
    cell->selectMoreActionBlock = model->albumDetailMoreActionBlock;
    cell->setIsShowMore(model->isShowMore);
    cell->moreData = model->moreData;
}

void AlbumDetailListMultiImageItemWorker::adjustCellLayout() {
    if (defaultCellHeight != 0) return;
    const auto cell = std::dynamic_pointer_cast<AlbumDetailListImageCell>(newItemView(IndexPath{}));
    if (!cell) return;
    const Rect bounds = cell->bounds();
    defaultCellHeight = bounds.height();
    cell->setFrame(Rect(bounds.x(), bounds.y(), platform::ui::Screen::main().bounds().width(), bounds.height()));
    cell->layoutIfNeeded();
    if (cell->firstImageView) coverImageSize = cell->firstImageView->frame().size;
    modifyCellHeight = defaultCellHeight + (coverImageSize.width - coverImageSize.height);
}

double AlbumDetailListMultiImageItemWorker::heightForItemData(const ObjectPtr&) {
    adjustCellLayout();
    return modifyCellHeight;
}

void AlbumDetailListHeaderItemWorker::updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) {
    DateImageListHeaderItemWorker::updateHeaderItem(view, data);
    if (const auto header = std::dynamic_pointer_cast<DateImageListHeaderView>(view)) header->setBackgroundColor(Color::white());
}
