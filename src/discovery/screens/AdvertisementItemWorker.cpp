/*
 * Connects the file list's advertisement row to the banner of ADPlatformCenter. BannerRowMaker
 * wraps a view and a cell delegate into a model inside an item, and AdvertisementItemWorker
 * creates the cell and later puts the model's view into it. The list reaches all this through the
 * AdvertisementRowMaker interface once installAdvertisementRowMaker has run.
 */
#include "discovery/screens/AdvertisementItemWorker.h"

#include "discovery/screens/ADPlatformCenter.h"
#include "files/screens/TransparentFileManagerController.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view_cell.h"

CV_REGISTER_CLASS(AdvertisementItemWorkerData, "AdvertisementItemWorkerData", "NSObject");
CV_REGISTER_CLASS(AdvertisementItemData, "AdvertisementItemData", "BaseAutoTypeItemData");

std::shared_ptr<AdvertisementItemData> AdvertisementItemData::initWithItemWorkerData(
    std::shared_ptr<AdvertisementItemWorkerData> data) {
    auto item = std::make_shared<AdvertisementItemData>();
    item->itemWorkerData = std::move(data);
    return item;
}

CellPtr AdvertisementItemWorker::newItemView(const IndexPath&) {
    return platform::ui::Nib::instantiate<platform::ui::TableViewCell>(cellNibName(), nullptr);
}

// Ignores a cell or model of another class. A model without a view still passes its delegate to
// the cell.
void AdvertisementItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<AdvertisementCell>(view);
    const auto model = std::dynamic_pointer_cast<AdvertisementItemWorkerData>(data);
    if (!cell || !model) return;
    // A banner adds itself through its own showAdView; other views are added directly.
    if (const auto banner = std::dynamic_pointer_cast<ADPlatformBannerView>(model->adView))
        banner->showAdView(cell->contentView());
    else if (model->adView)
        cell->contentView()->addSubview(model->adView);
    cell->cellDelegate = model->cellDelegate;
}

namespace {

class BannerRowMaker : public AdvertisementRowMaker {
public:
    // Asked afresh at each call, so the result turns null as soon as the center stops showing its
    // banner.
    std::shared_ptr<platform::ui::View> bannerAdView() override { return ADPlatformCenter::instance().getBannerAdView(); }
    ItemDataPtr makeRow(const std::shared_ptr<platform::ui::View>& adView,
                        const std::weak_ptr<AdvertisementCellDelegate>& cellDelegate) override {
        auto model = std::make_shared<AdvertisementItemWorkerData>();
        model->adView = adView;
        model->cellDelegate = cellDelegate;
        return AdvertisementItemData::initWithItemWorkerData(std::move(model));
    }
    // Changes the model of an existing row in place; a cell takes over the new view at its next
    // updateItem. Rows of other kinds are left alone.
    void setRowAdView(const ItemDataPtr& row, const std::shared_ptr<platform::ui::View>& adView) override {
        if (const auto item = std::dynamic_pointer_cast<AdvertisementItemData>(row); item && item->itemWorkerData)
            item->itemWorkerData->adView = adView;
    }
    bool isRow(const ItemDataPtr& row) override { return std::dynamic_pointer_cast<AdvertisementItemData>(row) != nullptr; }
    // Derived from the same item class that makeRow creates and isRow tests for; the three must
    // change together.
    std::int64_t rowDataType() override { return BaseAutoTypeItemData::getDataType<AdvertisementItemData>(); }
    std::shared_ptr<ItemWorker> makeWorker() override { return std::make_shared<AdvertisementItemWorker>(); }
};

}  // namespace

void installAdvertisementRowMaker() { AdvertisementRowMaker::setInstalled(std::make_shared<BannerRowMaker>()); }
