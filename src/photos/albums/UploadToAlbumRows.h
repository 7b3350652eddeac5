// The two rows above an album's photos about photos uploaded from the device into the album: the
// row of uploads that could not be added to it (retry, close) and the row of uploads that arrived
// since the last refresh (refresh, close). Their wording and icons come from their interface
// descriptions; each row is 60 points high. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "UI/CommonUI/BaseListController/ItemBaseData.h"
#include "platform/ui/table_view_cell.h"

namespace platform::ui {
class Button;
class Control;
}  // namespace platform::ui

using UploadRowAction = std::function<void(platform::ui::Control*)>;

class UploadToAlbumTasksItemWorkerData : public platform::Object {
public:
    bool enableRetry = false;
    UploadRowAction retryAction;
    UploadRowAction closeAction;
};

class UploadToAlbumTasksItemData : public BaseAutoTypeItemData {
public:
    explicit UploadToAlbumTasksItemData(std::shared_ptr<UploadToAlbumTasksItemWorkerData> data)
        : itemWorkerData(std::move(data)) {}
    ObjectPtr getItemData() const override { return itemWorkerData; }
    std::shared_ptr<UploadToAlbumTasksItemWorkerData> itemWorkerData;
};

class UploadToAlbumSuccessItemWorkerData : public platform::Object {
public:
    UploadRowAction refreshAction;
    UploadRowAction closeAction;
};

class UploadToAlbumSuccessItemData : public BaseAutoTypeItemData {
public:
    explicit UploadToAlbumSuccessItemData(std::shared_ptr<UploadToAlbumSuccessItemWorkerData> data)
        : itemWorkerData(std::move(data)) {}
    ObjectPtr getItemData() const override { return itemWorkerData; }
    std::shared_ptr<UploadToAlbumSuccessItemWorkerData> itemWorkerData;
};

class UploadToAlbumTasksCell : public platform::ui::TableViewCell {
public:
    using TableViewCell::TableViewCell;
    void setUploadToAlbumTasksItemWorkerData(const UploadToAlbumTasksItemWorkerData& data);
    void clickRetry(platform::ui::Control* sender);
    void clickClose(platform::ui::Control* sender);
    void prepareForReuse() override;

    std::weak_ptr<platform::ui::Button> retryBtn;
    UploadRowAction retryAction;
    UploadRowAction closeAction;
};

class UploadToAlbumSuccessCell : public platform::ui::TableViewCell {
public:
    using TableViewCell::TableViewCell;
    void setUploadToAlbumSuccessItemWorkerData(const UploadToAlbumSuccessItemWorkerData& data);
    void clickRefresh(platform::ui::Control* sender);
    void clickClose(platform::ui::Control* sender);
    void prepareForReuse() override;

    UploadRowAction refreshAction;
    UploadRowAction closeAction;
};

class UploadToAlbumTasksItemWorker : public RowItemWorker {
public:
    static constexpr double kHeight = 60;
    virtual std::string cellNibName() const { return "UploadToAlbumTasksCell"; }
    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return cellNibName(); }
    double heightForItemData(const ObjectPtr&) override { return kHeight; }
};

class UploadToAlbumSuccessItemWorker : public RowItemWorker {
public:
    static constexpr double kHeight = 60;
    virtual std::string cellNibName() const { return "UploadToAlbumSuccessCell"; }
    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return cellNibName(); }
    double heightForItemData(const ObjectPtr&) override { return kHeight; }
};
