// Push handling on phones: registration after sign-in and the token report once per user, remote
// payloads and the app's own local reminders turned into one navigation action, and the arrival
// report of a server message. On tablets every entry point returns at once. Main thread, except the
// token report's answer (API thread), which only writes the token file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CASignInTasks.h"
#include "platform/foundation/error.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/object.h"
#include "platform/foundation/value.h"

namespace platform::ui {
class NavigationController;
class ViewController;
}  // namespace platform::ui

inline constexpr const char* kLocalNotificationActionKey = "LocalNotificationAction";
inline constexpr const char* kDeviceTokenDataKey = "deviceTokenData";

// The payload waiting for its action.
class PayLoad {
public:
    std::string alert;
    std::int64_t badge = 0;
    std::string sound;
    std::optional<platform::Dictionary> actionParams;
    std::string messageId;
};

class PushMessageManager : public platform::Object,
                           public CADelegateReportToken,
                           public std::enable_shared_from_this<PushMessageManager> {
public:
    static constexpr std::int64_t kRegisterTypes = 7;   // badge, sound, alert
    static constexpr const char* kGuidePath = "/zhuanti/PF/index-xx.html";
    static constexpr const char* kMarketPath = "/include/market/index.jsp";
    static constexpr std::int64_t kReceivedSharesFolder = -10002;

    static std::shared_ptr<PushMessageManager> instance();
    ~PushMessageManager() override;

    // Entry points of the application delegate (the application object is implied).
    void processApplicationDidFinishLaunchingWithOptions(const platform::Dictionary& launchOptions);
    void processApplicationDidRegisterForRemoteNotificationsWithDeviceToken(const platform::Data& token);
    void processApplicationDidFailToRegisterForRemoteNotificationsWithError(const platform::Error& error);
    void processApplicationDidReceiveRemoteNotification(const platform::Value& payload);
    // `userInfo`: the notification's user info (null: no notification).
    void processApplicationDidReceiveLocalNotification(const platform::Value& userInfo);
    void processApplicationWillEnterForeground() { bAppWillEnterForeground = true; }
    void processApplicationDidBecomeActive() { bAppWillEnterForeground = false; }

    void loginFinishNotification(const platform::Notification& note);
    void logoutFinishNotification(const platform::Notification& note);
    void registerWithRemoteNotificationTypes(std::int64_t types);
    static std::int64_t userNotificationTypesFromRemoteNotificationTypes(std::int64_t types) { return types & 7; }
    void unRegisterPushMessage();
    void reportToken();
    void reportTokenResponse(CloudAPITask& task, const CloudAPIError& error) override;
    std::string getPushMessageTokenPath();

    // Run through the interceptors as "PushMessageManager::processRemoteNotification" and
    // "PushMessageManager::processLocalNotification". `payload` null: none.
    void processRemoteNotification(const platform::Value& payload);
    void processLocalNotification(std::int64_t type);
    void doViewAction();

    void preViewFile(std::int64_t shareId, const std::shared_ptr<platform::ui::NavigationController>& navigation);
    void openMessageCenter(const std::shared_ptr<platform::ui::NavigationController>& navigation);
    void openAuditListForGroupSpace(std::int64_t groupSpaceId,
                                    const std::shared_ptr<platform::ui::NavigationController>& navigation);
    std::shared_ptr<platform::ui::ViewController> currentViewController();
    std::shared_ptr<platform::ui::ViewController> baseViewControllerForPushMessageType(std::int64_t type);
    void popToRootNavigationController();

    bool bAddNty = false;
    std::optional<std::string> sPushMessageTokenPath;
    std::string sCurrentDeviceToken;
    std::shared_ptr<PayLoad> curPayLoad;
    bool bAppWillEnterForeground = false;
    std::int64_t lastLocalNotifyType = 0;

private:
    PushMessageManager() = default;
    void addNotify();
    void removeNotify();
    // Whether the token file holds data.
    bool hasReportedToken();
    void pushActivityPage(const std::string& url);

    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};
