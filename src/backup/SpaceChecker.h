// A periodic reading of the free and total size of the file system that holds the user's
// documents, on the worker thread "SpaceChecker". The date of the last reading is kept per user
// ("LastSpaceCheckDate_<user tag>"), so a restart waits only for the rest of the interval.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

class CLWorkingThread;
namespace platform {
class Timer;
}

class SpaceCheckerDelegate {
public:
    virtual ~SpaceCheckerDelegate() = default;
    virtual void didObtainFreeSpace(std::int64_t freeSpace, std::int64_t totalSpace) = 0;
    virtual void didObtainSpaceError(const platform::Error& error) = 0;
};

class SpaceChecker : public std::enable_shared_from_this<SpaceChecker> {
public:
    static constexpr double kDefaultInterval = 3600;
    static constexpr double kFirstCheckDelay = 10;

    // An interval of 0 or less becomes 3600 s.
    static std::shared_ptr<SpaceChecker> initWithCheckInteval(double seconds);
    ~SpaceChecker();

    // Makes the worker thread when there is none; the thread schedules the first reading.
    void startCheck();
    // On the caller's thread: the timer is invalidated and forgotten, and the thread forgotten.
    void stopCheck();

    std::shared_ptr<SpaceCheckerDelegate> checkDelegate() const { return checkDelegate_.lock(); }
    void setCheckDelegate(const std::shared_ptr<SpaceCheckerDelegate>& delegate) { checkDelegate_ = delegate; }
    double currentCheckInveval() const { return currentCheckInveval_; }
    // When the next reading is due (clock seconds), none while stopped (tests and the host).
    std::optional<double> nextCheckTime() const;
    bool isStarted() const;

    // Seconds until the first reading after a start.
    double getCheckTime();

private:
    explicit SpaceChecker(double seconds);
    void startCheckOnWorkThread();
    void armTimer(double delay);
    void checkSpaceTimer();
    void checkSpace();
    std::optional<platform::Date> getLastCheckDate();
    void saveLastCheckDate(const platform::Date& date);
    static std::optional<std::string> getUserTag();

    std::weak_ptr<SpaceCheckerDelegate> checkDelegate_;
    const double currentCheckInveval_;
    mutable std::mutex lock_;
    std::shared_ptr<platform::Timer> checkTimer_;
    std::shared_ptr<CLWorkingThread> workThread_;
    std::optional<double> nextCheckTime_;
};
