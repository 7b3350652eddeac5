#include "backup/screens/AssetListWorker.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "UI/CommonUI/widgets/ProgressViews.h"
#include "photos/service/CloudPhotoDate.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/date.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "storage/GroupSpaceDate.h"
#include "storage/UtilUI.h"

CV_REGISTER_CLASS(AssetListCell, "AssetListCell", "DateImageListMultiImageCell");
CV_REGISTER_CLASS(LargeAssetListCell, "LargeAssetListCell", "AssetListCell");
CV_REGISTER_CLASS(AssetListHeaderView, "AssetListHeaderView", "UIView");
CV_REGISTER_CLASS(AssetListItemData, "AssetListItemData", "BaseAutoTypeItemData");
CV_REGISTER_CLASS(AssetListHeaderItemData, "AssetListHeaderItemData", "BaseAutoTypeItemData");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

constexpr double kAssetRowDesignHeight = DateImageListMultiImageCell::kBaseHeight;

// Four thumbnail views, 75 × 71 points with 4-point gaps, in a 320 × 75 row.
Rect assetRowSlot(int i) { return Rect(4 + 79 * i, 2, 75, 71); }

std::shared_ptr<IndicatorImageView> assetRowImageView(const Rect& frame) {
    auto view = std::make_shared<IndicatorImageView>(frame);
    view->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
    return view;
}

platform::ui::Nib::Objects buildAssetListCell(const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<AssetListCell>(platform::ui::TableViewCell::Style::Default, "AssetListCell");
    cell->setFrame(Rect(0, 0, 320, kAssetRowDesignHeight));
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    std::vector<std::shared_ptr<IndicatorImageView>> views;
    for (int i = 0; i < 4; ++i) {
        auto view = assetRowImageView(assetRowSlot(i));
        cell->contentView()->addSubview(view);
        views.push_back(std::move(view));
    }
    cell->setUpAssetViews(std::move(views));
    return {cell};
}

platform::ui::Nib::Objects buildLargeAssetListCell(const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<LargeAssetListCell>(platform::ui::TableViewCell::Style::Default, "LargeAssetListCell");
    cell->setFrame(Rect(0, 0, 320, kAssetRowDesignHeight));
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    std::vector<std::shared_ptr<IndicatorImageView>> views;
    std::vector<std::shared_ptr<View>> containers;
    for (int i = 0; i < 4; ++i) {
        auto container = std::make_shared<View>(assetRowSlot(i));
        auto view = assetRowImageView(Rect(0, 0, assetRowSlot(i).width(), assetRowSlot(i).height()));
        container->addSubview(view);
        cell->contentView()->addSubview(container);
        containers.push_back(std::move(container));
        views.push_back(std::move(view));
    }
    cell->container1st = containers[0];
    cell->container2nd = containers[1];
    cell->container3rd = containers[2];
    cell->container4th = containers[3];
    cell->setUpAssetViews(std::move(views));
    cell->awakeFromNib();
    return {cell};
}

platform::ui::Nib::Objects buildAssetListHeader(const std::shared_ptr<platform::Object>&) {
    auto header = std::make_shared<AssetListHeaderView>(Rect(0, 0, 320, 25));
    header->setAutoresizingMask(View::FlexibleWidth);
    header->setBackgroundColor(Color::rgb(244, 245, 247));
    auto label = std::make_shared<platform::ui::Label>(Rect(13, 0, 280, 25));
    label->setAutoresizingMask(View::FlexibleWidth);
    label->setFont(platform::Font::system(13));
    label->setTextColor(Color::rgb(51, 51, 51));
    header->addSubview(label);
    header->timeLabel = label;
    return {header};
}

CV_REGISTER_NIB("AssetListCell", buildAssetListCell);
CV_REGISTER_NIB("LargeAssetListCell", buildLargeAssetListCell);
CV_REGISTER_NIB("AssetListHeaderView", buildAssetListHeader);

}  // namespace

// --- Records

const platform::Image& AssetObject::thumbnail() {
    if (!thumbnail_) thumbnail_ = std::make_shared<platform::Image>(asset ? asset->thumbnail() : platform::Image{});
    return *thumbnail_;
}

std::vector<std::shared_ptr<AssetObject>> AssetDayGroup::assets() const {
    std::vector<std::shared_ptr<AssetObject>> list;
    if (!dateImages || !dateImages->imageFiles) return list;
    list.reserve(dateImages->imageFiles->size());
    for (const auto& file : *dateImages->imageFiles)
        if (auto asset = file.asObject<AssetObject>()) list.push_back(std::move(asset));
    return list;
}

void AssetDayListReader::add(const AssetPtr& asset) {
    if (!asset) return;
    auto file = platform::Value(std::make_shared<AssetObject>(asset));
    // An asset within the local day of the last one joins the last group without new date texts.
    const double when = asset->date.secondsSince1970;
    if (!days_.empty() && lastDay_ && when >= lastDay_->first && when < lastDay_->second) {
        days_.back()->addImageFile(std::move(file));
        return;
    }
    auto date = std::make_shared<GroupSpaceDate>(asset->date);
    const platform::Calendar calendar;
    auto components = calendar.components(asset->date);
    components.hour = components.minute = components.second = 0;
    if (const auto start = calendar.date(components))
        lastDay_.emplace(start->secondsSince1970, calendar.addingDays(*start, 1).secondsSince1970);
    else
        lastDay_.reset();
    if (days_.empty() || !days_.back()->isSameDate(*date)) days_.push_back(std::make_shared<DateImages>(std::move(date)));
    days_.back()->addImageFile(std::move(file));
}

std::vector<ObjectPtr> AssetDayListReader::snapshot() const {
    std::vector<ObjectPtr> list;
    list.reserve(days_.size());
    for (std::size_t i = 0; i < days_.size(); ++i) {
        // Only the last day still grows: the others are handed out as they are.
        auto day = i + 1 == days_.size() ? std::make_shared<DateImages>(*days_[i]) : days_[i];
        list.push_back(std::make_shared<AssetDayGroup>(std::move(day)));
    }
    return list;
}

std::string AssetListHeaderItemWorkerData::timeDescribe() const {
    if (!date) return {};
    if (date->dateDescribe && !date->dateDescribe->empty()) return *date->dateDescribe;
    return date->year.value_or("") + "-" + date->month.value_or("") + "-" + date->day.value_or("");
}

// --- Cells

void AssetListCell::setUpAssetViews(std::vector<std::shared_ptr<IndicatorImageView>> views) {
    setUpImageViews(std::move(views));
    const std::weak_ptr<AssetListCell> weak = std::static_pointer_cast<AssetListCell>(shared_from_this());
    for (const auto& view : imageViewArray) {
        if (!view) continue;
        // The grid cell's tap reads cloud records; this row's reads its assets.
        while (!view->gestureRecognizers().empty()) view->removeGestureRecognizer(view->gestureRecognizers().front().get());
        auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
        tap->addAction([weak, tag = view->tag()](platform::ui::GestureRecognizer&) {
            if (const auto self = weak.lock()) self->tapOnImageView(tag);
        });
        view->addGestureRecognizer(tap);
    }
}

void AssetListCell::setAssets(std::vector<std::shared_ptr<AssetObject>> rowAssets) {
    assets = std::move(rowAssets);
    images.assign(assets.begin(), assets.end());
    refreshWithImages();
}

void AssetListCell::refreshWithImages() {
    for (const auto& view : imageViewArray) {
        if (!view) continue;
        view->setImage(platform::Image{});
        const auto tag = static_cast<std::size_t>(view->tag());
        if (tag >= assets.size()) {
            view->setHidden(true);
            continue;
        }
        view->setHidden(false);
        view->setBackgroundColor(Color::white(0.9));
        if (assets[tag]) view->setImage(assets[tag]->thumbnail());
    }
}

void AssetListCell::tapOnImageView(std::int64_t tag) {
    if (tag < 0 || tag >= static_cast<std::int64_t>(assets.size())) return;
    const auto& asset = assets[static_cast<std::size_t>(tag)];
    if (selectAssetBlock && asset) selectAssetBlock(asset->asset);
}

void LargeAssetListCell::awakeFromNib() {
    const auto set = [](const std::weak_ptr<View>& weak, unsigned mask) {
        if (const auto view = weak.lock()) view->setAutoresizingMask(mask);
    };
    set(container1st, View::FlexibleWidth | View::FlexibleHeight | View::FlexibleRightMargin);
    set(container2nd, View::FlexibleLeftMargin | View::FlexibleWidth | View::FlexibleRightMargin | View::FlexibleHeight);
    set(container3rd, View::FlexibleLeftMargin | View::FlexibleWidth | View::FlexibleRightMargin | View::FlexibleHeight);
    set(container4th, View::FlexibleWidth | View::FlexibleHeight | View::FlexibleLeftMargin);
}

void LargeAssetListCell::layoutSubviews() {
    platform::ui::TableViewCell::layoutSubviews();
    for (const auto& view : imageViewArray)
        if (view && view->superview()) view->setFrame(view->superview()->bounds());
}

// --- Item workers

std::string AssetListItemWorker::cellNibName() const {
    return isRunningOniPhone6() || isRunningOniPhone6Plus() ? "LargeAssetListCell" : "AssetListCell";
}

CellPtr AssetListItemWorker::newItemView(const IndexPath&) {
    const auto objects = platform::ui::Nib::load(cellNibName());
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<platform::ui::TableViewCell>(objects.front());
}

void AssetListItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<AssetListCell>(view);
    const auto row = std::dynamic_pointer_cast<AssetListItemWorkerData>(data);
    if (!cell || !row) return;
    cell->setAssets(row->assets);
    cell->selectAssetBlock = row->selectAssetBlock;
}

double AssetListItemWorker::heightForItemData(const ObjectPtr&) {
    return std::floor(DateImageListMultiImageCell::cellHeight());
}

ViewPtr AssetlistHeaderItemWorker::newHeaderItemView(std::int64_t) {
    const auto objects = platform::ui::Nib::load(headerViewNibName());
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<View>(objects.back());
}

void AssetlistHeaderItemWorker::updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto header = std::dynamic_pointer_cast<AssetListHeaderView>(view);
    const auto day = std::dynamic_pointer_cast<AssetListHeaderItemWorkerData>(data);
    if (!header || !day) return;
    if (const auto label = header->timeLabel.lock()) label->setText(day->timeDescribe());
}

double AssetlistHeaderItemWorker::heightForItemData(const ObjectPtr& data) {
    const auto header = std::dynamic_pointer_cast<AssetListHeaderItemData>(data);
    return header && header->itemWorkerData ? 25 : 1;
}

// --- AssetListWorker

ItemWorkerMap AssetListWorker::constructItemWorkerMap() {
    return {{BaseAutoTypeItemData::getDataType<AssetListItemData>(), std::make_shared<AssetListItemWorker>()},
            {BaseAutoTypeItemData::getDataType<AssetListHeaderItemData>(), std::make_shared<AssetlistHeaderItemWorker>()}};
}

std::vector<std::vector<std::shared_ptr<AssetObject>>> AssetListWorker::constructCellData(
    const std::vector<std::shared_ptr<AssetObject>>& assets) {
    std::vector<std::vector<std::shared_ptr<AssetObject>>> rows;
    for (std::size_t i = 0; i < assets.size(); i += kRowWidth)
        rows.emplace_back(assets.begin() + static_cast<std::ptrdiff_t>(i),
                          assets.begin() + static_cast<std::ptrdiff_t>(std::min(assets.size(), i + kRowWidth)));
    return rows;
}

std::vector<ItemDataPtr> AssetListWorker::rowsOf(const AssetDayGroup& group,
                                                 const std::function<void(AssetListItemWorkerData&)>& fill) {
    std::vector<ItemDataPtr> rows;
    for (auto& row : constructCellData(group.assets())) {
        auto data = std::make_shared<AssetListItemWorkerData>();
        data->assets = std::move(row);
        if (fill) fill(*data);
        rows.push_back(std::make_shared<AssetListItemData>(std::move(data)));
    }
    return rows;
}

std::shared_ptr<ListWorkerData> AssetListWorker::constructItemDataList() {
    auto list = std::make_shared<ListWorkerData>();
    for (const auto& record : sourceList()) {
        const auto group = std::dynamic_pointer_cast<AssetDayGroup>(record);
        if (!group || !group->dateImages) continue;
        auto section = std::make_shared<SectionWorkerData>();
        auto header = std::make_shared<AssetListHeaderItemWorkerData>();
        header->date = group->dateImages->date;
        section->headerData = std::make_shared<AssetListHeaderItemData>(std::move(header));
        section->itemDataList = rowsOf(*group, {});
        list->sectionDataList.push_back(std::move(section));
    }
    curListData = list;
    return list;
}

AssetPtr AssetListWorker::getAssetForIndex3D(const SelectIndex& index) const {
    const auto list = curListData.lock();
    if (!list || index.section < 0 || index.row < 0 || index.position < 0) return nullptr;
    const auto section = static_cast<std::size_t>(index.section);
    const auto row = static_cast<std::size_t>(index.row);
    const auto position = static_cast<std::size_t>(index.position);
    if (section >= list->sectionDataList.size() || !list->sectionDataList[section]) return nullptr;
    const auto& rows = list->sectionDataList[section]->itemDataList;
    if (row >= rows.size()) return nullptr;
    const auto data = std::dynamic_pointer_cast<AssetListItemData>(rows[row]);
    if (!data || !data->itemWorkerData || position >= data->itemWorkerData->assets.size()) return nullptr;
    const auto& asset = data->itemWorkerData->assets[position];
    return asset ? asset->asset : nullptr;
}

std::vector<AssetPtr> AssetListWorker::getAssetsForIndexList(const std::vector<SelectIndex>& indexes) const {
    std::vector<AssetPtr> assets;
    for (const auto& index : indexes)
        if (auto asset = getAssetForIndex3D(index)) assets.push_back(std::move(asset));
    return assets;
}

// --- ChangeHeadAssetListWorker

ItemWorkerMap ChangeHeadAssetListWorker::constructItemWorkerMap() {
    return {{BaseAutoTypeItemData::getDataType<AssetListItemData>(), std::make_shared<AssetListItemWorker>()},
            {BaseAutoTypeItemData::getDataType<DateImageListHeaderItemData>(),
             std::make_shared<DateImageListHeaderItemWorker>()}};
}

std::shared_ptr<ListWorkerData> ChangeHeadAssetListWorker::constructItemDataList() {
    auto list = std::make_shared<ListWorkerData>();
    curListData = list;
    const std::weak_ptr<ChangeHeadAssetListWorker> weak = shared_from_this();
    for (const auto& record : sourceList()) {
        const auto group = std::dynamic_pointer_cast<AssetDayGroup>(record);
        if (!group || !group->dateImages) continue;
        auto section = std::make_shared<SectionWorkerData>();
        auto header = std::make_shared<DateImageListHeaderItemWorkerData>();
        header->date = group->dateImages->date;
        section->headerData = std::make_shared<DateImageListHeaderItemData>(std::move(header));
        section->itemDataList = rowsOf(*group, [weak](AssetListItemWorkerData& row) {
            row.selectAssetBlock = [weak](const AssetPtr& asset) {
                if (const auto self = weak.lock()) self->didSelectedImageFile(asset);
            };
        });
        list->sectionDataList.push_back(std::move(section));
    }
    return list;
}

void ChangeHeadAssetListWorker::didSelectedImageFile(const AssetPtr& asset) {
    if (const auto delegate = assetDelegate_.lock()) delegate->didSelectedImageFile(asset);
}

// --- AssetIconListSelectabel

bool AssetIconListSelectabel::isSelectableForItemData(const ItemBaseData& itemData) {
    return dynamic_cast<const AssetListItemData*>(&itemData) || dynamic_cast<const AssetListHeaderItemData*>(&itemData);
}

std::int64_t AssetIconListSelectabel::iconCountForItemData(const ItemBaseData& itemData) {
    const auto* row = dynamic_cast<const AssetListItemData*>(&itemData);
    return row && row->itemWorkerData ? static_cast<std::int64_t>(row->itemWorkerData->assets.size()) : 0;
}

bool AssetIconListSelectabel::isSelectableForItemDataIconPos(const ItemBaseData& itemData, std::int64_t iconPos) {
    return iconPos >= 0 && iconPos < iconCountForItemData(itemData);
}
