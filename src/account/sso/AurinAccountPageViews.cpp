#include "account/sso/AurinAccountPageViews.h"

#include "platform/ui/activity_indicator.h"
#include "platform/ui/screen.h"
#include "platform/web/web_view.h"

AurinAccountPageViews addAurinAccountPageViews(platform::ui::View& root) {
    const platform::Rect screen = platform::ui::Screen::main().bounds();
    auto webView = std::make_shared<platform::web::WebView>(platform::Rect{0, 20, screen.width(), screen.height() - 20});
    webView->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    auto indicator = std::make_shared<platform::ui::ActivityIndicatorView>(platform::ui::ActivityIndicatorViewStyle::Gray);
    const platform::Rect bounds = root.bounds();
    indicator->setCenter({bounds.x() + bounds.width() / 2, bounds.y() + bounds.height() / 2});
    root.addSubview(webView);
    root.addSubview(indicator);
    return {std::move(webView), std::move(indicator)};
}
