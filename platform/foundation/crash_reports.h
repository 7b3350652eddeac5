// A crash-report store over the crash dispatcher (crash_capture.h): one client whose prepared block
// is the JSON of the report's "user" section, kept current by its owner outside the handler (the
// handler only copies those bytes). At the next start the record becomes a stored report: a JSON
// dictionary with the sections "report" (id, timestamp), "system", "user" and "crash" (error,
// diagnosis, threads with their backtraces), kept as "<id>.json" in the store's directory.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/value.h"

namespace platform::crash {

class ReportStore {
public:
    // A store in `directory` (created when missing).
    explicit ReportStore(std::string directory);
    ~ReportStore();
    ReportStore(const ReportStore&) = delete;
    ReportStore& operator=(const ReportStore&) = delete;

    // Turns a record left by the previous run into a stored report (then crashedLastLaunch() holds),
    // and registers with the dispatcher for this run. False when the record file cannot be opened.
    bool install();
    bool isInstalled() const;
    void uninstall();
    // The "user" section written on a crash; compact JSON of the dictionary, copied in now.
    void setUserSection(const Dictionary& user);
    bool crashedLastLaunch() const;

    // Stored reports, oldest id first.
    std::vector<std::string> reportIds() const;
    std::optional<Dictionary> report(const std::string& id) const;
    std::vector<Dictionary> reports() const;
    bool deleteReport(const std::string& id);
    // Stores a report dictionary under a new id (what a crash leaves; tests feed reports so).
    std::string storeReport(Dictionary report);

    const std::string& directory() const { return directory_; }

private:
    std::string recordPath() const;
    std::string newId();

    std::string directory_;
    mutable std::mutex mutex_;
    std::optional<int> client_;
    bool crashedLastLaunch_ = false;
    int sequence_ = 0;
};

// The report a dispatcher record becomes (its "user" section parsed from the block).
Dictionary reportFromRecord(const std::string& id, double crashTime, const std::string& block, bool exception,
                            const std::string& exceptionName, const std::string& exceptionReason,
                            const std::string& signalName, const std::vector<std::string>& frames);

}  // namespace platform::crash
