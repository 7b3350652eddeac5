/*
 * Looks about once a week for photos of the watched albums that have no backup record, and invites
 * the user to set up backup when more than 100 are found. One timer drives a chain of steps:
 * processStartCheck scans the albums, processScanResult fetches the backed-up URLs,
 * processFinishScan compares the two lists, and showBackupNotify speaks to the user on the main
 * thread. The steps hop threads through weak references, and lock_ guards the timer and the cancel
 * flag that stopCheckService sets and later steps read.
 */
#include "backup/PhotoAutoBackupChecker.h"

#include <algorithm>

#include "CmnLib/CLWorkingThread.h"
#include "backup/AssetsLibraryScanner.h"
#include "backup/BackupScreens.h"
#include "platform/device/local_notification.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "platform/foundation/user_defaults.h"
#include "platform/ui/application_delegate.h"
#include "storage/EngineUIHooks.h"
#include "storage/Util.h"

// The thread is borrowed as a raw pointer, so a caller that passes one must keep it alive as long
// as the checker; PhotoAutoBackupService passes its workThread_. With null, checkWorkThread_
// points to the thread held by ownThread_.
std::shared_ptr<PhotoAutoBackupChecker> PhotoAutoBackupChecker::initWithWorkThread(
    CLWorkingThread* thread, std::weak_ptr<PhotoAutoBackupDataSource> dataSource) {
    std::shared_ptr<PhotoAutoBackupChecker> checker(new PhotoAutoBackupChecker());
    checker->assetsScanner_ = std::make_shared<AssetsLibraryScanner>();
    if (!thread) {
        checker->ownThread_ = std::make_unique<CLWorkingThread>("PhotoAutoBackupChecker");
        thread = checker->ownThread_.get();
    }
    checker->checkWorkThread_ = thread;
    checker->backupDataSource_ = std::move(dataSource);
    return checker;
}

PhotoAutoBackupChecker::~PhotoAutoBackupChecker() {
    // The panel is copied into the posted block, because the checker and confirmCtrl_ may be gone
    // when the main loop runs it.
    if (auto panel = confirmCtrl_) {
        platform::RunLoop::main().post([panel] {
            if (const auto& close = EngineUIHooks::installed().dismissConfirmation) close(panel, false);
        });
    }
    std::lock_guard lock(lock_);
    cancelCheck_ = true;
    if (checkTimer_) checkTimer_->invalidate();
    if (assetsScanner_) assetsScanner_->stopScan();
}

void PhotoAutoBackupChecker::onCheckThread(std::function<void(PhotoAutoBackupChecker&)> step) {
    auto weak = weak_from_this();
    const bool posted = checkWorkThread_->perform([weak, step] {
        if (auto self = weak.lock()) step(*self);
    }, false);
    // perform() answering false means that this is already the check thread, so the step runs in
    // place, before the caller goes on. A posted step is dropped if the checker is destroyed
    // first.
    if (!posted) step(*this);
}

bool PhotoAutoBackupChecker::cancelCheck() const {
    std::lock_guard lock(lock_);
    return cancelCheck_;
}

std::optional<double> PhotoAutoBackupChecker::nextCheckTime() const {
    std::lock_guard lock(lock_);
    return nextCheckTime_;
}

// Runs on the check thread and keeps at most one timer: the earlier one is invalidated when the
// new one takes its place. The timer fires once, so processCheckTimer has to arm the next.
void PhotoAutoBackupChecker::armCheckTimer(double delay) {
    auto weak = weak_from_this();
    auto timer = checkWorkThread_->thread()->runLoop().postDelayed(delay, [weak] {
        if (auto self = weak.lock()) self->processCheckTimer();
    });
    std::lock_guard lock(lock_);
    if (checkTimer_) checkTimer_->invalidate();
    checkTimer_ = std::move(timer);
    nextCheckTime_ = platform::Clock::current().now() + delay;
}

// The first start waits 10 s. A start while checkTimer_ is still held replaces it with a full
// interval of 604800 s, so repeated starts push the check back. stopCheckService drops the timer,
// which makes the next start a first one again.
void PhotoAutoBackupChecker::startCheckService() {
    onCheckThread([](PhotoAutoBackupChecker& self) {
        bool pending = false;
        {
            std::lock_guard lock(self.lock_);
            self.cancelCheck_ = false;
            pending = self.checkTimer_ != nullptr;
        }
        self.armCheckTimer(pending ? kCheckInterval : kFirstCheckDelay);
    });
}

void PhotoAutoBackupChecker::stopCheckService() {
    onCheckThread([](PhotoAutoBackupChecker& self) {
        {
            std::lock_guard lock(self.lock_);
            if (self.checkTimer_) self.checkTimer_->invalidate();
            self.checkTimer_.reset();
            self.nextCheckTime_.reset();
            self.cancelCheck_ = true;
        }
        self.assetsScanner_->stopScan();
    });
}

void PhotoAutoBackupChecker::processCheckTimer() {
    {
        std::lock_guard lock(lock_);
        if (checkTimer_) checkTimer_->invalidate();
    }
    processStartCheck();
    // Armed whatever processStartCheck decided, so a missing source, an empty album list or a
    // recent invitation ends only this round.
    armCheckTimer(kCheckInterval);
}

void PhotoAutoBackupChecker::processStartCheck() {
    const auto source = backupDataSource_.lock();
    if (!source) return;
    const auto urls = source->currentPhotoAutoBackupAssetsGroupUrls();
    if (!urls || urls->empty()) return;
    // An invitation from three days ago (259200 s) is below 604800 s and ends the check. Without a
    // user tag there is no stored date, and the check goes on.
    if (const auto last = getLastNotifyDate();
        last && platform::currentDate().secondsSince1970 - last->secondsSince1970 < kCheckInterval) {
        return;
    }
    auto weak = weak_from_this();
    assetsScanner_->startScan(*urls, [weak](const std::vector<std::shared_ptr<const platform::Asset>>& assets) {
        auto self = weak.lock();
        if (!self) return;
        self->onCheckThread([assets](PhotoAutoBackupChecker& checker) { checker.processScanResult(assets); });
    });
}

void PhotoAutoBackupChecker::processScanResult(std::vector<std::shared_ptr<const platform::Asset>> assets) {
    if (cancelCheck()) return;
    const auto source = backupDataSource_.lock();
    if (!source) return;
    auto weak = weak_from_this();
    source->getCurrentPhotoAutoBackupAssetUrls(
        [weak, assets = std::move(assets)](std::optional<std::vector<std::string>> backuped) {
            auto self = weak.lock();
            if (!self) return;
            self->onCheckThread([assets, backuped](PhotoAutoBackupChecker& checker) {
                checker.processFinishScan(assets, backuped);
            });
        });
}

// Counts distinct photos by the text of their last URL; an asset without URLs is left out.
// Counting stops at the 101st, which already exceeds the threshold, so the result is not the full
// number. An absent backed-up list makes every photo count as unbacked.
void PhotoAutoBackupChecker::processFinishScan(const std::vector<std::shared_ptr<const platform::Asset>>& assets,
                                               const std::optional<std::vector<std::string>>& backupedAsseturls) {
    std::vector<std::string> unbacked;
    for (const auto& asset : assets) {
        if (cancelCheck()) return;
        const auto urls = asset->urls();
        if (urls.empty()) continue;
        const std::string address = (urls.end() - 1)->second.toText();
        const bool backedUp = backupedAsseturls && std::find(backupedAsseturls->begin(), backupedAsseturls->end(),
                                                             address) != backupedAsseturls->end();
        if (!backedUp && std::find(unbacked.begin(), unbacked.end(), address) == unbacked.end()) {
            unbacked.push_back(address);
            if (unbacked.size() > kUnbackedThreshold) break;
        }
    }
    if (cancelCheck()) return;
    auto weak = weak_from_this();
    const std::size_t count = unbacked.size();
    platform::RunLoop::main().post([weak, count] {
        if (auto self = weak.lock()) self->showBackupNotify(count);
    });
}

// Exactly 100 unbacked photos invite nobody; 101 do. The date is saved before anything is shown,
// so the quiet week starts even if the user ignores the invitation.
void PhotoAutoBackupChecker::showBackupNotify(std::size_t unbackedCount) {
    if (unbackedCount <= kUnbackedThreshold) return;
    saveLastNotifyDate(platform::currentDate());
    if (platform::ui::ApplicationLoop::instance().state() != platform::ui::ApplicationState::Active) {
        // The notification repeats daily, so the earlier one is cancelled before its replacement
        // is scheduled; otherwise both would keep firing.
        if (localNty_) platform::LocalNotificationCenter::cancelLocalNotification(localNty_);
        auto notification = std::make_shared<platform::LocalNotification>();
        notification->repeatInterval = platform::LocalNotification::Repeat::Day;
        notification->alertBody = kBody;
        notification->alertAction = kTitle;
        notification->soundName = platform::UILocalNotificationDefaultSoundName;
        notification->userInfo = {{"LocalNotificationAction", platform::Value(static_cast<int>(BackupScreen::PhotoBackUp))}};
        localNty_ = notification;
        platform::LocalNotificationCenter::scheduleLocalNotification(localNty_);
        return;
    }
    const auto& ui = EngineUIHooks::installed();
    if (!confirmCtrl_ && ui.makeConfirmation) {
        EngineUIHooks::Confirmation question;
        question.type = EngineUIHooks::Confirmation::kIconTwoTitles;
        question.cancelTitle = "取消";
        question.confirmTitle = "设置备份";
        question.title = kTitle;
        question.subTitle = kBody;
        question.onCancel = [] {};
        question.onConfirm = [] { openBackupScreen(BackupScreen::PhotoBackUp); };
        confirmCtrl_ = ui.makeConfirmation(question);
    }
    if (confirmCtrl_ && ui.showConfirmation) ui.showConfirmation(confirmCtrl_);
}

std::optional<std::string> PhotoAutoBackupChecker::getUserTag() {
    auto tag = Util::userTag();
    // An empty tag counts as no user, which keeps a bare "LastNotifyDate_" key from being read or
    // written.
    if (tag && tag->empty()) tag.reset();
    return tag;
}

std::optional<platform::Date> PhotoAutoBackupChecker::getLastNotifyDate() {
    const auto tag = getUserTag();
    if (!tag) return std::nullopt;
    return platform::UserDefaults::standard().dateForKey("LastNotifyDate_" + *tag);
}

void PhotoAutoBackupChecker::saveLastNotifyDate(const platform::Date& date) {
    const auto tag = getUserTag();
    if (!tag) return;
    platform::UserDefaults::standard().setObject(platform::Value(date), "LastNotifyDate_" + *tag);
}
