/*
 * Runs the older share flow: builds the entries, shows them in an action sheet or an alert, and
 * sends the chosen file on its way. The titles are added in shareList order, so a clicked index
 * leads straight back to its ShareParam, whose shareType picks the route. Activities are shared at
 * once, while microblog, phone and mail open another screen that gets this object as
 * shareDelegate. The active flags block a second sheet or alert meanwhile, and handleFinish clears
 * them.
 */
#include "share/screens/Share.h"

#include "CloudAPI/Classes/CAClientTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "discovery/ActionList.h"
#include "files/FileSystemManager.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/navigation_controller.h"
#include "share/ShareToasts.h"
#include "share/screens/AddContactController.h"
#include "share/screens/MicroblogShare.h"
#include "storage/FileSystemHelperNotifications.h"
#include "storage/Util.h"

namespace {

constexpr const char* kIsAlertActiveNotification = "IsAlertActiveNotification";

// userInfo stays null for the fixed entries; activity entries carry their CARespAction there,
// which shareToActivity casts back.
std::shared_ptr<ShareParam> entry(std::int64_t type, std::string name, std::shared_ptr<platform::Object> info = nullptr) {
    auto param = std::make_shared<ShareParam>();
    param->shareType = type;
    param->name = std::move(name);
    param->userInfo = std::move(info);
    return param;
}

// Skips actions that are null, failed to parse or have no parameters, and keeps the order of the
// rest.
std::vector<std::shared_ptr<ShareParam>> activityEntries() {
    std::vector<std::shared_ptr<ShareParam>> entries;
    for (const auto& action : ActionList::instance().shareList())
        if (action && !action->jsonError && action->actionParam)
            entries.push_back(entry(1, action->actionParam->at("name").toText(), action));
    return entries;
}

}  // namespace

// The instance lives in a shared_ptr because shared_from_this is used to hand it out as a
// delegate. That shared_ptr is itself allocated and never freed, so the object is not destroyed at
// exit. The static initializer runs once, which also means one observer is registered.
Share& Share::instance() {
    static auto* const share = [] {
        auto* made = new std::shared_ptr<Share>(new Share);
        // The object owns observer_, so a strong reference in the block would make the two keep
        // each other alive.
        const std::weak_ptr<Share> weak = *made;
        (*made)->observer_ = platform::NotificationCenter::defaultCenter().observe(
            FSMShareFileDidFinishNotification, nullptr, [weak](const platform::Notification& note) {
                if (const auto self = weak.lock()) self->shareFileDidFinishNotification(note);
            });
        return made;
    }();
    return **share;
}

// The flags are cleared before the post, so a listener that reads isAlertActive during the
// notification already sees false. As an override of DelegateForShare it can also be called
// through shareDelegate.
void Share::handleFinish() {
    isShareActive_ = false;
    isAlertActive_ = false;
    platform::NotificationCenter::defaultCenter().post(kIsAlertActiveNotification);
}

void Share::shareFileDidFinishNotification(const platform::Notification& note) {
    if (note.userInfo.at(FSMFileOperatorResultKey).toBool())
        showShareToast(ShareToastKind::OK, "分享成功");
    else
        showShareToast(ShareToastKind::Fail, "分享失败");
}

// Display order differs from the type numbers (2, 4, 3), so clicks must be resolved through
// shareType and not through the position.
std::vector<std::shared_ptr<ShareParam>> Share::buildShareList() {
    auto entries = activityEntries();
    entries.push_back(entry(2, "手机"));
    entries.push_back(entry(4, "新浪微博"));
    entries.push_back(entry(3, "邮箱"));
    return entries;
}

// Offers only types 1 and 4, the two that alertViewClickedButtonAtIndex handles; a new entry here
// needs a branch there.
std::vector<std::shared_ptr<ShareParam>> Share::buildAlertShareList() {
    auto entries = activityEntries();
    entries.push_back(entry(4, "新浪微博"));
    return entries;
}

void Share::popShareActionSheet(const std::shared_ptr<CARespFile>& file, const std::shared_ptr<platform::ui::BarButtonItem>& item,
                                const std::shared_ptr<platform::ui::View>& view) {
    // While a sheet is active a further request is ignored, leaving shareFile and shareList
    // matched to the buttons on display.
    if (!file || isShareActive_) return;
    isShareActive_ = true;
    shareFile = file;
    shareList = buildShareList();
    sheet_ = std::make_shared<platform::ui::ActionSheet>("", shared_from_this(), "", "", std::vector<std::string>{});
    for (const auto& each : shareList) sheet_->addButtonWithTitle(each->name);
    // The cancel button comes after the entries, so its index equals shareList.size(). With two
    // activities the entries take 0 to 4 and cancel is 5, which the click handler treats as out of
    // range.
    sheet_->setCancelButtonIndex(sheet_->addButtonWithTitle("取消"));
    if (item) {
        sheet_->showFromBarButtonItem(*item, true);
    } else if (view && view->superview()) {
        sheet_->showFromRect(view->frame(), *view->superview(), true);
    } else {
        // No sheet was shown, so no click will arrive to clear the flag; left set, it would block
        // every later request.
        isShareActive_ = false;
    }
}

// Shares the current file to the account named by the action. A missing, non-text or empty account
// ends the call without sharing.
void Share::shareToActivity(const ShareParam& param) {
    const auto action = std::dynamic_pointer_cast<CARespAction>(param.userInfo);
    if (!action || action->jsonError || !action->actionParam || !shareFile) return;
    const auto* account = action->actionParam->find("account");
    if (!account || !account->isText() || account->toText().empty()) return;
    FileSystemManager::instance().shareFiles({shareFile}, {}, {account->toText()});
}

void Share::actionSheetClickedButtonAtIndex(platform::ui::ActionSheet&, std::int64_t index) {
    // Releasing the sheet may end the object the unnamed parameter refers to, so that reference is
    // not used here.
    sheet_.reset();
    if (index < 0 || index >= static_cast<std::int64_t>(shareList.size())) {
        isShareActive_ = false;
        return;
    }
    const auto& param = *shareList[static_cast<std::size_t>(index)];
    switch (param.shareType) {
        case 1: {
            const auto action = std::dynamic_pointer_cast<CARespAction>(param.userInfo);
            // This only checks that an account is present; shareToActivity then checks its
            // content. handleFinish runs in either case, so an unusable account still ends the
            // flow.
            if (action && !action->jsonError && action->actionParam && action->actionParam->find("account")) {
                shareToActivity(param);
                handleFinish();
            } else {
                isShareActive_ = false;
            }
            break;
        }
        // The form numbers its kinds differently: phone is entry type 2 but form type 0, mail is 3
        // but 1.
        case 2: showAddShareWithType(0); break;
        case 3: showAddShareWithType(1); break;
        case 4:
            if (shareFile) {
                // The delegate is set before the screen opens. isShareActive_ stays set on this
                // path until handleFinish is called.
                MicroblogShare::instance().shareDelegate = shared_from_this();
                MicroblogShare::instance().showMicroblogShare(shareFile->fileId);
            } else {
                isShareActive_ = false;
            }
            break;
        default: isShareActive_ = false; break;
    }
}

// The type and delegate are set before the form is presented. The active flag is not cleared here;
// that is left to handleFinish.
void Share::showAddShareWithType(std::int32_t type) {
    if (!shareFile) return;
    auto screen = AddContactController::initWithShareFile({shareFile});
    screen->type = type;
    screen->shareDelegate = shared_from_this();
    auto nav = std::make_shared<platform::ui::NavigationController>(screen);
    nav->setModalPresentationStyle(platform::ui::ModalPresentationStyle::FormSheet);
    if (const auto root = Util::rootViewController()) root->presentViewController(nav, true);
}

void Share::popAlertShareActionSheet(const std::shared_ptr<CARespFile>& file) {
    if (!file || isAlertActive_) return;
    isAlertActive_ = true;
    shareFile = file;
    shareList = buildAlertShareList();
    std::vector<std::string> titles;
    for (const auto& each : shareList) titles.push_back(each->name);
    // The entry titles go in first and the dismiss button after them, so with one activity the
    // indexes are 0 activity, 1 microblog, 2 dismiss.
    alert_ = std::make_shared<platform::ui::AlertView>("", "", shared_from_this(), "", titles);
    alert_->setCancelButtonIndex(alert_->addButtonWithTitle("不再提示"));
    alert_->show();
}

// The microblog route returns early because its screen is still to come and finishes through the
// delegate. Everything else, dismissal included, finishes at once and posts the notification.
void Share::alertViewClickedButtonAtIndex(platform::ui::AlertView&, std::int64_t index) {
    alert_.reset();
    if (index >= 0 && index < static_cast<std::int64_t>(shareList.size())) {
        const auto& param = *shareList[static_cast<std::size_t>(index)];
        if (param.shareType == 1) {
            shareToActivity(param);
        } else if (param.shareType == 4 && shareFile) {
            MicroblogShare::instance().shareDelegate = shared_from_this();
            MicroblogShare::instance().showMicroblogShare(shareFile->fileId);
            return;
        }
    }
    handleFinish();
}
