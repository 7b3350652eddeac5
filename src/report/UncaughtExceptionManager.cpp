#include "report/UncaughtExceptionManager.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <vector>

#include "CmnLib/CmnFunc.h"
#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/crash_capture.h"
#include "platform/foundation/date.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/application_delegate.h"

namespace {

constexpr double kFirstCheckSeconds = 5;
constexpr double kCheckSeconds = 60;
constexpr const char* kSignalExceptionName = "UncaughtExceptionHandlerSignalExceptionName";
constexpr const char* kRecordFile = ".crash_record";

std::string textOr(const platform::Value& value) {
    const std::string text = value.toText();
    return text.empty() ? "(null)" : text;
}

std::string joinFrames(const std::vector<std::string>& frames) {
    std::string text = "(\n";
    for (std::size_t i = 0; i < frames.size(); ++i) text += "    \"" + frames[i] + "\"" + (i + 1 < frames.size() ? ",\n" : "\n");
    return text + ")";
}

}  // namespace

// --- UncaughtExceptionManager

UncaughtExceptionManager& UncaughtExceptionManager::instance() {
    static UncaughtExceptionManager* const manager = new UncaughtExceptionManager();   // never destroyed
    return *manager;
}

std::int64_t UncaughtExceptionManager::releaseMode() {
    return platform::Bundle::main().objectForInfoDictionaryKey("ReleaseMode").toInt(0);
}

bool UncaughtExceptionManager::initExceptionHandler() { return initExceptionHandler(releaseMode()); }

bool UncaughtExceptionManager::initExceptionHandler(std::int64_t mode) {
    std::fprintf(stderr, "initExceptionHandler releaseMode:%ld\n", static_cast<long>(mode));
    if (mode != kInHouseReleaseMode) return false;
    writePendingCrashLog();
    installExceptionHandlers();
    if (checkHandlerTimer_) checkHandlerTimer_->invalidate();
    checkHandlerTimer_ = platform::RunLoop::current().postDelayed(kFirstCheckSeconds, [this] { checkHandler(); });
    return true;
}

void UncaughtExceptionManager::installExceptionHandlers() {
    if (!client_) {
        client_ = platform::crash::registerClient(getRecordPath(), getCurDateLogName() + "\n" + getAppInfo());
        if (client_) std::fprintf(stderr, "installExceptionHandlers: crash records go to %s\n", getRecordPath().c_str());
        return;
    }
    // The dispatcher chains every client's handlers, so a check only confirms it.
    if (platform::crash::ensureInstalled()) std::fprintf(stderr, "installExceptionHandlers: the dispatcher was installed again\n");
}

void UncaughtExceptionManager::checkHandler() {
    std::fprintf(stderr, "checkHandler\n");
    if (checkHandlerTimer_) checkHandlerTimer_->invalidate();
    installExceptionHandlers();
    checkHandlerTimer_ = platform::RunLoop::current().postDelayed(kCheckSeconds, [this] { checkHandler(); });
}

bool UncaughtExceptionManager::hasCheckTimer() const { return checkHandlerTimer_ && checkHandlerTimer_->isValid(); }

std::string UncaughtExceptionManager::getLogDirectory() {
    const std::string directory = platform::fs::join(CmnFunc::getCachesDirectory(), "CrashLog");
    platform::fs::createDirectory(directory);
    return directory;
}

std::string UncaughtExceptionManager::getCurDateLogName() {
    if (logName_.empty()) {
        const auto c = platform::Calendar().components(platform::currentDate());
        char name[64];
        std::snprintf(name, sizeof name, "crash_%04ld_%02ld_%02ld_%02ld_%02ld_%02ld.log", static_cast<long>(c.year),
                      static_cast<long>(c.month), static_cast<long>(c.day), static_cast<long>(c.hour),
                      static_cast<long>(c.minute), static_cast<long>(c.second));
        logName_ = name;
    }
    return logName_;
}

std::string UncaughtExceptionManager::getLogPath() { return platform::fs::join(getLogDirectory(), getCurDateLogName()); }

std::string UncaughtExceptionManager::getRecordPath() { return platform::fs::join(getLogDirectory(), kRecordFile); }

std::string UncaughtExceptionManager::getAppInfo() {
    if (appInfo_.empty()) {
        auto& bundle = platform::Bundle::main();
        const auto device = platform::Device::profile();
        const std::string date = platform::DateFormatter("yyyy-MM-dd HH:mm:ss Z", "en_US_POSIX", "UTC")
                                     .string(platform::currentDate());
        appInfo_ = "Application : " + textOr(bundle.objectForInfoDictionaryKey("CFBundleDisplayName")) + " " +
                   textOr(bundle.objectForInfoDictionaryKey("CFBundleShortVersionString")) + "\nDevice : " +
                   device.model + "\nOS Version : " + device.systemName + " " + device.systemVersion +
                   "\nidentifier for vendor : " + platform::Device::identifierForVendor() + "\nDate:" + date + "\n\n";
    }
    return appInfo_;
}

void UncaughtExceptionManager::appendLog(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text;
}

std::optional<std::string> UncaughtExceptionManager::writePendingCrashLog() {
    const auto record = platform::crash::readRecord(getRecordPath(), true);
    if (!record) return std::nullopt;
    // The block is the log's name, then the application block of the crashed run.
    const auto newline = record->block.find('\n');
    std::string name = record->block.substr(0, newline);
    const std::string appInfo = newline == std::string::npos ? std::string() : record->block.substr(newline + 1);
    if (!platform::fs::isSafeName(name) || !name.ends_with(".log")) name = getCurDateLogName();
    const std::string path = platform::fs::join(getLogDirectory(), name);
    std::string text = appInfo;
    if (record->signal) {
        text += std::string("signal exception name: ") + kSignalExceptionName + "\nreason : Signal " +
                std::to_string(platform::crash::originalNumber(*record->signal)) + " was raised.\ncall stack info: " +
                joinFrames(record->frames) + " \n";
    } else {
        text += "exception name: " + record->exceptionName + "\nreason : " + record->exceptionReason +
                "\ncall stack info: " + joinFrames(record->frames) + " \ncall stack return addresses:(null) \nuser info:(null)\n\n";
    }
    std::fprintf(stderr, "Crash!!!! %s", appInfo.c_str());
    appendLog(path, text);
    return path;
}

UncaughtExceptionManager::~UncaughtExceptionManager() {
    if (client_) platform::crash::unregisterClient(*client_);
    if (checkHandlerTimer_) checkHandlerTimer_->invalidate();
}

// --- CloudVeltoLogManager

struct CloudVeltoLogManager::State {
    std::shared_ptr<platform::DispatchQueue> queue = platform::DispatchQueue::serial("CloudVeltoLogQueueName");
    std::atomic<unsigned> option{kLogToStdout | kLogToFile};
    std::string bundleName;
    // Queue only.
    std::string directory;
    std::FILE* file = nullptr;
    std::string filePath;

    ~State() {
        if (file) std::fclose(file);
    }
};

CloudVeltoLogManager& CloudVeltoLogManager::instance() {
    static CloudVeltoLogManager* const manager = new CloudVeltoLogManager();   // never destroyed
    return *manager;
}

CloudVeltoLogManager::CloudVeltoLogManager() : CloudVeltoLogManager(std::string()) {}

CloudVeltoLogManager::CloudVeltoLogManager(std::string directory) : s_(std::make_shared<State>()) {
    s_->directory = std::move(directory);
    s_->bundleName = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleName").toText();
    // The process ends once the observers of the terminate have returned: the lines queued until
    // then are written first.
    terminateObserver_ = platform::NotificationCenter::defaultCenter().observe(
        platform::ui::kApplicationWillTerminateNotification, nullptr,
        [s = s_](const platform::Notification&) { s->queue->sync([] {}); });
}

namespace {

std::string newLogFile(const std::string& directory) {
    std::string name =
        platform::DateFormatter("yyyyMMddHHmmss", "zh_CN").string(platform::currentDate()) + ".log";
    const std::string path = platform::fs::join(directory, name);
    if (!platform::fs::exists(path)) platform::fs::writeAtomically(path, std::string_view(), 0600);
    return path;
}

std::string ensureLogDirectory(CloudVeltoLogManager::State& s) {
    if (s.directory.empty()) s.directory = platform::fs::join(CmnFunc::getDocumentDirectory(), "CloudVeltoLog");
    platform::fs::createDirectory(s.directory);
    return s.directory;
}

// The newest file when the directory holds two entries or more and the last ends in ".log".
std::string lastLogFile(CloudVeltoLogManager::State& s) {
    const std::string directory = ensureLogDirectory(s);
    const auto names = platform::fs::contentsOfDirectory(directory);
    if (names.size() >= 2 && names.back().ends_with(".log")) return platform::fs::join(directory, names.back());
    return newLogFile(directory);
}

std::FILE* currentFile(CloudVeltoLogManager::State& s) {
    if (!s.file) {
        s.filePath = lastLogFile(s);
        s.file = std::fopen(s.filePath.c_str(), "ab");
        if (s.file) std::fseek(s.file, 0, SEEK_END);
    }
    return s.file;
}

void writeToFile(CloudVeltoLogManager::State& s, const std::string& line) {
    std::FILE* file = currentFile(s);
    if (file && std::ftell(file) >= CloudVeltoLogManager::kMaxFileBytes) {
        std::fclose(file);
        s.filePath = newLogFile(ensureLogDirectory(s));
        // A second file in the same second gets a distinct name.
        for (int n = 1; platform::fs::fileSize(s.filePath).value_or(0) > 0; ++n)
            s.filePath = s.filePath.substr(0, s.filePath.size() - 4) + "_" + std::to_string(n) + ".log";
        s.file = std::fopen(s.filePath.c_str(), "ab");
        file = s.file;
    }
    if (!file) return;
    std::fwrite(line.data(), 1, line.size(), file);
    std::fflush(file);
}

}  // namespace

std::string CloudVeltoLogManager::getTimeStr() {
    return platform::DateFormatter("yyyy-MM-dd HH:mm:ss.SSS").string(platform::currentDate());
}

void CloudVeltoLogManager::customLog(const char* format, ...) {
    const unsigned option = s_->option.load();
    if (option == 0) return;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string message(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0) std::vsnprintf(message.data(), message.size() + 1, format, args);
    va_end(args);
    const long thread = static_cast<long>(::syscall(SYS_gettid));
    const std::string time = getTimeStr();
    s_->queue->async([s = s_, option, message = std::move(message), thread, time] {
        const std::string line = time + " " + s->bundleName + "[" + std::to_string(::getpid()) + ":" +
                                 std::to_string(thread) + "] " + message + "\r\n";
        if (option & kLogToStdout) std::fwrite(line.data(), 1, line.size(), stdout);
        if (option & kLogToFile) writeToFile(*s, line);
    });
}

void CloudVeltoLogManager::setLogType(unsigned option) { s_->option.store(option); }

unsigned CloudVeltoLogManager::logOption() const { return s_->option.load(); }

void CloudVeltoLogManager::clearLogFile() {
    s_->queue->async([s = s_] {
        // The open file is closed first: the next line starts a new one.
        if (s->file) std::fclose(s->file);
        s->file = nullptr;
        const std::string directory = ensureLogDirectory(*s);
        platform::fs::removeItem(directory);
        platform::fs::createDirectory(directory);
    });
}

void CloudVeltoLogManager::flush() { s_->queue->sync([] {}); }

std::string CloudVeltoLogManager::logDirectory() {
    std::string directory;
    s_->queue->sync([&] { directory = ensureLogDirectory(*s_); });
    return directory;
}

std::string CloudVeltoLogManager::curLogFilePath() {
    std::string path;
    s_->queue->sync([&] { path = s_->file ? s_->filePath : std::string(); });
    return path;
}
