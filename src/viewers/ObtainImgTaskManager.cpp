/*
 * Runs fetches of original images one after another and brings each end back to the viewer on the
 * main thread. A task gets its record, viewer and callback first and is then passed to
 * addOperation, which clears out earlier tasks and queues it; main() later reads those fields once
 * and starts the record's fetch. Tasks, records and viewers can hold one another, so every ending
 * goes through clearReferences.
 */
#include "viewers/ObtainImgTaskManager.h"

#include "platform/foundation/run_loop.h"
#include "viewers/BrowserPhoto.h"

ObtainImgAPITask::ObtainImgAPITask() {
    setQueuePriority(QueuePriority::Normal);
    setThreadPriority(0.5);
}

// Returns a copy taken under the lock, so the caller's object stays alive even if clearReferences
// runs on another thread meanwhile. The other getters work the same way.
std::shared_ptr<BrowserPhoto> ObtainImgAPITask::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_;
}

void ObtainImgAPITask::setDelegate(std::shared_ptr<BrowserPhoto> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<BrowserPhoto> ObtainImgAPITask::photo() const {
    std::lock_guard lock(mutex_);
    return photo_;
}

void ObtainImgAPITask::setPhoto(std::shared_ptr<BrowserPhoto> photo) {
    std::lock_guard lock(mutex_);
    photo_ = std::move(photo);
}

std::shared_ptr<OriginImageBrowser> ObtainImgAPITask::photoBrowser() const {
    std::lock_guard lock(mutex_);
    return photoBrowser_;
}

void ObtainImgAPITask::setPhotoBrowser(std::shared_ptr<OriginImageBrowser> browser) {
    std::lock_guard lock(mutex_);
    photoBrowser_ = std::move(browser);
}

OriginImageCallback ObtainImgAPITask::callbackSelector() const {
    std::lock_guard lock(mutex_);
    return callbackSelector_;
}

void ObtainImgAPITask::setCallbackSelector(OriginImageCallback callback) {
    std::lock_guard lock(mutex_);
    callbackSelector_ = std::move(callback);
}

namespace {

// The viewer is a screen: a reference that a fetch thread may hold last is given up on the main
// thread, where the screen's views are taken down.
void releaseOnMain(std::shared_ptr<OriginImageBrowser>& held) {
    if (!held) return;
    if (platform::RunLoop::isMainThread()) {
        held.reset();
        return;
    }
    // The empty closure exists to carry the reference: it is dropped with the closure on the main
    // loop.
    platform::RunLoop::main().post([last = std::move(held)] {});
}

// Performs the viewer's completion operation on the main thread, without waiting.
void obtainTaskPerformCallback(const OriginImageCallback& callback, const std::shared_ptr<OriginImageBrowser>& browser) {
    if (!callback || !browser) return;
    // The closure holds the viewer strongly, so it lives until the callback has run.
    platform::RunLoop::main().post([callback, browser] { callback(*browser); });
}

}  // namespace

void ObtainImgAPITask::clearReferences() {
    std::shared_ptr<OriginImageBrowser> browser;
    {
        std::lock_guard lock(mutex_);
        delegate_.reset();
        photo_.reset();
        // Moved out under the lock but released after it, because the viewer's teardown may run
        // right here and shouldn't do so with the mutex held.
        browser = std::move(photoBrowser_);
    }
    releaseOnMain(browser);
}

void ObtainImgAPITask::main() {
    const auto record = photo();
    auto browser = photoBrowser();
    const auto callback = callbackSelector();
    // Without a record there is nothing to fetch, yet the callback still runs so that the viewer
    // learns of the end.
    if (!record) {
        obtainTaskPerformCallback(callback, browser);
        clearReferences();
        releaseOnMain(browser);
        return;
    }
    auto self = shared_from_this();
    // The completion keeps the task and record alive but holds the viewer weakly. If the viewer
    // has gone, the record is given null and the callback is skipped.
    record->obtainImageWithTask(self, [self, record, weakBrowser = std::weak_ptr(browser), callback](bool success) {
        auto browser = weakBrowser.lock();
        record->showOriginPhotoWithPhotoBrowser(browser, success);
        obtainTaskPerformCallback(callback, browser);
        self->clearReferences();
        releaseOnMain(browser);
    });
    // This function's own copy could be the last one, so it too is given up through the main
    // thread.
    releaseOnMain(browser);
}

ObtainImgTaskManager& ObtainImgTaskManager::instance() {
    static auto* shared = new ObtainImgTaskManager();
    return *shared;
}

ObtainImgTaskManager::ObtainImgTaskManager() : queue_("ObtainImgTaskManager", 1) {}

void ObtainImgTaskManager::addOperation(const std::shared_ptr<ObtainImgAPITask>& task) {
    std::lock_guard lock(mutex_);
    queue_.cancelAllOperations();
    // A cancelled fetch that never started lets its record and viewer go, which would otherwise
    // hold each other through the record's running fetch.
    for (const auto& weak : held_)
        if (const auto old = weak.lock(); old && !old->isExecuting()) old->clearReferences();
    // Keeps just the tasks still executing; finished, destroyed and newly cleared ones leave the
    // list.
    std::erase_if(held_, [](const std::weak_ptr<ObtainImgAPITask>& weak) {
        const auto old = weak.lock();
        return !old || !old->isExecuting();
    });
    // A null task therefore serves as a plain cancel of everything queued.
    if (!task) return;
    held_.push_back(task);
    queue_.addOperation(task);
}
