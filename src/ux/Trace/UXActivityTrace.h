// An activity trace: the record of one screen interaction while it runs (its nodes, open nodes,
// exclusive time, vitals) and, once complete, the screen before it and the completion times. Also
// the stamp of the last completed activity and the interaction history carried between activities.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/value.h"

class UXTrace;

class UXInteractionDataStamp {
public:
    std::optional<std::string> name;
    std::optional<double> startTimestamp;   // ms since 1970
    std::optional<double> duration;         // ms

    // [{"type": "ACTIVITY_HISTORY"}, name, start, duration] when all three are present, else [].
    platform::Array JSONObject() const;
    bool operator==(const UXInteractionDataStamp& other) const = default;
    std::string description() const;
};

// The stamp of the activity that completed last, guarded by the lock "lock".
class UXLastActivityTraceController {
public:
    static void storeLastActicityStampWithName(const std::optional<std::string>& name, std::optional<double> start,
                                               std::optional<double> duration);
    static void clearLastActivityStamp();
    static std::shared_ptr<UXInteractionDataStamp> copyLastActivityStamp();
};

// Names and start times of the activities started, newest first, guarded by "interactionLock".
class UXInteractionHistoryObjCInterface {
public:
    static void insertInteraction(const std::string& name, std::int64_t startTime);
    static void deallocInteractionHistory();
    // Newest first (tests, the host).
    static std::vector<std::pair<std::string, std::int64_t>> interactions();
};

class UXActivityTrace {
public:
    explicit UXActivityTrace(std::shared_ptr<UXTrace> root);

    void addTrace(const std::shared_ptr<UXTrace>& trace);
    // Takes a closed node out of the open ones; the tree changed now.
    void removeMissingChild(const std::shared_ptr<UXTrace>& trace);
    void recordVitalsThrottled();
    void recordVitals();
    bool hasMissingChildren() const;
    void complete();
    double durationInSeconds() const { return (endTime - startTime) / 1000; }
    double completeDuration() const { return completeTime - lastCompleteTime; }
    bool shouldRecord() const;
    bool isComplete() const;
    std::string description() const;
    platform::Dictionary cpuVitals() const;
    platform::Dictionary memoryVitals() const;
    std::mutex& cpuVitalsLock() const { return cpuMutex_; }
    std::mutex& memoryVitalsLock() const { return memoryMutex_; }
    std::shared_ptr<UXInteractionDataStamp> lastActivityStamp() const;
    void setLastActivityStamp(std::shared_ptr<UXInteractionDataStamp> stamp);

    std::string name = "MainActivity";
    std::string type;
    std::string initiatingObjectIdentifier;
    std::shared_ptr<UXTrace> rootTrace;
    std::uint64_t nodes = 0;
    double startTime = 0;   // ms since 1970
    double endTime = 0;
    double lastUpdated = 0;
    double totalExclusiveTimeMillis = 0;
    double totalNetworkTimeMillis = 0;
    double lastRecordVitalsTime = 0;
    std::pair<double, double> lastCPUTime{0, 0};
    bool lastCPUTimeValid = false;
    double completeTime = 0;       // seconds since 1970
    double lastCompleteTime = 0;   // seconds since 1970

private:
    mutable std::mutex missingMutex_;
    std::set<std::shared_ptr<UXTrace>> missingChildren_;
    mutable std::mutex cpuMutex_;
    mutable std::mutex memoryMutex_;
    platform::Dictionary cpuVitals_;
    platform::Dictionary memoryVitals_;
    mutable std::mutex fieldsMutex_;
    std::shared_ptr<UXInteractionDataStamp> lastActivityStamp_;
    bool isComplete_ = false;
};
