/*
 * Carries out the application delegate's requests, each of which first appends a text entry to the
 * shared call list. Some then forward to a singleton or static function of another subsystem,
 * while others end with the entry or return a fixed answer. The list keeps the order of calls and
 * grows until clearCalls empties it. It has no lock, which is why everything here stays on one
 * thread. An override replaces the entry along with the behaviour, so it has to call record itself
 * if the call should still show up in the list.
 */
#include "shell/AppDelegateServices.h"

#include "CloudAPI/Classes/CloudAPI.h"
#include "CmnLib/AnimationBlocks.h"
#include "CmnLib/CmnFunc.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/ui/label.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/navigation_controller.h"
#include "shell/AlertInfoManager.h"
#include "platform/device/social_sdks.h"
#include "shell/ShowNewMarkManager.h"
#include "shell/SplashImageManager.h"
#include "shell/UIAlertViewMgr.h"
#include "viewers/WPSFilePreview.h"
#include "storage/Util.h"

void AppDelegateServices::initAnimationBlocks() {
    // The entry is written before the forward, here and in the other forwarding operations, so
    // anything that the subsystem calls back into this object is listed after the call that caused
    // it.
    record("CAAnimation.initBlocks");
    CAAnimationBlocks::initBlocks();
}

void AppDelegateServices::enableGif() { record("UIImage.enableGif"); }

void AppDelegateServices::initAlertMgr() {
    record("UIAlertView.InitMgr");
    UIAlertViewMgr::InitMgr();
}

void AppDelegateServices::setCurrentConfig(const std::string& name) {
    // Arguments that matter to the sequence are appended straight after the colon, so a name of
    // "test" is listed as "CmnFunc.setCurrentConfig:test".
    record("CmnFunc.setCurrentConfig:" + name);
    CmnFunc::setCurrentConfig(name);
}

void AppDelegateServices::initPageView() { record("UIViewController.InitPageView"); }
void AppDelegateServices::setFinishedLogin(bool finished) {
    // The std::string wrapper is needed: without it both sides of the first + would be plain
    // character pointers, which C++ cannot add.
    record(std::string("AllowTransferCls.setFinishedLogin:") + (finished ? "YES" : "NO"));
}
void AppDelegateServices::setConfirmFlowAllow(bool allow) {
    record(std::string("AllowTransferCls.setConfirmFlowAllow:") + (allow ? "YES" : "NO"));
}
void AppDelegateServices::initExceptionHandler() { record("UncaughtExceptionManager.initExceptionHandler"); }
void AppDelegateServices::startDataFlowReport() { record("DataFlowReport.start"); }

void AppDelegateServices::setServerUrl(const std::string& url) {
    record("CloudAPI.setServerUrl:" + url);
    CloudAPI::instance().setServerUrl(url);
}

void AppDelegateServices::createContactsManager() { record("ABContactsManager"); }
void AppDelegateServices::removeAllOpenAlert() { record("OpenAppAlert.removeAllOpenAlert"); }
void AppDelegateServices::startAnalytics() { record("ApplicationUtil.didFinishLaunchingWithOptions"); }

// Makes two entries, each just before its own registration, WeChat first. The app ids are left out
// of them, so the list shows that registration took place but not with which ids.
void AppDelegateServices::registerSharingApps(const std::string& weChatAppId, const std::string& yiXinAppId) {
    record("WXApi.registerApp:");
    platform::WXApi::registerApp(weChatAppId);
    record("YXApi.registerApp:");
    platform::YXApi::registerApp(yiXinAppId);
}

void AppDelegateServices::initWPSFunction() {
    record("WPSFilePreview.initWPSFunction");
    WPSFilePreview::instance().initWPSFunction();
}

void AppDelegateServices::createUserGuidanceManager() { record("UserGuidanceManager"); }

void AppDelegateServices::addSplashObserver() {
    record("SplashImageManager.addNotifactionInSplashImageManager");
    SplashImageManager::instance().addNotifactionInSplashImageManager();
}

// The options are not copied into the entry; the same goes for the token, error and notification
// payloads further down. Their contents cannot be checked through calls().
void AppDelegateServices::processLaunchOptions(const platform::Dictionary&) {
    record("PushMessageManager.processApplication:didFinishLaunchingWithOptions:");
}
void AppDelegateServices::startHelpCheck() { record("HelpManager.startHelpCheck"); }
void AppDelegateServices::setRequireTouchID(bool require) {
    record(std::string("TouchIDManager.setRequireTouchID:") + (require ? "YES" : "NO"));
}

void AppDelegateServices::wpsDidEnterBackground() {
    record("WPSFilePreview.didEnterBackground:");
    // Reaches the same instance that initWPSFunction set up at launch.
    WPSFilePreview::instance().didEnterBackground();
}
void AppDelegateServices::networkMonitorDidEnterBackground() { record("NetworkMonitorManager.didEnterBackground:"); }
void AppDelegateServices::photoBackupDidEnterBackground() { record("PhotoAutoBackupService.didEnterBackground:"); }
void AppDelegateServices::basisStateShowMaskView() { record("TouchIDManager.basisStateShowMaskView"); }
void AppDelegateServices::networkMonitorWillEnterForeground() { record("NetworkMonitorManager.willEnterForeground:"); }

void AppDelegateServices::initUpgradeAlertInfo() {
    record("AlertInfoManager.initUpgradeAlertInfoClass");
    // Sets off the whole round of prompts again on every call, so it belongs once in each
    // activation.
    AlertInfoManager::instance().initUpgradeAlertInfoClass();
}

void AppDelegateServices::photoBackupDidBecomeActive() {
    record("PhotoAutoBackupService.precessApplicationDidBecomeActive:");
}

void AppDelegateServices::photoBackupPerformFetch(std::function<void(platform::ui::BackgroundFetchResult)> completion) {
    record("PhotoAutoBackupService.precessApplication:performFetchWithCompletionHandler:");
    // Runs before this function returns, so the caller must be ready for an immediate answer.
    // `completion` must hold a function, as calling an empty std::function throws. The system
    // waits for this handler after a background fetch, so an override takes over the duty of
    // calling it.
    completion(platform::ui::BackgroundFetchResult::NoData);
}

void AppDelegateServices::handleRemoteControl(const platform::ui::RemoteControlEvent&) {
    record("AudioPlayManager.handleRemoteControlReceivedWithEvent:");
}
void AppDelegateServices::processDeviceToken(const platform::Data&) {
    record("PushMessageManager.processApplication:didRegisterForRemoteNotificationsWithDeviceToken:");
}
void AppDelegateServices::processRegisterError(const platform::Error&) {
    record("PushMessageManager.processApplication:didFailToRegisterForRemoteNotificationsWithError:");
}
void AppDelegateServices::processRemoteNotification(const platform::Dictionary&) {
    record("PushMessageManager.processApplication:didReceiveRemoteNotification:");
}
void AppDelegateServices::processLocalNotification(const platform::Dictionary&) {
    record("PushMessageManager.processApplication:didReceiveLocalNotification:");
}
bool AppDelegateServices::uploadFile(const std::string& fileUrl, std::int64_t parentFolder) {
    // File "/a/b.txt" with folder 12 is listed as "UploadManager.UploadFile:/a/b.txt
    // parentFolder:12".
    record("UploadManager.UploadFile:" + fileUrl + " parentFolder:" + std::to_string(parentFolder));
    return true;
}
bool AppDelegateServices::shareManagerHandleOpenURL(const std::string&) {
    record("BNShareManager.handleOpenURL:");
    // False means that the URL was not handled here; the entry leaves the URL itself out.
    return false;
}
void AppDelegateServices::processWeChatResponse(int errCode) {
    // The sign is kept, so code -2 ends the entry with ":-2".
    record("WeiChatManager.processResp:" + std::to_string(errCode));
}
void AppDelegateServices::processYiXinResponse(int errCode) {
    record("YiXinManager.processResp:" + std::to_string(errCode));
}

void AppDelegateServices::checkLoginTime() {
    record("ShowNewMarkManager.checkLoginTime");
    // Uses the same manager instance that isMarkedWithTag asks, so both work on one set of state.
    ShowNewMarkManager::instance().checkLoginTime();
}
void AppDelegateServices::initUploadStateUserData() { record("UploadStateInfoCenter.initUserData"); }
void AppDelegateServices::initManualBackupUserData() { record("PhotoManualBackupService.initUserData"); }
// The entry is singular while the method name is plural, as with the upload lists below. Whoever
// compares entries must use the recorded text, not the method name.
void AppDelegateServices::reloadDownloadLists() { record("reloadDownloadList"); }
void AppDelegateServices::reloadUploadLists() { record("reloadUploadList"); }
void AppDelegateServices::startUserActionReport() { record("UserActionReportCenter.start"); }
void AppDelegateServices::loadAdList() { record("ADPlatformCenter.loadAdList"); }
// The answer is fixed and does not depend on setUserFirstLogin, so a host that keeps this flag has
// to override both together.
bool AppDelegateServices::getUserFirstLogin() {
    record("TouchIDManager.getUserFirstLogin");
    return false;
}
void AppDelegateServices::setUserFirstLogin(bool first) {
    record(std::string("TouchIDManager.setUserFirstLogin:") + (first ? "YES" : "NO"));
}
// The element type hides what a task is: holders can keep it alive and compare it by address, and
// pass its raw pointer to isTransientUpload or uploadTaskName, but not look inside.
std::vector<std::shared_ptr<const void>> AppDelegateServices::uploadTaskFinishedList() {
    record("UploadManager.GetUploadTaskFinishedList");
    return {};
}
void AppDelegateServices::resumeAllDownloads() { record("GeneralDownloadManager.resumeAll"); }
void AppDelegateServices::showFlowPrompt(bool resume) {
    record(std::string("AllowTransferCls.showFlowPrompt:") + (resume ? "YES" : "NO"));
}
void AppDelegateServices::getPersonGroupSpaceHasNew() { record("GroupSpaceManager.getPersonGroupSpaceHasNew"); }
void AppDelegateServices::userCoinCount() { record("FlowMarketingManager.userCoinConut"); }

bool AppDelegateServices::isMarkedWithTag(const std::string& tag) {
    // Queries are listed like commands, so one extra question from the delegate already changes
    // the sequence that a test sees.
    record("ShowNewMarkManager.isMarkedWithTag:" + tag);
    return ShowNewMarkManager::instance().isMarkedWithTag(tag);
}

bool AppDelegateServices::isSaveDefineKey(const std::string& key) {
    record("Util.isSaveDefineKey:" + key);
    // The key goes on unchanged, here and in setDefineKey, so asking about a key that was set
    // takes exactly the same string.
    return Util::isSaveDefineKey(key);
}

void AppDelegateServices::setDefineKey(const std::string& key) {
    record("Util.setDefineKey:" + key);
    Util::setDefineKey(key);
}

void AppDelegateServices::starWatchDefaultAssetGroup(int groupType) {
    // The spelling in the entry differs from the method's name; correcting one of them alone would
    // break comparisons with the recorded text.
    record("PhotoAutoBackupService.starWatchDefualtAssestGroup:" + std::to_string(groupType));
}
int AppDelegateServices::photoLibraryAuthorizationStatus() {
    record("photoLibraryAuthorizationStatus");
    // 0 is the platform's "not determined" status, so a caller that tests for 3 takes the photo
    // library as not authorised.
    return 0;
}
void AppDelegateServices::initAutoBackupService() { record("PhotoAutoBackupService.InitService"); }
bool AppDelegateServices::autoBackupSwitchedOn() {
    record("PhotoAutoBackupService.switchedOn");
    return false;
}

void AppDelegateServices::resetAllUI(const std::shared_ptr<platform::ui::NavigationController>& root) {
    record("Util.resetAllUI:");
    Util::resetAllUI(root);
}

void AppDelegateServices::clearUploadStateUserData() { record("UploadStateInfoCenter.clearUserData"); }
void AppDelegateServices::clearManualBackupUserData() { record("PhotoManualBackupService.clearUserData"); }
void AppDelegateServices::processPhotoLogout() { record("PhotoServiceCenter.processLogout"); }
// The pointer serves as an identity only: it is neither dereferenced nor recorded, so a null or
// stale one does no harm in this implementation.
bool AppDelegateServices::isTransientUpload(const void*) {
    record("TempUploadManager.contains");
    return false;
}
std::string AppDelegateServices::uploadTaskName(const void*) {
    record("UploadManager.getName:");
    // An empty name, so callers have to cope with a task that has none.
    return {};
}

void AppDelegateServices::showToast(const std::shared_ptr<platform::ui::View>& view, const std::string& text,
                                    double seconds, const std::string& position) {
    // The duration is not part of the entry: text "ok" for 1.5 seconds at "bottom" is listed as
    // "toast:ok bottom", and two toasts that differ only in length look the same in the list.
    record("toast:" + text + " " + position);
    platform::ui::ToastOverlay::makeToast(view, text, seconds, position);
}

void AppDelegateServices::doLogin() { record("UserManager.doLogin:"); }
