#include "platform/ui/application_delegate.h"

#include "platform/foundation/notification_center.h"
#include "platform/ui/main_thread.h"

namespace platform::ui {

ApplicationLoop& ApplicationLoop::instance() {
    static auto* const loop = new ApplicationLoop;   // never destroyed
    return *loop;
}

bool ApplicationLoop::launch(std::shared_ptr<ApplicationDelegate> delegate, const Dictionary& launchOptions) {
    CV_ASSERT_MAIN_THREAD();
    if (!delegate) return false;
    delegate_ = std::move(delegate);
    state_ = ApplicationState::Inactive;
    const bool launched = delegate_->didFinishLaunching(launchOptions);
    becomeActive();
    return launched;
}

void ApplicationLoop::resignActive() {
    CV_ASSERT_MAIN_THREAD();
    if (!delegate_ || state_ != ApplicationState::Active) return;
    state_ = ApplicationState::Inactive;
    delegate_->willResignActive();
}

void ApplicationLoop::enterBackground() {
    CV_ASSERT_MAIN_THREAD();
    if (!delegate_ || state_ == ApplicationState::Background) return;
    resignActive();
    state_ = ApplicationState::Background;
    delegate_->didEnterBackground();
    NotificationCenter::defaultCenter().post(kApplicationDidEnterBackgroundNotification);
}

void ApplicationLoop::enterForeground() {
    CV_ASSERT_MAIN_THREAD();
    if (!delegate_ || state_ != ApplicationState::Background) return;
    state_ = ApplicationState::Inactive;
    delegate_->willEnterForeground();
    NotificationCenter::defaultCenter().post(kApplicationWillEnterForegroundNotification);
}

void ApplicationLoop::becomeActive() {
    CV_ASSERT_MAIN_THREAD();
    if (!delegate_ || state_ != ApplicationState::Inactive) return;
    state_ = ApplicationState::Active;
    delegate_->didBecomeActive();
    NotificationCenter::defaultCenter().post(kApplicationDidBecomeActiveNotification);
}

void ApplicationLoop::terminate() {
    CV_ASSERT_MAIN_THREAD();
    if (!delegate_) return;
    auto delegate = std::move(delegate_);
    delegate_.reset();
    delegate->willTerminate();
    state_ = ApplicationState::Inactive;
}

void ApplicationLoop::performFetch(std::function<void(BackgroundFetchResult)> completion) {
    CV_ASSERT_MAIN_THREAD();
    if (!delegate_) return;
    delegate_->performFetch(completion ? std::move(completion) : [](BackgroundFetchResult) {});
}

bool ApplicationLoop::openURL(const std::string& url, const std::string& sourceApplication, const Value& annotation) {
    CV_ASSERT_MAIN_THREAD();
    return delegate_ && delegate_->openURL(url, sourceApplication, annotation);
}

void ApplicationLoop::receiveRemoteControlEvent(const RemoteControlEvent& event) {
    CV_ASSERT_MAIN_THREAD();
    if (delegate_) delegate_->remoteControlReceived(event);
}

void ApplicationLoop::registerForRemoteNotifications(const Data& deviceToken) {
    CV_ASSERT_MAIN_THREAD();
    if (delegate_) delegate_->didRegisterForRemoteNotifications(deviceToken);
}

void ApplicationLoop::failToRegisterForRemoteNotifications(const Error& error) {
    CV_ASSERT_MAIN_THREAD();
    if (delegate_) delegate_->didFailToRegisterForRemoteNotifications(error);
}

void ApplicationLoop::receiveRemoteNotification(const Dictionary& payload) {
    CV_ASSERT_MAIN_THREAD();
    if (delegate_) delegate_->didReceiveRemoteNotification(payload);
}

void ApplicationLoop::receiveLocalNotification(const Dictionary& notification) {
    CV_ASSERT_MAIN_THREAD();
    if (delegate_) delegate_->didReceiveLocalNotification(notification);
}

void ApplicationLoop::openRemoteNotification(const Dictionary& payload) {
    CV_ASSERT_MAIN_THREAD();
    if (!delegate_) return;
    if (state_ == ApplicationState::Background) enterForeground();
    else if (state_ == ApplicationState::Active) resignActive();
    receiveRemoteNotification(payload);
    becomeActive();
}

void ApplicationLoop::openLocalNotification(const Dictionary& userInfo) {
    CV_ASSERT_MAIN_THREAD();
    if (!delegate_) return;
    if (state_ == ApplicationState::Background) enterForeground();
    else if (state_ == ApplicationState::Active) resignActive();
    receiveLocalNotification(userInfo);
    becomeActive();
}

void ApplicationLoop::reset() {
    delegate_.reset();
    state_ = ApplicationState::Inactive;
    fetchInterval_.reset();
    receivingRemoteControl_ = false;
}

}  // namespace platform::ui
