// The queue of original-image fetches (one running at a time; a new fetch cancels every fetch the
// queue holds) and the fetch task that runs one record's fetch and reports its end to the viewer.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/operation_queue.h"
#include "viewers/OriginImageBrowser.h"

class BrowserPhoto;

class ObtainImgAPITask : public platform::Operation, public std::enable_shared_from_this<ObtainImgAPITask> {
public:
    // Queue priority normal, thread priority 0.5.
    ObtainImgAPITask();

    std::shared_ptr<BrowserPhoto> delegate() const;
    void setDelegate(std::shared_ptr<BrowserPhoto> delegate);
    std::shared_ptr<BrowserPhoto> photo() const;
    void setPhoto(std::shared_ptr<BrowserPhoto> photo);
    std::shared_ptr<OriginImageBrowser> photoBrowser() const;
    void setPhotoBrowser(std::shared_ptr<OriginImageBrowser> browser);
    OriginImageCallback callbackSelector() const;
    void setCallbackSelector(OriginImageCallback callback);
    // Lets the record, the viewer and the callback go.
    void clearReferences();

protected:
    void main() override;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<BrowserPhoto> delegate_;
    std::shared_ptr<BrowserPhoto> photo_;
    std::shared_ptr<OriginImageBrowser> photoBrowser_;
    OriginImageCallback callbackSelector_;
};

class ObtainImgTaskManager {
public:
    static ObtainImgTaskManager& instance();
    ObtainImgTaskManager();

    // Cancels every fetch the queue holds, then adds `task`. Any thread.
    void addOperation(const std::shared_ptr<ObtainImgAPITask>& task);
    std::size_t operationCount() const { return queue_.operationCount(); }
    int maxConcurrentOperationCount() const { return queue_.maxConcurrentOperationCount(); }

private:
    platform::OperationQueue queue_;
    std::mutex mutex_;
    std::vector<std::weak_ptr<ObtainImgAPITask>> held_;
};
