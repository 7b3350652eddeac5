// The rows of one group's activity feed: an item-data class per row kind (each its own data type),
// the worker data of each kind, the item workers that load, fill and measure the views, the cells
// (document, "more", member joined, join-request tips) and the feed's tool panel. The header and
// thumbnail-row workers and the footer view are the activity lists' own (ActivityItemWorkers.h).
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "UI/CommonUI/BaseListController/ItemBaseData.h"
#include "groupspace/screens/activity/ActivityItemWorkers.h"
#include "shell/base/RightMaskBaseViewController.h"

// --- Worker data.

class GroupSpaceDynamicItemWorkerData : public platform::Object {};

class GroupSpaceDynamicDocumentItemWorkerData : public GroupSpaceDynamicItemWorkerData {
public:
    GroupSpaceFilePtr file;
};

class GroupSpaceDynamicMoreDocItemWorkerData : public GroupSpaceDynamicItemWorkerData {
public:
    std::function<void()> loadMoreBlock;
};

class GroupSpaceDynamicMemberItemWorkerData : public GroupSpaceDynamicItemWorkerData {
public:
    GroupSpaceRecodePtr recode;
};

class GroupSpaceDynamicAuditItemWorkerData : public GroupSpaceDynamicItemWorkerData {
public:
    std::shared_ptr<platform::ui::View> auditTipsView;
};

// --- Item data: one class per row kind, each wrapping its worker data (none allowed).

class GroupSpaceDynamicItemData : public ModelItemData<platform::Object> {
public:
    using ModelItemData::ModelItemData;
};
class GroupSpaceDynamicHeaderItemData : public GroupSpaceDynamicItemData {
public:
    using GroupSpaceDynamicItemData::GroupSpaceDynamicItemData;
};
class GroupSpaceDynamicFooterItemData : public GroupSpaceDynamicItemData {
public:
    using GroupSpaceDynamicItemData::GroupSpaceDynamicItemData;
};
class GroupSpaceDynamicSingleImageItemData : public GroupSpaceDynamicItemData {
public:
    using GroupSpaceDynamicItemData::GroupSpaceDynamicItemData;
};
class GroupSpaceDynamicMultiImageItemData : public GroupSpaceDynamicItemData {
public:
    using GroupSpaceDynamicItemData::GroupSpaceDynamicItemData;
};
class GroupSpaceDynamicDocumentItemData : public GroupSpaceDynamicItemData {
public:
    using GroupSpaceDynamicItemData::GroupSpaceDynamicItemData;
};
class GroupSpaceDynamicMoreDocItemData : public GroupSpaceDynamicItemData {
public:
    using GroupSpaceDynamicItemData::GroupSpaceDynamicItemData;
};
class GroupSpaceDynamicMemberItemData : public GroupSpaceDynamicItemData {
public:
    using GroupSpaceDynamicItemData::GroupSpaceDynamicItemData;
};
class GroupSpaceDynamicAuditItemData : public GroupSpaceDynamicItemData {
public:
    using GroupSpaceDynamicItemData::GroupSpaceDynamicItemData;
};

// --- Cells.

class GroupSpaceDynamicDocumentCell : public platform::ui::TableViewCell {
public:
    explicit GroupSpaceDynamicDocumentCell(std::string reuseIdentifier = "GroupSpaceDynamicDocumentCell")
        : TableViewCell(Style::Default, std::move(reuseIdentifier)) {}
    void awakeFromNib();
    void layoutSubviews() override;
    void prepareForReuse() override;

    std::shared_ptr<platform::ui::ImageView> iconView;
    std::shared_ptr<platform::ui::Label> fileNameLabel;
    std::shared_ptr<platform::ui::View> deletedFlagMaskView;
    std::weak_ptr<platform::ui::Button> touchBtn;
    std::shared_ptr<platform::ui::View> divilineView;
};

class GroupSpaceDynamicMoreItemCell : public platform::ui::TableViewCell {
public:
    GroupSpaceDynamicMoreItemCell() : TableViewCell(Style::Default, "GroupSpaceDynamicMoreItemCell") {}
    void awakeFromNib();
    void loadMoreAction();

    std::function<void()> loadMoreBlock;
    std::weak_ptr<platform::ui::Button> moreBtn;
};

class GroupSpaceDynamicMemberCell : public platform::ui::TableViewCell {
public:
    GroupSpaceDynamicMemberCell() : TableViewCell(Style::Default, "GroupSpaceDynamicMemberCell") {}
    std::shared_ptr<platform::ui::Label> memoLabel;
};

class GroupSpaceDynamicAuditTipsCell : public platform::ui::TableViewCell {
public:
    GroupSpaceDynamicAuditTipsCell() : TableViewCell(Style::Default, "GroupSpaceDynamicAuditTipsCell") {}
    // The holder of the tips view.
    std::shared_ptr<platform::ui::View> auditTipsView;
};

// --- Item workers.

// Section footer: 5 without a first path, 30 with one, 50 with two.
class GroupSpaceDynamicFooterItemWorker : public ActivityItemWorker {
public:
    std::string nibName() const override { return "GroupSpaceDynamicFooterView"; }
    ViewPtr newFooterItemView(std::int64_t) override { return lastObjectView(); }
    void updateHeaderItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr& data) override;
};

class GroupSpaceDynamicDocumentItemWorker : public ActivityItemWorker {
public:
    std::string nibName() const override { return "GroupSpaceDynamicDocumentCell"; }
    CellPtr newItemView(const IndexPath&) override { return firstObjectCell(); }
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr&) override { return 50; }
};

class GroupSpaceDynamicMoreItemWorker : public ActivityItemWorker {
public:
    std::string nibName() const override { return "GroupSpaceDynamicMoreItemCell"; }
    CellPtr newItemView(const IndexPath&) override { return firstObjectCell(); }
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr&) override { return 25; }
};

class GroupSpaceDynamicMemberItemWorker : public ActivityItemWorker {
public:
    static constexpr const char* kJoinedText = "加入了群空间";
    std::string nibName() const override { return "GroupSpaceDynamicMemberCell"; }
    CellPtr newItemView(const IndexPath&) override { return firstObjectCell(); }
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr&) override { return 20; }
};

// Moves the one tips view into whichever cell shows the tips row.
class GroupSpaceDynamicAuditTipsItemWorker : public ActivityItemWorker {
public:
    std::string nibName() const override { return "GroupSpaceDynamicAuditTipsCell"; }
    CellPtr newItemView(const IndexPath&) override { return firstObjectCell(); }
    void updateItem(const ViewPtr& view, const ObjectPtr& data) override;
    double heightForItemData(const ObjectPtr&) override { return 50; }
};

// --- The feed's tool panel: one entry, the group information page.

class GroupSpaceDynamicRightMaskView : public RightMaskBaseViewController {
public:
    GroupSpaceDynamicRightMaskView() : RightMaskBaseViewController("GroupSpaceDynamicRightMaskView") {}
    // The action block when set, then the panel closes.
    void btnClick();
    void closeAction() { dismissWithAnimate(true); }

    std::function<void()> actionBlock;
};
