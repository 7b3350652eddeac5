// The cloud file row of the list-framework screens: the row model, its typed item data, the item
// worker that fills a ShareFileCell ("FileListCell") with one record, and the selection rule of
// such lists (only records with a file id above 0 take part). Main thread only, except the local
// thumbnail answer, which is moved to the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <string>

#include "UI/CommonUI/BaseListController/BaseListSelectable.h"
#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "UI/CommonUI/BaseListController/ItemBaseData.h"
#include "files/browser/NameHeights.h"
#include "platform/graphics/geometry.h"

class CARespFile;
class LocalThumbnailManager;
class ShareFileCell;

class CloudFileItemWorkerData : public platform::Object {
public:
    std::shared_ptr<CARespFile> fileInf;
    bool isLastCell = false;
    bool isSingleSelect = false;
    bool disableSingleSelect = false;
};

class CloudFileItemData : public ModelItemData<CloudFileItemWorkerData> {
public:
    using ModelItemData::ModelItemData;
    static std::shared_ptr<CloudFileItemData> initWithItemWorkerData(std::shared_ptr<CloudFileItemWorkerData> data) {
        return std::make_shared<CloudFileItemData>(std::move(data));
    }
};

class CloudFileItemWorkerDelegate {
public:
    virtual ~CloudFileItemWorkerDelegate() = default;
    virtual void onSingleSelectData(const std::shared_ptr<CloudFileItemWorkerData>& data) = 0;
    virtual void onCancelSingleSelect() = 0;
};

class CloudFileItemWorker : public RowItemWorker,
                            public platform::Object,
                            public std::enable_shared_from_this<CloudFileItemWorker> {
public:
    static constexpr double kOriCellHieght = 65;

    CloudFileItemWorker();
    explicit CloudFileItemWorker(const std::shared_ptr<CloudFileItemWorkerDelegate>& delegate);
    ~CloudFileItemWorker() override;

    virtual std::string cellNibName() const { return "FileListCell"; }
    std::optional<std::string> itemIdentify() override { return cellNibName(); }
    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr& data) override;

    void loadIconImg(const std::shared_ptr<ShareFileCell>& cell, const std::shared_ptr<CloudFileItemWorkerData>& data);
    void loadImageFile(const std::shared_ptr<CARespFile>& file, const std::shared_ptr<ShareFileCell>& cell);
    void adjustTimeLabelFrameFor(ShareFileCell& cell);
    double getChangeHeighForData(const CloudFileItemWorkerData& data);
    double oriCellHieght() const { return kOriCellHieght; }
    // The height of a name in the name font on one line no wider than `width`, from its characters'
    // widths alone; nothing when it may not fit (then only a layout tells).
    static std::optional<double> oneLineNameHeight(std::string_view name, double width);
    // How many file names this worker measured to find their rows' heights (each name once; a record
    // whose name a row measured in the same box before, on any screen, is not measured again).
    std::size_t measuredNameCount() const { return nameHeights_.measuredCount(); }

    std::weak_ptr<CloudFileItemWorkerDelegate> iwDelegate;
    std::shared_ptr<LocalThumbnailManager> locThumbManager;
    platform::Size fileNameSize{};

private:
    // Each name laid out once at fileNameSize.
    NameHeights nameHeights_;
};

class CloudFileListSelectable : public BaseListSelectable {
public:
    bool isSelectableForItemData(const ItemBaseData& itemData) override;
};
