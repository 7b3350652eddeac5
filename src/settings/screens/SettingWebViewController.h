// A web page that a child-pane row opens ("initWithFile:key:" with the row's "File"): an address
// with a scheme, else a page file among the app's resources. Links to the page's own host load in
// place, "mailto" links open the mail composer, other hosts open outside the app. The navigation
// title follows the page's title. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/composers.h"
#include "platform/ui/view_controller.h"
#include "platform/web/web_view.h"

class SettingWebViewController : public platform::ui::ViewController,
                                 public platform::web::WebViewDelegate,
                                 public platform::ui::MailComposeViewControllerDelegate {
public:
    static constexpr const char* kClassName = "SettingWebViewController";

    // What a "mailto" address asks for; nullopt for an address with more than one "?".
    struct MailTo {
        std::vector<std::string> to, cc, bcc;
        std::string subject, body;
    };
    static std::optional<MailTo> parseMailTo(const std::string& url);

    SettingWebViewController(const std::string& file, const std::string& key);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<platform::web::WebView>& webView() const { return webView_; }
    // The page: an address, or the full path of a resource file; empty when there is none.
    const std::string& url() const { return url_; }
    void setUrl(std::string url) { url_ = std::move(url); }

    bool shouldStartLoad(platform::web::WebView& webView, const platform::web::URLRequest& request,
                         platform::web::NavigationType type) override;
    void didFinishLoad(platform::web::WebView& webView) override;
    void mailComposeControllerDidFinish(platform::ui::MailComposeViewController& controller,
                                        platform::ui::MailComposeResult result,
                                        const std::optional<platform::Error>& error) override;

private:
    std::shared_ptr<platform::web::WebView> webView_;
    std::string url_;
    bool isFile_ = false;
};

// Registers the screen for child panes (SettingViewControllerClass "SettingWebViewController").
void registerSettingWebViewController();
