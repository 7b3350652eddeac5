// The in-app web page screen, in the form the account screens need so far: made with the layout
// "CustomWebViewController" (a web view filling the screen), it keeps an address and loads it once
// its view is loaded, and answers the addresses a page asks for. Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/view_controller.h"

namespace platform::web {
class WebView;
}

// What a web screen's owner answers for an address the page asked for.
class CustomWebViewControllerDelegate {
public:
    virtual ~CustomWebViewControllerDelegate() = default;
    virtual bool handleCustomURI(const std::string& uri) = 0;
};

class CustomWebViewController : public platform::ui::ViewController {
public:
    static constexpr const char* kNibName = "CustomWebViewController";

    CustomWebViewController();
    explicit CustomWebViewController(std::string nibName);
    ~CustomWebViewController() override;

    void viewDidLoad() override;

    // Keeps the address; loads it now when the view is loaded, else once it is.
    void loadURL(const std::string& url);
    // The address shown: the page's once one loads, else the one kept.
    std::string currentUrl() const;
    const std::shared_ptr<platform::web::WebView>& webView() const { return webView_; }

    void setShowLoading(bool show) { showLoading_ = show; }
    bool showLoading() const { return showLoading_; }
    void setShowPreLoadUI(bool show) { showPreLoadUI_ = show; }
    bool showPreLoadUI() const { return showPreLoadUI_; }

    // Held weakly.
    void setDelegate(const std::shared_ptr<CustomWebViewControllerDelegate>& delegate) { delegate_ = delegate; }
    // An address the page asked for: yes (and state 0) for one containing "closeload", otherwise
    // the delegate's answer; no without a delegate.
    virtual bool handleCustomURI(const std::string& uri);
    int state() const { return state_; }

    // The layout's outlet.
    void setWebView(std::shared_ptr<platform::web::WebView> webView) { webView_ = std::move(webView); }

private:
    void load();

    std::string url_;
    std::shared_ptr<platform::web::WebView> webView_;
    std::weak_ptr<CustomWebViewControllerDelegate> delegate_;
    bool showLoading_ = false;
    bool showPreLoadUI_ = false;
    int state_ = -1;
};
