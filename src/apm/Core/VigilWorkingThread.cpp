#include "apm/Core/VigilWorkingThread.h"

#include "platform/foundation/run_loop.h"
#include "platform/foundation/thread.h"

namespace {
constexpr double kFixRunLoopDelay = 0.5;
}

VigilWorkingThread::VigilWorkingThread() : VigilWorkingThread("VigilWorkingThread") {}

VigilWorkingThread::VigilWorkingThread(std::string name) : thread_(platform::Thread::start(std::move(name))) {
    std::weak_ptr<platform::Thread> worker = thread_;
    fixTimer_ = platform::RunLoop::current().postDelayed(kFixRunLoopDelay, [worker] {
        if (const auto thread = worker.lock()) thread->perform([] {});
    });
}

VigilWorkingThread::~VigilWorkingThread() {
    if (fixTimer_) fixTimer_->invalidate();
    cancel();
}

bool VigilWorkingThread::performSelector(std::function<void()> operation, bool waitUntilDone) {
    if (thread_->isCurrent()) return false;
    thread_->perform(std::move(operation), waitUntilDone);
    return true;
}

void VigilWorkingThread::fixRunloopBug() {
    thread_->perform([] {});
}

void VigilWorkingThread::cancel() { thread_->cancel(); }
