#include "discovery/FlowMarketingManager.h"
#include "discovery/screens/ADPlatformCenter.h"
#include "shell/CloudVeltoServices.h"
#include "share/BNShareManager.h"
#include "share/SocialSenders.h"
#include "discovery/screens/RecommendViewController.h"
#include "backup/screens/PickImageUpload.h"
#include "share/screens/Share.h"

#include "share/screens/ShareScreens.h"
#include "ux/ApplicationUtil.h"

#include <algorithm>
#include <future>

#include "UI/CommonUI/widgets/UIImageGIF.h"
#include "account/ImagePreLoadSignOut.h"
#include "groupspace/screens/activity/PersonSpaceListWorkerViewController.h"
#include "groupspace/GroupSpaceManager.h"
#include "media/screens/MediaPlayManager.h"
#include "media/screens/MusicScreens.h"
#include "media/screens/dlna/DlnaScreens.h"
#include "media/AudioPlayManager.h"
#include "account/UserManager.h"
#include "backup/BackupUploadServices.h"
#include "backup/PhotoAutoBackupService.h"
#include "backup/PhotoManualBackupService.h"
#include "backup/screens/BackupScreensSetup.h"
#include "backup/screens/GuidePageBackUpViewController.h"
#include "backup/screens/MobileBackUpViewController.h"
#include "contacts/ABContactsManager.h"
#include "contacts/ContactManager.h"
#include "contacts/screens/BackupViewController.h"
#include "photos/albums/AlbumScreensSetup.h"
#include "platform/device/photo_authorization.h"
#include "platform/ui/application_delegate.h"
#include "discovery/AppMessageManager.h"
#include "discovery/DiscoveryStorageHooks.h"
#include "discovery/OpenAppAlert.h"
#include "discovery/screens/PushMessageManager.h"
#include "discovery/web/WebPagesSetup.h"
#include "files/FileSystemManager.h"
#include "files/screens/FileManagerController.h"
#include "settings/screens/AdvisoryViewCtr.h"
#include "settings/screens/CloudSettingsViewController.h"
#include "share/screens/QrCodeScanManager.h"
#include "settings/screens/AgreementServiceViewController.h"
#include "settings/screens/HelpManager.h"
#include "settings/screens/InAppSetting.h"
#include "settings/screens/UserGuidanceManager.h"
#include "shell/AlertInfoManager.h"
#include "settings/screens/SettingWebViewController.h"
#include "files/browser/FileListWorkerViewController.h"
#include "files/screens/CloudRootViewController.h"
#include "files/screens/FileListHandOffsSetup.h"
#include "groupspace/screens/files/GroupSpaceContainerVariants.h"
#include "photos/timeline/DateImageListWorkerViewController.h"
#include "viewers/BrowserPhoto.h"
#include "photos/service/AddPhotosToAlbumManager.h"
#include "photos/service/ImageUrlPreLoadManager.h"
#include "photos/service/LocalThumbnailAssets.h"
#include "photos/service/PhotoServiceCenter.h"
#include "photos/timeline/PhotoSetDateMaskViewController.h"
#include "platform/foundation/error.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/view.h"
#include "report/DataFlowReport.h"
#include "report/ReportManager.h"
#include "report/UncaughtExceptionManager.h"
#include "report/UserActionReport.h"
#include "security/TouchIDManager.h"
#include "security/screens/SecurityScreens.h"
#include "shell/ShowNewMarkManager.h"
#include "shell/SplashImageManager.h"
#include "transfer/engine/AllowTransferCls.h"
#include "transfer/engine/GeneralDownloadManager.h"
#include "transfer/engine/NetworkMonitorManager.h"
#include "transfer/engine/TransferPhotoBackupInterface.h"
#include "transfer/engine/TempDownloadManager.h"
#include "transfer/engine/UploadManager.h"
#include "transfer/engine/UploadObject.h"
#include "transfer/engine/UploadStateInfoCenter.h"
#include "transfer/hub/TransferListManager.h"
#include "transfer/screens/BrowserTransferHooksSetup.h"
#include "viewers/PhotoViewerFactory.h"

namespace {

constexpr const char* kSettingsNotKept = "存储空间不足，您的设置无法保存，请清理设备的存储空间";

// Once the first-run pages are through, what they mark (the guide page and the service terms gone
// through) is written: a disk that cannot take it says so, rather than showing them again at the
// next launch without a word.
void sayWhenTheFirstRunMarksCannotBeKept() {
    static const auto token = platform::NotificationCenter::defaultCenter().observe(
        USERGUIDANCHELPFINISHNOTIFICATION, nullptr, [](const platform::Notification& note) {
            const platform::Value* next = note.userInfo.find(NEXTGUIDANTYPEKEY);
            if (!next || next->toInt(-1) != 1 || platform::UserDefaults::standard().synchronize()) return;
            std::make_shared<platform::ui::AlertView>("提示", kSettingsNotKept, "确定")->show();
        });
    (void)token;
}

const std::shared_ptr<UploadManager>& uploads() { return TransferListManager::instance().uploadManager(); }

// The task of `list` that `task` points at; none when it is not one of them.
std::shared_ptr<UploadObject> findTask(const UploadObjectList& list, const void* task) {
    const auto it = std::find_if(list.begin(), list.end(), [task](const auto& t) { return t.get() == task; });
    return it == list.end() ? nullptr : *it;
}

// The photo backup services as the transfer list's backup rows ask them.
class TransferListPhotoBackup final : public TransferPhotoBackupInterface {
public:
    void queryAutoBackupStateInfo() override { automatic().queryAutoBackupStateInfo(); }
    bool enableAutoBackup() override { return automatic().enableAutoBackup(); }
    bool autoShouldCharge() override { return automatic().shouldCharge(); }
    bool autoCanUseNetWork() override { return automatic().canUseNetWork(); }
    std::int64_t autoServiceState() override { return automatic().serviceState(); }
    std::int64_t userActionBackupState() override { return automatic().userActionBackupState(); }
    void setUserActionBackupState(std::int64_t state) override { automatic().setUserActionBackupState(state); }
    void queryPhotoBackupTaskList(TaskListBlock block) override {
        manual().queryPhotoBackupTaskList([block = std::move(block)](PhotoManualBackupService::TaskList tasks) {
            if (block) block(static_cast<std::int64_t>(tasks.size()));
        });
    }
    void getBackupState(StateBlock block) override { manual().getBackupState(std::move(block)); }
    void startBackup(StateBlock block) override { manual().startBackup(std::move(block)); }
    void stopBackup(StateBlock block) override { manual().stopBackup(std::move(block)); }
    bool manualCanUseNetWork() override { return manual().canUseNetWork(); }
    std::int64_t manualSupportNetWorkType() override { return manual().supportNetWorkType(); }
    std::int64_t manualTaskCount(const platform::Value& taskList) override {
        const auto list = taskList.asObject<PhotoManualBackupTaskList>();
        return list ? static_cast<std::int64_t>(list->tasks.size()) : TransferPhotoBackupInterface::manualTaskCount(taskList);
    }

private:
    static PhotoAutoBackupService& automatic() { return PhotoAutoBackupService::instance(); }
    static PhotoManualBackupService& manual() { return PhotoManualBackupService::instance(); }
};

}  // namespace

CloudVeltoServices::CloudVeltoServices() {
    installBackupUploadServices();
    // The local store announces received shares to the message centre; the network manager's
    // error page is the web pages' local page.
    installDiscoveryStorageHooks();
    // The badge counter counts the manual backup's task list, which the backup engine posts as an object.
    AppMessageManager::setListCounter([](const platform::Value& list) -> std::optional<std::int64_t> {
        if (const auto tasks = list.asObject<PhotoManualBackupTaskList>()) return static_cast<std::int64_t>(tasks->tasks.size());
        return std::nullopt;
    });
    installWebPages();
    // The transfer list's backup rows reach both backup services through this.
    transfer_backup::setPhotoBackup(std::make_shared<TransferListPhotoBackup>());
    // The backup engine opens the photo backup home screen through this maker.
    installBackupScreens();
    // The backup guide keeps its seen mark with the new-mark manager; the phone-assistant page's
    // contacts entry opens the contacts backup screen, whose engine shows its outcomes through the
    // screens' presenter.
    GuidePageBackUpViewController::setMarkSetter([](const std::string& tag, std::int64_t value) {
        ShowNewMarkManager::instance().setShowMarkWithTag(tag, value);
    });
    MobileBackUpViewController::setContactsBackupMaker(
        [] { return std::static_pointer_cast<platform::ui::ViewController>(std::make_shared<BackupViewController>()); });
    installContactsPresenter();
    // The photo tab's albums page and the album screens it opens.
    installAlbumScreens();
    // The file lists' move and new-folder operations open the chooser and the new-folder screen;
    // their share operation opens the share screen, and the browser's and viewers' share-to-people
    // operation the recipients screen; the share engine's toasts show through the share screens.
    installFileListHandOffs();
    // The browsers' create-group results open the created group's container.
    GroupSpaceContainerScreens::installHandOffs();
    installShareScreens();
    // The settings screen's 扫一扫 row opens the same scanner as the user menu's.
    CloudSettingsViewController::setQrCodeScannerOpener([](platform::ui::ViewController& presenter) {
        QrCodeScanManager::instance().OpenQrCodeScanner(
            std::static_pointer_cast<platform::ui::ViewController>(presenter.shared_from_this()));
    });
    // The photo upload flow waits while the share-after-upload alert is open.
    PickImageUpload::setShareAlertActiveQuery([] { return Share::instance().isAlertActive(); });
    RecommendViewController::setWeChatSender([](int type, const std::string& text) { WeiChatManager().sendType(type, text); });
    // The file browsers' transfer entry button and file opening.
    installBrowserTransferHooks();
    // Casting: the renderer picker and the remote controls of the browser, the preview and the photo viewer.
    installDlnaScreens();
    // Videos and the documents of the user's own folders open through the media player manager.
    installMediaPlayManager();
    // The private-space row, the private-space viewers and the Touch ID lock screen.
    installSecurityScreens();
    // The cloud tab's photo type shows the photo grid of the whole space.
    CloudRootViewController::installChildMaker(1, [](std::shared_ptr<CARespFile>) {
        return std::static_pointer_cast<platform::ui::ViewController>(DateImageListWorkerViewController::initLoadFolderId(
            DateImageListWorkerViewController::kAllImagesFolderId, DateImageListWorkerViewController::kImageSystemFolderId));
    });
    // The music screens of the dispatcher and the download list; the cloud tab's music and video types.
    installMusicScreens();
    CloudRootViewController::installChildMaker(2, makeCloudMusicList);
    CloudRootViewController::installChildMaker(3, makeCloudVideoList);
    // The cloud tab's "最近上传" type shows the feed of the user's own recent uploads.
    CloudRootViewController::installChildMaker(9, [](std::shared_ptr<CARespFile> root) {
        return std::static_pointer_cast<platform::ui::ViewController>(
            std::make_shared<PersonSpaceListWorkerViewController>(std::move(root)));
    });
    // Uploads into the cloud photo folder ask the photo service hub for this month's folder.
    upload_services::setDefaultPhotoFolder(PhotoServiceCenter::sharedInstance());
    // Finished uploads with an album go into it; the transfer hub takes this one when it is made.
    upload_services::setAddPhotosToAlbum(AddPhotosToAlbumManager::create());
    installLocalThumbnailAssetLookup();
    // A file tapped in a file list opens through the media dispatcher, which makes the photo viewers.
    PhotoViewerFactory::install();
    // The photo viewers' shooting-time panel is the photo screens' one.
    PhotoSetDateMaskViewController::install();
    image_preload_signout::setClearAll([] { ImageUrlPreLoadCenter::instance().clearAll(); });
    // Sign-out clears the user's cached files and downloads through the settings screens' owner;
    // the file manager's more menu opens the settings through it, and child panes may open the
    // settings web page.
    UserManager::setClearAppData([] { InAppSetting::instance().clearAppData(); });
    FileManagerController::setSettingsOpener([](const std::shared_ptr<platform::ui::NavigationController>& navigation) {
        InAppSetting::instance().pushSettingToNavigationController(navigation, true);
    });
    registerSettingWebViewController();
    // The splash ends with the first-run chain: the guide pages, the service terms, the sign-in,
    // which waits while one of their pages is on screen.
    SplashImageManager::instance().setGuidance(
        {.showHelpView = [](bool versionCheck, const std::shared_ptr<platform::ui::View>& snapshot) {
             HelpManager::instance().showHelpViewWithVersionCheck(versionCheck, snapshot);
         },
         .addSnapshot = [](const std::shared_ptr<platform::ui::View>& view) -> std::shared_ptr<platform::ui::View> {
             return UserGuidanceManager::addGuidanceSnapShotViewForRootWithView(view);
         }});
    UserManager::setFirstRunPageActive(
        [] { return HelpManager::instance().isHelpActive() || advisoryModel::instance().isAdvisoryActivity(); });
    // The settings screen's review and version-check rows reach the shell's prompts; the tablet
    // share sheet makes the agreement page by name.
    InAppSetting::setPrompts({.goToScrore = [] { AlertInfoManager::instance().goToScrore(); },
                              .handUpgradeAlert = [] { AlertInfoManager::instance().handUpgradeAlert(); }});
    registerProtocolViewController();
}

void CloudVeltoServices::createUserGuidanceManager() {
    AppDelegateServices::createUserGuidanceManager();
    UserGuidanceManager::instance();
    sayWhenTheFirstRunMarksCannotBeKept();
}

void CloudVeltoServices::startHelpCheck() {
    AppDelegateServices::startHelpCheck();
    HelpManager::instance().startHelpCheck();
}

void CloudVeltoServices::initPageView() {
    AppDelegateServices::initPageView();
    PageUsageReport::InitPageView();
}

void CloudVeltoServices::initExceptionHandler() {
    AppDelegateServices::initExceptionHandler();
    UncaughtExceptionManager::instance().initExceptionHandler();
}

void CloudVeltoServices::startDataFlowReport() {
    AppDelegateServices::startDataFlowReport();
    DataFlowReport::instance().start();
}

void CloudVeltoServices::startUserActionReport() {
    AppDelegateServices::startUserActionReport();
    UserActionReportCenter::instance().start();
}

void CloudVeltoServices::startAnalytics() {
    AppDelegateServices::startAnalytics();
    ApplicationUtil::didFinishLaunchingWithOptions();
    ApplicationUtil::setIsUXLogEnable(false);
}

void CloudVeltoServices::createContactsManager() {
    AppDelegateServices::createContactsManager();
    ABContactsManager::instance();
    ContactManager::removeLeftoverCardFiles();
}

void CloudVeltoServices::enableGif() {
    AppDelegateServices::enableGif();
    UIImageGIF::enableGif();
}

void CloudVeltoServices::setFinishedLogin(bool finished) {
    AppDelegateServices::setFinishedLogin(finished);
    AllowTransferCls::instance().setFinishedLogin(finished);
}

void CloudVeltoServices::setConfirmFlowAllow(bool allow) {
    AppDelegateServices::setConfirmFlowAllow(allow);
    AllowTransferCls::instance().setConfirmFlowAllow(allow);
}

bool CloudVeltoServices::uploadFile(const std::string& fileUrl, std::int64_t parentFolder) {
    AppDelegateServices::uploadFile(fileUrl, parentFolder);
    // The queue's worker tells once its list file holds the task; a call it drops unrun (its thread
    // ended) breaks the promise, which answers no.
    auto kept = std::make_shared<std::promise<bool>>();
    auto answer = kept->get_future();
    platform::Error ignored;
    uploads()->UploadFile(fileUrl, parentFolder, &ignored, [kept](bool saved) { kept->set_value(saved); });
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return false;
    }
}

void CloudVeltoServices::getPersonGroupSpaceHasNew() {
    AppDelegateServices::getPersonGroupSpaceHasNew();
    GroupSpaceManager::instance().getPersonGroupSpaceHasNew();
}

void CloudVeltoServices::handleRemoteControl(const platform::ui::RemoteControlEvent& event) {
    AppDelegateServices::handleRemoteControl(event);
    AudioPlayManager::instance().handleRemoteControlReceivedWithEvent(event);
}

void CloudVeltoServices::processPhotoLogout() {
    AppDelegateServices::processPhotoLogout();
    PhotoServiceCenter::instance().processLogout();
    if (auto albums = std::dynamic_pointer_cast<AddPhotosToAlbumManager>(upload_services::addPhotosToAlbum()))
        albums->processLogout();
}

bool CloudVeltoServices::shareManagerHandleOpenURL(const std::string& url) {
    AppDelegateServices::shareManagerHandleOpenURL(url);
    return BNShareManager::handleOpenURL(url);
}

void CloudVeltoServices::processWeChatResponse(int errCode) {
    AppDelegateServices::processWeChatResponse(errCode);
    WeiChatManager().processResp(errCode);
}

void CloudVeltoServices::processYiXinResponse(int errCode) {
    AppDelegateServices::processYiXinResponse(errCode);
    YiXinManager().processResp(errCode);
}

void CloudVeltoServices::setRequireTouchID(bool require) {
    AppDelegateServices::setRequireTouchID(require);
    TouchIDManager::instance().setRequireTouchID(require);
}

void CloudVeltoServices::basisStateShowMaskView() {
    AppDelegateServices::basisStateShowMaskView();
    TouchIDManager::instance().basisStateShowMaskView();
}

bool CloudVeltoServices::getUserFirstLogin() {
    AppDelegateServices::getUserFirstLogin();
    return TouchIDManager::instance().getUserFirstLogin();
}

void CloudVeltoServices::setUserFirstLogin(bool first) {
    AppDelegateServices::setUserFirstLogin(first);
    TouchIDManager::instance().setUserFirstLogin(first);
}

void CloudVeltoServices::initUploadStateUserData() {
    AppDelegateServices::initUploadStateUserData();
    UploadStateInfoCenter::instance().initUserData();
}

void CloudVeltoServices::reloadDownloadLists() {
    AppDelegateServices::reloadDownloadLists();
    GeneralDownloadManager::instance()->reloadDownloadList();
    TempDownloadManager::instance()->reloadDownloadList();
    TransferListManager::instance().reloadDownloadList();
}

void CloudVeltoServices::reloadUploadLists() {
    AppDelegateServices::reloadUploadLists();
    TransferListManager::instance().reloadUploadList();
    TempUploadManager::instance()->reloadUploadList();
}

std::vector<std::shared_ptr<const void>> CloudVeltoServices::uploadTaskFinishedList() {
    AppDelegateServices::uploadTaskFinishedList();
    const auto finished = uploads()->GetUploadTaskFinishedList();
    return {finished.begin(), finished.end()};
}

void CloudVeltoServices::resumeAllDownloads() {
    AppDelegateServices::resumeAllDownloads();
    GeneralDownloadManager::instance()->resumeAll();
}

void CloudVeltoServices::showFlowPrompt(bool resume) {
    AppDelegateServices::showFlowPrompt(resume);
    AllowTransferCls::instance().showFlowPrompt(resume);
}

void CloudVeltoServices::networkMonitorDidEnterBackground() {
    AppDelegateServices::networkMonitorDidEnterBackground();
    NetworkMonitorManager::shareManager().didEnterBackground();
}

void CloudVeltoServices::networkMonitorWillEnterForeground() {
    AppDelegateServices::networkMonitorWillEnterForeground();
    NetworkMonitorManager::shareManager().willEnterForeground();
}

void CloudVeltoServices::clearUploadStateUserData() {
    AppDelegateServices::clearUploadStateUserData();
    UploadStateInfoCenter::instance().clearUserData();
}

bool CloudVeltoServices::isTransientUpload(const void* task) {
    AppDelegateServices::isTransientUpload(task);
    return findTask(TempUploadManager::instance()->GetUploadTaskList(), task) != nullptr;
}

std::string CloudVeltoServices::uploadTaskName(const void* task) {
    AppDelegateServices::uploadTaskName(task);
    const auto found = findTask(uploads()->GetUploadTaskList(), task);
    return found ? found->fileName() : std::string();
}

void CloudVeltoServices::doLogin() {
    AppDelegateServices::doLogin();
    UserManager::instance().doLogin(nullptr);
}

void CloudVeltoServices::initManualBackupUserData() {
    AppDelegateServices::initManualBackupUserData();
    PhotoManualBackupService::instance().initUserData();
}

void CloudVeltoServices::clearManualBackupUserData() {
    AppDelegateServices::clearManualBackupUserData();
    PhotoManualBackupService::instance().clearUserData();
}

void CloudVeltoServices::initAutoBackupService() {
    AppDelegateServices::initAutoBackupService();
    PhotoAutoBackupService::instance().InitService();
}

bool CloudVeltoServices::autoBackupSwitchedOn() {
    AppDelegateServices::autoBackupSwitchedOn();
    return PhotoAutoBackupService::switchedOn();
}

void CloudVeltoServices::starWatchDefaultAssetGroup(int groupType) {
    AppDelegateServices::starWatchDefaultAssetGroup(groupType);
    PhotoAutoBackupService::instance().starWatchDefualtAssestGroup(groupType);
}

void CloudVeltoServices::photoBackupPerformFetch(std::function<void(platform::ui::BackgroundFetchResult)> completion) {
    record("PhotoAutoBackupService.precessApplication:performFetchWithCompletionHandler:");
    PhotoAutoBackupService::instance().precessApplication(std::move(completion));
}

void CloudVeltoServices::photoBackupDidBecomeActive() {
    AppDelegateServices::photoBackupDidBecomeActive();
    PhotoAutoBackupService::instance().precessApplicationDidBecomeActive();
}

void CloudVeltoServices::photoBackupDidEnterBackground() {
    AppDelegateServices::photoBackupDidEnterBackground();
    PhotoAutoBackupService::instance().didEnterBackground();
}

int CloudVeltoServices::photoLibraryAuthorizationStatus() {
    AppDelegateServices::photoLibraryAuthorizationStatus();
    return platform::PhotoLibraryAuthorization::status();
}

void CloudVeltoServices::removeAllOpenAlert() {
    AppDelegateServices::removeAllOpenAlert();
    OpenAppAlert::instance().removeAllOpenAlert();
}

void CloudVeltoServices::processLaunchOptions(const platform::Dictionary& options) {
    AppDelegateServices::processLaunchOptions(options);
    PushMessageManager::instance()->processApplicationDidFinishLaunchingWithOptions(options);
}

void CloudVeltoServices::processDeviceToken(const platform::Data& token) {
    AppDelegateServices::processDeviceToken(token);
    PushMessageManager::instance()->processApplicationDidRegisterForRemoteNotificationsWithDeviceToken(token);
}

void CloudVeltoServices::processRegisterError(const platform::Error& error) {
    AppDelegateServices::processRegisterError(error);
    PushMessageManager::instance()->processApplicationDidFailToRegisterForRemoteNotificationsWithError(error);
}

void CloudVeltoServices::processRemoteNotification(const platform::Dictionary& payload) {
    AppDelegateServices::processRemoteNotification(payload);
    PushMessageManager::instance()->processApplicationDidReceiveRemoteNotification(platform::Value(payload));
}

void CloudVeltoServices::processLocalNotification(const platform::Dictionary& notification) {
    AppDelegateServices::processLocalNotification(notification);
    PushMessageManager::instance()->processApplicationDidReceiveLocalNotification(platform::Value(notification));
}

void CloudVeltoServices::loadAdList() { ADPlatformCenter::instance().loadAdList(); }

void CloudVeltoServices::userCoinCount() { FlowMarketingManager::instance().userCoinConut(); }
