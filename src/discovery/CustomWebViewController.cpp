/*
 * Shows one web page whose address may be set before or after the view exists. loadURL stores the
 * address, and both it and viewDidLoad go through load(), which acts once the web view and an
 * address are there.
 */
#include "discovery/CustomWebViewController.h"

#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "platform/web/web_view.h"

namespace {

CV_REGISTER_NIB(CustomWebViewController::kNibName, [](const std::shared_ptr<platform::Object>& owner) {
    using platform::ui::View;
    auto view = std::make_shared<View>(platform::ui::Screen::main().bounds());
    auto web = std::make_shared<platform::web::WebView>(view->bounds());
    web->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    view->addSubview(web);
    // Another kind of owner still gets the view, but no outlet is set on it.
    if (const auto screen = std::dynamic_pointer_cast<CustomWebViewController>(owner)) screen->setWebView(web);
    return platform::ui::Nib::Objects{view};
});

}  // namespace

CustomWebViewController::CustomWebViewController() : CustomWebViewController(kNibName) {}
CustomWebViewController::CustomWebViewController(std::string nibName) : ViewController(std::move(nibName)) {}
CustomWebViewController::~CustomWebViewController() = default;

void CustomWebViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    load();
}

void CustomWebViewController::loadURL(const std::string& url) {
    url_ = url;
    if (isViewLoaded()) load();
}

void CustomWebViewController::load() {
    // Without an address the web view stays blank until loadURL is called.
    if (webView_ && !url_.empty()) webView_->loadRequest({.url = url_});
}

std::string CustomWebViewController::currentUrl() const {
    return webView_ && !webView_->url().empty() ? webView_->url() : url_;
}

bool CustomWebViewController::handleCustomURI(const std::string& uri) {
    // The text may stand anywhere in the address, and the delegate isn't asked about such an
    // address.
    if (uri.find("closeload") != std::string::npos) {
        state_ = 0;
        return true;
    }
    const auto delegate = delegate_.lock();
    return delegate ? delegate->handleCustomURI(uri) : false;
}
