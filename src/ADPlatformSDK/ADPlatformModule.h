// The engine behind one advertisement view: the position's identity and kind, the creatives of the
// last reply, the load parameters, the reading of a reply into one of five call-backs on the view,
// the show, click and close reports with their trackers, the start-up kind's cache, and the
// factories of the views' web view, image view, tap recogniser and buttons.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ADPlatformSDK/ADPlatformModel.h"
#include "platform/foundation/error.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/graphics/geometry.h"

namespace platform {
// Declared by name because this header uses these types just through shared_ptr, references and
// plain pointers; a file that calls their members needs their own headers.
class Object;
namespace web {
class WebView;
class WebViewDelegate;
}  // namespace web
namespace ui {
class Button;
class GestureRecognizer;
class GestureRecognizerDelegate;
class ImageView;
class TapGestureRecognizer;
class View;
}  // namespace ui
}  // namespace platform

class ADplatformStartupCache;

// What every advertisement view answers while the module reads a reply.
class ADPlatformModuleTarget {
public:
    // Virtual, so that a view deleted through this interface is destroyed completely.
    virtual ~ADPlatformModuleTarget() = default;
    // Receives the media text with percent escapes resolved: the markup itself, not an address to
    // load.
    virtual void requestCreativeHtml(const std::string& html) = 0;
    // The view is to fetch the image. canCache is the parse's own flag, the same one runLoadAd has
    // just given to saveADJson.
    virtual void requestCreativeImage(const std::string& address, bool canCache) = 0;
    virtual void requestCreativeOther(const std::string& address) = 0;
    // Called in place of requestCreativeImage when the stored record matches the reply's image
    // address.
    virtual void runCache(const std::shared_ptr<ADplatformStartupCache>& record) = 0;
    // Called when the server refused the request, or when a reply has no creatives and none were
    // installed before.
    virtual void runDidFailReceiveAd(const platform::Error& error) = 0;
};

// One module serves one ad position. It has no reference to its view: runLoadAd borrows the target
// for the length of the call, so the module does not keep the view alive.
class ADPlatformModule : public std::enable_shared_from_this<ADPlatformModule> {
public:
    // Event code used twice by showAd: in the report text, and to choose which trackings are
    // called.
    static constexpr std::int64_t kShowEvent = 101;
    static constexpr std::int64_t kCloseEvent = 6;
    // Compared with the event of the current creative's first media file; a match makes clickAd
    // return without a report.
    static constexpr std::int64_t kNoReportClickEvent = 100;

    static std::shared_ptr<ADPlatformModule> createForBanner(const std::string& appId, const std::string& appSecret,
                                                             const std::string& posId, platform::Size adSize);
    static std::shared_ptr<ADPlatformModule> createForInter(const std::string& appId, const std::string& appSecret,
                                                            const std::string& posId, platform::Size adSize);
    static std::shared_ptr<ADPlatformModule> createForFullScreen(const std::string& appId, const std::string& appSecret,
                                                                 const std::string& posId, platform::Size adSize);
    static std::shared_ptr<ADPlatformModule> createForStartup(const std::string& appId, const std::string& appSecret,
                                                              const std::string& posId, platform::Size adSize);

    void setAppIdAndAppSecret(const std::string& appId, const std::string& appSecret);
    void setCustomData(const std::optional<std::string>& data);
    void registerReachability();
    void unregisterReachablilty();
    static void cleanCache();

    // Loading.
    platform::Dictionary getLoadAdParam(unsigned long orientation, bool test) const;
    // The entry point for a fresh reply. It calls parseAd, which calls parseAdContent and
    // parseCreative, so a caller of this one needs none of those three.
    void runLoadAd(const platform::Value& reply, ADPlatformModuleTarget& target);
    std::shared_ptr<ADPlatformParse> parseAd(const platform::Value& reply);
    // True when the reply brought creatives and they are now installed; false leaves the earlier
    // ones in place.
    bool parseAdContent(const platform::Value& reply);
    // Describes the current creative, so the list must be installed first; with none it leaves the
    // parse marked invalid.
    void parseCreative(ADPlatformParse& parse);
    // Installs the creatives of a stored record. This is the module's side of the cached path and
    // does not call the target.
    bool runCache(const std::shared_ptr<ADplatformStartupCache>& record);
    std::shared_ptr<ADplatformStartupCache> loadAdCache() const;
    std::shared_ptr<ADplatformStartupCache> loadAdCacheIfNetFail() const;
    std::shared_ptr<ADplatformStartupCache> loadAdCacheIfRequesting(const std::optional<std::string>& address) const;
    void saveADJson(const platform::Value& reply, bool canCache) const;
    bool saveADImageData(const platform::Data& data, bool canCache) const;

    // Reports.
    void showAd(bool test);
    void clickAd(bool test);
    void clickClose(bool test);
    // Decides between sending and storing by the network state at the time it runs, which for the
    // queued reports is later than the person's action.
    void requestCtrack(const std::string& trackEvent, bool test) const;   // requestCtrack:testMode:
    static void sendTrackHttpRequest(std::size_t index, const ADPlatformCreatives& creatives, std::int64_t event);
    platform::Dictionary clickEventInfo() const;
    // False without a current creative; otherwise the creative's own click region decides.
    bool isClickEnable(const platform::Rect& rect, const platform::Point& point) const;

    // View factories.
    static std::shared_ptr<platform::web::WebView> makeWebView(const platform::Rect& frame,
                                                          const std::shared_ptr<platform::web::WebViewDelegate>& delegate);
    static std::shared_ptr<platform::ui::ImageView> makeImageView(const platform::Rect& frame);
    // The target also becomes the recognizer's delegate, and an empty action is tolerated.
    static std::shared_ptr<platform::ui::TapGestureRecognizer> makeTap(
        const std::shared_ptr<platform::ui::GestureRecognizerDelegate>& target,
        std::function<void(platform::ui::GestureRecognizer&)> action);
    static std::shared_ptr<platform::ui::Button> makeCloseButton(const std::shared_ptr<platform::Object>& target,
                                                                 std::string action, std::function<void()> handler);
    static std::shared_ptr<platform::ui::Button> makeSkipButton(const std::shared_ptr<platform::Object>& target,
                                                                std::string action, std::function<void()> handler);
    // A null view, a hidden one, one without a superview and one of zero size all give false.
    static bool isDisplayedInScreen(const platform::ui::View* view);

    // Fields.
    std::string appId, appSecret;
    // No value means no reply has brought creatives yet. parseAd relies on that to tell an old
    // list from none at all, so do not put an empty list here.
    std::optional<ADPlatformCreatives> creatives;
    // Index into `creatives`, back at 0 with each replacement of a list. Both are public, but the
    // class reads them under creativesMutex_; outside code gets no such protection.
    std::int64_t current = 0;
    platform::Size adSize;
    std::string posId, posStyleType;
    // Already percent-encoded by setCustomData; a direct assignment would skip that step.
    std::optional<std::string> userCustomData;
    std::string fileCacheContent, fileCacheImage;
    // True for the start-up kind alone. While it is false, no reply or image is stored or loaded
    // through this module.
    bool validCache = false;

private:
    static std::shared_ptr<ADPlatformModule> create(const std::string& appId, const std::string& appSecret, const std::string& posId,
                                                    platform::Size adSize, const char* style, const char* content,
                                                    const char* image, bool validCache);
    // Takes creativesMutex_ itself, so it must not be called with the lock held; the same goes for
    // installCreatives.
    std::shared_ptr<ADPlatformCreativeModel> currentCreative() const;
    void installCreatives(ADPlatformCreatives list);

    // Empty while not registered; unregisterReachablilty needs it to remove the observer.
    std::shared_ptr<platform::NotificationCenter::Token> reachabilityToken_;
    // Replies arrive on worker threads while the main thread shows, clicks and closes.
    mutable std::mutex creativesMutex_;
};
