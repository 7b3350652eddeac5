/*
 * Turns four kinds of notification into five counts and announces them with a total. A handler
 * takes its numbers out of the user info during the observer call, then hands them to onQueue,
 * whose block stores them and calls postAppCountChangerNotification. Because the counts are
 * written only in such blocks on one serial queue, the writes need no lock; the list counter,
 * shared by the whole process, has its own mutex. Observers and queued blocks hold the manager
 * weakly, so neither keeps it alive.
 */
#include "discovery/AppMessageManager.h"

#include <mutex>

#include "platform/foundation/dispatch.h"
#include "platform/ui/application.h"

namespace {

// The input notifications and their keys, as their senders post them.
constexpr const char* kTransferingCountKey = "TMTransferingCountKey";
constexpr const char* kErrorCountKey = "TMErrorCountKey";
constexpr const char* kPauseCountKey = "TMPauseCountKey";
constexpr const char* kManualTaskListChanged = "PhotoManualBackupTaskListChangedNotification";
constexpr const char* kManualTaskListKey = "PhotoManualBackupTaskListKey";
constexpr const char* kAutoUserActionStateChange = "PhotoAutoBackupUserActionStateChangeNotification";
constexpr const char* kAutoProcessingTaskListKey = "PhotoAutoBackupProcessingTaskListKey";
constexpr const char* kAutoBackupChange = "UMPhotoAutoBackupChangeNotification";
constexpr const char* kBackupCountKey = "UMPhotoBackupCountKey";

std::mutex& listCounterLock() {
    static std::mutex lock;
    return lock;
}

// Hold listCounterLock() for as long as the returned reference is used.
AppMessageManager::ListCounter& listCounter() {
    static auto* const counter = new AppMessageManager::ListCounter();   // never destroyed
    return *counter;
}

}  // namespace

void AppMessageManager::setListCounter(ListCounter counter) {
    std::lock_guard guard(listCounterLock());
    listCounter() = std::move(counter);
}

// An array gives its own size, so the counter is asked only about other values. With no counter
// installed, or one that returns nullopt, the result is 0: a list that can't be counted looks the
// same as an empty one.
std::int64_t AppMessageManager::countOfList(const platform::Value& list) {
    if (const auto* array = list.asArray()) return static_cast<std::int64_t>(array->size());
    ListCounter counter;
    {
        // The function is copied under the lock and called after its release, so a slow counter
        // doesn't hold up setListCounter and one that calls setListCounter itself can't deadlock.
        std::lock_guard guard(listCounterLock());
        counter = listCounter();
    }
    if (counter)
        if (const auto counted = counter(list)) return *counted;
    return 0;
}

std::shared_ptr<AppMessageManager> AppMessageManager::create() {
    std::shared_ptr<AppMessageManager> manager(new AppMessageManager());
    // Registration waits until the shared_ptr exists. Inside the constructor weak_from_this()
    // would still be empty, and the observers would never reach the manager.
    manager->addNotify();
    return manager;
}

AppMessageManager::AppMessageManager() : workingQueue_(platform::DispatchQueue::serial("AppMessageManager")) {}

AppMessageManager::~AppMessageManager() { removeNotify(); }

void AppMessageManager::addNotify() {
    auto& center = platform::NotificationCenter::defaultCenter();
    const std::weak_ptr<AppMessageManager> weak = weak_from_this();
    const auto observe = [&](const char* name, void (AppMessageManager::*handler)(const platform::Notification&)) {
        observers_.push_back(center.observe(name, nullptr, [weak, handler](const platform::Notification& note) {
            // The strong reference from lock() keeps the manager alive while the handler runs;
            // once the manager is gone the observer does nothing.
            if (const auto self = weak.lock()) ((*self).*handler)(note);
        }));
    };
    observe(TransferTaskListCountChangedNotification, &AppMessageManager::processTransChangeNotification);
    observe(kManualTaskListChanged, &AppMessageManager::processPhotoManualBackupTaskListChangedNotification);
    observe(kAutoUserActionStateChange, &AppMessageManager::processPhotoAutoBackupUserActionStateChangeNotification);
    observe(kAutoBackupChange, &AppMessageManager::processUMPhotoAutoBackupChangeNotification);
}

void AppMessageManager::removeNotify() {
    for (const auto& token : observers_) platform::NotificationCenter::defaultCenter().remove(token);
    observers_.clear();
}

// Work still waiting when the last owner lets go is dropped, because weak.lock() then fails, so a
// caller can't count on it having run.
void AppMessageManager::onQueue(std::function<void(AppMessageManager&)> work) {
    const std::weak_ptr<AppMessageManager> weak = weak_from_this();
    workingQueue_->async([weak, work = std::move(work)] {
        if (const auto self = weak.lock()) work(*self);
    });
}

// Blocks run in order, so counts queued before the logout are overwritten with 0, while a
// notification queued after it sets its own count again.
void AppMessageManager::processLogout() {
    onQueue([](AppMessageManager& self) {
        self.transferCount_ = self.transferErrCount_ = self.transPauseCount_ = 0;
        self.autoBckupCount_ = self.manualBakcupCount_ = 0;
        self.postAppCountChangerNotification();
    });
}

void AppMessageManager::processTransChangeNotification(const platform::Notification& note) {
    const auto transfer = note.userInfo.at(kTransferingCountKey).toInt();
    const auto errors = note.userInfo.at(kErrorCountKey).toInt();
    const auto paused = note.userInfo.at(kPauseCountKey).toInt();
    onQueue([transfer, errors, paused](AppMessageManager& self) {
        self.transferCount_ = transfer;
        self.transferErrCount_ = errors;
        self.transPauseCount_ = paused;
        self.postAppCountChangerNotification();
    });
}

void AppMessageManager::processPhotoManualBackupTaskListChangedNotification(const platform::Notification& note) {
    const auto count = countOfList(note.userInfo.at(kManualTaskListKey));
    onQueue([count](AppMessageManager& self) {
        self.manualBakcupCount_ = count;
        self.postAppCountChangerNotification();
    });
}

// Writes the same count as processUMPhotoAutoBackupChangeNotification. The two aren't added up;
// the block that runs last wins.
void AppMessageManager::processPhotoAutoBackupUserActionStateChangeNotification(const platform::Notification& note) {
    const auto count = countOfList(note.userInfo.at(kAutoProcessingTaskListKey));
    onQueue([count](AppMessageManager& self) {
        self.autoBckupCount_ = count;
        self.postAppCountChangerNotification();
    });
}

void AppMessageManager::processUMPhotoAutoBackupChangeNotification(const platform::Notification& note) {
    const auto count = note.userInfo.at(kBackupCountKey).toInt();
    onQueue([count](AppMessageManager& self) {
        self.autoBckupCount_ = count;
        self.postAppCountChangerNotification();
    });
}

// Call it on the working queue only, since it reads the counts without a lock.
void AppMessageManager::postAppCountChangerNotification() {
    // Failed and paused transfers stay out of the total: 3 transfers, 2 automatic and 1 manual
    // photo with 4 errors give 6.
    const std::int64_t messageCount = transferCount_ + autoBckupCount_ + manualBakcupCount_;
    // The total is captured by value, so the main queue never reads the members, which may have
    // changed by then.
    platform::DispatchQueue::main()->async(
        [messageCount] { platform::ui::Application::instance().setApplicationIconBadgeNumber(messageCount); });
    platform::Dictionary info;
    info.set(kAMCAppMsgCount, messageCount);
    info.set(AMCTransferCount, transferCount_);
    info.set(AMCTransferErrCount, transferErrCount_);
    info.set(AMCTransPauseCount, transPauseCount_);
    info.set(AMCAutoBckupCount, autoBckupCount_);
    info.set(AMCManualBakcupCount, manualBakcupCount_);
    platform::NotificationCenter::defaultCenter().post(AppMessageCountChangeNotification, nullptr, std::move(info));
}
