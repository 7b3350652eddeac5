// The list-framework pieces of the newer group file list: the worker that puts the pinned entries
// ("置顶") in a section of their own above all files ("全部文件") and decides what the inline
// operations row offers by the user's rights, its header row, the multi-select rule (no pinned
// entries), the operation tool bar (3 buttons) and the right-hand menu panel. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/SingleSelectItem.h"
#include "files/browser/CloudFileListWorker.h"
#include "files/oper/CloudFileOperControl.h"
#include "shell/base/RightMaskBaseViewController.h"

class CARespFile;

namespace platform::ui {
class Label;
class ScrollView;
}  // namespace platform::ui

// What the worker asks of the group file screen, beyond the file list's events. Each optional:
// unanswered (none) counts as no.
class GroupSpaceFileListWorkerDelegate : public CloudFileListWorkerDelegate {
public:
    virtual std::optional<bool> checkCanDeleteFiles(const std::vector<std::shared_ptr<CARespFile>>&) { return std::nullopt; }
    virtual std::optional<bool> checkCanRenameFile(const CARespFile&) { return std::nullopt; }
    virtual std::optional<bool> checkCanSetOrCancelTopFile(const CARespFile&) { return std::nullopt; }
};

class GroupSpaceHeaderItemWorkerData : public platform::Object {
public:
    std::string title;
};

class GroupSpaceHeaderItemData : public ModelItemData<GroupSpaceHeaderItemWorkerData> {
public:
    using ModelItemData::ModelItemData;
};

class GroupSpaceFileListHeaderView : public platform::ui::View {
public:
    GroupSpaceFileListHeaderView();
    // Grey title, the divider at the bottom.
    void awakeFromNib();
    std::shared_ptr<platform::ui::Label> titleLabel;
    std::shared_ptr<platform::ui::View> diviLine;
};

class GroupSpaceFileListHeaderItemWorker : public ItemWorker, public platform::Object {
public:
    static constexpr double kHeight = 27;
    std::string headerViewNibName() const { return "GroupSpaceFileListHeaderView"; }
    CellPtr newItemView(const IndexPath&) override { return nullptr; }
    void updateItem(const ViewPtr&, const ObjectPtr&) override {}
    ViewPtr newHeaderItemView(std::int64_t section) override;
    void updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) override;
    ViewPtr newFooterItemView(std::int64_t) override { return nullptr; }
    void updateFooterItem(const ViewPtr&, const ObjectPtr&) override {}
    void onItemClicked(const CellPtr&, const IndexPath&) override {}
    std::optional<std::string> itemIdentify() override { return std::string("GroupSpaceFileListHeaderView"); }
    double heightForItemData(const ObjectPtr&) override { return kHeight; }
};

class GroupSpaceFileItemWorker : public CloudFileItemWorker {
public:
    using CloudFileItemWorker::CloudFileItemWorker;
    // The file row without its star; the time label moves in for the hidden star.
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
};

class GroupSpaceFileSingleSelectItemWorker : public SingleSelectItemWorker {
protected:
    // The group operation bar: at most three buttons.
    std::shared_ptr<CloudFileOperControl> makeOperControl() const override;
};

class GroupSpaceFileListWorker : public CloudFileListWorker {
public:
    GroupSpaceFileListWorker(const std::shared_ptr<GroupSpaceFileListWorkerDelegate>& delegate, std::int64_t folderId,
                             std::int64_t systemFolderId);
    ~GroupSpaceFileListWorker() override;

    // All entries of the folder and the pinned ones; rebuilds and tells the data-source delegate.
    void updateFileListTopFileList(const std::vector<std::shared_ptr<CARespFile>>& fileList,
                                   const std::vector<std::shared_ptr<CARespFile>>& topFileList);

    ItemWorkerMap constructItemWorkerMap() override;
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    void addOperForData(SingleSelectItemWorkerData& data, const CARespFile& file) override;
    void onSingleSelectData(const std::shared_ptr<CloudFileItemWorkerData>& data) override;
    void cancelSingleSelect();
    // Section and row of the worker data; the row is kNotFound when absent.
    IndexPath indexPathForItemData(const std::shared_ptr<CloudFileItemWorkerData>& data) const;

    std::int64_t role = 0;
    std::vector<std::shared_ptr<CARespFile>> currentTopFileList;
    std::shared_ptr<SectionWorkerData> topFileListSec;

private:
    std::shared_ptr<GroupSpaceFileListWorkerDelegate> groupDelegate() const;
    std::shared_ptr<SingleSelectItemData> makeGroupOperRow(const CARespFile& file);
    std::shared_ptr<SectionWorkerData> sectionOf(const CARespFile* file) const;
    std::shared_ptr<SectionWorkerData> allFilesSec_;
};

class GroupSpaceFilelistSelectable : public CloudFileListSelectable {
public:
    // Only file rows with an id above 0 that are not pinned entries.
    bool isSelectableForItemData(const ItemBaseData& itemData) override;
};

class GroupSpaceFileListOperControl : public CloudFileOperControl {
public:
    // The count set when above 0, else 3.
    std::int64_t maxToolButtonCount() const override { return groupToolMaxCount > 0 ? groupToolMaxCount : 3; }
    std::int64_t groupToolMaxCount = 0;
};

class GroupSpaceFileListRightMaskViewDelegate {
public:
    virtual ~GroupSpaceFileListRightMaskViewDelegate() = default;
    // 1 upload, 2 new folder, 3 group information, 4 search, 5 multi-select.
    virtual void rightMaskSelectType(std::int64_t type) = 0;
};

class GroupSpaceFileListRightMaskViewController : public RightMaskBaseViewController {
public:
    GroupSpaceFileListRightMaskViewController();
    void viewDidLoad() override;
    void clickUpload() { choose(1); }
    void clickCreate() { choose(2); }
    void clickInfo() { choose(3); }
    void clickSearch() { choose(4); }
    void clickSelect() { choose(5); }
    void closeAction() { dismissWithAnimate(true); }

    std::weak_ptr<GroupSpaceFileListRightMaskViewDelegate> delegate;
    std::shared_ptr<platform::ui::ScrollView> scrollView;

private:
    void choose(std::int64_t type);
};
