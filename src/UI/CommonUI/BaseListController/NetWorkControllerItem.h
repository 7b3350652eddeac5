// The row a list shows at its top while the network is unreachable: a pale yellow notice whose tap
// goes to the row's delegate. The row's view is the interface description
// "NetWorkCellTableViewCell". Main thread only.
#pragma once

#include <memory>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "platform/ui/table_view_cell.h"

class NetWorkCellDeleagate {
public:
    virtual ~NetWorkCellDeleagate() = default;
    // The row was tapped (the row passes null).
    virtual void netWorkCellOnClick(const ObjectPtr& sender) = 0;
};

class NetWorkControllerItemWorkerData : public platform::Object {
public:
    std::weak_ptr<NetWorkCellDeleagate> cellDelegate;
};

class NetWorkControllerItemData : public ModelItemData<NetWorkControllerItemWorkerData> {
public:
    using ModelItemData::ModelItemData;
};

class NetWorkCellTableViewCell : public platform::ui::TableViewCell {
public:
    NetWorkCellTableViewCell();
    void awakeFromNib();
    // Tells the delegate, when there is one.
    void onClick();

    std::weak_ptr<NetWorkCellDeleagate> cellDelegate;
};

class NetWorkControllerItemWorker : public RowItemWorker {
public:
    static constexpr const char* kIdentify = "NetWorkControllerCell";
    static constexpr const char* kCellNibName = "NetWorkCellTableViewCell";
    static constexpr double kHeight = 44;

    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    void onItemClicked(const CellPtr& cell, const IndexPath& indexPath) override;
    std::optional<std::string> itemIdentify() override { return kIdentify; }
    std::string cellNibName() const { return kCellNibName; }
    double heightForItemData(const ObjectPtr&) override { return kHeight; }
};
