// The photo record of the photo viewers: made from a cloud file record, it finds the screen image in
// the local caches before it loads the service's large thumbnail with progress; it refreshes its
// file record on request, reads an original already on the device, shows photo-library photos in an
// image view, and fetches the original on request (one fetch at a time on the shared fetch queue),
// downloading it through the download queues and waiting for the download, then shows it whole or,
// when it is huge, as tiles. Main thread, except where noted.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "platform/foundation/condition_lock.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/kits/photo_browser_photo.h"
#include "viewers/OriginImageBrowser.h"

class AsyncImageView;
class CARespFile;
class CloudAPIError;
class DownloadManager;
class DownloadObject;
class GetFileInfoProcessor;
class LocalThumbnailManager;
class ObtainImgAPITask;

namespace platform {
struct Error;
namespace http {
class AsyncGet;
struct Response;
}  // namespace http
}  // namespace platform

inline constexpr const char* GetFileInfoResNofication = "GetFileInfoResNofication";

class BrowserPhoto : public platform::kits::PhotoBrowserPhoto {
public:
    // Pixels from which an original is shown as tiles, and to which the downsized fetch scales.
    static constexpr double kPixelBudget = 30.0 * 1024 * 1024;
    // Pixels of the original read per band while downsizing.
    static constexpr double kSourceBandBudget = 10.0 * 1024 * 1024;
    static constexpr double kSeamOverlap = 2;
    static constexpr double kWebTimeout = 60;
    static constexpr const char* kLocalPhotoDeletedText = "本地相片已删除";
    static constexpr const char* kLibraryAccessDeniedText = "本地相册拒绝访问";
    static constexpr const char* kLocalPhotoErrorText = "打开本地相片出错";

    static std::shared_ptr<BrowserPhoto> photoWithFile(std::shared_ptr<CARespFile> file);
    static std::shared_ptr<BrowserPhoto> photoWithAssetURL(const std::string& url);
    explicit BrowserPhoto(std::shared_ptr<CARespFile> file);
    explicit BrowserPhoto(const std::string& assetURL);
    ~BrowserPhoto() override;

    std::string_view className() const override { return "BrowserPhoto"; }

    // --- Screen image.
    void performLoadUnderlyingImageAndNotify() override;
    void loadImageFromWeb(const std::string& url) override;
    void connectionDidReceiveResponse(const platform::http::Response& response);
    void connectionDidReceiveData(std::span<const std::uint8_t> bytes);
    void connectionDidFinishLoading(const platform::http::Response& response);
    void connectionDidFailWithError(const platform::Error& error);
    void resetConnection();
    // 1 JPEG, 2 PNG, 3 GIF by the first byte; 0 otherwise and for no bytes.
    static std::uint64_t typeForImageData(std::span<const std::uint8_t> bytes);

    // --- File information.
    void getFileInfo();
    // The callback runs on the API queue's thread.
    void getFileInfoWithCallback(std::function<void(std::shared_ptr<CARespFile>, const CloudAPIError&)> callback);
    void handleFileInfoResponse(std::shared_ptr<CARespFile> file, const std::optional<CloudAPIError>& error);
    void getFileInfoResponse(const void* task, std::shared_ptr<CARespFile> file, const CloudAPIError& error);

    bool isImageAvailable() const { return static_cast<bool>(image()); }
    std::string getPhotoUrl() const { return photoURL(); }

    // --- An original already on the device (the caller's thread).
    platform::Image originalImage();
    std::optional<platform::Data> originalImageData();
    platform::Image imageFromFavorited(bool scale);
    std::optional<platform::Data> getImageFromFavoritedData();
    std::optional<std::string> fileFromFavorited();
    platform::Image imageFromDownloadManager(const std::shared_ptr<DownloadManager>& queue, bool scale);
    std::optional<platform::Data> getImageFromDownloadData(const std::shared_ptr<DownloadManager>& queue);

    // --- A photo-library photo in an image view.
    static void showLocalAsset(const std::string& url, const std::shared_ptr<AsyncImageView>& imageView, bool preLoad,
                               const platform::Image& defaultImage, bool showThumbnail = false);

    // --- The original fetch.
    void obtainImageInBackgroundAndNotifyWithPhotoBrowser(const std::shared_ptr<OriginImageBrowser>& browser,
                                                          OriginImageCallback callback);
    // On the fetch queue's thread; `callback` gets the success flag there.
    void obtainImageWithTask(const std::shared_ptr<ObtainImgAPITask>& task, const std::function<void(bool)>& callback);
    void getOriginPhotoPathWithTask(const std::shared_ptr<ObtainImgAPITask>& task);
    void obtainOriginImageWithTask(const std::function<void(bool)>& callback);
    void obtainImageAndCutWithTask(const std::function<void(bool)>& callback);
    std::optional<std::string> imagePathFromDownloadManager(const std::shared_ptr<DownloadManager>& queue);
    void startDownload(const std::shared_ptr<DownloadManager>& queue, std::uint64_t index,
                       std::function<void(std::optional<std::vector<std::shared_ptr<DownloadObject>>>)> result);
    void downloadStateChanged(const platform::Notification& notification);
    void handleDownloadFinisheded();
    std::uint64_t showOriginType();
    bool shouldCutPhoto();
    void showOriginPhotoWithPhotoBrowser(const std::shared_ptr<OriginImageBrowser>& browser, bool success);
    void showOriginPhotoFailureWithPhotoBrowser(const std::shared_ptr<OriginImageBrowser>& browser);
    void cancelObtainImgTask();
    // The downsized fetch (any thread but the main one: it may wait for a download).
    platform::Image obtainImageWithTask(const std::shared_ptr<ObtainImgAPITask>& task);
    platform::Image imageFromDownloadManagerScaleTask(const std::shared_ptr<DownloadManager>& queue, bool scale,
                                                      const std::shared_ptr<ObtainImgAPITask>& task);
    static platform::Image scaleImageFile(const std::string& path, bool scale,
                                          const std::shared_ptr<ObtainImgAPITask>& task);

    // --- Fields.
    bool failureByUserCancel() const { return failureByUserCancel_; }
    void setFailureByUserCancel(bool value) { failureByUserCancel_ = value; }
    std::shared_ptr<CARespFile> photoFile() const;
    void setPhotoFile(std::shared_ptr<CARespFile> file);
    platform::ConditionLock& downloadCondition() { return downloadCondition_; }
    std::optional<std::string> originImagePath() const;
    void setOriginImagePath(std::optional<std::string> path);
    std::uint64_t picSuffix() const { return picSuffix_; }
    void setPicSuffix(std::uint64_t suffix) { picSuffix_ = suffix; }
    std::shared_ptr<DownloadObject> taskId() const;
    const void* getInfoTaskId() const { return getInfoTaskId_; }
    void setGetInfoTaskId(const void* task) { getInfoTaskId_ = task; }
    std::shared_ptr<AsyncImageView> asyImgView() const { return asyImgView_; }
    void setAsyImgView(std::shared_ptr<AsyncImageView> view) { asyImgView_ = std::move(view); }
    std::shared_ptr<ObtainImgAPITask> obtainImgTask() const;
    void setObtainImgTask(std::shared_ptr<ObtainImgAPITask> task);
    const std::optional<platform::Data>& receivedata() const { return receivedata_; }
    const std::string& cacheURL() const { return cacheURL_; }
    std::shared_ptr<platform::http::AsyncGet> connection() const { return connection_; }
    void setConnection(std::shared_ptr<platform::http::AsyncGet> connection);
    std::int64_t fileSize() const { return fileSize_; }
    std::shared_ptr<GetFileInfoProcessor> getFileInfoProcessor();
    std::shared_ptr<LocalThumbnailManager> locThumbManager();

private:
    platform::Image thumbnailImage(std::span<const std::uint8_t> bytes) const;
    std::int64_t fileIdOrZero() const;
    // Downloads the file and waits for the download to end (no wait when nothing was queued).
    void downloadAndWait();
    // Ends the wait of the fetch (under the condition's lock).
    void releaseDownloadWait();
    std::optional<std::string> finishedDownloadPath(const std::shared_ptr<DownloadManager>& queue);

    std::atomic<bool> failureByUserCancel_{false};
    mutable std::mutex fieldsMutex_;   // guards the records shared with the fetch thread
    std::shared_ptr<CARespFile> photoFile_;
    platform::ConditionLock downloadCondition_;
    bool downloadEnded_ = false;   // under downloadCondition_
    std::optional<std::string> originImagePath_;
    std::atomic<std::uint64_t> picSuffix_{0};
    std::atomic<std::uint64_t> showOriginType_{0};
    std::shared_ptr<DownloadObject> taskId_;
    const void* getInfoTaskId_ = nullptr;
    std::shared_ptr<AsyncImageView> asyImgView_;
    std::shared_ptr<ObtainImgAPITask> obtainImgTask_;
    std::optional<platform::Data> receivedata_;
    std::string cacheURL_;
    std::shared_ptr<platform::http::AsyncGet> connection_;
    std::int64_t fileSize_ = 0;
    bool receivedStatusOk_ = false;
    std::shared_ptr<GetFileInfoProcessor> getFileInfoProcessor_;
    std::shared_ptr<LocalThumbnailManager> locThumbManager_;
    std::shared_ptr<platform::NotificationCenter::Token> downloadToken_;
};
