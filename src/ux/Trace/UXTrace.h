// Trace nodes: one per instrumented call while an activity runs, in a tree under the activity's
// root trace; the thread each node was made on; and the thread-local store that keeps, per thread,
// the node open on it and the stack of open nodes.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class UXTraceMachine;

class UXThreadInfo {
public:
    // The calling thread: its kernel id and name ("Main Thread" on the main thread; an unnamed
    // thread gets the table's name for it, or "Worker Thread #N" entered in the table).
    UXThreadInfo();
    std::string name() const;
    void setThreadName(const std::string& name);
    std::uint32_t identity() const { return identity_; }
    std::string toString() const;
    bool operator==(const UXThreadInfo& other) const { return identity_ == other.identity_; }

    static std::size_t threadNamesCount();
    static std::optional<std::string> fetchThreadNameForKey(std::uint32_t key);
    static void addThreadName(const std::optional<std::string>& name, std::uint32_t key);
    static void clearThreadNames();

private:
    mutable std::mutex mutex_;
    std::string name_;
    std::uint32_t identity_ = 0;
};

class UXTrace {
public:
    UXTrace();
    UXTrace(std::string name, std::weak_ptr<UXTraceMachine> machine);

    void addChild(const std::shared_ptr<UXTrace>& child);
    std::vector<std::shared_ptr<UXTrace>> children() const;
    void calculateExclusiveTime();
    void complete();
    double durationInSeconds() const { return (exitTimestamp - entryTimestamp) / 1000; }
    std::string metricName() const;
    std::int32_t measurementType() const { return 7; }
    std::string description() const;
    double exclusiveTimeMillis() const { return exclusiveTimeMillis_; }
    double networkTimeMillis() const { return 0; }
    std::shared_ptr<UXTraceMachine> traceMachine() const { return traceMachine_.lock(); }
    void setTraceMachine(std::weak_ptr<UXTraceMachine> machine) { traceMachine_ = std::move(machine); }

    std::string name;
    double entryTimestamp = 0;   // ms since 1970
    double exitTimestamp = 0;
    std::string classLabel, methodLabel;
    std::shared_ptr<UXThreadInfo> threadInfo;
    bool persistent = false;
    std::int32_t category = 0;
    bool ignoreNode = false;

private:
    mutable std::mutex childrenMutex_;
    std::vector<std::shared_ptr<UXTrace>> children_;
    std::weak_ptr<UXTraceMachine> traceMachine_;
    double exclusiveTimeMillis_ = 0;
};

// Class operations only, each on the calling thread's own entries, which the thread finds without a
// lock; destroyStore() drops every thread's.
class UXThreadLocalStore {
public:
    static std::shared_ptr<UXTrace> threadLocalTrace();
    static void setThreadRootTrace(const std::shared_ptr<UXTrace>& root);
    // Whether child and parent belong to the same thread; false also when either is missing.
    static bool pushChild(const std::shared_ptr<UXTrace>& child, const std::shared_ptr<UXTrace>& parent);
    static bool popCurrentTraceIfEqualTo(const std::shared_ptr<UXTrace>& trace, std::shared_ptr<UXTrace>* parent);
    static void destroyStore();
    static bool isThreadMatch(const std::shared_ptr<UXTrace>& child, const std::shared_ptr<UXTrace>& parent);
    static bool validateIsSerialParent(const std::shared_ptr<UXTrace>& parent, const std::shared_ptr<UXTrace>& child);
    // The calling thread's stack, innermost last (a copy; tests).
    static std::vector<std::shared_ptr<UXTrace>> threadLocalStack();
    // Whether the calling thread has entries in the store (tests).
    static bool hasCurrentThreadEntries();
};
