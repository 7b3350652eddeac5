/*
 * Loads the image of one photo from memory, the photo library, a file or the web, and announces
 * the end of the load by a notification. loadUnderlyingImageAndNotify lets one load run at a time,
 * performBaseLoad picks the source, and each route finishes in imageLoadingComplete. Success is
 * not reported as such: observers check whether underlyingImage is set. The mutex guards the
 * fields and is released before other methods that lock it are called.
 */
#include "platform/kits/photo_browser_photo.h"

#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/net/http_get.h"

namespace platform::kits {

PhotoBrowserPhoto::PhotoBrowserPhoto(Image image) : image_(std::move(image)) {}

PhotoBrowserPhoto::PhotoBrowserPhoto(std::string photoURL) : photoURL_(std::move(photoURL)) {}

// Stops a web load that nobody is waiting for; its callbacks hold weak pointers, so they do not
// keep the photo alive.
PhotoBrowserPhoto::~PhotoBrowserPhoto() {
    if (webLoad_) webLoad_->cancel();
}

Image PhotoBrowserPhoto::image() const {
    std::lock_guard lock(mutex_);
    return image_;
}

void PhotoBrowserPhoto::setImage(Image image) {
    std::lock_guard lock(mutex_);
    image_ = std::move(image);
}

std::string PhotoBrowserPhoto::photoURL() const {
    std::lock_guard lock(mutex_);
    return photoURL_;
}

void PhotoBrowserPhoto::setPhotoURL(std::string url) {
    std::lock_guard lock(mutex_);
    photoURL_ = std::move(url);
}

Image PhotoBrowserPhoto::underlyingImage() const {
    std::lock_guard lock(mutex_);
    return underlyingImage_;
}

void PhotoBrowserPhoto::setUnderlyingImage(Image image) {
    std::lock_guard lock(mutex_);
    underlyingImage_ = std::move(image);
}

bool PhotoBrowserPhoto::loadingInProgress() const {
    std::lock_guard lock(mutex_);
    return loadingInProgress_;
}

void PhotoBrowserPhoto::loadUnderlyingImageAndNotify() {
    bool loaded = false;
    {
        // The flag is tested and set under one lock, so two callers cannot both start a load. The
        // lock ends before the calls below because they take it again.
        std::lock_guard lock(mutex_);
        if (loadingInProgress_) return;
        loadingInProgress_ = true;
        loaded = static_cast<bool>(underlyingImage_);
    }
    // An image already present is still announced, so the caller gets its notification either way.
    if (loaded)
        imageLoadingComplete();
    else
        performLoadUnderlyingImageAndNotify();
}

// Drops only the loaded image; the stored image and the URL remain, so a later load can bring it
// back.
void PhotoBrowserPhoto::unloadUnderlyingImage() {
    std::lock_guard lock(mutex_);
    loadingInProgress_ = false;
    underlyingImage_ = {};
}

void PhotoBrowserPhoto::performLoadUnderlyingImageAndNotify() { performBaseLoad(); }

// A stored image wins over the URL. Every route, including an empty URL, has to reach
// imageLoadingComplete, or loadingInProgress_ would stay set and later requests would return at
// once.
void PhotoBrowserPhoto::performBaseLoad() {
    const Image stored = image();
    if (stored) {
        setUnderlyingImage(stored);
        imageLoadingComplete();
        return;
    }
    const std::string url = photoURL();
    if (url.empty()) {
        imageLoadingComplete();
        return;
    }
    const auto colon = url.find(':');
    const std::string scheme = colon == std::string::npos ? std::string() : text::lowercase(url.substr(0, colon));
    if (scheme == "assets-library")
        loadImageFromLibrary(url);
    else if (scheme == "file")
        loadImageFromFile(url);
    else
        loadImageFromWeb(url);
}

void PhotoBrowserPhoto::loadImageFromLibrary(const std::string& url) {
    std::weak_ptr<PhotoBrowserPhoto> weak = weak_from_this();
    PhotoLibrary library;
    library.assetForURL(
        url,
        [weak](std::shared_ptr<const Asset> asset) {
            // A missing asset or representation gives an empty image, which observers see as a
            // failed load.
            Image full = asset && asset->defaultRepresentation ? Image::fromFile(asset->defaultRepresentation->path) : Image();
            RunLoop::main().post([weak, full] {
                if (const auto photo = weak.lock()) {
                    photo->setUnderlyingImage(full);
                    photo->imageLoadingComplete();
                }
            });
        },
        [weak](const Error&) {
            RunLoop::main().post([weak] {
                if (const auto photo = weak.lock()) photo->imageLoadingComplete();
            });
        });
}

void PhotoBrowserPhoto::loadImageFromFile(const std::string& url) {
    std::string path = url.substr(url.find(':') + 1);
    if (path.starts_with("//")) path = path.substr(2);
    path = text::percentDecode(path).value_or(path);
    setUnderlyingImage(Image::fromFile(path));
    imageLoadingComplete();
}

void PhotoBrowserPhoto::loadImageFromWeb(const std::string& url) {
    // The buffer is shared by the data and finish callbacks and lives as long as they do.
    auto received = std::make_shared<Data>();
    std::weak_ptr<PhotoBrowserPhoto> weak = weak_from_this();
    http::Request request;
    request.url = url;
    http::AsyncGet::Callbacks callbacks;
    callbacks.onData = [received](std::span<const std::uint8_t> chunk) {
        received->insert(received->end(), chunk.begin(), chunk.end());
    };
    callbacks.onFinish = [weak, received](const http::Response& response) {
        if (const auto photo = weak.lock()) {
            // Another status leaves the image unset, so an error page is not decoded as a photo.
            if (response.status >= 200 && response.status < 300) photo->setUnderlyingImage(Image::decode(*received));
            photo->imageLoadingComplete();
        }
    };
    callbacks.onFail = [weak](const Error&) {
        if (const auto photo = weak.lock()) photo->imageLoadingComplete();
    };
    auto load = http::AsyncGet::start(std::move(request), std::move(callbacks));
    // Locked only after the start, since the callbacks take the same mutex; the handle is kept for
    // the destructor to cancel.
    std::lock_guard lock(mutex_);
    webLoad_ = std::move(load);
}

void PhotoBrowserPhoto::imageLoadingComplete() {
    {
        std::lock_guard lock(mutex_);
        // Cleared before the notification, so an observer can ask for a new load straight away.
        loadingInProgress_ = false;
    }
    // The strong pointer keeps the photo alive until the posted block runs, as the notification
    // carries only a raw one. Posting also lets the caller of the load return before observers
    // react.
    auto self = shared_from_this();
    RunLoop::main().post([self] {
        NotificationCenter::defaultCenter().post(kPhotoLoadingDidEndNotification, self.get());
    });
}

// Posts directly on the calling thread, unlike the end of a load, and adds an owning reference to
// the photo beside the raw pointer.
void PhotoBrowserPhoto::postProgress(float progress) {
    auto self = shared_from_this();
    NotificationCenter::defaultCenter().post(kPhotoProgressNotification, this,
                                             Dictionary{{"progress", Value(static_cast<double>(progress))},
                                                        {"photo", Value(std::static_pointer_cast<Object>(self))}});
}

}  // namespace platform::kits
