// Sharing a cloud file to the user's microblog through the cloud service: check the binding, bind
// through the service's authorisation page when needed, fetch the proposed text, let the user edit
// it and ask the service to publish it. Also the bind-only flow of the settings screen. One flow at
// a time; cloud answers arrive on worker threads and every screen action runs on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "CloudAPI/Classes/CAMicroblogTasks.h"
#include "discovery/web/CustomWebViewController.h"
#include "platform/ui/alert_view.h"
#include "share/screens/DelegateForShare.h"

class CustomAlertView;

namespace platform::ui {
class NavigationController;
class TextView;
}

#include "platform/ui/text_field.h"


class MicroblogWebViewDelegate {
public:
    virtual ~MicroblogWebViewDelegate() = default;
    virtual void microblogWebViewStart() = 0;
    virtual void microblogWebViewFinish() = 0;
};

// The authorisation page.
class MicroblogWebViewController : public CustomWebViewController {
public:
    MicroblogWebViewController();
    ~MicroblogWebViewController() override;
    static std::shared_ptr<MicroblogWebViewController> initWithDelegate(const std::shared_ptr<MicroblogWebViewDelegate>& delegate);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void close();
    void doneAction() { close(); }

    std::shared_ptr<MicroblogWebViewDelegate> _mwvDelegate;
    bool isPopup = false;
    // The host whose cookies the page's sign-in leaves; removed when the page goes.
    std::string cookieDomain;
};

class MicroblogShareViewDelegate {
public:
    virtual ~MicroblogShareViewDelegate() = default;
    // {"displayMessage": text} for a send with text, none otherwise.
    virtual void microblogShareViewReturn(const std::optional<platform::Dictionary>& result) = 0;
};

// The edit dialog: an alert with a text view, "取消" and "发送"; "发送" with an empty text keeps it.
class MicroblogShareViewController : public platform::ui::ViewController, public platform::ui::AlertViewDelegate {
public:
    MicroblogShareViewController();
    void show(const std::shared_ptr<MicroblogShareViewDelegate>& delegate, const std::string& title, const std::string& message);

    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t index) override;
    void alertViewDidDismissWithButtonIndex(platform::ui::AlertView& alert, std::int64_t index) override;

    std::shared_ptr<platform::ui::TextView> textView;
    std::shared_ptr<MicroblogShareViewDelegate> _delegate;
    std::shared_ptr<CustomAlertView> alert;
};

class MicroblogBindDelegate {
public:
    virtual ~MicroblogBindDelegate() = default;
    // {"microblogUsername", "microblogPassword"} for "确定", none otherwise.
    virtual void microblogBindReturn(const std::optional<platform::Dictionary>& result) = 0;
};

// The account-and-password dialog: an alert with the account (tag 1) and the password (tag 2),
// "取消" and "确定"; the account becomes the next prefill.
class MicroblogBindController : public platform::ui::ViewController,
                                public platform::ui::AlertViewDelegate,
                                public platform::ui::TextFieldDelegate {
public:
    MicroblogBindController();
    ~MicroblogBindController() override;
    void show(const std::shared_ptr<MicroblogBindDelegate>& delegate, const std::string& title = "登录到新浪微博");
    void clear();

    bool textFieldShouldReturn(platform::ui::TextField& field) override;
    void alertViewDidDismissWithButtonIndex(platform::ui::AlertView& alert, std::int64_t index) override;

    std::weak_ptr<MicroblogBindDelegate> microblogBindDelegate;
    std::string sLoginAccount;
    std::shared_ptr<platform::ui::TextField> accountField;
    std::shared_ptr<platform::ui::TextField> passwordField;
    std::shared_ptr<CustomAlertView> alert;
};

class MicroblogShare : public CADelegateCheckMicroblogBind,
                       public CADelegateListMicroblogBind,
                       public CADelegateGetMicroblogShareFileMsg,
                       public CADelegateMicroblogShareFile,
                       public CustomWebViewDelegate,
                       public MicroblogWebViewDelegate,
                       public MicroblogShareViewDelegate,
                       public MicroblogBindDelegate,
                       public CADelegateXauthBindMicroblog,
                       public std::enable_shared_from_this<MicroblogShare> {
public:
    static MicroblogShare& instance();

    void showMicroblogShare(std::int64_t fileId);
    void pushMicroblogBindToNavigationController(const std::shared_ptr<platform::ui::NavigationController>& nav, bool animated);
    void showMicroblogBind();
    std::string getMicroblogLoginUrl() const;

    // Cloud answers (worker threads).
    void checkMicroblogBindResponse(CloudAPITask& task, const CloudAPIError& error) override;
    void listMicroblogBindResponse(CloudAPITask& task, const std::optional<CAMicroblogBindList>& list, const CloudAPIError& error) override;
    bool implementsShareFileMsgResponse() const override { return true; }
    void getMicroblogShareFileMsgResponse(CloudAPITask& task, const std::optional<std::string>& shareFileMsg,
                                          const CloudAPIError& error) override;
    void microblogShareFileResponse(CloudAPITask& task, const CloudAPIError& error) override;

    // The page.
    void microblogWebViewStart() override;
    void microblogWebViewFinish() override;
    std::optional<bool> handleCustomURI(const std::string& url) override;
    void webViewDidFinishLoad(platform::web::WebView& webView) override;
    void webViewStateChanged(std::int32_t state) override;

    void microblogShareViewReturn(const std::optional<platform::Dictionary>& result) override;

    // The account-and-password path: no share or bind flow opens it.
    void setupMicroLoginView(const std::string& title);
    void microblogBindReturn(const std::optional<platform::Dictionary>& result) override;
    void xauthBindMicroblogResponse(CloudAPITask& task, const CloudAPIError& error) override;
    void MicroblogShareResponse(const CloudAPIError& error);
    void showUtilTip(const std::string& text);
    // The stored microblog password (kept in the keychain, never in the user defaults).
    static std::optional<std::string> storedPassword(const std::string& account);

    void showShareProgress(const std::string& label);
    void hideShareProgress();
    void showShareTip(const std::string& text);
    void showShareViewController(const std::string& message);
    void processBindSuccess();
    void processBindFail();

    bool isAlertActive = false;
    bool bBind = false;
    std::int64_t fileId = 0;
    std::string microblogCode;
    std::shared_ptr<MicroblogWebViewController> customWebViewController;
    std::shared_ptr<platform::ui::NavigationController> navController;
    std::shared_ptr<MicroblogShareViewController> microblogShareViewController;
    std::shared_ptr<platform::ui::View> shareProgressHUD;
    std::weak_ptr<DelegateForShare> shareDelegate;
    std::shared_ptr<MicroblogBindController> microblogBindController;

private:
    MicroblogShare() = default;
    std::shared_ptr<MicroblogShare> self() { return shared_from_this(); }
    void popupMicroblogLoginView();
    std::shared_ptr<MicroblogWebViewController> makePage(bool popup);
    void requestShareFileMsg();
    void finishFlow();
    void closePage();
};
