// The application's delegate and the life cycle the host drives through ApplicationLoop: launch,
// activity and background changes, termination, background fetch and its interval, remote-control
// events, push and local notifications, and URLs opened in the app. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

namespace platform::ui {

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };

// Posted on the main thread once the delegate has been told the app became active.
inline constexpr const char* kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
// Posted on the main thread once the delegate has been told the app leaves the background.
inline constexpr const char* kApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
// Posted on the main thread once the delegate has been told the app entered the background.
inline constexpr const char* kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
// Posted on the main thread once the delegate has been told the app terminates; the process ends
// when the observers return, so what must reach the disk is written before they do.
inline constexpr const char* kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
// Launch options: the user info of the local notification, or the payload of the remote notification,
// that launched the app.
inline constexpr const char* kApplicationLaunchOptionsLocalNotificationKey = "UIApplicationLaunchOptionsLocalNotificationKey";
inline constexpr const char* kApplicationLaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
enum class BackgroundFetchResult { NewData = 0, NoData = 1, Failed = 2 };

// The shortest interval the system allows between background fetches.
inline constexpr double kApplicationBackgroundFetchIntervalMinimum = 0;

// A lock-screen or headset control (in the platform's numbering: type 2 remote control; subtypes
// 100 play, 101 pause, 102 stop, 103 play/pause toggle, 104 next, 105 previous).
struct RemoteControlEvent {
    static constexpr int kTypeRemoteControl = 2;
    int subtype = 0;
    int type = kTypeRemoteControl;
};

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunching(const Dictionary& launchOptions) = 0;
    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void didBecomeActive() {}
    virtual void willTerminate() {}
    // The completion must be called once; the default has nothing new.
    virtual void performFetch(std::function<void(BackgroundFetchResult)> completion) {
        completion(BackgroundFetchResult::NoData);
    }
    virtual void remoteControlReceived(const RemoteControlEvent&) {}
    virtual void didRegisterForRemoteNotifications(const Data& /*deviceToken*/) {}
    virtual void didFailToRegisterForRemoteNotifications(const Error&) {}
    virtual void didReceiveRemoteNotification(const Dictionary& /*payload*/) {}
    virtual void didReceiveLocalNotification(const Dictionary& /*notification*/) {}
    // Whether the app took the URL.
    virtual bool openURL(const std::string& /*url*/, const std::string& /*sourceApplication*/,
                         const Value& /*annotation*/) {
        return false;
    }
};

// The application object's side towards its delegate. The host (and tests) play the system: they
// launch, move the app between the foreground and the background, deliver fetches, events,
// notifications and URLs. Calls that do not fit the state (no delegate, already active, ...) do
// nothing.
class ApplicationLoop {
public:
    static ApplicationLoop& instance();

    // Keeps the delegate, calls its launch and makes the app active. Returns the launch's answer.
    bool launch(std::shared_ptr<ApplicationDelegate> delegate, const Dictionary& launchOptions = {});
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }
    ApplicationState state() const { return state_; }

    void resignActive();      // active -> inactive
    void enterBackground();   // (resigning first when active) -> background
    void enterForeground();   // background -> inactive
    void becomeActive();      // inactive -> active, then the became-active notification
    // Tells the delegate and lets it go.
    void terminate();

    // Not set until the app asks for background fetch.
    std::optional<double> minimumBackgroundFetchInterval() const { return fetchInterval_; }
    void setMinimumBackgroundFetchInterval(double seconds) { fetchInterval_ = seconds; }
    // Delivered whatever the interval (the host plays the system); the completion gets the result.
    void performFetch(std::function<void(BackgroundFetchResult)> completion);

    bool openURL(const std::string& url, const std::string& sourceApplication = {}, const Value& annotation = {});
    void receiveRemoteControlEvent(const RemoteControlEvent& event);
    // Whether the app asked for remote-control events (a player on the lock screen).
    void beginReceivingRemoteControlEvents() { receivingRemoteControl_ = true; }
    void endReceivingRemoteControlEvents() { receivingRemoteControl_ = false; }
    bool isReceivingRemoteControlEvents() const { return receivingRemoteControl_; }
    void registerForRemoteNotifications(const Data& deviceToken);
    void failToRegisterForRemoteNotifications(const Error& error);
    void receiveRemoteNotification(const Dictionary& payload);
    void receiveLocalNotification(const Dictionary& notification);
    // The user opens a notification: the app leaves the background (or resigns when active), gets
    // the notification while inactive, then becomes active.
    void openRemoteNotification(const Dictionary& payload);
    void openLocalNotification(const Dictionary& userInfo);

    // Background tasks: work the app asks to finish after entering the background. The system
    // grants kBackgroundTime seconds on the clock from the background entry; when that runs out,
    // each task still open gets its expiry handler on the main loop. Ids start at 1; 0 is invalid.
    static constexpr double kBackgroundTime = 180;
    using BackgroundTaskId = std::uint64_t;
    BackgroundTaskId beginBackgroundTask(std::function<void()> expirationHandler);
    void endBackgroundTask(BackgroundTaskId task);
    // Seconds left for background tasks; a very large number while the app is not in the background.
    double backgroundTimeRemaining() const;
    std::size_t openBackgroundTasks() const;

    // Without delegate, inactive, no fetch interval (tests).
    void reset();

    ApplicationLoop(const ApplicationLoop&) = delete;
    ApplicationLoop& operator=(const ApplicationLoop&) = delete;

private:
    ApplicationLoop() = default;

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    std::optional<double> fetchInterval_;
    bool receivingRemoteControl_ = false;
    struct BackgroundTasks;
    std::shared_ptr<BackgroundTasks> backgroundTasks_;
};

}  // namespace platform::ui
