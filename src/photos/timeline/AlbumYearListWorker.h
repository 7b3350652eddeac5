// The year overview's list worker and rows: one section per year of the time structure that has
// month covers, headed "%ld年", with three rows of four month slots (January to December), each
// slot showing its month number on a fixed colour and, when the month has photos, its cover.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "photos/timeline/DateImageListRows.h"
#include "photos/timeline/DateImageListWorker.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"

class CARespPhotoCoverFile;
class CloudPhotoYearDate;
class IndicatorImageView;
class LocalThumbnailManager;
struct MonthCoverData;

namespace platform::ui {
class Control;
class Label;
}  // namespace platform::ui

class AlbumYearListWorkerDelegate {
public:
    virtual ~AlbumYearListWorkerDelegate() = default;
    virtual void didSelectedMonthCover(const std::shared_ptr<MonthCoverData>&) {}
};

// --- Rows

class YearImageListItemWorkerData : public platform::Object {
public:
    YearImageListItemWorkerData();
    // Slot 0 ... 3 from the left; none for any other index.
    std::shared_ptr<MonthCoverData> coverDataAtIndex(std::int64_t index) const;

    std::shared_ptr<MonthCoverData> firstMonthCover, secondMonthCover, thirdMonthCover, fourthMonthCover;
    std::function<void(platform::ui::Control*, std::int64_t)> cellClickBlock;
};

class YearImageListItemData : public BaseAutoTypeItemData {
public:
    explicit YearImageListItemData(std::shared_ptr<YearImageListItemWorkerData> data)
        : yearImageListItemWorkerData(std::move(data)) {}
    ObjectPtr getItemData() const override { return yearImageListItemWorkerData; }
    std::shared_ptr<YearImageListItemWorkerData> yearImageListItemWorkerData;
};

class YearImageListHeaderItemWorkerData : public platform::Object {
public:
    std::shared_ptr<CloudPhotoYearDate> yearDate;
};

class YearImageListHeaderItemData : public BaseAutoTypeItemData {
public:
    explicit YearImageListHeaderItemData(std::shared_ptr<YearImageListHeaderItemWorkerData> data)
        : headerWorkerData(std::move(data)) {}
    ObjectPtr getItemData() const override { return headerWorkerData; }
    std::shared_ptr<YearImageListHeaderItemWorkerData> headerWorkerData;
};

class YearImageListHeaderView : public platform::ui::View {
public:
    using View::View;
    std::shared_ptr<platform::ui::Label> firstDateLabel;
};

// Four month slots side by side; each a coloured slot view with the cover, the month and a tap area.
class YearImageListCell : public platform::ui::TableViewCell {
public:
    static constexpr double kGap = 2;

    using TableViewCell::TableViewCell;

    void dataToCell(const std::shared_ptr<YearImageListItemWorkerData>& data);
    void updateImageView(const std::shared_ptr<IndicatorImageView>& imageView,
                         const std::shared_ptr<platform::ui::Label>& mothLabel,
                         const std::shared_ptr<platform::ui::View>& container,
                         const std::shared_ptr<MonthCoverData>& coverData);
    // Shows the picture in the view when the view still shows `cover`.
    void setImageData(const std::optional<platform::Data>& data, const std::shared_ptr<IndicatorImageView>& imageView,
                      const std::shared_ptr<CARespPhotoCoverFile>& cover);
    void btnClick(platform::ui::Control* sender, std::int64_t index);
    void layoutSubviews() override;
    void prepareForReuse() override;
    const std::shared_ptr<LocalThumbnailManager>& locThumbManager();

    std::shared_ptr<IndicatorImageView> firstImg, secondImg, thirdImg, fouthImg;
    std::shared_ptr<platform::ui::Label> firstLabel, secondLabel, ThirdLabel, fouthLabel;
    std::shared_ptr<platform::ui::View> container1st, container2nd, container3rd, container4th;
    std::function<void(platform::ui::Control*, std::int64_t)> clickBlock;

private:
    std::shared_ptr<LocalThumbnailManager> locThumbManager_;
    // The cover each image view was last asked to show, by slot.
    std::map<const IndicatorImageView*, std::shared_ptr<CARespPhotoCoverFile>> shown_;
};

class YearImageListItemWorker : public DateImageListMultiImageItemWorker {
public:
    std::string cellNibName() const override { return "YearImageListCell"; }
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    // Measured once with a prototype row: the slots are square at the screen's width.
    double heightForItemData(const ObjectPtr& data) override;
    void adjustCellLayout();

    double defaultCellHeight = 0;
    double modifyCellHeight = 0;
    platform::Size coverImageSize;
};

class YearAlbumListHeaderItemWorker : public DateImageListHeaderItemWorker {
public:
    static constexpr double kHeight = 35;
    std::string headerViewNibName() const override { return "YearImageListHeaderView"; }
    void updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr&) override { return kHeight; }
};

// --- Worker

class AlbumYearListWorker : public DateImageListWorker {
public:
    AlbumYearListWorker();

    ItemWorkerMap constructItemWorkerMap() override;
    // Groups the covers (newest first) under the listed years, then builds a section per year with covers.
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    // The month's colour; none outside 1 ... 12.
    std::optional<platform::Color> getCoverBgColor(std::int64_t month) const;
    std::shared_ptr<YearImageListItemWorkerData> createYearItemWorkerData();
    // The section showing the year; 0 when none does.
    std::int64_t sectionForYear(std::int64_t year) const;

    std::vector<std::shared_ptr<CloudPhotoYearDate>> timeStructureList;
    std::map<std::int64_t, std::vector<std::shared_ptr<CARespPhotoCoverFile>>> allyearCover;
    std::vector<platform::Color> bgColorAry;
    std::weak_ptr<AlbumYearListWorkerDelegate> albumYearLWDelegate;
};
