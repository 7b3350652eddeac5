#include "platform/foundation/thread.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <limits>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/foundation/run_loop.h"

namespace platform {

namespace {

// What a thread made by start() has in flight, shared with the registry and the calls under way.
struct WorkTally {
    std::string name;
    std::atomic<std::size_t> calls{0};
    std::atomic<int> waits{0};   // the running call waits for the outside (currentCallWaits)
};

// Every thread made by start(), while it lives.
struct ThreadRegistry {
    std::mutex mutex;
    std::vector<std::weak_ptr<WorkTally>> tallies;
};

ThreadRegistry& threadRegistry() {
    static auto* const threads = new ThreadRegistry;   // never destroyed: threads may outlive static destructors
    return *threads;
}

// Counts a call from its hand-over until its holder, the posted wrapper, is released: after the
// call has run, or when an ending loop drops it.
struct CallInFlight {
    explicit CallInFlight(std::shared_ptr<WorkTally> tally) : tally(std::move(tally)) { ++this->tally->calls; }
    ~CallInFlight() { --tally->calls; }
    CallInFlight(const CallInFlight&) = delete;
    CallInFlight& operator=(const CallInFlight&) = delete;
    const std::shared_ptr<WorkTally> tally;
};

}  // namespace

struct Thread::State {
    std::thread thread;
    std::thread::id id;
    std::shared_ptr<RunLoop> loop;
    std::atomic<bool> cancelled{false};
    std::mutex joinMutex;
    const std::shared_ptr<WorkTally> tally = std::make_shared<WorkTally>();
};

namespace {

thread_local std::weak_ptr<Thread> currentThread;

// The given name lives in fixed thread-local bytes, never on the heap: a thread still running when the
// process exits leaves no block behind for the leak check to find.
constexpr std::size_t kMaxGivenName = 255;
thread_local char givenName[kMaxGivenName + 1];
thread_local std::size_t givenNameLength = 0;

// The first `max` bytes of `name` at most, cut before a UTF-8 continuation byte, never inside a character.
std::string_view cutName(std::string_view name, std::size_t max) {
    if (name.size() <= max) return name;
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

std::string_view currentGiven() { return {givenName, givenNameLength}; }

}  // namespace

std::shared_ptr<Thread> Thread::start(std::string name, std::function<void()> body) {
    std::shared_ptr<Thread> thread(new Thread);
    thread->name_ = std::move(name);
    thread->state_ = std::make_shared<State>();
    auto& state = *thread->state_;
    state.tally->name = thread->name_;
    {
        auto& threads = threadRegistry();
        std::lock_guard lock(threads.mutex);
        std::erase_if(threads.tallies, [](const auto& weak) { return weak.expired(); });
        threads.tallies.push_back(state.tally);
    }

    std::promise<void> started;
    auto ready = started.get_future();
    state.thread = std::thread([state = thread->state_, weak = std::weak_ptr<Thread>(thread), name = thread->name_,
                                body = std::move(body), started = std::move(started)]() mutable {
        setCurrentName(name);
        currentThread = weak;
        state->id = std::this_thread::get_id();
        state->loop = RunLoop::currentShared();
        started.set_value();
        if (body) {
            body();
        } else {
            while (!state->cancelled) state->loop->runOnce(std::numeric_limits<double>::infinity());
        }
    });
    ready.wait();
    return thread;
}

Thread::~Thread() {
    cancel();
    if (isCurrent()) {
        state_->thread.detach();
    } else {
        join();
    }
}

bool Thread::isCurrent() const { return std::this_thread::get_id() == state_->id; }

std::shared_ptr<Thread> Thread::current() { return currentThread.lock(); }

std::string Thread::currentName() {
    if (givenNameLength != 0) return std::string(currentGiven());
    char buffer[16] = {};
    pthread_getname_np(pthread_self(), buffer, sizeof buffer);
    return buffer;
}

std::string Thread::currentGivenName() { return std::string(currentGiven()); }

std::uint32_t Thread::currentKernelId() { return static_cast<std::uint32_t>(::gettid()); }

void Thread::setCurrentName(const std::string& name) {
    const auto kept = cutName(name, kMaxGivenName);
    kept.copy(givenName, kept.size());
    givenName[kept.size()] = '\0';
    givenNameLength = kept.size();
    // The OS keeps 15 bytes.
    char osName[16] = {};
    const auto cut = cutName(kept, sizeof osName - 1);
    cut.copy(osName, cut.size());
    pthread_setname_np(pthread_self(), osName);
}

void Thread::resetCurrent(const std::string& name) {
    RunLoop::endCurrent();
    currentThread.reset();
    if (currentGiven() != cutName(name, kMaxGivenName)) setCurrentName(name);
}

RunLoop& Thread::runLoop() { return *state_->loop; }

bool Thread::perform(std::function<void()> fn, bool wait) {
    auto counted = [fn = std::move(fn), inFlight = std::make_shared<CallInFlight>(state_->tally)] { fn(); };
    return wait ? state_->loop->postAndWait(std::move(counted)) : state_->loop->post(std::move(counted));
}

std::size_t Thread::callsInFlight() const { return state_->tally->calls.load(); }

void Thread::currentCallWaits(bool waiting) {
    if (const auto thread = current()) {
        if (waiting)
            ++thread->state_->tally->waits;
        else
            --thread->state_->tally->waits;
    }
}

std::vector<Thread::Busy> Thread::busyThreads() {
    std::vector<Busy> busy;
    auto& threads = threadRegistry();
    std::lock_guard lock(threads.mutex);
    for (const auto& weak : threads.tallies)
        if (const auto tally = weak.lock(); tally && tally->waits == 0)
            if (const std::size_t calls = tally->calls.load(); calls > 0) busy.push_back({tally->name, calls});
    return busy;
}

void Thread::cancel() {
    state_->cancelled = true;
    state_->loop->wakeUp();
}

bool Thread::isCancelled() const { return state_->cancelled; }

void Thread::join() {
    std::lock_guard lock(state_->joinMutex);
    if (state_->thread.joinable() && !isCurrent()) state_->thread.join();
}

}  // namespace platform

#if defined(CV_SANITIZE_ADDRESS)
// LeakSanitizer's standing exceptions, for every binary (the lowest library holds them):
// - fontconfig keeps a pattern's elements at an offset from the pattern rather than behind a
//   pointer, so the live patterns of pango's caches look like leaks.
// - glibc keeps a node for each destructor of a thread's thread_local objects, and libxml2 a
//   thread's parser state under a thread key (xmlGetGlobalState); each is freed when the thread
//   ends. The check passes over a live thread whose kernel id it still files under a thread that
//   ended unjoined (ids come round again soon on a busy machine), and these, held only by that
//   thread's own storage, look lost. Whatever else a thread keeps for long lives where
//   the check sees it (the date formatters and calendars and the XPath contexts in their pools, a
//   thread's name in fixed bytes).
// libupnp needs none: the UPnP engine's stop holds off the searches that would leave an answer on
// the library's ended timer (platform/upnp/kit.cpp).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:__cxa_thread_atexit_impl\n"
           "leak:xmlGetGlobalState\n";
}
#endif
