/*
 * Shares texts, pictures and links with the WeChat and YiXin apps through one common sender. What
 * differs between the apps sits in a SocialAppTraits table, and SocialLinkSender reaches the SDKs
 * through its functions. A send fills a request, records the link with FlowMarketingManager and
 * then hands the request to the SDK. Links with a remote picture go over a background queue and
 * return to the main thread before sending. The app's answer enters at processResp, which shows a
 * toast and passes the code on.
 */
#include "share/SocialSenders.h"

#include <memory>

#include "discovery/FlowMarketingManager.h"
#include "platform/device/social_sdks.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/file_manager.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/net/http.h"
#include "platform/net/url_parts.h"
#include "share/ShareToasts.h"
#include "storage/Util.h"

using platform::SocialShareRequest;

namespace {

constexpr double kThumbnailWidth = 100;

// These wrappers give both SDKs the same plain signatures, so the traits tables can hold them as
// functions.
bool wxInstalled() { return platform::WXApi::isWXAppInstalled(); }
bool wxSupports() { return platform::WXApi::isWXAppSupportApi(); }
bool wxSend(const SocialShareRequest& request) { return platform::WXApi::sendReq(request); }
void wxRemember(const std::optional<std::string>& link, int type) {
    FlowMarketingManager::instance().setCurWeChatShareLink(link, type);
}
void wxProcess(int code) { FlowMarketingManager::instance().processWeChatResponse(code); }

bool yxInstalled() { return platform::YXApi::isYXAppInstalled(); }
bool yxSupports() { return platform::YXApi::isYXAppSupportApi(); }
bool yxSend(const SocialShareRequest& request) { return platform::YXApi::sendReq(request); }
void yxRemember(const std::optional<std::string>& link, int type) {
    FlowMarketingManager::instance().setCurYiXinShareLink(link, type);
}
void yxProcess(int code) { FlowMarketingManager::instance().processYiXinResponse(code); }

// The entries are positional and must keep the order of SocialAppTraits. The tables differ, among
// other things, in the thumbnail form (true for a decoded image, false for raw bytes) and in the
// first of two consecutive share types, 5 or 7.
const SocialAppTraits kWeChat{"WeChat", WeiChatManager::kLargestThumbnail, true, 5,
                              "你还没有安装微信或者你的版本不支持微信分享功能",
                              wxInstalled, wxSupports, wxSend, wxRemember, wxProcess};
const SocialAppTraits kYiXin{"YiXin", YiXinManager::kLargestThumbnail, false, 7,
                             "你还没有安装易信或者你的版本不支持易信分享功能",
                             yxInstalled, yxSupports, yxSend, yxRemember, yxProcess};

// Posts without asking which thread it is on, so even a caller on the main thread gets the block
// run later.
void onMain(std::function<void()> block) { platform::RunLoop::main().post(std::move(block)); }

}  // namespace

void installMarketingLinkSender() {
    // Types 5 and 6 go to WeChat, 7 and 8 to YiXin; others are dropped silently. The sender dies
    // when the lambda returns, which the asynchronous path allows because it captures the static
    // traits instead of the sender.
    FlowMarketingManager::setLinkSender([](int type, const std::string& url, const std::optional<std::string>& imgUrl,
                                           const std::string& imageName, const std::string& title,
                                           const std::string& description) {
        std::unique_ptr<SocialLinkSender> sender;
        if (type == 5 || type == 6)
            sender = std::make_unique<WeiChatManager>();
        else if (type == 7 || type == 8)
            sender = std::make_unique<YiXinManager>();
        else
            return;
        // An imgUrl that is present but empty still takes the first branch and ends with the
        // default image, not with imageName.
        if (imgUrl)
            sender->sendLinkContentWithImgUrl(type, url, imgUrl, title, description);
        else
            sender->sendLinkContentWithImg(type, url, imageName, title, description);
    });
}

// Blocks until the file or the HTTP answer has been read. Failures give empty data rather than an
// error, and a status other than 200 counts as one, so the body of an error page is not taken for
// a picture.
platform::Data readAddressData(const std::string& address) {
    if (address.empty()) return {};
    if (platform::url::isHttpAddress(address)) {
        platform::http::Exchange exchange;
        platform::http::Request request;
        request.url = address;
        const auto result = exchange.perform(request);
        if (!result.ok() || !result.response || result.response->status != 200) return {};
        return result.body;
    }
    std::string path = address;
    if (const auto rest = platform::url::afterScheme(address, "file")) path = platform::text::percentDecode(*rest).value_or("");
    return platform::fs::readFile(path).value_or(platform::Data{});
}

WeiChatManager::WeiChatManager() : SocialLinkSender(kWeChat) {}
YiXinManager::YiXinManager() : SocialLinkSender(kYiXin) {}

void WeiChatManager::sendLinkContentWX(const SocialShareRequest& request, const std::string& url, int type) {
    sendLinkContent(request, url, type);
}

void YiXinManager::sendLinkContentYX(const SocialShareRequest& request, const std::string& url, int type) {
    sendLinkContent(request, url, type);
}

// A refusal also shows the toast, so callers just return on false.
bool SocialLinkSender::available() {
    if (traits_.installed() && traits_.supportsApi()) return true;
    isNoInstall();
    return false;
}

void SocialLinkSender::isNoInstall() {
    // The text is copied into the blocks, which run after this method has returned and the sender
    // may be gone.
    const std::string text = traits_.notInstalledText;
    platform::DispatchQueue::global()->async([text] {
        onMain([text] { showShareToast(ShareToastKind::BottomLong, text); });
    });
}

// For WeChat, type 5 gives scene 0 and type 6 scene 1; for YiXin, 7 and 8 do the same. Another
// type leaves the request's scene as it was.
void SocialLinkSender::setScene(SocialShareRequest& request, int type) const {
    if (type == traits_.chatType) request.scene = 0;
    if (type == traits_.chatType + 1) request.scene = 1;
}

void SocialLinkSender::setThumbnail(SocialShareRequest& request, const platform::Data& data) const {
    if (traits_.thumbnailAsImage)
        request.thumbImage = platform::Image::decode(data);
    else
        request.thumbData = data;
}

void SocialLinkSender::sendType(int type, const std::string& text) {
    if (!available()) return;
    SocialShareRequest request;
    request.bText = true;
    request.text = text;
    setScene(request, type);
    // A text has no link, so nullopt replaces whatever link an earlier send recorded.
    traits_.rememberLink(std::nullopt, type);
    traits_.sendReq(request);
}

// Sends a picture, not a text: sPath is the thumbnail and bPath the full image. Both are read on
// the calling thread, which has to be the main thread because of the toast below.
void SocialLinkSender::sendText(int type, const std::string& sPath, const std::string& bPath) {
    if (!available()) return;
    const auto thumbnail = readAddressData(sPath);
    // A thumbnail of exactly the limit still passes. A larger one ends the send here, whereas
    // sendLinkContentWithImgUrl tries to shrink it.
    if (thumbnail.size() > traits_.largestThumbnail) {
        showShareToast(ShareToastKind::BottomLong, "分享的图片内容太大");
        return;
    }
    SocialShareRequest request;
    setThumbnail(request, thumbnail);
    request.imageData = readAddressData(bPath);
    setScene(request, type);
    traits_.rememberLink(std::nullopt, type);
    traits_.sendReq(request);
}

void SocialLinkSender::sendLinkContentWithImgUrl(int type, const std::string& url, const std::optional<std::string>& imgUrl,
                                                 const std::string& title, const std::string& description) {
    if (!available()) return;
    SocialShareRequest request;
    request.title = title;
    request.description = description;
    if (!imgUrl || imgUrl->empty()) {
        const auto image = platform::Image::named(Util::getAppDefaultImage());
        setThumbnail(request, image.encodePNG());
        // Replaces the copy that setThumbnail decoded from the PNG bytes with the image itself.
        if (traits_.thumbnailAsImage) request.thumbImage = image;
        sendLinkContent(std::move(request), url, type);
        return;
    }
    // The traits are static: the block needs no sender.
    const SocialAppTraits* traits = &traits_;
    // The block owns copies of the request, address and link, as the caller's references may be
    // gone when it runs. Reading here keeps a slow download off the calling thread.
    platform::DispatchQueue::global()->async([traits, request, address = *imgUrl, url, type]() mutable {
        auto data = readAddressData(address);
        // Only data above the app's limit is repacked; smaller pictures keep their original bytes.
        if (data.size() > traits->largestThumbnail)
            data = Util::UnpackImg(data, static_cast<std::int32_t>(traits->largestThumbnail), kThumbnailWidth);
        onMain([traits, request = std::move(request), data = std::move(data), url, type]() mutable {
            // A fresh sender is built from the traits. If the download failed, the data is empty
            // and the link still goes out, without a thumbnail.
            SocialLinkSender sender(*traits);
            if (!data.empty()) sender.setThumbnail(request, data);
            sender.sendLinkContent(std::move(request), url, type);
        });
    });
}

void SocialLinkSender::sendLinkContentWithImg(int type, const std::string& url, const std::string& imageName,
                                              const std::string& title, const std::string& description) {
    if (!available()) return;
    SocialShareRequest request;
    request.title = title;
    request.description = description;
    const auto image = platform::Image::named(imageName);
    if (traits_.thumbnailAsImage)
        request.thumbImage = image;
    else
        request.thumbData = image.encodePNG();
    sendLinkContent(std::move(request), url, type);
}

// Last step of the link sends. It makes no install check, so the caller must have made it. The
// request is taken by value, because the fields set here must not change the caller's copy.
void SocialLinkSender::sendLinkContent(SocialShareRequest request, const std::string& url, int type) {
    request.bText = false;
    request.webpageUrl = url;
    setScene(request, type);
    traits_.rememberLink(url, type);
    traits_.sendReq(request);
}

// Only code 0 earns a coin, but processResponse gets failures too.
void SocialLinkSender::processResp(int code) {
    showResp(code);
    if (code == 0) FlowMarketingManager::instance().grantCoin();
    traits_.processResponse(code);
}

void SocialLinkSender::showResp(int code) {
    // The toast must be shown on the main thread, while the answer may arrive on another.
    onMain([code] { onResp(code); });
}

void SocialLinkSender::onResp(int code) {
    if (code == 0)
        showShareToast(ShareToastKind::OK, "分享成功");
    else
        showShareToast(ShareToastKind::Fail, "分享失败");
}

// --- BNShareContent

platform::Image BNShareContent::imageByScalingToSize(const platform::Image& image, platform::Size size) {
    // An empty image is returned unchanged, so there is nothing to scale.
    return image ? image.scaled(size) : image;
}

BNShareContent BNShareContent::initWitContent(const std::string& content, const std::string& title,
                                              const platform::Image& image, const std::string& url) {
    BNShareContent record;
    record.image = image;
    // The longer side decides: 150 by 90 is kept, while 151 by 90 is scaled with a target size of
    // 200 by 200.
    if (image) {
        const auto size = image.size();
        if (std::max(size.width, size.height) > 150) record.image = imageByScalingToSize(image, {200, 200});
    }
    // The limit counts UTF-16 units, so an emoji outside the basic plane uses two. The url is not
    // cut, since a shortened link would lead elsewhere.
    record.content = platform::text::utf16Prefix(content, kTextLimit);
    record.title = platform::text::utf16Prefix(title, kTextLimit);
    record.url = url;
    return record;
}
