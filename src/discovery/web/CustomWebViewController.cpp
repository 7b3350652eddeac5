/*
 * Drives a web page screen through three states, which decide whether the web view, loading view
 * or network-state view is seen. A load passes through loadURL to the web view, which asks
 * shouldStartLoad; there the delegate may take the address, and the network check may refuse it.
 * The later callbacks move the state on through setState, which also tells the delegate. An
 * address given before the view exists waits in currentUrl_ until viewDidLoad. The visible sign of
 * loading is a pop-up that CustomLoadingView fetches for its parent view.
 */
#include "discovery/web/CustomWebViewController.h"

#include <cstdio>

#include "CmnLib/CmnFunc.h"
#include "discovery/WapModelManage.h"
#include "discovery/WebPageSupport.h"
#include "platform/net/url_parts.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/path.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "shell/base/CloudWaitProgressViewController.h"

CV_REGISTER_CLASS(CustomWebViewController, "CustomWebViewController", "UIViewController");

namespace {

using platform::Rect;
using platform::ui::Label;
using platform::ui::View;

// The page, the loading view with its rounded box, and the network-state view with its two lines.
CV_REGISTER_NIB(CustomWebViewController::kNibName, [](const std::shared_ptr<platform::Object>& owner) {
    auto view = std::make_shared<View>(platform::ui::Screen::main().bounds());
    view->setBackgroundColor(platform::Color::white());
    const Rect bounds = view->bounds();
    constexpr unsigned kFlexible = View::FlexibleWidth | View::FlexibleHeight;
    auto web = std::make_shared<platform::web::WebView>(bounds);
    web->setAutoresizingMask(kFlexible);
    view->addSubview(web);

    auto loading = std::make_shared<View>(bounds);
    loading->setAutoresizingMask(kFlexible);
    auto box = std::make_shared<View>(Rect{bounds.width() / 2 - 60, bounds.height() / 2 - 40, 120, 80});
    box->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                             View::FlexibleBottomMargin);
    box->setBackgroundColor(platform::Color::white(0, 0.7));
    loading->addSubview(box);

    auto network = std::make_shared<View>(bounds);
    network->setAutoresizingMask(kFlexible);
    network->setBackgroundColor(platform::Color::white(0.96));
    auto state = std::make_shared<Label>(Rect{20, bounds.height() / 2 - 40, bounds.width() - 40, 30});
    state->setText("网络不给力");
    state->setFont(platform::Font::boldSystem(18));
    state->setTextColor(platform::Color::white(0.3));
    state->setTextAlignment(platform::TextAlignment::Center);
    state->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin | View::FlexibleBottomMargin);
    network->addSubview(state);
    auto tip = std::make_shared<Label>(Rect{20, bounds.height() / 2, bounds.width() - 40, 24});
    tip->setText("请检查网络设置后重试");
    tip->setFont(platform::Font::system(14));
    tip->setTextColor(platform::Color::white(0.55));
    tip->setTextAlignment(platform::TextAlignment::Center);
    tip->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin | View::FlexibleBottomMargin);
    network->addSubview(tip);

    // Only the web view is in the root view; the two overlays reach the owner as outlets and are
    // added in viewDidLoad. An owner of another type gets just the root view with its web view.
    if (const auto screen = std::dynamic_pointer_cast<CustomWebViewController>(owner)) {
        screen->setWebView(web);
        screen->loadingView = loading;
        screen->loadingSubView = box;
        screen->networkStateView = network;
        screen->stateLabel = state;
        screen->networkTipLabel = tip;
    }
    return platform::ui::Nib::Objects{view};
});

// Host and path of an address (query and fragment left out); the text itself where it is none.
std::pair<std::string, std::string> hostAndPath(const std::string& url) {
    const auto parts = platform::url::parse(url);
    if (!parts) return {url, ""};
    return {parts->host, parts->path};
}

// Escapes with UTF-8 every character that may not stand in an address; escapes already there stay.
std::string addPercentEscapes(const std::string& text) {
    // The percent sign is in the table, so "%20" passes unchanged while a space becomes "%20".
    // Bytes are handled one at a time: "é" is C3 A9 in UTF-8 and becomes "%C3%A9".
    static constexpr std::string_view kLegal =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=%";
    std::string out;
    for (const unsigned char c : text) {
        if (kLegal.find(static_cast<char>(c)) != std::string_view::npos) {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

}  // namespace

// The pop-up is fetched on the first call made while the view has a parent and kept for later
// calls. Before that, a call changes only the view's own hidden flag, so the view must be added to
// its parent before its state is set.
void CustomLoadingView::setHidden(bool hidden) {
    View::setHidden(hidden);
    if (!cloudWaitProgress) {
        if (const auto parent = superview()) cloudWaitProgress = getWaitProgress(parent);
    }
    if (!cloudWaitProgress) return;
    if (hidden)
        cloudWaitProgress->dismiss(false, [] {});
    else
        cloudWaitProgress->showMessage(CustomWebViewController::kLoadingText, false);
}

CustomWebViewController::CustomWebViewController() : CustomWebViewController(kNibName) {}
CustomWebViewController::CustomWebViewController(std::string nibName) : ViewController(std::move(nibName)) {}

CustomWebViewController::~CustomWebViewController() {
    if (webView_) {
        // The delegate goes first, so that stopping the load cannot call back into an object under
        // destruction.
        webView_->setDelegate({});
        webView_->stop();
    }
    if (const auto loading = std::dynamic_pointer_cast<CustomLoadingView>(loadingView); loading && loading->cloudWaitProgress)
        loading->cloudWaitProgress->dismiss(false, [] {});
}

std::shared_ptr<platform::web::WebViewDelegate> CustomWebViewController::selfAsWebDelegate() {
    // Uses shared_from_this, so it works only while a shared_ptr owns the controller, not in a
    // constructor or the destructor.
    return std::dynamic_pointer_cast<CustomWebViewController>(shared_from_this());
}

void CustomWebViewController::setWebView(std::shared_ptr<platform::web::WebView> webView) {
    webView_ = std::move(webView);
    // Every page's web view tells its delegate of its new script contexts.
    JSContextCapture::capture(webView_);
}

void CustomWebViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    const auto& root = view();
    if (showPreLoadUI_) {
        if (const auto navigation = navigationController()) navigation->navigationBar()->setTranslucent(false);
    } else {
        root->setBackgroundColor(platform::Color::clear());
    }
    if (webView_) {
        webView_->setBackgroundColor(platform::Color::clear());
        // Set before the load further down, so that the very first address also passes
        // shouldStartLoad.
        webView_->setDelegate(selfAsWebDelegate());
    }
    // The loading view is added last and so lies above the network-state view; a layout without
    // one of them is accepted.
    for (const auto& overlay : {networkStateView, loadingView}) {
        if (!overlay) continue;
        overlay->setFrame(root->bounds());
        overlay->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        root->addSubview(overlay);
    }
    if (loadingSubView) {
        const auto& layer = loadingSubView->layer();
        layer->setCornerRadius(5);
        layer->setShadowPath(platform::Path::rect(loadingSubView->bounds()));
        layer->setShadowOffset({0, 0});
        layer->setShadowRadius(10);
        layer->setShadowOpacity(1.0);
        layer->setShadowColor(platform::Color::black());
    }
    // The order counts: the state is set to loading first, the waiting address is then loaded and
    // may change it, and the loading view is replaced last, taking over whatever state results.
    setState(Loading);
    if (!currentUrl_.empty()) loadURL(currentUrl_);
    myLoadingViewDidLoad();
}

void CustomWebViewController::myLoadingViewDidLoad() {
    if (loadingView) loadingView->removeFromSuperview();
    auto loading = std::make_shared<CustomLoadingView>(Rect{});
    loadingView = loading;
    view()->addSubview(loading);
    // The new view takes over the state the page is in.
    loading->setHidden(state_ != Loading);
}

unsigned CustomWebViewController::supportedInterfaceOrientations() const {
    return platform::ui::InterfaceOrientationMaskAll;
}

void CustomWebViewController::loadURL(const std::string& url) {
    currentUrl_ = url;
    if (isViewLoaded() && webView_) webView_->loadRequest(platform::web::URLRequest{url});
}

void CustomWebViewController::loadURLString(const std::string& text) {
    web_page::debugLog(CmnFunc::URLDecode(text).value_or(text));
    loadURL(addPercentEscapes(text));
}

void CustomWebViewController::loadURLStringWithBookmark(const std::string& text, const std::string& bookmark) {
    // The bookmark is appended as given, without escaping, so the caller must pass it in legal
    // form, with its "#" if it needs one.
    const std::string url = addPercentEscapes(text) + bookmark;
    web_page::debugLog(CmnFunc::URLDecode(url).value_or(url));
    loadURL(url);
}

void CustomWebViewController::reload() {
    // After a refusal by the network check the web view never received the address, so its own
    // reload would act on whatever it held before.
    if (state_ == Failed) {
        loadURL(currentUrl_);
        return;
    }
    if (webView_) webView_->reload();
}

void CustomWebViewController::setState(std::int32_t state) {
    // The state is stored before views and delegate are touched, and a living delegate is told on
    // every call, even when the state is unchanged. A value outside 0 to 2 is stored and reported
    // but changes no view.
    state_ = state;
    const auto show = [](const std::shared_ptr<View>& view, bool shown) {
        if (view) view->setHidden(!shown);
    };
    switch (state) {
    case Normal:
        show(networkStateView, false);
        show(loadingView, false);
        show(webView_, true);
        break;
    case Loading:
        show(networkStateView, false);
        show(loadingView, true);
        show(webView_, showContentWhenLoading_);
        break;
    case Failed:
        show(networkStateView, true);
        show(loadingView, false);
        show(webView_, false);
        break;
    default: break;
    }
    if (const auto owner = delegate_.lock()) owner->webViewStateChanged(state);
}

void CustomWebViewController::setBounces(bool bounces) {
    bounces_ = bounces;
    if (!isViewLoaded() || !webView_) return;
    for (const auto& child : webView_->subviews())
        if (const auto scroll = std::dynamic_pointer_cast<platform::ui::ScrollView>(child)) scroll->setBounces(bounces);
}

bool CustomWebViewController::handleCustomURI(const std::string& url) {
    web_page::debugLog(url);
    if (url.find("#closeload") != std::string::npos) {
        setState(Normal);
        return true;
    }
    if (const auto owner = delegate_.lock()) return owner->handleCustomURI(url).value_or(false);
    return false;
}

bool CustomWebViewController::isNewPage(const std::string& url) const {
    if (lastLoadUrl_.empty()) return true;
    const auto [host, path] = hostAndPath(url);
    const auto [lastHost, lastPath] = hostAndPath(lastLoadUrl_);
    return host != lastHost || path != lastPath;
}

bool CustomWebViewController::shouldStartLoad(platform::web::WebView&, const platform::web::URLRequest& request,
                                              platform::web::NavigationType type) {
    web_page::debugLog("UIWebViewNavigationType " + std::to_string(static_cast<long>(type)));
    // Comes before the network check, so an address the delegate handles itself works without a
    // connection. A reload is not offered to the delegate.
    if (type != platform::web::NavigationType::Reload && handleCustomURI(request.url)) return false;
    const auto config = CmnFunc::getCurrentConfigDictionary();
    // With no configuration the limit counts as off, and the general network check applies.
    const bool wifiOnly = config && config->at("3GLimited").toBool();
    if (!(wifiOnly ? CmnFunc::checkCanUseWifi() : CmnFunc::checkCanUseNetwork())) {
        setState(Failed);
        return false;
    }
    if (showLoading_)
        setState(isNewPage(request.url) ? Loading : Normal);
    else
        setState(Normal);
    // Set after isNewPage has compared with the old value; a refused address is not recorded.
    lastLoadUrl_ = request.url;
    return true;
}

void CustomWebViewController::didStartLoad(platform::web::WebView& webView) {
    setState(showLoading_ ? Loading : Normal);
    if (const auto owner = delegate_.lock()) owner->webViewDidStartLoad(webView);
}

void CustomWebViewController::didFinishLoad(platform::web::WebView& webView) {
    platform::UserDefaults::standard().setInteger(0, "WebKitCacheModelPreferenceKey");
    // The delegate hears of state 0 before webViewDidFinishLoad, so the web view is already
    // unhidden when that call arrives.
    setState(Normal);
    if (const auto owner = delegate_.lock()) owner->webViewDidFinishLoad(webView);
}

void CustomWebViewController::didFailLoad(platform::web::WebView&, const platform::Error& error) {
    web_page::debugLog("didFailLoadWithError code : " + std::to_string(static_cast<long>(error.code)) + ", desc : " +
                       error.userInfo.at(platform::Error::kLocalizedDescriptionKey).toText());
    // Code -999 leaves the state and the views as they are; any other failure shows the
    // network-state view. The delegate learns of it only through webViewStateChanged.
    if (error.code != -999) setState(Failed);
}
