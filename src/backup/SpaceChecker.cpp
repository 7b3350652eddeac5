#include "backup/SpaceChecker.h"

#include "CmnLib/CLWorkingThread.h"
#include "CmnLib/CmnFunc.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/date.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "platform/foundation/user_defaults.h"
#include "storage/Util.h"

namespace {
constexpr const char* kSpaceCheckDomain = "NSCocoaErrorDomain";
constexpr std::int64_t kSpaceCheckReadError = 256;   // the file system's attributes could not be read
}  // namespace

std::shared_ptr<SpaceChecker> SpaceChecker::initWithCheckInteval(double seconds) {
    return std::shared_ptr<SpaceChecker>(new SpaceChecker(seconds));
}

SpaceChecker::SpaceChecker(double seconds) : currentCheckInveval_(seconds > 0 ? seconds : kDefaultInterval) {}

SpaceChecker::~SpaceChecker() {
    std::lock_guard lock(lock_);
    if (checkTimer_) checkTimer_->invalidate();
}

std::optional<double> SpaceChecker::nextCheckTime() const {
    std::lock_guard lock(lock_);
    return nextCheckTime_;
}

bool SpaceChecker::isStarted() const {
    std::lock_guard lock(lock_);
    return workThread_ != nullptr;
}

void SpaceChecker::startCheck() {
    std::shared_ptr<CLWorkingThread> thread;
    {
        std::lock_guard lock(lock_);
        if (!workThread_) workThread_ = std::make_shared<CLWorkingThread>("SpaceChecker");
        thread = workThread_;
    }
    auto weak = weak_from_this();
    thread->perform([weak] {
        if (auto self = weak.lock()) self->startCheckOnWorkThread();
    }, false) || (startCheckOnWorkThread(), true);
}

void SpaceChecker::stopCheck() {
    std::shared_ptr<CLWorkingThread> thread;
    {
        std::lock_guard lock(lock_);
        if (checkTimer_) checkTimer_->invalidate();
        checkTimer_.reset();
        nextCheckTime_.reset();
        thread = std::move(workThread_);
    }
    // The thread ends with its last holder, here or after a reading it runs now.
}

void SpaceChecker::armTimer(double delay) {
    std::lock_guard lock(lock_);
    if (checkTimer_) checkTimer_->invalidate();
    checkTimer_.reset();
    nextCheckTime_.reset();
    // A stop since this step was posted leaves the checker stopped.
    if (!workThread_ || &platform::RunLoop::current() != &workThread_->thread()->runLoop()) return;
    auto weak = weak_from_this();
    checkTimer_ = workThread_->thread()->runLoop().postDelayed(delay, [weak] {
        if (auto self = weak.lock()) self->checkSpaceTimer();
    });
    nextCheckTime_ = platform::Clock::current().now() + delay;
}

void SpaceChecker::startCheckOnWorkThread() { armTimer(getCheckTime()); }

void SpaceChecker::checkSpaceTimer() {
    {
        std::lock_guard lock(lock_);
        if (checkTimer_) checkTimer_->invalidate();
    }
    checkSpace();
    armTimer(currentCheckInveval_);
}

void SpaceChecker::checkSpace() {
    const std::string path = CmnFunc::getDocumentDirectory();
    const auto freeSpace = platform::fs::freeSpace(path);
    const auto totalSpace = platform::fs::totalSpace(path);
    if (const auto delegate = checkDelegate()) {
        if (freeSpace && totalSpace) {
            delegate->didObtainFreeSpace(static_cast<std::int64_t>(*freeSpace), static_cast<std::int64_t>(*totalSpace));
        } else {
            platform::Error error{kSpaceCheckDomain, kSpaceCheckReadError, {}};
            error.userInfo.set(platform::Error::kLocalizedDescriptionKey, platform::Value("The file system of " + path + " could not be read."));
            delegate->didObtainSpaceError(error);
        }
    }
    saveLastCheckDate(platform::currentDate());
}

double SpaceChecker::getCheckTime() {
    const auto last = getLastCheckDate();
    if (!last) return kFirstCheckDelay;
    const double elapsed = platform::currentDate().secondsSince1970 - last->secondsSince1970;
    return elapsed + kFirstCheckDelay > currentCheckInveval_ ? kFirstCheckDelay : currentCheckInveval_ - elapsed;
}

std::optional<std::string> SpaceChecker::getUserTag() {
    auto tag = Util::userTag();
    if (tag && tag->empty()) tag.reset();
    return tag;
}

std::optional<platform::Date> SpaceChecker::getLastCheckDate() {
    const auto tag = getUserTag();
    if (!tag) return std::nullopt;
    return platform::UserDefaults::standard().dateForKey("LastSpaceCheckDate_" + *tag);
}

void SpaceChecker::saveLastCheckDate(const platform::Date& date) {
    const auto tag = getUserTag();
    if (!tag) return;
    platform::UserDefaults::standard().setObject(platform::Value(date), "LastSpaceCheckDate_" + *tag);
}
