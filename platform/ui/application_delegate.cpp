/*
 * Moves the application between inactive, active and background and passes system events on to the
 * one delegate it keeps. A move between these states checks the current one, stores the new one
 * and then calls the delegate, which can therefore read the new state from inside its callback; a
 * notification, where there is one, is posted after that call. Background tasks sit in a shared
 * object with its own mutex, created on first use. Entering the background starts a timer there
 * that runs the expiry handlers of tasks still open, and returning to the foreground stops it.
 */
#include "platform/ui/application_delegate.h"

#include <limits>
#include <map>
#include <mutex>

#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/main_thread.h"

namespace platform::ui {

// Held through a shared_ptr so that the timer callback can watch it weakly: once reset() has
// dropped it, a late callback finds nothing and returns. The mutex guards the other fields.
struct ApplicationLoop::BackgroundTasks {
    mutable std::mutex mutex;
    BackgroundTaskId lastId = 0;
    // A null handler means the task was begun without one or its handler has already been taken.
    // The entry stays, and counts as open, until endBackgroundTask() erases it.
    std::map<BackgroundTaskId, std::function<void()>> open;
    std::optional<double> deadline;   // seconds since 1970, while in the background
    std::shared_ptr<Timer> expiry;

    // At the deadline, every task still open gets its handler (once), on the main loop.
    void startExpiry(const std::shared_ptr<BackgroundTasks>& self) {
        std::lock_guard lock(mutex);
        deadline = Clock::current().now() + kBackgroundTime;
        if (expiry) expiry->invalidate();
        // A strong capture would keep the tasks alive for as long as the timer holds its callback,
        // even past reset().
        std::weak_ptr<BackgroundTasks> weak = self;
        expiry = RunLoop::main().scheduleTimer(kBackgroundTime, false, [weak](Timer&) {
            const auto tasks = weak.lock();
            if (!tasks) return;
            // Handlers are moved out under the lock and run after it is released: a handler is
            // likely to call endBackgroundTask(), which takes the same non-recursive mutex and
            // would deadlock.
            std::map<BackgroundTaskId, std::function<void()>> due;
            {
                std::lock_guard lock(tasks->mutex);
                for (auto& [id, handler] : tasks->open) due.emplace(id, std::exchange(handler, nullptr));
            }
            for (auto& [id, handler] : due)
                if (handler) handler();
        });
    }
    void stopExpiry() {
        std::lock_guard lock(mutex);
        // Without a deadline, backgroundTimeRemaining() goes back to the largest double. Open
        // tasks keep their entries, so a handler that has not run yet can still run in a later
        // stay in the background.
        deadline.reset();
        if (expiry) expiry->invalidate();
        expiry.reset();
    }
};

ApplicationLoop::BackgroundTaskId ApplicationLoop::beginBackgroundTask(std::function<void()> expirationHandler) {
    if (!backgroundTasks_) backgroundTasks_ = std::make_shared<BackgroundTasks>();
    std::lock_guard lock(backgroundTasks_->mutex);
    // Incremented before use, so the first task gets 1 and 0 stays free as the invalid id.
    const auto id = ++backgroundTasks_->lastId;
    backgroundTasks_->open.emplace(id, std::move(expirationHandler));
    return id;
}

void ApplicationLoop::endBackgroundTask(BackgroundTaskId task) {
    if (!backgroundTasks_) return;
    std::lock_guard lock(backgroundTasks_->mutex);
    // An unknown, zero or already ended id matches no entry and changes nothing.
    backgroundTasks_->open.erase(task);
}

double ApplicationLoop::backgroundTimeRemaining() const {
    if (!backgroundTasks_) return std::numeric_limits<double>::max();
    std::lock_guard lock(backgroundTasks_->mutex);
    if (!backgroundTasks_->deadline) return std::numeric_limits<double>::max();
    // Entering at clock time 1000 sets the deadline to 1180: at 1150 this leaves 30, and at 1200
    // the -20 is raised to 0.
    const double left = *backgroundTasks_->deadline - Clock::current().now();
    return left > 0 ? left : 0;
}

std::size_t ApplicationLoop::openBackgroundTasks() const {
    if (!backgroundTasks_) return 0;
    std::lock_guard lock(backgroundTasks_->mutex);
    return backgroundTasks_->open.size();
}

ApplicationLoop& ApplicationLoop::instance() {
    static auto* const loop = new ApplicationLoop;   // never destroyed
    return *loop;
}

bool ApplicationLoop::launch(std::shared_ptr<ApplicationDelegate> delegate, const Dictionary& launchOptions) {
    CV_ASSERT_MAIN_THREAD();
    if (!delegate) return false;
    delegate_ = std::move(delegate);
    // becomeActive() acts only from Inactive, so this must come before it. The app becomes active
    // even when the delegate answers false.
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
    // Makes the delegate hear willResignActive() before didEnterBackground(); when the app is
    // already inactive this returns without effect.
    resignActive();
    state_ = ApplicationState::Background;
    if (!backgroundTasks_) backgroundTasks_ = std::make_shared<BackgroundTasks>();
    // The time starts before the delegate is told, so a task begun inside didEnterBackground()
    // falls under the same deadline, and the remaining time can already be read there.
    backgroundTasks_->startExpiry(backgroundTasks_);
    delegate_->didEnterBackground();
    NotificationCenter::defaultCenter().post(kApplicationDidEnterBackgroundNotification);
}

void ApplicationLoop::enterForeground() {
    CV_ASSERT_MAIN_THREAD();
    if (!delegate_ || state_ != ApplicationState::Background) return;
    // The app stops at Inactive here; it takes a separate becomeActive() to go on to Active.
    state_ = ApplicationState::Inactive;
    if (backgroundTasks_) backgroundTasks_->stopExpiry();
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
    // The local pointer keeps the delegate alive through willTerminate() while delegate_ is
    // already empty, so a nested terminate() or state change made from that callback returns at
    // once.
    auto delegate = std::move(delegate_);
    delegate_.reset();
    delegate->willTerminate();
    state_ = ApplicationState::Inactive;
    NotificationCenter::defaultCenter().post(kApplicationWillTerminateNotification);
}

void ApplicationLoop::performFetch(std::function<void(BackgroundFetchResult)> completion) {
    CV_ASSERT_MAIN_THREAD();
    if (!delegate_) return;
    // An empty completion is replaced by one that does nothing, since calling an empty
    // std::function throws std::bad_function_call.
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
    // Both branches end in Inactive, the state becomeActive() accepts. From Background the
    // delegate hears willEnterForeground(), didReceiveRemoteNotification() and didBecomeActive(),
    // in that order.
    if (state_ == ApplicationState::Background) enterForeground();
    else if (state_ == ApplicationState::Active) resignActive();
    receiveRemoteNotification(payload);
    becomeActive();
}

void ApplicationLoop::openLocalNotification(const Dictionary& userInfo) {
    CV_ASSERT_MAIN_THREAD();
    if (!delegate_) return;
    // An app that is already inactive takes neither branch and gets the notification directly.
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
    // Tasks still open are dropped without their handlers being run, and ids start at 1 again with
    // the next set.
    if (backgroundTasks_) backgroundTasks_->stopExpiry();
    backgroundTasks_.reset();
}

}  // namespace platform::ui
