// The web page with the page bridge: pages of the service's own web sites find "nativeActionObject",
// whose runClientAction(text) the page controller answers (a file's content served from there runs
// no script and gets none); while the page exists every web view made in the process sends the
// bridge user agent. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "discovery/WapModelManage.h"
#include "discovery/web/CustomWebViewController.h"

class CustomWebBaseViewController : public CustomWebViewController,
                                    public WebNativeObjectDelegate,
                                    public JSContextWebViewDelegate {
public:
    // Registers the bridge user agent at once.
    CustomWebBaseViewController();
    explicit CustomWebBaseViewController(std::string nibName);
    ~CustomWebBaseViewController() override;

    void viewDidLoad() override;
    void didMoveToParentViewController(platform::ui::ViewController* parent) override;

    // "Nubo/<version> iOS/<system> clientId/<id> clientModel/<model> proVersion/<protocol>", built once.
    const std::string& getSquareUa();
    // Registers "<user agent> <suffix>" as the "UserAgent" default unless it already ends with the
    // suffix; resetUserAgent puts back the one this page found. Each once until the other runs.
    void setSquareUserAgent();
    void resetUserAgent();

    // WebNativeObjectDelegate: the page's call; nothing for text that is not JSON, a page that is
    // not on the service's hosts or a file's content.
    std::optional<platform::Dictionary> runClientAction(const std::string& text) override;
    // The command handler: "CloseWindow" pops the page (queued) and answers "Success"; others nothing.
    virtual std::optional<platform::Dictionary> jsCallNuboFunction(WapModelManage& manager);
    // JSContextWebViewDelegate: installs "nativeActionObject" in pages on the service's hosts.
    void webViewDidCreateJavaScriptContext(platform::web::WebView& webView,
                                           platform::web::ScriptContext& context) override;

    const std::shared_ptr<WapModelManage>& wapModel() const { return wapModel_; }
    const std::shared_ptr<WebNativeObject>& navtiveObj() const { return navtiveObj_; }
    bool changeUa() const { return changeUa_; }

private:
    bool changeUa_ = false;
    std::shared_ptr<WapModelManage> wapModel_;
    std::shared_ptr<WebNativeObject> navtiveObj_;
    std::string squareUa_;
    std::string defUa_;
};

// A bridge page with a label title in the navigation bar (the group files' report page).
class CloudBaseCustomeWebViewController : public CustomWebBaseViewController {
public:
    using CustomWebBaseViewController::CustomWebBaseViewController;

    std::shared_ptr<platform::ui::View> getTitleView();
    // An empty text keeps a non-empty platform title; into the label when the title view is one.
    void setTitle(std::string title) override;
    const std::string& title() const { return customTitle_; }

private:
    std::shared_ptr<platform::ui::View> titleView_;
    std::string customTitle_;
};
