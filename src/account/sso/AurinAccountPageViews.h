// The views every account web page screen starts with: the web view below the status bar, as large
// as the screen and following its size, and the loading indicator in the middle of the screen's view.
#pragma once

#include <memory>

namespace platform::ui {
class ActivityIndicatorView;
class View;
}  // namespace platform::ui
namespace platform::web {
class WebView;
}

struct AurinAccountPageViews {
    std::shared_ptr<platform::web::WebView> webView;
    std::shared_ptr<platform::ui::ActivityIndicatorView> indicatorView;
};

// Makes both and adds them to `root`, the web view first.
AurinAccountPageViews addAurinAccountPageViews(platform::ui::View& root);
