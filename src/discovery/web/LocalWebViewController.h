// A screen that shows an HTML page of the application bundle (the help page for a missing network,
// the feature introduction). A tapped link is never loaded: the bundled page it names opens on a
// new screen with the same title. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/web/web_view.h"
#include "shell/base/CloudBaseController.h"

class LocalWebViewController : public CloudBaseController, public platform::web::WebViewDelegate {
public:
    LocalWebViewController();
    ~LocalWebViewController() override;

    void viewDidLoad() override;
    // Into the title view made once from the screen base's.
    void setTitle(std::string title) override;
    std::shared_ptr<platform::ui::View> getTitleView() override;

    const std::string& htmlPath() const { return htmlPath_; }
    void setHtmlPath(std::string path) { htmlPath_ = std::move(path); }
    const std::shared_ptr<platform::web::WebView>& webView() const { return webView_; }

    bool shouldStartLoad(platform::web::WebView& webView, const platform::web::URLRequest& request,
                         platform::web::NavigationType type) override;

    // "file:/<bundle path with "/" doubled and blanks as %20>//".
    static std::string baseAddress();

private:
    std::shared_ptr<platform::web::WebView> webView_;
    std::string htmlPath_;
    std::shared_ptr<platform::ui::View> myTitleView_;
};
