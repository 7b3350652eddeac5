#include "CmnLib/CLWorkingThread.h"

#include "platform/foundation/object.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"

namespace {

constexpr double kWakeUpDelaySeconds = 0.5;

// Posts an empty request unless called on the worker itself.
void wake(platform::Thread& thread) {
    if (!thread.isCurrent() && !thread.isCancelled()) thread.perform([] {}, false);
}

}  // namespace

CLWorkingThread::CLWorkingThread() : CLWorkingThread(std::string("CLWorkingThread")) {}

CLWorkingThread::CLWorkingThread(const platform::Object& owner) : CLWorkingThread(std::string(owner.className())) {}

CLWorkingThread::CLWorkingThread(std::string name) : thread_(platform::Thread::start(std::move(name))) {
    // The timer may outlive this object; it only holds the thread weakly.
    std::weak_ptr<platform::Thread> weak = thread_;
    wakeUp_ = platform::RunLoop::current().postDelayed(kWakeUpDelaySeconds, [weak] {
        if (auto thread = weak.lock()) wake(*thread);
    });
}

CLWorkingThread::~CLWorkingThread() {
    wakeUp_->invalidate();
    thread_->cancel();
}

bool CLWorkingThread::perform(std::function<void()> fn, bool waitUntilDone) {
    if (thread_->isCurrent()) return false;
    if (!thread_->isCancelled()) thread_->perform(std::move(fn), waitUntilDone);
    return true;
}

void CLWorkingThread::cancel() { thread_->cancel(); }

void CLWorkingThread::fixRunloopBug() { wake(*thread_); }
