// A banner row maker for file-list tests without the advertising screens: the banner is handed in,
// rows are plain cells holding it. Installed while it lives.
#pragma once

#include <memory>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "UI/CommonUI/BaseListController/ItemBaseData.h"
#include "files/browser/CloudFileListWorker.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view.h"

namespace advertrow {

// Derives from platform::Object so that it can travel as an ObjectPtr, which
// BannerWorker::updateItem casts back.
class BannerModel : public platform::Object {
public:
    std::shared_ptr<platform::ui::View> adView;
};

// A type of its own, so that isRow() and rowDataType() can tell banner rows from other rows.
class BannerRow : public ModelItemData<BannerModel> {
public:
    using ModelItemData::ModelItemData;
};

class BannerWorker : public RowItemWorker {
public:
    CellPtr newItemView(const IndexPath&) override {
        // Uses the same reuse identifier that itemIdentify() returns; change the two together.
        return std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCell::Style::Default, "AdvertisementCell");
    }
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override {
        const auto cell = std::dynamic_pointer_cast<platform::ui::TableViewCell>(view);
        const auto model = std::dynamic_pointer_cast<BannerModel>(data);
        // A view or data object of another type casts to null, and then, as with a missing banner,
        // the cell is left alone.
        if (cell && model && model->adView) cell->contentView()->addSubview(model->adView);
    }
    std::optional<std::string> itemIdentify() override { return "AdvertisementCell"; }
    double heightForItemData(const ObjectPtr&) override { return 60; }
};

class TestRowMaker : public AdvertisementRowMaker {
public:
    std::shared_ptr<platform::ui::View> bannerAdView() override { return banner; }
    ItemDataPtr makeRow(const std::shared_ptr<platform::ui::View>& adView,
                        const std::weak_ptr<AdvertisementCellDelegate>&) override {
        // Each row gets its own model, so setRowAdView() on one row leaves the others unchanged.
        // The delegate is ignored.
        auto model = std::make_shared<BannerModel>();
        model->adView = adView;
        return std::make_shared<BannerRow>(std::move(model));
    }
    void setRowAdView(const ItemDataPtr& row, const std::shared_ptr<platform::ui::View>& adView) override {
        // Changes the model in place; a cell shows the new banner once updateItem() runs for it.
        // Rows of other types are skipped.
        if (const auto item = std::dynamic_pointer_cast<BannerRow>(row)) item->itemWorkerData->adView = adView;
    }
    bool isRow(const ItemDataPtr& row) override { return std::dynamic_pointer_cast<BannerRow>(row) != nullptr; }
    std::int64_t rowDataType() override { return BaseAutoTypeItemData::getDataType<BannerRow>(); }
    std::shared_ptr<ItemWorker> makeWorker() override { return std::make_shared<BannerWorker>(); }

    // Null until a test assigns it, usually through MakerScope::maker.
    std::shared_ptr<platform::ui::View> banner;
};

class MakerScope {
public:
    // The installed maker is saved before the body replaces it; the other way round, the
    // destructor would reinstall this scope's own maker.
    MakerScope() : maker(std::make_shared<TestRowMaker>()), saved_(AdvertisementRowMaker::installed()) {
        AdvertisementRowMaker::setInstalled(maker);
    }
    // Nested scopes must end in reverse order, as locals do, for each to restore the right maker.
    ~MakerScope() { AdvertisementRowMaker::setInstalled(saved_); }
    MakerScope(const MakerScope&) = delete;
    MakerScope& operator=(const MakerScope&) = delete;

    std::shared_ptr<TestRowMaker> maker;

private:
    std::shared_ptr<AdvertisementRowMaker> saved_;
};

}  // namespace advertrow
