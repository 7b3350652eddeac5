// The service's security-question page in the activity-page frame: type 0 sets a question
// ("设置安全问题"), type 1 answers it so that a safe mobile that no longer gets codes can be removed
// ("回答安全问题"). The page's bridge reports "onSetSafeQuestion" and "onVerifySafeQuestion" (result 1)
// update the cached extended record, then the page removes itself and calls the opener's block.
// Main thread, except the bridge handler, which runs on the page script's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "discovery/screens/SquareViewController.h"

class IconTitleConfirmViewController;

class SafeQustionWebViewController : public SquareViewController {
public:
    static std::shared_ptr<SafeQustionWebViewController> initSafeQustionWebView(std::int64_t safeQustionType);
    static std::shared_ptr<SafeQustionWebViewController> initSafeQustionWebView(std::function<void()> resultBlock,
                                                                              std::int64_t safeQustionType);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void didFinishLoad(platform::web::WebView& webView) override;
    std::string getTitleContent() const override;
    std::shared_ptr<platform::ui::BarButtonItem> createRightItem() override { return nullptr; }
    void close_Click() override;
    void showConfirmCtrl();
    std::optional<platform::Dictionary> jsCallNuboFunction(WapModelManage& manager) override;

    // The page's reports, on the main queue.
    void questionSet(const std::string& user);
    void questionAnswered();

    std::function<void()> resultBlock;
    std::shared_ptr<IconTitleConfirmViewController> confirmCtrl;
    std::int64_t safeQustionType = 0;

private:
    std::shared_ptr<SafeQustionWebViewController> selfPage();
};
