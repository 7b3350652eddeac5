// The day timeline's list worker: one section per day of the time structure's day list (days with
// photos only), drawn at once as coloured placeholders from the day's photo count and refilled in
// place as the day's photo pages arrive; the loaded photos are kept for the photo viewer. With its
// own rows: the day header with a month label and an arrow, and square thumbnail strips that paint
// placeholders. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "photos/timeline/DateImageListRows.h"
#include "photos/timeline/DateImageListWorker.h"
#include "platform/foundation/value.h"
#include "platform/graphics/color.h"
#include "platform/graphics/geometry.h"

class AlbumListDateGroup;
class CARespFile;
class CloudPhotoDate;

// A day of the day list as an entry of the worker's source list.
class CloudPhotoDateItem : public platform::Object {
public:
    explicit CloudPhotoDateItem(std::shared_ptr<CloudPhotoDate> date) : date(std::move(date)) {}
    std::shared_ptr<CloudPhotoDate> date;
};

class AlbumListWorkerDelegate {
public:
    virtual ~AlbumListWorkerDelegate() = default;
    virtual void didSelectedImageFile(const std::shared_ptr<CARespFile>&) {}
    // The tapped entry (none for a placeholder) and every loaded photo, latest day first.
    virtual void didSelectedPhotoFile(const std::shared_ptr<CARespFile>&, const std::vector<std::shared_ptr<CARespFile>>&) {}
    // The tapped header's "yyyy-MM-dd" text.
    virtual void didSelectedDateHead(const std::string&) {}
    virtual void updateCurDateShwoImage(platform::Date) {}
};

// --- Rows

class DateAlbumListHeaderItemWorkerData : public platform::Object {
public:
    std::shared_ptr<CloudPhotoDate> date;
    std::function<void(const std::string&)> selectDateBlock;
};

class DateAlbumListItemData : public BaseAutoTypeItemData {
public:
    explicit DateAlbumListItemData(std::shared_ptr<DateAlbumListHeaderItemWorkerData> data)
        : headerWorkerData(std::move(data)) {}
    ObjectPtr getItemData() const override { return headerWorkerData; }
    std::shared_ptr<DateAlbumListHeaderItemWorkerData> headerWorkerData;
};

class DateAlbumListItemWorkerData : public DateImageListItemWorkerData {
public:
    std::int64_t curIndex = 0;       // among all strips of the list
    std::int64_t curDateIndex = 0;   // within its day
    platform::Date curDate;
};

class DateAlbumListHeaderItemWorker : public DateImageListHeaderItemWorker {
public:
    static constexpr double kHeight = 37;
    void updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr&) override { return kHeight; }
};

// A strip whose thumbnails are square and whose placeholders are painted in the strip's colours.
class AlbumImageListMultiImageCell : public DateImageListMultiImageCell {
public:
    using DateImageListMultiImageCell::DateImageListMultiImageCell;

    // The placeholder colour of a view of strip `curIndex`; none for a negative odd strip.
    static std::optional<platform::Color> placeholderColor(std::int64_t curIndex, std::int64_t tag);

    void showPreloadImage(const std::shared_ptr<IndicatorImageView>& view);
    void refreshWithImages();
    void prepareForReuse() override;

    std::int64_t curIndex = 0;
    std::int64_t curDateIndex = 0;
    platform::Date curDate;

private:
    void showAlbumImage(const std::shared_ptr<IndicatorImageView>& view, const ObjectPtr& record,
                        const std::optional<platform::Data>& data);
    std::vector<ObjectPtr> albumShown_;
};

class AlbumImageListMultiImageItemWorker : public DateImageListMultiImageItemWorker {
public:
    std::string cellNibName() const override { return "AlbumImageListMultiImageCell"; }
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    // Measured once: the row grows by what makes the thumbnails square at the screen's width.
    double heightForItemData(const ObjectPtr& data) override;

    double defaultCellHeight = 0;
    double modifyCellHeight = 0;
    platform::Size coverImageSize;
};

// --- Worker

class AlbumListWorker : public DateImageListWorker {
public:
    static constexpr std::int64_t kNotFound = INT64_MAX;

    ~AlbumListWorker() override;
    static std::shared_ptr<AlbumListWorker> initAlbumListWorker(const std::vector<std::shared_ptr<CloudPhotoDate>>& days);
    // The day list as the worker's source list.
    static SourceList sourceListOf(const std::vector<std::shared_ptr<CloudPhotoDate>>& days);

    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;

    void rankImageFiles(const SourceList& list);
    std::shared_ptr<DateImages> structureShwoEmptyImage(const AlbumListDateGroup& group);
    std::shared_ptr<DateImages> FindDateImagesByRankDate(const GroupSpaceDate& date) const;

    // Applies a day's received list (null entries are placeholders): an empty list removes the day.
    void updateImageFiles(const std::vector<ObjectPtr>& list, std::optional<platform::Date> date);
    std::vector<std::shared_ptr<CARespFile>> getCurrentLoadedPhotoList() const;
    std::int64_t getIndexByDate(std::optional<platform::Date> date) const;
    std::shared_ptr<AlbumListDateGroup> getCurSectionData(std::int64_t section) const;

    std::vector<std::shared_ptr<AlbumListDateGroup>> dateGroupList;
    // Loaded records by day, placeholders removed; entries are replaced, never removed.
    std::map<platform::Date, std::vector<std::shared_ptr<CARespFile>>> datePhotoListDict;
    std::vector<std::shared_ptr<DateImages>> daysImagesList;
    std::weak_ptr<AlbumListWorkerDelegate> assetDelegate;

private:
    // "yyyy-MM-dd" of the days by instant, in the zone `dayTextZone_`.
    std::unordered_map<double, std::string> dayTextCache_;
    std::string dayTextZone_;
    // The number by which the rows' callbacks find this worker (0: none given yet).
    std::uint64_t callbackId_ = 0;
    std::uint64_t callbackId();
    std::shared_ptr<DateAlbumListItemWorkerData> makeStrip(std::uint64_t worker, std::int64_t curIndex,
                                                           std::int64_t curDateIndex, platform::Date day);
};
