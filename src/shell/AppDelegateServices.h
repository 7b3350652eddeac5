// What the application delegate asks of the other subsystems, one operation per call it makes, in
// the delegate's own words. Calls into subsystems this library stands on are made here; the others
// are seams that only record themselves until their subsystems are linked (the host overrides
// those it links). Every call is recorded by name, in order, for the host and tests. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "platform/ui/application_delegate.h"

namespace platform::ui {
class NavigationController;
class View;
}  // namespace platform::ui

class AppDelegateServices {
public:
    virtual ~AppDelegateServices() = default;

    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    // Launch.
    virtual void initAnimationBlocks();                        // CAAnimation.initBlocks
    virtual void enableGif();                                  // UIImage.enableGif
    virtual void initAlertMgr();                               // UIAlertView.InitMgr
    virtual void setCurrentConfig(const std::string& name);    // CmnFunc.setCurrentConfig:
    virtual void initPageView();                               // UIViewController.InitPageView
    virtual void setFinishedLogin(bool finished);              // AllowTransferCls.setFinishedLogin:
    virtual void setConfirmFlowAllow(bool allow);              // AllowTransferCls.setConfirmFlowAllow:
    virtual void initExceptionHandler();                       // UncaughtExceptionManager.initExceptionHandler
    virtual void startDataFlowReport();                        // DataFlowReport.start
    virtual void setServerUrl(const std::string& url);         // CloudAPI.setServerUrl:
    virtual void createContactsManager();                      // ABContactsManager
    virtual void removeAllOpenAlert();                         // OpenAppAlert.removeAllOpenAlert
    virtual void startAnalytics();                             // ApplicationUtil: launch, then UX log off
    virtual void registerSharingApps(const std::string& weChatAppId, const std::string& yiXinAppId);
    virtual void initWPSFunction();                            // WPSFilePreview.initWPSFunction
    virtual void createUserGuidanceManager();                  // UserGuidanceManager
    virtual void addSplashObserver();                          // SplashImageManager.addNotifactionInSplashImageManager
    virtual void processLaunchOptions(const platform::Dictionary& options);   // PushMessageManager
    virtual void startHelpCheck();                             // HelpManager.startHelpCheck
    virtual void setRequireTouchID(bool require);              // TouchIDManager.setRequireTouchID:

    // Life cycle, events, notifications and URLs.
    virtual void wpsDidEnterBackground();                      // WPSFilePreview.didEnterBackground:
    virtual void networkMonitorDidEnterBackground();           // NetworkMonitorManager.didEnterBackground:
    virtual void photoBackupDidEnterBackground();              // PhotoAutoBackupService.didEnterBackground:
    virtual void basisStateShowMaskView();                     // TouchIDManager.basisStateShowMaskView
    virtual void networkMonitorWillEnterForeground();          // NetworkMonitorManager.willEnterForeground:
    virtual void initUpgradeAlertInfo();                       // AlertInfoManager.initUpgradeAlertInfoClass
    virtual void photoBackupDidBecomeActive();                 // PhotoAutoBackupService.precessApplicationDidBecomeActive:
    // PhotoAutoBackupService.precessApplication:performFetchWithCompletionHandler:; calls `completion`.
    virtual void photoBackupPerformFetch(std::function<void(platform::ui::BackgroundFetchResult)> completion);
    virtual void handleRemoteControl(const platform::ui::RemoteControlEvent& event);   // AudioPlayManager
    virtual void processDeviceToken(const platform::Data& token);                     // PushMessageManager
    virtual void processRegisterError(const platform::Error& error);
    virtual void processRemoteNotification(const platform::Dictionary& payload);
    virtual void processLocalNotification(const platform::Dictionary& notification);
    // UploadManager.UploadFile:parentFolder:withError: of the transfer list's upload manager; returns
    // once the queue's list file holds the task, answering whether it does.
    virtual bool uploadFile(const std::string& fileUrl, std::int64_t parentFolder);
    // Folders of the device, besides the app's own, whose files are never handed over for upload.
    virtual std::vector<std::string> ownDataFolders() const { return {}; }
    virtual bool shareManagerHandleOpenURL(const std::string& url);   // BNShareManager.handleOpenURL:
    virtual void processWeChatResponse(int errCode);                  // WeiChatManager.processResp:
    virtual void processYiXinResponse(int errCode);                   // YiXinManager.processResp:

    // Session.
    virtual void checkLoginTime();                             // ShowNewMarkManager.checkLoginTime
    virtual void initUploadStateUserData();                    // UploadStateInfoCenter.initUserData
    virtual void initManualBackupUserData();                   // PhotoManualBackupService.initUserData
    virtual void reloadDownloadLists();                        // general, temporary, transfer list
    virtual void reloadUploadLists();                          // transfer list, temporary
    virtual void startUserActionReport();                      // UserActionReportCenter.start
    virtual void loadAdList();                                 // ADPlatformCenter.loadAdList
    virtual bool getUserFirstLogin();                          // TouchIDManager
    virtual void setUserFirstLogin(bool first);
    // UploadManager.GetUploadTaskFinishedList: the tasks, by identity.
    virtual std::vector<std::shared_ptr<const void>> uploadTaskFinishedList();
    virtual void resumeAllDownloads();                         // GeneralDownloadManager.resumeAll
    virtual void showFlowPrompt(bool resume);                  // AllowTransferCls.showFlowPrompt:
    virtual void getPersonGroupSpaceHasNew();                  // GroupSpaceManager
    virtual void userCoinCount();                              // FlowMarketingManager.userCoinConut
    virtual bool isMarkedWithTag(const std::string& tag);      // ShowNewMarkManager
    virtual bool isSaveDefineKey(const std::string& key);      // Util
    virtual void setDefineKey(const std::string& key);
    virtual void starWatchDefaultAssetGroup(int groupType);    // PhotoAutoBackupService
    virtual int photoLibraryAuthorizationStatus();             // 3: authorised
    virtual void initAutoBackupService();                      // PhotoAutoBackupService.InitService
    virtual bool autoBackupSwitchedOn();                       // PhotoAutoBackupService: the user turned it on
    virtual void resetAllUI(const std::shared_ptr<platform::ui::NavigationController>& root);   // Util.resetAllUI:
    virtual void clearUploadStateUserData();                   // UploadStateInfoCenter.clearUserData
    virtual void clearManualBackupUserData();                  // PhotoManualBackupService.clearUserData
    virtual void processPhotoLogout();                         // PhotoServiceCenter.processLogout
    virtual bool isTransientUpload(const void* task);          // in TempUploadManager's task list
    virtual std::string uploadTaskName(const void* task);      // UploadManager.getName:
    // The toast component: `text` over `view` for `seconds`, at "bottom" or "center".
    virtual void showToast(const std::shared_ptr<platform::ui::View>& view, const std::string& text, double seconds,
                           const std::string& position);
    virtual void doLogin();                                    // UserManager.doLogin:

protected:
    void record(std::string call) { calls_.push_back(std::move(call)); }

private:
    std::vector<std::string> calls_;
};
