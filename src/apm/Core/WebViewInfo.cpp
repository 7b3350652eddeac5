#include "apm/Core/WebViewInfo.h"

#include <map>
#include <mutex>
#include <set>

#include "apm/Core/APMUtil.h"
#include "apm/Core/HttpRecords.h"
#include "apm/Core/URLRequestReporter.h"
#include "apm/Core/VigilUIEventTrace.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/interceptors.h"
#include "platform/web/script_context.h"
#include "platform/web/web_view.h"

namespace web = platform::web;

const char* const WebViewInfo::kKeys[27] = {
    "url",          "formattedUrlParams", "requestMethod",   "byteReceived",    "byteSent",         "appData",
    "errorCode",    "httpStatusCode",     "jsErrors",        "frontEndTime",    "networkTime",      "applicationTime",
    "serverQueueingTime", "browserRenderTime", "loadDomTime", "firstPacketTime", "fetchCacheTime",  "sslTime",
    "connectTime",  "resolveDNSTime",     "pageLoadTime",    "responseTime",    "loadedResources",  "jsErrorsDetail",
    "pageWaitTime", "contentLoadTime",    "domReady"};

namespace {

// Start: the error count and list, filled from the window's "error" events.
constexpr const char* kStartScript = R"JS((function () {
    if (window.VigiljsErrorArray) return;
    window.VigiljsErrs = 0;
    window.VigiljsErrorArray = [];
    window.addEventListener('error', function (e) {
        window.VigiljsErrorArray.push({
            url: e.filename || '', method: '', message: e.message || '',
            line: e.lineno === undefined ? -1 : e.lineno, column: e.colno, description: '',
            sourceUrl: String(window.location.href), allStack: e.error && e.error.stack ? String(e.error.stack) : ''
        });
        window.VigiljsErrs++;
    });
})();)JS";

// End: 2000 ms later, the page's timings, slow resources and script errors, to the agent.
constexpr const char* kEndScript = R"JS((function () {
    setTimeout(function () {
        try {
            var t = window.performance.timing;
            var url = String(window.location.href);
            var q = url.indexOf('?');
            var loaded = t.loadEventEnd > 0;
            var d = {};
            d.url = url;
            d.formattedUrlParams = q >= 0 ? url.substring(q + 1) : '';
            d.requestMethod = 'GET';
            d.byteReceived = -1;
            d.byteSent = -1;
            d.appData = '';
            d.errorCode = 0;
            d.httpStatusCode = 200;
            d.loadDomTime = t.domContentLoadedEventEnd - t.responseStart;
            d.browserRenderTime = loaded ? t.loadEventEnd - t.domContentLoadedEventEnd : -1;
            d.frontEndTime = loaded ? d.loadDomTime + d.browserRenderTime : -1;
            var requestWait = t.requestStart - t.connectStart;
            d.networkTime = requestWait < 0 ? -1 : requestWait + ((t.redirectEnd || 0) - (t.redirectStart || 0)) +
                (t.domainLookupEnd - t.domainLookupStart);
            d.applicationTime = -1;
            d.serverQueueingTime = -1;
            d.firstPacketTime = t.responseStart - t.navigationStart;
            d.fetchCacheTime = t.responseEnd - t.fetchStart;
            d.sslTime = /^https/i.test(url) ? t.connectEnd - t.secureConnectionStart : -1;
            d.connectTime = t.connectEnd - t.connectStart;
            d.resolveDNSTime = t.domainLookupEnd - t.domainLookupStart;
            d.pageLoadTime = loaded ? t.loadEventEnd - t.navigationStart : -1;
            d.responseTime = t.responseEnd - t.navigationStart;
            d.pageWaitTime = t.responseEnd - t.requestStart;
            d.contentLoadTime = loaded ? t.loadEventEnd - t.requestStart : -1;
            d.domReady = t.domComplete === 0 ? -1 : t.domComplete - t.responseEnd;
            var js = [0], css = [0], img = [0], i;
            var scripts = document.getElementsByTagName('script');
            for (i = 0; i < scripts.length; i++) if (scripts[i].src) js[0]++;
            var links = document.getElementsByTagName('link');
            for (i = 0; i < links.length; i++) {
                if (links[i].rel === 'stylesheet') css[0]++;
                if (links[i].rel === 'icon') img[0]++;
            }
            img[0] += document.getElementsByTagName('img').length;
            var entries = window.performance.getEntriesByType('resource');
            for (i = 0; i < entries.length; i++) {
                var e = entries[i];
                if (!(e.duration > 5000)) continue;
                if (e.initiatorType === 'script') js.push([e.name, e.duration]);
                else if (e.initiatorType === 'css') css.push([e.name, e.duration]);
                else if (e.initiatorType === 'img') img.push([e.name, e.duration]);
            }
            d.loadedResources = { arrJs: js, arrCss: css, arrImg: img };
            d.jsErrorsDetail = window.VigiljsErrorArray || [];
            d.jsErrors = window.VigiljsErrs || 0;
            if (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.VigilHTTPCollect)
                window.webkit.messageHandlers.VigilHTTPCollect.postMessage(d);
            else
                httpCollect(d);
        } catch (ignored) {
            window.VigiljsErrs = (window.VigiljsErrs || 0) + 1;
        }
    }, 2000);
})();)JS";

platform::Array valuesOf(const platform::Value& value) {
    platform::Array values;
    if (value.isDictionary())
        for (const auto& [key, v] : value.dictionary()) values.push_back(v);
    return values;
}

using WeakView = std::weak_ptr<platform::ui::Responder>;

struct WebHookState {
    std::mutex mutex;
    std::vector<platform::Interceptors::Id> hooks;
    bool installed = false;
    std::map<WeakView, std::string, std::owner_less<WeakView>> preUrlString;   // older facade: last address recorded
    std::set<WeakView, std::owner_less<WeakView>> started;                     // older facade: start script observer added
    std::set<WeakView, std::owner_less<WeakView>> handlerInstalled;            // newer facade
};

WebHookState& hookState() {
    static auto* s = new WebHookState;
    return *s;
}

WeakView weakOf(web::WebView& view) { return view.shared_from_this(); }

void keepHook(platform::Interceptors::Id id) {
    std::lock_guard lock(hookState().mutex);
    hookState().hooks.push_back(id);
}

void handOver(const platform::Value& body) {
    if (!body.isDictionary()) return;
    URLRequestReporter::instance().dataHarverster().addWebViewInfo(WebViewInfo::initWithHttpCollectDictionary(body.dictionary()));
}

void startHandlerTag() {}
void finishHandlerTag() {}
void provisionalHandlerTag() {}

}  // namespace

WebViewInfo::WebViewInfo() : createTime_(platform::Clock::current().now()) {}

std::shared_ptr<WebViewInfo> WebViewInfo::initWithHttpCollectDictionary(const platform::Dictionary& d) {
    auto record = std::make_shared<WebViewInfo>();
    for (const char* key : kKeys) {
        const std::string_view name(key);
        platform::Value value = d.at(key);
        if (name == "loadedResources") {
            value = valuesOf(value);
        } else if (name == "jsErrorsDetail") {
            platform::Array errors;
            if (value.isArray())
                for (const auto& error : value.array()) errors.push_back(valuesOf(error));
            value = errors;
        } else if (name == "url" && value.isText()) {
            value = APMUtil::redactedURL(value.text());
        } else if (name == "formattedUrlParams" && value.isText()) {
            value = APMUtil::redactedQuery("?" + value.text());
        }
        record->fields_.set(key, value);
    }
    return record;
}

const platform::Value& WebViewInfo::value(std::string_view key) const { return fields_.at(key); }

bool WebViewInfo::isExpired() const {
    const auto conf = URLRequestReporter::instance().havestConf();
    const double age = conf ? double(conf->reportMaxTransactionAge) : 0;
    return platform::Clock::current().now() - createTime_ >= age;
}

std::optional<std::string> WebViewInfo::getWebViewStr(const std::shared_ptr<WebViewInfo>& record) {
    if (!record) return std::nullopt;
    platform::Array values;
    for (const char* key : kKeys) values.push_back(record->fields_.at(key));
    return APMUtil::arrayToJson(values);
}

std::string WebViewTool::JsScriptWithType(bool start) { return start ? kStartScript : kEndScript; }

void WebViewTool::doInwebViewDidStartLoad(web::WebView& webView, const std::string& delegateClass) {
    const auto delegate = webView.delegate();
    auto* object = dynamic_cast<platform::Object*>(delegate.get());
    if (!object || object->className() != delegateClass) return;
    {
        std::lock_guard lock(hookState().mutex);
        if (!hookState().started.insert(weakOf(webView)).second) return;
    }
    // The page's own context is made once it arrives: the start script runs there, before its scripts.
    webView.addContextCreatedObserver([](web::ScriptContext& context) { context.run(kStartScript); });
}

void WebViewTool::doInwebViewDidFinishLoad(web::WebView& webView, const std::string& delegateClass) {
    const auto delegate = webView.delegate();
    auto* object = dynamic_cast<platform::Object*>(delegate.get());
    if (!object || object->className() != delegateClass || !webView.scriptContext()) return;
    const WeakView weak = weakOf(webView);
    webView.scriptContext()->defineFunction("httpCollect", [weak](const platform::Array& arguments) -> platform::Value {
        if (arguments.empty() || !arguments.front().isDictionary() || weak.expired()) return {};
        const std::string url = arguments.front().dictionary().at("url").toText();
        {
            std::lock_guard lock(hookState().mutex);
            auto& previous = hookState().preUrlString[weak];
            if (previous == url) return {};
            previous = url;
        }
        handOver(arguments.front());
        return {};
    });
    webView.scriptContext()->run(kEndScript);
}

void WebViewTool::doInWKWebViewDidStartProvisionalnavigation(web::WebView& webView) {
    {
        std::lock_guard lock(hookState().mutex);
        if (!hookState().handlerInstalled.insert(weakOf(webView)).second) return;
    }
    webView.addScriptMessageHandler("VigilHTTPCollect", [](const platform::Value& body) { handOver(body); });
    webView.addUserScript({kStartScript, web::UserScript::InjectionTime::AtDocumentStart, true});
    webView.addUserScript({kEndScript, web::UserScript::InjectionTime::AtDocumentEnd, true});
}

void vigilInstallWebViewHooks() {
    {
        std::lock_guard lock(hookState().mutex);
        if (hookState().installed) return;
        hookState().installed = true;
    }
    using Scope = platform::Interceptors::Scope;
    using SetDelegate = void(web::WebView&, const std::shared_ptr<web::WebViewDelegate>&);
    using DelegateEvent = void(web::WebViewDelegate&, web::WebView&);
    keepHook(platform::Interceptors::install<SetDelegate>(
        "UIWebView", "UIWebView::setDelegate", Scope::ClassAndSubclasses,
        [](web::WebView& view, const std::shared_ptr<web::WebViewDelegate>& delegate,
           const platform::Interceptors::Next<SetDelegate>& next) {
            if (auto* object = dynamic_cast<platform::Object*>(delegate.get())) {
                const std::string cls(object->className());
                if (DynamicSwizzling::single().claim(cls, "webViewDidStartLoad:", reinterpret_cast<const void*>(&startHandlerTag)))
                    keepHook(platform::Interceptors::install<DelegateEvent>(
                        cls, "UIWebViewDelegate::webViewDidStartLoad", Scope::ExactClass,
                        [cls](web::WebViewDelegate& d, web::WebView& w, const platform::Interceptors::Next<DelegateEvent>& previous) {
                            previous(d, w);
                            WebViewTool::doInwebViewDidStartLoad(w, cls);
                        }));
                if (DynamicSwizzling::single().claim(cls, "webViewDidFinishLoad:", reinterpret_cast<const void*>(&finishHandlerTag)))
                    keepHook(platform::Interceptors::install<DelegateEvent>(
                        cls, "UIWebViewDelegate::webViewDidFinishLoad", Scope::ExactClass,
                        [cls](web::WebViewDelegate& d, web::WebView& w, const platform::Interceptors::Next<DelegateEvent>& previous) {
                            previous(d, w);
                            WebViewTool::doInwebViewDidFinishLoad(w, cls);
                        }));
            }
            next(view, delegate);
        }));
    using SetNavigation = void(web::WebView&, const std::shared_ptr<web::NavigationDelegate>&);
    using NavigationEvent = void(web::NavigationDelegate&, web::WebView&);
    keepHook(platform::Interceptors::install<SetNavigation>(
        "WKWebView", "WKWebView::setNavigationDelegate", Scope::ClassAndSubclasses,
        [](web::WebView& view, const std::shared_ptr<web::NavigationDelegate>& delegate,
           const platform::Interceptors::Next<SetNavigation>& next) {
            if (auto* object = dynamic_cast<platform::Object*>(delegate.get())) {
                const std::string cls(object->className());
                if (DynamicSwizzling::single().claim(cls, "webView:didStartProvisionalNavigation:",
                                                     reinterpret_cast<const void*>(&provisionalHandlerTag)))
                    keepHook(platform::Interceptors::install<NavigationEvent>(
                        cls, "WKNavigationDelegate::didStartProvisionalNavigation", Scope::ExactClass,
                        [](web::NavigationDelegate& d, web::WebView& w, const platform::Interceptors::Next<NavigationEvent>& previous) {
                            WebViewTool::doInWKWebViewDidStartProvisionalnavigation(w);
                            previous(d, w);
                        }));
            }
            next(view, delegate);
        }));
}

void vigilRemoveWebViewHooks() {
    std::vector<platform::Interceptors::Id> hooks;
    {
        std::lock_guard lock(hookState().mutex);
        hooks.swap(hookState().hooks);
        hookState().installed = false;
        hookState().preUrlString.clear();
        hookState().started.clear();
        hookState().handlerInstalled.clear();
    }
    for (auto id : hooks) platform::Interceptors::remove(id);
}
