// The rows of the group lists: the group cell (shared by the list-framework list and the older table
// list), the hot-groups entrance, the tablet summary row, their list-framework item data and item
// workers, the list worker that arranges the network row, the entrance and the groups, the right
// panel with search and create, and the title-bar tools both lists show. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/CommonUI/BaseListController/BaseListWorker.h"
#include "UI/CommonUI/BaseListController/NetWorkControllerItem.h"
#include "platform/ui/table_view_cell.h"
#include "shell/base/RightMaskBaseViewController.h"

class CARespGetNewGroupSpaceInfo;
class RemoteImageView;
class TransferEntranceView;
class TransparentToolbar;

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

// --- Cells

// One group: icon (with a cover while the group is frozen), name, creator, time of the last activity
// and the red dot. Interface descriptions "GroupSpaceMainViewSubCell" and, for tablets,
// "GroupSpaceMainViewSubCell_iPad".
class GroupSpaceMainViewSubCell : public platform::ui::TableViewCell {
public:
    GroupSpaceMainViewSubCell();
    // Rounds the icon and its cover (radius 18 on phones); tablets paint the cell RGB 244, 245, 247.
    void awakeFromNib(double iconRadius);
    void prepareForReuse() override;
    // Icon, name, creator and time of the record (the red dot and the cover are the caller's).
    void fillGroup(const CARespGetNewGroupSpaceInfo& group);

    std::shared_ptr<RemoteImageView> spaceImg;
    std::shared_ptr<platform::ui::Label> spaceName, spaceCreator, suffix;
    std::shared_ptr<platform::ui::ImageView> hasNewImgView, arrowBtn;
    std::weak_ptr<platform::ui::View> spaceImgMaskView;
};

// The entrance to the hot groups (static).
class HotGroupSpaceEntranceCell : public platform::ui::TableViewCell {
public:
    HotGroupSpaceEntranceCell();
};

// The tablet's newest-activity summary row.
class GroupSpaceMainViewHeadCell : public platform::ui::TableViewCell {
public:
    GroupSpaceMainViewHeadCell();
    std::shared_ptr<platform::ui::Label> titleLabel, timeLabel;
};

// --- Item data and item workers

class GroupSpaceListItemWorkerData : public platform::Object {
public:
    std::shared_ptr<CARespGetNewGroupSpaceInfo> groupSpace;
};

class GroupSpaceListHotGroupsEntranceItemWorkerData : public platform::Object {};

class GroupSpaceListItemData : public ModelItemData<GroupSpaceListItemWorkerData> {
public:
    using ModelItemData::ModelItemData;
};

class GroupSpaceListHotGroupsEntranceItemData : public ModelItemData<GroupSpaceListHotGroupsEntranceItemWorkerData> {
public:
    using ModelItemData::ModelItemData;
};

class GroupSpaceListItemWorker : public RowItemWorker, public platform::Object {
public:
    static constexpr double kHeight = 60;
    std::string cellNibName() const { return "GroupSpaceMainViewSubCell"; }
    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    std::optional<std::string> itemIdentify() override { return cellNibName(); }
    double heightForItemData(const ObjectPtr&) override { return kHeight; }
};

class GroupSpaceListHotGroupsEntranceItemWorker : public RowItemWorker, public platform::Object {
public:
    static constexpr double kHeight = 60;
    std::string cellNibName() const { return "HotGroupSpaceEntranceCell"; }
    CellPtr newItemView(const IndexPath& indexPath) override;
    void updateItem(const ViewPtr&, const ObjectPtr&) override {}
    std::optional<std::string> itemIdentify() override { return cellNibName(); }
    double heightForItemData(const ObjectPtr&) override { return kHeight; }
};

// The group row's dynamic parts for the record: the cover only while frozen, the red dot only for
// news of a group that is not frozen.
void groupSpaceShowStatus(GroupSpaceMainViewSubCell& cell, const CARespGetNewGroupSpaceInfo& group);

// --- The list worker

class GroupSpaceListWorkerDelegate {
public:
    virtual ~GroupSpaceListWorkerDelegate() = default;
    // The worker data of a tapped row that is not the network row.
    virtual void didSelectGroupSpaceListItemData(const ObjectPtr& data, const IndexPath& indexPath) {}
    virtual bool shouldShowHotGroupsEntrance() { return false; }
    // Unanswered counts as false.
    virtual std::optional<bool> shouldHideGroupNewTips() { return std::nullopt; }
};

class GroupSpaceListWorker : public BaseListWorker {
public:
    ItemWorkerMap constructItemWorkerMap() override;
    // The network section (carried over), the entrance, then the groups.
    std::shared_ptr<ListWorkerData> constructItemDataList() override;
    void didSelectItem(const CellPtr& cell, const IndexPath& indexPath) override;

    // Adds or removes the network section by the network state; the completion hears whether the
    // sections changed.
    void processNetworkDisableTipsCompletion(const std::function<void(bool)>& completion,
                                             const std::shared_ptr<NetWorkCellDeleagate>& cellDelegate);
    bool showsNetworkRow() const;

    std::weak_ptr<GroupSpaceListWorkerDelegate> workerDelegate;
    std::shared_ptr<SectionWorkerData> networkDisableTipsSec;
    std::shared_ptr<SectionWorkerData> hotGroupsSec;
    std::shared_ptr<ListWorkerData> lwData;
};

// --- The right panel

class GroupSpaceMaskLayerInfoDelegate {
public:
    virtual ~GroupSpaceMaskLayerInfoDelegate() = default;
    // 1 search, 2 create.
    virtual void groupSpaceMenuKey(std::int64_t key) = 0;
};

class GroupSpaceListRightMaskView : public RightMaskBaseViewController {
public:
    GroupSpaceListRightMaskView();
    void click_search();
    void click_create();
    void click_cancel();

    std::weak_ptr<platform::ui::Button> searchBtn, createBtn;
    std::weak_ptr<GroupSpaceMaskLayerInfoDelegate> menuDelegate;
};

// --- Title-bar tools of both group lists

struct GroupSpaceTopTools {
    std::shared_ptr<TransparentToolbar> toolbar;
    std::shared_ptr<platform::ui::Button> menuButton;
};
// The transfer entrance (made once into `entrance`, moved into the new bar) and the menu button,
// which calls `showMenu`.
GroupSpaceTopTools groupSpaceMakeTopTools(std::shared_ptr<TransferEntranceView>& entrance, std::function<void()> showMenu);
// Shows the panel or, when it is on screen, closes it (animated); made on first use.
void groupSpaceToggleRightPanel(std::shared_ptr<GroupSpaceListRightMaskView>& panel,
                                const std::shared_ptr<GroupSpaceMaskLayerInfoDelegate>& delegate);
