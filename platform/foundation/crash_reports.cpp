#include "platform/foundation/crash_reports.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/foundation/bundle.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/crash_capture.h"
#include "platform/foundation/file_manager.h"

namespace platform::crash {
namespace {

constexpr const char* kRecordName = "pending.crash";

std::string rfc3339(double seconds) {
    const std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&whole, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

Dictionary systemSection() {
    const Dictionary info = Bundle::main().infoDictionary();
    Dictionary system;
    system.set("CFBundleName", info.at("CFBundleName"));
    system.set("CFBundleVersion", info.at("CFBundleVersion"));
    system.set("CFBundleIdentifier", info.at("CFBundleIdentifier"));
    system.set("process_id", static_cast<std::int64_t>(::getpid()));
    return system;
}

}  // namespace

Dictionary reportFromRecord(const std::string& id, double crashTime, const std::string& block, bool exception,
                            const std::string& exceptionName, const std::string& exceptionReason,
                            const std::string& signalName, const std::vector<std::string>& frames) {
    Dictionary report;
    report.set("report", Dictionary{{"id", id}, {"timestamp", rfc3339(crashTime)}});
    report.set("system", systemSection());
    const auto user = Value::fromJson(block);
    report.set("user", user && user->isDictionary() ? *user : Value(Dictionary{}));
    Array contents;
    // The dispatcher writes the innermost frame first.
    for (const auto& frame : frames) contents.push_back(Dictionary{{"symbol_name", frame}});
    Dictionary thread{{"crashed", true}, {"current_thread", true}, {"index", 0},
                      {"backtrace", Dictionary{{"skipped", 0}, {"contents", contents}}}};
    Dictionary crash;
    crash.set("error", Dictionary{{"mach", Dictionary{{"exception_name", exception ? exceptionName : signalName}}}});
    crash.set("diagnosis", exception ? exceptionReason : signalName);
    crash.set("threads", Array{thread});
    report.set("crash", crash);
    return report;
}

ReportStore::ReportStore(std::string directory) : directory_(std::move(directory)) { fs::createDirectory(directory_); }

ReportStore::~ReportStore() { uninstall(); }

std::string ReportStore::recordPath() const { return directory_ + "/" + kRecordName; }

bool ReportStore::install() {
    const auto written = fs::modificationDate(recordPath());
    if (const auto record = readRecord(recordPath(), true)) {
        const double when = written ? written->secondsSince1970 : Clock::current().now();
        storeReport(reportFromRecord({}, when, record->block, record->exception, record->exceptionName,
                                     record->exceptionReason,
                                     record->signal ? std::string(signalName(*record->signal)) : std::string(),
                                     record->frames));
        std::lock_guard lock(mutex_);
        crashedLastLaunch_ = true;
    }
    std::lock_guard lock(mutex_);
    if (client_) return true;
    client_ = registerClient(recordPath(), "{}");
    return client_.has_value();
}

bool ReportStore::isInstalled() const {
    std::lock_guard lock(mutex_);
    return client_.has_value();
}

void ReportStore::uninstall() {
    std::lock_guard lock(mutex_);
    if (client_) unregisterClient(*client_);
    client_.reset();
}

void ReportStore::setUserSection(const Dictionary& user) {
    const std::string json = Value(user).toJson(false);
    std::lock_guard lock(mutex_);
    if (client_) updateBlock(*client_, json);
}

bool ReportStore::crashedLastLaunch() const {
    std::lock_guard lock(mutex_);
    return crashedLastLaunch_;
}

std::vector<std::string> ReportStore::reportIds() const {
    std::vector<std::string> ids;
    for (const auto& name : fs::contentsOfDirectory(directory_))
        if (name.size() > 5 && name.ends_with(".json")) ids.push_back(name.substr(0, name.size() - 5));
    std::ranges::sort(ids);
    return ids;
}

std::optional<Dictionary> ReportStore::report(const std::string& id) const {
    const auto text = fs::readText(directory_ + "/" + id + ".json");
    if (!text) return std::nullopt;
    const auto value = Value::fromJson(*text);
    if (!value || !value->isDictionary()) return std::nullopt;
    return value->dictionary();
}

std::vector<Dictionary> ReportStore::reports() const {
    std::vector<Dictionary> all;
    for (const auto& id : reportIds())
        if (auto one = report(id)) all.push_back(std::move(*one));
    return all;
}

bool ReportStore::deleteReport(const std::string& id) {
    if (id.empty() || id.find('/') != std::string::npos) return false;
    return fs::removeItem(directory_ + "/" + id + ".json");
}

std::string ReportStore::newId() {
    std::lock_guard lock(mutex_);
    char id[48];
    std::snprintf(id, sizeof id, "%013lld-%04d", static_cast<long long>(Clock::current().nowMillis()), ++sequence_);
    return id;
}

std::string ReportStore::storeReport(Dictionary report) {
    const std::string id = newId();
    Dictionary head;
    const Value& given = report.at("report");
    if (given.isDictionary()) head = given.dictionary();
    head.set("id", id);
    if (!head.contains("timestamp")) head.set("timestamp", rfc3339(Clock::current().now()));
    report.set("report", head);
    fs::writeAtomically(directory_ + "/" + id + ".json", Value(report).toJson(true), 0600);
    return id;
}

}  // namespace platform::crash
