/*
 * Shows one bundled HTML page, read from disk as text and given to a web view with the bundle
 * folder as its base address, so relative links resolve inside the bundle. A tapped link comes
 * back through shouldStartLoad, where its last path component is looked up in the bundle; a match
 * is pushed as a new controller of this class. The path must be set before the view loads, because
 * viewDidLoad reads it once.
 */
#include "discovery/web/LocalWebViewController.h"

#include <filesystem>

#include "platform/foundation/bundle.h"
#include "platform/foundation/file_manager.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"

CV_REGISTER_CLASS(LocalWebViewController, "LocalWebViewController", "CloudBaseController");

namespace {

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    // Continues after the inserted text, so a replacement that contains the searched text is not
    // replaced again. The searched text must not be empty, or the loop would not end.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

// The last path component of an address, without its query and fragment.
std::string lastComponent(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

LocalWebViewController::LocalWebViewController() = default;

LocalWebViewController::~LocalWebViewController() {
    if (webView_) webView_->setDelegate({});
}

// The bundle folder as a file URL: "file://", its absolute path with spaces escaped, and "/".
std::string LocalWebViewController::baseAddress() {
    std::string path = replaceAll(std::filesystem::absolute(platform::Bundle::main().bundlePath()).lexically_normal().string(),
                                  " ", "%20");
    if (!path.ends_with('/')) path += '/';
    return "file://" + path;
}

void LocalWebViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    const auto& root = view();
    root->setBackgroundColor(platform::Color::white());
    const std::string html = platform::fs::readText(htmlPath_).value_or("");
    auto frame = root->bounds();
    frame.size.height -= 64;
    webView_ = std::make_shared<platform::web::WebView>(frame);
    webView_->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    webView_->setBackgroundColor(platform::Color::clear());
    webView_->setDelegate(std::dynamic_pointer_cast<LocalWebViewController>(shared_from_this()));
    webView_->loadHTML(html, baseAddress());
    root->addSubview(webView_);
}

bool LocalWebViewController::shouldStartLoad(platform::web::WebView&, const platform::web::URLRequest& request,
                                             platform::web::NavigationType type) {
    // The page's own HTML load is not a tapped link and must pass here, or nothing would be shown.
    if (type != platform::web::NavigationType::LinkClicked) return true;
    const std::string name = lastComponent(request.url);
    if (const auto path = platform::Bundle::main().pathForResource(name, ""); path && !name.empty()) {
        auto next = std::make_shared<LocalWebViewController>();
        next->setHtmlPath(*path);
        next->setTitle(title());
        if (const auto navigation = navigationController()) navigation->pushViewController(next, true);
    }
    // Also reached when the bundle has no such file; the tap then has no effect.
    return false;
}

std::shared_ptr<platform::ui::View> LocalWebViewController::getTitleView() {
    if (!myTitleView_) myTitleView_ = CloudBaseController::getTitleView();
    return myTitleView_;
}

void LocalWebViewController::setTitle(std::string title) {
    if (!navigationItem()->titleView()) navigationItem()->setTitleView(getTitleView());
    CloudBaseController::setTitle(std::move(title));
}
