/*
 * Shows the people who asked to join a group, lets the user accept or reject each one, and offers
 * a tappable hint with their number. A tap travels from the cell's blocks through the row's data
 * to the list controller, which marks the row as sending, sends the decision and handles the
 * answer on the main queue. The row index ties cell, state, member and recorded decision together,
 * so the state array has to stay parallel to the source list. A refresh installs a new generation,
 * by which a late answer can tell that its index belongs to an older list.
 */
#include "groupspace/screens/list/GroupSpaceAudit.h"

#include "CloudAPI/Classes/CAGroupMemberTasks.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "UI/CommonUI/BaseListController/BaseListWorkerAdapter.h"
#include "UI/CommonUI/BaseListController/ScrollViewRefreshHeader.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "groupspace/screens/GroupSpaceUtil.h"
#include "groupspace/screens/info/GroupSpaceEditNameController.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(GroupSpaceAuditDisplayData, "GroupSpaceAuditDisplayData", "NSObject");
CV_REGISTER_CLASS(GroupSpaceAuditCell, "GroupSpaceAuditCell", "UITableViewCell");
CV_REGISTER_CLASS(GroupSpaceAuditListWorker, "GroupSpaceAuditListWorker", "BaseListWorker");
CV_REGISTER_CLASS(GroupSpaceAuditListViewController, "GroupSpaceAuditListViewController", "CloudBaseController");
CV_REGISTER_CLASS(GroupSpaceAuditTipsView, "GroupSpaceAuditTipsView", "UIView");
CV_REGISTER_CLASS(GroupSpaceAudit, "GroupSpaceAudit", "NSObject");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::Label;
using platform::ui::Nib;
using platform::ui::View;

namespace {

const Color kAuditBlue = Color::rgb(59, 143, 229);

std::shared_ptr<Label> auditLabel(const Rect& frame, double size, Color color) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::system(size));
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

std::shared_ptr<Button> auditButton(const Rect& frame, const char* title, Color color) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(color);
    button->titleLabel()->setFont(platform::Font::system(13));
    // The flexible left margin keeps the button at its distance from the right edge when the cell
    // becomes wider than the 320 points it is laid out for.
    button->setAutoresizingMask(View::FlexibleLeftMargin);
    return button;
}

// One class of the list: a shared generation that changes with every list given to the screen.
using Generation = std::weak_ptr<int>;

}  // namespace

// Builds the cell in code under its nib name. The frames assume a width of 320, and the
// autoresizing masks carry the right-hand views and the separator along at other widths.
CV_REGISTER_NIB("GroupSpaceAuditCell", [](const auto&) {
    auto cell = std::make_shared<GroupSpaceAuditCell>();
    cell->setFrame({0, 0, 320, GroupSpaceAuditCell::heightForCell()});
    cell->contentView()->setFrame(cell->bounds());
    cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    cell->iconView = std::make_shared<RemoteImageView>(Rect(10, 12, 40, 40));
    cell->userName = auditLabel({60, 10, 130, 22}, 15, Color::rgb(51, 51, 51));
    cell->joinMsg = auditLabel({60, 34, 130, 20}, 12, Color::rgb(153, 153, 153));
    // Shares its place with the two buttons: the label covers x 200 to 310, the buttons 200 to 250
    // and 258 to 308. showState therefore has to show either the label or the buttons, not both.
    cell->labelState = auditLabel({200, 20, 110, 25}, 13, Color::rgb(153, 153, 153));
    cell->labelState->setTextAlignment(platform::TextAlignment::Right);
    cell->labelState->setAutoresizingMask(View::FlexibleLeftMargin);
    cell->btnAccept = auditButton({200, 19, 50, 27}, "同意", kAuditBlue);
    cell->btnReject = auditButton({258, 19, 50, 27}, "拒绝", Color::rgb(153, 153, 153));
    for (const auto& view : std::vector<std::shared_ptr<View>>{cell->iconView, cell->userName, cell->joinMsg, cell->labelState,
                                                               cell->btnAccept, cell->btnReject})
        cell->contentView()->addSubview(view);
    auto line = std::make_shared<View>(Rect(10, 64.5, 310, 0.5));
    line->setBackgroundColor(Color::rgb(226, 226, 226));
    line->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    cell->contentView()->addSubview(line);
    // Has to come after the fields are filled, because awakeFromNib rounds the icon and wires the
    // buttons only for those that are already set.
    cell->awakeFromNib();
    return Nib::Objects{cell};
});

CV_REGISTER_NIB("GroupSpaceAuditTipsView", [](const std::shared_ptr<platform::Object>& owner) {
    // When the owner passed to the load is a tips view, that very object is furnished and no
    // second one is made. initWithTapResultBlock relies on this: it ignores the returned objects
    // and goes on with its own instance.
    auto tips = std::dynamic_pointer_cast<GroupSpaceAuditTipsView>(owner);
    if (!tips) tips = std::make_shared<GroupSpaceAuditTipsView>();
    tips->setFrame({0, 0, 300, 40});
    tips->setBackgroundColor(Color::rgb(255, 248, 225));
    tips->labelEnter = auditLabel({12, 0, 250, 40}, 14, Color::rgb(51, 51, 51));
    tips->labelEnter->setAutoresizingMask(View::FlexibleWidth);
    tips->addSubview(tips->labelEnter);
    auto arrow = auditLabel({270, 0, 20, 40}, 16, Color::rgb(153, 153, 153));
    arrow->setText(">");
    arrow->setAutoresizingMask(View::FlexibleLeftMargin);
    tips->addSubview(arrow);
    return Nib::Objects{tips};
});

// --- GroupSpaceAuditWorker

void GroupSpaceAuditWorker::listAudit(const std::shared_ptr<CARespGetNewGroupSpaceInfo>& group,
                                      std::function<void(std::optional<AuditMemberList>, const CloudAPIError&)> resultBlock) {
    CAReqAuditGroupMemberList request;
    request.groupSpaceId = group ? group->groupSpaceId : 0;
    std::make_shared<CAAuditMemberListBlock>()->getAuditGroupSpaceMemberList(
        request, [resultBlock = std::move(resultBlock)](std::shared_ptr<CARespAuditGroupMemberList> answer,
                                                       const CloudAPIError& error) {
            // Stays without a value when the answer carries no list, so a caller can still tell
            // that from a list with no entries.
            std::optional<AuditMemberList> list;
            if (answer && answer->allAuditGroupMember) list = AuditMemberList(answer->allAuditGroupMember->begin(),
                                                                              answer->allAuditGroupMember->end());
            if (resultBlock) resultBlock(std::move(list), error);
        });
}

// Sends one decision, with status 1 for accept and 2 for reject. The member supplies both the task
// id and the group id; a null member gives a request with no task id and group 0, so decide checks
// the member first.
void GroupSpaceAuditWorker::auditGroupMember(const AuditMemberPtr& member, bool isAccept,
                                             std::function<void(const CloudAPIError&)> resultBlock) {
    CAReqAuditGroupMember request;
    request.taskId = member ? member->taskID : std::nullopt;
    request.groupSpaceId = member ? member->groupSpaceId : 0;
    request.status = isAccept ? 1 : 2;
    std::make_shared<CAAuditMemberBlock>()->auditGroupMember(request, [resultBlock = std::move(resultBlock)](
                                                                           const CloudAPIError& error) {
        if (resultBlock) resultBlock(error);
    });
}

// --- Rule, cell and item worker

std::optional<std::string> GroupSpaceAuditListRule::applyParam(const CloudDisplayNameParam& param) const {
    if (param.contactName && !param.contactName->empty()) return param.contactName;
    if (param.nickName && !param.nickName->empty()) return param.nickName;
    return GroupSpaceUtil::RemoveStrSuffix(param.userAccount.value_or(""));
}

void GroupSpaceAuditCell::awakeFromNib() {
    if (iconView) {
        // Half the width gives a circle: the 40 point icon gets a radius of 20. Clipping is needed
        // for the picture to follow the rounded corners.
        iconView->layer()->setCornerRadius(iconView->frame().width() / 2);
        iconView->setClipsToBounds(true);
    }
    // The buttons live inside the cell, so their handlers hold it weakly; a strong capture would
    // form a cycle and keep the cell alive. shared_from_this also requires that the cell is
    // already owned by a shared_ptr when awakeFromNib runs.
    const std::weak_ptr<GroupSpaceAuditCell> weak = std::static_pointer_cast<GroupSpaceAuditCell>(shared_from_this());
    const auto frame = [&](const std::shared_ptr<Button>& button, Color border, void (GroupSpaceAuditCell::*action)(),
                           const char* name) {
        if (!button) return;
        button->layer()->setCornerRadius(2.5);
        button->setClipsToBounds(true);
        button->layer()->setBorderWidth(0.5);
        button->layer()->setBorderColor(border);
        button->addTarget(shared_from_this(), name, platform::ui::ControlEvents::TouchUpInside, [weak, action](auto&, auto*) {
            if (const auto self = weak.lock()) ((*self).*action)();
        });
    };
    frame(btnAccept, kAuditBlue, &GroupSpaceAuditCell::acceptAction, "acceptAction");
    frame(btnReject, Color::white(0.6), &GroupSpaceAuditCell::rejectAction, "rejectAction");
}

// Switches between the two looks of a row. A text shows the label and hides both buttons, which
// also prevents a second decision while one is being sent or is settled; no text or an empty one
// brings the buttons back.
void GroupSpaceAuditCell::showState(const std::optional<std::string>& text) {
    const bool empty = !text || text->empty();
    if (labelState) {
        labelState->setText(text.value_or(""));
        labelState->setHidden(empty);
    }
    if (btnAccept) btnAccept->setHidden(!empty);
    if (btnReject) btnReject->setHidden(!empty);
}

void GroupSpaceAuditCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    // Puts the placeholder back so that a recycled cell does not show the previous person's
    // picture while the next one loads. The other fields are overwritten by updateItem.
    if (iconView) iconView->setImage(platform::Image::named("man.png"));
}

// Returns the first table cell among the objects the nib yields, or null when it holds none.
CellPtr GroupSpaceAuditItemWorker::newItemView(const IndexPath&) {
    for (const auto& object : Nib::load(cellNibName()))
        if (auto cell = std::dynamic_pointer_cast<platform::ui::TableViewCell>(object)) return cell;
    return nullptr;
}

std::string GroupSpaceAuditItemWorker::getUserName(const GroupSpaceAuditDisplayData& data) {
    CloudDisplayNameParam param;
    param.userAccount = data.userAccount;
    param.nickName = data.nickName;
    return CloudDisplayNameRuleContext::contextWithRule(GroupSpaceAuditListRule::rule())->applyParam(param).value_or("");
}

// Fills a cell from its row data; a view or data object of another type is left untouched. It runs
// again for recycled cells, so each value that depends on the row is set on every pass, including
// the empty ones.
void GroupSpaceAuditItemWorker::updateItem(const ViewPtr& view, const ObjectPtr& data) {
    const auto cell = std::dynamic_pointer_cast<GroupSpaceAuditCell>(view);
    const auto model = std::dynamic_pointer_cast<GroupSpaceAuditDisplayData>(data);
    if (!cell || !model) return;
    if (cell->iconView) {
        if (model->iconUrl.empty())
            cell->iconView->setImage(platform::Image::named("man.png"));
        else
            cell->iconView->loadImageFromURLShowLoading(model->iconUrl, false);
    }
    if (cell->userName) {
        // The address book may still wait for the user's answer: the name comes when it is read.
        CloudDisplayNameParam param;
        param.userAccount = model->userAccount;
        param.nickName = model->nickName;
        // An interim name, nickname first and otherwise the shortened account, so that the row is
        // not blank until the rule's answer arrives and may replace it with the contact name.
        cell->userName->setText(model->nickName.empty() ? GroupSpaceUtil::RemoveStrSuffix(model->userAccount) : model->nickName);
        const std::weak_ptr<GroupSpaceAuditCell> weakCell = cell;
        const std::weak_ptr<GroupSpaceAuditDisplayData> shown = model;
        CloudDisplayNameRuleContext::contextWithRule(GroupSpaceAuditListRule::rule())
            ->applyParamResultBlock(param, [weakCell, shown](std::optional<std::string> name) {
                const auto target = weakCell.lock();
                const auto data = shown.lock();
                // Only while the cell still shows that row.
                if (target && data && target->shownData.lock() == data && target->userName)
                    target->userName->setText(name.value_or(""));
            });
    }
    cell->shownData = model;
    if (cell->joinMsg) cell->joinMsg->setText(model->joinMsg);
    const std::weak_ptr<GroupSpaceAuditDisplayData> weak = model;
    // Replaced on every update, so a recycled cell acts for the row it now shows. The block holds
    // the row data weakly: once a rebuild has dropped that data, a tap from the old row does
    // nothing. The index sent to the delegate is the row's position in the list.
    cell->acceptBlock = [weak] {
        if (const auto data = weak.lock())
            if (const auto delegate = data->delegate.lock()) delegate->accept(data->index);
    };
    cell->rejectBlock = [weak] {
        if (const auto data = weak.lock())
            if (const auto delegate = data->delegate.lock()) delegate->reject(data->index);
    };
    // The waiting state falls under the default: no text, hence visible buttons. A state value
    // added later would also show the buttons until it gets its own case here.
    switch (model->state) {
    case kAuditAccepted: cell->showState("已同意"); break;
    case kAuditRejected: cell->showState("已拒绝"); break;
    case kAuditSending: cell->showState("处理中..."); break;
    default: cell->showState(std::nullopt); break;
    }
}

// --- GroupSpaceAuditListWorker

void GroupSpaceAuditListWorker::updateSourceList(const AuditMemberList& list) {
    auditStateArray.assign(list.size(), kAuditWaiting);
    BaseListWorker::updateSourceList(SourceList(list.begin(), list.end()));
}

// An index past the end changes no state, but the rows are rebuilt and reported all the same.
// Every call costs a full rebuild, also when several states are set in a row.
void GroupSpaceAuditListWorker::setAuditState(std::int64_t state, std::uint64_t index) {
    if (index < auditStateArray.size()) auditStateArray[index] = state;
    rebuildAndReport();
}

// Falls back to waiting for an index without a state, so the row builder can ask for any position.
std::int64_t GroupSpaceAuditListWorker::getAuditStateWithIndex(std::uint64_t index) const {
    return index < auditStateArray.size() ? auditStateArray[index] : kAuditWaiting;
}

void GroupSpaceAuditListWorker::rebuildAndReport() {
    rebuildDataList();
    if (const auto delegate = dataSourceDelegate()) delegate->dataSourceUpdated();
}

ItemWorkerMap GroupSpaceAuditListWorker::constructItemWorkerMap() {
    // The key 1 has to equal the value that AuditRowItemData::getDataType returns, since that is
    // how a row is matched to the worker that draws it. Change both together.
    return {{1, std::make_shared<GroupSpaceAuditItemWorker>()}};
}

namespace {

class AuditRowItemData : public ModelItemData<GroupSpaceAuditDisplayData> {
public:
    using ModelItemData::ModelItemData;
    std::int64_t getDataType() const override { return 1; }
};

}  // namespace

// Builds one section with a fresh data object per source entry, copying the member's texts and the
// current state. Changes to a member or to a state therefore become visible only after a rebuild.
std::shared_ptr<ListWorkerData> GroupSpaceAuditListWorker::constructItemDataList() {
    auto section = std::make_shared<SectionWorkerData>();
    std::uint64_t index = 0;
    for (const auto& object : sourceList()) {
        const auto member = std::dynamic_pointer_cast<CARespAuditMember>(object);
        auto data = std::make_shared<GroupSpaceAuditDisplayData>();
        // An entry of another type still yields a row, with empty texts. Skipping it would shift
        // the rows after it, and their indexes would no longer match the state array and the
        // controller's list.
        if (member) {
            data->nickName = member->nickName.value_or("");
            data->joinMsg = member->joinMsg.value_or("");
            data->userAccount = member->userAccount.value_or("");
            data->iconUrl = member->icon.value_or("");
        }
        // The state is read before the index advances on the next line; the other way round, row 0
        // would show the state of row 1.
        data->state = getAuditStateWithIndex(index);
        data->index = index++;
        data->delegate = delegate;
        section->itemDataList.push_back(std::make_shared<AuditRowItemData>(std::move(data)));
    }
    auto list = std::make_shared<ListWorkerData>();
    list->sectionDataList.push_back(std::move(section));
    return list;
}

// --- GroupSpaceAuditListViewController

GroupSpaceAuditListViewController::GroupSpaceAuditListViewController(std::shared_ptr<CARespGetNewGroupSpaceInfo> group,
                                                                     std::optional<AuditMemberList> list)
    : CloudBaseController(""), groupSpaceInfo(std::move(group)), auditList(std::move(list)) {
    setTitle(kTitle);
}

std::shared_ptr<GroupSpaceAuditListViewController> GroupSpaceAuditListViewController::initWithGroupSpaceInfo(
    std::shared_ptr<CARespGetNewGroupSpaceInfo> group, std::optional<AuditMemberList> list) {
    return std::make_shared<GroupSpaceAuditListViewController>(std::move(group), std::move(list));
}

GroupSpaceAuditListViewController::~GroupSpaceAuditListViewController() = default;

// Keeps only the id and drops any list, so that the next appearance loads the requests of the new
// group itself, unless recorded decisions are waiting to be replayed.
void GroupSpaceAuditListViewController::initWithGroupSpaceId(std::int64_t groupSpaceId) {
    auto group = std::make_shared<CARespGetNewGroupSpaceInfo>();
    group->groupSpaceId = groupSpaceId;
    groupSpaceInfo = std::move(group);
    auditList.reset();
}

// Creates the worker and the adapter that viewWillAppear uses without a null check, so the view
// has to be loaded before it appears.
void GroupSpaceAuditListViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle(kTitle);
    view()->setBackgroundColor(Color::rgb(248, 248, 248));
    groupSpaceAuditListWorker = std::make_shared<GroupSpaceAuditListWorker>();
    groupSpaceAuditListWorker->delegate =
        std::dynamic_pointer_cast<GroupSpaceAuditLisWorkerDelegate>(shared_from_this());
    listAdapter = std::make_shared<AUListWorkerAdapter>();
    listAdapter->setOrignalListWorker(groupSpaceAuditListWorker);
}

// Attaches the table, then chooses where the rows come from: the known list with recorded
// decisions replayed, the known list alone, or a request when the list is missing or empty.
void GroupSpaceAuditListViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
    const auto table = listAdapter->getDataTableView();
    // Appearing happens repeatedly, for example on the way back from the name editor; the table is
    // moved and sized only when it is not yet in this view.
    if (table->superview() != view()) {
        table->removeFromSuperview();
        table->setFrame(view()->bounds());
        table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        view()->addSubview(table);
    }
    if (!refreshHeader) {
        // The controller owns the header and the header owns this block, so the controller is
        // captured weakly to avoid a cycle.
        const std::weak_ptr<GroupSpaceAuditListViewController> weak =
            std::static_pointer_cast<GroupSpaceAuditListViewController>(shared_from_this());
        refreshHeader = getRefreshHeaderWithStart(table, [weak] {
            if (const auto self = weak.lock()) self->refresh();
        }, [] {});
        // Pulling stays off until there is a list on screen; each branch below, or the answer to
        // the first request, turns it on.
        refreshHeader->setEnabled(false);
    }
    // Set after a successful accept. Giving the worker the list resets all rows to waiting, so the
    // recorded decisions must be applied after it. With three rows and the records {2, rejected}
    // and {0, accepted}, rows 2 and 0 get their states back and row 1 stays open. If an index
    // occurs twice, the later record wins.
    if (bCanSetState) {
        ++*listGeneration_;
        groupSpaceAuditListWorker->updateSourceList(auditList.value_or(AuditMemberList{}));
        refreshHeader->setEnabled(true);
        for (const auto& decision : stateArray)
            groupSpaceAuditListWorker->setAuditState(decision.auditState, static_cast<std::uint64_t>(decision.index));
        bCanSetState = false;
    } else if (auditList && !auditList->empty()) {
        ++*listGeneration_;
        groupSpaceAuditListWorker->updateSourceList(*auditList);
        refreshHeader->setEnabled(true);
    } else {
        refresh();
        // Shown after the request has started, yet it cannot miss its end: the answer is queued on
        // the main queue, so hideWaitProgress runs only after this method has returned.
        showWaitProgress("");
    }
}

// Loads the list anew, for the first appearance and for a pull. The answer replaces list, records,
// generation and rows in a single block on the main queue, so no tap can see an old list with new
// rows. An absent list is shown as an empty one.
void GroupSpaceAuditListViewController::refresh() {
    const std::weak_ptr<GroupSpaceAuditListViewController> weak =
        std::static_pointer_cast<GroupSpaceAuditListViewController>(shared_from_this());
    GroupSpaceAuditWorker::listAudit(groupSpaceInfo, [weak](std::optional<AuditMemberList> list, const CloudAPIError&) {
        platform::DispatchQueue::main()->async([weak, list = std::move(list)] {
            const auto self = weak.lock();
            if (!self) return;
            self->hideWaitProgress();
            // A new list: decisions recorded on the old one no longer name its rows.
            self->auditList = list;
            self->stateArray.clear();
            // Later checks compare the pointer, not the number it points to. A new object
            // therefore cuts off answers still under way, while the increments in viewWillAppear,
            // which show the same list again, leave them valid.
            self->listGeneration_ = std::make_shared<int>(0);
            self->groupSpaceAuditListWorker->updateSourceList(list.value_or(AuditMemberList{}));
            if (self->refreshHeader) {
                self->refreshHeader->setEnabled(true);
                self->refreshHeader->endRefresh();
            }
        });
    });
}

// Returns null without a list or for an index outside it. With three entries, 0 to 2 are valid,
// while -1 and 3 give null.
AuditMemberPtr GroupSpaceAuditListViewController::getMemberByIndex(std::int64_t index) const {
    if (!auditList || index < 0 || index >= static_cast<std::int64_t>(auditList->size())) return nullptr;
    return (*auditList)[static_cast<std::size_t>(index)];
}

// Supplies the name the editor opens with. Unlike the name in the rows it goes through the memo
// rule and also offers the join message; a null member gives no name.
std::optional<std::string> GroupSpaceAuditListViewController::getUserName(const AuditMemberPtr& member) {
    if (!member) return std::nullopt;
    CloudDisplayNameParam param;
    param.userAccount = member->userAccount;
    param.nickName = member->nickName;
    param.memo = member->joinMsg;
    return CloudDisplayNameRuleContext::contextWithRule(GroupSpaceEditMemoRule::rule())->applyParam(param);
}

void GroupSpaceAuditListViewController::accept(std::uint64_t index) { decide(index, true); }

void GroupSpaceAuditListViewController::reject(std::uint64_t index) { decide(index, false); }

// Common path of accept and reject. The row shows as sending at once, which hides its buttons, and
// the answer then sets it back to waiting, marks it rejected, or leads on to the name editor.
void GroupSpaceAuditListViewController::decide(std::uint64_t index, bool isAccept) {
    const auto member = getMemberByIndex(static_cast<std::int64_t>(index));
    if (!member) return;
    groupSpaceAuditListWorker->setAuditState(kAuditSending, index);
    // Held weakly, so it expires when a refresh replaces the generation. The member, in contrast,
    // is captured strongly, since its name and account are still needed after the answer.
    const Generation shown = listGeneration_;
    const std::weak_ptr<GroupSpaceAuditListViewController> weak =
        std::static_pointer_cast<GroupSpaceAuditListViewController>(shared_from_this());
    GroupSpaceAuditWorker::auditGroupMember(member, isAccept, [weak, shown, member, index, isAccept](const CloudAPIError& error) {
        platform::DispatchQueue::main()->async([weak, shown, member, index, isAccept, code = error.code] {
            const auto self = weak.lock();
            if (!self) return;
            // The expiry test comes first so that two null pointers do not count as the same list.
            const bool sameList = !shown.expired() && shown.lock() == self->listGeneration_;
            if (code != 0) {
                // The message appears even if the list was replaced meanwhile, because the user's
                // action failed either way. The row returns to waiting only in the list it came
                // from; in a newer one the same index may be someone else.
                if (const auto window = Util::mainWindow())
                    CloudToast::makeFailToast(window, isAccept ? "同意申请失败" : "拒绝申请失败");
                if (sameList) self->groupSpaceAuditListWorker->setAuditState(kAuditWaiting, index);
                return;
            }
            if (!isAccept) {
                if (!sameList) return;
                self->stateArray.push_back({static_cast<std::int64_t>(index), kAuditRejected});
                self->groupSpaceAuditListWorker->setAuditState(kAuditRejected, index);
                return;
            }
            self->bCanSetState = true;
            self->stateArray.push_back({static_cast<std::int64_t>(index), kAuditAccepted});
            if (!sameList) return;
            const std::weak_ptr<GroupSpaceAuditListViewController> weakList = self;
            // The row stays in the sending state while the editor opens. It turns to accepted when
            // the editor calls back or when this screen appears again and replays the record
            // pushed above.
            auto editor = GroupSpaceEditNameController::initEditNameView(
                getUserName(member).value_or(""), member->userAccount.value_or(""),
                self->groupSpaceInfo ? self->groupSpaceInfo->groupSpaceId : 0, [weakList, index] {
                    const auto list = weakList.lock();
                    if (!list) return;
                    auto& defaults = platform::UserDefaults::standard();
                    const auto saved = defaults.stringForKey(GroupSpaceEditNameController::kEditNameKey);
                    // The member object is shared with the worker's source list, so the new text
                    // must be stored before setAuditState below, whose rebuild copies it into the
                    // row.
                    if (!Util::isEmptyStr(saved) && list->auditList && index < list->auditList->size())
                        (*list->auditList)[index]->joinMsg = *saved;
                    defaults.setObject(platform::Value(std::string(" ")), GroupSpaceEditNameController::kEditNameKey);
                    list->groupSpaceAuditListWorker->setAuditState(kAuditAccepted, index);
                });
            editor->bBackUpdateDate = true;
            if (const auto navigation = self->navigationController()) navigation->pushViewController(editor, true);
        });
    });
}

// --- Tips view and facade

std::shared_ptr<GroupSpaceAuditTipsView> GroupSpaceAuditTipsView::initWithTapResultBlock(std::function<void()> block) {
    auto tips = std::make_shared<GroupSpaceAuditTipsView>();
    Nib::load("GroupSpaceAuditTipsView", tips);
    tips->tapResultBlock = std::move(block);
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    // Lets the touch reach the view as well, instead of cancelling it once the tap is recognised.
    tap->setCancelsTouchesInView(false);
    const std::weak_ptr<GroupSpaceAuditTipsView> weak = tips;
    tap->addAction([weak](platform::ui::GestureRecognizer&) {
        if (const auto self = weak.lock()) self->handleTapGesture();
    });
    tips->addGestureRecognizer(tap);
    tips->layer()->setCornerRadius(5);
    tips->setClipsToBounds(true);
    return tips;
}

std::shared_ptr<GroupSpaceAuditListViewController> GroupSpaceAudit::getAuditListController() {
    // Passing no list makes the screen request it when it first appears.
    return GroupSpaceAuditListViewController::initWithGroupSpaceInfo(groupSpaceInfo, std::nullopt);
}

// Requests the list and answers with the hint view, or with null when there is no list or nobody
// is waiting, so the caller can remove the hint. If this object is gone by then, the block is not
// called at all. It must be owned by a shared_ptr for shared_from_this to work.
void GroupSpaceAudit::getAuditTipsView(const GroupSpaceAuditListParam& param,
                                       std::function<void(std::shared_ptr<GroupSpaceAuditTipsView>)> resultBlock) {
    const std::weak_ptr<GroupSpaceAudit> weak = shared_from_this();
    // The navigation is held weakly: it owns the feed that owns this facade.
    const std::weak_ptr<platform::ui::NavigationController> navigation = param.navigationController;
    GroupSpaceAuditWorker::listAudit(groupSpaceInfo, [weak, navigation, resultBlock](std::optional<AuditMemberList> list,
                                                                                     const CloudAPIError&) {
        platform::DispatchQueue::main()->async([weak, navigation, resultBlock, list = std::move(list)] {
            const auto self = weak.lock();
            if (!self) return;
            if (!list || list->empty()) {
                if (resultBlock) resultBlock(nullptr);
                return;
            }
            const auto group = self->groupSpaceInfo;
            // Carries the list just received, so the screen opens with its rows at once and needs
            // no request of its own. If the navigation is gone, the tap does nothing.
            auto tap = [navigation, group, list] {
                if (const auto nav = navigation.lock())
                    nav->pushViewController(GroupSpaceAuditListViewController::initWithGroupSpaceInfo(group, list), true);
            };
            // One hint view is kept and reused. Only its tap block and text are renewed, so a view
            // already on screen opens the latest list; with three requests the text ends in "(3)".
            if (self->auditTipsView)
                self->auditTipsView->tapResultBlock = tap;
            else
                self->auditTipsView = GroupSpaceAuditTipsView::initWithTapResultBlock(tap);
            if (self->auditTipsView->labelEnter)
                self->auditTipsView->labelEnter->setText("申请加入 (" + std::to_string(list->size()) + ")");
            if (resultBlock) resultBlock(self->auditTipsView);
        });
    });
}
