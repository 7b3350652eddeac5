/*
 * Every load runs through startLoad, which raises a generation number, drops the previous download
 * and tries the disk cache, then the photo library, then the network. Download events and
 * photo-library answers carry the generation they were started under, so those of an older load
 * are ignored. Results reach the view by changeOnMain, loadImage or showImage and end in setImage,
 * whose hook stops the spinner and cancels what is still downloading. A transport failure goes
 * through tryAgain and tryAgainMethod back to startLoad. The mutex guards the load state and must
 * be free whenever setImage is called, as the hook takes it.
 */
#include "UI/CommonUI/widgets/RemoteImageView.h"

#include <cstdio>

#include "CmnLib/LocalURLCache.h"
#include "CmnLib/UIUtil.h"
#include "platform/device/photo_library.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/interceptors.h"
#include "platform/foundation/object.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/net/http_get.h"

CV_REGISTER_CLASS(RemoteImageView, "RemoteImageView", "UIImageView");

namespace {

// Room reserved when the first chunk arrives; the buffer still grows past it, so this is no limit
// on the picture's size.
constexpr std::size_t kReceiveCapacity = 2048;

bool isAssetsLibraryURL(const std::string& url) {
    const auto colon = url.find(':');
    return colon != std::string::npos &&
           platform::text::lowercase(url.substr(0, colon)) == RemoteImageView::kAssetsLibraryScheme;
}

// The picture of a photo-library asset: a video's thumbnail, else the decoded file.
platform::Image remoteAssetPicture(const std::shared_ptr<const platform::Asset>& asset) {
    if (!asset) return {};
    if (asset->type == platform::Asset::Type::Video) return asset->aspectRatioThumbnail();
    const auto& representation = asset->defaultRepresentation;
    // A file of exactly kMaxPictureBytes (33,554,432 bytes) is still read; one byte more gives an
    // empty picture. The test comes before the buffer is allocated, so a wrong or huge size never
    // reaches the allocation.
    if (!representation || representation->size <= 0 || representation->size > RemoteImageView::kMaxPictureBytes)
        return {};
    platform::Data bytes(static_cast<std::size_t>(representation->size));
    // Cut to the count really read, so that a short read does not leave zero bytes at the end for
    // the decoder.
    bytes.resize(representation->getBytes(bytes, 0));
    return bytes.empty() ? platform::Image() : platform::Image::decode(bytes);
}

}  // namespace

RemoteImageView::RemoteImageView() : RemoteImageView(platform::Rect{}) {}

// The other constructor delegates here, so the hook is in place before any view of this class can
// be given a picture.
RemoteImageView::RemoteImageView(const platform::Rect& frame) : ImageView(frame) { installSetImageHook(); }

// The view's own setImage: the platform setter, then the spinner stops and a running download is
// cancelled. Installed once, for this class and its subclasses.
void RemoteImageView::installSetImageHook() {
    static std::once_flag once;
    std::call_once(once, [] {
        platform::Interceptors::install<void(platform::ui::ImageView&, const platform::Image&)>(
            "RemoteImageView", "UIImageView::setImage", platform::Interceptors::Scope::ClassAndSubclasses,
            [](platform::ui::ImageView& view, const platform::Image& image, const auto& next) {
                // The platform setter runs first, so didSetImage finds the new picture already in
                // the view. The cast is needed because the hook receives the base type.
                next(view, image);
                if (auto* remote = dynamic_cast<RemoteImageView*>(&view)) remote->didSetImage();
            });
    });
}

// Download callbacks hold the view weakly and do not keep it from reaching this point. A retry
// that is waiting does hold it, see tryAgain.
RemoteImageView::~RemoteImageView() {
    if (connection_) connection_->cancel();
    if (retryTimer_) retryTimer_->invalidate();
}

// The cache URL and the orientation text are left as they are.
void RemoteImageView::awakeFromNib() {
    std::lock_guard lock(mutex_);
    tryTimes_ = 0;
    url_.clear();
}

// --- Loads

void RemoteImageView::loadImageFromURL(const std::string& url) { loadImageFromURLWithCacheURLShowLoading(url, {}, false); }

void RemoteImageView::loadImageFromURLWithCacheURL(const std::string& url, const std::string& cacheURL) {
    loadImageFromURLWithCacheURLShowLoading(url, cacheURL, false);
}

void RemoteImageView::loadImageFromURLWithCacheURLShowLoading(const std::string& url, const std::string& cacheURL,
                                                              bool showLoading) {
    {
        std::lock_guard lock(mutex_);
        // An empty cache URL clears the stored one, and startLoad then fills it with the image
        // URL. After a load of A under key K, loadImageFromURL(B) therefore looks up B, not K.
        if (cacheURL != cacheURL_) cacheURL_ = cacheURL;
    }
    startLoad(url, showLoading, false);
}

void RemoteImageView::loadImageFromURLWithCacheURLShowLoadingWithDefaultColor(const std::string& url,
                                                                              const std::string& cacheURL,
                                                                              bool showLoading, platform::Color color) {
    setBackgroundColor(color);
    loadImageFromURLWithCacheURLShowLoading(url, cacheURL, showLoading);
}

void RemoteImageView::loadImageFromURLShowLoading(const std::string& url, bool showLoading) {
    startLoad(url, showLoading, false);
}

// Gives nothing when there are no attributes or no "exif" dictionary in them.
std::optional<std::string> RemoteImageView::rotationOf(const MediaDic& mediaDic) {
    if (mediaDic)
        if (const auto* exif = mediaDic->at("exif").asDictionary()) return exif->at("Orientation").asText();
    return std::nullopt;
}

// Must come before the load starts, because startLoad copies the orientation text for a cached
// picture. Attributes without an orientation clear the text left by an earlier picture.
void RemoteImageView::setMediaRotation(const MediaDic& mediaDic) { setRotateValue(rotationOf(mediaDic)); }

void RemoteImageView::loadImageFromURLMediaDic(const std::string& url, const MediaDic& mediaDic) {
    setMediaRotation(mediaDic);
    loadImageFromURL(url);
}

void RemoteImageView::loadImageFromURLWithCacheURLMediaDic(const std::string& url, const std::string& cacheURL,
                                                           const MediaDic& mediaDic) {
    setMediaRotation(mediaDic);
    loadImageFromURLWithCacheURL(url, cacheURL);
}

void RemoteImageView::loadImageFromURLShowLoadingMediaDic(const std::string& url, bool showLoading,
                                                          const MediaDic& mediaDic) {
    setMediaRotation(mediaDic);
    loadImageFromURLShowLoading(url, showLoading);
}

void RemoteImageView::loadImageFromURLWithCacheURLShowLoadingMediaDic(const std::string& url,
                                                                      const std::string& cacheURL, bool showLoading,
                                                                      const MediaDic& mediaDic) {
    setMediaRotation(mediaDic);
    loadImageFromURLWithCacheURLShowLoading(url, cacheURL, showLoading);
}

void RemoteImageView::loadImageFromURLWithCacheURLShowLoadingWithDefaultColorMediaDic(
    const std::string& url, const std::string& cacheURL, bool showLoading, platform::Color color,
    const MediaDic& mediaDic) {
    setMediaRotation(mediaDic);
    loadImageFromURLWithCacheURLShowLoadingWithDefaultColor(url, cacheURL, showLoading, color);
}

// Starts no new generation. A download still running is cancelled by the setImage hook, and its
// later finish is then ignored by isCurrent.
void RemoteImageView::loadImageFromData(std::span<const std::uint8_t> bytes) {
    platform::Image picture = platform::Image::decode(bytes);
    if (const auto rotation = rotateValue()) picture = UIUtil::rotateImgWithAngleOriImg(*rotation, picture);
    setImage(picture);
}

// All state is changed in one locked block and copied to locals; the cache, the decoder and the
// view are then used without the lock. The order matters: cached copy, photo library, spinner or
// nothing, download.
void RemoteImageView::startLoad(const std::string& url, bool showLoading, bool retry) {
    std::shared_ptr<platform::http::AsyncGet> running;
    std::shared_ptr<platform::Timer> pendingRetry;
    std::string cacheKey;
    std::optional<std::string> rotation;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (url != url_) url_ = url;
        // Moving the pointer out leaves connection_ empty, so late events of the old download fail
        // the connection test as well as the generation test.
        running = std::move(connection_);
        receivedata_.reset();
        // Only a retry counts on; a new load (a reused cell's next picture) has all its attempts.
        tryTimes_ = retry ? tryTimes_ + 1 : 1;
        // A retry has no timer to take over: tryAgainMethod has already released the one that
        // fired.
        if (!retry) pendingRetry = std::move(retryTimer_);
        cacheKey = cacheURLLocked();
        rotation = rotateValue_;
        // From here on, changes posted for earlier loads are dropped by changeOnMain.
        generation = ++generation_;
    }
    if (running) running->cancel();
    if (pendingRetry) pendingRetry->invalidate();

    platform::Image picture;
    bool fromCache = false;
    if (!cacheKey.empty()) {
        auto& cache = LocalURLCache::sharedLocalURLCache();
        // An entry that cannot be read is set aside by the cache; one that is no picture would stand
        // for ever (the cache never overwrites): it is set aside too, so that the download below is
        // cached.
        if (const auto bytes = cache.cachedDataWithURL(cacheKey)) {
            picture = platform::Image::decode(*bytes);
            if (!picture) platform::fs::setAsideDamaged(cache.cachedFileWithURL(cacheKey), "image cache", "not a picture");
        }
    }
    if (picture) {
        fromCache = true;
        // The cache holds the bytes as downloaded, not turned, so the rotation is applied on each
        // read.
        if (rotation) picture = UIUtil::rotateImgWithAngleOriImg(*rotation, picture);
        notifyDelegate(cacheKey);
    }
    // A photo-library address ends here; its picture arrives later through the library's callback.
    if (!picture && loadCurAssetImage(showLoading)) return;
    // With no picture yet, loadImage starts the spinner, while showImage does nothing and the
    // previous picture stays until the new one arrives.
    if (showLoading) loadImage(picture);
    else showImage(picture);
    if (fromCache || url.empty()) return;
    startDownload(url, generation);
}

// The view must be owned by a shared_ptr, as shared_from_this() needs it. The callbacks hold it
// weakly, so a download does not keep a discarded view alive.
void RemoteImageView::startDownload(const std::string& url, std::uint64_t generation) {
    const std::weak_ptr<RemoteImageView> weak = std::static_pointer_cast<RemoteImageView>(shared_from_this());
    platform::http::Request request{.url = url, .timeoutSeconds = kTimeoutSeconds, .maxBodyBytes = kMaxPictureBytes};
    auto get = platform::http::AsyncGet::start(
        std::move(request),
        {
            .onData = [weak, generation](std::span<const std::uint8_t> chunk) {
                if (const auto self = weak.lock()) self->didReceiveData(generation, chunk);
            },
            .onFinish = [weak, generation](const platform::http::Response& response) {
                if (const auto self = weak.lock()) self->didFinishLoading(generation, response.status);
            },
            .onFail = [weak, generation](const platform::Error&) {
                if (const auto self = weak.lock()) self->didFailWithError(generation);
            },
        });
    std::lock_guard lock(mutex_);
    // Another thread may have begun a newer load while this request was being started. Its
    // connection must not be overwritten, so the outdated request is cancelled instead.
    if (generation == generation_) connection_ = std::move(get);
    else get->cancel();
}

// The cancelled test is needed besides the generation: didSetImage cancels the download but leaves
// connection_ set and the generation unchanged.
bool RemoteImageView::isCurrent(std::uint64_t generation) const {
    std::lock_guard lock(mutex_);
    return generation == generation_ && connection_ && !connection_->isCancelled();
}

void RemoteImageView::didReceiveData(std::uint64_t generation, std::span<const std::uint8_t> chunk) {
    std::lock_guard lock(mutex_);
    if (generation != generation_ || !connection_) return;
    if (!receivedata_) {
        receivedata_.emplace();
        receivedata_->reserve(kReceiveCapacity);
    }
    receivedata_->insert(receivedata_->end(), chunk.begin(), chunk.end());
}

// Reached for every HTTP answer, so a 404 is not retried; only a transport failure leads to
// tryAgain.
void RemoteImageView::didFinishLoading(std::uint64_t generation, int status) {
    if (!isCurrent(generation)) return;
    platform::Data bytes;
    std::string cacheKey;
    std::optional<std::string> rotation;
    {
        std::lock_guard lock(mutex_);
        // With no chunk received, bytes stays empty and goes on as no picture.
        if (receivedata_) bytes = std::move(*receivedata_);
        cacheKey = cacheURLLocked();
        rotation = rotateValue_;
    }
    // An error answer is treated as bytes that are no picture, whatever its body holds.
    platform::Image picture;
    if (status >= 200 && status < 300) picture = platform::Image::decode(bytes);
    const bool isPicture = !picture.isNull();
    if (isPicture) {
        if (rotation) picture = UIUtil::rotateImgWithAngleOriImg(*rotation, picture);
        // The received bytes are stored, not the turned picture; otherwise the next read from the
        // cache would turn it a second time.
        LocalURLCache::sharedLocalURLCache().cacheDataWithURL(bytes, cacheKey);
    }
    changeOnMain(generation, [picture, isPicture](RemoteImageView& self) {
        // Without a new picture the present one is set again. This leaves the display as it was
        // but runs the hook, which stops the spinner.
        self.setImage(isPicture ? picture : platform::Image(self.image()));
        self.setBackgroundColor(platform::Color::clear());
    });
    {
        std::lock_guard lock(mutex_);
        connection_.reset();
        receivedata_.reset();
    }
    // The delegate is told even when the answer was no picture, and on the thread that received
    // the download, possibly before the posted change has run.
    notifyDelegate(cacheKey);
}

void RemoteImageView::didFailWithError(std::uint64_t generation) {
    if (!isCurrent(generation)) return;
    {
        std::lock_guard lock(mutex_);
        // The partial bytes are dropped, as the next attempt asks for the whole picture again.
        connection_.reset();
        receivedata_.reset();
    }
    tryAgain();
}

// Always posted, even from the main thread, so the change runs after the caller has returned to
// the run loop. The posted task keeps the view alive until then.
void RemoteImageView::changeOnMain(std::uint64_t generation, std::function<void(RemoteImageView&)> change) {
    auto self = std::static_pointer_cast<RemoteImageView>(shared_from_this());
    platform::RunLoop::main().post([self, generation, change = std::move(change)] {
        {
            std::lock_guard lock(self->mutex_);
            if (generation != self->generation_) return;
        }
        // The lock is released before this call: the change calls setImage, whose hook locks the
        // same non-recursive mutex and would deadlock.
        change(*self);
    });
}

// Runs without the mutex held, so the delegate may call the view's accessors or start another load
// from within. A delegate that implements both methods gets both calls, the one without the URL
// first.
void RemoteImageView::notifyDelegate(const std::string& cacheURL) {
    const auto target = delegate();
    if (target && target->implementsDidFinishLoadImage()) target->DidFinishLoadImage();
    if (target && target->implementsDidFinishLoadImageWithURL()) target->DidFinishLoadImageWithURL(cacheURL);
}

// --- Retries

void RemoteImageView::tryAgain() {
    auto self = std::static_pointer_cast<RemoteImageView>(shared_from_this());
    // The timer holds the view strongly, so a view with a waiting retry lives until the timer
    // fires or is invalidated by a new load.
    auto timer = platform::RunLoop::current().postDelayed(kRetryDelay, [self] { self->tryAgainMethod(); });
    std::lock_guard lock(mutex_);
    retryTimer_ = std::move(timer);
}

void RemoteImageView::tryAgainMethod() {
    int tries = 0;
    std::string url;
    {
        std::lock_guard lock(mutex_);
        retryTimer_.reset();
        tries = tryTimes_;
        url = url_;
        // Example: a first load sets the count to 1. Failures at 1 and 2 start attempts 2 and 3;
        // the failure at 3 finds no attempt left, sets the count to 0 and stops the spinner.
        if (tries >= kMaxTries) tryTimes_ = 0;
    }
    if (tries < kMaxTries) {
        // Passing false for the spinner does not stop one: showImage with no picture does nothing,
        // so a spinner from the first attempt keeps turning through the retries.
        startLoad(url, false, true);
        return;
    }
    stopSpinner();
}

// --- Photo-library assets

bool RemoteImageView::loadCurAssetImage(bool showLoading) {
    std::string url;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        url = url_;
        generation = generation_;
    }
    if (!isAssetsLibraryURL(url)) return false;
    const std::weak_ptr<RemoteImageView> weak = std::static_pointer_cast<RemoteImageView>(shared_from_this());
    platform::PhotoLibrary().assetForURL(
        url,
        [weak, generation, showLoading](std::shared_ptr<const platform::Asset> asset) {
            const auto self = weak.lock();
            if (!self) return;
            const platform::Image picture = remoteAssetPicture(asset);
            self->changeOnMain(generation, [picture, showLoading](RemoteImageView& view) {
                if (!picture) view.setImage({});
                else if (showLoading) view.loadImage(picture);
                else view.showImage(picture);
            });
        },
        [weak, generation](const platform::Error& error) {
            std::fprintf(stderr, "Can't get image - %s\n", error.localizedDescription().c_str());
            if (const auto self = weak.lock())
                self->changeOnMain(generation, [](RemoteImageView& view) { view.setImage({}); });
        });
    return true;
}

// --- Showing

void RemoteImageView::loadImage(const platform::Image& picture) {
    if (!platform::RunLoop::isMainThread()) {
        auto self = std::static_pointer_cast<RemoteImageView>(shared_from_this());
        platform::RunLoop::main().post([self, picture] { self->loadImage(picture); });
        return;
    }
    if (picture) {
        setImage(picture);
        return;
    }
    // The spinner is made once and reused, so a style set after it was first shown has no effect
    // on it.
    if (!aiView_) {
        if (!indicatoryNoDefaultStyle_) indicatoryStyle_ = platform::ui::ActivityIndicatorViewStyle::Gray;
        aiView_ = std::make_shared<platform::ui::ActivityIndicatorView>(indicatoryStyle_);
        addSubview(aiView_);
        aiView_->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin | FlexibleTopMargin | FlexibleBottomMargin);
        // center() is in the superview's coordinates and is converted to this view's own, where
        // the spinner lives. Without a superview half the size is used: 100 by 60 gives (50, 30).
        const auto parent = superview();
        aiView_->setCenter(parent ? convertPointFromView(center(), parent.get())
                                  : platform::Point{bounds().size.width / 2, bounds().size.height / 2});
        aiView_->setHidesWhenStopped(true);
    }
    aiView_->startAnimating();
}

void RemoteImageView::showImage(const platform::Image& picture) {
    if (!platform::RunLoop::isMainThread()) {
        auto self = std::static_pointer_cast<RemoteImageView>(shared_from_this());
        platform::RunLoop::main().post([self, picture] { self->showImage(picture); });
        return;
    }
    if (picture) setImage(picture);
}

// Called by the hook after every setImage. It takes the mutex, so no code here may call setImage
// while holding it.
void RemoteImageView::didSetImage() {
    if (aiView_) aiView_->stopAnimating();
    std::lock_guard lock(mutex_);
    if (connection_) connection_->cancel();
}

// Needed when the attempts run out, since no setImage follows that would stop the spinner.
void RemoteImageView::stopSpinner() {
    if (!platform::RunLoop::isMainThread()) {
        auto self = std::static_pointer_cast<RemoteImageView>(shared_from_this());
        platform::RunLoop::main().post([self] { self->stopSpinner(); });
        return;
    }
    if (aiView_) aiView_->stopAnimating();
}

void RemoteImageView::setActivityIndictoryStyle(platform::ui::ActivityIndicatorViewStyle style) {
    indicatoryStyle_ = style;
    // Without this flag, loadImage puts the grey style back when it creates the spinner.
    indicatoryNoDefaultStyle_ = true;
}

// --- Accessors

std::optional<std::string> RemoteImageView::rotateValue() const {
    std::lock_guard lock(mutex_);
    return rotateValue_;
}

void RemoteImageView::setRotateValue(std::optional<std::string> rotation) {
    std::lock_guard lock(mutex_);
    rotateValue_ = std::move(rotation);
}

// The caller must hold the mutex. The image URL is stored, not just returned, so later reads give
// the same key until another cache URL is set.
std::string RemoteImageView::cacheURLLocked() {
    if (cacheURL_.empty()) cacheURL_ = url_;
    return cacheURL_;
}

std::string RemoteImageView::cacheURL() {
    std::lock_guard lock(mutex_);
    return cacheURLLocked();
}

void RemoteImageView::setCacheURL(const std::string& cacheURL) {
    std::lock_guard lock(mutex_);
    cacheURL_ = cacheURL;
}

// Gives null once the delegate is gone, as the view holds it only weakly; callers keep the
// returned pointer while they use it.
std::shared_ptr<RemoteImageViewDelegate> RemoteImageView::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void RemoteImageView::setDelegate(const std::shared_ptr<RemoteImageViewDelegate>& delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
}

std::string RemoteImageView::url() const {
    std::lock_guard lock(mutex_);
    return url_;
}

// 0 before the first load and after the last attempt has failed; otherwise the number of the
// latest attempt, 1 to 3.
int RemoteImageView::tryTimes() const {
    std::lock_guard lock(mutex_);
    return tryTimes_;
}

std::shared_ptr<platform::http::AsyncGet> RemoteImageView::connection() const {
    std::lock_guard lock(mutex_);
    return connection_;
}
