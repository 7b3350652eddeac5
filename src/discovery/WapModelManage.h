// The page bridge's command manager of one page, the object a page's script reaches as
// "nativeActionObject", and the capture of each new main-frame script context of a web view.
// A page's commands arrive one at a time on the thread its script runs on (the main thread here)
// and are answered there at once.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "discovery/WapModels.h"
#include "platform/foundation/value.h"

namespace platform::web {
class ScriptContext;
class WebView;
}  // namespace platform::web

inline constexpr const char* kNativeActionObjectName = "nativeActionObject";

// The page controller: answers one command text; none gives the page nothing.
class WebNativeObjectDelegate {
public:
    virtual ~WebNativeObjectDelegate() = default;
    virtual std::optional<platform::Dictionary> runClientAction(const std::string& text) = 0;
};

// Exposed to page script as `runClientAction`.
class WebNativeObject {
public:
    // Forwards to the delegate; nothing once it is gone.
    std::optional<platform::Dictionary> runClientAction(const std::string& text) const;
    std::shared_ptr<WebNativeObjectDelegate> nativeDelegate() const { return nativeDelegate_.lock(); }
    void setNativeDelegate(const std::shared_ptr<WebNativeObjectDelegate>& delegate) { nativeDelegate_ = delegate; }

private:
    std::weak_ptr<WebNativeObjectDelegate> nativeDelegate_;
};

// A web view's delegate that hears of each new main-frame script context.
class JSContextWebViewDelegate {
public:
    virtual ~JSContextWebViewDelegate() = default;
    virtual void webViewDidCreateJavaScriptContext(platform::web::WebView& webView,
                                                   platform::web::ScriptContext& context) = 0;
};

// The capture of new script contexts: a weak set of the web views it watches; a new context goes to
// the web view whose current main-frame context it is, whose delegate hears of it when it is a
// JSContextWebViewDelegate.
class JSContextCapture {
public:
    // Adds the web view to the set and watches its new contexts.
    static void capture(const std::shared_ptr<platform::web::WebView>& webView);
    // The context last captured for the web view; null before any, or once the view moved on.
    static platform::web::ScriptContext* jsContext(const platform::web::WebView& webView);
    // A new context: matched against the set's web views by identity; one of no web view is ignored.
    static void webViewDidCreateJavaScriptContext(platform::web::ScriptContext& context);
};

class WapModelManage {
public:
    // Keeps the web view's current main-frame context.
    static std::shared_ptr<WapModelManage> initWapModelManage(const std::shared_ptr<platform::web::WebView>& webView);

    // Parses one command (nothing for no value).
    void parsingCurrentDictionary(const std::optional<platform::Value>& json);
    bool isCloseWindowType() const { return bIsCloseWindow_; }
    std::shared_ptr<WapCloseWindow> getCloseWindowObject() const { return closeWindow_; }
    std::shared_ptr<WapOpenUrl> getOpenUrlObject() const { return openUrl_; }
    std::shared_ptr<WapOnSetSafeQuestion> getonSetSafeQuestionObject() const { return onSetSafeQuestion_; }
    std::shared_ptr<WapOnVerifySafeQuestion> getOnVerifySafeQuestion() const { return onVerifySafeQuestion_; }
    std::shared_ptr<WapSetShareOptions> getShareOptionsObject() const { return setShareOptions_; }
    // {"ret":{"resultCode":"Success"}} for yes, "NotSupport" for no.
    static platform::Dictionary wapRetResult(bool success);

    // Keeps the context and sets its global `name` to the object.
    void JSAgreementAssociated(const std::shared_ptr<WebNativeObject>& object, platform::web::ScriptContext& context,
                               const std::string& name);
    // The same on the kept context, with the logging exception handler on the web view.
    void JSAgreementAssociatedWebView(const std::shared_ptr<WebNativeObject>& object,
                                      const std::shared_ptr<platform::web::WebView>& webView, const std::string& name);
    // Defines in the kept context (or the given one, then kept) a global function that logs its argument.
    void JSFunctionAssociated(const std::string& name);
    void JSFunctionAssociatedContext(platform::web::ScriptContext& context, const std::string& name);
    // Calls the page's global "feedbackShareResult" with the value; the result is dropped.
    void feedbackShareResult(const std::optional<platform::Value>& value);

    // The kept context, while it is still its web view's current one.
    platform::web::ScriptContext* context() const;

private:
    std::weak_ptr<platform::web::WebView> webView_;
    platform::web::ScriptContext* context_ = nullptr;
    bool bIsCloseWindow_ = false;
    std::shared_ptr<WapCloseWindow> closeWindow_;
    std::shared_ptr<WapOpenUrl> openUrl_;
    std::shared_ptr<WapOnSetSafeQuestion> onSetSafeQuestion_;
    std::shared_ptr<WapSetShareOptions> setShareOptions_;
    std::shared_ptr<WapOnVerifySafeQuestion> onVerifySafeQuestion_;
};
