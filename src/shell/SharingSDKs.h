// Stand-ins of the WeChat and YiXin sharing SDKs as the application delegate uses them: registration
// with the product's app id, and the hand-back of callback URLs. An SDK claims only URLs of its own
// scheme (the registered app id); such a URL with the host "request" is a request from the social
// app, any other a response whose "errCode" query item (0 when absent) is its result. Main thread.
#pragma once

#include <string>

// What a social app handed back.
struct SharingSDKMessage {
    std::string url;
    int errCode = 0;
};

class WXApiDelegate {
public:
    virtual ~WXApiDelegate() = default;
    virtual void onReq(const SharingSDKMessage& request) = 0;
    virtual void onResp(const SharingSDKMessage& response) = 0;
};

class YXApiDelegate {
public:
    virtual ~YXApiDelegate() = default;
    virtual void onReceiveRequest(const SharingSDKMessage& request) = 0;
    virtual void onReceiveResponse(const SharingSDKMessage& response) = 0;
};

class WXApi {
public:
    WXApi() = delete;
    static bool registerApp(const std::string& appId);
    static const std::string& registeredAppId();
    // YES when the URL is this SDK's callback; the delegate then hears it.
    static bool handleOpenURL(const std::string& url, WXApiDelegate& delegate);
};

class YXApi {
public:
    YXApi() = delete;
    static bool registerApp(const std::string& appId);
    static const std::string& registeredAppId();
    static bool handleOpenURL(const std::string& url, YXApiDelegate& delegate);
};
