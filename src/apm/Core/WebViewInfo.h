// Web-page timing: the two page scripts the agent injects, the record each page report becomes, and
// the hooks on both web-view facades that inject them and hand the records to the record store.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/value.h"

namespace platform::web {
class WebView;
}

class WebViewInfo {
public:
    // The 27 fields in the order of the array form, with the page's keys.
    static const char* const kKeys[27];

    // A record of a page report; query values and user-info of its addresses removed.
    static std::shared_ptr<WebViewInfo> initWithHttpCollectDictionary(const platform::Dictionary& dictionary);
    static std::optional<std::string> getWebViewStr(const std::shared_ptr<WebViewInfo>& record);

    WebViewInfo();
    const platform::Value& value(std::string_view key) const;
    double createTime() const { return createTime_; }
    void setCreateTime(double seconds) { createTime_ = seconds; }
    bool isExpired() const;

private:
    platform::Dictionary fields_;
    double createTime_;
};

class WebViewTool {
public:
    static std::string JsScriptWithType(bool start);
    static void doInwebViewDidStartLoad(platform::web::WebView& webView, const std::string& delegateClass);
    static void doInwebViewDidFinishLoad(platform::web::WebView& webView, const std::string& delegateClass);
    static void doInWKWebViewDidStartProvisionalnavigation(platform::web::WebView& webView);
};

// The web-view hooks (installed once, before and independently of the agent).
void vigilInstallWebViewHooks();
void vigilRemoveWebViewHooks();
