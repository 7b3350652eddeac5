// The application's delegate: wires the system together at launch in a fixed order, follows the
// application's life cycle, routes URLs handed over by other apps, and reacts to the session (sign-in,
// sign-out, upload states, reachability). It holds no business logic: each step hands over to its
// subsystem through AppDelegateServices. Main thread only.
#pragma once

#include "account/UserManagerNotifications.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/object.h"
#include "platform/ui/application_delegate.h"
#include "platform/device/social_sdks.h"

namespace platform {
class ReachabilityMonitor;
namespace ui {
class View;
class ViewController;
class Window;
}  // namespace ui
}  // namespace platform

class AppDelegateServices;

class CloudVeltoAppDelegate : public platform::Object,
                              public platform::ui::ApplicationDelegate,
                              public platform::WXApiDelegate,
                              public platform::YXApiDelegate {
public:
    static constexpr std::int64_t kRootFolderId = -11;
    static constexpr double kUploadToastSeconds = 2.0;
    static constexpr const char* kAutoBackupTag = "PhotoAutoBackViewController";
    static constexpr const char* kAutoBackupKey = "kAutoBackUpPhotoService";
    static constexpr int kSavedPhotosGroup = 16;
    static constexpr int kPhotoLibraryAuthorized = 3;

    explicit CloudVeltoAppDelegate(std::shared_ptr<AppDelegateServices> services = nullptr);
    ~CloudVeltoAppDelegate() override;

    // The running application's delegate; null before one is installed.
    static std::shared_ptr<CloudVeltoAppDelegate> sharedDelegate();
    // Makes the delegate the running one and connects the helpers of the lower folders (Util's
    // windows, alerts, pop-ups, multi-select state and top-left control) to the shell.
    static void install(std::shared_ptr<CloudVeltoAppDelegate> delegate);

    AppDelegateServices& services() const { return *services_; }

    const std::shared_ptr<platform::ui::Window>& window() const { return window_; }
    void setWindow(std::shared_ptr<platform::ui::Window> window) { window_ = std::move(window); }
    const std::shared_ptr<platform::ui::ViewController>& viewController() const { return viewController_; }
    void setViewController(std::shared_ptr<platform::ui::ViewController> controller) {
        viewController_ = std::move(controller);
    }
    // None until the launch has made it.
    const std::shared_ptr<platform::ui::Window>& maskWindow() const { return maskWindow_; }
    void setMaskWindow(std::shared_ptr<platform::ui::Window> window) { maskWindow_ = std::move(window); }
    const std::shared_ptr<platform::ReachabilityMonitor>& reachability() const { return reachability_; }
    bool needResume() const { return needResume_; }

    // The product's settings: the sharing SDKs' app ids and the account pages' app key (tablet or
    // phone), from the bundle's information dictionary; "ChannelId" likewise.
    static std::string weChatAppId();
    static std::string yiXinAppId();
    static std::string appKey();
    static std::string channelId();

    // The main interface: the window at the screen's bounds and its root, on phones an animated
    // navigation controller over the main controller, on tablets the split frame.
    void loadMainInterface();

    // ApplicationDelegate.
    bool didFinishLaunching(const platform::Dictionary& launchOptions) override;
    void willResignActive() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void didBecomeActive() override;
    void willTerminate() override;
    void performFetch(std::function<void(platform::ui::BackgroundFetchResult)> completion) override;
    void remoteControlReceived(const platform::ui::RemoteControlEvent& event) override;
    void didRegisterForRemoteNotifications(const platform::Data& deviceToken) override;
    void didFailToRegisterForRemoteNotifications(const platform::Error& error) override;
    void didReceiveRemoteNotification(const platform::Dictionary& payload) override;
    void didReceiveLocalNotification(const platform::Dictionary& notification) override;
    bool openURL(const std::string& url, const std::string& sourceApplication, const platform::Value& annotation) override;
    bool handleOpenURL(const std::string& url);
    // What became of the file URL of the last handleOpenURL: "queued for upload: NAME", or
    // "refused: ..." with the reason; empty when that URL was no file URL.
    const std::string& handedOverFile() const { return handedOverFile_; }

    // The sharing SDKs' callbacks: requests are ignored, responses go to a new share manager.
    void onReq(const platform::SharingSDKMessage& request) override;
    void onResp(const platform::SharingSDKMessage& response) override;
    void onReceiveRequest(const platform::SharingSDKMessage& request) override;
    void onReceiveResponse(const platform::SharingSDKMessage& response) override;

    // Debug output to "<date>.log" in the documents directory.
    void redirectNSLogToDocumentFolder();

    // Session reactions.
    void addNotification();
    void removeNotification();
    void initUserModules();
    void userLoginDidFinishedNotification(const platform::Notification& notification);
    void userLoginDidFinishedBody(const platform::Notification& notification);   // wrapped by usage reporting
    void userLogoutDidFinishedNotification(const platform::Notification& notification);
    void uploadStateChangedNotification(const platform::Notification& notification);
    void reachabilityChangedNotification(const platform::Notification& notification);

private:
    std::shared_ptr<AppDelegateServices> services_;
    std::shared_ptr<platform::ui::Window> window_;
    std::shared_ptr<platform::ui::ViewController> viewController_;
    std::shared_ptr<platform::ui::Window> maskWindow_;
    std::shared_ptr<platform::ReachabilityMonitor> reachability_;
    bool needResume_ = false;
    std::string handedOverFile_;
    std::vector<std::shared_ptr<const void>> uploadedArray_;
    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);   // for calls queued on the main loop
};
