/*
 * Shows the profile page of one group, with its settings and its exit, dissolve or join button,
 * and a full member list page that reuses the same class. Loading runs in two steps: the list
 * manager is asked for the group record, and its notification leads on to the member list. Rows
 * are built in prePareTableViewData from the manager's cache and put into cells by updateCell. The
 * switches and the join-mode menu just store pending values in isPublic, rejectGroupNotice and
 * joinWay, which go out in one request when the page leaves its parent. Notification handlers run
 * on the main thread through infoOnMain.
 */
#include "groupspace/screens/info/GroupSpaceInfoController.h"

#include <algorithm>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "CmnLib/Swizzle.h"
#include "UI/CommonUI/BaseListController/ButtonViewCell.h"
#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "discovery/FlowMarketingManager.h"
#include "groupspace/CloudDisplayNameRule.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/screens/info/GroupSpaceCardViewController.h"
#include "groupspace/screens/info/GroupSpaceInfoRows.h"
#include "groupspace/screens/info/GroupSpaceMemberPickers.h"
#include "groupspace/screens/info/NewCreateGroupViewController.h"
#include "groupspace/screens/info/GroupSpaceEditNameController.h"
#include "groupspace/screens/list/GroupSpaceSearchInfoController.h"
#include "platform/device/device.h"
#include "platform/device/pasteboard.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/switch.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "shell/base/IconTitleConfirmViewController.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"
#include "storage/UtilUI.h"

CV_REGISTER_CLASS(GroupSpaceInfoController, "GroupSpaceInfoController", "CloudListViewController");
CV_REGISTER_CLASS(GroupSpaceMemberListViewController, "GroupSpaceMemberListViewController", "GroupSpaceInfoController");
// The names are the same strings that copyGroupLink, shareManage and groupQrCode pass to
// Interceptors::run, so a rename has to change both places.
CV_DECLARE_METHODS("GroupSpaceInfoController::copyGroupLink", "GroupSpaceInfoController::shareManage",
                   "GroupSpaceInfoController::groupQrCode");

using platform::Color;
using platform::Rect;
using platform::ui::View;

namespace {

// The member list page derives from GroupSpaceInfoController, so the cast succeeds for it as well
// and it gets the same table. The table is attached as data source and delegate here; another
// owner gets a bare tree.
CV_REGISTER_NIB(GroupSpaceInfoController::kNibName, [](const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto table = std::make_shared<platform::ui::TableView>(root->bounds(), platform::ui::TableView::Style::Plain);
    table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    table->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
    table->setBackgroundColor(Color::clear());
    root->addSubview(table);
    if (const auto page = std::dynamic_pointer_cast<GroupSpaceInfoController>(owner)) {
        page->setView(root);
        page->dataTableView = table;
        table->setDataSource(page);
        table->setDelegate(page);
    }
    return platform::ui::Nib::Objects{root};
});

// Runs the handler on the main thread: at once there, else posted, holding the page weakly.
template <class Page, class Handler>
void infoOnMain(const std::weak_ptr<Page>& weak, Handler handler) {
    if (platform::RunLoop::isMainThread()) {
        if (const auto self = weak.lock()) handler(*self);
        return;
    }
    // The posted copy of the handler runs later, when the page may be gone, and then does nothing.
    // On the main thread, by contrast, the handler has finished by the time infoOnMain returns.
    platform::RunLoop::main().post([weak, handler] {
        if (const auto self = weak.lock()) handler(*self);
    });
}

// A notification without an error object yields 0, the same as success, so callers need a single
// comparison with 0.
std::int64_t infoErrorCode(const platform::Notification& note) {
    const auto error = groupspace::errorOf(note.userInfo);
    return error ? error->code : 0;
}

// A plain row that carries nothing but a height. It makes the gap at the top of both pages and the
// filler that pushes the bottom button down.
std::shared_ptr<ListBaseData> spacer(double height) {
    auto row = std::make_shared<ListBaseData>();
    row->height = height;
    return row;
}

}  // namespace

GroupSpaceInfoController::GroupSpaceInfoController(std::int64_t id) : CloudListViewController(kNibName), groupSpaceId(id) {}

GroupSpaceInfoController::~GroupSpaceInfoController() = default;

std::shared_ptr<GroupSpaceInfoController> GroupSpaceInfoController::initWithSpaceId(std::int64_t id) {
    return std::make_shared<GroupSpaceInfoController>(id);
}

std::shared_ptr<GroupSpaceInfoController> GroupSpaceInfoController::initWithListSpaceInfo(
    const std::shared_ptr<CARespGetNewGroupSpaceInfo>& record) {
    return makeWithListSpaceInfo<GroupSpaceInfoController>(record);
}

// Looks the record up afresh on each call, so rows and actions follow what the manager holds now
// rather than the page's own listSpaceInfo. The result can be null, for instance before the first
// answer.
std::shared_ptr<CARespGetNewGroupSpaceInfo> GroupSpaceInfoController::cachedRecord() const {
    return GroupSpaceListManager::instance().getSpaceInfosWithGroupId(groupSpaceId, requestNumber());
}

// 0 stands for a missing record. createButtonViewCellDataWithHeight then falls through to the join
// button.
std::int64_t GroupSpaceInfoController::cachedRole() const {
    const auto record = cachedRecord();
    return record ? record->role : 0;
}

std::string GroupSpaceInfoController::signedInLogin() const {
    const auto user = APIUtil::getUserInfo();
    return user ? user->loginName : std::string();
}

// Gives prePareTableViewData the height it can fill. A 568-point table without insets whose top
// lies 64 points down a 568-point window yields min(568, 568 - 64) = 504. A table outside a window
// counts with its frame less the insets, and the result does not go below 0.
double GroupSpaceInfoController::visibleTableHeight() const {
    if (!dataTableView) return 0;
    const auto inset = dataTableView->contentInset();
    double height = dataTableView->frame().height() - inset.top - inset.bottom;
    // The part of the table the window shows.
    if (const auto window = dataTableView->window()) {
        const Rect inWindow = dataTableView->convertRectToView(dataTableView->bounds(), nullptr);
        height = std::min(height, window->bounds().height() - std::max(0.0, inWindow.y()) - inset.top);
    }
    return std::max(0.0, height);
}

// Compares by group id when the page has one, otherwise by group number. The notification is
// broadcast for whichever group was asked for, so newGroupSpaceInfoRecode needs this test before
// it touches the page.
bool GroupSpaceInfoController::isThisGroup(const std::shared_ptr<CARespGetNewGroupSpaceInfo>& record) const {
    if (!record) return true;   // a success without a record: handled as the page's own
    if (groupSpaceId != 0) return record->groupSpaceId == groupSpaceId;
    return record->groupNumber.value_or("") == groupNumber;
}

void GroupSpaceInfoController::viewDidLoad() {
    callSuper(typeid(CloudListViewController), "viewDidLoad", [&] { CloudListViewController::viewDidLoad(); });
    // No pull-to-refresh and no loading spinner on this page.
    if (refreshHeaderView()) refreshHeaderView()->setHidden(true);
    progressInd()->stopAnimating();
    progressInd()->setHidden(true);
    view()->setBackgroundColor(Color::rgb(248, 248, 248));
    setTitle("群资料");
    // Mode 0 is the normal display; mode 1 is the removal mode entered by removeContactMember.
    memberListMode = 0;
    // The row heights in prePareTableViewData are computed from the fonts and label sizes read
    // here. Rows built earlier would be measured with the initial values.
    initGroupCellDefaultInfo();
}

void GroupSpaceInfoController::viewWillAppear(bool animated) {
    // Coming back to the page ends the removal mode, and the rows are rebuilt before the base
    // class handles the appearance.
    if (memberListMode == 1) cancelRemoveMember();
    callSuper(typeid(CloudListViewController), "viewWillAppear", [&](bool a) { CloudListViewController::viewWillAppear(a); }, animated);
}

void GroupSpaceInfoController::didMoveToParentViewController(platform::ui::ViewController* parent) {
    CloudListViewController::didMoveToParentViewController(parent);
    if (parent) return;
    // Reached when the page has left its container. This is the point where the pending settings
    // are sent, so a user who flips a switch back before leaving causes no request. Clearing the
    // members afterwards makes the next load ask for the list again.
    checkAndUpdateGroupSpaceInfo();
    clearMembersList();
}

void GroupSpaceInfoController::addNotification() {
    const std::weak_ptr<GroupSpaceInfoController> weak = std::static_pointer_cast<GroupSpaceInfoController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    // Registers one member function for one notification name. The note is copied into the inner
    // lambda because the handler may be posted and run after the observer call has returned. The
    // page is held weakly, so a registration does not keep it alive.
    const auto on = [&](const char* name, void (GroupSpaceInfoController::*handler)(const platform::Notification&)) {
        observers_.push_back(center.observe(name, nullptr, [weak, handler](const platform::Notification& note) {
            infoOnMain(weak, [note, handler](GroupSpaceInfoController& self) { (self.*handler)(note); });
        }));
    };
    on(GETNEWGROUPSPACEINFONOTIFICATION, &GroupSpaceInfoController::newGroupSpaceInfoRecode);
    on(GETGROUPSPACEMEMBERLISTNOTIFICATION, &GroupSpaceInfoController::GroupSpaceMemberListRecode);
    on(UPDATEGROUPMEMBERNOTIFICATION, &GroupSpaceInfoController::updateGroupmemberNotification);
    on(EXITGROUPSPACENOTIFICATION, &GroupSpaceInfoController::exitGroupSpaceRecode);
    on(CANCELGROUPSPACENOTIFICATION, &GroupSpaceInfoController::cancelGroupSpaceRecode);
}

// Drops the tokens gathered by addNotification, so a later addNotification starts from an empty
// list instead of adding to the old one.
void GroupSpaceInfoController::removeNotification() { observers_.clear(); }

void GroupSpaceInfoController::reloadTableViewDataSource(bool) {
    // Signed out, or with a load already under way, there is nothing to start.
    // refreshTableViewDataSource has neither test and shows no wait indicator.
    if (!APIUtil::getUserInfo() || reloading) return;
    reloading = true;
    showWaitProgress("");
    getGroupSpaceInfos();
}

void GroupSpaceInfoController::refreshTableViewDataSource() {
    reloading = true;
    getGroupSpaceInfos();
}

// Returns nothing: the answer arrives as GETNEWGROUPSPACEINFONOTIFICATION and is taken up by
// newGroupSpaceInfoRecode.
void GroupSpaceInfoController::getGroupSpaceInfos() {
    GroupSpaceListManager::instance().NewGroupSpaceInfoGroupNumber(groupSpaceId, requestNumber());
}

void GroupSpaceInfoController::newGroupSpaceInfoRecode(const platform::Notification& note) {
    const auto* value = note.userInfo.find(GROUPSPACEVALUE);
    const auto record = value ? value->asObject<CARespGetNewGroupSpaceInfo>() : nullptr;
    // Another group's answer leaves this page alone.
    if (!isThisGroup(record)) return;
    // Comes after the group test, so a failed request for another known group neither hides this
    // page's wait indicator nor shows a toast here.
    if (infoErrorCode(note) != 0) {
        hideWaitProgress();
        showFailToast("获取群空间属性失败");
        doneLoadingTableViewData(0);
        return;
    }
    listSpaceInfo = record;
    // A pending change the user made survives the record's return; the others follow the record.
    if (record) {
        // Say the user set isPublic to 2 and the record says 1: neither test holds, so 2 stays and
        // is sent on leaving. With isPublic at 0, meaning nothing chosen yet, the record's 1 is
        // taken over. The two lines below work the same way.
        if (isPublic == 0 || isPublic == record->pubType) isPublic = record->pubType;
        if (rejectGroupNotice == 0 || rejectGroupNotice == record->rejectGroupNotice) rejectGroupNotice = record->rejectGroupNotice;
        if (joinWay == 0 || joinWay == record->joinType) joinWay = record->joinType;
    }
    // With a role the load goes on to the member list, and the wait indicator stays up until that
    // step ends it. With role 0 or without a record no list is requested and the load ends here.
    if (record && record->role != 0) {
        getGroupSpaceMemberList();
        return;
    }
    hideWaitProgress();
    doneLoadingTableViewData(0);
    reloadData();
}

void GroupSpaceInfoController::getGroupSpaceMemberList() {
    auto& manager = GroupSpaceListManager::instance();
    const auto members = manager.getSpaceMembersWithGroupId(groupSpaceId);
    // The cached list is taken as current when its count equals the record's memberCount. 12
    // cached members against a count of 12 are shown at once; against 13 the list is fetched
    // again. Without listSpaceInfo there is nothing to compare with, so it is fetched too.
    if (members && listSpaceInfo && members->allCount == listSpaceInfo->memberCount) {
        hideWaitProgress();
        doneLoadingTableViewData(0);
        reloadData();
        return;
    }
    manager.listGroupMember(groupSpaceId);
}

// The second half of a load. The wait indicator and the loading state are ended before the result
// is looked at, so failure and success both release the page. A missing or null value counts as
// failure even when no error came with it.
void GroupSpaceInfoController::GroupSpaceMemberListRecode(const platform::Notification& note) {
    hideWaitProgress();
    doneLoadingTableViewData(0);
    const auto* value = note.userInfo.find(GROUPSPACEVALUE);
    if (!value || value->isNull() || infoErrorCode(note) != 0) {
        showFailToast("获取群成员列表失败");
        return;
    }
    reloadData();
    // The contact name arrives later through a callback, so the list is drawn first and drawn
    // again if a new name turns up.
    ownNameFromAddressBook();
}

// Loads the name and memo cells from their nibs just to read the label fonts and sizes that the
// measuring methods use. If a nib is empty or holds another cell type, the fields keep their
// previous values.
void GroupSpaceInfoController::initGroupCellDefaultInfo() {
    const auto name = platform::ui::Nib::load("GroupSpaceNameCell", shared_from_this());
    if (const auto cell = name.empty() ? nullptr : std::dynamic_pointer_cast<GroupSpaceNameCell>(name.front())) {
        defGroupNameFont = cell->nameLabel->font();
        defGroupNameSize = cell->nameLabel->frame().size;
    }
    const auto memo = platform::ui::Nib::load("GroupSpaceMemoCell", shared_from_this());
    if (const auto cell = memo.empty() ? nullptr : std::dynamic_pointer_cast<GroupSpaceMemoCell>(memo.front())) {
        defGroupMemoFont = cell->memoTextLabel->font();
        defGroupMemoSize = cell->memoTextLabel->frame().size;
    }
}

// Measures the name at the nib label's width, scaled to the screen. The height limit is three
// times the label's nib height, which bounds how far a long name can stretch its row.
platform::Size GroupSpaceInfoController::sizeForGroupName(const std::string& name) const {
    platform::TextStyle style;
    style.font = defGroupNameFont;
    const double scale = screenMinWidthScale();
    return platform::measureText(name, style, {defGroupNameSize.width * scale, defGroupNameSize.height * 3});
}

// Works like sizeForGroupName, with a limit of six label heights instead of three.
platform::Size GroupSpaceInfoController::sizeForGroupMemo(const std::string& memo) const {
    platform::TextStyle style;
    style.font = defGroupMemoFont;
    const double scale = screenMinWidthScale();
    return platform::measureText(memo, style, {defGroupMemoSize.width * scale, defGroupMemoSize.height * 6});
}

// Finds the signed-in user's own entry by account and lets GroupSpaceNameCardRule choose among
// remark name, contact name, nickname and account. The stored contact name is passed on just when
// it was found for this same login, so a name from an earlier sign-in does not show. Without a
// list or a match the result is empty.
std::string GroupSpaceInfoController::getMyGroupNickName() {
    const auto members = GroupSpaceListManager::instance().getSpaceMembersWithGroupId(groupSpaceId);
    if (!members || !members->allGroupMember) return "";
    const std::string login = signedInLogin();
    for (const auto& member : *members->allGroupMember) {
        if (!member || member->userAccount.value_or("") != login) continue;
        CloudDisplayNameParam param;
        param.memo = member->userName;
        param.userAccount = member->userAccount;
        param.nickName = member->nickname;
        // The address-book name is looked up off the main thread (ownNameFromAddressBook).
        if (const auto known = ownContactName_; known && known->first == login) param.contactName = known->second;
        return GroupSpaceNameCardRule().applyParam(param).value_or("");
    }
    return "";
}

// Looks up the contact name for the user's own account and stores it for getMyGroupNickName. The
// first matching entry ends the search.
void GroupSpaceInfoController::ownNameFromAddressBook() {
    const auto members = GroupSpaceListManager::instance().getSpaceMembersWithGroupId(groupSpaceId);
    if (!members || !members->allGroupMember) return;
    const std::string login = signedInLogin();
    for (const auto& member : *members->allGroupMember) {
        if (!member || member->userAccount.value_or("") != login) continue;
        // Passing the account alone leaves contactName unset, so what ContactOnly returns is what
        // the context has filled in.
        CloudDisplayNameParam param;
        param.userAccount = member->userAccount;
        const std::weak_ptr<GroupSpaceInfoController> weak =
            std::static_pointer_cast<GroupSpaceInfoController>(shared_from_this());
        // A rule that answers the contact name the context filled in.
        struct ContactOnly : CloudDisplayNameRule {
            std::optional<std::string> applyParam(const CloudDisplayNameParam& p) const override { return p.contactName; }
        };
        CloudDisplayNameRuleContext::contextWithRule(std::make_shared<ContactOnly>())
            ->applyParamResultBlock(param, [weak, login](std::optional<std::string> name) {
                const auto self = weak.lock();
                // No name found keeps the one stored before.
                if (!self || !name || name->empty()) return;
                // A name that is already stored would change nothing on screen, so the reload is
                // spared.
                if (self->ownContactName_ && self->ownContactName_->second == *name) return;
                self->ownContactName_ = std::make_pair(login, *name);
                self->reloadData();
            });
        return;
    }
}

// Fills the part of the grid input that both pages share; members and maxRows are set by the
// caller. The callbacks hold the page weakly, because they end up in row data that the page's own
// table keeps.
void GroupSpaceInfoController::fillGridInput(GroupSpaceMemberGridInput& input) {
    const auto record = cachedRecord();
    input.role = record ? record->role : 0;
    if (record) input.creatorAccount = record->userAccount;
    input.loginName = signedInLogin();
    input.perRow = groupSpaceMembersPerRow();
    input.memberMode = memberListMode;
    const std::weak_ptr<GroupSpaceInfoController> weak = std::static_pointer_cast<GroupSpaceInfoController>(shared_from_this());
    input.onMember = [weak](GroupSpaceMemberData& item) {
        if (const auto self = weak.lock()) self->onClickMember(item);
    };
    input.onDelete = [weak](GroupSpaceMemberData& item) {
        if (const auto self = weak.lock()) self->onClickDeleteMember(item);
    };
    input.onCancelRemove = [weak] {
        if (const auto self = weak.lock()) self->cancelRemoveMember();
    };
}

// Builds the short grid of at most three rows and adds up its height in tempMembersHeight. That
// field is valid just after this call, which is why prePareTableViewData reads it straight
// afterwards. No rows means a null section and a height of 0.
std::shared_ptr<SectionData> GroupSpaceInfoController::generateMemberlistSection() {
    tempMembersHeight = 0;
    const auto members = GroupSpaceListManager::instance().getSpaceMembersWithGroupId(groupSpaceId);
    GroupSpaceMemberGridInput input;
    // This raw pointer leads into the list owned by the local members, which therefore has to stay
    // alive until the grid has been built.
    input.members = members && members->allGroupMember ? &*members->allGroupMember : nullptr;
    input.maxRows = 3;
    fillGridInput(input);
    const auto grid = buildGroupSpaceMemberGrid(input);
    if (grid.rows.empty()) return nullptr;
    auto section = std::make_shared<SectionData>();
    for (const auto& row : grid.rows) {
        tempMembersHeight += row->height;
        section->cellDataList.push_back(row);
    }
    return section;
}

// Chooses the bottom button by role: 2 and 3 may leave the group, 1 may dissolve it, and any other
// value, including 0 for a missing record, is offered to join. Title, pictures and click block are
// set together in each branch so that the text matches the action.
std::shared_ptr<ButtonViewCellData> GroupSpaceInfoController::createButtonViewCellDataWithHeight(double height) {
    auto data = std::make_shared<ButtonViewCellData>();
    // The row is at least 75 points high. A page with 30 points left still gets a full row and
    // scrolls.
    data->height = std::max(height, 75.0);
    const std::int64_t role = cachedRole();
    const std::weak_ptr<GroupSpaceInfoController> weak = std::static_pointer_cast<GroupSpaceInfoController>(shared_from_this());
    if (role == 2 || role == 3) {
        data->btnTitle = "退出该群";
        data->btnBgImageName = "gSetting_logout.png";
        data->btnHightlightBgImageName = "gSetting_logout_h.png";
        data->btnClickBlock = [weak](platform::ui::Button&) {
            if (const auto self = weak.lock()) self->exitButtonClick();
        };
    } else if (role == 1) {
        data->btnTitle = "解散该群";
        data->btnBgImageName = "gSetting_logout.png";
        data->btnHightlightBgImageName = "gSetting_logout_h.png";
        data->btnClickBlock = [weak](platform::ui::Button&) {
            if (const auto self = weak.lock()) self->removeButtonClick();
        };
    } else {
        data->btnTitle = "申请加入群";
        data->btnBgImageName = "gSetting_sure.png";
        data->btnHightlightBgImageName = "gSetting_sure_h.png";
        data->btnClickBlock = [weak](platform::ui::Button&) {
            if (const auto self = weak.lock()) self->joinButtonClick();
        };
    }
    return data;
}

// Builds the sections from top to bottom: name, memo and count; the member grid; link, QR code and
// share; the user's own settings; and the button. The heights are added up on the way, since the
// filler before the button depends on the total.
std::shared_ptr<TableViewData> GroupSpaceInfoController::prePareTableViewData() {
    const auto record = cachedRecord();
    const std::int64_t role = record ? record->role : 0;
    auto table = std::make_shared<TableViewData>();
    double used = 0;
    // Adds a row and its height in one step, so the running total cannot miss a row added this
    // way.
    const auto add = [&](const std::shared_ptr<SectionData>& section, const std::shared_ptr<ListBaseData>& row) {
        section->cellDataList.push_back(row);
        used += row->height;
    };
    auto first = std::make_shared<SectionData>();
    add(first, spacer(12));
    auto name = std::make_shared<GroupSpaceNameCellData>();
    name->groupInf = record;
    name->nameLabelSize = sizeForGroupName(record ? record->groupName.value_or("") : "");
    // The row grows by as much as the text outgrows the nib label. With a 21-point label, a name
    // measured at 42 points gives 42 + 45 - 21 = 66, and a name of 21 points gives the minimum of
    // 45.
    name->height = std::max(45.0, name->nameLabelSize.height + 45 - defGroupNameSize.height);
    name->setShowTopLine(true);
    add(first, name);
    auto memo = std::make_shared<GroupSpaceMemoCellData>();
    memo->groupInf = record;
    const std::string memoText = record ? record->memo.value_or("") : "";
    // An empty memo skips the measuring and takes the minimum height.
    if (memoText.empty()) memo->height = 45;
    else {
        memo->memoLabelSize = sizeForGroupMemo(memoText);
        memo->height = std::max(45.0, memo->memoLabelSize.height + 45 - defGroupMemoSize.height);
    }
    add(first, memo);
    auto count = std::make_shared<GroupSpaceInfoCellData>();
    count->groupInf = record;
    // infType ties a row to its action in onDidSelectCellItem; 3 opens the full member list.
    count->infType = 3;
    count->height = 40;
    count->hideBtmLine = true;
    add(first, count);
    table->sectionDataList.push_back(first);
    if (const auto grid = generateMemberlistSection()) {
        // The grid rows do not pass through add, so their height is counted here.
        used += tempMembersHeight;
        table->sectionDataList.push_back(grid);
    }
    auto third = std::make_shared<SectionData>();
    add(third, spacer(0));
    // The order is the display order. The numbers select the tap action: 8 copies the group link,
    // 6 opens the QR code and 5 the share menu.
    for (const std::int64_t type : {8, 6, 5}) {
        auto row = std::make_shared<GroupSpaceInfoCellData>();
        row->groupInf = record;
        row->infType = type;
        row->height = 50;
        add(third, row);
    }
    table->sectionDataList.push_back(third);
    auto fourth = std::make_shared<SectionData>();
    auto own = std::make_shared<GroupSpaceInfoCellData>();
    own->groupInf = record;
    own->infType = 12;
    own->height = 50;
    // The name is fixed when the row is built, so a contact name found later shows after another
    // reloadData.
    own->myGroupNickName = getMyGroupNickName();
    add(fourth, own);
    auto notice = std::make_shared<GroupSpaceOptionCellData>();
    notice->groupInf = record;
    notice->infType = 10;
    notice->height = 50;
    notice->setShowTopLine(true);
    // For role 3 this is the last settings row, as the two rows below are left out, and it drops
    // its bottom line. For other roles the join row ends the group and drops the line instead.
    notice->hideBtmLine = role == 3;
    add(fourth, notice);
    if (role != 3) {
        auto open = std::make_shared<GroupSpaceOptionPublicCellData>();
        open->groupInf = record;
        open->infType = 11;
        open->height = 70;
        add(fourth, open);
        auto join = std::make_shared<GroupSpaceInfoCellData>();
        join->groupInf = record;
        join->infType = 9;
        join->height = 50;
        join->setShowTopLine(true);
        join->hideBtmLine = true;
        add(fourth, join);
    }
    double rest = visibleTableHeight() - used;
    // Pushes the button to the bottom of a page that is not full. With 504 points visible and 392
    // used, 112 remain: a 38-point spacer goes in and 74 are passed on, which
    // createButtonViewCellDataWithHeight raises to its minimum of 75. With 74 or less remaining,
    // or a negative rest, no spacer is added.
    if (rest > 74) {
        add(fourth, spacer(rest - 74));
        rest = 74;
    }
    table->sectionDataList.push_back(fourth);
    auto fifth = std::make_shared<SectionData>();
    fifth->cellDataList.push_back(createButtonViewCellDataWithHeight(rest));
    table->sectionDataList.push_back(fifth);
    return table;
}

std::optional<std::string> GroupSpaceInfoController::getCellIdentifierByItem(const ObjectPtr& item) {
    const auto row = std::dynamic_pointer_cast<ListBaseData>(item);
    if (!row) return std::nullopt;
    // A row without a nib name is reported as having no identifier, rather than an empty one.
    const std::string name = row->getNibIdentify();
    if (name.empty()) return std::nullopt;
    return name;
}

double GroupSpaceInfoController::heightForCellItem(const ObjectPtr& item) {
    const auto row = std::dynamic_pointer_cast<ListBaseData>(item);
    return row ? row->height : 0;
}

void GroupSpaceInfoController::updateCell(const std::shared_ptr<platform::ui::TableViewCell>& cell, const ObjectPtr& item) {
    if (!cell || !item) return;
    const auto& cellRef = *cell;
    const auto& itemRef = *item;
    // The branches below compare exact types of both cell and item. An option row can also pass as
    // GroupSpaceInfoCellData, as the test in onDidSelectCellItem shows, so plain casts would make
    // the result depend on the order of the branches. A pair that does not match leaves the cell
    // as it is.
    const auto& cellType = typeid(cellRef);
    const auto& itemType = typeid(itemRef);
    if (const auto grid = std::dynamic_pointer_cast<GroupSpaceMemberCell>(cell)) {
        if (const auto row = std::dynamic_pointer_cast<GroupSpaceMemberCellData>(item)) grid->setGroupSpaceMemberCellData(*row);
        return;
    }
    // Role 3 may not edit the name or memo. Those cells lose their selection highlight, in step
    // with the early return in onDidSelectCellItem.
    const bool ordinary = cachedRole() == 3;
    const std::weak_ptr<GroupSpaceInfoController> weak = std::static_pointer_cast<GroupSpaceInfoController>(shared_from_this());
    if (itemType == typeid(GroupSpaceMemoCellData) && cellType == typeid(GroupSpaceMemoCell)) {
        std::static_pointer_cast<GroupSpaceMemoCell>(cell)->setGroupSpaceMemoCellData(static_cast<const GroupSpaceMemoCellData&>(*item));
        if (ordinary) cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    } else if (itemType == typeid(GroupSpaceNameCellData) && cellType == typeid(GroupSpaceNameCell)) {
        std::static_pointer_cast<GroupSpaceNameCell>(cell)->setGroupSpaceNameCellData(static_cast<const GroupSpaceNameCellData&>(*item));
        if (ordinary) cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    } else if (itemType == typeid(GroupSpaceOptionCellData) && cellType == typeid(GroupSpaceOptionCell)) {
        const auto option = std::static_pointer_cast<GroupSpaceOptionCell>(cell);
        option->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
        option->setGroupSpaceOptionCellData(static_cast<const GroupSpaceOptionCellData&>(*item));
        // A pending change shows over the record's value.
        if (rejectGroupNotice != 0) option->optionSwitch->setOn(rejectGroupNotice == 2);
        option->optionSwitch->addAction("optionSwitchAction:", platform::ui::ControlEvents::ValueChanged,
                                        [weak](platform::ui::Control& sender, const auto*) {
                                            if (const auto self = weak.lock())
                                                self->optionSwitchAction(static_cast<platform::ui::Switch&>(sender).isOn());
                                        });
    } else if (itemType == typeid(GroupSpaceOptionPublicCellData) && cellType == typeid(GroupSpaceOptionPublicCell)) {
        // The cell is kept so that optionPublicSwitchAction can change its tip text without
        // reloading the table.
        groupOptionPublic = std::static_pointer_cast<GroupSpaceOptionPublicCell>(cell);
        groupOptionPublic->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
        groupOptionPublic->setGroupSpaceOptionCellData(static_cast<const GroupSpaceOptionCellData&>(*item));
        // Here 1 means on and 2 means off, the reverse of rejectGroupNotice above. Other values
        // leave the cell as filled from the record.
        if (isPublic == 1 || isPublic == 2) {
            groupOptionPublic->optionSwitch->setOn(isPublic == 1);
            groupOptionPublic->optionTipLabel->setHidden(false);
            groupOptionPublic->optionTipLabel->setText(isPublic == 1 ? "任何人可查找到该群" : "该群不可查找");
        }
        groupOptionPublic->optionSwitch->addAction("optionPublicSwitchAction:", platform::ui::ControlEvents::ValueChanged,
                                                   [weak](platform::ui::Control& sender, const auto*) {
                                                       if (const auto self = weak.lock())
                                                           self->optionPublicSwitchAction(
                                                               static_cast<platform::ui::Switch&>(sender).isOn());
                                                   });
    } else if (itemType == typeid(GroupSpaceInfoCellData) && cellType == typeid(GroupSpaceInfoCell)) {
        const auto& data = static_cast<const GroupSpaceInfoCellData&>(*item);
        const auto info = std::static_pointer_cast<GroupSpaceInfoCell>(cell);
        info->setGroupSpaceInfoCellData(data);
        if (data.infType == 9) {
            // Kept for groupAuthenticationType, which writes the newly chosen join mode into this
            // cell directly.
            groupSpaceInfoCell = info;
            if (joinWay == 1 || joinWay == 2) info->verifyLabel->setText(joinWay == 1 ? "允许任何人加入" : "需要身份验证");
        }
    } else if (itemType == typeid(ButtonViewCellData) && cellType == typeid(ButtonViewCell)) {
        const auto& data = static_cast<const ButtonViewCellData&>(*item);
        const auto buttonCell = std::static_pointer_cast<ButtonViewCell>(cell);
        buttonCell->setButtonViewCellData(data);
        // The button sits 15 points from the top of its 75-point row, whatever height the cell had.
        const Rect frame = buttonCell->actBtn->frame();
        buttonCell->actBtn->setAutoresizingMask(View::FlexibleWidth | View::FlexibleBottomMargin);
        // A 75-point row with a 44-point button puts the top at 75 - 44 - 16 = 15. The lower limit
        // of 0 keeps a button taller than its row from starting above it.
        buttonCell->actBtn->setFrame({frame.x(), std::max(0.0, data.height - frame.height() - 16), frame.width(), frame.height()});
    }
}

// Routes a tap by row type first and by infType second. The role is read at the time of the tap,
// so it can differ from the one the rows were built with.
void GroupSpaceInfoController::onDidSelectCellItem(const ObjectPtr& item, TableView&) {
    const std::int64_t role = cachedRole();
    if (std::dynamic_pointer_cast<GroupSpaceNameCellData>(item) || std::dynamic_pointer_cast<GroupSpaceMemoCellData>(item)) {
        if (role == 3) return;
        const bool name = std::dynamic_pointer_cast<GroupSpaceNameCellData>(item) != nullptr;
        // The flag tells the shared editor which text to edit: true for the name row, false for
        // the memo row.
        auto editor = SetGroupInfoViewController::make(name);
        editor->groupSpaceId = groupSpaceId;
        editor->groupSpaceInfo = cachedRecord();
        if (const auto navigation = navigationController()) navigation->pushViewController(editor, true);
        return;
    }
    const auto row = std::dynamic_pointer_cast<GroupSpaceInfoCellData>(item);
    // Option rows answer through their switch, so a tap on the rest of the row does nothing.
    if (!row || std::dynamic_pointer_cast<GroupSpaceOptionCellData>(item)) return;
    switch (row->infType) {
    case 3: showAllMembers(); break;
    case 5: showShareMenuOtherView(); break;
    case 6: groupQrCode(); break;
    case 8: {
        const auto record = cachedRecord();
        copyGroupLink(record ? record->groupLink.value_or("") : "");
        break;
    }
    case 9: groupSpaceAuthentication(); break;
    // Opens the remark editor for the user's own entry. Without a cached member list, or when the
    // user is not in it, the tap has no effect.
    case 12: {
        const auto members = GroupSpaceListManager::instance().getSpaceMembersWithGroupId(groupSpaceId);
        if (!members || !members->allGroupMember) return;
        const std::string login = signedInLogin();
        for (const auto& member : *members->allGroupMember) {
            if (!member || member->userAccount.value_or("") != login) continue;
            const std::weak_ptr<GroupSpaceInfoController> weak =
                std::static_pointer_cast<GroupSpaceInfoController>(shared_from_this());
            // The editor runs this block when it disappears as well as after a save, so an
            // abandoned edit reloads the group record too.
            auto editor = GroupSpaceEditNameController::initEditNameView(getMyGroupNickName(), login, groupSpaceId, [weak] {
                if (const auto self = weak.lock()) self->getGroupSpaceInfos();
            });
            // With false, the editor stores a single space under its defaults key after a save
            // instead of the new name.
            editor->bBackUpdateDate = false;
            if (const auto navigation = navigationController()) navigation->pushViewController(editor, true);
            return;
        }
        break;
    }
    default: break;
    }
}

// Sends the settings the user changed, compared with the cached record. If the record says pubType
// 1 and isPublic is 2, the request carries isPublic; a setting that is 0 or equal to the record is
// left out. Without a record there is nothing to compare with and nothing is sent.
void GroupSpaceInfoController::checkAndUpdateGroupSpaceInfo() {
    const auto record = cachedRecord();
    if (!record) return;
    std::optional<CAReqSetGroupSpaceInfo> request;
    // Creates the request on first use, so an empty optional at the end means that no setting
    // differs.
    const auto need = [&]() -> CAReqSetGroupSpaceInfo& {
        if (!request) {
            request.emplace();
            request->groupSpaceId = groupSpaceId;
        }
        return *request;
    };
    if (isPublic != 0 && isPublic != record->pubType) need().isPublic = isPublic;
    if (rejectGroupNotice != 0 && rejectGroupNotice != record->rejectGroupNotice) need().rejectGroupNotice = rejectGroupNotice;
    if (joinWay != 0 && joinWay != record->joinType) need().joinWay = joinWay;
    if (request) GroupSpaceListManager::instance().setGroupSpaceInfo(*request, true);
}

void GroupSpaceInfoController::clearMembersList() { GroupSpaceListManager::instance().clearMembersWithGroupId(groupSpaceId); }

void GroupSpaceInfoController::cancelRemoveMember() {
    memberListMode = 0;
    reloadData();
}

// --- Actions

void GroupSpaceInfoController::optionSwitchAction(bool on) { rejectGroupNotice = on ? 2 : 1; }

void GroupSpaceInfoController::optionPublicSwitchAction(bool on) {
    // Stores the choice as a pending value: 1 lets the group be found, 2 hides it. The tip text is
    // changed by hand because no reload follows.
    isPublic = on ? 1 : 2;
    if (groupOptionPublic) groupOptionPublic->optionTipLabel->setText(on ? "任何人可查找到该群" : "该群不可查找");
}

// Opens the join-mode menu, or closes it if it is already on screen. The menu is created once and
// reused, so its marks have to be set again at each opening.
void GroupSpaceInfoController::groupSpaceAuthentication() {
    if (!groupAuthentication) {
        groupAuthentication = std::make_shared<GroupSpaceAuthenticationMenuView>();
        groupAuthentication->delegate =
            std::dynamic_pointer_cast<GroupSpaceAuthenticationMenuDelegate>(shared_from_this());
    }
    if (groupAuthentication->isViewLoaded() && groupAuthentication->view()->superview()) {
        groupAuthentication->dismissWithAnimate(true);
        return;
    }
    const auto window = Util::mainWindow();
    if (!window) return;
    groupAuthentication->view()->setFrame(window->bounds());
    setAuthentication();
    const auto size = groupAuthentication->getInfoViewOriSize();
    const Rect bounds = window->bounds();
    // The end frame sits on the bottom edge of the window: a 320 by 200 menu in a 320 by 568
    // window ends at y = 568 - 200 = 368.
    groupAuthentication->pushInViewTransition(window, bounds, Rect(0, bounds.height() - size.height, size.width, size.height), 4);
}

// Marks the current join mode, taking the pending choice before the record's value. Mode 1 hides
// selectButOne and any other value hides selectButTwo, 0 included. groupAuthenticationType applies
// the same rule after a choice, so the two have to change together.
void GroupSpaceInfoController::setAuthentication() {
    if (!groupAuthentication) return;
    const auto record = cachedRecord();
    const std::int64_t mode = joinWay != 0 ? joinWay : (record ? record->joinType : 0);
    if (groupAuthentication->selectButOne) groupAuthentication->selectButOne->setHidden(mode == 1);
    if (groupAuthentication->selectButTwo) groupAuthentication->selectButTwo->setHidden(mode != 1);
}

// Takes the choice from the join-mode menu. The cell's labels are switched before the type is
// checked, so a type other than 1 or 2 still reveals verifyLabel but leaves joinWay and the menu
// marks alone.
void GroupSpaceInfoController::groupAuthenticationType(std::int64_t type) {
    if (groupSpaceInfoCell) {
        groupSpaceInfoCell->memberConut->setHidden(true);
        groupSpaceInfoCell->verifyLabel->setHidden(false);
    }
    if (type != 1 && type != 2) return;
    joinWay = type;
    if (groupAuthentication && groupAuthentication->selectButOne) {
        groupAuthentication->selectButOne->setHidden(type == 1);
        groupAuthentication->selectButTwo->setHidden(type != 1);
    }
    if (groupSpaceInfoCell) groupSpaceInfoCell->verifyLabel->setText(type == 1 ? "允许任何人加入" : "需要身份验证");
}

// The body runs through Interceptors::run and captures nothing: page and link come in as
// parameters, so the body works with the values it is handed.
void GroupSpaceInfoController::copyGroupLink(const std::string& link) {
    platform::Interceptors::run<void(GroupSpaceInfoController&, const std::string&)>(
        className(), "GroupSpaceInfoController::copyGroupLink",
        [](GroupSpaceInfoController& self, const std::string& text) {
            // onDidSelectCellItem passes an empty link when the record or its link is missing, and
            // the user then gets the failure toast while the pasteboard keeps its content.
            if (APIUtil::isEmptyStr(text)) {
                self.showFailToast("复制群链接失败");
                return;
            }
            platform::PasteboardItem item;
            // The text goes in as raw UTF-8 bytes without a terminating zero, matching the type
            // name used as the key.
            item["public.utf8-plain-text"] = std::vector<std::uint8_t>(text.begin(), text.end());
            platform::Pasteboard::general().setItems({std::move(item)});
            self.showOKToast("复制群链接成功");
        },
        *this, link);
}

void GroupSpaceInfoController::groupQrCode() {
    platform::Interceptors::run<void(GroupSpaceInfoController&)>(
        className(), "GroupSpaceInfoController::groupQrCode", [](GroupSpaceInfoController& self) {
            auto screen = std::make_shared<GroupSpaceQrCodeViewController>();
            // The link comes from listSpaceInfo, the record this page holds, and not from the
            // manager's cache as in copyGroupLink's caller. Without a record the screen gets an
            // empty string.
            screen->qrString = self.listSpaceInfo ? self.listSpaceInfo->groupLink.value_or("") : "";
            if (const auto navigation = self.navigationController()) navigation->pushViewController(screen, true);
        },
        *this);
}

// Works as a toggle like groupSpaceAuthentication: a second call while the menu is on screen
// dismisses it. On tablets, or without a main window, no menu appears.
void GroupSpaceInfoController::showShareMenuOtherView() {
    if (platform::Device::isTablet()) return;
    if (!shareMenuOtherView)
        shareMenuOtherView = GroupSpaceShareMenuViewController::initShareMenuOtherView(
            std::dynamic_pointer_cast<OtherShareViewDelegate>(shared_from_this()));
    if (shareMenuOtherView->isViewLoaded() && shareMenuOtherView->view()->superview()) {
        shareMenuOtherView->dismissWithAnimate(true);
        return;
    }
    const auto window = Util::mainWindow();
    if (!window) return;
    const Rect bounds = window->bounds();
    shareMenuOtherView->view()->setFrame({bounds.x(), 0, bounds.width(), bounds.height()});
    const auto size = shareMenuOtherView->getInfoViewOriSize();
    shareMenuOtherView->pushInViewTransition(window, bounds, Rect(0, bounds.height() - size.height, size.width, size.height), 4);
}

void GroupSpaceInfoController::ShareSelOtherType(std::int64_t type) {
    curShareType = type;
    shareManage(type);
    // The share has already been started at this point, and the menu leaves without an animation.
    if (shareMenuOtherView) shareMenuOtherView->dismissWithAnimate(false);
}

void GroupSpaceInfoController::shareManage(std::int64_t type) {
    platform::Interceptors::run<void(GroupSpaceInfoController&, std::int64_t)>(
        className(), "GroupSpaceInfoController::shareManage",
        [](GroupSpaceInfoController& self, std::int64_t channel) {
            // Set here as well, so the field is right when shareManage is entered without
            // ShareSelOtherType.
            self.curShareType = channel;
            const auto record = self.cachedRecord();
            // Link, name and picture address each fall back to an empty string when the record or
            // the value is missing.
            FlowMarketingManager::instance().shareGroupSpaceLink(
                record ? record->groupLink.value_or("") : "", record ? record->groupName.value_or("") : "",
                record ? record->groupIconUrl.value_or("") : "", static_cast<int>(channel));
        },
        *this, type);
}

void GroupSpaceInfoController::showAllMembers() {
    auto list = GroupSpaceMemberListViewController::initWithListSpaceInfo(listSpaceInfo);
    // A null record gives the list page no group to take over, so the id is set by hand.
    if (!listSpaceInfo) list->groupSpaceId = groupSpaceId;
    if (const auto navigation = navigationController()) navigation->pushViewController(list, true);
}

void GroupSpaceInfoController::onClickMember(const GroupSpaceMemberData& item) {
    // In removal mode a tap on a tile ends the mode instead of opening anything. Deleting goes
    // through onClickDeleteMember, which has its own callback.
    if (memberListMode == 1) {
        cancelRemoveMember();
        return;
    }
    // The grid mixes members with action tiles: 0 is a member, 1 adds, 2 starts the removal mode
    // and 3 opens the full list.
    switch (item.memType) {
    case 0: checkMemberInfo(item.memberInf, groupSpaceId); break;
    case 1: addContactMember(); break;
    case 2: removeContactMember(); break;
    case 3: showAllMembers(); break;
    default: break;
    }
}

void GroupSpaceInfoController::checkMemberInfo(const std::shared_ptr<CARespGetGroupSpaceMember_Group>& member, std::int64_t id) {
    if (!member) return;
    auto card = GroupSpaceCardViewController::initGroupCardController(member, id);
    if (const auto navigation = navigationController()) navigation->pushViewController(card, true);
}

void GroupSpaceInfoController::addContactMember() {
    auto picker = CreateSpaceSelectMemberViewController::initCreateSpaceSelectView(cachedRecord());
    if (const auto navigation = navigationController()) navigation->pushViewController(picker, true);
}

void GroupSpaceInfoController::removeContactMember() {
    const auto members = GroupSpaceListManager::instance().getSpaceMembersWithGroupId(groupSpaceId);
    // A list with fewer than two members leaves nobody else to remove, so the mode is not entered.
    if (!members || !members->allGroupMember || members->allGroupMember->size() < 2) {
        platform::ui::ToastOverlay::makeToast(Util::mainWindow(), "没有群成员", 1, "bottom");
        return;
    }
    // The mode has to be set before the reload, because fillGridInput copies it into the grid
    // input while the rows are rebuilt.
    memberListMode = 1;
    reloadData();
}

void GroupSpaceInfoController::onClickDeleteMember(const GroupSpaceMemberData& item) {
    // The account is copied out now: item is a reference into the grid rows, which may be rebuilt
    // before the user answers the sheet.
    const std::string account = item.memberInf ? item.memberInf->userAccount.value_or("") : "";
    const std::weak_ptr<GroupSpaceInfoController> weak = std::static_pointer_cast<GroupSpaceInfoController>(shared_from_this());
    CloudActionSheet::showActionSheetWithNoteTitle(std::string("确定移除该成员?"), {"确定"}, "", [weak, account](std::int64_t index) {
        const auto self = weak.lock();
        // Index 0 is the single confirm button. Any other answer, or a page that has gone in the
        // meantime, removes nobody.
        if (!self || index != 0) return;
        std::vector<std::string> removed;
        if (!account.empty()) removed.push_back(account);
        // The empty list stands for no added members. The result comes back through
        // updateGroupmemberNotification, which hides the wait indicator shown next; the removal
        // mode ends without waiting for it.
        GroupSpaceListManager::instance().updategroup(self->groupSpaceId, {}, removed);
        self->showWaitProgress("正在删除群成员");
        self->cancelRemoveMember();
    });
}

void GroupSpaceInfoController::exitButtonClick() { loadExitView(true); }
void GroupSpaceInfoController::removeButtonClick() { loadExitView(false); }

void GroupSpaceInfoController::joinButtonClick() {
    // A new screen is made for each tap, unlike the menus on this page, which are created once and
    // reused.
    authenticationView = GroupSpaceAuthenticationView::initSpaceAuthenticationView(groupSpaceId);
    if (const auto navigation = navigationController()) navigation->pushViewController(authenticationView, true);
}

// Shows one confirmation sheet for both leaving (true) and dissolving (false). The sheet is kept
// between calls, so picture, title and confirm block are set again each time; otherwise the texts
// or the action of the previous use would remain. A call while it is on screen closes it, and
// tablets get no sheet.
void GroupSpaceInfoController::loadExitView(bool exit) {
    if (platform::Device::isTablet()) return;
    if (!exitTitleMenuView) exitTitleMenuView = IconTitleConfirmViewController::initWithConfirmType(0, "取消", "确定");
    if (exitTitleMenuView->isViewLoaded() && exitTitleMenuView->view()->superview()) {
        exitTitleMenuView->dismissWithAnimate(true);
        return;
    }
    const auto record = cachedRecord();
    const std::string icon = record ? record->groupIconUrl.value_or("") : "";
    if (!icon.empty()) exitTitleMenuView->setIconURL(icon);
    else exitTitleMenuView->setIcon(platform::Image::named("man"));
    exitTitleMenuView->setMainTitle(exit ? "确认退出该群?" : "确认解散该群?");
    const std::weak_ptr<GroupSpaceInfoController> weak = std::static_pointer_cast<GroupSpaceInfoController>(shared_from_this());
    // The flag is captured by value together with the title chosen above, so what the user
    // confirms is what the sheet says. Cancelling does nothing.
    exitTitleMenuView->setCancelBlock([] {}, [weak, exit] {
        const auto self = weak.lock();
        if (!self) return;
        if (exit) self->quitFromGroupSpace();
        else self->dissolveGroupSpace();
    });
    exitTitleMenuView->popFillInView(Util::mainWindow());
}

void GroupSpaceInfoController::quitFromGroupSpace() {
    const auto record = cachedRecord();
    // Without a cached record the request is not sent, and the failure is shown at once with no
    // wait indicator to take down.
    if (!record) {
        showFailToast("退出群空间失败");
        return;
    }
    showWaitProgress("正在退出群空间");
    // The wait indicator stays until exitGroupSpaceRecode receives the outcome.
    GroupSpaceListManager::instance().exitGroupSpace_Manager(CAReqExitGroupSpace{record->groupSpaceId});
}

void GroupSpaceInfoController::dissolveGroupSpace() {
    const auto record = cachedRecord();
    if (!record) {
        showFailToast("解散群空间失败");
        return;
    }
    showWaitProgress("正在解散群空间");
    // Dissolving hands over the record's folderId as well as the group id, which leaving does not
    // need. The outcome arrives in cancelGroupSpaceRecode.
    GroupSpaceListManager::instance().cancelGroupSpace_Manager(CAReqCancelGroupSpace{record->groupSpaceId}, record->folderId);
}

// Ends the wait begun by onClickDeleteMember. On success the rows are rebuilt from the manager's
// list without a new request; on failure they stay as they are.
void GroupSpaceInfoController::updateGroupmemberNotification(const platform::Notification& note) {
    hideWaitProgress();
    if (infoErrorCode(note) != 0) {
        showFailToast("更新群成员列表出错，请检查网络");
        return;
    }
    showOKToast("成功更新群成员列表");
    reloadData();
}

void GroupSpaceInfoController::exitGroupSpaceRecode(const platform::Notification& note) {
    hideWaitProgress();
    if (infoErrorCode(note) != 0) {
        showFailToast("退出群空间失败");
        return;
    }
    const auto navigation = navigationController();
    // The toast goes on the main window: this page leaves with the pop.
    if (navigation) navigation->popToRootViewController(true);
    if (const auto window = Util::mainWindow()) CloudToast::makeOKToast(window, "退出群空间成功");
}

void GroupSpaceInfoController::cancelGroupSpaceRecode(const platform::Notification& note) {
    hideWaitProgress();
    if (infoErrorCode(note) != 0) {
        showFailToast("解散群空间失败");
        return;
    }
    // Shown on the main window for the same reason as in exitGroupSpaceRecode, so it does not
    // matter that the toast comes before the pop here.
    if (const auto window = Util::mainWindow()) CloudToast::makeOKToast(window, "解散群空间成功");
    if (const auto navigation = navigationController()) navigation->popToRootViewController(true);
}

// --- GroupSpaceMemberListViewController

void GroupSpaceMemberListViewController::viewDidLoad() {
    callSuper(typeid(GroupSpaceInfoController), "viewDidLoad", [&] { GroupSpaceInfoController::viewDidLoad(); });
    // The base viewDidLoad has set the profile page's title and grey background, so both are
    // replaced after it. A count of 0 gives the plain title until the list is there.
    updateTitleWithMemberCount(0);
    view()->setBackgroundColor(Color::white());
    if (dataTableView) {
        dataTableView->setBackgroundColor(view()->backgroundColor());
        auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
        // Touches still reach the cells and buttons below, so the recognizer observes taps without
        // swallowing them.
        tap->setCancelsTouchesInView(false);
        const std::weak_ptr<GroupSpaceMemberListViewController> weak =
            std::static_pointer_cast<GroupSpaceMemberListViewController>(shared_from_this());
        tap->addAction([weak](platform::ui::GestureRecognizer& recognizer) {
            const auto self = weak.lock();
            if (!self || !self->dataTableView) return;
            // A member's picture or delete mark is the member view's tap.
            const auto hit = self->dataTableView->hitTest(recognizer.locationInView(self->dataTableView.get()), nullptr);
            // Climbs from the touched view to the member view that contains it, if there is one. A
            // hit on the picture or delete mark itself is left to that view; a hit elsewhere in
            // the member view, or outside one, goes on to tapOnView and ends the removal mode.
            for (auto* at = hit.get(); at; at = at->superview().get())
                if (auto* member = dynamic_cast<MemberView*>(at)) {
                    if (hit == member->imgBtn || hit == member->delBtn) return;
                    break;
                }
            self->tapOnView();
        });
        dataTableView->addGestureRecognizer(tap);
    }
}

void GroupSpaceMemberListViewController::tapOnView() {
    if (memberListMode == 1) cancelRemoveMember();
}

void GroupSpaceMemberListViewController::reloadTableViewDataSource(bool) {
    if (!APIUtil::getUserInfo() || reloading) return;
    reloading = true;
    showWaitProgress("");
    // Goes straight to the member list and skips the group record that the profile page loads
    // first.
    getGroupSpaceMemberList();
}

std::shared_ptr<TableViewData> GroupSpaceMemberListViewController::prePareTableViewData() {
    auto table = std::make_shared<TableViewData>();
    auto section = generateMemberlistSection();
    // Without members the table has no sections at all, not even the gap row.
    if (!section) return table;
    section->cellDataList.insert(section->cellDataList.begin(), spacer(5));
    table->sectionDataList.push_back(section);
    return table;
}

// Replaces the short grid with one built from maxRows 0. The title is updated before the empty
// case returns, so it also drops an old count. tempMembersHeight is not touched, as this page has
// no filler to compute from it.
std::shared_ptr<SectionData> GroupSpaceMemberListViewController::generateMemberlistSection() {
    const auto members = GroupSpaceListManager::instance().getSpaceMembersWithGroupId(groupSpaceId);
    const std::size_t n = members && members->allGroupMember ? members->allGroupMember->size() : 0;
    updateTitleWithMemberCount(static_cast<std::int64_t>(n));
    if (n == 0) return nullptr;
    GroupSpaceMemberGridInput input;
    input.members = &*members->allGroupMember;
    input.maxRows = 0;
    fillGridInput(input);
    const auto grid = buildGroupSpaceMemberGrid(input);
    auto section = std::make_shared<SectionData>();
    for (const auto& row : grid.rows) section->cellDataList.push_back(row);
    return section;
}

// 12 members with a maxMemberCount of 200 give "群成员(12/200)". Without a record the limit is shown
// as 0.
void GroupSpaceMemberListViewController::updateTitleWithMemberCount(std::int64_t count) {
    if (count == 0) {
        setTitle("群成员");
        return;
    }
    const std::int64_t limit = listSpaceInfo ? listSpaceInfo->maxMemberCount : 0;
    setTitle("群成员(" + std::to_string(count) + "/" + std::to_string(limit) + ")");
}
