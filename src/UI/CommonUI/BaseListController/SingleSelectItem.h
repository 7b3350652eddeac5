// The row of operation buttons a list shows directly below the entry whose operations the user
// switched on: its model (the operations and their receiver), item data, item worker and the cell
// that hosts the operation bar (interface description "SingleSelectCell"). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "platform/ui/table_view_cell.h"

class CloudFileOperControl;
class FileOper;
class OperDelegate;

class SingleSelectItemWorkerData : public platform::Object {
public:
    void addOper(std::uint64_t type);
    void addOperWithState(std::uint64_t type, std::int64_t state);
    const std::vector<std::shared_ptr<FileOper>>& currentOperList() const { return operList; }

    std::vector<std::shared_ptr<FileOper>> operList;
    std::weak_ptr<OperDelegate> opDelegate;
};

class SingleSelectItemData : public ModelItemData<SingleSelectItemWorkerData> {
public:
    using ModelItemData::ModelItemData;
};

class SingleSelectCell : public platform::ui::TableViewCell {
public:
    SingleSelectCell();
    // Replaces the bar shown in the cell.
    void addOperView(const std::shared_ptr<platform::ui::View>& view);
    void prepareForReuse() override;

    std::shared_ptr<CloudFileOperControl> opCtrl;
    std::weak_ptr<platform::ui::View> currentOperView;
};

class SingleSelectItemWorker : public RowItemWorker {
public:
    static constexpr const char* kIdentify = "SingleSelectCell";
    static constexpr double kHeight = 60;

    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return kIdentify; }
    std::string cellNibName() const { return kIdentify; }
    double heightForItemData(const ObjectPtr&) override { return kHeight; }

protected:
    // The operation bar made for the row each time it is shown.
    virtual std::shared_ptr<CloudFileOperControl> makeOperControl() const;
};
