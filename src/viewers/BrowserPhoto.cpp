/*
 * Finds, downloads and prepares the pictures of one photo, which is either a cloud file record or
 * a photo-library URL. The screen image comes from local storage, the URL cache or a web request
 * whose callbacks gather the bytes. The original is looked up among kept-offline files and
 * finished downloads; failing that, the fetching thread starts a download and sleeps on
 * downloadCondition_ until a notification or callback releases it. The path found then decides
 * between decoding whole and cutting into tiles, so it must be stored before showOriginType can
 * answer. The file, path and task fields are guarded by fieldsMutex_.
 */
#include "viewers/BrowserPhoto.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAListTasks.h"
#include "CloudAPI/Classes/CARespFile.h"
#include "CloudAPI/Classes/CloudAPIError.h"
#include "CmnLib/LocalURLCache.h"
#include "CmnLib/ObjectHelpers.h"
#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/widgets/AsyncImageView.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "files/GetFileInfoProcessor.h"
#include "platform/device/device.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/context.h"
#include "platform/graphics/image_header.h"
#include "platform/net/http_get.h"
#include "platform/ui/network_activity.h"
#include "platform/ui/toast_overlay.h"
#include "platform/ui/window.h"
#include "storage/FavoritedFileCache.h"
#include "storage/LocalThumbnailManager.h"
#include "storage/Util.h"
#include "transfer/engine/DownloadManager.h"
#include "transfer/engine/FavoriteDownloadManager.h"
#include "transfer/engine/GeneralDownloadManager.h"
#include "transfer/hub/TransferListManager.h"
#include "viewers/LargeImageManager.h"
#include "viewers/ObtainImgTaskManager.h"

namespace {

std::shared_ptr<platform::fs::MappedFile> browserPhotoMapped(const std::string& path) {
    return std::const_pointer_cast<platform::fs::MappedFile>(dataWithContentsOfReallyMappedFile(path));
}

// An empty image stands for both failures, a file that cannot be mapped and bytes that do not
// decode; callers test the image and cannot tell the two apart.
platform::Image browserPhotoImageOfFile(const std::string& path) {
    const auto mapped = browserPhotoMapped(path);
    return mapped ? platform::Image::decode(std::span(mapped->bytes(), mapped->size())) : platform::Image();
}

// The bytes are copied out, so the result does not depend on the mapping staying alive. No value
// means the file could not be mapped.
std::optional<platform::Data> browserPhotoBytesOfFile(const std::string& path) {
    const auto mapped = browserPhotoMapped(path);
    if (!mapped) return std::nullopt;
    return platform::Data(mapped->bytes(), mapped->bytes() + mapped->size());
}

// Prefers the current queue and falls back to the one the transfer list holds. The result can be
// null, and both callers check for that.
std::shared_ptr<FavoriteDownloadManager> browserPhotoFavoriteQueue() {
    if (auto current = FavoriteDownloadManager::current()) return current;
    return TransferListManager::instance().favoriteDownloadManager();
}

void browserPhotoToast(const std::string& text) {
    platform::ui::ToastOverlay::makeToast(std::static_pointer_cast<platform::ui::View>(Util::mainWindow()), text, 1,
                                         "bottom");
}

}  // namespace

// --- Creation.

std::shared_ptr<BrowserPhoto> BrowserPhoto::photoWithFile(std::shared_ptr<CARespFile> file) {
    return std::make_shared<BrowserPhoto>(std::move(file));
}

std::shared_ptr<BrowserPhoto> BrowserPhoto::photoWithAssetURL(const std::string& url) {
    return std::make_shared<BrowserPhoto>(url);
}

BrowserPhoto::BrowserPhoto(std::shared_ptr<CARespFile> file) : photoFile_(std::move(file)) {}

BrowserPhoto::BrowserPhoto(const std::string& assetURL) : PhotoBrowserPhoto(assetURL) {}

BrowserPhoto::~BrowserPhoto() { resetConnection(); }

// Returns its own reference taken under the lock, so the record stays alive for the caller even if
// setPhotoFile replaces it meanwhile. Take it once per method and use that copy, as the methods
// below do.
std::shared_ptr<CARespFile> BrowserPhoto::photoFile() const {
    std::lock_guard lock(fieldsMutex_);
    return photoFile_;
}

void BrowserPhoto::setPhotoFile(std::shared_ptr<CARespFile> file) {
    std::lock_guard lock(fieldsMutex_);
    photoFile_ = std::move(file);
}

std::optional<std::string> BrowserPhoto::originImagePath() const {
    std::lock_guard lock(fieldsMutex_);
    return originImagePath_;
}

void BrowserPhoto::setOriginImagePath(std::optional<std::string> path) {
    std::lock_guard lock(fieldsMutex_);
    originImagePath_ = std::move(path);
}

std::shared_ptr<DownloadObject> BrowserPhoto::taskId() const {
    std::lock_guard lock(fieldsMutex_);
    return taskId_;
}

std::shared_ptr<ObtainImgAPITask> BrowserPhoto::obtainImgTask() const {
    std::lock_guard lock(fieldsMutex_);
    return obtainImgTask_;
}

void BrowserPhoto::setObtainImgTask(std::shared_ptr<ObtainImgAPITask> task) {
    std::lock_guard lock(fieldsMutex_);
    obtainImgTask_ = std::move(task);
}

// Replacing a request cancels the old one first, so two downloads do not both append to
// receivedata_. Passing the connection already held does not cancel it.
void BrowserPhoto::setConnection(std::shared_ptr<platform::http::AsyncGet> connection) {
    if (connection_ && connection_ != connection) connection_->cancel();
    connection_ = std::move(connection);
}

// Made on first use and then kept, so both forms of the file information request go through the
// same processor.
std::shared_ptr<GetFileInfoProcessor> BrowserPhoto::getFileInfoProcessor() {
    if (!getFileInfoProcessor_) getFileInfoProcessor_ = std::make_shared<GetFileInfoProcessor>();
    return getFileInfoProcessor_;
}

std::shared_ptr<LocalThumbnailManager> BrowserPhoto::locThumbManager() {
    if (!locThumbManager_) locThumbManager_ = std::make_shared<LocalThumbnailManager>();
    return locThumbManager_;
}

// Zero stands for a photo with no file record, such as one made from a library URL; the cache and
// queue lookups below are then made with id 0.
std::int64_t BrowserPhoto::fileIdOrZero() const {
    const auto file = photoFile();
    return file ? file->fileId : 0;
}

// --- Screen image.

void BrowserPhoto::performLoadUnderlyingImageAndNotify() {
    // With a file record, local storage is asked first. A full local image is taken as it is; a
    // thumbnail or nothing at all makes the photo point at the 600 picture, or at the large one
    // when that URL is empty. The base load runs last in either case, because it works from the
    // image or URL set just before it.
    const auto file = photoFile();
    if (!file) {
        performBaseLoad();
        return;
    }
    std::weak_ptr<BrowserPhoto> weak = std::static_pointer_cast<BrowserPhoto>(shared_from_this());
    auto strong = std::static_pointer_cast<BrowserPhoto>(shared_from_this());
    // The lookup's answer is moved to the main loop before the photo is changed. The strong
    // reference keeps the photo alive until the base load has been called.
    locThumbManager()->getLocalImageWithFlag(file, [weak, strong, file](platform::Image image, bool isThumbnail) {
        platform::RunLoop::main().post([weak, strong, file, image, isThumbnail] {
            if (const auto photo = weak.lock()) {
                if (image && !isThumbnail) {
                    photo->setImage(image);
                } else {
                    photo->setPhotoURL(APIUtil::isEmptyStr(file->icon600maxUrl) ? file->iconLargeUrl
                                                                                : file->icon600maxUrl);
                }
            }
            strong->performBaseLoad();
        });
    });
}

// The service's thumbnail of a photo keeps the photo's stored pixels: it is turned upright by the
// orientation the file record's media attributes give, as the lists turn theirs.
platform::Image BrowserPhoto::thumbnailImage(std::span<const std::uint8_t> bytes) const {
    // Bytes that do not decode give an empty image, and a photo without a file record has no media
    // attributes to read an angle from, so both are returned unturned.
    const platform::Image image = platform::Image::decode(bytes);
    const auto file = photoFile();
    if (!image || !file) return image;
    return UIUtil::rotateImgWithAngleOriImg(RemoteImageView::rotationOf(file->mediaAttr), image);
}

// A cached picture completes the load before this returns, with no request made. Otherwise the
// four callbacks carry the rest; they hold the photo weakly, so a running request does not keep a
// dismissed photo alive.
void BrowserPhoto::loadImageFromWeb(const std::string& url) {
    if (const auto cached = LocalURLCache::sharedLocalURLCache().cachedDataWithURL(url)) {
        picSuffix_ = typeForImageData(*cached);
        setUnderlyingImage(thumbnailImage(*cached));
        imageLoadingComplete();
        return;
    }
    // Remembered for connectionDidFinishLoading, which stores the bytes under this key.
    // resetConnection clears it.
    cacheURL_ = url;
    platform::http::Request request;
    request.url = url;
    request.timeoutSeconds = kWebTimeout;
    std::weak_ptr<BrowserPhoto> weak = std::static_pointer_cast<BrowserPhoto>(shared_from_this());
    platform::http::AsyncGet::Callbacks callbacks;
    callbacks.onResponse = [weak](const platform::http::Response& response) {
        if (const auto photo = weak.lock()) photo->connectionDidReceiveResponse(response);
    };
    callbacks.onData = [weak](std::span<const std::uint8_t> chunk) {
        if (const auto photo = weak.lock()) photo->connectionDidReceiveData(chunk);
    };
    callbacks.onFinish = [weak](const platform::http::Response& response) {
        if (const auto photo = weak.lock()) photo->connectionDidFinishLoading(response);
    };
    callbacks.onFail = [weak](const platform::Error& error) {
        if (const auto photo = weak.lock()) photo->connectionDidFailWithError(error);
    };
    setConnection(platform::http::AsyncGet::start(std::move(request), std::move(callbacks)));
}

void BrowserPhoto::connectionDidReceiveResponse(const platform::http::Response& response) {
    platform::ui::NetworkActivityIndicator::setVisible(true);
    // Starts from an empty buffer on each response, so bytes of an earlier response on the same
    // connection are not mixed with the new ones.
    receivedata_.emplace();
    receivedata_->reserve(2048);
    // Zero means the length is unknown, and connectionDidReceiveData then posts no progress. With
    // a length of 2048, for example, the first 512 bytes post 0.25.
    fileSize_ = response.expectedLength > 0 ? response.expectedLength : 0;
    receivedStatusOk_ = response.status >= 200 && response.status < 300;
}

void BrowserPhoto::connectionDidReceiveData(std::span<const std::uint8_t> bytes) {
    if (!receivedata_) receivedata_.emplace();
    receivedata_->insert(receivedata_->end(), bytes.begin(), bytes.end());
    if (fileSize_ > 0)
        postProgress(static_cast<float>(receivedata_->size()) / static_cast<float>(fileSize_));
}

void BrowserPhoto::connectionDidFinishLoading(const platform::http::Response& response) {
    platform::ui::NetworkActivityIndicator::setVisible(false);
    const platform::Data bytes = receivedata_.value_or(platform::Data{});
    const platform::Image image = thumbnailImage(bytes);
    // Only a picture answered with success is kept: an error page cached once would be shown for good.
    const bool ok = receivedStatusOk_ && response.status >= 200 && response.status < 300 && image;
    if (ok) {
        LocalURLCache::sharedLocalURLCache().cacheDataWithURL(bytes, cacheURL_);
        setUnderlyingImage(image);
        picSuffix_ = typeForImageData(bytes);
    }
    // Must follow the block above: it clears cacheURL_, the key the bytes are cached under, and
    // receivedStatusOk_. Completion is reported even when no image was set, so whoever waits for
    // the load is not left hanging.
    resetConnection();
    imageLoadingComplete();
}

void BrowserPhoto::connectionDidFailWithError(const platform::Error&) {
    platform::ui::NetworkActivityIndicator::setVisible(false);
    resetConnection();
    imageLoadingComplete();
}

// Ends the request and forgets everything gathered for it, so the next load starts clean. It can
// be called with no request running, as the destructor and a cancel may do.
void BrowserPhoto::resetConnection() {
    if (connection_) {
        connection_->cancel();
        connection_.reset();
    }
    receivedata_.reset();
    cacheURL_.clear();
    fileSize_ = 0;
    receivedStatusOk_ = false;
}

// Judges by the first byte alone; empty data and other first bytes give 0. The result is kept in
// picSuffix_, where showOriginType looks for 3 to keep such a picture from being cut.
std::uint64_t BrowserPhoto::typeForImageData(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return 0;
    switch (bytes[0]) {
        case 0xFF: return 1;
        case 0x89: return 2;
        case 0x47: return 3;
        default: return 0;
    }
}

// --- File information.

void BrowserPhoto::getFileInfo() {
    std::weak_ptr<BrowserPhoto> weak = std::static_pointer_cast<BrowserPhoto>(shared_from_this());
    getFileInfoProcessor()->requestGetFileInfo(fileIdOrZero(), 0, 1,
                                               [weak](const std::shared_ptr<CARespFile>& file, const CloudAPIError& error) {
                                                   if (const auto photo = weak.lock())
                                                       photo->handleFileInfoResponse(file, error);
                                               });
}

void BrowserPhoto::getFileInfoWithCallback(std::function<void(std::shared_ptr<CARespFile>, const CloudAPIError&)> callback) {
    getFileInfoProcessor()->requestGetFileInfo(
        fileIdOrZero(), 0, 1, [callback](const std::shared_ptr<CARespFile>& file, const CloudAPIError& error) {
            if (callback) callback(file, error);
        });
}

void BrowserPhoto::handleFileInfoResponse(std::shared_ptr<CARespFile> file, const std::optional<CloudAPIError>& error) {
    // The answer is announced from the main loop. FileValue is left out when no record came, so
    // observers must test for the key.
    platform::RunLoop::main().post([file, error] {
        platform::Dictionary dic;
        if (file) dic.set("FileValue", platform::Value(std::static_pointer_cast<platform::Object>(file)));
        // The error travels as its domain, code and user information.
        if (error)
            dic.set("FileError", platform::Dictionary{{"domain", error->domain},
                                                      {"code", error->code},
                                                      {"userInfo", error->userInfo}});
        Util::postInMainThreadWithDic(platform::Dictionary{{"POSTNAME", GetFileInfoResNofication}, {"POSTDIC", dic}});
    });
}

void BrowserPhoto::getFileInfoResponse(const void* task, std::shared_ptr<CARespFile> file, const CloudAPIError& error) {
    // Accepts only the answer of the request remembered in getInfoTaskId_; a null task never
    // matches, even when no request is remembered.
    if (task && task == getInfoTaskId_) handleFileInfoResponse(std::move(file), error);
}

// --- An original on the device.

std::optional<std::string> BrowserPhoto::fileFromFavorited() {
    // A cache entry whose file is gone from disk counts as no entry, which lets callers go on to
    // the download queue.
    const auto path = FavoritedFileCache::currentCache().cachePathForFileId(fileIdOrZero());
    if (!path || !platform::fs::exists(*path)) return std::nullopt;
    return path;
}

platform::Image BrowserPhoto::imageFromFavorited(bool) {
    const auto path = fileFromFavorited();
    return path ? browserPhotoImageOfFile(*path) : platform::Image();
}

std::optional<platform::Data> BrowserPhoto::getImageFromFavoritedData() {
    const auto path = fileFromFavorited();
    return path ? browserPhotoBytesOfFile(*path) : std::nullopt;
}

// The path of a finished download, state 1, whose file is still on disk. A finished task whose
// file has disappeared is removed from the queue as a side effect, so it is not found again by the
// next lookup. Tasks in other states are left alone.
std::optional<std::string> BrowserPhoto::finishedDownloadPath(const std::shared_ptr<DownloadManager>& queue) {
    if (!queue) return std::nullopt;
    const auto task = queue->GetDownloadTaskByFileId(fileIdOrZero());
    if (!task || task->state() != 1) return std::nullopt;
    const auto path = task->getFilePath();
    if (path && platform::fs::exists(*path)) return path;
    queue->RemoveDownload(task);
    return std::nullopt;
}

platform::Image BrowserPhoto::imageFromDownloadManager(const std::shared_ptr<DownloadManager>& queue, bool) {
    const auto path = finishedDownloadPath(queue);
    if (!path) return {};
    platform::Image image = browserPhotoImageOfFile(*path);
    // The file exists but is no picture, so its task is dropped from the queue; otherwise every
    // later lookup would find the same unreadable file.
    if (!image) queue->RemoveDownload(queue->GetDownloadTaskByFileId(fileIdOrZero()));
    return image;
}

std::optional<platform::Data> BrowserPhoto::getImageFromDownloadData(const std::shared_ptr<DownloadManager>& queue) {
    const auto path = finishedDownloadPath(queue);
    if (!path) return std::nullopt;
    auto bytes = browserPhotoBytesOfFile(*path);
    if (!bytes) queue->RemoveDownload(queue->GetDownloadTaskByFileId(fileIdOrZero()));
    return bytes;
}

// Looks only at what is already on the device, kept-offline files before finished downloads, and
// starts no download. An empty image means neither had a readable original.
platform::Image BrowserPhoto::originalImage() {
    if (auto image = imageFromFavorited(false)) return image;
    return imageFromDownloadManager(GeneralDownloadManager::instance(), false);
}

std::optional<platform::Data> BrowserPhoto::originalImageData() {
    if (auto bytes = getImageFromFavoritedData()) return bytes;
    return getImageFromDownloadData(GeneralDownloadManager::instance());
}

// --- A photo-library photo in an image view.

void BrowserPhoto::showLocalAsset(const std::string& url, const std::shared_ptr<AsyncImageView>& imageView, bool preLoad,
                                  const platform::Image& defaultImage, bool showThumbnail) {
    if (url.empty() || !imageView) return;
    auto library = std::make_shared<platform::PhotoLibrary>();
    // The callbacks capture the library object to keep it alive until the answer comes, since
    // nothing else holds it.
    library->assetForURL(
        url,
        [library, url, imageView, preLoad, defaultImage, showThumbnail](std::shared_ptr<const platform::Asset> asset) {
            // The thumbnail is taken here, while the asset is at hand; the main loop receives only
            // the image and whether an asset was found.
            platform::Image thumbnail = asset && showThumbnail ? asset->aspectRatioThumbnail() : platform::Image();
            platform::RunLoop::main().post([url, imageView, preLoad, defaultImage, showThumbnail, found = asset != nullptr,
                                            thumbnail] {
                // The default image replaces a photo that no longer exists. A preload stays
                // silent, so the user gets no message about a photo not yet looked at.
                if (!found) {
                    imageView->setImage(defaultImage);
                    if (!preLoad) browserPhotoToast(kLocalPhotoDeletedText);
                } else if (showThumbnail) {
                    imageView->setImage(thumbnail);
                } else {
                    imageView->loadImageFromURLWithCacheURLShowLoading(url, url, false);
                }
            });
        },
        [library, imageView, preLoad, defaultImage](const platform::Error& error) {
            // Refused access is told apart from other failures by domain and code together, as a
            // code has meaning only within its domain.
            const bool denied = error.domain == platform::kAssetsLibraryErrorDomain &&
                                error.code == platform::kAssetsLibraryAccessUserDeniedError;
            platform::RunLoop::main().post([imageView, preLoad, defaultImage, denied] {
                imageView->setImage(defaultImage);
                if (!preLoad) browserPhotoToast(denied ? kLibraryAccessDeniedText : kLocalPhotoErrorText);
            });
        });
}

// --- The original fetch.

void BrowserPhoto::obtainImageInBackgroundAndNotifyWithPhotoBrowser(const std::shared_ptr<OriginImageBrowser>& browser,
                                                                    OriginImageCallback callback) {
    const std::string url = photoURL();
    // A library photo needs no download: it is shown in the image view at once, if there is one,
    // and the method ends without a task and without calling the callback.
    if (!photoFile() && url.starts_with("assets-library:")) {
        if (asyImgView_) showLocalAsset(url, asyImgView_, false, {});
        return;
    }
    // One fetch at a time: a request made while an uncancelled task is held is dropped, along with
    // its callback. A cancelled task does not block a new one.
    if (const auto running = obtainImgTask(); running && !running->isCancelled()) return;
    auto task = std::make_shared<ObtainImgAPITask>();
    auto self = std::static_pointer_cast<BrowserPhoto>(shared_from_this());
    // Stored before the task is queued. The fetch clears this field when it has looked for the
    // path; stored afterwards, a task that had already ended could stay here and block later
    // requests.
    setObtainImgTask(task);
    task->setDelegate(self);
    task->setPhoto(self);
    task->setPhotoBrowser(browser);
    task->setCallbackSelector(std::move(callback));
    ObtainImgTaskManager::instance().addOperation(task);
}

void BrowserPhoto::obtainImageWithTask(const std::shared_ptr<ObtainImgAPITask>& task,
                                       const std::function<void(bool)>& callback) {
    // A cancel that came before the fetch started still counts as the user's.
    if (!task || !task->isCancelled()) failureByUserCancel_ = false;
    // Must come first, because showOriginType gives 0 until the path is stored. If no path was
    // found, the type stays 0 and the whole-image branch reports false through the callback.
    getOriginPhotoPathWithTask(task);
    if (showOriginType() == 2)
        obtainImageAndCutWithTask(callback);
    else
        obtainOriginImageWithTask(callback);
}

// Tries the remembered path, the kept-offline file and the finished download, and only then
// downloads. That last step blocks the calling thread, which must not be the main one: some of the
// calls that end the wait are posted to the main loop. A task already cancelled skips the
// download, and the path may end up empty.
void BrowserPhoto::getOriginPhotoPathWithTask(const std::shared_ptr<ObtainImgAPITask>& task) {
    std::optional<std::string> path = originImagePath();
    if (!path) path = fileFromFavorited();
    const auto general = GeneralDownloadManager::instance();
    if (!path) path = imagePathFromDownloadManager(general);
    if (!path && !(task && task->isCancelled())) {
        downloadAndWait();
        path = imagePathFromDownloadManager(general);
    }
    setOriginImagePath(path);
    // Clears the held task whether or not a path was found, so that the photo can be requested
    // again.
    setObtainImgTask(nullptr);
}

std::optional<std::string> BrowserPhoto::imagePathFromDownloadManager(const std::shared_ptr<DownloadManager>& queue) {
    // Follows where handleDownloadFinisheded leaves the file: off tablets a finished download
    // moves to the kept-offline queue, so its cache is asked, while on a tablet it stays in the
    // given queue.
    if (!platform::Device::isTablet()) return FavoritedFileCache::currentCache().cachePathForFileId(fileIdOrZero());
    return finishedDownloadPath(queue);
}

void BrowserPhoto::startDownload(const std::shared_ptr<DownloadManager>& queue, std::uint64_t index,
                                 std::function<void(std::optional<std::vector<std::shared_ptr<DownloadObject>>>)> result) {
    // A file that already has a kept-offline copy on record is sent to the kept-offline queue
    // whatever general queue was asked for. With no queue to use, the callback still runs, with no
    // value, so a waiting caller learns that nothing will come.
    std::shared_ptr<DownloadManager> target = queue;
    if (!std::dynamic_pointer_cast<FavoriteDownloadManager>(queue) &&
        FavoritedFileCache::currentCache().hasCacheForFileId(fileIdOrZero()))
        target = browserPhotoFavoriteQueue();
    if (!target) {
        if (result) result(std::nullopt);
        return;
    }
    target->InsertDownload(photoFile(), index, std::move(result));
}

// The flag is set under the same lock the waiter holds when it tests it. A release that comes
// before the wait begins is therefore still seen, where a bare signal would be lost.
void BrowserPhoto::releaseDownloadWait() {
    downloadCondition_.lock();
    downloadEnded_ = true;
    downloadCondition_.signal();
    downloadCondition_.unlock();
}

void BrowserPhoto::downloadAndWait() {
    downloadCondition_.lock();
    // Reset under the lock and before anything is started, so a release left over from an earlier
    // download cannot end this wait.
    downloadEnded_ = false;
    std::weak_ptr<BrowserPhoto> weak = std::static_pointer_cast<BrowserPhoto>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    // Both observers are registered before the download starts, so a change that comes quickly is
    // not missed. They hold the photo weakly and are removed once the wait is over.
    auto stateToken = center.observe(DMDownloadStateChangedNotification, nullptr, [weak](const platform::Notification& n) {
        if (const auto photo = weak.lock()) photo->downloadStateChanged(n);
    });
    // A stop for lack of space names no task: the state of the awaited task tells.
    auto errorToken = center.observe(DMDownloadErrorNotification, nullptr, [weak](const platform::Notification&) {
        if (const auto photo = weak.lock())
            if (const auto task = photo->taskId(); task && task->state() == 7) photo->releaseDownloadWait();
    });
    const std::thread::id fetchThread = std::this_thread::get_id();
    // Shared with the callback, which may run on another thread and may outlive this call. It
    // turns false only when the callback reports, on this very thread, that nothing was queued;
    // the loop below then does not wait at all.
    auto queued = std::make_shared<std::atomic<bool>>(true);
    startDownload(GeneralDownloadManager::instance(), 0,
                  [weak, fetchThread, queued](std::optional<std::vector<std::shared_ptr<DownloadObject>>> tasks) {
                      if (!tasks || tasks->empty()) {
                          // Answered at once on this thread (nothing was queued): no wait. Elsewhere the
                          // waiting fetch is released.
                          if (std::this_thread::get_id() == fetchThread) {
                              *queued = false;
                          } else if (const auto photo = weak.lock()) {
                              photo->releaseDownloadWait();
                          }
                          return;
                      }
                      const auto photo = weak.lock();
                      if (!photo) return;
                      const auto task = tasks->front();
                      {
                          std::lock_guard lock(photo->fieldsMutex_);
                          photo->taskId_ = task;
                      }
                      // A download that ended before its task was known sends nothing more.
                      const auto state = task->state();
                      if (state == 5 || state == 6 || state == 7) photo->releaseDownloadWait();
                      // Finishing may have to move the task to another queue before the wait can
                      // end, so it is passed to the main loop instead of releasing the wait here.
                      if (state == 1) platform::RunLoop::main().post([photo] { photo->handleDownloadFinisheded(); });
                  });
    while (*queued && !downloadEnded_) downloadCondition_.wait();
    center.remove(stateToken);
    center.remove(errorToken);
    downloadCondition_.unlock();
}

void BrowserPhoto::downloadStateChanged(const platform::Notification& notification) {
    const auto task = taskId();
    // Every download's changes arrive here; only those of this photo's task, compared by address,
    // count. Until the task is known all are ignored, and the state check in downloadAndWait
    // covers that gap.
    if (!task || notification.object != task.get()) return;
    const auto state = notification.userInfo.at(DMDownloadStateKey).toInt();
    // States 5, 6 and 7 end the wait with no finished file, and the lookup that follows decides
    // what was obtained. State 1 goes through the move to the kept-offline queue first.
    if (state == 5 || state == 6 || state == 7)
        releaseDownloadWait();
    else if (state == 1)
        handleDownloadFinisheded();
}

void BrowserPhoto::handleDownloadFinisheded() {
    // On a tablet the file stays in the general queue, where imagePathFromDownloadManager looks
    // for it, so there is nothing to move.
    if (platform::Device::isTablet()) {
        releaseDownloadWait();
        return;
    }
    const auto general = GeneralDownloadManager::instance();
    const auto task = general->GetDownloadTaskByFileId(fileIdOrZero());
    const auto favorite = browserPhotoFavoriteQueue();
    bool listed = false;
    if (task) {
        // The finished list is shared, so it is read under the transfer list's own lock, which is
        // let go before the wait is released or any queue is changed.
        std::lock_guard lock(TransferListManager::instance().lock());
        for (const auto& finished : TransferListManager::instance().finishedDownloadList())
            if (finished == task) listed = true;
    }
    if (!task || listed || !favorite) {
        // Nothing moves to the kept-offline queue: the wait ends here.
        releaseDownloadWait();
        return;
    }
    std::weak_ptr<BrowserPhoto> weak = std::static_pointer_cast<BrowserPhoto>(shared_from_this());
    // The wait goes on until the kept-offline queue reports the task added, because the path is
    // then looked up in that queue's cache. Released earlier, the fetching thread could look
    // before the entry is there.
    favorite->addObjToDownloadListCompelete(task, [weak](DownloadObjectList) {
        platform::RunLoop::main().post([weak] {
            if (const auto photo = weak.lock()) photo->releaseDownloadWait();
        });
    });
    general->RemoveDownloadWithNoStop(task);
}

// Decodes the whole original and makes it both the photo's image and its underlying one. A missing
// path or an undecodable file leaves both as they were and reports false.
void BrowserPhoto::obtainOriginImageWithTask(const std::function<void(bool)>& callback) {
    const auto path = originImagePath();
    bool made = false;
    if (path) {
        platform::Image image = browserPhotoImageOfFile(*path);
        if (image) {
            setImage(image);
            setUnderlyingImage(image);
            made = true;
        }
    }
    if (callback) callback(made);
}

void BrowserPhoto::obtainImageAndCutWithTask(const std::function<void(bool)>& callback) {
    bool result = false;
    if (originImagePath()) {
        auto self = std::static_pointer_cast<BrowserPhoto>(shared_from_this());
        auto& tiler = LargeImageManager::instance();
        // Tiles from an earlier cut are used again; the cutting runs only when the check finds
        // none. The photo's image is not set on this path, as the browser shows the tiles.
        result = tiler.checkIsCutWithPhoto(self) || tiler.cutWithPhoto(self);
    }
    if (callback) callback(result);
}

// Gives 1 for an original shown whole, 2 for one shown as tiles and 0 while no path is known. Zero
// is not stored, so the question is asked anew once the path has arrived; 1 and 2 are kept and the
// header is read only once.
std::uint64_t BrowserPhoto::showOriginType() {
    if (const auto stored = showOriginType_.load(); stored != 0) return stored;
    if (!originImagePath()) return 0;
    const std::uint64_t type = picSuffix_ == 3 ? 1 : (shouldCutPhoto() ? 2 : 1);
    showOriginType_ = type;
    return type;
}

bool BrowserPhoto::shouldCutPhoto() {
    const auto path = originImagePath();
    if (!path) return false;
    // The header tells the bitmap's size: the whole original is not decoded for the decision.
    const auto header = platform::readImageHeaderOfFile(*path);
    if (!header) return false;
    // The pixel budget over the original's pixel count. An original of twice the budget gives 0.5
    // and is cut, one of half the budget gives 2 and is shown whole, and one of exactly the budget
    // gives 1 and is cut.
    const float ratio = static_cast<float>(kPixelBudget) /
                        (static_cast<float>(header->pixelWidth) * static_cast<float>(header->pixelHeight));
    return ratio <= 1.0f;
}

void BrowserPhoto::showOriginPhotoWithPhotoBrowser(const std::shared_ptr<OriginImageBrowser>& browser, bool success) {
    auto self = std::static_pointer_cast<BrowserPhoto>(shared_from_this());
    if (!success) {
        showOriginPhotoFailureWithPhotoBrowser(browser);
        return;
    }
    // Tiles are shown by the browser itself, so without one nothing happens. A whole original is
    // already set on the photo, and the ordinary load on the main loop announces it.
    if (showOriginType() == 2) {
        if (browser) platform::RunLoop::main().post([browser, self] { browser->showOriginPhotoByCut(self); });
        return;
    }
    platform::RunLoop::main().post([self] { self->loadUnderlyingImageAndNotify(); });
}

void BrowserPhoto::showOriginPhotoFailureWithPhotoBrowser(const std::shared_ptr<OriginImageBrowser>& browser) {
    // Reading the flag also clears it, so one cancel silences one failure and a later real failure
    // is shown again.
    if (failureByUserCancel_.exchange(false)) return;
    auto self = std::static_pointer_cast<BrowserPhoto>(shared_from_this());
    if (browser) platform::RunLoop::main().post([browser, self] { browser->showOriginPhotoFailure(self); });
}

void BrowserPhoto::cancelObtainImgTask() {
    // Raised before the task is cancelled, because the fetching thread may report its failure at
    // once and must find the flag already set.
    failureByUserCancel_ = true;
    if (const auto task = obtainImgTask()) task->cancel();
    setObtainImgTask(nullptr);
    if (const auto task = taskId()) {
        GeneralDownloadManager::instance()->RemoveDownload(task);
        task->RemoveDownload();
    }
    resetConnection();
}

// --- The downsized fetch.

platform::Image BrowserPhoto::obtainImageWithTask(const std::shared_ptr<ObtainImgAPITask>& task) {
    // An image already held is returned without any lookup. Otherwise a kept-offline file is
    // decoded at full size, while a download is scaled down to the pixel budget; a cancelled task
    // does not start a download.
    if (!image()) {
        const auto general = GeneralDownloadManager::instance();
        platform::Image found = imageFromFavorited(false);
        if (!found) found = imageFromDownloadManagerScaleTask(general, true, task);
        if (!found && !(task && task->isCancelled())) {
            downloadAndWait();
            found = imageFromDownloadManagerScaleTask(general, true, task);
        }
        if (found) setImage(found);
    }
    setObtainImgTask(nullptr);
    return image();
}

platform::Image BrowserPhoto::imageFromDownloadManagerScaleTask(const std::shared_ptr<DownloadManager>& queue, bool scale,
                                                                const std::shared_ptr<ObtainImgAPITask>& task) {
    const auto path = finishedDownloadPath(queue);
    if (!path) return {};
    platform::Image image = scale ? scaleImageFile(*path, scale, task) : browserPhotoImageOfFile(*path);
    // A cancelled scaling also gives an empty image although the file is good, so the download is
    // dropped only when the task was not cancelled.
    if (!image && !(task && task->isCancelled())) queue->RemoveDownload(queue->GetDownloadTaskByFileId(fileIdOrZero()));
    return image;
}

platform::Image BrowserPhoto::scaleImageFile(const std::string& path, bool, const std::shared_ptr<ObtainImgAPITask>& task) {
    const platform::Image source = browserPhotoImageOfFile(path);
    if (!source) {
        std::fprintf(stderr, "input image not found!\n");
        return {};
    }
    const int W = source.pixelWidth(), H = source.pixelHeight();
    // The ratio of pixel counts is applied to each side. With a budget of 12,000,000, an 8000 x
    // 6000 source gives 0.25 and becomes 2000 x 1500. A source below the budget is returned
    // untouched.
    const float scale = static_cast<float>(kPixelBudget) / (static_cast<float>(W) * static_cast<float>(H));
    if (scale > 1) return source;
    const int w = static_cast<int>(static_cast<float>(W) * scale);
    const int h = static_cast<int>(static_cast<float>(H) * scale);
    const auto mirror = static_cast<platform::ImageOrientation>(
        UIUtil::getMirrorOrientation(static_cast<std::int64_t>(source.orientation())));
    std::fprintf(stderr, "downsizing %d x %d to %d x %d\n", W, H, w, h);
    // A very narrow source can round down to nothing: a width of 2 at a scale of 0.25 gives 0, and
    // no context can be made for that.
    if (w <= 0 || h <= 0) {
        std::fprintf(stderr, "failed to allocate space for the output image!\n");
        return {};
    }
    platform::GraphicsContext context(platform::Size{static_cast<double>(w), static_cast<double>(h)}, 1);
    // Drawn flipped vertically; the mirrored orientation shows the result upright.
    context.translate(0, h);
    context.scaleBy(1, -1);
    // W and H count stored pixels, so the bands are cut with the orientation set to Up; the
    // source's own orientation comes back, mirrored, only on the finished image.
    const platform::Image stored = source.withOrientation(platform::ImageOrientation::Up).withScale(1);
    // The source is drawn in strips of as many rows as the band budget allows at this width, at
    // least one. With H = 1000 and a band of 300 there are four strips, starting at 0, 300, 600
    // and 900.
    const int band = std::max(1, static_cast<int>(kSourceBandBudget / W));
    const int overlap = static_cast<int>(H * (kSeamOverlap / h));
    const int bands = H / band + (H % band != 0 ? 1 : 0);
    for (int i = 0; i < bands && !(task && task->isCancelled()); ++i) {
        const int y = i * band;
        // Each strip reaches into the next by the overlap, so no gap shows at the seam; the last
        // is cut at the image's end. With an overlap of 8 the strips above are 308, 308, 308 and
        // 100 rows high.
        const int height = std::min(band + overlap, H - y);
        const platform::Image piece = stored.cropped(platform::Rect(0, y, W, height));
        context.drawImage(piece, platform::Rect(0, y * static_cast<double>(scale), w, height * static_cast<double>(scale)));
    }
    platform::Image result = context.makeImage();
    if (!result) {
        std::fprintf(stderr, "destImageRef is null.\n");
        return {};
    }
    // A cancel during the loop leaves the lower strips undrawn, so the partial picture is thrown
    // away.
    if (task && task->isCancelled()) return {};
    return result.withScale(1).withOrientation(mirror);
}
