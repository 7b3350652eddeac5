// The phone activity page: a bridge page signed in to the service, titled by its document, with a
// share button that sends the page's address to WeChat or YiXin through the marketing manager, and
// back and close buttons once the page has a history. GeneralWebViewController is the same page
// with the caller's title and no share button. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "share/screens/ShareViewController.h"
#include "discovery/MarketingNotifications.h"
#include "discovery/web/CustomWebBaseViewController.h"

namespace platform {
class NotificationCenter;
}
namespace platform::ui {
class BarButtonItem;
class Button;
class PopoverController;
}  // namespace platform::ui


class SquareViewController : public CustomWebBaseViewController, public ShareViewDelegate {
public:
    static constexpr const char* kDefaultTitle = "活动";

    SquareViewController();
    ~SquareViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void didFinishLoad(platform::web::WebView& webView) override;
    bool handleCustomURI(const std::string& url) override;
    // Into the label title view when there is one (the platform title then ""), else the platform title.
    void setTitle(std::string title) override;

    // The title set at every appearance.
    virtual std::string getTitleContent() const { return titleContent_.empty() ? kDefaultTitle : titleContent_; }
    // A caller's title in place of the default one (the advert pages' "云游广场").
    void setTitleContent(std::string title) { titleContent_ = std::move(title); }
    // A label with the document's title when it has one that differs from the title; else null.
    std::shared_ptr<platform::ui::View> getTitleView();
    // The share button's item; null: no share button.
    virtual std::shared_ptr<platform::ui::BarButtonItem> createRightItem();
    // The back arrow and the close button (made once, new items each call).
    std::vector<std::shared_ptr<platform::ui::BarButtonItem>> createLeftItems();
    // Back arrow: one page back, or to the navigation root without history.
    virtual void close_Click();
    // Close button: pops the page.
    void back_Click();
    void shareAction();
    // ShareViewDelegate: 5 WeChat friend, 6 WeChat moments, 7 YiXin friend, 8 YiXin moments.
    void selectMenuType(int type) override;
    std::optional<platform::Dictionary> jsCallNuboFunction(WapModelManage& manager) override;

    void addNotification();
    void removeNotification();
    void webShareCallBackNotification(const platform::Dictionary& userInfo);

    const std::string& adUrl() const { return adUrl_; }
    const std::string& curShareId() const { return curShareId_; }
    const std::shared_ptr<platform::ui::Button>& rightButton() const { return rightButton_; }
    const std::shared_ptr<platform::ui::Button>& leftButtonOne() const { return leftButtonOne_; }
    const std::shared_ptr<platform::ui::Button>& leftButtonTwo() const { return leftButtonTwo_; }
    const std::shared_ptr<ShareViewController>& shareMenuView() const { return shareMenuView_; }
    const std::shared_ptr<platform::ui::PopoverController>& popover() const { return popover_; }

private:
    std::shared_ptr<platform::ui::Button> rightButton_;
    std::shared_ptr<ShareViewController> shareMenuView_;
    std::shared_ptr<platform::ui::PopoverController> popover_;
    std::string adUrl_;
    std::shared_ptr<platform::ui::Button> leftButtonOne_;
    std::shared_ptr<platform::ui::Button> leftButtonTwo_;
    std::string curShareId_;
    std::string titleContent_;
    std::shared_ptr<void> shareCallbackToken_;
};

class GeneralWebViewController : public SquareViewController {
public:
    const std::string& defTitle() const { return defTitle_; }
    void setDefTitle(std::string title) { defTitle_ = std::move(title); }

    void viewDidLoad() override;
    std::shared_ptr<platform::ui::BarButtonItem> createRightItem() override { return nullptr; }
    std::string getTitleContent() const override { return defTitle_.empty() ? kDefaultTitle : defTitle_; }

private:
    std::string defTitle_;
};
