// The rows of the device photo lists: library assets grouped by day, a day header and rows of up to
// four square thumbnails per day. AssetListWorker builds them from day groups; ChangeHeadAssetListWorker
// shows the cloud grid's day headers and hands tapped photos to its delegate; AssetIconListSelectabel
// lets every photo and every day be ticked. AssetDayListReader groups an album's assets by day while
// it is read. Main thread, except the reader.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "UI/CommonUI/BaseListController/ItemBaseData.h"
#include "photos/timeline/DateImageListRows.h"
#include "platform/ui/view.h"

class DateImages;
class GroupSpaceDate;

namespace platform {
struct Asset;
class Image;
namespace ui {
class Label;
}
}  // namespace platform

using AssetPtr = std::shared_ptr<const platform::Asset>;

// A library asset as a list record; keeps its square thumbnail once made.
class AssetObject : public platform::Object {
public:
    explicit AssetObject(AssetPtr asset) : asset(std::move(asset)) {}
    const platform::Image& thumbnail();

    AssetPtr asset;

private:
    std::shared_ptr<platform::Image> thumbnail_;
};

// One day of a device photo list: a DateImages whose files are AssetObject records.
class AssetDayGroup : public platform::Object {
public:
    explicit AssetDayGroup(std::shared_ptr<DateImages> dateImages) : dateImages(std::move(dateImages)) {}
    std::shared_ptr<DateImages> dateImages;

    // The assets of the day, in order.
    std::vector<std::shared_ptr<AssetObject>> assets() const;
};

// Groups assets by day in the order they come: an asset joins the last day when it is the same
// day, else starts a new one. snapshot() hands out a list that no later add() changes (days that
// are complete are shared, the open last day is copied). Not thread-safe: one reading thread.
class AssetDayListReader {
public:
    void add(const AssetPtr& asset);
    std::vector<ObjectPtr> snapshot() const;
    std::size_t dayCount() const { return days_.size(); }

private:
    std::vector<std::shared_ptr<DateImages>> days_;
    // The local day of the last asset (start, end), so that assets of that day need no new date texts.
    std::optional<std::pair<double, double>> lastDay_;
};

// --- Worker data and item data

class AssetListItemWorkerData : public platform::Object {
public:
    std::vector<std::shared_ptr<AssetObject>> assets;   // 1 to 4, in day order
    std::function<void(const AssetPtr&)> selectAssetBlock;
};

class AssetListItemData : public BaseAutoTypeItemData {
public:
    explicit AssetListItemData(std::shared_ptr<AssetListItemWorkerData> data) : itemWorkerData(std::move(data)) {}
    ObjectPtr getItemData() const override { return itemWorkerData; }
    std::shared_ptr<AssetListItemWorkerData> itemWorkerData;
};

class AssetListHeaderItemWorkerData : public platform::Object {
public:
    std::shared_ptr<GroupSpaceDate> date;
    // "今天" / "昨天" when the date has such a description, else "yyyy-MM-dd".
    std::string timeDescribe() const;
};

class AssetListHeaderItemData : public BaseAutoTypeItemData {
public:
    explicit AssetListHeaderItemData(std::shared_ptr<AssetListHeaderItemWorkerData> data)
        : itemWorkerData(std::move(data)) {}
    ObjectPtr getItemData() const override { return itemWorkerData; }
    std::shared_ptr<AssetListHeaderItemWorkerData> itemWorkerData;
};

// --- Views

// The row of four thumbnails of library photos; a view's tag is its position in the row.
class AssetListCell : public DateImageListMultiImageCell {
public:
    using DateImageListMultiImageCell::DateImageListMultiImageCell;

    // Takes the four views over from the grid cell: a tap on one calls tapOnImageView.
    void setUpAssetViews(std::vector<std::shared_ptr<IndicatorImageView>> views);
    void setAssets(std::vector<std::shared_ptr<AssetObject>> rowAssets);
    void refreshWithImages();
    void tapOnImageView(std::int64_t tag);

    std::vector<std::shared_ptr<AssetObject>> assets;
    std::function<void(const AssetPtr&)> selectAssetBlock;
};

// The same on 4.7- and 5.5-inch phones: each thumbnail sits in a container that grows with the row.
class LargeAssetListCell : public AssetListCell {
public:
    using AssetListCell::AssetListCell;
    void awakeFromNib();
    // The containers follow their resizing masks; the thumbnails fill them.
    void layoutSubviews() override;

    std::weak_ptr<platform::ui::View> container1st, container2nd, container3rd, container4th;
};

class AssetListHeaderView : public platform::ui::View {
public:
    using View::View;
    std::weak_ptr<platform::ui::Label> timeLabel;
};

// --- Item workers

class AssetListItemWorker : public RowItemWorker {
public:
    // "LargeAssetListCell" on 4.7- and 5.5-inch phones, else "AssetListCell".
    std::string cellNibName() const;
    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return cellNibName(); }
    // The grid row's height cut to whole points: 75, or 87 and 97 on the larger phones.
    double heightForItemData(const ObjectPtr& data) override;
};

class AssetlistHeaderItemWorker : public ItemWorker {
public:
    std::string headerViewNibName() const { return "AssetListHeaderView"; }
    CellPtr newItemView(const IndexPath&) override { return nullptr; }
    void updateItem(const ViewPtr&, const ObjectPtr&) override {}
    ViewPtr newHeaderItemView(std::int64_t section) override;
    void updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) override;
    ViewPtr newFooterItemView(std::int64_t) override { return nullptr; }
    void updateFooterItem(const ViewPtr&, const ObjectPtr&) override {}
    void onItemClicked(const CellPtr&, const IndexPath&) override {}
    std::optional<std::string> itemIdentify() override { return headerViewNibName(); }
    // 25 for a header with its day, else 1.
    double heightForItemData(const ObjectPtr& data) override;
};

// --- List workers

class AssetListWorker : public BaseListWorker {
public:
    static constexpr std::size_t kRowWidth = 4;

    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;

    // The assets cut into rows of four; the last row holds what is left.
    static std::vector<std::vector<std::shared_ptr<AssetObject>>> constructCellData(
        const std::vector<std::shared_ptr<AssetObject>>& assets);
    // The asset at a ticked position, or none when the position no longer maps to one.
    AssetPtr getAssetForIndex3D(const SelectIndex& index) const;
    // The assets of the positions, in their order; positions without one are left out.
    std::vector<AssetPtr> getAssetsForIndexList(const std::vector<SelectIndex>& indexes) const;
    std::shared_ptr<ListWorkerData> currentListWokerData() const { return curListData.lock(); }

    std::weak_ptr<ListWorkerData> curListData;

protected:
    // The rows of one day as item data.
    std::vector<ItemDataPtr> rowsOf(const AssetDayGroup& group, const std::function<void(AssetListItemWorkerData&)>& fill);
};

class AssetListWorkerDelegate {
public:
    virtual ~AssetListWorkerDelegate() = default;
    // Optional: a tapped photo; nothing by default.
    virtual void didSelectedImageFile(const AssetPtr&) {}
};

// The manual backup day list: the cloud grid's day headers, and a tap on a thumbnail goes to the
// delegate.
class ChangeHeadAssetListWorker : public AssetListWorker, public std::enable_shared_from_this<ChangeHeadAssetListWorker> {
public:
    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    void didSelectedImageFile(const AssetPtr& asset);

    std::shared_ptr<AssetListWorkerDelegate> assetDelegate() const { return assetDelegate_.lock(); }
    void setAssetDelegate(const std::shared_ptr<AssetListWorkerDelegate>& delegate) { assetDelegate_ = delegate; }

private:
    std::weak_ptr<AssetListWorkerDelegate> assetDelegate_;
};

// --- Selectable

// Every photo of a row can be ticked, and a day header ticks its whole day.
class AssetIconListSelectabel : public BaseIconListSelectabel {
public:
    bool isSelectableForItemData(const ItemBaseData& itemData) override;
    std::int64_t iconCountForItemData(const ItemBaseData& itemData) override;
    bool isSelectableForItemDataIconPos(const ItemBaseData& itemData, std::int64_t iconPos) override;
};
