// List thumbnail pre-loading: one loader per list screen. The screen gives the loader its files and
// visible window; the loader downloads the visible rows' thumbnails first and pre-loads the rest by
// network type (Wi-Fi: the whole list, from the top, skipping the window; cellular: one page from the
// last visible row), at most 2 downloads at once, into the local URL cache under the addresses
// local thumbnails look up. Cells ask the active loader for their file's data.
//
// The loader keeps its index and lists on its serial queue "ImageUrlPreLoadManagerQueue"; downloads
// run on an operation queue of width 2 (immediate tasks at normal priority, pre-loads at low). A
// download makes at most 3 attempts, 1 s apart; only a 2xx body over http or https is stored, and a
// cancelled download hands nothing on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/operation_queue.h"
#include "platform/foundation/value.h"

class CARespAlbumInfo;
class CARespFile;
namespace platform {
class DispatchQueue;
namespace http {
class Exchange;
}
}  // namespace platform

using PreLoadFileList = std::vector<std::shared_ptr<CARespFile>>;

// The window rules of one network type.
class LoadTaskStrategy {
public:
    virtual ~LoadTaskStrategy() = default;
    void setBeginPos(std::int64_t beginPos, std::int64_t endPos, std::int64_t pageSize);
    bool noChangeForBeginPos(std::int64_t beginPos, std::int64_t endPos, std::int64_t pageSize) const;
    virtual PreLoadFileList getSourceShouldLoadImmediate(const PreLoadFileList& source) const;
    virtual PreLoadFileList getSourceShouldPerLoad(const PreLoadFileList& source) const;

protected:
    std::int64_t beginPos_ = 0;
    std::int64_t endPos_ = 0;
    std::int64_t pageSize_ = 0;
};

// The visible rows, then everything before them and everything after them.
class ImageLoadTaskWifi : public LoadTaskStrategy {
public:
    PreLoadFileList getSourceShouldLoadImmediate(const PreLoadFileList& source) const override;
    PreLoadFileList getSourceShouldPerLoad(const PreLoadFileList& source) const override;
};

// The visible rows, then one page from the last visible row.
class ImageLoadTaskWwan : public LoadTaskStrategy {
public:
    PreLoadFileList getSourceShouldLoadImmediate(const PreLoadFileList& source) const override;
    PreLoadFileList getSourceShouldPerLoad(const PreLoadFileList& source) const override;
};

class UrlPreLoadTask;

class UrlPreLoadTaskDelegate {
public:
    virtual ~UrlPreLoadTaskDelegate() = default;
    virtual void urlPreloadTaskFinish(const std::shared_ptr<UrlPreLoadTask>& task) = 0;
};

// One thumbnail download.
class UrlPreLoadTask : public platform::Operation, public std::enable_shared_from_this<UrlPreLoadTask> {
public:
    using DataBlock = std::function<void(std::optional<platform::Data>)>;
    static constexpr int kMaxAttempts = 3;
    static constexpr double kRetryDelay = 1;

    UrlPreLoadTask(std::string loadUrl, std::string cacheUrl, std::weak_ptr<UrlPreLoadTaskDelegate> delegate);
    ~UrlPreLoadTask() override;

    const std::string& loadUrl() const { return loadUrl_; }
    const std::string& cacheUrl() const { return cacheUrl_; }
    // The block and the data are read and changed on the loader's queue only.
    DataBlock block;
    // The received data (or the cache's); none after a failure or a cancel.
    std::optional<platform::Data> getLoadData() const;
    // Stops the download; nothing is stored or handed on.
    void cancel();

protected:
    void main() override;

private:
    bool attempt();   // one GET; true when a body was stored
    bool waitRetry();   // false when cancelled meanwhile

    const std::string loadUrl_;
    const std::string cacheUrl_;
    const std::weak_ptr<UrlPreLoadTaskDelegate> taskDelegate_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::int64_t tryTimes_ = 0;
    bool stopped_ = false;
    std::shared_ptr<platform::http::Exchange> exchange_;
    std::optional<platform::Data> receivedata_;
};

class ImageUrlPreLoadManager : public UrlPreLoadTaskDelegate,
                               public std::enable_shared_from_this<ImageUrlPreLoadManager> {
public:
    using DataBlock = UrlPreLoadTask::DataBlock;
    static constexpr int kMaxRunning = 2;

    static std::shared_ptr<ImageUrlPreLoadManager> create();
    ~ImageUrlPreLoadManager() override;
    ImageUrlPreLoadManager(const ImageUrlPreLoadManager&) = delete;
    ImageUrlPreLoadManager& operator=(const ImageUrlPreLoadManager&) = delete;

    void resetImageSource(PreLoadFileList source, std::int64_t beginPos, std::int64_t endPos, std::int64_t pageSize);
    void updateImageSource(PreLoadFileList source, std::int64_t beginPos, std::int64_t endPos, std::int64_t pageSize);
    void updateBeginPos(std::int64_t beginPos, std::int64_t endPos, std::int64_t pageSize);
    // A cache hit answers on the calling thread; a download answers on the loader's queue. Every
    // block asked for an address gets the answer (a reused cell's may no longer show it).
    void getImageData(const std::shared_ptr<CARespFile>& file, DataBlock fininsBlock);
    void getAlbumInfoImageData(const std::shared_ptr<CARespAlbumInfo>& album, DataBlock fininsBlock);
    void cancelGetImageData(const std::shared_ptr<CARespFile>& file);
    void clearAll();
    void urlPreloadTaskFinish(const std::shared_ptr<UrlPreLoadTask>& task) override;

    // Waits until the queue has run what was handed to it (tests and shutdown).
    void syncQueue();

    // A file's load and cache address; none without a thumbnail address.
    static std::optional<std::pair<std::string, std::string>> addressesOf(const CARespFile& file);
    static std::optional<std::pair<std::string, std::string>> addressesOf(const CARespAlbumInfo& album);

private:
    ImageUrlPreLoadManager();
    void observeNetwork();

    // On the queue.
    enum class Kind { immediate, preload };
    std::shared_ptr<UrlPreLoadTask> makeTask(const std::optional<std::pair<std::string, std::string>>& addresses);
    void setWindow(std::int64_t beginPos, std::int64_t endPos, std::int64_t pageSize);
    void updateSource(const PreLoadFileList& source, std::int32_t networkStatus);
    void addTasks(const PreLoadFileList& files, Kind kind);
    void startTasks(Kind kind);
    void startWaiting();
    void clearAllLoadTask();
    void cancelAllTask();
    void dropWaiting();
    void askFor(const std::optional<std::pair<std::string, std::string>>& addresses, DataBlock block);

    std::shared_ptr<platform::DispatchQueue> workingQueue_;
    std::unique_ptr<platform::OperationQueue> operationQue_;
    std::unique_ptr<ImageLoadTaskWifi> wifiStrategy_;
    std::unique_ptr<ImageLoadTaskWwan> wwanStrategy_;
    PreLoadFileList sourceList_;
    std::map<std::string, std::shared_ptr<UrlPreLoadTask>> taskDict_;
    std::vector<std::shared_ptr<UrlPreLoadTask>> waitLoadTasks_;
    std::vector<std::shared_ptr<UrlPreLoadTask>> loadingTasks_;
    std::vector<std::shared_ptr<UrlPreLoadTask>> waitPreloadTasks_;
    std::vector<std::shared_ptr<UrlPreLoadTask>> preloadingTasks_;
    std::shared_ptr<platform::NotificationCenter::Token> networkToken_;
    bool stopped_ = false;
};

// The loaders of the list screens by key object, and the one of the list on screen. Main thread
// (sign-out clears it from its own thread).
class ImageUrlPreLoadCenter {
public:
    static ImageUrlPreLoadCenter& instance();
    std::shared_ptr<ImageUrlPreLoadManager> urlPreLoadManagerForKeyObject(const void* key, bool active);
    std::shared_ptr<ImageUrlPreLoadManager> currentActiveManager();
    void makeActive(bool active, const void* key);
    void clearUrlPreLoadManagerForKeyObject(const void* key);
    // Stops and drops every loader (sign-out).
    void clearAll();

private:
    ImageUrlPreLoadCenter() = default;
    std::mutex mutex_;
    std::map<const void*, std::shared_ptr<ImageUrlPreLoadManager>> urlPreloadManagerDict_;
    std::weak_ptr<ImageUrlPreLoadManager> activeManager_;
};
