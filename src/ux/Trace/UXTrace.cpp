#include "ux/Trace/UXTrace.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/foundation/clock.h"
#include "platform/foundation/named_lock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"
#include "ux/Trace/UXTraceController.h"
#include "ux/Utilities/UXLogger.h"

namespace {

void traceLog(int level, int line, const char* method, const std::string& message) {
    UXLogger::log(level, "UXTrace.cpp", line, method, message);
}

std::string tracePointerText(const void* p) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", p);
    return buffer;
}

std::string describe(const std::shared_ptr<UXTrace>& trace) { return trace ? trace->description() : "(null)"; }

std::string describe(const std::vector<std::shared_ptr<UXTrace>>& stack) {
    std::string text = "(";
    for (const auto& t : stack) text += "\n    " + describe(t) + ",";
    return text + "\n)";
}

std::string activityName() { return UXTraceController::getCurrentActivityName(); }

struct ThreadNames {
    std::mutex mutex;
    std::map<std::uint32_t, std::string> names;
};

ThreadNames& threadNames() {
    static auto* const table = new ThreadNames;
    return *table;
}

struct ThreadEntries {
    std::shared_ptr<UXTrace> threadTrace;                // "_ux_threadTrace"
    std::vector<std::shared_ptr<UXTrace>> stack;         // "_ux_threadStackTrace"
};
using ThreadDictionaries = std::unordered_map<std::string, ThreadEntries>;

std::recursive_mutex& storeLock() {
    static auto& lock = platform::namedLock("threadDictionaryLock");
    return lock;
}

// Guarded by storeLock().
std::unique_ptr<ThreadDictionaries>& dictionaries() {
    static auto* const store = new std::unique_ptr<ThreadDictionaries>;
    return *store;
}

std::string threadKey() { return std::to_string(platform::Thread::currentKernelId()); }

ThreadEntries& currentThreadDictionary() {
    auto& store = dictionaries();
    if (!store) store = std::make_unique<ThreadDictionaries>();
    return (*store)[threadKey()];
}

void cleanupCurrentThreadLocal() {
    if (auto& store = dictionaries()) store->erase(threadKey());
}

void setThreadLocalTrace(const std::shared_ptr<UXTrace>& trace) {
    if (!trace) {
        traceLog(1, __LINE__, "+[UXThreadLocalStore setThreadLocalTrace:]",
                 "Attempted to set a nil trace to the thread  local dictionary");
        return;
    }
    currentThreadDictionary().threadTrace = trace;
}

int prepareNewThread(std::vector<std::shared_ptr<UXTrace>>& stack, const std::shared_ptr<UXTrace>& child,
                     const std::shared_ptr<UXTrace>& parent) {
    int result = 0;
    if (!stack.empty()) {
        traceLog(8, __LINE__, "+[UXThreadLocalStore prepareNewThread:child:withParent:]",
                 "<Activity: \"" + activityName() + "\"> thread local stack is not empty! Entering thread " +
                     std::to_string(child->threadInfo->identity()) + "d from " +
                     std::to_string(parent->threadInfo->identity()) + "d, p=" + describe(parent) +
                     ", c=" + describe(child) + ", stack=" + describe(stack));
        stack.clear();
        result = 1;
    }
    stack.push_back(parent);
    return result;
}

int prepareSameThread(const std::vector<std::shared_ptr<UXTrace>>& stack, const std::shared_ptr<UXTrace>& child,
                      const std::shared_ptr<UXTrace>& parent, const std::shared_ptr<UXTrace>& threadTrace) {
    const auto details = [&] {
        return " On thread " + std::to_string(child->threadInfo->identity()) + "d, p=" + describe(parent) +
               ", c=" + describe(child) + ", f=" + describe(threadTrace) + ", stack=" + describe(stack);
    };
    const bool serial = UXThreadLocalStore::validateIsSerialParent(parent, child);
    if (parent == threadTrace && (stack.empty() || stack.back() != parent) && !serial) {
        traceLog(1, __LINE__, "+[UXThreadLocalStore prepareSameThread:child:withParent:]",
                 "<Activity: \"" + activityName() + "\"> parentTrace is not at bottom of threadLocalStack!" + details());
        return 2;
    }
    if (parent != threadTrace && !serial) {
        traceLog(1, __LINE__, "+[UXThreadLocalStore prepareSameThread:child:withParent:]",
                 "<Activity: \"" + activityName() + "\"> threadLocalTrace is not parentTrace!" + details());
        return 1;
    }
    return 0;
}

}  // namespace

// --- UXThreadInfo

UXThreadInfo::UXThreadInfo() : identity_(platform::Thread::currentKernelId()) {
    std::string name = platform::RunLoop::isMainThread() ? "Main Thread" : platform::Thread::currentGivenName();
    if (name.empty()) {
        auto& table = threadNames();
        std::lock_guard lock(table.mutex);
        if (const auto it = table.names.find(identity_); it != table.names.end()) {
            name = it->second;
        } else {
            name = "Worker Thread #" + std::to_string(table.names.size() + 1);
            table.names.emplace(identity_, name);
        }
    }
    name_ = name;
}

std::string UXThreadInfo::name() const {
    std::lock_guard lock(mutex_);
    return name_;
}

void UXThreadInfo::setThreadName(const std::string& name) {
    std::lock_guard lock(mutex_);
    name_ = name;
}

std::string UXThreadInfo::toString() const { return "TreadInfo{id=" + std::to_string(identity_) + ",name='" + name() + "'}"; }

std::size_t UXThreadInfo::threadNamesCount() {
    auto& table = threadNames();
    std::lock_guard lock(table.mutex);
    return table.names.size();
}

std::optional<std::string> UXThreadInfo::fetchThreadNameForKey(std::uint32_t key) {
    auto& table = threadNames();
    std::lock_guard lock(table.mutex);
    const auto it = table.names.find(key);
    if (it == table.names.end()) return std::nullopt;
    return it->second;
}

void UXThreadInfo::addThreadName(const std::optional<std::string>& name, std::uint32_t key) {
    if (!name) {
        traceLog(1, __LINE__, "+[UXThreadInfo addThreadName:forKey:]", "nil thread name passed to addThreadName:forKey:");
        return;
    }
    auto& table = threadNames();
    std::lock_guard lock(table.mutex);
    table.names[key] = *name;
}

void UXThreadInfo::clearThreadNames() {
    auto& table = threadNames();
    std::lock_guard lock(table.mutex);
    table.names.clear();
}

// --- UXTrace

UXTrace::UXTrace() : threadInfo(std::make_shared<UXThreadInfo>()) {}

UXTrace::UXTrace(std::string traceName, std::weak_ptr<UXTraceMachine> machine) : UXTrace() {
    traceMachine_ = std::move(machine);
    name = std::move(traceName);
}

void UXTrace::addChild(const std::shared_ptr<UXTrace>& child) {
    if (!child || child->ignoreNode) return;
    std::lock_guard lock(childrenMutex_);
    if (std::find(children_.begin(), children_.end(), child) == children_.end()) children_.push_back(child);
}

std::vector<std::shared_ptr<UXTrace>> UXTrace::children() const {
    std::lock_guard lock(childrenMutex_);
    return children_;
}

void UXTrace::calculateExclusiveTime() {
    double childTime = 0;
    {
        std::lock_guard lock(childrenMutex_);
        for (const auto& child : children_)
            if (child->threadInfo->identity() == threadInfo->identity())
                childTime += child->exitTimestamp - child->entryTimestamp;
    }
    const double exclusive = exitTimestamp - entryTimestamp - childTime;
    exclusiveTimeMillis_ = exclusive < 0 ? 0 : exclusive;
}

void UXTrace::complete() { exitTimestamp = platform::Clock::current().nowMillis(); }

std::string UXTrace::metricName() const {
    if (!classLabel.empty() || !methodLabel.empty()) return "Method/" + classLabel + "/" + methodLabel;
    return "Method/" + name;
}

std::string UXTrace::description() const { return "<(UXTrace:" + tracePointerText(this) + "):\"" + name + "\">"; }

// --- UXThreadLocalStore

std::shared_ptr<UXTrace> UXThreadLocalStore::threadLocalTrace() {
    std::lock_guard lock(storeLock());
    auto& store = dictionaries();
    if (!store) return nullptr;
    const auto it = store->find(threadKey());
    return it == store->end() ? nullptr : it->second.threadTrace;
}

void UXThreadLocalStore::setThreadRootTrace(const std::shared_ptr<UXTrace>& root) {
    if (!root) {
        traceLog(8, __LINE__, "+[UXThreadLocalStore setThreadRootTrace:]", "Attempted to load a nil trace.");
        return;
    }
    {
        std::lock_guard lock(storeLock());
        auto& entries = currentThreadDictionary();
        entries.threadTrace = root;
        entries.stack.assign(1, root);
    }
    traceLog(8, __LINE__, "+[UXThreadLocalStore setThreadRootTrace:]", "Trace " + describe(root) + " is now active");
}

bool UXThreadLocalStore::pushChild(const std::shared_ptr<UXTrace>& child, const std::shared_ptr<UXTrace>& parent) {
    if (!child || !parent) {
        traceLog(8, __LINE__, "+[UXThreadLocalStore pushChild:forParent:]",
                 "<Activity: \"" + activityName() +
                     "\">  Trace enterMethod has nil child or parent trace segment. p=" + describe(parent) +
                     ", c=" + describe(child));
        return false;
    }
    const bool same = isThreadMatch(child, parent);
    std::lock_guard lock(storeLock());
    auto& entries = currentThreadDictionary();
    if (same)
        prepareSameThread(entries.stack, child, parent, entries.threadTrace);
    else
        prepareNewThread(entries.stack, child, parent);
    setThreadLocalTrace(child);
    entries.stack.push_back(child);
    return same;
}

bool UXThreadLocalStore::popCurrentTraceIfEqualTo(const std::shared_ptr<UXTrace>& trace,
                                                  std::shared_ptr<UXTrace>* parent) {
    if (parent) parent->reset();
    if (!trace) return false;
    std::lock_guard lock(storeLock());
    auto& entries = currentThreadDictionary();
    if (trace->threadInfo->identity() != platform::Thread::currentKernelId()) {
        traceLog(8, __LINE__, "+[UXThreadLocalStore popCurrentTraceIfEqualTo:returningParent:]",
                 "<Activity: \"" + activityName() + "\"> popCurrentTrace: exited trace is not on the current thread! et=" +
                     describe(trace) + ", tlc=" + describe(entries.threadTrace));
        return false;
    }
    if (trace != entries.threadTrace)
        traceLog(8, __LINE__, "+[UXThreadLocalStore popCurrentTraceIfEqualTo:returningParent:]",
                 "<Activity: \"" + activityName() +
                     "\"> popCurrentTrace: exited trace is not the current threadLocalTrace. et=" + describe(trace) +
                     ", tlc=" + describe(entries.threadTrace));
    auto& stack = entries.stack;
    if (std::find(stack.begin(), stack.end(), trace) != stack.end())
        while (stack.back() != trace) stack.pop_back();
    if (!stack.empty() && stack.back() == trace) {
        stack.pop_back();
    } else {
        traceLog(8, __LINE__, "+[UXThreadLocalStore popCurrentTraceIfEqualTo:returningParent:]",
                 "<Activity: \"" + activityName() + "\"> popCurrentTrace: exited trace is not on the current stack! et=" +
                     describe(trace) + ", tlc=" + describe(stack));
    }
    const std::shared_ptr<UXTrace> top = stack.empty() ? nullptr : stack.back();
    if (parent) *parent = top;
    if (top && top->threadInfo->identity() == trace->threadInfo->identity())
        setThreadLocalTrace(top);
    else
        cleanupCurrentThreadLocal();
    return true;
}

void UXThreadLocalStore::destroyStore() {
    std::unique_ptr<ThreadDictionaries> dropped;
    {
        std::lock_guard lock(storeLock());
        dropped = std::move(dictionaries());
    }
    dropped.reset();   // the nodes are released outside the lock
}

bool UXThreadLocalStore::isThreadMatch(const std::shared_ptr<UXTrace>& child, const std::shared_ptr<UXTrace>& parent) {
    return child && parent && child->threadInfo->identity() == parent->threadInfo->identity();
}

bool UXThreadLocalStore::validateIsSerialParent(const std::shared_ptr<UXTrace>& parent,
                                                const std::shared_ptr<UXTrace>& child) {
    return isThreadMatch(child, parent) && child->entryTimestamp > parent->exitTimestamp;
}

std::vector<std::shared_ptr<UXTrace>> UXThreadLocalStore::threadLocalStack() {
    std::lock_guard lock(storeLock());
    auto& store = dictionaries();
    if (!store) return {};
    const auto it = store->find(threadKey());
    return it == store->end() ? std::vector<std::shared_ptr<UXTrace>>() : it->second.stack;
}

bool UXThreadLocalStore::hasCurrentThreadEntries() {
    std::lock_guard lock(storeLock());
    auto& store = dictionaries();
    return store && store->contains(threadKey());
}
