/*
 * Connects the app with the QQ SDK and the sign-on client and reports their results to two weakly
 * held delegates, one for sign-in and one for sharing. Sign-in goes from loginWithQQWithDelegate
 * through the SDK to tencentDidLogin, which asks for the profile; getUserInfoResponse then
 * delivers token and profile together. Sharing stores the content, sends it and shows send errors
 * at once, while the QQ app's answer returns later through handleOpenURL and onResp. The shared
 * manager holds the current session, delegates and content, so a new sign-in or share replaces
 * those of the one before. The helpers at the end convert images, answer values and text lengths
 * and keep no state.
 */
#include "share/BNShareManager.h"

#include <cmath>
#include <cstdio>

#include "account/sso/AurinAccount.h"
#include "platform/device/social_sdks.h"
#include "platform/foundation/bundle.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/text.h"
#include "platform/ui/alert_view.h"
#include "security/TouchIDManager.h"

using platform::Dictionary;
using platform::SocialShareRequest;
using platform::Value;

namespace {

constexpr double kPreviewQuality = 0.7;
// Side of the square that image() produces, in the units of Image::size().
constexpr double kThumbSide = 200;

void alert(const std::string& title, const std::string& message, const std::string& button) {
    std::make_shared<platform::ui::AlertView>(title, message, button)->show();
}

// The Tencent SDK calls its delegate; the manager's sign-in call-backs are class operations.
class TencentCallbacks : public platform::TencentSessionDelegate {
public:
    void tencentDidLogin() override { BNShareManager::tencentDidLogin(); }
    void tencentDidNotLogin(bool cancelled) override { BNShareManager::tencentDidNotLogin(cancelled); }
    void tencentDidNotNetWork() override { BNShareManager::tencentDidNotNetWork(); }
    void getUserInfoResponse(const Dictionary& profile) override { BNShareManager::getUserInfoResponse(profile); }
};

// Created once and never freed, so the bare pointer handed to each TencentOAuth stays valid.
TencentCallbacks& tencentCallbacks() {
    static auto* callbacks = new TencentCallbacks;
    return *callbacks;
}

// Forwards the QQ app's answer to the shared manager, which knows the current share delegate.
class QQAnswers : public platform::QQApiInterfaceDelegate {
public:
    void onResp(const std::string& errorDescription) override { BNShareManager::sharedInstance().onResp(errorDescription); }
};

std::string infoText(const char* key) { return platform::Bundle::main().objectForInfoDictionaryKey(key).toText(); }

}  // namespace

BNShareManager::BNShareManager() = default;

BNShareManager& BNShareManager::sharedInstance() {
    static auto* manager = new BNShareManager;
    return *manager;
}

std::string BNShareManager::qqAppId() { return infoText("QQAppId"); }
std::string BNShareManager::aurinAppId() { return infoText("AurinSignOnAppId"); }

const std::vector<std::string>& BNShareManager::qqPermissions() {
    static const std::vector<std::string> permissions{
        "get_user_info", "get_simple_userinfo", "add_album", "add_idol", "add_one_blog", "add_pic_t",
        "add_share", "add_topic", "check_page_fans", "del_idol", "del_t", "get_fanslist", "get_idollist",
        "get_info", "get_other_info", "get_repost_list", "list_album", "upload_pic", "get_vip_info",
        "get_vip_rich_info", "get_intimate_friends_weibo", "match_nick_tips_weibo"};
    return permissions;
}

// Builds a new session object and destroys the former one. It has to run before anything uses
// tencentOAuth, which is null until then.
void BNShareManager::connectQZone() {
    sharedInstance().tencentOAuth = std::make_unique<platform::TencentOAuth>(qqAppId(), &tencentCallbacks());
}

// The delegate is held weakly, so the caller must keep it alive until the answer comes; if it is
// gone, the result is dropped.
void BNShareManager::loginWithQQWithDelegate(const std::shared_ptr<BNShareAuthDelegate>& delegate) {
    connectQZone();
    auto& manager = sharedInstance();
    manager.authDelegate = delegate;
    // The short list applies without the QQ app; with it installed, the full list from
    // qqPermissions() takes its place.
    std::vector<std::string> permissions{"get_user_info", "get_simple_userinfo", "add_album"};
    if (platform::QQApiInterface::isQQInstalled()) {
        permissions = qqPermissions();
        TouchIDManager::instance().setRequireTouchID(false);
    }
    manager.tencentOAuth->authorize(permissions, false);
}

// A successful sign-in is not reported here: the delegate hears of it once the profile has arrived
// in getUserInfoResponse. With no delegate left, the profile is not even requested.
void BNShareManager::tencentDidLogin() {
    auto& manager = sharedInstance();
    if (!manager.authDelegate.lock()) return;
    if (manager.tencentOAuth && !manager.tencentOAuth->accessToken().empty())
        manager.tencentOAuth->getUserInfo();
    else
        alert("提示：", "获取相关参数错误", "ok");
}

void BNShareManager::getUserInfoResponse(const Dictionary& profile) {
    auto& manager = sharedInstance();
    const auto& oauth = manager.tencentOAuth;
    Dictionary info;
    info.set("ShareKitKeyToken", Value(oauth ? oauth->accessToken() : std::string()));
    // An absent session or expiry date gives an empty value under the key, so the key itself is
    // present either way.
    info.set("ShareKitKeyExpire", oauth && oauth->expirationDate() ? Value(*oauth->expirationDate()) : Value());
    info.set("ShareKitKeyUserId", Value(oauth ? oauth->openId() : std::string()));
    info.set("ShareKitKeyUserNickName", Value(profile.at("nickname").toText()));
    info.set("ShareKitKeyUserIconUrl", Value(profile.at("figureurl").toText()));
    if (const auto delegate = manager.authDelegate.lock()) delegate->shareSDKLoginResponse(kPlatformQQ, info, true);
}

// Covers both a cancelled and a failed sign-in: the alert tells them apart, but the delegate gets
// the same failure with no info.
void BNShareManager::tencentDidNotLogin(bool cancelled) {
    alert("提示：", cancelled ? "用户取消登录" : "登录失败！", "ok!");
    if (const auto delegate = sharedInstance().authDelegate.lock()) delegate->shareSDKLoginResponse(kPlatformQQ, std::nullopt, false);
}

// Reports the failure without an alert, unlike tencentDidNotLogin, so telling the user is left to
// the delegate.
void BNShareManager::tencentDidNotNetWork() {
    if (const auto delegate = sharedInstance().authDelegate.lock()) delegate->shareSDKLoginResponse(kPlatformQQ, std::nullopt, false);
}

BNShareContent BNShareManager::content(const std::string& description, const platform::Image& image, const std::string& title,
                                       const std::string& url) {
    return BNShareContent::initWitContent(description, title, image, url);
}

// The extra picture matters to wechatMessageFrom, which then builds a picture message instead of a
// link; qqMessageFrom does not read it.
BNShareContent BNShareManager::content(const std::string& description, const platform::Image& image, const std::string& title,
                                       const std::string& url, const platform::Image& shareImage) {
    auto record = content(description, image, title, url);
    record.shareImage = shareImage;
    return record;
}

void BNShareManager::shareContent(const BNShareContent& content, int shareType, const std::shared_ptr<BNShareContentDelegate>& delegate) {
    auto& manager = sharedInstance();
    manager.delegate = delegate;
    // Stored before the type is checked, so shareContent() returns this content even when the type
    // is one that sends nothing.
    manager.resetShareContent(content);
    if (shareType != 3 && shareType != 4) return;
    connectQZone();
    // Any one of the three checks is enough to go on; the alert appears when all of them fail.
    if (!platform::QQApiInterface::isQQInstalled() && !platform::TencentOAuth::iphoneQQInstalled() &&
        !platform::TencentOAuth::iphoneQZoneInstalled()) {
        alert("提示", "请安装qq", "ok");
        return;
    }
    const auto message = qqMessageFrom(manager.shareContent_);
    handleSendResult(shareType == 4 ? platform::QQApiInterface::SendReqToQZone(message)
                                    : platform::QQApiInterface::sendReq(message));
}

// Sets no delegate, so an answer to this share goes to the delegate of the last shareContent call,
// if that one still exists.
void BNShareManager::shareToQQText(const std::string& text) {
    connectQZone();
    SocialShareRequest request;
    request.bText = true;
    request.text = text;
    handleSendResult(platform::QQApiInterface::sendReq(request));
}

// Judges only the immediate return code of a send. Codes without a case, 0 among them, show
// nothing; the user's final choice is reported through onResp.
void BNShareManager::handleSendResult(int code) {
    const char* message = nullptr;
    switch (code) {
        case -1: message = "发送失败"; break;
        case 1: message = "未安装手Q"; break;
        case 2: message = "API接口不支持"; break;
        case 3:
        case 4:
        case 5: message = "发送参数错误"; break;
        case 6: message = "App未注册"; break;
        default: return;
    }
    alert("Error", message, "取消");
}

// rfind with position 0 tests for a prefix without searching the rest of the URL. Within the
// "tencent" URLs, those containing "qzapp" belong to the sign-in session and the others are
// answers from the QQ app.
bool BNShareManager::handleOpenURL(const std::string& url) {
    if (url.rfind("tencent", 0) == 0) {
        if (url.find("qzapp") != std::string::npos) return platform::TencentOAuth::HandleOpenURL(url);
        static auto* answers = new QQAnswers;
        return platform::QQApiInterface::handleOpenURL(url, *answers);
    }
    if (url.rfind(aurinForHandleURLPrefix(), 0) == 0) {
        // Copies the pointer, so the client lives through its own call even if aurinAccount is
        // replaced meanwhile. Without a client the URL counts as not handled.
        const auto client = sharedInstance().aurinAccount;
        return client ? client->handleOpenURL(url) : false;
    }
    return false;
}

void BNShareManager::onResp(const std::string& errorDescription) {
    if (const auto listener = delegate.lock()) listener->shareSDKResponse(kPlatformQQ, errorDescription.empty());
}

// An empty result or a code other than "0" is a failure. A result that has entries but no readable
// code goes on as a success, and fields missing from it become empty strings.
void BNShareManager::aurinAccountDidAuthCallBack(const Dictionary& result) {
    const auto listener = authDelegate.lock();
    if (!listener) return;
    if (result.empty()) {
        listener->shareSDKLoginResponse(kPlatformAurin, std::nullopt, false);
        return;
    }
    const auto code = stringByDictionary(result, std::string("result"));
    if (!code.empty() && code != "0") {
        listener->shareSDKLoginResponse(kPlatformAurin, std::nullopt, false);
        return;
    }
    Dictionary info;
    info.set("ShareKitKeyToken", Value(stringByDictionary(result, std::string("accessToken"))));
    // Text here, whereas the QQ sign-in stores a date value under the same key, so a delegate
    // serving both platforms has to tell them apart by the platform number.
    info.set("ShareKitKeyExpire", Value(stringByDictionary(result, std::string("expiresIn"))));
    info.set("ShareKitKeyUserId", Value(stringByDictionary(result, std::string("userId"))));
    info.set("ShareKitKeyUserNickName", Value(stringByDictionary(result, std::string("nickName"))));
    info.set("ShareKitKeyUserIconUrl", Value(stringByDictionary(result, std::string("userIconUrl"))));
    info.set("ShareKitKeyUserName", Value(stringByDictionary(result, std::string("userName"))));
    info.set("ShareKitKeyUserMobileName", Value(stringByDictionary(result, std::string("mobileName"))));
    char now[64];
    // Writes the clock value with six decimals, so 1700000000.5 becomes "1700000000.500000". The
    // size argument makes snprintf cut a longer text instead of overrunning the buffer.
    std::snprintf(now, sizeof now, "%f", platform::Clock::current().now());
    info.set("ShareKitKeyAuthorizedTime", Value(std::string(now)));
    listener->shareSDKLoginResponse(kPlatformAurin, info, true);
}

void BNShareManager::authorizeViewDidFailWithErrorInfo() {
    if (const auto listener = authDelegate.lock()) listener->shareSDKLoginResponse(kPlatformAurin, std::nullopt, false);
}

// --- Help

std::string BNShareManager::aurinForHandleURLPrefix() { return "aurinAccount" + aurinAppId(); }

SocialShareRequest BNShareManager::qqMessageFrom(const BNShareContent& content) {
    SocialShareRequest request;
    request.webpageUrl = content.url;
    request.title = content.title;
    request.description = content.content;
    // The preview is the content image at its own size, only compressed; it does not pass through
    // image().
    if (content.image) request.thumbData = content.image.encodeJPEG(kPreviewQuality);
    return request;
}

SocialShareRequest BNShareManager::wechatMessageFrom(const BNShareContent& content) {
    SocialShareRequest request;
    request.title = content.title;
    request.description = content.content;
    // The two forms exclude each other: a picture message carries the image and a square thumbnail
    // but no address, and a link message carries the address and an optional preview.
    if (content.shareImage) {
        request.imageData = content.shareImage.encodeJPEG(kPreviewQuality);
        request.thumbImage = image(content.shareImage);
    } else {
        request.webpageUrl = content.url;
        if (content.image) request.thumbData = content.image.encodeJPEG(kPreviewQuality);
    }
    return request;
}

// Makes a square thumbnail by scaling until the square is filled and cutting the overhang equally
// on both sides. A null image, one of the exact size, or one with an empty side is returned as it
// is; the last case also prevents a division by zero below.
platform::Image BNShareManager::image(const platform::Image& source) {
    if (!source) return source;
    const auto size = source.size();
    if (size.width == kThumbSide && size.height == kThumbSide) return source;
    if (size.width <= 0 || size.height <= 0) return source;
    // The larger factor makes both sides reach at least 200; the smaller would leave part of the
    // square uncovered. For 400 by 300 the factors are 0.5 and 0.667, so the picture becomes 267
    // by 200 after rounding.
    const double factor = std::max(kThumbSide / size.width, kThumbSide / size.height);
    const platform::Size scaledSize{std::round(size.width * factor), std::round(size.height * factor)};
    const auto scaled = source.scaled(scaledSize);
    // Centres the cut: for 267 by 200 it starts at 33.5 across and 0 down.
    return scaled.cropped(platform::Rect((scaledSize.width - kThumbSide) / 2, (scaledSize.height - kThumbSide) / 2,
                                         kThumbSide, kThumbSide));
}

// Gives an empty string for a missing key, a missing entry or a value of another kind, so callers
// cannot tell these from an empty text.
std::string BNShareManager::stringByDictionary(const Dictionary& dictionary, const std::optional<std::string>& key) {
    if (!key) return {};
    const auto* value = dictionary.find(*key);
    if (!value) return {};
    // Numbers come out as whole numbers, which lets the code check in aurinAccountDidAuthCallBack
    // accept the integer 0 and the text "0" alike.
    if (value->isInteger() || value->isReal() || value->isBool()) return std::to_string(value->toInt());
    // Text is percent-decoded, so "%41" becomes "A"; if decoding yields nothing, the text is kept
    // as it came.
    if (value->isText()) return platform::text::percentDecode(value->toText()).value_or(value->toText());
    return {};
}

// Measures text in double-width characters: it decodes the UTF-8, counts the non-zero bytes of
// each UTF-16 unit and halves the sum. "ab中" gives 1 + 1 + 2 = 4 bytes and so a length of 2.
std::int64_t BNShareManager::countTheStrLength(const std::string& text) {
    std::int64_t bytes = 0;
    // Expects a single 16-bit unit, which is why points from 0x10000 up are split before they get
    // here.
    const auto count = [&bytes](char32_t unit) {
        if (unit & 0xff) ++bytes;
        if (unit >> 8) ++bytes;
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
        // The shift leaves just the payload bits of the lead byte: 5, 4 or 3 of them for lengths
        // 2, 3 and 4. For "中" (E4 B8 AD) the lead gives 4, and the next two bytes extend it to
        // 0x138 and then 0x4E2D.
        char32_t point = length == 1 ? lead : lead & (0x3f >> (length - 1));
        // The second condition stops a sequence cut off at the end of the text from being read
        // past it.
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        i += length;
        if (point >= 0x10000) {
            // Splits the point into a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D
            // and 0xDE00. These add 2 bytes and 1 byte, since the zero low byte is not counted.
            point -= 0x10000;
            count(0xd800 + (point >> 10));
            count(0xdc00 + (point & 0x3ff));
        } else {
            count(point);
        }
    }
    // Adding 1 rounds a half up, so "abc" with 3 bytes has length 2, and an empty text stays 0.
    return (bytes + 1) / 2;
}
