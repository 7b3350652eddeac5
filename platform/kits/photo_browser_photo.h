// The photo record of the photo browser base: what a page of the browser shows. A record holds a
// stored image (given up front) or a photo address, loads its display image once asked
// (loadUnderlyingImageAndNotify) and announces the end of the load on the next turn of the run loop
// (kPhotoLoadingDidEndNotification, object: the record). Subclasses replace the loading step or the
// web loader; the base loads "assets-library" addresses from the photo library, "file" addresses
// from disk and other addresses with a plain GET. Main thread, except where noted.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/object.h"
#include "platform/foundation/value.h"
#include "platform/graphics/image.h"

namespace platform::http {
class AsyncGet;
}

namespace platform::kits {

inline constexpr const char* kPhotoLoadingDidEndNotification = "PhotoBrowserPhotoLoadingDidEndNotification";
// Object: the record; user info: "progress" (a fraction) and "photo" (the record).
inline constexpr const char* kPhotoProgressNotification = "PhotoBrowserPhotoProgressNotification";

class PhotoBrowserPhoto : public Object, public std::enable_shared_from_this<PhotoBrowserPhoto> {
public:
    PhotoBrowserPhoto() = default;
    explicit PhotoBrowserPhoto(Image image);
    explicit PhotoBrowserPhoto(std::string photoURL);
    ~PhotoBrowserPhoto() override;

    // Any thread.
    Image image() const;
    void setImage(Image image);
    std::string photoURL() const;
    void setPhotoURL(std::string url);
    Image underlyingImage() const;
    void setUnderlyingImage(Image image);
    bool loadingInProgress() const;

    // The loading entry, unless a load is under way: with a display image it announces the end at
    // once, else it runs the loading step.
    void loadUnderlyingImageAndNotify();
    // Drops the display image (a later load runs again).
    void unloadUnderlyingImage();
    // The loading step; the base step by default.
    virtual void performLoadUnderlyingImageAndNotify();
    // The stored image, else the photo address by its scheme, else the end at once.
    void performBaseLoad();
    virtual void loadImageFromLibrary(const std::string& url);
    virtual void loadImageFromFile(const std::string& url);
    virtual void loadImageFromWeb(const std::string& url);
    // Clears the loading flag and posts the loading-ended notification on the next run-loop turn.
    void imageLoadingComplete();
    // Posts the loading-progress notification with the fraction.
    void postProgress(float progress);

private:
    mutable std::mutex mutex_;   // guards the fields below
    Image image_;
    std::string photoURL_;
    Image underlyingImage_;
    bool loadingInProgress_ = false;
    std::shared_ptr<http::AsyncGet> webLoad_;
};

}  // namespace platform::kits
