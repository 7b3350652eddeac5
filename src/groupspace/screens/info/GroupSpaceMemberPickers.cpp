/*
 * Two contact pickers that turn chosen address book entries into group space members. Both pass
 * each contact's number through one normaliser, which drops numbers it cannot use. The first
 * picker hands plain numbers to the shared list manager and learns the outcome from a
 * notification, so it must be registered while on screen. The second builds "number:right;"
 * strings, split into new and existing members, sends them itself and gets the answer in a
 * callback. Both hop to the main run loop before touching the screen, and hold themselves weakly
 * so that a late answer to a closed picker is ignored.
 */
#include "groupspace/screens/info/GroupSpaceMemberPickers.h"

#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CAGroupSpaceTasks.h"
#include "groupspace/GroupSpaceListManager.h"
#include "groupspace/GroupSpacePosting.h"
#include "groupspace/SetGroupSpaceManager.h"
#include "platform/device/device.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(CreateSpaceSelectMemberViewController, "CreateSpaceSelectMemberViewController",
                  "ContactSelectViewController");

// Reduces an address book number to bare digits, or gives nullopt when it cannot serve as a member
// number. Spaces, hyphens, brackets and plus signs are skipped; any other character rejects the
// whole number. For example "+86 138-0000-0000" gives the 13 digits "8613800000000", loses its
// leading 86 and returns "13800000000". The prefix goes only at exactly 13 digits, so a shorter
// number that happens to start with 86 is left whole.
std::optional<std::string> groupSpaceMemberNumber(const std::string& number) {
    // A colon and a semicolon are the separators of the member lists built in
    // SpaceSelectTelViewController::addMemberList, so a number carrying one must never reach them.
    if (number.find(':') != std::string::npos || number.find(';') != std::string::npos) return std::nullopt;
    std::string digits;
    for (const char c : number) {
        if (c >= '0' && c <= '9') digits.push_back(c);
        else if (c != ' ' && c != '-' && c != '(' && c != ')' && c != '+') return std::nullopt;
    }
    // A leading country code of the address book's "+86" form.
    if (digits.size() == 13 && digits.rfind("86", 0) == 0) digits.erase(0, 2);
    // The check runs on the stripped digits, so punctuation and the country code do not affect it.
    if (!Util::isTelephone(digits)) return std::nullopt;
    return digits;
}

// --- CreateSpaceSelectMemberViewController

CreateSpaceSelectMemberViewController::CreateSpaceSelectMemberViewController(std::shared_ptr<CARespGetNewGroupSpaceInfo> space)
    : groupSpaceInfo(std::move(space)) {}

CreateSpaceSelectMemberViewController::~CreateSpaceSelectMemberViewController() = default;

std::shared_ptr<CreateSpaceSelectMemberViewController> CreateSpaceSelectMemberViewController::initCreateSpaceSelectView(
    std::shared_ptr<CARespGetNewGroupSpaceInfo> space) {
    return std::make_shared<CreateSpaceSelectMemberViewController>(std::move(space));
}

void CreateSpaceSelectMemberViewController::viewDidLoad() {
    callSuper(typeid(ContactSelectViewController), "viewDidLoad", [&] { ContactSelectViewController::viewDidLoad(); });
    setTitle("添加群成员");
    addNotify();
}

// Registers again because viewWillDisappear dropped the observer; on the first appearance
// viewDidLoad has already done it and the call does nothing.
void CreateSpaceSelectMemberViewController::viewWillAppear(bool animated) {
    callSuper(typeid(ContactSelectViewController), "viewWillAppear", [&](bool a) { ContactSelectViewController::viewWillAppear(a); }, animated);
    addNotify();
    // The bar is shown only if this picker is itself the top of the stack, so it leaves the bar
    // alone when another controller holds it.
    if (const auto navigation = navigationController(); navigation && navigation->topViewController().get() == this)
        navigation->setNavigationBarHidden(false);
}

void CreateSpaceSelectMemberViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(ContactSelectViewController), "viewWillDisappear", [&](bool a) { ContactSelectViewController::viewWillDisappear(a); }, animated);
    rmvNotify();
}

// Safe to call repeatedly: addNty lets one registration through until rmvNotify clears it. Without
// the flag, viewDidLoad followed by viewWillAppear would register twice and each result would be
// handled twice. It needs the controller to be owned by a shared_ptr already, because of
// shared_from_this.
void CreateSpaceSelectMemberViewController::addNotify() {
    if (addNty) return;
    addNty = true;
    const std::weak_ptr<CreateSpaceSelectMemberViewController> weak =
        std::static_pointer_cast<CreateSpaceSelectMemberViewController>(shared_from_this());
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        UPDATEGROUPMEMBERNOTIFICATION, nullptr, [weak](const platform::Notification& note) {
            // The note is captured by value, since the handler runs after the observer callback
            // has returned.
            platform::RunLoop::main().post([weak, note] {
                if (const auto self = weak.lock()) self->updateGroupmemberNotification(note);
            });
        }));
}

// The flag and the observer list must change together: a flag left set would make the next
// addNotify return without registering.
void CreateSpaceSelectMemberViewController::rmvNotify() {
    addNty = false;
    observers_.clear();
}

// Confirming with nothing chosen sends no request and closes the picker just as a successful
// update does.
void CreateSpaceSelectMemberViewController::rightBun() {
    const auto chosen = getSelectMember();
    if (chosen.empty()) {
        updateGroupmemberSuccess();
        return;
    }
    addMemberList(chosen);
}

// Contacts that are null, have no number or fail normalising are left out. The wait indicator
// shown here stays until updateGroupmemberNotification hides it.
void CreateSpaceSelectMemberViewController::addMemberList(const PersonContactList& contacts) {
    std::vector<std::string> numbers;
    for (const auto& contact : contacts) {
        if (!contact || Util::isEmptyStr(contact->contactNumber)) continue;
        if (const auto number = groupSpaceMemberNumber(contact->contactNumber)) numbers.push_back(*number);
    }
    showWaitProgress("");
    GroupSpaceListManager::instance().updategroup(groupSpaceInfo ? groupSpaceInfo->groupSpaceId : 0, numbers, {});
}

void CreateSpaceSelectMemberViewController::updateGroupmemberNotification(const platform::Notification& note) {
    hideWaitProgress();
    const auto error = groupspace::errorOf(note.userInfo);
    // A missing error and an error with code 0 both count as success. On failure the picker stays
    // open with its selection.
    if (error && error->code != 0) {
        // A number the service does not know: its own words say which.
        constexpr std::int64_t kNoSuchUser = 2006;
        showFailToast(error->code == kNoSuchUser ? "设置成员失败：" + error->localizedDescription() : "设置成员失败");
        return;
    }
    updateGroupmemberSuccess();
}

void CreateSpaceSelectMemberViewController::updateGroupmemberSuccess() { showGroupSpaceFileManage(true); }

void CreateSpaceSelectMemberViewController::showGroupSpaceFileManage(bool animated) {
    if (const auto navigation = navigationController()) navigation->popViewController(animated);
}

// --- SpaceSelectTelViewController

std::shared_ptr<SpaceSelectTelViewController> SpaceSelectTelViewController::initWithParamSpaceIdViewType(
    std::int64_t groupSpaceId, std::int32_t viewType) {
    std::shared_ptr<SpaceSelectTelViewController> picker;
    // The tablet subclass differs in its bar tint and in marking the chosen right through
    // getEditType.
    if (platform::Device::isTablet()) picker = std::make_shared<SpaceSelectTelViewController_iPad>();
    else picker = std::make_shared<SpaceSelectTelViewController>();
    picker->groupSpaceId = groupSpaceId;
    picker->viewType = viewType;
    // Right 0 is "write" in getOpRight, so that is what gets sent if no right button is pressed.
    picker->editType = 0;
    return picker;
}

void SpaceSelectTelViewController::viewDidLoad() {
    callSuper(typeid(SelectContactBaseViewCtr), "viewDidLoad", [&] { SelectContactBaseViewCtr::viewDidLoad(); });
    // The right buttons live outside the bottom bar, which the picker hides.
    if (bottomView && dataTableView) {
        bottomView->setHidden(true);
        auto frame = dataTableView->frame();
        // The table takes over the height of the hidden bar: a table 500 high above a bar of 50
        // becomes 550, with its origin unchanged.
        dataTableView->setFrame({frame.x(), frame.y(), frame.width(), frame.height() + bottomView->frame().height()});
    }
}

void SpaceSelectTelViewController::_getDataSource() {
    const std::weak_ptr<SelectContactBaseViewCtr> weak = std::static_pointer_cast<SelectContactBaseViewCtr>(shared_from_this());
    CheckContanctsTel().readIdxContactsTelWithBlock([weak](const ContactIndex& index) {
        if (const auto self = weak.lock()) self->didReadContacts(index);
    });
}

// Offers typed search text as a contact of its own, under a placeholder name, but only once the
// text is a complete telephone number; until then the result is null.
std::shared_ptr<PersonContact> SpaceSelectTelViewController::createCustomPsrsonWithSearchItem(const std::string& text) {
    if (!Util::isTelephone(text)) return nullptr;
    auto person = std::make_shared<PersonContact>();
    person->personName = "无名字";
    person->contactNumber = text;
    return person;
}

// Stores the tag for addMemberList to read later, then lets the virtual getEditType update the
// buttons.
void SpaceSelectTelViewController::selectOpType(std::int64_t tag) {
    editType = tag;
    getEditType(tag);
}

void SpaceSelectTelViewController::getEditType(std::int64_t type) {
    (void)type;   // phones mark the pressed button of the layout; this layout has none
}

// Maps a button tag to the word sent in the member lists. Other tags give nullopt, which
// addMemberList replaces with "write".
std::optional<std::string> SpaceSelectTelViewController::getOpRight(std::int64_t type) {
    switch (type) {
    case 0: return "write";
    case 1: return "upload";
    case 2: return "read";
    default: return std::nullopt;
    }
}

// A typed number takes precedence: if there is one, only the first is sent and the ticked contacts
// are not. With neither, an alert asks for at least one contact and nothing is sent.
void SpaceSelectTelViewController::confirmAction() {
    if (!customArr.empty()) return addMemberList({customArr.front()});
    if (!selectArr.empty()) return addMemberList(selectArr);
    Util::showAlertWithTitleCancelButtonTitle("至少选择一个联系人", std::nullopt, "确定");
}

// One right applies to the whole selection. With editType 2, a number not yet in listArr adds
// "13800000000:read;" to the add list, while one already there puts the same text in the modify
// list, so choosing an existing member changes that member's right.
void SpaceSelectTelViewController::addMemberList(const PersonContactList& contacts) {
    const std::string right = getOpRight(editType).value_or("write");
    std::string added, changed;
    for (const auto& contact : contacts) {
        if (!contact) continue;
        // Only a mobile number, in digits, enters the "%@:%@;" lists.
        const auto number = groupSpaceMemberNumber(contact->contactNumber);
        if (!number) continue;
        bool member = false;
        // Membership is judged by the account's leading part as getAccountPreStr returns it,
        // compared with the normalised digits; comparing the raw contact number would miss a
        // member stored with spaces or a country code.
        for (const auto& entry : listArr)
            if (entry && Util::getAccountPreStr(entry->reced_userAccount.value_or("")) == *number) member = true;
        (member ? changed : added) += *number + ":" + right + ";";
    }
    CARequpdateGroupSpaceInfo request;
    request.groupSpaceId = groupSpaceId;
    request.memberAddList = added;
    request.modifyList = changed;
    request.memberDelList = std::string();
    request.reminder = std::string("欢迎加入群空间");
    request.quote = -1;
    showWaitProgress("");
    const std::weak_ptr<SpaceSelectTelViewController> weak =
        std::static_pointer_cast<SpaceSelectTelViewController>(shared_from_this());
    SetGroupSpaceManager::create()->updateGroupSpaceInfo_Manager(request, [weak](const CloudAPIError& error) {
        platform::RunLoop::main().post([weak, error] {
            if (const auto self = weak.lock()) self->setGroupSpaceResp(error);
        });
    });
}

void SpaceSelectTelViewController::setGroupSpaceResp(const CloudAPIError& error) {
    hideWaitProgress();
    // The toast goes on the main window rather than this view, so it outlives the picker when the
    // success path pops it.
    const auto window = Util::mainWindow();
    if (error.code != 0) {
        platform::ui::ToastOverlay::makeToast(window, "设置失败", 2.0, "bottom");
        return;
    }
    platform::ui::ToastOverlay::makeToast(window, "设置成功", 2.0, "bottom");
    const auto navigation = navigationController();
    if (!navigation) return;
    // The view type decides how far to go back: 0 leaves only the picker, 1 also leaves the screen
    // below, and other values stay here.
    if (viewType == 0) {
        navigation->popViewController(true);
    } else if (viewType == 1) {
        // The picker and the creation screen below it leave together.
        auto stack = navigation->viewControllers();
        // Removing two screens needs at least three, so that one remains. A stack of four becomes
        // two; a stack of two falls back to a single pop.
        if (stack.size() >= 3) {
            stack.resize(stack.size() - 2);
            navigation->setViewControllers(stack, true);
        } else {
            navigation->popViewController(true);
        }
    }
}

void SpaceSelectTelViewController_iPad::viewDidLoad() {
    callSuper(typeid(SpaceSelectTelViewController), "viewDidLoad", [&] { SpaceSelectTelViewController::viewDidLoad(); });
    if (const auto navigation = navigationController())
        navigation->navigationBar()->setTintColor(platform::Color::rgb(43, 132, 206));
}

// Shows the one mark that matches the tag and hides the other two; a tag outside 0 to 2 hides all
// three. Each view is checked first, as it may not be set.
void SpaceSelectTelViewController_iPad::getEditType(std::int64_t type) {
    if (editClickBtn) editClickBtn->setHidden(type != 0);
    if (uploadClickBtn) uploadClickBtn->setHidden(type != 1);
    if (readClickBtn) readClickBtn->setHidden(type != 2);
}
