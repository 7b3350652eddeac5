/*
 * Turns an ad server reply into at most one call on the view that asked for it, and reports what a
 * person then does with the ad. runLoadAd drives the reading: parseAd classifies the reply and
 * installs its creatives, parseCreative picks the content of the current one, and the target hears
 * the outcome. The show, click and close reports read that same installed list, so the list and
 * its index are guarded by creativesMutex_. With the network down, reports are stored instead of
 * sent. A module must be owned by a shared_ptr, since the reports call shared_from_this.
 */
#include "ADPlatformSDK/ADPlatformModule.h"

#include <algorithm>
#include <string_view>

#include "ADPlatformSDK/ADPlatformClientAPI.h"
#include "ADPlatformSDK/ADPlatformUtil.h"
#include "ADPlatformSDK/ADplatformStartupCache.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/graphics/image.h"
#include "platform/net/host_reachability_monitor.h"
#include "platform/net/http.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"
#include "platform/web/web_view.h"

namespace {

// What sets one kind of ad apart: the style text sent to the server as posStyleType, and the two
// file names handed to ADplatformStartupCache, one for the reply and one for its image.
struct Kind {
    const char* style;
    const char* content;
    const char* image;
};

constexpr Kind kBannerKind{"6", "/0xf0j.plist", "/0xf0i.plist"};
constexpr Kind kInterKind{"7", "/0xf1j.plist", "/0xf1i.plist"};
constexpr Kind kFullScreenKind{"8", "/0xf2j.plist", "/0xf2i.plist"};
// Has the same style "8" as the full-screen kind, so the request parameter does not separate the
// two; the file names and the validCache flag passed by createForStartup do.
constexpr Kind kStartupKind{"8", "/0xf3j.plist", "/0xf3i.plist"};

// Absent custom data becomes empty text, so getLoadAdParam sets the customData key in either case.
platform::Value customDataText(const std::optional<std::string>& text) { return text.value_or(std::string()); }

// `file` is named inside the resource bundle: "adResource.bundle/<name>.png".
platform::Image bundleImage(std::string_view file) {
    const auto bundle = platform::Bundle::main().pathForResource("adResource", "bundle");
    if (!bundle) return {};
    // Drops everything up to the first slash: for "adResource.bundle/ad_skip.png" find gives 17,
    // 18 characters go and "ad_skip.png" remains. Without a slash, npos + 1 wraps to 0 and the
    // name stays whole.
    file.remove_prefix(std::min(file.size(), file.find('/') + 1));
    // The bundle's buttons are drawn at twice their size in points.
    const auto bytes = platform::fs::readFile(platform::fs::join(*bundle, std::string(file)));
    return bytes ? platform::Image::decode(*bytes, 2) : platform::Image{};
}

// The creative views and the buttons carry accessibility labels, by which a person's assistive
// reader (and the UI driver) finds them.
constexpr const char* kCreativeLabel = "广告";
constexpr const char* kCloseLabel = "关闭广告";
constexpr const char* kSkipLabel = "跳过广告";

// `target` and `action` are registered with the button beside the closure, and the closure is what
// runs on a tap. If the picture cannot be read, the button is still returned with its label and
// handler.
std::shared_ptr<platform::ui::Button> makeButton(const char* file, const char* label, const std::shared_ptr<platform::Object>& target,
                                                 std::string action, std::function<void()> handler) {
    auto button = platform::ui::Button::withType(platform::ui::ButtonType::Custom);
    button->setImage(bundleImage(file));
    button->setAccessibilityLabel(label);
    button->addTarget(target, std::move(action), platform::ui::ControlEvents::TouchUpInside,
                      [handler = std::move(handler)](platform::ui::Control&, const platform::ui::Event*) {
                          // An empty handler is allowed; calling an empty std::function would
                          // throw.
                          if (handler) handler();
                      });
    return button;
}

}  // namespace

std::shared_ptr<ADPlatformModule> ADPlatformModule::create(const std::string& appId, const std::string& appSecret,
                                                           const std::string& posId, platform::Size adSize, const char* style,
                                                           const char* content, const char* image, bool validCache) {
    auto module = std::make_shared<ADPlatformModule>();
    module->current = 0;
    module->posStyleType = style;
    module->fileCacheContent = content;
    module->fileCacheImage = image;
    module->validCache = validCache;
    module->setAppIdAndAppSecret(appId, appSecret);
    module->posId = posId;
    module->adSize = adSize;
    return module;
}

std::shared_ptr<ADPlatformModule> ADPlatformModule::createForBanner(const std::string& appId, const std::string& appSecret,
                                                                    const std::string& posId, platform::Size adSize) {
    return create(appId, appSecret, posId, adSize, kBannerKind.style, kBannerKind.content, kBannerKind.image, false);
}

std::shared_ptr<ADPlatformModule> ADPlatformModule::createForInter(const std::string& appId, const std::string& appSecret,
                                                                   const std::string& posId, platform::Size adSize) {
    return create(appId, appSecret, posId, adSize, kInterKind.style, kInterKind.content, kInterKind.image, false);
}

std::shared_ptr<ADPlatformModule> ADPlatformModule::createForFullScreen(const std::string& appId, const std::string& appSecret,
                                                                        const std::string& posId, platform::Size adSize) {
    return create(appId, appSecret, posId, adSize, kFullScreenKind.style, kFullScreenKind.content, kFullScreenKind.image,
                  false);
}

std::shared_ptr<ADPlatformModule> ADPlatformModule::createForStartup(const std::string& appId, const std::string& appSecret,
                                                                     const std::string& posId, platform::Size adSize) {
    return create(appId, appSecret, posId, adSize, kStartupKind.style, kStartupKind.content, kStartupKind.image, true);
}

// Reaches beyond this module: the id also goes to the client API, and the secret goes under one
// keychain key that all modules share. requestCtrack still uses the module's own appId.
void ADPlatformModule::setAppIdAndAppSecret(const std::string& id, const std::string& secret) {
    appId = id;
    appSecret = secret;
    ADPlatformClientAPI::setAppId(id);
    ADPlatformUtil::saveAppSecret(secret);
}

// Absent data leaves the earlier text in place, so clearing it takes an empty string. The text is
// stored percent-encoded, and getLoadAdParam sends it as stored.
void ADPlatformModule::setCustomData(const std::optional<std::string>& data) {
    if (data) userCustomData = ADPlatformUtil::customData(*data);
}

void ADPlatformModule::registerReachability() {
    // The observer goes in before the monitor is started below, so a notice posted at the start is
    // not missed. The block captures nothing and therefore does not keep the module alive.
    reachabilityToken_ = platform::NotificationCenter::defaultCenter().observe(
        kADPlatformReachabilityChangedNotification, nullptr, [](const platform::Notification& note) {
            // The sender is the SDK's own monitor.
            if (const auto* monitor = static_cast<const platform::HostReachabilityMonitor*>(note.object))
                ADPlatformUtil::reachabilityChanged(*monitor);
        });
    ADPlatformUtil::registRechabilityChanged();
}

void ADPlatformModule::unregisterReachablilty() {
    // A second call, or one without a registration, does nothing. Just this module's observer is
    // removed; the monitor is not stopped here.
    if (!reachabilityToken_) return;
    platform::NotificationCenter::defaultCenter().remove(reachabilityToken_);
    reachabilityToken_.reset();
}

void ADPlatformModule::cleanCache() {
    for (const auto& kind : {kBannerKind, kInterKind, kFullScreenKind, kStartupKind})
        ADplatformStartupCache::cleanJson(kind.content, kind.image);
}

platform::Dictionary ADPlatformModule::getLoadAdParam(unsigned long orientation, bool test) const {
    auto params = ADPlatformUtil::getRequestAdParam(adSize, orientation, test);
    params.set("posId", posId);
    params.set("posStyleType", posStyleType);
    params.set("countPerPos", "1");
    params.set("customData", customDataText(userCustomData));
    return params;
}

std::shared_ptr<ADPlatformCreativeModel> ADPlatformModule::currentCreative() const {
    std::lock_guard lock(creativesMutex_);
    // The sign is tested before the cast, because -1 as a size_t would be a huge index. A missing
    // list, an empty list and an index past the end all give nullptr.
    if (!creatives || current < 0 || static_cast<std::size_t>(current) >= creatives->size()) return nullptr;
    return (*creatives)[static_cast<std::size_t>(current)];
}

// List and index change under one lock, so currentCreative cannot pair the new list with the old
// index. Creatives handed out earlier stay valid through their shared_ptr.
void ADPlatformModule::installCreatives(ADPlatformCreatives list) {
    std::lock_guard lock(creativesMutex_);
    if (creatives) current = 0;
    creatives = std::move(list);
}

// Tests the outcomes in a fixed order: refused by the server, new creatives, none now but an
// earlier list, none at all. A first reply without creatives thus gives SuccessWithDataNull, and
// the same reply after a good one gives SuccessWithDataOld.
std::shared_ptr<ADPlatformParse> ADPlatformModule::parseAd(const platform::Value& reply) {
    auto parse = std::make_shared<ADPlatformParse>();
    if (!ADPlatformUtil::requestSuccess(reply)) {
        parse->parseResultFail(ADPlatformUtil::getErrorFromMsg(reply));
    } else if (parseAdContent(reply)) {
        parse->parseResultSuccessWithDataNew();
        parseCreative(*parse);
    } else if (std::lock_guard lock(creativesMutex_); creatives) {
        // The lock taken in the condition lasts to the end of the whole if chain, the last else
        // included. The mutex is not recursive, so neither branch may call currentCreative or
        // installCreatives.
        parse->parseResultSuccessWithDataOld();
    } else {
        parse->parseResultSuccessWithDataNull(ADPlatformUtil::getErrorFromNoneData());
    }
    return parse;
}

bool ADPlatformModule::parseAdContent(const platform::Value& reply) {
    // Runs before the list is examined, so user access data is taken even from a reply that brings
    // no ad.
    ADPlatformUtil::saveUserAccess(reply);
    auto list = ADPlatformCreativeModel::getCreativeInfos(reply);
    // An empty list is not installed; the earlier creatives stay current and can still be reported
    // on.
    if (list.empty()) return false;
    installCreatives(std::move(list));
    return true;
}

void ADPlatformModule::parseCreative(ADPlatformParse& parse) {
    // Set first, so that each early return below leaves the invalid outcome standing; runLoadAd
    // makes no call for it.
    parse.creativeResultInvaild();
    const auto creative = currentCreative();
    if (!creative) return;
    const auto media = creative->getMediaFile(0);
    if (!media) return;
    const auto txt = media->txt.asText();
    // A non-empty txt wins over url; an empty or absent one falls back to url.
    const auto content = txt && !txt->empty() ? txt : media->url.asText();
    if (!content) return;
    const auto decoded = ADPlatformUtil::decodeFromPercentEscapeString(*content);
    if (ADPlatformUtil::isCreativeTypeIsHtml(creative->creativeType)) {
        // For an HTML creative, a txt that is present but empty ends the reading here, even when a
        // url was found above.
        if (txt && txt->empty()) return;
        parse.creativeResultHtml(decoded);
    } else if (media->isTypeImage()) {
        // A creative marked isDsp skips the cache lookup. For the others the lookup gives nullptr
        // unless the module is of the start-up kind and its record matches the address.
        if (creative->isDsp.toBool())
            parse.creativeResultImageWithIsDsp(decoded, true);
        else
            parse.creativeResultImage(decoded, loadAdCacheIfRequesting(decoded));
    } else {
        parse.creativeResultOther(decoded);
    }
}

// The target is called on the caller's thread before this returns. SuccessWithDataOld ends without
// a call, so the view keeps what it has.
void ADPlatformModule::runLoadAd(const platform::Value& reply, ADPlatformModuleTarget& target) {
    const auto parse = parseAd(reply);
    switch (parse->parseResult) {
    case ADPlatformParse::SuccessWithDataNull:
    case ADPlatformParse::Fail:
        target.runDidFailReceiveAd(parse->error.value_or(ADPlatformUtil::getErrorFromNoneData()));
        return;
    case ADPlatformParse::SuccessWithDataOld:
        return;
    default:
        break;
    }
    const auto address = parse->requestUrl.value_or("");
    switch (parse->creativeResult) {
    case ADPlatformParse::Html:
        target.requestCreativeHtml(address);
        break;
    case ADPlatformParse::Image:
        if (parse->cache) {
            target.runCache(parse->cache);
        } else {
            // Must come before the request for the image: saveADJson first wipes the stored reply
            // and image, and in the other order it could erase a picture that had just been saved.
            saveADJson(reply, parse->canCache);
            target.requestCreativeImage(address, parse->canCache);
        }
        break;
    case ADPlatformParse::Other:
        target.requestCreativeOther(address);
        break;
    default:
        break;
    }
}

// Reads a stored record as if the reply had just arrived, but without the requestSuccess test of
// parseAd. On a null record or one without creatives it returns false and leaves the installed
// list alone.
bool ADPlatformModule::runCache(const std::shared_ptr<ADplatformStartupCache>& record) {
    if (!record) return false;
    const platform::Value reply(record->json);
    ADPlatformUtil::saveUserAccess(reply);
    auto list = ADPlatformCreativeModel::getCreativeInfos(reply);
    if (list.empty()) return false;
    installCreatives(std::move(list));
    return true;
}

std::shared_ptr<ADplatformStartupCache> ADPlatformModule::loadAdCache() const {
    if (!validCache) return nullptr;
    return ADplatformStartupCache::loadAd(fileCacheContent, fileCacheImage);
}

// With the network up this gives nullptr even if a record exists, so a caller falls back to the
// cache just when a request has no chance.
std::shared_ptr<ADplatformStartupCache> ADPlatformModule::loadAdCacheIfNetFail() const {
    if (!validCache || !ADPlatformUtil::isNetFail()) return nullptr;
    return loadAdCache();
}

// Returns the stored record when it accepts the address the new reply names, which lets runLoadAd
// show it instead of asking for the image again.
std::shared_ptr<ADplatformStartupCache> ADPlatformModule::loadAdCacheIfRequesting(const std::optional<std::string>& address) const {
    const auto record = loadAdCache();
    if (record && record->validUrl(address)) return record;
    return nullptr;
}

void ADPlatformModule::saveADJson(const platform::Value& reply, bool canCache) const {
    if (!validCache || !canCache) return;
    // The stored image goes along with the reply, so the new reply is not left paired with the
    // previous picture.
    ADplatformStartupCache::cleanJson(fileCacheContent, fileCacheImage);
    ADplatformStartupCache::saveADJosn(reply, fileCacheContent);
}

// Unlike saveADJson, a false canCache does not stop the call; the flag is passed on with the data
// for the cache to act on.
bool ADPlatformModule::saveADImageData(const platform::Data& data, bool canCache) const {
    if (!validCache) return false;
    return ADplatformStartupCache::saveADImageData(data, fileCacheImage, canCache);
}

void ADPlatformModule::showAd(bool test) {
    ADPlatformCreatives all;
    std::size_t index;
    {
        // List and index are copied under the lock and used after it is released. The copied
        // shared_ptrs keep the creatives alive if another reply replaces the list meanwhile.
        std::lock_guard lock(creativesMutex_);
        all = creatives.value_or(ADPlatformCreatives{});
        // A negative index becomes a huge one here, which the size check in sendTrackHttpRequest
        // turns away.
        index = static_cast<std::size_t>(current);
    }
    // The report text covers all creatives of the list, while the trackers called below are those
    // of the current one.
    const auto text = ADPlatformCreativeModel::getTrackEventAllCreative(kShowEvent, all);
    // The block holds the module itself, so the report is still made if the view lets go of it
    // first.
    auto self = shared_from_this();
    platform::DispatchQueue::global(platform::DispatchQueue::Priority::Background)->async([self, text, test] {
        self->requestCtrack(text, test);
    });
    sendTrackHttpRequest(index, all, kShowEvent);
}

void ADPlatformModule::clickAd(bool test) {
    const auto creative = currentCreative();
    if (!creative) return;
    const auto media = creative->getMediaFile(0);
    // A media file without an event, or with kNoReportClickEvent, has its click left unreported.
    if (!media || media->event.isNull() || media->event.toInt() == kNoReportClickEvent) return;
    // Built before the work is queued, so the report names the creative that was clicked even if a
    // new reply arrives in between.
    const auto text = creative->getTrackEventOnly();
    auto self = shared_from_this();
    platform::DispatchQueue::global(platform::DispatchQueue::Priority::Background)->async([self, text, test] {
        self->requestCtrack(text, test);
    });
}

// The media file's event plays no part here, so a creative whose clicks go unreported still has
// its closing reported.
void ADPlatformModule::clickClose(bool test) {
    const auto creative = currentCreative();
    if (!creative) return;
    const auto text = creative->getTrackEvent(kCloseEvent);
    auto self = shared_from_this();
    platform::DispatchQueue::global(platform::DispatchQueue::Priority::Background)->async([self, text, test] {
        self->requestCtrack(text, test);
    });
}

void ADPlatformModule::requestCtrack(const std::string& trackEvent, bool test) const {
    // While offline the text is stored and nothing is posted; the cache's own request at the end
    // is skipped as well.
    if (ADPlatformUtil::isNetFail()) {
        ADplatformStartupCache::saveEvent(trackEvent);
        return;
    }
    const auto params = ADPlatformUtil::getRequestAdCtrackParam(trackEvent, appId, test);
    ADPlatformClientAPI::postWithPath("client/ctrack", params,
                                      [](const std::optional<platform::Value>& reply, const std::optional<platform::Error>&) {
                                          // The answer is just logged, so a failed post changes
                                          // nothing in the module.
                                          ADPlatformUtil::debugLog("client/ctrack = " + (reply ? reply->toJson() : std::string("(null)")));
                                      });
    ADplatformStartupCache::requestWithappId(appId, test);
}

// Takes the list as an argument instead of reading the member, so it needs no lock and works on
// the copy made by showAd.
void ADPlatformModule::sendTrackHttpRequest(std::size_t index, const ADPlatformCreatives& list, std::int64_t event) {
    if (index >= list.size()) return;
    const auto urls = ADPlatformTracking::getValidUrls(list[index]->getTrackings(), event);
    if (ADPlatformUtil::isNetFail()) {
        ADplatformStartupCache::saveUrls(urls);
        return;
    }
    for (const auto& url : urls) {
        // Each address gets its own block, so a slow host does not hold up the caller. The block
        // owns a copy of the address, and the response is not read.
        platform::DispatchQueue::global()->async([url] {
            platform::http::Request request;
            request.url = url;
            platform::http::Exchange exchange;
            exchange.perform(request);
        });
    }
    ADplatformStartupCache::requestUrls();
}

// An empty dictionary means the current creative has no click action. Otherwise both keys are set,
// with "value" as empty text when the media file has none.
platform::Dictionary ADPlatformModule::clickEventInfo() const {
    platform::Dictionary info;
    const auto creative = currentCreative();
    const auto media = creative ? creative->getMediaFile(0) : nullptr;
    if (!media || media->event.isNull()) return info;
    info.set("event", media->event);
    info.set("value", media->decodeValue().value_or(""));
    return info;
}

bool ADPlatformModule::isClickEnable(const platform::Rect& rect, const platform::Point& point) const {
    const auto creative = currentCreative();
    return creative && creative->clickInRegion(rect, point);
}

std::shared_ptr<platform::web::WebView> ADPlatformModule::makeWebView(const platform::Rect& frame,
                                                                 const std::shared_ptr<platform::web::WebViewDelegate>& delegate) {
    // A bare web view: advertisement pages are outside content and get no native objects.
    auto webView = std::make_shared<platform::web::WebView>(frame);
    webView->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    webView->setDelegate(delegate);
    webView->setScalesPageToFit(true);
    webView->setBackgroundColor(platform::Color::clear());
    webView->setAccessibilityLabel(kCreativeLabel);
    // Takes the user agent from this view when none has been kept yet, so it needs the finished
    // view.
    ADPlatformUtil::setUserAgent(*webView);
    return webView;
}

std::shared_ptr<platform::ui::ImageView> ADPlatformModule::makeImageView(const platform::Rect& frame) {
    auto imageView = std::make_shared<platform::ui::ImageView>(frame);
    // A creative of another shape than its view is drawn whole in its own shape, never stretched.
    imageView->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    imageView->setClipsToBounds(true);
    imageView->setBackgroundColor(platform::Color::clear());
    imageView->setAccessibilityLabel(kCreativeLabel);
    return imageView;
}

std::shared_ptr<platform::ui::TapGestureRecognizer> ADPlatformModule::makeTap(
    const std::shared_ptr<platform::ui::GestureRecognizerDelegate>& target,
    std::function<void(platform::ui::GestureRecognizer&)> action) {
    auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
    tap->addTarget(std::shared_ptr<void>(target), [action = std::move(action)](platform::ui::GestureRecognizer& recognizer) {
        // Other states of the recognizer are dropped, so one tap leads to one action.
        if (recognizer.state() == platform::ui::GestureState::Recognized && action) action(recognizer);
    });
    tap->setDelegate(target);
    // Touches still reach the view beneath, so a page in the web view keeps getting them while the
    // tap is recognised.
    tap->setCancelsTouchesInView(false);
    return tap;
}

std::shared_ptr<platform::ui::Button> ADPlatformModule::makeCloseButton(const std::shared_ptr<platform::Object>& target,
                                                                        std::string action, std::function<void()> handler) {
    return makeButton("adResource.bundle/ADPcloseBtn.png", kCloseLabel, target, std::move(action), std::move(handler));
}

std::shared_ptr<platform::ui::Button> ADPlatformModule::makeSkipButton(const std::shared_ptr<platform::Object>& target,
                                                                       std::string action, std::function<void()> handler) {
    return makeButton("adResource.bundle/ad_skip.png", kSkipLabel, target, std::move(action), std::move(handler));
}

bool ADPlatformModule::isDisplayedInScreen(const platform::ui::View* view) {
    if (view == nullptr) return false;
    // The view's own rectangle in window coordinates (converting its frame the other way, from the
    // window, would place a view lower on the screen above the screen's top).
    const auto rect = view->convertRectToView(view->bounds(), nullptr);
    if (rect.isEmpty() || rect.isNull()) return false;
    if (view->isHidden() || !view->superview()) return false;
    if (rect.size.width == 0 || rect.size.height == 0) return false;
    // Any visible part is enough. On a screen 568 points high, a view 50 high at y = 540 shows 28
    // points and counts; at y = 600 the intersection is empty and it does not.
    const auto seen = rect.intersection(platform::ui::Screen::main().bounds());
    return !seen.isEmpty() && !seen.isNull();
}
