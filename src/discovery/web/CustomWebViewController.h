// The base screen of every in-app web page: a web view, a loading view and a network-state view
// chosen by a small state machine (0 normal, 1 loading, 2 failed), a network gate in front of every
// load, and a delegate that catches addresses the page must not load and follows its progress.
// Made with the layout "CustomWebViewController". Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/web/web_view.h"

class CloudWaitProgress;

namespace platform::ui {
class Label;
}

// The owner of a page. Each operation has a body that does not answer.
class CustomWebViewDelegate {
public:
    virtual ~CustomWebViewDelegate() = default;
    // Yes when the owner dealt with the address and the page must not load it; none: not answered.
    virtual std::optional<bool> handleCustomURI(const std::string& url) { return std::nullopt; }
    virtual void webViewDidStartLoad(platform::web::WebView& webView) {}
    virtual void webViewDidFinishLoad(platform::web::WebView& webView) {}
    virtual void webViewStateChanged(std::int32_t state) {}
};

// The loading view: transparent; shown, it shows the page's wait pop-up with "正在加载...".
class CustomLoadingView : public platform::ui::View {
public:
    using View::View;
    void setHidden(bool hidden) override;
    std::shared_ptr<CloudWaitProgress> cloudWaitProgress;
};

class CustomWebViewController : public platform::ui::ViewController, public platform::web::WebViewDelegate {
public:
    static constexpr const char* kNibName = "CustomWebViewController";
    static constexpr const char* kLoadingText = "正在加载...";
    enum State : std::int32_t { Normal = 0, Loading = 1, Failed = 2 };

    CustomWebViewController();
    explicit CustomWebViewController(std::string nibName);
    ~CustomWebViewController() override;

    void viewDidLoad() override;
    unsigned supportedInterfaceOrientations() const override;

    // Keeps the address as currentUrl(); loads it now when the view is loaded, else at view set-up.
    void loadURL(const std::string& url);
    // Percent-escapes what is not legal in an address, then loads it.
    void loadURLString(const std::string& text);
    void loadURLStringWithBookmark(const std::string& text, const std::string& bookmark);
    // In state 2 loads currentUrl() afresh; otherwise reloads the page shown.
    void reload();

    std::int32_t state() const { return state_; }
    virtual void setState(std::int32_t state);
    void showNormalState() { setState(Normal); }

    // Yes for an address containing "#closeload" (state 0, the delegate is not asked), else the
    // delegate's answer; no without one.
    virtual bool handleCustomURI(const std::string& url);
    // Whether the address is another page than the last one let through (host or path differ).
    bool isNewPage(const std::string& url) const;

    // platform::web::WebViewDelegate.
    bool shouldStartLoad(platform::web::WebView& webView, const platform::web::URLRequest& request,
                         platform::web::NavigationType type) override;
    void didStartLoad(platform::web::WebView& webView) override;
    void didFinishLoad(platform::web::WebView& webView) override;
    void didFailLoad(platform::web::WebView& webView, const platform::Error& error) override;

    const std::string& currentUrl() const { return currentUrl_; }
    const std::string& lastLoadUrl() const { return lastLoadUrl_; }
    void setShowLoading(bool show) { showLoading_ = show; }
    bool showLoading() const { return showLoading_; }
    void setShowContentWhenLoading(bool show) { showContentWhenLoading_ = show; }
    bool showContentWhenLoading() const { return showContentWhenLoading_; }
    void setShowPreLoadUI(bool show) { showPreLoadUI_ = show; }
    bool showPreLoadUI() const { return showPreLoadUI_; }
    void setBounces(bool bounces);
    bool bounces() const { return bounces_; }
    // Held weakly.
    void setDelegate(const std::shared_ptr<CustomWebViewDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<CustomWebViewDelegate> delegate() const { return delegate_.lock(); }

    // Outlets of the layout.
    const std::shared_ptr<platform::web::WebView>& webView() const { return webView_; }
    void setWebView(std::shared_ptr<platform::web::WebView> webView);
    std::shared_ptr<platform::ui::View> loadingView;
    std::shared_ptr<platform::ui::View> networkStateView;
    std::shared_ptr<platform::ui::View> loadingSubView;
    std::shared_ptr<platform::ui::Label> stateLabel;
    std::shared_ptr<platform::ui::Label> networkTipLabel;

protected:
    std::shared_ptr<platform::web::WebViewDelegate> selfAsWebDelegate();

private:
    // Replaces the layout's loading view with a CustomLoadingView (the last step of view set-up).
    void myLoadingViewDidLoad();

    std::shared_ptr<platform::web::WebView> webView_;
    std::weak_ptr<CustomWebViewDelegate> delegate_;
    bool showLoading_ = false;
    bool showContentWhenLoading_ = false;
    bool bounces_ = false;
    bool showPreLoadUI_ = false;
    std::int32_t state_ = Normal;
    std::string currentUrl_;
    std::string lastLoadUrl_;
};
