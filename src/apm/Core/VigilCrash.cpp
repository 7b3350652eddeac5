/*
 * Carries a crash from facts gathered in advance to an upload at a later launch. While the app
 * runs, UserCrashInfo builds the user fields stored with the crash record. VigilReportConvert then
 * reshapes each stored report into a JSON file named after its id and deletes the original once
 * that file is written. VigilCrashReportManager lists those files, adds the current data token in
 * memory and posts them one by one. A file is removed only after a 200 answer, so the directory
 * itself serves as the retry queue.
 */
#include "apm/Core/VigilCrash.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

#include "apm/Core/APMUtil.h"
#include "apm/Core/URLRequestReporter.h"
#include "apm/Core/VigilUIEventTrace.h"
#include "platform/device/battery.h"
#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/compression.h"
#include "platform/foundation/crash_reports.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/sandbox.h"
#include "platform/foundation/user_defaults.h"
#include "platform/net/http.h"
#include "platform/ui/screen.h"

namespace {

// Lets lookups be chained through sections that may be missing or of another kind: at(at(system,
// "memory"), "usable") gives null when system is not a dictionary. The result is a reference into
// the report, so the report must outlive it.
const platform::Value& at(const platform::Value& value, std::string_view key) {
    return value.isDictionary() ? value.dictionary().at(key) : platform::Value::null();
}

// RFC 3339 text to whole seconds since 1970 (none when unreadable).
std::optional<std::int64_t> secondsOf(const platform::Value& stamp) {
    // A number is taken as seconds already and passed through.
    if (stamp.isNumber()) return stamp.toInt();
    if (!stamp.isText()) return std::nullopt;
    std::tm tm{};
    // Parsing ends after the seconds, so a fraction or zone suffix is not read and the fields are
    // taken as UTC: "1970-01-02T00:00:10Z" gives 86410.
    const char* end = strptime(stamp.text().c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
    if (!end) return std::nullopt;
    return std::int64_t(timegm(&tm));
}

}  // namespace

std::int64_t UserCrashInfo::getOrientation() { return std::int64_t(platform::ui::Screen::main().orientation()); }

std::string UserCrashInfo::getNetStatus() {
    return platform::UserDefaults::standard().stringForKey("VigilnetStatus").value_or("");
}

// Asks for the space under "var" first and falls back to the working directory. The division drops
// the remainder, so 3145728 bytes gives 3.
std::int64_t UserCrashInfo::getDiskAvailable() {
    const auto free = platform::fs::freeSpace("var");
    const auto fallback = free ? free : platform::fs::freeSpace(".");
    return fallback ? std::int64_t(*fallback / 1048576) : -1;
}

std::string UserCrashInfo::getDeviceName() {
    return platform::UserDefaults::standard().stringForKey("VigildeviceName").value_or("");
}

std::string UserCrashInfo::getScreenResolution() {
    const auto& screen = platform::ui::Screen::main();
    const auto bounds = screen.bounds();
    char text[96];
    // Height comes first, in pixels with six decimals: a 375 by 812 point screen at scale 3 gives
    // "2436.000000 * 1125.000000".
    std::snprintf(text, sizeof text, "%f * %f", bounds.size.height * screen.scale(), bounds.size.width * screen.scale());
    return text;
}

std::string UserCrashInfo::getDeviceUuid() { return platform::Device::advertisingIdentifier(); }

bool UserCrashInfo::getCharging() {
    platform::Battery::setMonitoringEnabled(true);
    return platform::Battery::state() != platform::BatteryState::Unknown;
}

// A negative level means no reading and becomes -100, which cannot be mistaken for a percentage.
// Otherwise the fraction is cut off, not rounded: 0.5 gives 50 and 0.505 also gives 50.
std::int64_t UserCrashInfo::getBattery() {
    const double level = platform::Battery::level();
    return level < 0 ? -100 : std::int64_t(level * 100);
}

std::size_t UserCrashInfo::eventTraceCount() { return VigilUIEventTrace::single().getEventTraces().size(); }

// Runs ahead of any crash, so a report shows the values of the last refresh, not those of the
// crash itself. The key names are a contract with the conversion below, which reads them back from
// the report's "user" section; rename a key in both places.
platform::Dictionary UserCrashInfo::crashUserFields() {
    platform::Dictionary user;
    user.set("protocolVersion", 1);
    user.set("platform", "iOS");
    user.set("appToken", APMUtil::safeSetProperty(APMUtil::getAppKey()));
    user.set("orientation", getOrientation());
    user.set("netStatus", getNetStatus());
    user.set("diskAvailable", getDiskAvailable());
    user.set("deviceName", getDeviceName());
    user.set("screenResolution", getScreenResolution());
    user.set("deviceUuid", getDeviceUuid());
    // Charging is read before battery because getCharging() switches battery monitoring on, and
    // getBattery() does not do so itself.
    user.set("charging", getCharging());
    user.set("battery", getBattery());
    platform::Array traces;
    // Each event's "timesBefore" is stored here as the trail recorded it; eventTracesTimesBefore()
    // turns it into a distance from the crash once the crash time is known.
    for (const auto& event : VigilUIEventTrace::single().getEventTraces()) traces.push_back(event.toDictionary());
    user.set("eventTraces", traces);
    return user;
}

platform::crash::ReportStore& vigilCrashReporter() {
    // One store per sandbox (tests move the sandbox; the app's stays put).
    static std::mutex mutex;
    // Entries are not erased and the map is not freed, so a returned reference stays valid for the
    // life of the process even after other directories are added.
    static std::map<std::string, std::unique_ptr<platform::crash::ReportStore>>* stores =
        new std::map<std::string, std::unique_ptr<platform::crash::ReportStore>>();
    const std::string directory = platform::Sandbox::caches() + "/VigilCrashReporter";
    // The lock covers lookup and creation together, so two threads asking for the same directory
    // get one store.
    std::lock_guard lock(mutex);
    auto& store = (*stores)[directory];
    if (!store) store = std::make_unique<platform::crash::ReportStore>(directory);
    return *store;
}

// --- Conversion

platform::Dictionary VigilReportConvert::applicationInfoDictionaryFrom(const platform::Dictionary& system) {
    return {{"appName", system.at("CFBundleName")},
            {"appVersion", system.at("CFBundleVersion")},
            {"bundleId", system.at("CFBundleIdentifier")},
            {"processID", system.at("process_id")}};
}

// Joins two sources: facts the crash reporter recorded under "system" and the agent's own fields
// under "user". The set of keys is the same for each report; a section that is not a dictionary
// leaves nulls in its places.
platform::Dictionary VigilReportConvert::deviceInfoDictionaryFrom(const platform::Dictionary& report) {
    const platform::Value& system = report.at("system");
    const platform::Value& user = report.at("user");
    return {{"memoryUsage", at(at(system, "memory"), "usable")},
            {"orientation", at(user, "orientation")},
            {"networkStatus", at(user, "netStatus")},
            {"diskAvailable", platform::Array{at(user, "diskAvailable"), 0}},
            {"osVersion", at(system, "system_version")},
            {"deviceName", at(user, "deviceName")},
            {"osBuild", at(system, "os_version")},
            {"architecture", at(system, "cpu_arch")},
            {"modelNumber", at(system, "machine")},
            {"runTime", platform::Value()},
            {"screenResolution", at(user, "screenResolution")},
            {"deviceUuid", at(user, "deviceUuid")},
            {"charging", at(user, "charging")},
            {"battery", at(user, "battery")}};
}

platform::Dictionary VigilReportConvert::exceptionInfoFrom(const platform::Dictionary& crash) {
    return {{"name", at(at(crash.at("error"), "mach"), "exception_name")}, {"cause", crash.at("diagnosis")}};
}

platform::Array VigilReportConvert::threadsArrayFrom(const platform::Dictionary& report) {
    platform::Array threads;
    // A "crash" section that is missing or not a dictionary ends as an empty thread list, not an
    // error.
    const platform::Value& list = at(report.at("crash"), "threads");
    if (!list.isArray()) return threads;
    for (const auto& thread : list.array()) {
        platform::Array stack;
        const platform::Value& contents = at(at(thread, "backtrace"), "contents");
        // A thread without a readable backtrace is still listed, with an empty stack, so the other
        // facts about it are kept.
        if (contents.isArray())
            for (const auto& frame : contents.array())
                stack.push_back(platform::Dictionary{{"className", at(frame, "object_name")},
                                                     {"methodName", at(frame, "symbol_name")},
                                                     {"crashAddress", at(frame, "instruction_addr")},
                                                     {"objectAddress", at(frame, "object_addr")}});
        threads.push_back(platform::Dictionary{{"crashed", at(thread, "crashed")},
                                               {"state", at(thread, "current_thread")},
                                               {"threadNumber", at(thread, "index")},
                                               {"threadName", at(thread, "dispatch_queue")},
                                               {"priority", at(at(thread, "backtrace"), "skipped")},
                                               {"stack", stack}});
    }
    return threads;
}

// Replaces each event's clock time in milliseconds with the milliseconds between it and the crash.
// For a crash at 1000 s, an event stamped 997500 becomes 2500. The input is left as it is; changes
// go into copies.
platform::Array VigilReportConvert::eventTracesTimesBefore(const platform::Value& events, double crashSeconds) {
    platform::Array converted;
    if (!events.isArray()) return converted;
    for (const auto& event : events.array()) {
        // An entry that is not a dictionary has no time to convert and is passed on as it stands,
        // so the order and length of the trail are kept.
        if (!event.isDictionary()) {
            converted.push_back(event);
            continue;
        }
        platform::Dictionary copy = event.dictionary();
        const double before = crashSeconds * 1000 - copy.at("timesBefore").toDouble();
        // The crash time has whole seconds only, so an event in the same second can seem to follow
        // it: 1000300 against 1000 s would give -300 and is held at 0.
        copy.set("timesBefore", std::int64_t(std::max(0.0, before)));
        converted.push_back(copy);
    }
    return converted;
}

// Builds a report from whatever is present: sections of the wrong kind are read as empty, so one
// damaged part does not lose the rest.
platform::Dictionary VigilReportConvert::convertToVigilReportFrom(const platform::Dictionary& report) {
    const platform::Value& head = report.at("report");
    const platform::Value& system = report.at("system");
    const platform::Value& user = report.at("user");
    const auto seconds = secondsOf(at(head, "timestamp"));
    platform::Dictionary converted;
    converted.set("protocolVersion", at(user, "protocolVersion"));
    converted.set("platform", at(user, "platform"));
    converted.set("uuid", at(system, "app_uuid"));
    converted.set("buildId", at(head, "id"));
    // An unreadable time is sent as null, so it cannot be taken for a real crash in 1970.
    converted.set("timestamp", seconds ? platform::Value(*seconds) : platform::Value());
    converted.set("appToken", at(user, "appToken"));
    converted.set("deviceInfo", deviceInfoDictionaryFrom(report));
    converted.set("appInfo", applicationInfoDictionaryFrom(system.isDictionary() ? system.dictionary() : platform::Dictionary{}));
    const platform::Value& crash = report.at("crash");
    converted.set("exception", exceptionInfoFrom(crash.isDictionary() ? crash.dictionary() : platform::Dictionary{}));
    converted.set("threads", threadsArrayFrom(report));
    // With no readable time the crash counts as second 0, so events with positive stamps all end
    // up at 0.
    converted.set("eventTraces", eventTracesTimesBefore(at(user, "eventTraces"), double(seconds.value_or(0))));
    return converted;
}

bool VigilReportConvert::ensureDirectoryExists(const std::string& path) {
    if (platform::fs::isDirectory(path)) return true;
    if (platform::fs::createDirectory(path)) return true;
    APMUtil::log("Could not create directory " + path + " : mkdir failed.");
    return false;
}

// Finds the directory of converted reports and creates it if needed, so the writer and the
// uploader agree on one place. It is separate from the crash reporter's own store. None means
// there is no caches path or the directory could not be made.
std::optional<std::string> VigilReportConvert::getVigilStoreReportPath() {
    const std::string caches = platform::Sandbox::caches();
    if (caches.empty()) {
        APMUtil::log("Could not locate cache directory path.");
        return std::nullopt;
    }
    const platform::Dictionary info = platform::Bundle::main().infoDictionary();
    const platform::Value& name = info.at("CFBundleName");
    std::string bundleName = name.isText() ? name.text() : std::string();
    // A bundle name is one path component.
    std::ranges::replace(bundleName, '/', '_');
    // The name ".." would make the path resolve to the caches directory itself and "." to the
    // shared parent, so these and an empty name become "_". A name such as "My/App" has already
    // become "My_App".
    if (bundleName.empty() || bundleName == "." || bundleName == "..") bundleName = "_";
    const std::string path = caches + "/VigilCrashReports/" + bundleName;
    return ensureDirectoryExists(path) ? std::optional(path) : std::nullopt;
}

void VigilReportConvert::convertOringinalReports() {
    auto& reporter = vigilCrashReporter();
    const auto directory = getVigilStoreReportPath();
    if (!directory) return;
    for (const auto& id : reporter.reportIds()) {
        const auto report = reporter.report(id);
        if (!report) {
            APMUtil::log("Failed to convert Original Report: " + id);
            return;
        }
        const std::string json = platform::Value(convertToVigilReportFrom(*report)).toJson(true);
        // The original is deleted only after its JSON file is in place; a failed write leaves it
        // in the store for a later conversion. The file name comes from the id, so converting the
        // same report again replaces the file and adds no duplicate. Mode 0600 limits access to
        // the owner.
        if (platform::fs::writeAtomically(*directory + "/" + id + ".json", json, 0600)) reporter.deleteReport(id);
    }
}

// --- Upload

VigilCrashReportManager& VigilCrashReportManager::sharedReportManager() {
    // Not freed, because upload callbacks capture this manager's address and can run long after
    // the call that started them.
    static auto* manager = new VigilCrashReportManager();
    return *manager;
}

// Rebuilds the list from disk on each call, so it also picks up files left by uploads that failed
// in earlier runs. handleCrashReport() works from this list and must come after it.
bool VigilCrashReportManager::hasPendingCrashReport() {
    crashReportFiles_.clear();
    const auto directory = VigilReportConvert::getVigilStoreReportPath();
    if (!directory || !platform::fs::isDirectory(*directory)) return false;
    for (const auto& name : platform::fs::contentsOfDirectory(*directory)) crashReportFiles_.push_back(*directory + "/" + name);
    if (!crashReportFiles_.empty())
        APMUtil::log("INFO: " + std::to_string(crashReportFiles_.size()) + " pending crash reports found.");
    return !crashReportFiles_.empty();
}

void VigilCrashReportManager::handleCrashReport() {
    // Read once before the loop, so the reports of one pass all carry the same token.
    const auto conf = URLRequestReporter::instance().havestConf();
    for (const auto& path : crashReportFiles_) {
        const auto text = platform::fs::readText(path);
        // A file that cannot be read or parsed is skipped and stays on disk; the others still go
        // out.
        if (!text) continue;
        auto parsed = platform::Value::fromJson(*text);
        if (!parsed) continue;
        if (conf && conf->dataToken && parsed->isDictionary()) {
            // The token goes into a copy and not into the file, so a retry after a later connect
            // carries the token valid then. Without a token the report is sent as it was stored.
            platform::Dictionary withToken = parsed->dictionary();
            withToken.set("dataToken", *conf->dataToken);
            parsed = platform::Value(withToken);
        }
        std::string compact = parsed->toJson(false);
        // JSON escapes line breaks inside strings, so only layout characters can be dropped here
        // and the text goes out as a single line.
        std::erase_if(compact, [](char c) { return c == '\n' || c == '\r'; });
        uploadCrashReportData(compact, path);
    }
}

void VigilCrashReportManager::uploadCrashReportData(const std::string& text, const std::string& path) {
    platform::http::Request request;
    request.url = APMUtil::getCrashUrlStr();
    const auto packed = platform::gzipCompress(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    // If compression fails the report is still sent, as plain text marked "identity".
    if (packed) {
        request.body = *packed;
        request.headers.set("Content-Encoding", "deflate");
    } else {
        request.body = platform::Data(text.begin(), text.end());
        request.headers.set("Content-Encoding", "identity");
    }
    APMHttpConn::httpConnectWithRequest(
        request,
        [this, path](int status, const platform::Data&) { handleCrashReportWithResponseStatusCode(status, std::nullopt, path); },
        [this, path](int status, const platform::Data& data, const platform::Error& error) {
            // The error arrives as const, so a copy takes the answer's body along in its user
            // information. The shared handler needs that body to recognise the disable answer.
            platform::Error carried = error;
            if (!data.empty()) carried.userInfo.set(APMHttpConn::kResponseDataKey, data);
            handleCrashReportWithResponseStatusCode(status, carried, path);
        });
}

void VigilCrashReportManager::handleCrashReportWithResponseStatusCode(int statusCode, const std::optional<platform::Error>& error,
                                                                      const std::string& path) {
    // Any error leaves the report file in place for another attempt.
    if (error) {
        APMUtil::log("APM: upload crash data failed, error = " + error->userInfo.at(platform::Error::kLocalizedDescriptionKey).toText() +
                     " ; errorCode = " + std::to_string(error->code));
        const platform::Value& body = error->userInfo.at(APMHttpConn::kResponseDataKey);
        // The disable signal needs both parts: status 403 and a body that equals the disable text
        // exactly. A 403 with another body only counts as a failed upload.
        if (statusCode == 403 && body.isData() &&
            std::string(body.data().begin(), body.data().end()) == URLRequestReporter::kDisableText)
            URLRequestReporter::instance().setHarvestStatus(URLRequestReporter::kDisabled);
        return;
    }
    // The connection treats any 2xx answer as success, but only 200 confirms the report here: a
    // 204 reaches this point without an error and still keeps the file.
    if (statusCode == 200) {
        APMUtil::log("APM: upload crash data success");
        handleCrashReportSuccess(path);
        return;
    }
    APMUtil::log("APM: upload crash data failed, statusCode:" + std::to_string(statusCode));
}

// Deleting the file is what stops it from being sent again. The path stays in crashReportFiles_
// until hasPendingCrashReport() next rebuilds the list.
void VigilCrashReportManager::handleCrashReportSuccess(const std::string& path) { platform::fs::removeItem(path); }

void VigilCrashReportManager::startManager() {
    // The same check and upload that follow a successful connect; called before one, it sends the
    // reports without a token.
    if (hasPendingCrashReport()) handleCrashReport();
}
