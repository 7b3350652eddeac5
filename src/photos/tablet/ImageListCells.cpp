#include "photos/tablet/ImageListCells.h"

#include <algorithm>
#include <utility>

#include "CloudAPI/Classes/CARespFile.h"
#include "CmnLib/LocalURLCache.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/browser/BaseFileController.h"
#include "photos/service/CloudPhotoDate.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "storage/LocalThumbnailManager.h"
#include "storage/Util.h"
#include "viewers/BrowserPhoto.h"

CV_REGISTER_CLASS(ImageListCell, "ImageListCell", "UIListViewCell");
CV_REGISTER_CLASS(ImageListDateCell, "ImageListDateCell", "UITableViewCell");
CV_REGISTER_CLASS(ImageListDataCell_iPad, "ImageListDataCell_iPad", "ImageListDateCell");

using platform::Rect;
using platform::ui::View;

namespace {

constexpr double kImageListCellSide = 78;

bool imageListIsFolder(const CARespFile& entry) { return !entry.isFile(); }

// A thumbnail cell: the image filling it and the selection mark, hidden, in the lower right corner.
platform::ui::Nib::Objects buildImageListThumbCell(const char* identifier) {
    // Style 1, a cell of its own layout: the default style would resize it to the stock 100 x 120
    // cell with a picture and a title of its own.
    auto cell = std::make_shared<ImageListCell>(Rect(0, 0, kImageListCellSide, kImageListCellSide), 1, identifier);
    cell->setClipsToBounds(true);
    auto image = std::make_shared<RemoteImageView>(cell->bounds());
    image->setBackgroundColor(platform::Color::rgb(225, 226, 230));
    image->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    image->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    auto overlay = std::make_shared<platform::ui::ImageView>(Rect(kImageListCellSide - 26, kImageListCellSide - 26, 22, 22));
    overlay->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleTopMargin);
    overlay->setImage(platform::Image::named("mutil_selected"));
    overlay->setHidden(true);
    cell->addSubview(image);
    cell->addSubview(overlay);
    cell->asyncImageView = std::move(image);
    cell->overlayImageView = std::move(overlay);
    return {cell};
}

CV_REGISTER_NIB("ImageListCell", [](const auto&) { return buildImageListThumbCell("ImageListCell"); });
CV_REGISTER_NIB("ImageFolderListCell", [](const auto&) { return buildImageListThumbCell("ImageFolderListCell"); });

// The day row: the date heading (46 points on phones, 20 on tablets) over the grid's container.
platform::ui::Nib::Objects buildImageListDayCell(std::shared_ptr<ImageListDateCell> cell, double headingHeight,
                                                 double width) {
    cell->setFrame(Rect(0, 0, width, 110));
    cell->contentView()->setFrame(cell->bounds());
    auto first = std::make_shared<platform::ui::Label>(Rect(10, 0, 120, headingHeight));
    auto second = std::make_shared<platform::ui::Label>(Rect(130, 0, width - 140, headingHeight));
    second->setTextColor(platform::Color::rgb(128, 128, 128));
    auto extern_ = std::make_shared<View>(Rect(0, headingHeight, width, 110 - headingHeight));
    extern_->setAutoresizingMask(View::FlexibleWidth);
    cell->contentView()->addSubview(first);
    cell->contentView()->addSubview(second);
    cell->contentView()->addSubview(extern_);
    cell->firstDateLabel = std::move(first);
    cell->secondDateLabel = std::move(second);
    cell->tableExternView = std::move(extern_);
    return {cell};
}

CV_REGISTER_NIB("ImageListDateCell", [](const auto&) {
    return buildImageListDayCell(std::make_shared<ImageListDateCell>("ImageListDateCell"), 46, 320);
});
CV_REGISTER_NIB("ImageListDataCell_iPad", [](const auto&) {
    return buildImageListDayCell(std::make_shared<ImageListDataCell_iPad>("ImageListDataCell_iPad"), 20, 768);
});

}  // namespace

// --- ImageListCell

void ImageListCell::setSelected(bool selected, bool animated) {
    UIListViewCell::setSelected(selected, animated);
    if (!overlayImageView) return;
    bool editing = false;
    if (const auto grid = superview())
        if (const auto owner = std::dynamic_pointer_cast<BaseFileController>(Util::viewController(grid->superview())))
            editing = owner->isEditing();
    if (editing || !selected) overlayImageView->setHidden(!selected);
}

// --- Thumbnails

ImageListThumbnail imageListThumbnailOf(const CARespFile& entry) {
    ImageListThumbnail thumb;
    const auto pick = [&](const CARespFile& from, bool withLarge) {
        if (!from.iconSmallUrl.empty()) {
            thumb.url = from.iconSmallUrl;
            thumb.cacheKey = Util::iconCacheURLWithFileId(from.fileId, "smallUrl");
        } else if (!from.icon600maxUrl.empty()) {
            thumb.url = from.icon600maxUrl;
            thumb.cacheKey = Util::iconCacheURLWithFileId(from.fileId, "max600");
        } else if (withLarge && !from.iconLargeUrl.empty()) {
            thumb.url = from.iconLargeUrl;
            thumb.cacheKey = Util::iconCacheURLWithFileId(from.fileId, "largeUrl");
        }
        thumb.mediaAttr = from.mediaAttr;
    };
    if (imageListIsFolder(entry) && !entry.fileList.empty() && entry.fileList.front()) {
        pick(*entry.fileList.front(), false);
        if (thumb.url.empty() && !entry.iconLargeUrl.empty()) {
            thumb.url = entry.iconLargeUrl;
            thumb.cacheKey = Util::iconCacheURLWithFileId(entry.fileId, "largeUrl");
        }
        return thumb;
    }
    pick(entry, true);
    return thumb;
}

void imageListLoadThumbnail(ImageListCell& cell, const CARespFile& entry) {
    if (!cell.asyncImageView) return;
    const auto thumb = imageListThumbnailOf(entry);
    if (thumb.url.empty()) return;
    if (const auto data = LocalURLCache::sharedLocalURLCache().cachedDataWithURL(thumb.cacheKey)) {
        cell.asyncImageView->loadImageFromData(*data);
        return;
    }
    cell.asyncImageView->loadImageFromURLWithCacheURLShowLoadingMediaDic(thumb.url, thumb.cacheKey, true, thumb.mediaAttr);
}

std::shared_ptr<ImageListCell> imageListDequeueCell(UIListView& listView, const CARespFile& entry) {
    const std::string identifier = imageListIsFolder(entry) ? "ImageFolderListCell" : "ImageListCell";
    auto cell = std::dynamic_pointer_cast<ImageListCell>(listView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = std::dynamic_pointer_cast<ImageListCell>(UIListViewCell::listViewCellWithNibName(identifier, identifier));
    if (cell && cell->asyncImageView)
        cell->asyncImageView->setImage(platform::Image::named(imageListIsFolder(entry) ? "icon_folder_default.png"
                                                                                         : "icon_image_default.png"));
    return cell;
}

// --- ImageListDateCell

ImageListDateCell::ImageListDateCell(const std::string& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier) {}

void ImageListDateCell::initSubView() {
    if (!dataTabelView) createSubListView();
    if (tableExternView) tableExternView->setBackgroundColor(platform::Color::clear());
}

void ImageListDateCell::createSubListView() {
    if (!tableExternView) return;
    auto grid = UIListView::create(tableExternView->bounds());
    const auto self = std::static_pointer_cast<ImageListDateCell>(shared_from_this());
    grid->setDataSource(self);
    grid->setListViewDelegate(self);
    grid->setAlwaysBounceVertical(true);
    grid->setClipsToBounds(false);
    grid->setAllowsMultiSelection(true);
    grid->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    grid->setScrollEnabled(false);
    grid->setContentInset(platform::EdgeInsets{0, 2, 0, 2});
    tableExternView->addSubview(grid);
    dataTabelView = std::move(grid);
}

void ImageListDateCell::setDateImages(const std::shared_ptr<DateImages>& day,
                                      const std::vector<std::shared_ptr<DateImages>>& timeline, bool) {
    dataSourceArr.clear();
    if (day && day->imageFiles)
        for (const auto& value : *day->imageFiles)
            if (auto file = value.asObject<CARespFile>()) dataSourceArr.push_back(std::move(file));
    dataImagesList = timeline;
    curDateImages.clear();
    for (const auto& group : dataImagesList)
        if (group && group->imageFiles)
            for (const auto& value : *group->imageFiles)
                if (auto file = value.asObject<CARespFile>()) curDateImages.push_back(std::move(file));
    if (!dataTabelView) return;
    dataTabelView->reloadData();
    const double height = dataTabelView->contentSize().height;
    // The container first: the grid follows its height, then takes its own.
    if (tableExternView) {
        Rect outer = tableExternView->frame();
        outer.size.height = height;
        tableExternView->setFrame(outer);
    }
    Rect frame = dataTabelView->frame();
    frame.size.height = height;
    dataTabelView->setFrame(frame);
}

double ImageListDateCell::getCellSubImgSize() {
    if (subImgSize == 0)
        if (const auto delegate = cellDelegate.lock()) subImgSize = delegate->cellImageRowHeight() - 1;
    return subImgSize;
}

void ImageListDateCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    subImgSize = 0;
    dataSourceArr.clear();
    dataImagesList.clear();
    curDateImages.clear();
    cellDelegate.reset();
    if (dataTabelView) dataTabelView->removeFromSuperview();
    dataTabelView.reset();
    Rect frame = this->frame();
    frame.origin.y = 0;
    frame.size.height = 110;
    setFrame(frame);
    contentView()->setFrame(bounds());
    if (tableExternView) {
        Rect outer = tableExternView->frame();
        outer.origin.y = headingHeight();
        outer.size.height = 110 - 1 - headingHeight();
        tableExternView->setFrame(outer);
    }
}

std::int64_t ImageListDateCell::numberOfColumnsInListView(UIListView&) {
    const auto delegate = cellDelegate.lock();
    return delegate ? delegate->numberOfCellImageCols() : 0;
}

std::int64_t ImageListDateCell::numberOfRowsInListView(UIListView&) {
    const auto delegate = cellDelegate.lock();
    return delegate ? delegate->numberOfCellImageRows() : 0;
}

std::int64_t ImageListDateCell::numberOfCellsInListView(UIListView&) { return static_cast<std::int64_t>(dataSourceArr.size()); }

std::optional<double> ImageListDateCell::heightForRow(UIListView&, std::int64_t) {
    const auto delegate = cellDelegate.lock();
    return delegate ? delegate->cellImageRowHeight() : 0;
}

std::optional<double> ImageListDateCell::widthForColumn(UIListView& listView, std::int64_t) {
    const auto columns = numberOfColumnsInListView(listView);
    if (columns <= 0) return 0;
    const auto inset = listView.contentInset();
    return (listView.frame().width() - inset.left - inset.right) / static_cast<double>(columns);
}

std::int64_t ImageListDateCell::gridIndexOf(UIListView& listView, const ListIndexPath& indexPath) {
    return indexPath.row * numberOfColumnsInListView(listView) + static_cast<std::int64_t>(listIndexPathColumn(indexPath));
}

std::shared_ptr<UIListViewCell> ImageListDateCell::cellAtIndexPath(UIListView& listView, const ListIndexPath& indexPath) {
    const std::int64_t index = gridIndexOf(listView, indexPath);
    if (index < 0 || index >= static_cast<std::int64_t>(dataSourceArr.size())) return nullptr;
    const auto file = dataSourceArr[static_cast<std::size_t>(index)];
    auto cell = imageListDequeueCell(listView, *file);
    if (!cell) return nullptr;
    const double side = dataSourceArr.size() == 1 ? getCellSubSingleImgSize() : getCellSubImgSize();
    Rect frame = cell->frame();
    frame.size = {side, side};
    cell->setFrame(frame);
    if (!localThumnailMgr) localThumnailMgr = std::make_shared<LocalThumbnailManager>();
    const std::weak_ptr<ImageListCell> weakCell = cell;
    const std::weak_ptr<ImageListDateCell> weakSelf = std::static_pointer_cast<ImageListDateCell>(shared_from_this());
    localThumnailMgr->getLocalImage(file, [weakCell, weakSelf, file](platform::Image image) {
        auto show = [weakCell, weakSelf, file, image] {
            const auto target = weakCell.lock();
            if (!target) return;
            if (image) {
                if (target->asyncImageView) target->asyncImageView->setImage(image);
            } else if (const auto self = weakSelf.lock()) {
                self->loadImageForCell(*target, file);
            }
        };
        if (platform::RunLoop::isMainThread())
            show();
        else
            platform::RunLoop::main().post(std::move(show));
    });
    return cell;
}

void ImageListDateCell::loadImageForCell(ImageListCell& cell, const std::shared_ptr<CARespFile>& file) {
    if (file) imageListLoadThumbnail(cell, *file);
}

void ImageListDateCell::didSelectCellAtIndexPath(UIListView& listView, const ListIndexPath& indexPath) {
    if (isEditing()) return;
    const std::int64_t index = gridIndexOf(listView, indexPath);
    if (index < 0 || index >= static_cast<std::int64_t>(dataSourceArr.size())) return;
    const auto tapped = dataSourceArr[static_cast<std::size_t>(index)];
    if (!tapped || !tapped->isFile()) return;
    std::vector<std::shared_ptr<BrowserPhoto>> photos;
    std::uint64_t initial = 0;
    for (const auto& file : curDateImages) {
        if (!file || !file->isFile()) continue;
        if (file.get() == tapped.get()) initial = photos.size();
        photos.push_back(BrowserPhoto::photoWithFile(file));
    }
    if (const auto delegate = cellDelegate.lock()) delegate->BrowsePhotosWithInitialIndex(std::move(photos), initial);
}
