// The daily check-in pop-up: every appearance checks the user in with the service and shows the
// answer (checked in now or earlier, the activity's prompt, the prize-list link and the
// receive-prize button) or an error view. The links hand their address to the delegate (the side
// menu), which opens it as an activity page; the pop-up then closes. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "shell/base/MaskLayerInfoViewController.h"

class CARespUserSign;
class CloudAPIError;
class CloudWaitProgress;

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class ActivityMaskViewDelegate {
public:
    virtual ~ActivityMaskViewDelegate() = default;
    // Opens the address as a signed-in activity page.
    virtual void showGiftWebView(const std::string& address) = 0;
};

class ActivityMaskViewController : public MaskLayerInfoViewController {
public:
    static constexpr const char* kNibName = "ActivityMaskViewController";
    static constexpr const char* kSignSuccessTitle = "签到成功";
    static constexpr const char* kPrizeLinkTitle = "我的奖品";
    static constexpr const char* kErrorText = "签到失败，请检查网络后重试";

    static std::shared_ptr<ActivityMaskViewController> initActivityMaskView();
    ActivityMaskViewController();
    ~ActivityMaskViewController() override;

    std::shared_ptr<ActivityMaskViewDelegate> activityMaskViewDelegate() const { return delegate_.lock(); }
    void setActivityMaskViewDelegate(const std::shared_ptr<ActivityMaskViewDelegate>& delegate) { delegate_ = delegate; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The layer goes and is told so: its next appearance checks in again.
    void dismissWithAnimate(bool animate) override;

    void close_Click();
    void myPrize_Click();
    void getGift_Click();
    void showWaitProgress();
    void hideWaitProgress();
    void showSignResultView(const std::shared_ptr<CARespUserSign>& info);
    // The answer of the check-in request, on the main thread.
    void userSignResponse(const std::shared_ptr<CARespUserSign>& info, std::int64_t errorCode);

    bool bPrize = false;
    bool bGift = false;
    std::shared_ptr<platform::ui::View> contentView;
    std::shared_ptr<platform::ui::View> giftView;
    std::shared_ptr<platform::ui::View> giftErrorView;
    std::shared_ptr<platform::ui::View> myPrizeView;
    std::shared_ptr<platform::ui::Button> getGiftBtn;
    std::shared_ptr<platform::ui::Label> promptLab;
    std::shared_ptr<platform::ui::View> btnView;
    std::shared_ptr<platform::ui::Label> signSuccessTipLab;
    std::shared_ptr<platform::ui::Label> signSuccessLab;
    std::shared_ptr<platform::ui::Label> alreadySignTipLab;
    std::weak_ptr<platform::ui::View> currentContentSubView;
    std::shared_ptr<CARespUserSign> signInfo;
    std::shared_ptr<CloudWaitProgress> waitProgress;

private:
    void showContentSubView(const std::shared_ptr<platform::ui::View>& view);
    std::weak_ptr<ActivityMaskViewDelegate> delegate_;
};
