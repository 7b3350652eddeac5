#include "account/screens/WebPopViewController.h"

#include "account/AurinAccountManager.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view.h"
#include "platform/web/web_view.h"

namespace {

constexpr double kPageTitleBarHeight = 44;

// The page address without its query.
std::string withoutQuery(const std::string& url) { return url.substr(0, url.find('?')); }

}  // namespace

void WebPopViewController::viewDidLoad() {
    setShowPreLoadUI(true);
    callSuper(typeid(CustomWebViewController), "viewDidLoad", [&] { CustomWebViewController::viewDidLoad(); });
}

void WebPopViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CustomWebViewController), "viewWillAppear", [&](bool a) { CustomWebViewController::viewWillAppear(a); }, animated);
    showViewSize(currentUrl());
    if (const auto& web = webView()) {
        if (const auto& content = web->subviews(); !content.empty())
            if (const auto scroll = std::dynamic_pointer_cast<platform::ui::ScrollView>(content.front()))
                scroll->setBounces(false);
        web->setBackgroundColor(platform::Color::clear());
    }
}

bool WebPopViewController::handleCustomURI(const std::string& uri) {
    const bool handled = CustomWebViewController::handleCustomURI(uri);
    showViewSize(uri);
    return handled;
}

void WebPopViewController::showViewSize(const std::string& url) {
    const auto& web = webView();
    if (!web || !isViewLoaded()) return;
    auto frame = view()->bounds();
    if (url == withoutQuery(AurinAccountManager::getRegisterUrl()) ||
        url == withoutQuery(AurinAccountManager::getPasswordUrl())) {
        frame.origin.y -= kPageTitleBarHeight;
        frame.size.height += kPageTitleBarHeight;
    }
    web->setFrame(frame);
}
