/*
 * Registers the device for push messages, reports its token to the service and turns received
 * payloads into screens. The application callbacks pass payloads to processRemoteNotification,
 * which keeps one in curPayLoad and calls doViewAction if a user is signed in; otherwise the
 * payload waits for a sign-in. The token is kept in the user defaults on arrival and copied to an
 * archive file only after the service accepted it, so that file tells later sign-ins whether a
 * report is needed. Signing out undoes the registration. The application callbacks and the session
 * handling do nothing on tablets.
 */
#include "discovery/screens/PushMessageManager.h"

#include <algorithm>
#include <cstdio>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CAGroupSpaceRecords.h"
#include "CloudAPI/Classes/CAMessageTasks.h"
#include "CloudAPI/Classes/CAShareListTasks.h"
#include "CloudAPI/Classes/CAShareTasks.h"
#include "CloudAPI/Classes/CloudAPI.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/Swizzle.h"
#include "account/UserManager.h"
#include "account/UserManagerNotifications.h"
#include "backup/BackupScreens.h"
#include "discovery/screens/MessageViewController.h"
#include "discovery/screens/SquareViewController.h"
#include "discovery/web/CustomWebViewController.h"
#include "files/FileSystemManager.h"
#include "groupspace/GroupSpaceUIHooks.h"
#include "platform/device/device.h"
#include "platform/device/local_notification.h"
#include "platform/device/remote_notifications.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/keyed_archive.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application_delegate.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "share/screens/MyShareViewController.h"
#include "share/screens/ReceiveShareFolderListWorkerViewController.h"
#include "shell/base/AnimatedNavigationController.h"
#include "storage/Util.h"
#include "transfer/screens/MediaOpenManager.h"

CV_REGISTER_CLASS(PushMessageManager, "PushMessageManager", "NSObject");
CV_DECLARE_METHODS("PushMessageManager::processRemoteNotification", "PushMessageManager::processLocalNotification");

namespace {

// The one local notification kind that is remembered while nobody is signed in;
// processLocalNotification opens the guide page for it.
constexpr std::int64_t kGuideReminder = 3;

// A group screen the group screens registered under its class name, pointed at the group.
std::shared_ptr<platform::ui::ViewController> groupScreenNamed(const char* className, std::int64_t groupSpaceId) {
    // The class is looked up by name at run time, so this code needs no header of the group
    // screens.
    auto screen = std::dynamic_pointer_cast<platform::ui::ViewController>(platform::ClassRegistry::instance().create(className));
    const auto opener = std::dynamic_pointer_cast<GroupSpaceIdScreen>(screen);
    // Covers two cases with one test: no screen was created under the name, or the screen does not
    // take a group id. Callers then push nothing.
    if (!opener) return nullptr;
    opener->initWithGroupSpaceId(groupSpaceId);
    return screen;
}
// Folder and file name given to Util::getUserDirectory for the archive of the reported token.
constexpr const char* kTokenFolder = "PushMessage";
constexpr const char* kTokenFile = "deviceToken.data";

bool pushIsTablet() { return platform::Device::isTablet(); }

platform::UserDefaults& pushDefaults() { return platform::UserDefaults::standard(); }

// Accepts null, so the result for a missing screen is simply no navigation controller.
std::shared_ptr<platform::ui::NavigationController> navigationOf(const std::shared_ptr<platform::ui::ViewController>& screen) {
    return screen ? screen->navigationController() : nullptr;
}

}  // namespace

std::shared_ptr<PushMessageManager> PushMessageManager::instance() {
    // The static is initialised once, on first use. addNotify runs after the shared_ptr exists
    // because it calls shared_from_this, which would not work from the constructor. Nothing called
    // during this step may call instance() again.
    static auto* const manager = new std::shared_ptr<PushMessageManager>([] {
        std::shared_ptr<PushMessageManager> made(new PushMessageManager());
        made->addNotify();
        return made;
    }());   // never destroyed
    return *manager;
}

PushMessageManager::~PushMessageManager() { removeNotify(); }

void PushMessageManager::addNotify() {
    // The flag makes a second call harmless; without it each notification would be handled twice.
    if (bAddNty) return;
    bAddNty = true;
    auto& center = platform::NotificationCenter::defaultCenter();
    // The notification center stores the handlers, so they hold the manager weakly and do nothing
    // once it is gone.
    const std::weak_ptr<PushMessageManager> weak = shared_from_this();
    // Wraps each handler with the weak lock and keeps its token in observers_, which removeNotify
    // needs to take it off again.
    const auto observe = [&](const char* name, std::function<void(PushMessageManager&, const platform::Notification&)> fn) {
        observers_.push_back(center.observe(name, nullptr, [weak, fn](const platform::Notification& note) {
            if (const auto self = weak.lock()) fn(*self, note);
        }));
    };
    observe(platform::ui::kApplicationWillEnterForegroundNotification,
            [](PushMessageManager& self, const platform::Notification&) { self.processApplicationWillEnterForeground(); });
    observe(platform::ui::kApplicationDidBecomeActiveNotification,
            [](PushMessageManager& self, const platform::Notification&) { self.processApplicationDidBecomeActive(); });
    observe(UMUserLoginDidFinishedNotification,
            [](PushMessageManager& self, const platform::Notification& note) { self.loginFinishNotification(note); });
    observe(UMUserLogoutDidFinishedNotification,
            [](PushMessageManager& self, const platform::Notification& note) { self.logoutFinishNotification(note); });
}

void PushMessageManager::removeNotify() {
    // Pairs with addNotify: clearing the flag and the tokens allows a later addNotify to register
    // afresh.
    if (!bAddNty) return;
    bAddNty = false;
    for (const auto& token : observers_) platform::NotificationCenter::defaultCenter().remove(token);
    observers_.clear();
}

// --- Entry points

void PushMessageManager::processApplicationDidFinishLaunchingWithOptions(const platform::Dictionary& launchOptions) {
    if (pushIsTablet()) return;
    // A local notification in the launch options takes precedence; the remote one is used only
    // when the local entry is not a dictionary. Both kinds then follow the same path.
    const auto& local = launchOptions.at(platform::ui::kApplicationLaunchOptionsLocalNotificationKey);
    processRemoteNotification(local.isDictionary() ? local
                                                   : launchOptions.at(platform::ui::kApplicationLaunchOptionsRemoteNotificationKey));
}

void PushMessageManager::processApplicationDidRegisterForRemoteNotificationsWithDeviceToken(const platform::Data& token) {
    if (pushIsTablet()) return;
    // Stores the raw bytes, not the text. loginFinishNotification checks them before it reports,
    // and reportTokenResponse archives them once the service has accepted the token.
    pushDefaults().setObject(platform::Value(token), kDeviceTokenDataKey);
    pushDefaults().synchronize();
    std::string text = platform::deviceTokenDescription(token);
    // Reduces the printed form to its digits: "<12ab 34cd>" becomes "12ab34cd".
    std::erase_if(text, [](char c) { return c == '<' || c == '>' || c == ' '; });
    sCurrentDeviceToken = text;
    // Without a signed-in user the token is only kept; loginFinishNotification reports it at the
    // next sign-in.
    if (!sCurrentDeviceToken.empty() && APIUtil::getUserInfo()) reportToken();
}

// Only logs the failure; the token state is left as it was, and a later sign-in without a reported
// token can register again.
void PushMessageManager::processApplicationDidFailToRegisterForRemoteNotificationsWithError(const platform::Error& error) {
    if (pushIsTablet()) return;
    std::fprintf(stderr, "获取令牌失败:  Error: %s %lld\n", error.domain.c_str(), static_cast<long long>(error.code));
}

void PushMessageManager::processApplicationDidReceiveRemoteNotification(const platform::Value& payload) {
    if (pushIsTablet() || !payload.isDictionary()) return;
    const auto state = platform::ui::ApplicationLoop::instance().state();
    // Active alone does not mean the app is in use: while bAppWillEnterForeground is set the
    // payload is acted on at once, just as it is in the other states.
    if (bAppWillEnterForeground || state != platform::ui::ApplicationState::Active) {
        processRemoteNotification(payload);
        return;
    }
    // In use: shown again as a local notification, acted on when the user opens it.
    auto notification = std::make_shared<platform::LocalNotification>();
    const auto& aps = payload["aps"];
    notification->hasAction = true;
    notification->alertBody = aps["alert"].toText();
    notification->applicationIconBadgeNumber = aps["badge"].toInt();
    notification->soundName = platform::UILocalNotificationDefaultSoundName;
    // The whole payload travels with the local notification, so opening it gives
    // processRemoteNotification the same "id" and "act" entries as the original.
    notification->userInfo = payload.dictionary();
    platform::LocalNotificationCenter::presentLocalNotificationNow(notification);
}

void PushMessageManager::processApplicationDidReceiveLocalNotification(const platform::Value& userInfo) {
    if (pushIsTablet() || userInfo.isNull()) return;
    // Acts only in the Inactive state. A notification delivered while the app is Active, such as
    // one just presented by the method above, does not open a screen by itself.
    if (platform::ui::ApplicationLoop::instance().state() != platform::ui::ApplicationState::Inactive) return;
    // A value that is neither null nor a dictionary is replaced by an empty dictionary, because
    // processRemoteNotification ignores other types.
    processRemoteNotification(userInfo.isDictionary() ? userInfo : platform::Value(platform::Dictionary{}));
}

// --- Session

void PushMessageManager::loginFinishNotification(const platform::Notification& note) {
    // A notification without an object is ignored, so none of the steps below run for it.
    if (pushIsTablet() || !note.object) return;
    // A remembered guide reminder is acted on at this sign-in only.
    const std::int64_t remembered = lastLocalNotifyType;
    // Cleared before the call, not after it: processLocalNotification may set the member again if
    // no user information is available, and clearing it later would lose that.
    lastLocalNotifyType = 0;
    processLocalNotification(remembered);
    // There are three cases: the token was already reported, so only a waiting payload is left to
    // act on; a token is known but not reported, so it is reported; or there is no token, so
    // registration starts.
    if (hasReportedToken()) {
        const std::weak_ptr<PushMessageManager> weak = shared_from_this();
        // Posted to the run loop so that the screen change happens after the sign-in notification
        // has been delivered, not in the middle of it.
        platform::RunLoop::main().post([weak] {
            if (const auto self = weak.lock()) self->doViewAction();
        });
        return;
    }
    const auto& stored = pushDefaults().objectForKey(kDeviceTokenDataKey);
    // Requires both the text form in memory and the stored bytes: the first is what gets sent, the
    // second is what gets archived after a success.
    if (!sCurrentDeviceToken.empty() && stored.isData() && !stored.data().empty()) {
        reportToken();
        return;
    }
    // Leads back to processApplicationDidRegisterForRemoteNotificationsWithDeviceToken when the
    // system delivers a token, and the report is made from there.
    registerWithRemoteNotificationTypes(kRegisterTypes);
}

void PushMessageManager::logoutFinishNotification(const platform::Notification&) { unRegisterPushMessage(); }

void PushMessageManager::registerWithRemoteNotificationTypes(std::int64_t types) {
    if (pushIsTablet()) return;
    // Translates the remote notification type bits into user notification type bits; both branches
    // below use the translated mask.
    const int mask = static_cast<int>(userNotificationTypesFromRemoteNotificationTypes(types));
    // Before system version 8.0 one call carries the types. From 8.0 on, the types are set through
    // the user notification settings and the registration is a separate call without them.
    if (!platform::Device::systemVersionAtLeast("8.0")) {
        platform::RemoteNotifications::registerForRemoteNotificationTypes(mask);
        return;
    }
    platform::RemoteNotifications::registerUserNotificationSettings(mask);
    platform::RemoteNotifications::registerForRemoteNotifications();
}

// Clears the token text, the stored bytes, the archived copy and a waiting payload, so the next
// sign-in starts without the previous user's state.
void PushMessageManager::unRegisterPushMessage() {
    if (pushIsTablet()) return;
    platform::RemoteNotifications::unregisterForRemoteNotifications();
    sCurrentDeviceToken.clear();
    pushDefaults().removeObjectForKey(kDeviceTokenDataKey);
    if (sPushMessageTokenPath) {
        // Overwrites the archive with empty data instead of deleting it; hasReportedToken treats
        // empty data as not reported.
        platform::KeyedArchiver::archiveToFile(*sPushMessageTokenPath, platform::Value(platform::Data{}));
        // Drops the remembered path, so the next use asks Util::getUserDirectory again, which may
        // answer differently for another user.
        sPushMessageTokenPath.reset();
    }
    curPayLoad.reset();
}

void PushMessageManager::reportToken() {
    // The manager passes itself as the receiver; the answer comes back in reportTokenResponse.
    CloudAPI::instance().reportToken(sCurrentDeviceToken, shared_from_this());
}

void PushMessageManager::reportTokenResponse(CloudAPITask&, const CloudAPIError& error) {
    // A failed report leaves the archive untouched, so the token still counts as unreported and is
    // tried again at a later sign-in.
    if (error.code != CloudAPIError::kSuccess) return;
    const auto& stored = pushDefaults().objectForKey(kDeviceTokenDataKey);
    // Signing out removes the stored bytes; if that happened while the report was running, nothing
    // is archived.
    if (!stored.isData()) return;
    platform::KeyedArchiver::archiveToFile(getPushMessageTokenPath(), stored);
}

std::string PushMessageManager::getPushMessageTokenPath() {
    // Worked out on first use and then remembered until unRegisterPushMessage resets it.
    if (!sPushMessageTokenPath) sPushMessageTokenPath = Util::getUserDirectory(kTokenFolder, kTokenFile);
    return *sPushMessageTokenPath;
}

// A missing or unreadable archive, a value of another type and the empty data written at sign-out
// all count as not reported.
bool PushMessageManager::hasReportedToken() {
    const auto stored = platform::KeyedUnarchiver::unarchiveFile(getPushMessageTokenPath());
    return stored && stored->isData() && !stored->data().empty();
}

// --- Payloads

void PushMessageManager::processRemoteNotification(const platform::Value& payload) {
    // Sorts payloads into two kinds. Those with the local action key go straight to
    // processLocalNotification; the rest are unpacked into curPayLoad for doViewAction. The body
    // runs through the interceptors under the registered method name.
    platform::Interceptors::run<void(PushMessageManager&, const platform::Value&)>(
        className(), "PushMessageManager::processRemoteNotification",
        [](PushMessageManager& self, const platform::Value& dictionary) {
            if (!dictionary.isDictionary()) return;
            const auto& info = dictionary.dictionary();
            // The key marks a reminder of the app itself. It carries only a kind number, so
            // curPayLoad is not touched.
            if (info.contains(kLocalNotificationActionKey)) {
                self.processLocalNotification(info.at(kLocalNotificationActionKey).toInt());
                return;
            }
            // There is a single slot: a payload that arrives while another is waiting is written
            // into the same object, not queued behind it.
            if (!self.curPayLoad) self.curPayLoad = std::make_shared<PayLoad>();
            auto& payload = *self.curPayLoad;
            if (const auto* aps = info.at("aps").asDictionary()) {
                payload.alert = aps->at("alert").toText();
                payload.badge = aps->at("badge").toInt();
                payload.sound = aps->at("sound").toText();
            }
            payload.messageId = info.at("id").toText();
            if (info.contains("act")) {
                // "act" holds JSON as text inside the payload, so it needs a parse of its own. For
                // {"op":2,"shId":7} actionParams gets both entries.
                const auto parsed = platform::Value::fromJson(info.at("act").toText());
                // Reset first, so text that does not parse to a dictionary leaves no parameters,
                // and doViewAction then drops the payload.
                payload.actionParams.reset();
                if (parsed && parsed->isDictionary()) payload.actionParams = parsed->dictionary();
            }
            // Without a signed-in user the payload stays in curPayLoad until
            // loginFinishNotification calls doViewAction.
            if (APIUtil::getUserInfo()) self.doViewAction();
        },
        *this, payload);
}

void PushMessageManager::processLocalNotification(std::int64_t type) {
    platform::Interceptors::run<void(PushMessageManager&, std::int64_t)>(
        className(), "PushMessageManager::processLocalNotification",
        [](PushMessageManager& self, std::int64_t kind) {
            // While signed out only the guide reminder is remembered, for loginFinishNotification
            // to replay; a backup kind is dropped.
            if (!APIUtil::getUserInfo()) {
                if (kind == kGuideReminder) self.lastLocalNotifyType = kGuideReminder;
                return;
            }
            if (kind == kGuideReminder) {
                Util::popToRootViewController(false);
                auto root = Util::rootViewController();
                auto navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(root);
                // If the root is not a navigation controller itself, the screen that presented it
                // is tried. When neither is one, the guide is not shown.
                if (!navigation && root)
                    navigation = std::dynamic_pointer_cast<platform::ui::NavigationController>(root->presentingViewController());
                if (!navigation) return;
                auto guide = std::make_shared<GeneralWebViewController>();
                guide->setDefTitle("新手指引");
                guide->loadURL(CAClientServices::url(CAOutsideService::MobileWeb) + kGuidePath);
                navigation->pushViewController(guide, true);
                return;
            }
            // The kind number doubles as the BackupScreen value, but only these two screens may be
            // opened this way; any other number is ignored.
            if (kind == static_cast<int>(BackupScreen::PhotoBackUp) || kind == static_cast<int>(BackupScreen::BackupedAssetList))
                openBackupScreen(static_cast<BackupScreen>(kind));
        },
        *this, type);
}

void PushMessageManager::doViewAction() {
    // Nothing can be opened without parameters, so the payload is dropped rather than left for the
    // next sign-in.
    if (!curPayLoad || !curPayLoad->actionParams) {
        curPayLoad.reset();
        return;
    }
    // Own reference to the payload: params below points into it, and it must stay alive even if
    // curPayLoad is reset or replaced meanwhile.
    const auto payload = curPayLoad;
    // Tells the service that the message arrived. The answer is ignored, so a failure here does
    // not stop the screen from opening.
    if (!payload->messageId.empty())
        CAMessageArriveBlock().messageArriveApi({platform::Value(payload->messageId)}, 1, [](bool) {});
    const auto& params = *payload->actionParams;
    const std::int64_t op = params.at("op").toInt();
    // A zero op opens nothing, so the user's current screens are left in place. For any other op
    // the stack is cleared before the target is pushed, also when the number turns out to be
    // unknown.
    if (op != 0) popToRootNavigationController();
    const auto base = baseViewControllerForPushMessageType(op);
    if (!base) return;   // kept for the next sign-in
    const auto navigation = navigationOf(base);
    switch (op) {
        case 1: {
            // Chooses between reusing the current screen and pushing a page. If the current screen
            // is the SquareViewController and the address is empty or belongs to the service, that
            // screen is used, and an empty address leaves its page as it is. Everything else goes
            // to pushActivityPage.
            const std::string url = params.at("url").toText();
            const auto current = currentViewController();
            const bool ours = url.empty() || UserManager::isServiceWebAddress(url);
            if (ours && current && current->className() == std::string("SquareViewController")) {
                if (!url.empty())
                    std::static_pointer_cast<SquareViewController>(current)->loadURL(UserManager::instance().ssoLogin(url));
                break;
            }
            pushActivityPage(url);
            break;
        }
        case 2:
            // With an id the share itself is opened, for example share 7 for "shId" 7; without one
            // the share list is shown.
            if (params.contains("shId")) preViewFile(params.at("shId").toInt(), navigation);
            else if (navigation) navigation->pushViewController(MyShareViewController::initMyShareView(), true);
            break;
        case 3:
            // Needs a group id, a navigation controller and a registered screen; if one of them is
            // missing, nothing is pushed.
            if (params.contains("gId") && navigation)
                if (auto files = groupScreenNamed("MessageGroupSpaceFileManageController", params.at("gId").toInt()))
                    navigation->pushViewController(files, true);
            break;
        case 4:
            if (params.contains("gId")) openAuditListForGroupSpace(params.at("gId").toInt(), navigation);
            break;
        // These four ops share one target, the message centre.
        case 5: case 6: case 7: case 8:
            openMessageCenter(navigation);
            break;
        default:
            break;
    }
    // Reached for every op, known or not, so a payload is acted on once. Only the return for a
    // missing base screen skips it.
    curPayLoad.reset();
}

void PushMessageManager::pushActivityPage(const std::string& url) {
    // The current screen may itself be a navigation controller or sit inside one; both cases are
    // tried, and the result is null unless that controller is an AnimatedNavigationController.
    const auto current = currentViewController();
    const auto navigation = current ? std::dynamic_pointer_cast<AnimatedNavigationController>(
                                          std::dynamic_pointer_cast<platform::ui::NavigationController>(current)
                                              ? current
                                              : std::static_pointer_cast<platform::ui::ViewController>(current->navigationController()))
                                    : nullptr;
    // An empty address stands for the market page of the mobile web service, the same default the
    // category screen uses.
    const std::string address = url.empty() ? CAClientServices::url(CAOutsideService::MobileWeb) + kMarketPath : url;
    // An outside page opens in a plain web page: not signed in, without the bridge and without the
    // bridge's user agent, which names this device.
    std::shared_ptr<CustomWebViewController> page;
    if (UserManager::isServiceWebAddress(address)) {
        page = std::make_shared<SquareViewController>();
        page->loadURL(UserManager::instance().ssoLogin(address));
    } else {
        page = std::make_shared<CustomWebViewController>("CustomWebViewController");
        page->loadURL(address);
    }
    if (!navigation) return;   // only the animated navigation shows the page
    if (const auto& bar = navigation->navigationBar()) bar->setBarTintColor(Util::defaultNavigationBarColor());
    navigation->pushViewControllerAnimatedWithTransition(page, 3);
}

void PushMessageManager::preViewFile(std::int64_t shareId, const std::shared_ptr<platform::ui::NavigationController>& navigation) {
    GetBeShareFileDetailsRequest request;
    request.shareId = shareId;
    // Held weakly, so a slow answer does not keep the navigation stack alive; if it is gone, the
    // answer is dropped.
    const std::weak_ptr<platform::ui::NavigationController> weakNavigation = navigation;
    CAGetBeShareFileDetailsBlock().getBeShareFileDetailsApi(
        request, [weakNavigation, shareId](std::shared_ptr<CARespBeSharedFile> record, const CloudAPIError& error) {
            platform::DispatchQueue::main()->async([weakNavigation, shareId, record, code = error.code] {
                const auto navigation = weakNavigation.lock();
                if (!navigation) return;
                // An error or a missing record leads to the share list, so the tap on the
                // notification still ends on a related screen.
                if (code != CloudAPIError::kSuccess || !record) {
                    navigation->pushViewController(MyShareViewController::initMyShareView(), true);
                    return;
                }
                // The screens opened below work with the record alone, so it has to carry the id
                // that was requested.
                record->shareId = shareId;
                // A folder gets its own list screen; only a file goes on to the media preview.
                if (!record->isFile()) {
                    navigation->pushViewController(ReceiveShareFolderListWorkerViewController::initLoadFolderInfo(record), true);
                    return;
                }
                MediaOpenManager::openPreviewWithIndexPath(record, {record}, navigation, kReceivedSharesFolder,
                                                           kReceivedSharesFolder, kReceivedSharesFolder,
                                                           FileSystemManager::instance().getIconWithFile(*record, 0));
            });
        });
}

void PushMessageManager::openMessageCenter(const std::shared_ptr<platform::ui::NavigationController>& navigation) {
    // The pushed screen loads its own content when it appears, so nothing from the payload is
    // passed on.
    if (navigation) navigation->pushViewController(MessageViewController::initMessageView(), true);
}

void PushMessageManager::openAuditListForGroupSpace(std::int64_t groupSpaceId,
                                                    const std::shared_ptr<platform::ui::NavigationController>& navigation) {
    // Checked first, so that no audit screen is created when there is nowhere to push it.
    if (!navigation) return;
    if (auto audit = groupScreenNamed("GroupSpaceAuditListViewController", groupSpaceId))
        navigation->pushViewController(audit, true);
}

// Returns the last child of the root controller, or the root itself when it has no children. It is
// null only without a root, or if the last child is null.
std::shared_ptr<platform::ui::ViewController> PushMessageManager::currentViewController() {
    const auto root = Util::rootViewController();
    if (!root) return nullptr;
    const auto children = root->childViewControllers();
    return children.empty() ? root : children.back();
}

// Every message type uses the same base screen, so the argument is ignored. A null result makes
// doViewAction keep the payload.
std::shared_ptr<platform::ui::ViewController> PushMessageManager::baseViewControllerForPushMessageType(std::int64_t) {
    return Util::rootViewBaseController();
}

// Passes the same false argument as the guide reminder in processLocalNotification, so both clear
// the stack in the same way before pushing.
void PushMessageManager::popToRootNavigationController() { Util::popToRootViewController(false); }
