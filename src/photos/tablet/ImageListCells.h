// The cells of the tablet photo timeline and the image list: the thumbnail cell of a grid
// (ImageListCell), and the timeline's day row (ImageListDateCell; ImageListDataCell_iPad on tablets),
// a table cell with a date heading over a non-scrolling grid of that day's thumbnails. Main thread
// only, except where a method says it moves itself there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UI/CommonUI/gridlist/UIListView.h"
#include "UI/CommonUI/gridlist/UIListViewCell.h"
#include "platform/foundation/value.h"
#include "platform/ui/table_view_cell.h"

class BrowserPhoto;
class CARespFile;
class DateImages;
class LocalThumbnailManager;
class RemoteImageView;

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// What a day row asks of its screen.
class CAImageTableViewDelegate {
public:
    virtual ~CAImageTableViewDelegate() = default;
    virtual void updateSubCellContent(platform::ui::TableViewCell&, const std::shared_ptr<DateImages>&, std::int64_t) {}
    virtual void getFolderInfo(const std::shared_ptr<CARespFile>&) {}
    virtual std::int64_t numberOfCellImageRows() = 0;
    virtual std::int64_t numberOfCellImageCols() = 0;
    virtual double cellImageRowHeight() = 0;
    virtual void BrowsePhotosWithInitialIndex(std::vector<std::shared_ptr<BrowserPhoto>> photos, std::uint64_t index) = 0;
};

// A thumbnail of a grid with its selection mark.
class ImageListCell : public UIListViewCell {
public:
    using UIListViewCell::UIListViewCell;
    void setSelected(bool selected, bool animated) override;

    std::shared_ptr<RemoteImageView> asyncImageView;
    std::shared_ptr<platform::ui::ImageView> overlayImageView;
};

// The thumbnail address of an entry: a file's small, else 600-pixel, else large icon; a folder
// with children its first child's small, else 600-pixel icon, else its own large one. Empty: none.
struct ImageListThumbnail {
    std::string url;
    std::string cacheKey;
    std::optional<platform::Dictionary> mediaAttr;
};
ImageListThumbnail imageListThumbnailOf(const CARespFile& entry);
// Shows the entry's placeholder in the cell and starts the network load of its thumbnail.
void imageListLoadThumbnail(ImageListCell& cell, const CARespFile& entry);
// The grid cell for an entry: dequeued by "ImageListCell" / "ImageFolderListCell", else made
// from that interface description.
std::shared_ptr<ImageListCell> imageListDequeueCell(UIListView& listView, const CARespFile& entry);

class ImageListDateCell : public platform::ui::TableViewCell,
                          public UIListViewDataSource,
                          public UIListViewDelegate {
public:
    explicit ImageListDateCell(const std::string& reuseIdentifier);

    void initSubView();
    void createSubListView();
    // The day's files and the whole timeline; the grid and its container take the grid's height.
    void setDateImages(const std::shared_ptr<DateImages>& day,
                       const std::vector<std::shared_ptr<DateImages>>& timeline, bool needShowDate);
    virtual double getCellSubImgSize();
    virtual double getCellSubSingleImgSize() { return getCellSubImgSize(); }
    // The date heading above the grid's container.
    virtual double headingHeight() const { return 46; }
    void prepareForReuse() override;
    void loadImageForCell(ImageListCell& cell, const std::shared_ptr<CARespFile>& file);

    // Grid data source and delegate.
    std::int64_t numberOfColumnsInListView(UIListView& listView) override;
    std::int64_t numberOfRowsInListView(UIListView& listView) override;
    std::int64_t numberOfCellsInListView(UIListView& listView) override;
    std::shared_ptr<UIListViewCell> cellAtIndexPath(UIListView& listView, const ListIndexPath& indexPath) override;
    void commitEditingStyle(UIListView&, std::int32_t, const ListIndexPath&) override {}
    std::optional<double> heightForRow(UIListView& listView, std::int64_t row) override;
    std::optional<double> widthForColumn(UIListView& listView, std::int64_t column) override;
    bool implementsDidSelectCell() const override { return true; }
    void didSelectCellAtIndexPath(UIListView& listView, const ListIndexPath& indexPath) override;

    std::shared_ptr<platform::ui::View> tableExternView;
    std::shared_ptr<platform::ui::Label> firstDateLabel;
    std::shared_ptr<platform::ui::Label> secondDateLabel;
    std::shared_ptr<UIListView> dataTabelView;
    std::vector<std::shared_ptr<CARespFile>> dataSourceArr;
    std::vector<std::shared_ptr<DateImages>> dataImagesList;
    std::vector<std::shared_ptr<CARespFile>> curDateImages;
    std::weak_ptr<CAImageTableViewDelegate> cellDelegate;
    double subImgSize = 0;
    std::shared_ptr<LocalThumbnailManager> localThumnailMgr;

private:
    std::int64_t gridIndexOf(UIListView& listView, const ListIndexPath& indexPath);
};

class ImageListDataCell_iPad : public ImageListDateCell {
public:
    using ImageListDateCell::ImageListDateCell;
    static constexpr double kThumbSide = 109;
    double getCellSubImgSize() override { return kThumbSide; }
    double getCellSubSingleImgSize() override { return kThumbSide; }
    double headingHeight() const override { return 20; }
};
