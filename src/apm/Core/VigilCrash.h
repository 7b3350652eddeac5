// Crash facts, the conversion of the crash reporter's stored reports into the agent's JSON report
// files, and their upload to the collector's crash path.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"

namespace platform::crash {
class ReportStore;
}

class UserCrashInfo {
public:
    static std::int64_t getOrientation();
    static std::string getNetStatus();
    static std::int64_t getDiskAvailable();   // MiB, -1 when unknown
    static std::string getDeviceName();
    static std::string getScreenResolution();
    static std::string getDeviceUuid();
    static bool getCharging();
    static std::int64_t getBattery();
    static std::size_t eventTraceCount();
    // The user fields a crash report carries, in their order, the trail last.
    static platform::Dictionary crashUserFields();
};

// The crash reporter of the agent: the platform store in "<caches>/VigilCrashReports/crashes".
platform::crash::ReportStore& vigilCrashReporter();

class VigilReportConvert {
public:
    static void convertOringinalReports();
    static platform::Dictionary convertToVigilReportFrom(const platform::Dictionary& report);
    static platform::Dictionary applicationInfoDictionaryFrom(const platform::Dictionary& system);
    static platform::Dictionary deviceInfoDictionaryFrom(const platform::Dictionary& report);
    static platform::Dictionary exceptionInfoFrom(const platform::Dictionary& crash);
    static platform::Array threadsArrayFrom(const platform::Dictionary& report);
    static platform::Array eventTracesTimesBefore(const platform::Value& events, double crashSeconds);
    static std::optional<std::string> getVigilStoreReportPath();
    static bool ensureDirectoryExists(const std::string& path);
};

class VigilCrashReportManager {
public:
    static VigilCrashReportManager& sharedReportManager();
    bool hasPendingCrashReport();
    void handleCrashReport();
    // Sends one converted report's text; the reply is tied to `path`.
    void uploadCrashReportData(const std::string& text, const std::string& path);
    void handleCrashReportWithResponseStatusCode(int statusCode, const std::optional<platform::Error>& error,
                                                 const std::string& path);
    void handleCrashReportSuccess(const std::string& path);
    void startManager();
    std::vector<std::string> crashReportFiles() const { return crashReportFiles_; }

private:
    std::vector<std::string> crashReportFiles_;
};
