// The WeChat and YiXin senders: a text, an image or a web-page link handed to the social app's
// sharing SDK, and the app's answer turned into a toast and, on success, a share reward. Share
// types: 5 WeChat chat, 6 WeChat timeline, 7 YiXin chat, 8 YiXin timeline. Senders hold no state;
// callers make one per send or answer. Main thread. BNShareContent is the content record of a QQ
// share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/value.h"
#include "platform/graphics/image.h"

namespace platform {
struct SocialShareRequest;
}

// The two apps differ only in these.
struct SocialAppTraits {
    const char* name;                  // "WeChat" / "YiXin", for the log
    std::size_t largestThumbnail;      // bytes
    bool thumbnailAsImage;             // WeChat takes an image, YiXin the data
    int chatType;                      // 5 / 7; the timeline is chatType + 1
    const char* notInstalledText;
    bool (*installed)();
    bool (*supportsApi)();
    bool (*sendReq)(const platform::SocialShareRequest&);
    void (*rememberLink)(const std::optional<std::string>& link, int type);
    void (*processResponse)(int code);
};

class SocialLinkSender {
public:
    explicit SocialLinkSender(const SocialAppTraits& traits) : traits_(traits) {}
    virtual ~SocialLinkSender() = default;

    // A plain text message.
    void sendType(int type, const std::string& text);
    // An image: the thumbnail and the image are read whole from their addresses (paths or URLs).
    void sendText(int type, const std::string& sPath, const std::string& bPath);
    // A web-page link whose thumbnail is read from the address on a background queue (reduced when
    // too large); without an address the app's default image.
    void sendLinkContentWithImgUrl(int type, const std::string& url, const std::optional<std::string>& imgUrl,
                                   const std::string& title, const std::string& description);
    // A web-page link with a resource image as thumbnail.
    void sendLinkContentWithImg(int type, const std::string& url, const std::string& imageName,
                                const std::string& title, const std::string& description);
    // The availability toast.
    void isNoInstall();
    // The app's answer: the result toast, the reward on success, the marketing bookkeeping.
    void processResp(int code);
    void showResp(int code);
    static void onResp(int code);

protected:
    // The last step of a link: the web-page object, the scene, the bookkeeping, the send.
    void sendLinkContent(platform::SocialShareRequest request, const std::string& url, int type);

private:
    bool available();
    void setScene(platform::SocialShareRequest& request, int type) const;
    void setThumbnail(platform::SocialShareRequest& request, const platform::Data& data) const;

    const SocialAppTraits& traits_;
};

class WeiChatManager : public SocialLinkSender {
public:
    WeiChatManager();
    static constexpr std::size_t kLargestThumbnail = 32768;
    void sendLinkContentWX(const platform::SocialShareRequest& request, const std::string& url, int type);
};

class YiXinManager : public SocialLinkSender {
public:
    YiXinManager();
    static constexpr std::size_t kLargestThumbnail = 65536;
    void sendLinkContentYX(const platform::SocialShareRequest& request, const std::string& url, int type);
};

// Gives the marketing manager its way to send links: a new WeChat or YiXin sender per message
// (at start).
void installMarketingLinkSender();

// Reads an address's data whole: a file path, a "file:" URL or an http(s) URL; empty when it cannot.
platform::Data readAddressData(const std::string& address);

class BNShareContent {
public:
    static constexpr std::size_t kTextLimit = 100;   // characters of title and content

    BNShareContent() = default;
    // Cuts title and description to 100 characters; an image whose larger side is over 150 points
    // becomes 200 x 200 (the aspect ratio is not kept).
    static BNShareContent initWitContent(const std::string& content, const std::string& title,
                                         const platform::Image& image, const std::string& url);
    static platform::Image imageByScalingToSize(const platform::Image& image, platform::Size size);

    std::string title;
    std::string content;
    std::string url;
    platform::Image image;
    platform::Image shareImage;
};
