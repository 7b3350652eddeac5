// The application delegate's services as the running app has them: each records its call as the
// base does and then reaches the subsystem that owns it (account, transfers and the mobile-data
// gate, reports, analytics, sharing, photos, groups, the Touch ID lock, guidance and help). Making
// it installs the sign-out work of the settings screen (the file-list cache and the download list
// are cleared) and the launch sign-in after the splash.
// Main thread.
#pragma once

#include "shell/AppDelegateServices.h"

class CloudVeltoServices : public AppDelegateServices {
public:
    CloudVeltoServices();

    void enableGif() override;
    void createUserGuidanceManager() override;
    void startHelpCheck() override;
    void createContactsManager() override;
    // Usage reporting: page visits, crash logs, the traffic and the JSON user-action reports.
    void initPageView() override;
    void initExceptionHandler() override;
    void startDataFlowReport() override;
    void startUserActionReport() override;
    // The analytics agent's launch sequence, then its debug log off.
    void startAnalytics() override;
    void setFinishedLogin(bool finished) override;
    void setConfirmFlowAllow(bool allow) override;
    bool uploadFile(const std::string& fileUrl, std::int64_t parentFolder) override;
    void networkMonitorDidEnterBackground() override;
    void networkMonitorWillEnterForeground() override;

    // The QQ and sign-on call-backs, and the WeChat and YiXin answers.
    bool shareManagerHandleOpenURL(const std::string& url) override;
    void processWeChatResponse(int errCode) override;
    void processYiXinResponse(int errCode) override;

    // The Touch ID lock's manager.
    void setRequireTouchID(bool require) override;
    void basisStateShowMaskView() override;
    bool getUserFirstLogin() override;
    void setUserFirstLogin(bool first) override;
    void initUploadStateUserData() override;
    void reloadDownloadLists() override;
    void reloadUploadLists() override;
    std::vector<std::shared_ptr<const void>> uploadTaskFinishedList() override;
    void resumeAllDownloads() override;
    void showFlowPrompt(bool resume) override;
    void clearUploadStateUserData() override;
    void processPhotoLogout() override;
    void getPersonGroupSpaceHasNew() override;
    bool isTransientUpload(const void* task) override;
    std::string uploadTaskName(const void* task) override;
    void doLogin() override;
    void initManualBackupUserData() override;
    void clearManualBackupUserData() override;
    void initAutoBackupService() override;
    bool autoBackupSwitchedOn() override;
    void starWatchDefaultAssetGroup(int groupType) override;
    void photoBackupPerformFetch(std::function<void(platform::ui::BackgroundFetchResult)> completion) override;
    void photoBackupDidBecomeActive() override;
    void photoBackupDidEnterBackground() override;
    int photoLibraryAuthorizationStatus() override;
    // Push handling and the come-back reminders.
    void removeAllOpenAlert() override;
    void processLaunchOptions(const platform::Dictionary& options) override;
    void processDeviceToken(const platform::Data& token) override;
    void processRegisterError(const platform::Error& error) override;
    void processRemoteNotification(const platform::Dictionary& payload) override;
    void processLocalNotification(const platform::Dictionary& notification) override;
    void handleRemoteControl(const platform::ui::RemoteControlEvent& event) override;
    // The advert banner and the coin balance after each sign-in.
    void loadAdList() override;
    void userCoinCount() override;
};
