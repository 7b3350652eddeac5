// The photo tab's root: a title switch in the tab's top area, a drop-down menu that chooses the
// photos page or the albums page, and, until the user's cloud photo service is known to be open, a
// waiting screen in place of the pages while the photo service polls the open state. When the
// service opens, the photos page fades in over 0.8 s. Main thread only, except
// defaultViewControllerRemove, which moves itself there.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UI/CommonUI/controls/TitleView.h"
#include "platform/foundation/notification_center.h"
#include "shell/base/CloudBaseController.h"
#include "shell/base/MaskLayerInfoViewController.h"

class ComponentViewCreater;
class PhotoServiceCenter;

namespace platform::ui {
class Button;
class ImageView;
}  // namespace platform::ui

// Implemented by the tab root: the screen shown asks it to show that screen's right-top view.
class NavigationRightTopProtocol {
public:
    virtual ~NavigationRightTopProtocol() = default;
    virtual void updateComponetViews() = 0;
};

// The drop-down menu of the title switch: a photos button and an albums button over a dimming mask.
// Interface description "AlbumMenuViewController".
class AlbumMenuViewController : public MaskLayerInfoViewController {
public:
    using Button = platform::ui::Button;

    AlbumMenuViewController();

    void viewDidLoad() override;
    // Tells btnSelect, then marks the button.
    void btnOnclick(Button& button);
    // Unmarks both buttons and marks this one as the current one.
    void setBtnSelectStare(const std::shared_ptr<Button>& button);
    void maskBtnClick() { clickMask(); }
    // The base's mask tap, then viewDismiss.
    void clickMask() override;

    std::shared_ptr<Button> photoBtn;
    std::shared_ptr<Button> albumBtn;
    std::shared_ptr<Button> maskBtn;
    std::weak_ptr<Button> currentSelectBtn;
    std::function<void(Button&)> btnSelect;
    std::function<void()> viewDismiss;
};

// The waiting screen: an animated picture. Interface description "AlbumDefaultViewController".
class AlbumDefaultViewController : public platform::ui::ViewController {
public:
    // The waiting picture, an animated GIF of the bundle.
    static constexpr const char* kWaitingImageName = "loading@3x.gif";

    AlbumDefaultViewController();
    void viewDidLoad() override;

    std::shared_ptr<platform::ui::ImageView> backgroundLoadingView;
};

class AlbumContainerViewController : public CloudBaseController,
                                     public TitleViewDelegate,
                                     public NavigationRightTopProtocol {
public:
    // Vertical centre of the title switch in the top area.
    static constexpr double kTitleCenterY = 40;
    static constexpr double kFadeDuration = 0.8;

    AlbumContainerViewController();
    ~AlbumContainerViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didMoveToParentViewController(platform::ui::ViewController* parent) override;

    // The title switch (a TitleView), made on the first call from the interface description
    // "TitleView"; it goes into the tab's top area, not the navigation item.
    std::shared_ptr<platform::ui::View> getTitleView() override;
    void initController();
    void loadContent();
    // Replaces the waiting screen by the photos page; any thread.
    void defaultViewControllerRemove();
    void toOpenSelection();
    // Opens the menu when it is closed (true) and closes it when it is open (false).
    bool switchAlbumMenu();
    void titleClick(bool) override { switchAlbumMenu(); }
    void updateComponetViews() override;

    // The page shown (none while the waiting screen is up).
    const std::shared_ptr<platform::ui::ViewController>& currentCtrl() const { return currentCtrl_; }

    // Outlets of the interface description "AlbumContainerViewController".
    std::shared_ptr<platform::ui::View> topInfoView;
    std::shared_ptr<platform::ui::View> rightTopViewContainer;
    std::shared_ptr<platform::ui::View> contentView;
    std::shared_ptr<platform::ui::View> curRightTop;

    std::shared_ptr<TitleView> titleView;
    std::shared_ptr<AlbumMenuViewController> albumMenuCtrl;
    std::shared_ptr<platform::ui::ViewController> photoListCtrl;
    std::shared_ptr<platform::ui::ViewController> albumListCtrl;
    std::shared_ptr<platform::ui::ViewController> defalutViewController;
    bool isViewVisible = false;
    bool isLoadContent = false;
    // The photo service whose open state the root follows; the process-wide one unless replaced
    // before the view loads.
    std::shared_ptr<PhotoServiceCenter> photoService;

private:
    bool serviceIsOpen() const;
    void switchPage(platform::ui::Button& button);
    void setCurrentCtrl(std::shared_ptr<platform::ui::ViewController> controller);

    std::shared_ptr<platform::ui::ViewController> currentCtrl_;
    ComponentViewCreater* currentCreater_ = nullptr;
    std::shared_ptr<platform::NotificationCenter::Token> openStateObserver_;
};
