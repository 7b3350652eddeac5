// The image view for pictures on a server or in the photo library. A load shows the copy in the
// shared disk cache (LocalURLCache, keyed by the cache URL) at once; otherwise it downloads the
// picture with a plain GET, caches the bytes that are a picture and shows it, optionally with a
// spinner while it waits. A failed download is tried again twice, 1 s apart. "assets-library"
// addresses are read from the photo library and never downloaded nor cached. Pictures are turned
// by the orientation text the cloud service reports for photos.
//
// Used on the main thread; a load may also start on another thread with a run loop (the download's
// events arrive there), every change of the view then moving to the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "platform/foundation/value.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/ui/activity_indicator.h"
#include "platform/ui/image_view.h"

namespace platform {
class Timer;
struct Error;
namespace http {
class AsyncGet;
}
}  // namespace platform

class RemoteImageViewDelegate {
public:
    virtual ~RemoteImageViewDelegate() = default;
    // Both optional: the view calls each only when its implements...() answers true.
    virtual bool implementsDidFinishLoadImage() const { return false; }
    virtual void DidFinishLoadImage() {}
    virtual bool implementsDidFinishLoadImageWithURL() const { return false; }
    virtual void DidFinishLoadImageWithURL(const std::string& cacheURL) { (void)cacheURL; }
};

class RemoteImageView : public platform::ui::ImageView {
public:
    // Seconds between a failed download and the next attempt.
    static constexpr double kRetryDelay = 1.0;
    // Idle time-out of a download.
    static constexpr double kTimeoutSeconds = 60;
    // Attempts of one load: the first and two retries.
    static constexpr int kMaxTries = 3;
    // Downloads and photo-library files larger than this are no picture.
    static constexpr std::int64_t kMaxPictureBytes = 32 * 1024 * 1024;
    static constexpr const char* kAssetsLibraryScheme = "assets-library";

    RemoteImageView();
    explicit RemoteImageView(const platform::Rect& frame);
    ~RemoteImageView() override;

    // A view from an interface description: the attempt count restarts and the URL is forgotten.
    void awakeFromNib();

    // Loads; an empty cache URL means none (the image URL then keys the cache). The forms taking a
    // cache URL store it first when it differs from the view's; loadImageFromURLShowLoading keeps
    // the cache URL the view holds.
    void loadImageFromURL(const std::string& url);
    void loadImageFromURLWithCacheURL(const std::string& url, const std::string& cacheURL);
    void loadImageFromURLWithCacheURLShowLoading(const std::string& url, const std::string& cacheURL, bool showLoading);
    void loadImageFromURLWithCacheURLShowLoadingWithDefaultColor(const std::string& url, const std::string& cacheURL,
                                                                 bool showLoading, platform::Color color);
    void loadImageFromURLShowLoading(const std::string& url, bool showLoading);
    using MediaDic = std::optional<platform::Dictionary>;
    // The orientation text of media attributes: their "exif" dictionary's "Orientation" entry.
    static std::optional<std::string> rotationOf(const MediaDic& mediaDic);
    // The same after taking the orientation text from the media attributes' "exif" / "Orientation".
    void loadImageFromURLMediaDic(const std::string& url, const MediaDic& mediaDic);
    void loadImageFromURLWithCacheURLMediaDic(const std::string& url, const std::string& cacheURL,
                                              const MediaDic& mediaDic);
    void loadImageFromURLShowLoadingMediaDic(const std::string& url, bool showLoading, const MediaDic& mediaDic);
    void loadImageFromURLWithCacheURLShowLoadingMediaDic(const std::string& url, const std::string& cacheURL,
                                                         bool showLoading, const MediaDic& mediaDic);
    void loadImageFromURLWithCacheURLShowLoadingWithDefaultColorMediaDic(const std::string& url,
                                                                         const std::string& cacheURL, bool showLoading,
                                                                         platform::Color color, const MediaDic& mediaDic);
    // Decodes and shows the bytes (turned by the orientation text); no cache, no delegate.
    void loadImageFromData(std::span<const std::uint8_t> bytes);

    // The spinner's style, kept from the default grey one.
    void setActivityIndictoryStyle(platform::ui::ActivityIndicatorViewStyle style);
    // Shows the picture, or with none the spinner. Any thread (moves to the main thread).
    void loadImage(const platform::Image& picture);
    // Shows the picture; nothing with none. Any thread (moves to the main thread).
    void showImage(const platform::Image& picture);
    // setImage (inherited) also stops the spinner and cancels a running download.

    // Schedules tryAgainMethod() after kRetryDelay on the current run loop.
    void tryAgain();
    // The retry step: another attempt while the load has attempts left, else the spinner stops.
    void tryAgainMethod();
    // Reads an "assets-library" address from the photo library; false for any other address.
    bool loadCurAssetImage(bool showLoading);

    std::optional<std::string> rotateValue() const;
    void setRotateValue(std::optional<std::string> rotation);
    // With none set, the current URL becomes the cache URL on reading.
    std::string cacheURL();
    void setCacheURL(const std::string& cacheURL);
    std::shared_ptr<RemoteImageViewDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<RemoteImageViewDelegate>& delegate);
    const std::shared_ptr<platform::ui::ActivityIndicatorView>& aiView() const { return aiView_; }
    std::string url() const;
    int tryTimes() const;
    // The download under way (or cancelled and not yet released); none otherwise.
    std::shared_ptr<platform::http::AsyncGet> connection() const;

private:
    static void installSetImageHook();
    // The core load; a retry keeps counting attempts, any other load starts counting again.
    void startLoad(const std::string& url, bool showLoading, bool retry);
    void startDownload(const std::string& url, std::uint64_t generation);
    void didReceiveData(std::uint64_t generation, std::span<const std::uint8_t> chunk);
    void didFinishLoading(std::uint64_t generation, int status);
    void didFailWithError(std::uint64_t generation);
    void didSetImage();
    void notifyDelegate(const std::string& cacheURL);
    // Runs `change` on the main thread unless a later load has started by then.
    void changeOnMain(std::uint64_t generation, std::function<void(RemoteImageView&)> change);
    bool isCurrent(std::uint64_t generation) const;
    void stopSpinner();
    std::string cacheURLLocked();
    void setMediaRotation(const MediaDic& mediaDic);

    mutable std::mutex mutex_;   // guards the load state below, which a load on another thread shares
    int tryTimes_ = 0;
    std::string url_;
    std::string cacheURL_;
    std::shared_ptr<platform::http::AsyncGet> connection_;
    std::optional<platform::Data> receivedata_;
    std::optional<std::string> rotateValue_;
    std::weak_ptr<RemoteImageViewDelegate> delegate_;
    std::shared_ptr<platform::Timer> retryTimer_;
    std::uint64_t generation_ = 0;   // raised by every load

    // Main thread only.
    std::shared_ptr<platform::ui::ActivityIndicatorView> aiView_;
    platform::ui::ActivityIndicatorViewStyle indicatoryStyle_ = platform::ui::ActivityIndicatorViewStyle::WhiteLarge;
    bool indicatoryNoDefaultStyle_ = false;
};
