// The advert row of the list framework: its data (the SDK's banner view, or a server advert with
// its picture) and the worker that puts it into an "AdvertisementCell". Registered at start as the
// file list's advert row maker. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "UI/CommonUI/BaseListController/ItemBaseData.h"
#include "files/browser/CloudFileListWorker.h"

class CARespAction;

class AdvertisementItemWorkerData : public platform::Object {
public:
    std::shared_ptr<CARespAction> adAction;
    std::weak_ptr<AdvertisementCellDelegate> cellDelegate;
    std::shared_ptr<platform::ui::View> adView;
};

class AdvertisementItemData : public ModelItemData<AdvertisementItemWorkerData> {
public:
    AdvertisementItemData() = default;
    static std::shared_ptr<AdvertisementItemData> initWithItemWorkerData(std::shared_ptr<AdvertisementItemWorkerData> data);
};

class AdvertisementItemWorker : public RowItemWorker {
public:
    static constexpr const char* kCellNibName = "AdvertisementCell";
    static constexpr double kAdCellHeight = 60;

    std::string cellNibName() const { return kCellNibName; }
    CellPtr newItemView(const IndexPath& indexPath) override;
    // The banner view goes into the cell's content view; the cell reports to the data's delegate.
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return kCellNibName; }
    double heightForItemData(const ObjectPtr&) override { return kAdCellHeight; }
    double oriCellHieght() const { return kAdCellHeight; }
    void onItemClicked(const CellPtr&, const IndexPath&) override {}
};

// Installs the file list's advert row maker (the SDK banner of ADPlatformCenter).
void installAdvertisementRowMaker();
