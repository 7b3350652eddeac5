// The root screen of the phone's navigation stack: a drawer whose content is the user menu and
// whose right menu slot holds the four-tab main screen. The tab screen always fills the screen; the
// user menu rests just off its left edge (x = −W) and slides in over it, darkening it under a black
// mask up to 0.3. After sign-in it shows a free-traffic share prompt or a start-up advertisement
// panel over the main window and opens the photo-backup guide once. After a sign-out the whole
// controller is replaced by a new one. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/notification_center.h"
#include "platform/ui/gesture.h"
#include "shell/LeftMaskViewController.h"
#include "shell/base/SlidingMenuViewController.h"

class CARespAction;
class RemoteImageView;
class TabMainViewController;

namespace platform::ui {
class Button;
class View;
}  // namespace platform::ui

class CloudMainController : public SlidingMenuViewController,
                            public LeftMaskViewControllerDelegate,
                            public platform::ui::GestureRecognizerDelegate {
public:
    static constexpr const char* kFlowSharePromptKey = "FloewSharePrompt";
    static constexpr const char* kShowGuideKey = "showguide";
    static constexpr const char* kFlowPromotionPath = "/zhuanti/liuliang2014/wap/index.html?/tc";
    static constexpr const char* kCapacityPromotionPath = "/zhuanti/10T/index.jsp?/fenxiang";
    static constexpr double kOverlayShowSeconds = 0.8;
    static constexpr double kOverlayCloseSeconds = 0.4;

    // Built with its interface description: the user menu, the tab screen and the overlays.
    CloudMainController();
    ~CloudMainController() override;

    double rightContentMargin() const override { return 0.0; }
    double contentAlertScale() const override { return 0.0; }
    double animateMinAnimation() const override { return 0.2; }
    void setIsLeftDragging(bool) override {}
    void setIsRightDragging(bool dragging) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void closeView(int tag);
    void shareAction(int tag);
    void weChatTlShareAction();
    void yiXinTlShareAction();
    void hideGuide();
    void showPromptView();
    void closePromptView();
    void showCapacityView();
    void closeCapacityView();
    void showPrompt();
    void showGuide();
    // Shows the share prompt or the advertisement panel, as the current advertisement decides.
    void makePromptChoice();
    std::shared_ptr<CARespAction> getCurAdAction();
    void pushTipViewController(const std::string& title, const std::string& url);
    void didClickMask() override;
    static bool isGuideShow();
    static void setGuideShow(bool shown);
    static std::vector<std::string> getFlowSharePrompt();
    static bool isReloadFlowPromptt();
    static void setFlowSharePrompt();
    // The address of a page of the service's public web site.
    static std::string promotionAddress(const std::string& path);

    bool gestureRecognizerShouldBegin(platform::ui::GestureRecognizer& recognizer) override;

    std::shared_ptr<LeftMaskViewController> leftMenu() const;
    std::shared_ptr<TabMainViewController> tabScreen() const;

    // Outlets of the interface description.
    std::shared_ptr<platform::ui::View> flowImg, capacityView, capacityImg, promptView, slideMask;
    std::shared_ptr<RemoteImageView> adIconImgView;
    std::weak_ptr<platform::ui::View> guideMask, adImgBgView;
    std::shared_ptr<CARespAction> curAdAction;
    unsigned guideStep = 0;

protected:
    void changeContentFrame(const platform::Rect& frame, double scale,
                            platform::ui::PanGestureRecognizer& recognizer) override;
    void willFinishAnimationToX(float x, double duration) override;

private:
    void initSlideMask();
    void observe(const char* name, void (CloudMainController::*handler)(const platform::Notification&));
    void userLoginDidFinishedNotification(const platform::Notification& notification);
    void logoutFinishedNotification(const platform::Notification& notification);
    void advertisementListUpdateNotification(const platform::Notification& notification);

    std::vector<std::shared_ptr<platform::NotificationCenter::Token>> observers_;
};
