// The web view: loads pages through the platform's HTTP exchange and cookie store, asks its delegate
// before every navigation (typed, scripted, iframe, redirect, back, reload), parses the page as
// HTML, takes its title and runs its inline scripts in order in a script context of its own, one
// per main-frame page. Nothing is laid out: the view draws a box with the title and address.
// Main thread only; loads run on a worker and report back on the main run loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/error.h"
#include "platform/foundation/value.h"
#include "platform/ui/text_provider.h"
#include "platform/ui/view.h"

namespace platform::web {

class ScriptContext;

// In the platform's numbering.
enum class NavigationType { LinkClicked = 0, FormSubmitted = 1, BackForward = 2, Reload = 3, FormResubmitted = 4, Other = 5 };
// No response cache is kept: every policy loads from the network; "ignoring cache" also asks the
// servers and proxies on the way not to answer from theirs.
enum class CachePolicy { UseProtocolCachePolicy = 0, ReloadIgnoringCache = 1, ReturnCacheDataElseLoad = 2 };

struct URLRequest {
    std::string url{};
    CachePolicy cachePolicy = CachePolicy::UseProtocolCachePolicy;
    double timeoutSeconds = 60;   // idle time-out on the clock
};

class WebView;

// The newer facade's user scripts: run in each page's context at document start (before the page's
// own scripts) or end (after them).
struct UserScript {
    enum class InjectionTime { AtDocumentStart = 0, AtDocumentEnd = 1 };
    std::string source{};
    InjectionTime injectionTime = InjectionTime::AtDocumentEnd;
    bool forMainFrameOnly = true;
};

// The newer facade's navigation delegate; optional operations, held weakly. Its events run through
// Interceptors under the delegate's class name as "WKNavigationDelegate::didStartProvisionalNavigation"
// (signature void(NavigationDelegate&, WebView&)) and "WKNavigationDelegate::didFinishNavigation".
class NavigationDelegate {
public:
    virtual ~NavigationDelegate() = default;
    virtual void didStartProvisionalNavigation(WebView& webView) {}
    virtual void didFinishNavigation(WebView& webView) {}
    virtual void didFailNavigation(WebView& webView, const Error& error) {}
};

// Optional operations with default bodies; held weakly by the view. Its did-start and did-finish
// run through Interceptors under the delegate's class name as "UIWebViewDelegate::webViewDidStartLoad"
// and "UIWebViewDelegate::webViewDidFinishLoad" (signature void(WebViewDelegate&, WebView&)).
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // False refuses the navigation: nothing is fetched and a load it would have continued ends.
    virtual bool shouldStartLoad(WebView& webView, const URLRequest& request, NavigationType type) { return true; }
    virtual void didStartLoad(WebView& webView) {}
    virtual void didFinishLoad(WebView& webView) {}
    // Codes of the HTTP error domain; kErrorCancelled (−999) when stopped or replaced by another load.
    virtual void didFailLoad(WebView& webView, const Error& error) {}
};

class WebView : public ui::View, public ui::TextProvider {
public:
    // A function exposed to page scripts: the arguments as values; the answer (null: undefined).
    using NativeFunction = std::function<Value(const Array& arguments)>;
    struct NativeMethod {
        std::string name;
        NativeFunction function;
    };

    // A link of the page shown: its text and its address as the page wrote it.
    struct Link {
        std::string text;
        std::string href;
    };

    // The user agent comes from the "UserAgent" default (stored or registered) at creation, else
    // it is kDefaultUserAgent.
    static constexpr const char* kDefaultUserAgent =
        "CloudVelto/1.0 (Linux) Mobile";
    explicit WebView(const Rect& frame = {});
    ~WebView() override;

    // Through Interceptors under "UIWebView::setDelegate" (signature
    // void(WebView&, const std::shared_ptr<WebViewDelegate>&)).
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate);
    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    // The newer facade's: through Interceptors under "WKWebView::setNavigationDelegate" (signature
    // void(WebView&, const std::shared_ptr<NavigationDelegate>&)).
    void setNavigationDelegate(std::weak_ptr<NavigationDelegate> delegate);
    std::shared_ptr<NavigationDelegate> navigationDelegate() const { return navigationDelegate_.lock(); }
    void addUserScript(UserScript script) { userScripts_.push_back(std::move(script)); }
    void removeAllUserScripts() { userScripts_.clear(); }
    const std::vector<UserScript>& userScripts() const { return userScripts_; }
    bool hasScriptMessageHandler(const std::string& name) const;

    // The page's navigation timing ("navigationStart" ... "loadEventEnd", milliseconds since 1970 on
    // the clock, 0 for marks not reached), as page scripts read it from performance.timing.
    Dictionary navigationTiming() const;
    // A page fixture: the marks and resource entries ({"name", "initiatorType", "duration"}) the
    // next pages report in place of those measured (none: measured again).
    void setTimingFixture(std::optional<Dictionary> timing, Array resources = {});

    void loadRequest(URLRequest request);
    // The page from text; `baseURL` is its address and resolves its relative ones.
    void loadHTML(std::string html, std::string baseURL);
    void reload();
    // Ends the load under way, reported as failed with kErrorCancelled.
    void stop();
    // Whether pages are scaled to fit the view's width (off by default).
    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    bool canGoBack() const { return history_.size() > 1; }
    void goBack();
    bool isLoading() const;
    // The page's links, in document order; each shows as a line of text under the address that a
    // tap follows.
    const std::vector<Link>& links() const { return links_; }
    // Follows a link as a person's tap does (navigation type LinkClicked): resolved against the
    // page's address, asked of the delegate, added to the history.
    void followLink(const std::string& href);

    // The main frame's address (also of a page still running its scripts), its title.
    const std::string& url() const { return url_; }
    const std::string& title() const { return title_; }
    // Whether the page shown is a file's content rather than a page of its site: served as a type
    // other than HTML, as an attachment ("Content-Disposition") or with a "sandbox" policy
    // ("Content-Security-Policy") that does not allow scripts. Such a page runs no script and creates no script context, so no
    // bridge reaches it.
    bool isFileContent() const { return fileContent_; }
    const std::string& userAgent() const { return userAgent_; }

    // Runs script in the page: the result as text ("" for undefined, null and errors, which reach
    // the exception handler).
    std::string evaluateJavaScript(std::string_view script);
    // The same, answering on the next turn of the main loop; the error when the script threw.
    void evaluateJavaScript(std::string script,
                            std::function<void(const std::string& result, const std::optional<Error>& error)> completion);

    // The bridge, set up again in each page's context (before its scripts run): a global function;
    // a global object with methods; a handler reached by
    // window.webkit.messageHandlers.<name>.postMessage(body).
    void addNativeFunction(std::string name, NativeFunction function);
    void addNativeObject(std::string name, std::vector<NativeMethod> methods);
    void addScriptMessageHandler(std::string name, std::function<void(const Value& body)> handler);
    // Called with each new page's context, after the bridge is set up and before its scripts run.
    void setContextCreatedHandler(std::function<void(ScriptContext& context)> handler);
    // Further observers of each new page's context, called after the handler above, in order.
    void addContextCreatedObserver(std::function<void(ScriptContext& context)> observer);
    // Uncaught script errors: the message ("Error: ..."), also for runaway scripts that were stopped.
    void setExceptionHandler(std::function<void(const std::string& message)> handler);
    // The context of the current page; null before the first one.
    ScriptContext* scriptContext() const { return context_.get(); }
    // Loop iterations one script run may take before it is stopped.
    void setScriptStepLimit(std::int64_t steps);

    // ui::TextProvider: the title.
    std::string displayedText() const override { return title_; }
    void draw(GraphicsContext& context, const Rect& rect) override;

private:
    bool scalesPageToFit_ = false;
    struct Load;
    struct Bridge;
    struct FetchResult;

    // Asks the delegate; false when it refused.
    bool allows(const URLRequest& request, NavigationType type);
    void navigate(URLRequest request, NavigationType type, bool addsToHistory);
    void fetch(const std::shared_ptr<Load>& load);
    void fetched(const std::shared_ptr<Load>& load, FetchResult result);
    void endLoad(const std::optional<Error>& error);
    void showPage(const std::string& html, const std::string& url, bool addsToHistory, bool fileContent);
    // Script-initiated navigation (location, iframe src): asks the policy now, loads on the next turn.
    void scriptNavigation(const std::string& target);
    void reportException(const std::string& message) const;
    void showLinks();

    void notifyStart();
    void notifyEnd(const std::optional<Error>& error);
    void mark(const char* name);

    std::weak_ptr<WebViewDelegate> delegate_;
    std::weak_ptr<NavigationDelegate> navigationDelegate_;
    std::vector<UserScript> userScripts_;
    Dictionary timing_;
    std::optional<Dictionary> timingFixture_;
    Array resourceFixture_;
    std::string userAgent_;
    std::string url_;
    std::string title_;
    std::string text_;   // what the page says, drawn under its title and links
    bool fileContent_ = false;
    std::optional<URLRequest> current_;   // the page's request, for reload
    std::vector<URLRequest> history_;     // the last is the page shown
    std::vector<Link> links_;
    std::vector<std::shared_ptr<ui::View>> linkViews_;
    std::shared_ptr<Load> load_;          // the load under way
    std::unique_ptr<ScriptContext> context_;
    std::unique_ptr<Bridge> bridge_;
    std::function<void(ScriptContext&)> contextCreated_;
    std::vector<std::function<void(ScriptContext&)>> contextObservers_;
    std::function<void(const std::string&)> exceptionHandler_;
    std::int64_t stepLimit_;
    std::shared_ptr<bool> alive_;   // for posted work that outlives the view
};

}  // namespace platform::web
