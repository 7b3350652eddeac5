/*
 * Connects a web page's script with native code in both directions. JSContextCapture records the
 * newest script context of each watched web view and tells the view's delegate, which can then
 * have a WapModelManage define the native object in it. A script call goes through WebNativeObject
 * to its delegate, and parsingCurrentDictionary sorts a parsed command into one record per kind.
 * Web views and native objects are held weakly and contexts as raw pointers, so a stored context
 * is compared with its view's current one before it is handed out.
 */
#include "discovery/WapModelManage.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "discovery/WebPageSupport.h"
#include "platform/foundation/run_loop.h"
#include "platform/web/script_context.h"
#include "platform/web/web_view.h"

namespace {

// The web views the capture watches, held weakly, each with the context last captured for it.
struct Watched {
    std::weak_ptr<platform::web::WebView> webView;
    const platform::web::WebView* key = nullptr;
    // Not owned; jsContext() hands it out only while the view still reports it as current.
    platform::web::ScriptContext* jsContext = nullptr;
};

// One set for the process, without a lock, so its users stay on the main thread.
std::vector<Watched>& watched() {
    static auto* set = new std::vector<Watched>;
    return *set;
}

void forgetReleased() {
    auto& set = watched();
    set.erase(std::remove_if(set.begin(), set.end(), [](const Watched& w) { return w.webView.expired(); }), set.end());
}

}  // namespace

std::optional<platform::Dictionary> WebNativeObject::runClientAction(const std::string& text) const {
    const auto delegate = nativeDelegate_.lock();
    if (!delegate) return std::nullopt;
    return delegate->runClientAction(text);
}

void JSContextCapture::capture(const std::shared_ptr<platform::web::WebView>& webView) {
    if (!webView) return;
    // A new web view may get a released one's address; dropping expired entries first keeps the
    // key match below from taking it for one already watched.
    forgetReleased();
    auto& set = watched();
    if (std::none_of(set.begin(), set.end(), [&](const Watched& w) { return w.key == webView.get(); }))
        set.push_back({webView, webView.get(), nullptr});
    // Set again on a repeated capture, which adds no second entry. Capturing does not record a
    // context that exists already, only those created later.
    webView->setContextCreatedHandler(
        [](platform::web::ScriptContext& context) { JSContextCapture::webViewDidCreateJavaScriptContext(context); });
}

platform::web::ScriptContext* JSContextCapture::jsContext(const platform::web::WebView& webView) {
    for (const Watched& w : watched())
        if (w.key == &webView && !w.webView.expired() && webView.scriptContext() == w.jsContext) return w.jsContext;
    return nullptr;
}

void JSContextCapture::webViewDidCreateJavaScriptContext(platform::web::ScriptContext& context) {
    // Contexts are made on the main thread here, while the page's scripts wait to run.
    forgetReleased();
    for (Watched& w : watched()) {
        const auto webView = w.webView.lock();
        if (!webView || webView->scriptContext() != &context) continue;
        // Stored before the delegate hears of it, so that a jsContext() call from there already
        // finds it.
        w.jsContext = &context;
        if (const auto delegate = std::dynamic_pointer_cast<JSContextWebViewDelegate>(webView->delegate()))
            delegate->webViewDidCreateJavaScriptContext(*webView, context);
        // Leaving here also matters for the loop: a delegate that calls capture can grow the
        // vector and invalidate w.
        return;
    }
}

std::shared_ptr<WapModelManage> WapModelManage::initWapModelManage(const std::shared_ptr<platform::web::WebView>& webView) {
    auto manager = std::make_shared<WapModelManage>();
    manager->webView_ = webView;
    manager->context_ = webView ? webView->scriptContext() : nullptr;
    return manager;
}

// A context kept from an earlier page fails the comparison and gives null, so callers skip their
// work instead of using a stale pointer. The result is null too when the view is gone.
platform::web::ScriptContext* WapModelManage::context() const {
    const auto webView = webView_.lock();
    return webView && context_ && webView->scriptContext() == context_ ? context_ : nullptr;
}

void WapModelManage::parsingCurrentDictionary(const std::optional<platform::Value>& json) {
    if (!json) return;
    // Cleared before the command is checked, so a malformed one resets it too. The records are not
    // cleared: after CloseWindow and then setShareOptions the flag is false while closeWindow_
    // still holds the earlier record.
    bIsCloseWindow_ = false;
    const auto command = WapBaseCmd::fromJson(*json);
    if (!command || !command->cmd) return;
    const std::string& name = *command->cmd;
    const platform::Value& params = command->params;
    if (name == "CloseWindow") {
        bIsCloseWindow_ = true;
        // Params that are not an object leave the flag true and the record null.
        closeWindow_ = WapCloseWindow::fromJson(params);
    } else if (name == "OpenUrl ") {
        openUrl_ = WapOpenUrl::fromJson(params);
    } else if (name == "QuerySupportShareType") {
        return;
    } else if (name == "onSetSafeQuestion") {
        onSetSafeQuestion_ = WapOnSetSafeQuestion::fromJson(params);
    } else if (name == "onVerifySafeQuestion") {
        onVerifySafeQuestion_ = WapOnVerifySafeQuestion::fromJson(params);
    } else if (name == "setShareOptions") {
        setShareOptions_ = WapSetShareOptions::fromJson(params);
    }
    // The share commands and any other name: nothing kept.
}

platform::Dictionary WapModelManage::wapRetResult(bool success) {
    return WapRetResult{success ? "Success" : "NotSupport"}.toJson();
}

void WapModelManage::JSAgreementAssociated(const std::shared_ptr<WebNativeObject>& object,
                                           platform::web::ScriptContext& context, const std::string& name) {
    context_ = &context;
    // The script context keeps the function below; a weak capture stops it from extending the
    // native object's life, and calls after that object's release return an empty value.
    std::weak_ptr<WebNativeObject> weak = object;
    context.defineObject(name, {{"runClientAction", [weak](const platform::Array& arguments) -> platform::Value {
                                     const auto native = weak.lock();
                                     if (!native || arguments.empty() || !arguments.front().isText()) return {};
                                     const auto result = native->runClientAction(arguments.front().text());
                                     return result ? platform::Value(*result) : platform::Value();
                                 }}});
}

void WapModelManage::JSAgreementAssociatedWebView(const std::shared_ptr<WebNativeObject>& object,
                                                  const std::shared_ptr<platform::web::WebView>& webView,
                                                  const std::string& name) {
    if (webView)
        webView->setExceptionHandler([](const std::string& message) { web_page::debugLog(message); });
    if (auto* kept = context()) JSAgreementAssociated(object, *kept, name);
}

void WapModelManage::JSFunctionAssociated(const std::string& name) {
    if (const auto webView = webView_.lock())
        webView->setExceptionHandler([](const std::string& message) { web_page::debugLog(message); });
    if (auto* kept = context()) JSFunctionAssociatedContext(*kept, name);
}

void WapModelManage::JSFunctionAssociatedContext(platform::web::ScriptContext& context, const std::string& name) {
    context_ = &context;
    context.defineFunction(name, [](const platform::Array& arguments) -> platform::Value {
        web_page::debugLog(arguments.empty() ? std::string() : arguments.front().describe());
        return {};
    });
}

void WapModelManage::feedbackShareResult(const std::optional<platform::Value>& value) {
    if (!value) return;
    if (auto* kept = context()) kept->callFunction("feedbackShareResult", {*value});
}
