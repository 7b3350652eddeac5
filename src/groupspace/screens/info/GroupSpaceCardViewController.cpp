/*
 * Shows one member of a group space as a card and lets the viewer change that member's role,
 * remove the member or edit the name, as far as the two roles permit. Loading the view wires the
 * buttons and observers; each appearance then either fills the card from the held member record or
 * asks for the member list again, whose reply swaps in the fresh record. Role changes and removals
 * go from a confirmation sheet to GroupSpaceListManager, and the results come back as
 * notifications. The handlers for these close the wait display, show a toast and, on success, pop
 * the card.
 */
#include "groupspace/screens/info/GroupSpaceCardViewController.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "UI/CommonUI/alerts/CloudActionSheet.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "groupspace/CloudDisplayNameRule.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/screens/info/GroupSpaceEditNameController.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::View;

namespace {

std::shared_ptr<Button> cardButton(const Rect& frame, const std::string& title, Color color) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(color);
    button->setBackgroundColor(Color::white());
    button->setAutoresizingMask(View::FlexibleWidth);
    return button;
}

// Builds the view tree in code under the name that the constructor passes to CloudBaseController.
// The tree is returned for whatever owner is given, but outlets and button actions are set only
// when the owner is a GroupSpaceCardViewController.
CV_REGISTER_NIB(GroupSpaceCardViewController::kNibName, [](const std::shared_ptr<platform::Object>& owner) {
    const auto card = std::dynamic_pointer_cast<GroupSpaceCardViewController>(owner);
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->setBackgroundColor(Color::rgb(248, 248, 248));
    auto content = std::make_shared<View>(Rect(0, 12, 320, 90));
    content->setBackgroundColor(Color::white());
    content->setAutoresizingMask(View::FlexibleWidth);
    auto image = std::make_shared<RemoteImageView>(Rect(15, 15, 60, 60));
    auto name = std::make_shared<platform::ui::Label>(Rect(90, 18, 210, 24));
    name->setFont(platform::Font::system(16));
    auto mail = std::make_shared<platform::ui::Label>(Rect(90, 48, 210, 20));
    mail->setFont(platform::Font::system(13));
    mail->setTextColor(Color::rgb(153, 153, 153));
    auto edit = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(250, 30, 55, 28));
    edit->setTitle("备注");
    edit->setTitleColor(Color::rgb(59, 143, 229));
    edit->setAutoresizingMask(View::FlexibleLeftMargin);
    // Order matters here: the name label spans x 90 to 300 and the edit button x 250 to 305, with
    // overlapping heights, so the button is added last to lie on top and take the touches.
    for (const auto& view : std::vector<std::shared_ptr<View>>{image, name, mail, edit}) content->addSubview(view);
    auto admin = cardButton({15, 130, 290, 44}, "设为管理员", Color::rgb(59, 143, 229));
    auto remove = cardButton({15, 190, 290, 44}, "移除该成员", Color::rgb(235, 77, 66));
    root->addSubview(content);
    root->addSubview(admin);
    root->addSubview(remove);
    if (card) {
        card->setView(root);
        card->contentView = content;
        card->imageView = image;
        card->nameLabel = name;
        card->mailLabel = mail;
        card->editUserNameButton = edit;
        card->setAdministratorBut = admin;
        card->removeMemberBut = remove;
        // The card owns its view and through it the buttons, so an action holding a strong pointer
        // to the card would form a cycle and keep both alive.
        const std::weak_ptr<GroupSpaceCardViewController> weak = card;
        admin->addAction("SetAdministrator_Click:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->SetAdministrator_Click();
        });
        remove->addAction("RemoveMember_Click:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->RemoveMember_Click();
        });
        edit->addAction("editUserNameAction:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
            if (const auto self = weak.lock()) self->editUserNameAction();
        });
    }
    return platform::ui::Nib::Objects{root};
});

// A notification without an error object gives 0, the same as an error whose code is 0; the
// handlers read both as success.
std::int64_t cardErrorCode(const platform::Notification& note) {
    const auto error = groupspace::errorOf(note.userInfo);
    return error ? error->code : 0;
}

std::string signedInLoginName() {
    const auto user = APIUtil::getUserInfo();
    return user ? user->loginName : std::string();
}

}  // namespace

GroupSpaceCardViewController::GroupSpaceCardViewController(std::shared_ptr<CARespGetGroupSpaceMember_Group> member,
                                                           std::int64_t id)
    : CloudBaseController(kNibName), memberInfo(std::move(member)), groupSpaceId(id) {}

// The card has to be owned by a shared_ptr, because viewDidLoad, loadMemberInfo and the click
// methods call shared_from_this.
std::shared_ptr<GroupSpaceCardViewController> GroupSpaceCardViewController::initGroupCardController(
    std::shared_ptr<CARespGetGroupSpaceMember_Group> member, std::int64_t id) {
    return std::make_shared<GroupSpaceCardViewController>(std::move(member), id);
}

// Looks the role up anew on each call, so a changed group record takes effect the next time the
// buttons are worked out. The code treats 1 as the highest role, 2 as administrator and 3 as
// ordinary member; 0 means that no record was found, and it grants nothing.
std::int64_t GroupSpaceCardViewController::viewerRole() const {
    const auto record = GroupSpaceListManager::instance().getSpaceInfosWithGroupId(groupSpaceId);
    return record ? record->role : 0;
}

void GroupSpaceCardViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle("群名片");
    if (editUserNameButton) {
        // Hidden until editNameBtnShow has compared the roles, so the button is not offered before
        // the member and the viewer's role have been looked at.
        editUserNameButton->setHidden(true);
        editUserNameButton->layer()->setBorderWidth(1);
        editUserNameButton->layer()->setBorderColor(Color::rgb(59, 143, 229));
        editUserNameButton->layer()->setCornerRadius(3);
    }
    const std::weak_ptr<GroupSpaceCardViewController> weak =
        std::static_pointer_cast<GroupSpaceCardViewController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    // Registers one handler and keeps its token in observers_. The handler is posted to the main
    // run loop with its own copy of the note, so UI work happens there whichever thread the
    // notification came from, and it is dropped if the card has gone by then.
    const auto on = [&](const char* name, std::function<void(GroupSpaceCardViewController&, const platform::Notification&)> handler) {
        observers_.push_back(center.observe(name, nullptr, [weak, handler](const platform::Notification& note) {
            platform::RunLoop::main().post([weak, handler, note] {
                if (const auto self = weak.lock()) handler(*self, note);
            });
        }));
    };
    on(UPDATEMEMBERROLENOTIFICATION, [](GroupSpaceCardViewController& self, const platform::Notification& note) {
        self.hideWaitProgress();
        if (cardErrorCode(note) != 0) return self.showFailToast("设置成员权限失败");
        self.showOKToast("设置成员权限成功");
        if (const auto navigation = self.navigationController()) navigation->popViewController(true);
    });
    on(UPDATEGROUPMEMBERNOTIFICATION, [](GroupSpaceCardViewController& self, const platform::Notification& note) {
        // popViewController takes off whichever page is on top, so a card that is not in a window
        // must not react: it could close another page.
        if (!self.isViewLoaded() || !self.view()->window()) return;   // the page's own removals
        self.hideWaitProgress();
        if (cardErrorCode(note) != 0) return self.showFailToast("设置成员失败");
        self.showOKToast("设置成员成功");
        if (const auto navigation = self.navigationController()) navigation->popViewController(true);
    });
    on(GETGROUPSPACEMEMBERLISTNOTIFICATION, [](GroupSpaceCardViewController& self, const platform::Notification& note) {
        self.hideWaitProgress();
        const auto* value = note.userInfo.find(GROUPSPACEVALUE);
        // This check has to come first, since updateGroupSpaceMember reads the value without
        // testing for it. On failure the card keeps the record it already shows.
        if (!value || value->isNull() || cardErrorCode(note) != 0) return self.showFailToast("获取备注信息失败");
        self.updateGroupSpaceMember(note);
    });
}

void GroupSpaceCardViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    auto& defaults = platform::UserDefaults::standard();
    // A value under this key means the member list has to be fetched again. The card is then not
    // refilled here but when GETGROUPSPACEMEMBERLISTNOTIFICATION arrives; without a value the held
    // record is shown at once.
    const auto saved = defaults.stringForKey(GroupSpaceEditNameController::kEditNameKey);
    if (Util::isEmptyStr(saved)) {
        loadMemberInfo();
        editNameBtnShow();
        return;
    }
    GroupSpaceListManager::instance().listGroupMember(groupSpaceId);
    // Clears the mark once it has been used, so that later appearances do not ask for the list
    // again.
    defaults.setObject(platform::Value(std::string()), GroupSpaceEditNameController::kEditNameKey);
}

// Finds the shown member in the new list by account and takes over that record. If the list is
// missing or has no such account, the old record stays and the card is simply redrawn from it.
void GroupSpaceCardViewController::updateGroupSpaceMember(const platform::Notification& note) {
    const auto list = note.userInfo.at(GROUPSPACEVALUE).asObject<CARespGetGroupSpaceMember>();
    if (list && list->allGroupMember && memberInfo)
        for (const auto& member : *list->allGroupMember)
            if (member && member->userAccount == memberInfo->userAccount) {
                memberInfo = member;
                break;
            }
    loadMemberInfo();
    editNameBtnShow();
}

void GroupSpaceCardViewController::loadMemberInfo() {
    if (!memberInfo || !nameLabel) return;
    CloudDisplayNameParam param;
    param.memo = memberInfo->userName;
    param.userAccount = memberInfo->userAccount;
    param.nickName = memberInfo->nickname;
    // The rule without the address book at once; with it once the book is read.
    nameLabel->setText(GroupSpaceNameCardRule().applyParam(param).value_or(""));
    const std::weak_ptr<platform::ui::Label> label = nameLabel;
    // Remembers which record the name was asked for. The result may arrive after
    // updateGroupSpaceMember has replaced memberInfo, and a name worked out from the older record
    // must not overwrite the newer one. The expired test also keeps a vanished record from
    // matching an empty memberInfo, as both would compare as null.
    const std::weak_ptr<CARespGetGroupSpaceMember_Group> shown = memberInfo;
    const std::weak_ptr<GroupSpaceCardViewController> weak =
        std::static_pointer_cast<GroupSpaceCardViewController>(shared_from_this());
    CloudDisplayNameRuleContext::contextWithRule(GroupSpaceNameCardRule::rule())
        ->applyParamResultBlock(param, [label, shown, weak](std::optional<std::string> name) {
            const auto self = weak.lock();
            const auto target = label.lock();
            if (self && target && name && !shown.expired() && self->memberInfo == shown.lock()) target->setText(*name);
        });
    mailLabel->setText(Util::getAccountPreStr(memberInfo->userAccount.value_or("")));
    const std::string icon = memberInfo->icon.value_or("");
    if (!icon.empty()) {
        // Half the width turns the square picture into a circle: the 60 by 60 view gets a radius
        // of 30. Masking is needed for the image itself to be clipped to it.
        imageView->layer()->setCornerRadius(imageView->frame().width() / 2);
        imageView->layer()->setMasksToBounds(true);
        imageView->loadImageFromURLWithCacheURLShowLoading(icon, icon, true);
    } else {
        imageView->loadImage(platform::Image::named("man.png"));
    }
    ShowButInfo();
}

// Sets the two action buttons from the viewer's role and the member's. Role 1 may act on anyone
// but another role 1, role 2 may only remove members of role 3, and role 3 may do neither.
void GroupSpaceCardViewController::ShowButInfo() {
    if (!memberInfo || !setAdministratorBut) return;
    const std::int64_t mine = viewerRole();
    const std::int64_t theirs = memberInfo->role;
    switch (mine) {
    case 1:
        setAdministratorBut->setHidden(theirs == 1);
        removeMemberBut->setHidden(theirs == 1);
        if (theirs == 2) setAdministratorBut->setTitle("取消管理员");
        else if (theirs != 1) setAdministratorBut->setTitle("设为管理员");
        break;
    case 2:
        if (theirs == 1 || theirs == 2) {
            setAdministratorBut->setHidden(true);
            removeMemberBut->setHidden(true);
        } else if (theirs == 3) {
            setAdministratorBut->setHidden(true);
            removeMemberBut->setHidden(false);
            // The remove button moves up into the place of the hidden administrator button, from y
            // 130 instead of 190 in the built layout, so that no gap is left above it.
            removeMemberBut->setFrame(setAdministratorBut->frame());
        }
        break;
    case 3:
        setAdministratorBut->setHidden(true);
        removeMemberBut->setHidden(true);
        break;
    default:
        // The viewer's role is not known yet: no role or remove action is offered.
        setAdministratorBut->setHidden(true);
        removeMemberBut->setHidden(true);
        break;
    }
}

// Editing the name follows wider rules than the action buttons: role 1 may edit anyone, role 2
// anyone of role 2 or 3, and role 3 only the entry whose account equals the signed-in login name.
// An unknown viewer role leaves the button hidden.
void GroupSpaceCardViewController::editNameBtnShow() {
    if (!memberInfo || !editUserNameButton) return;
    const std::int64_t mine = viewerRole();
    const std::int64_t theirs = memberInfo->role;
    bool shown = false;
    if (mine == 1) shown = true;
    else if (mine == 2) shown = theirs == 2 || theirs == 3;
    else if (mine == 3) shown = theirs == 3 && memberInfo->userAccount.value_or("") == signedInLoginName();
    editUserNameButton->setHidden(!shown);
}

void GroupSpaceCardViewController::SetAdministrator_Click() {
    if (viewerRole() != 1 || !memberInfo) return;
    // Read before the sheet opens and captured by value, so the action sent matches the question
    // the user answered even if memberInfo is replaced meanwhile.
    const bool admin = memberInfo->role == 2;
    const std::weak_ptr<GroupSpaceCardViewController> weak =
        std::static_pointer_cast<GroupSpaceCardViewController>(shared_from_this());
    CloudActionSheet::showActionSheetWithNoteTitle(std::string(admin ? "确认取消管理员?" : "确认设为管理员?"), {"确定"}, "",
                                                   [weak, admin](std::int64_t index) {
                                                       // Index 0 is the sheet's single confirm entry; any
                                                       // other index leaves the member unchanged.
                                                       if (index != 0) return;
                                                       if (const auto self = weak.lock()) self->groupSetAuthoriey(admin ? 2 : 0);
                                                   });
}

void GroupSpaceCardViewController::RemoveMember_Click() {
    const std::weak_ptr<GroupSpaceCardViewController> weak =
        std::static_pointer_cast<GroupSpaceCardViewController>(shared_from_this());
    CloudActionSheet::showActionSheetWithNoteTitle(std::string("确认移除群成员?"), {"确定"}, "", [weak](std::int64_t index) {
        if (index != 0) return;
        if (const auto self = weak.lock()) self->groupSetAuthoriey(1);
    });
}

// The argument is an action code, not a role: 0 makes the member an administrator, 2 takes that
// away and 1 removes the member. For a member of role 2, SetAdministrator_Click passes 2 and the
// role sent is 3; for role 3 it passes 0 and the role sent is 2. The wait display started here is
// closed by the observers from viewDidLoad.
void GroupSpaceCardViewController::groupSetAuthoriey(int action) {
    if (!memberInfo) return;
    const std::string account = memberInfo->userAccount.value_or("");
    auto& manager = GroupSpaceListManager::instance();
    switch (action) {
    case 0:
        showWaitProgress("正在发送设\n置管理员消息");
        manager.updateRole(groupSpaceId, account, 2);
        break;
    case 2:
        showWaitProgress("正在发送取\n消管理员消息");
        manager.updateRole(groupSpaceId, account, 3);
        break;
    case 1:
        showWaitProgress("正在发送移\n除成员消息");
        manager.updategroup(groupSpaceId, {}, {account});
        break;
    default: break;
    }
}

void GroupSpaceCardViewController::editUserNameAction() {
    if (!memberInfo) return;
    // The editor starts with the name as displayed, which may come from the display name rule
    // rather than from the record's own userName. Returning from it runs viewWillAppear, where
    // kEditNameKey decides whether the list is fetched again.
    auto editor = GroupSpaceEditNameController::initEditNameView(nameLabel ? nameLabel->text() : "",
                                                                 memberInfo->userAccount.value_or(""), groupSpaceId);
    editor->bBackUpdateDate = true;
    if (const auto navigation = navigationController()) navigation->pushViewController(editor, true);
}
