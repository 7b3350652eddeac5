/*
 * Times and names the nodes of a trace tree and keeps each thread's current node and stack of open
 * nodes. A node takes its thread identity when constructed, and that identity decides whether a
 * push carries on the calling thread's stack or starts it afresh. A thread's entries begin with
 * setThreadRootTrace() or a first pushChild(); each popCurrentTraceIfEqualTo() uncovers the node
 * below, until none of the same thread is left on top. Those entries need no lock because only
 * their own thread touches them, while the thread registry, the name table and each node's child
 * list have separate mutexes.
 */
#include "ux/Trace/UXTrace.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <unordered_set>

#include "platform/foundation/clock.h"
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

// Takes null as well, so that pushChild() can log whichever of its two nodes is missing.
std::string describe(const std::shared_ptr<UXTrace>& trace) { return trace ? trace->description() : "(null)"; }

std::string describe(const std::vector<std::shared_ptr<UXTrace>>& stack) {
    std::string text = "(";
    for (const auto& t : stack) text += "\n    " + describe(t) + ",";
    return text + "\n)";
}

std::string activityName() { return UXTraceController::getCurrentActivityName(); }

// Names by kernel thread id, shared by all threads; the mutex guards the map.
struct ThreadNames {
    std::mutex mutex;
    std::map<std::uint32_t, std::string> names;
};

// Allocated once and never freed, so that a thread still running while statics are destroyed can
// use the table.
ThreadNames& threadNames() {
    static auto* const table = new ThreadNames;
    return *table;
}

// One thread's entries of the store. `present` is whether the thread has entries at all (a
// thread's entries are dropped when its last node is popped, and every thread's by destroyStore).
struct ThreadEntries {
    std::shared_ptr<UXTrace> threadTrace;                // "_ux_threadTrace"
    std::vector<std::shared_ptr<UXTrace>> stack;         // "_ux_threadStackTrace"
    bool present = false;
    // Starts at 0, below the registry's first value of 1, so new entries go once through the reset
    // in currentEntries() and take on the current generation there.
    std::uint64_t generation = 0;                        // of the store when last touched
    std::uint32_t kernelId = 0;                          // the thread's, read once
};

// Every thread's entries, each thread's made at its first use and found again through a pointer in
// the thread's own storage, without a lock or a system call. They are owned here rather than in the
// thread's storage, so that the nodes they hold stay in sight of the leak check even when the thread
// is hidden from it (a thread that ended unjoined leaves its kernel id to a new thread, which the
// check then passes over); a thread's entries are released when it ends. Only the owning thread
// reads or changes its entries: destroyStore() moves the store to a new generation instead, and each
// thread drops what it holds from an earlier one when it next looks.
struct ThreadRegistry {
    std::mutex mutex;   // the set of entries, not their contents
    std::unordered_set<ThreadEntries*> entries;
    pthread_key_t endKey{};   // each thread's entries, given back when it ends
    std::atomic<std::uint64_t> generation{1};
};

void forgetThread(void* entries);
void onThisThread();

ThreadRegistry& threadRegistry() {
    static auto* const registry = [] {
        auto* made = new ThreadRegistry;   // never destroyed: threads may outlive statics
        pthread_key_create(&made->endKey, forgetThread);
        // The child of a fork runs on the forking thread alone, under a kernel id of its own.
        pthread_atfork([] { threadRegistry().mutex.lock(); }, [] { threadRegistry().mutex.unlock(); }, [] {
            // The forking thread took the mutex just before the fork, so no other thread can have
            // held it at that moment and left it locked for good in the child. The child releases
            // its own copy, then reads its kernel id again, since the cached one belongs to the
            // parent process.
            threadRegistry().mutex.unlock();
            onThisThread();
        });
        return made;
    }();
    return *registry;
}

// Null until the thread's first currentEntries(), and again after forgetThread(). The same pointer
// is stored under endKey as well, which serves to get forgetThread() called at thread end; lookups
// go through this one.
thread_local ThreadEntries* thisThread = nullptr;

void forgetThread(void* entries) {
    auto& registry = threadRegistry();
    {
        std::lock_guard lock(registry.mutex);
        registry.entries.erase(static_cast<ThreadEntries*>(entries));
    }
    // Without this, a later thread-end destructor that reaches currentEntries() would be given the
    // deleted entries. With null it makes and registers new ones, whose key value leads to another
    // forgetThread().
    if (thisThread == entries) thisThread = nullptr;
    delete static_cast<ThreadEntries*>(entries);   // the nodes are released outside the lock
}

// The calling thread's entries, made and registered at its first call; those of an earlier
// generation of the store are dropped first.
ThreadEntries& currentEntries() {
    ThreadEntries* entries = thisThread;
    auto& registry = threadRegistry();
    if (!entries) [[unlikely]] {
        entries = new ThreadEntries;
        entries->kernelId = platform::Thread::currentKernelId();
        {
            std::lock_guard lock(registry.mutex);
            registry.entries.insert(entries);
        }
        // The key's destructor runs only for a non-null value, so this is what gets the entries
        // released at thread end.
        pthread_setspecific(registry.endKey, entries);
        thisThread = entries;
    }
    const std::uint64_t generation = registry.generation.load(std::memory_order_acquire);
    // Reached after destroyStore(): entries last touched at generation 1 are emptied when the
    // registry says 2. The reset happens on the owning thread, so no other thread ever changes
    // them.
    if (entries->generation != generation) [[unlikely]] {
        entries->generation = generation;
        entries->present = false;
        entries->threadTrace.reset();
        entries->stack.clear();
    }
    return *entries;
}

void onThisThread() {
    if (ThreadEntries* entries = thisThread) entries->kernelId = platform::Thread::currentKernelId();
}

// Registers the thread on first use but leaves `present` alone, so making a UXThreadInfo does not
// by itself give the thread entries in the store.
std::uint32_t currentThreadId() { return currentEntries().kernelId; }

// The calling thread's entries, made present as the store's dictionary would add them.
ThreadEntries& currentThreadDictionary() {
    auto& entries = currentEntries();
    entries.present = true;
    return entries;
}

// Empties the entries but keeps the object registered, with its kernel id, for the thread's next
// push.
void cleanupCurrentThreadLocal() {
    auto& entries = currentEntries();
    entries.present = false;
    entries.threadTrace.reset();
    entries.stack.clear();
}

// Sets the current node only; the stack is the caller's to keep in step. A null trace is logged
// and the earlier one stays.
void setThreadLocalTrace(const std::shared_ptr<UXTrace>& trace) {
    if (!trace) {
        traceLog(1, __LINE__, "+[UXThreadLocalStore setThreadLocalTrace:]",
                 "Attempted to set a nil trace to the thread  local dictionary");
        return;
    }
    currentThreadDictionary().threadTrace = trace;
}

// For a child whose parent belongs to another thread. The foreign parent becomes the bottom of
// this thread's stack, so after pushChild() it reads [parent, child]; popping the child uncovers a
// node of another thread, which tells the pop that this thread is done. Returns 1 when leftover
// nodes had to be dropped, else 0.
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

// Checks and logs only; the stack is not changed. Returns 2 when the parent is the current node
// but not on top of the stack, 1 when it is not the current node, and 0 when all agrees or the
// child serially follows the parent. pushChild() goes on whatever the result.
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

UXThreadInfo::UXThreadInfo() : identity_(currentThreadId()) {
    // The table is consulted only for a thread that is not the main one and has no name of its
    // own.
    std::string name = platform::RunLoop::isMainThread() ? "Main Thread" : platform::Thread::currentGivenName();
    if (name.empty()) {
        auto& table = threadNames();
        // Held over both the lookup and the insert, so that two unnamed threads arriving together
        // cannot both take the same number.
        std::lock_guard lock(table.mutex);
        if (const auto it = table.names.find(identity_); it != table.names.end()) {
            name = it->second;
        } else {
            // The number is the table's size plus one, counting entries from addThreadName() too:
            // with two names present the next is "Worker Thread #3". Later nodes on the same
            // thread find this entry and share the name.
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

// Changes this object alone; the shared table and other nodes' infos for the same thread keep
// their names.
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

// Replaces an earlier name for the key. Only a UXThreadInfo made afterwards picks it up, and only
// if its thread is unnamed, because each info copies its name at construction.
void UXThreadInfo::addThreadName(const std::optional<std::string>& name, std::uint32_t key) {
    if (!name) {
        traceLog(1, __LINE__, "+[UXThreadInfo addThreadName:forKey:]", "nil thread name passed to addThreadName:forKey:");
        return;
    }
    auto& table = threadNames();
    std::lock_guard lock(table.mutex);
    table.names[key] = *name;
}

// Numbering starts again at #1 after this, while infos already made keep their names.
void UXThreadInfo::clearThreadNames() {
    auto& table = threadNames();
    std::lock_guard lock(table.mutex);
    table.names.clear();
}

// --- UXTrace

UXTrace::UXTrace() : threadInfo(std::make_shared<UXThreadInfo>()) {}

// Delegates first so that the thread info is taken, which ties the node to the thread that
// constructs it. The machine is held weakly, so a node does not keep it alive.
UXTrace::UXTrace(std::string traceName, std::weak_ptr<UXTraceMachine> machine) : UXTrace() {
    traceMachine_ = std::move(machine);
    name = std::move(traceName);
}

// Null, ignored and already present children are skipped without a word. ignoreNode is read only
// here, so setting it later does not remove a child.
void UXTrace::addChild(const std::shared_ptr<UXTrace>& child) {
    if (!child || child->ignoreNode) return;
    std::lock_guard lock(childrenMutex_);
    if (std::find(children_.begin(), children_.end(), child) == children_.end()) children_.push_back(child);
}

// Returns a copy, so the caller can walk it without the lock while other threads add children.
std::vector<std::shared_ptr<UXTrace>> UXTrace::children() const {
    std::lock_guard lock(childrenMutex_);
    return children_;
}

// Needs the exit times of this node and of its children on the same thread to be set. Children on
// other threads ran alongside and are not subtracted: a node from 100 to 200 ms with a 30 ms child
// on its own thread and a 50 ms child elsewhere gets 70.
void UXTrace::calculateExclusiveTime() {
    double childTime = 0;
    {
        std::lock_guard lock(childrenMutex_);
        for (const auto& child : children_)
            if (child->threadInfo->identity() == threadInfo->identity())
                childTime += child->exitTimestamp - child->entryTimestamp;
    }
    const double exclusive = exitTimestamp - entryTimestamp - childTime;
    // Overlapping children on one thread can add up to more than the node's own span; the result
    // then stays at 0.
    exclusiveTimeMillis_ = exclusive < 0 ? 0 : exclusive;
}

void UXTrace::complete() { exitTimestamp = platform::Clock::current().nowMillis(); }

// One label is enough to choose the first form, with the other part left empty: class "A" alone
// gives "Method/A/".
std::string UXTrace::metricName() const {
    if (!classLabel.empty() || !methodLabel.empty()) return "Method/" + classLabel + "/" + methodLabel;
    return "Method/" + name;
}

std::string UXTrace::description() const { return "<(UXTrace:" + tracePointerText(this) + "):\"" + name + "\">"; }

// --- UXThreadLocalStore

std::shared_ptr<UXTrace> UXThreadLocalStore::threadLocalTrace() {
    const auto& entries = currentEntries();
    return entries.present ? entries.threadTrace : nullptr;
}

void UXThreadLocalStore::setThreadRootTrace(const std::shared_ptr<UXTrace>& root) {
    if (!root) {
        traceLog(8, __LINE__, "+[UXThreadLocalStore setThreadRootTrace:]", "Attempted to load a nil trace.");
        return;
    }
    auto& entries = currentThreadDictionary();
    entries.threadTrace = root;
    // Discards whatever was open on this thread. With the root both current and on top of the
    // stack, a first pushChild() under it passes the checks of prepareSameThread().
    entries.stack.assign(1, root);
    traceLog(8, __LINE__, "+[UXThreadLocalStore setThreadRootTrace:]", "Trace " + describe(root) + " is now active");
}

// The child should have been made on the calling thread, since it is the caller's entries that
// change, whichever thread the nodes name.
bool UXThreadLocalStore::pushChild(const std::shared_ptr<UXTrace>& child, const std::shared_ptr<UXTrace>& parent) {
    if (!child || !parent) {
        traceLog(8, __LINE__, "+[UXThreadLocalStore pushChild:forParent:]",
                 "<Activity: \"" + activityName() +
                     "\">  Trace enterMethod has nil child or parent trace segment. p=" + describe(parent) +
                     ", c=" + describe(child));
        return false;
    }
    const bool same = isThreadMatch(child, parent);
    auto& entries = currentThreadDictionary();
    if (same)
        prepareSameThread(entries.stack, child, parent, entries.threadTrace);
    else
        prepareNewThread(entries.stack, child, parent);
    // Must follow the prepare step, which compares the parent with the node that was current
    // before this push.
    setThreadLocalTrace(child);
    entries.stack.push_back(child);
    return same;
}

bool UXThreadLocalStore::popCurrentTraceIfEqualTo(const std::shared_ptr<UXTrace>& trace,
                                                  std::shared_ptr<UXTrace>* parent) {
    // Cleared first, so every early return leaves the caller with a null parent.
    if (parent) parent->reset();
    if (!trace) return false;
    auto& entries = currentThreadDictionary();
    // A node can be popped only on the thread that made it; elsewhere the call is refused and
    // neither the stack nor the current node changes.
    if (trace->threadInfo->identity() != entries.kernelId) {
        traceLog(8, __LINE__, "+[UXThreadLocalStore popCurrentTraceIfEqualTo:returningParent:]",
                 "<Activity: \"" + activityName() + "\"> popCurrentTrace: exited trace is not on the current thread! et=" +
                     describe(trace) + ", tlc=" + describe(entries.threadTrace));
        return false;
    }
    // Only logged: the pop still goes ahead, as inner nodes may have been left open.
    if (trace != entries.threadTrace)
        traceLog(8, __LINE__, "+[UXThreadLocalStore popCurrentTraceIfEqualTo:returningParent:]",
                 "<Activity: \"" + activityName() +
                     "\"> popCurrentTrace: exited trace is not the current threadLocalTrace. et=" + describe(trace) +
                     ", tlc=" + describe(entries.threadTrace));
    auto& stack = entries.stack;
    // Closes inner nodes that were never popped: with [root, a, b, c], popping a drops c and b
    // first. The search must come before the loop, which would otherwise empty the stack and call
    // back() on nothing.
    if (std::find(stack.begin(), stack.end(), trace) != stack.end())
        while (stack.back() != trace) stack.pop_back();
    if (!stack.empty() && stack.back() == trace) {
        stack.pop_back();
    } else {
        traceLog(8, __LINE__, "+[UXThreadLocalStore popCurrentTraceIfEqualTo:returningParent:]",
                 "<Activity: \"" + activityName() + "\"> popCurrentTrace: exited trace is not on the current stack! et=" +
                     describe(trace) + ", tlc=" + describe(stack));
    }
    // A copy, because cleanupCurrentThreadLocal() clears the stack it came from.
    const std::shared_ptr<UXTrace> top = stack.empty() ? nullptr : stack.back();
    if (parent) *parent = top;
    // A node of another thread on top is the parent put there by prepareNewThread(), so this
    // thread has nothing more open and its entries go. The caller still receives that parent.
    if (top && top->threadInfo->identity() == trace->threadInfo->identity())
        setThreadLocalTrace(top);
    else
        cleanupCurrentThreadLocal();
    return true;
}

// A thread that never looks again holds its old nodes until it ends.
void UXThreadLocalStore::destroyStore() {
    // Each thread drops its entries of the generation before when it next looks; the calling
    // thread's go at once.
    threadRegistry().generation.fetch_add(1, std::memory_order_acq_rel);
    // Called for its effect: it notices the new generation and empties the entries.
    currentEntries();
}

bool UXThreadLocalStore::isThreadMatch(const std::shared_ptr<UXTrace>& child, const std::shared_ptr<UXTrace>& parent) {
    return child && parent && child->threadInfo->identity() == parent->threadInfo->identity();
}

// True when the child began strictly after the parent ended, on the same thread: a parent ending
// at 100 and a child starting at 120 pass, a child starting at 100 does not.
bool UXThreadLocalStore::validateIsSerialParent(const std::shared_ptr<UXTrace>& parent,
                                                const std::shared_ptr<UXTrace>& child) {
    return isThreadMatch(child, parent) && child->entryTimestamp > parent->exitTimestamp;
}

std::vector<std::shared_ptr<UXTrace>> UXThreadLocalStore::threadLocalStack() {
    const auto& entries = currentEntries();
    return entries.present ? entries.stack : std::vector<std::shared_ptr<UXTrace>>();
}

bool UXThreadLocalStore::hasCurrentThreadEntries() { return currentEntries().present; }
