// Crash logs of in-house builds: the platform's crash dispatcher keeps a record of a fatal signal
// or an uncaught exception; the next start turns it into "CrashLog/crash_<time>.log" under Caches.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Timer;
}

class UncaughtExceptionManager {
public:
    static constexpr std::int64_t kInHouseReleaseMode = 5;

    // The app's; each start of the app has its own.
    static UncaughtExceptionManager& instance();
    UncaughtExceptionManager() = default;
    // Unregisters from the crash dispatcher and stops the check.
    ~UncaughtExceptionManager();
    UncaughtExceptionManager(const UncaughtExceptionManager&) = delete;
    UncaughtExceptionManager& operator=(const UncaughtExceptionManager&) = delete;

    // The build's release mode from the bundle setting "ReleaseMode" (0 when absent).
    static std::int64_t releaseMode();

    // Only an in-house build (release mode 5) writes the last run's crash log, registers with the
    // crash dispatcher and checks it 5 s later, then every 60 s. Returns whether it did.
    bool initExceptionHandler();
    bool initExceptionHandler(std::int64_t releaseMode);
    void installExceptionHandlers();
    void checkHandler();

    std::string getLogDirectory();
    // This process's crash log file name, fixed at first use.
    std::string getCurDateLogName();
    std::string getLogPath();
    // The application block, built once per process.
    std::string getAppInfo();
    // Where the crash dispatcher writes this client's record.
    std::string getRecordPath();
    // Writes the log of a record left by the last run; the path written, or none.
    std::optional<std::string> writePendingCrashLog();
    bool isRegistered() const { return client_.has_value(); }
    bool hasCheckTimer() const;

private:
    void appendLog(const std::string& path, const std::string& text);

    std::optional<int> client_;
    std::string logName_;
    std::string appInfo_;
    std::shared_ptr<platform::Timer> checkHandlerTimer_;
};

// A file logger with a console option, rotation at 50 MiB and a serial queue.
class CloudVeltoLogManager {
public:
    static constexpr std::int64_t kMaxFileBytes = 52'428'800;
    enum : unsigned { kLogToStdout = 1, kLogToFile = 2 };

    // The app's, writing to "CloudVeltoLog" in Documents.
    static CloudVeltoLogManager& instance();
    // A logger writing its files in the directory.
    explicit CloudVeltoLogManager(std::string directory);

    // Formats on the caller's thread (only when some output is on) and writes on the queue.
    void customLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void setLogType(unsigned option);
    unsigned logOption() const;
    void clearLogFile();
    // Waits until what was posted before has run.
    void flush();

    std::string logDirectory();
    std::string curLogFilePath();   // waits for the queue
    std::string getTimeStr();

    struct State;

private:
    CloudVeltoLogManager();
    std::shared_ptr<State> s_;
    std::shared_ptr<void> terminateObserver_;
};
