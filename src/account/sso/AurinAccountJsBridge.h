// The bridge between the account service's web pages and the native screen that shows them. After
// each page load it gives the page an object "JSKitOnClient" with one function per bound name; a
// call sets a hidden frame's source to "jscall:<name>:<encoded JSON of the arguments>", which the
// bridge intercepts as the web view's delegate and turns into a call of the bound method. Only the
// bound names are served, and only to pages on the account service's host. Every other web-view
// event is passed on to the screen's own delegate. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/web/web_view.h"

class AurinAccountJsBridge : public platform::web::WebViewDelegate,
                             public std::enable_shared_from_this<AurinAccountJsBridge> {
public:
    static constexpr const char* kInterfaceName = "JSKitOnClient";
    static constexpr const char* kCustomScheme = "jscall";

    // A bound operation: gets the call's first argument (null when the call had none).
    using Method = std::function<void(const platform::Value& argument)>;
    struct BoundMethod {
        std::string name;   // as "methodWithJsonPara:"
        Method method;
    };

    // Becomes the web view's delegate and passes the events on to `delegate`.
    static std::shared_ptr<AurinAccountJsBridge> bridgeForWebView(const std::shared_ptr<platform::web::WebView>& webView,
                                                                  std::weak_ptr<platform::web::WebViewDelegate> delegate);
    ~AurinAccountJsBridge() override;

    // The methods run only while `controller` lives; the bridge does not keep it alive.
    void bind(std::weak_ptr<const void> controller, std::vector<BoundMethod> methods);
    // Drops the controller; page calls do nothing until the next bind.
    void unbind();

    // The page script for the bound names.
    std::string getJavaScriptString() const;
    // "\"a\",\"b\"": the names without their colons, quoted, separated by commas.
    static std::string getBindMethodList(const std::vector<std::string>& names);
    // Decodes a call address and runs the bound method it names.
    void javaScriptCommand(const std::string& url);

    // platform::web::WebViewDelegate
    bool shouldStartLoad(platform::web::WebView& webView, const platform::web::URLRequest& request,
                         platform::web::NavigationType type) override;
    void didStartLoad(platform::web::WebView& webView) override;
    void didFinishLoad(platform::web::WebView& webView) override;
    void didFailLoad(platform::web::WebView& webView, const platform::Error& error) override;

private:
    AurinAccountJsBridge() = default;
    bool isOwn(const platform::web::WebView& webView) const { return &webView == webView_.lock().get(); }

    std::weak_ptr<platform::web::WebView> webView_;
    std::weak_ptr<platform::web::WebViewDelegate> webViewDelegate_;
    std::weak_ptr<const void> controller_;
    bool isBindControllerWithMethod_ = false;
    std::vector<BoundMethod> methods_;
};
