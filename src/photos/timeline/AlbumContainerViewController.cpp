/*
 * Runs the photo tab: one container holds a photos page and an albums page and shows one of them
 * at a time under its own top area. If the photo service is not open when the view loads, a
 * waiting screen takes their place until a notification, or a later appearance of the tab, swaps
 * in the photos page. An empty currentCtrl_ marks that waiting state, and both the swap and the
 * page switch test it. The drop-down menu reports choices and dismissals through two callbacks set
 * by the container. The builders at the top make the views and hand them to their owners, which
 * must happen before viewDidLoad uses them.
 */
#include "photos/timeline/AlbumContainerViewController.h"

#include <utility>

#include "CloudAPI/Classes/CAPhotoRecords.h"
#include "CmnLib/UIUtil.h"
#include "UI/CommonUI/BaseListController/ComponentViewCreater.h"
#include "files/oper/AppearingRootView.h"
#include "photos/service/PhotoServiceCenter.h"
#include "photos/timeline/PhotoTabPages.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(AlbumContainerViewController, "AlbumContainerViewController", "CloudBaseController");
CV_REGISTER_CLASS(AlbumMenuViewController, "AlbumMenuViewController", "MaskLayerInfoViewController");
CV_REGISTER_CLASS(AlbumDefaultViewController, "AlbumDefaultViewController", "UIViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlEvents;
using platform::ui::View;

namespace {

constexpr unsigned kAlbumRootFlexibleSize = View::FlexibleWidth | View::FlexibleHeight;
// Shared by the tab's top area and the menu panel, so that the menu's first row starts exactly
// where the top area ends.
constexpr double kAlbumRootTopHeight = 64;
constexpr double kAlbumMenuRowHeight = 44;

// The tab root: a top area with the right-top container at its right end, and the content area below.
platform::ui::Nib::Objects buildAlbumContainer(const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 568));
    root->setAutoresizingMask(kAlbumRootFlexibleSize);
    root->setBackgroundColor(Color::white());
    auto top = std::make_shared<View>(Rect(0, 0, 320, kAlbumRootTopHeight));
    top->setAutoresizingMask(View::FlexibleWidth);
    top->setBackgroundColor(Color::rgb(59, 143, 229));
    // It spans 220 to 320, the right end of the top area, and the flexible left margin keeps it
    // there when the width changes.
    auto rightTop = std::make_shared<View>(Rect(220, 20, 100, 44));
    rightTop->setAutoresizingMask(View::FlexibleLeftMargin);
    top->addSubview(rightTop);
    auto content = std::make_shared<View>(Rect(0, kAlbumRootTopHeight, 320, 568 - kAlbumRootTopHeight));
    content->setAutoresizingMask(kAlbumRootFlexibleSize);
    root->addSubview(content);
    root->addSubview(top);
    // Another kind of owner gets only the root view. For the container these fields must be
    // filled, as initController uses contentView without a test.
    if (const auto tab = std::dynamic_pointer_cast<AlbumContainerViewController>(owner)) {
        tab->topInfoView = top;
        tab->rightTopViewContainer = rightTop;
        tab->contentView = content;
    }
    return {root};
}

// The menu: a panel of the photos and albums buttons at the top, over a mask whose button closes it.
platform::ui::Nib::Objects buildAlbumMenu(const std::shared_ptr<platform::Object>& owner) {
    const auto [root, mask] = DimmedLayerRoot::make(std::dynamic_pointer_cast<platform::ui::ViewController>(owner));
    const Rect whole = root->bounds();
    auto maskBtn = std::make_shared<Button>(platform::ui::ButtonType::Custom, whole);
    maskBtn->setAutoresizingMask(kAlbumRootFlexibleSize);
    // The panel drops below the tab's top area, which stays uncovered; a tap there closes the menu too.
    auto panel = std::make_shared<View>(Rect(0, 0, whole.width(), kAlbumRootTopHeight + kAlbumMenuRowHeight * 2));
    panel->setAutoresizingMask(View::FlexibleWidth);
    auto topMaskBtn = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(0, 0, whole.width(), kAlbumRootTopHeight));
    topMaskBtn->setAutoresizingMask(View::FlexibleWidth);
    panel->addSubview(topMaskBtn);
    std::shared_ptr<Button> buttons[2];
    const char* const titles[2] = {"全部照片", "我的相册"};
    // The rows start at 64 and 108 and the second ends at 152, which is the panel's height of 64 +
    // 2 * 44.
    for (int i = 0; i < 2; ++i) {
        auto button = std::make_shared<Button>(
            platform::ui::ButtonType::Custom,
            Rect(0, kAlbumRootTopHeight + kAlbumMenuRowHeight * i, whole.width(), kAlbumMenuRowHeight));
        button->setAutoresizingMask(View::FlexibleWidth);
        button->setBackgroundColor(Color::white());
        button->setTitle(titles[i]);
        button->setTitleColor(Color::rgb(51, 51, 51));
        button->setTitleColor(Color::rgb(59, 143, 229), platform::ui::ControlState::Selected);
        button->titleLabel()->setFont(platform::Font::system(15));
        panel->addSubview(button);
        buttons[i] = button;
    }
    // The order matters: the panel lies above the full-size mask button, so its row buttons get
    // their taps. The part of the mask under the panel cannot be reached, which is why the panel
    // has a mask button of its own at the top.
    root->addSubview(maskBtn);
    root->addSubview(panel);
    if (const auto menu = std::dynamic_pointer_cast<AlbumMenuViewController>(owner)) {
        menu->setMaskView(mask);
        menu->setInfoView(panel);
        menu->photoBtn = buttons[0];
        menu->albumBtn = buttons[1];
        menu->maskBtn = maskBtn;
        // The menu holds the buttons and the buttons hold these actions, so a strong pointer here
        // would keep the menu alive for ever.
        std::weak_ptr<AlbumMenuViewController> weak = menu;
        for (const auto& button : buttons)
            button->addAction("btnOnclick:", ControlEvents::TouchUpInside, [weak](auto& sender, const auto*) {
                const auto self = weak.lock();
                if (auto* pressed = dynamic_cast<Button*>(&sender); self && pressed) self->btnOnclick(*pressed);
            });
        for (const auto& mask : {maskBtn, topMaskBtn})
            mask->addAction("maskBtnClick:", ControlEvents::TouchUpInside, [weak](auto&, const auto*) {
                if (const auto self = weak.lock()) self->maskBtnClick();
            });
    }
    return {root};
}

// The waiting screen: the animated picture in the middle.
platform::ui::Nib::Objects buildAlbumDefault(const std::shared_ptr<platform::Object>& owner) {
    auto root = std::make_shared<View>(Rect(0, 0, 320, 504));
    root->setAutoresizingMask(kAlbumRootFlexibleSize);
    root->setBackgroundColor(Color::white());
    // Centred in the 320 by 504 root: 130 + 60 + 130 and 222 + 60 + 222. With all four margins
    // flexible it stays in the middle at other sizes.
    auto picture = std::make_shared<platform::ui::ImageView>(Rect(130, 222, 60, 60));
    picture->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin | View::FlexibleTopMargin |
                                 View::FlexibleBottomMargin);
    picture->setAccessibilityLabel("backgroundLoadingView");
    root->addSubview(picture);
    if (const auto screen = std::dynamic_pointer_cast<AlbumDefaultViewController>(owner))
        screen->backgroundLoadingView = picture;
    return {root};
}

// These names are the same strings that the constructors pass to their base classes; change one
// and the other must follow.
CV_REGISTER_NIB("AlbumContainerViewController", buildAlbumContainer);
CV_REGISTER_NIB("AlbumMenuViewController", buildAlbumMenu);
CV_REGISTER_NIB("AlbumDefaultViewController", buildAlbumDefault);

}  // namespace

// --- AlbumMenuViewController

AlbumMenuViewController::AlbumMenuViewController() : MaskLayerInfoViewController("AlbumMenuViewController") {}

// The menu is made only when it is first opened, and pages are switched through its buttons, so
// the photos page is still the current one when this mark is set.
void AlbumMenuViewController::viewDidLoad() {
    callSuper(typeid(MaskLayerInfoViewController), "viewDidLoad", [&] { MaskLayerInfoViewController::viewDidLoad(); });
    // The photos page shows first.
    setBtnSelectStare(photoBtn);
}

// The callback comes first, so the container switches the page and starts closing the menu before
// the mark moves. Buttons are told apart by address, and an unknown one changes no mark.
void AlbumMenuViewController::btnOnclick(Button& button) {
    if (btnSelect) btnSelect(button);
    if (photoBtn.get() == &button)
        setBtnSelectStare(photoBtn);
    else if (albumBtn.get() == &button)
        setBtnSelectStare(albumBtn);
}

// Both marks are cleared before one is set, so at most one button is selected. A null button
// leaves neither selected.
void AlbumMenuViewController::setBtnSelectStare(const std::shared_ptr<Button>& button) {
    if (photoBtn) photoBtn->setSelected(false);
    if (albumBtn) albumBtn->setSelected(false);
    currentSelectBtn = button;
    if (button) button->setSelected(true);
}

// viewDismiss lets the container turn the title's switch back when the menu closes without a
// choice. After a choice, switchPage does that itself.
void AlbumMenuViewController::clickMask() {
    MaskLayerInfoViewController::clickMask();
    if (viewDismiss) viewDismiss();
}

// --- AlbumDefaultViewController

AlbumDefaultViewController::AlbumDefaultViewController() : ViewController("AlbumDefaultViewController") {}

void AlbumDefaultViewController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    if (backgroundLoadingView) backgroundLoadingView->setImage(UIUtil::imageWithName(kWaitingImageName));
}

// --- AlbumContainerViewController

AlbumContainerViewController::AlbumContainerViewController()
    : CloudBaseController("AlbumContainerViewController"), photoService(PhotoServiceCenter::sharedInstance()) {}

AlbumContainerViewController::~AlbumContainerViewController() = default;

std::shared_ptr<View> AlbumContainerViewController::getTitleView() {
    if (!titleView) {
        titleView = TitleView::fromNib();
        titleView->setViewDelegate(std::dynamic_pointer_cast<TitleViewDelegate>(shared_from_this()));
        titleView->setTitle("照片");
        // Found by this name by the UI driver whatever the title shows.
        if (titleView->titleBtn) titleView->titleBtn->setAccessibilityLabel("titleClick");
    }
    return titleView;
}

void AlbumContainerViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    // The switch lives in the tab's own top area.
    navigationItem()->setTitleView(nullptr);
    // Called for its effect of making titleView; the result is not needed here.
    getTitleView();
    if (titleView && topInfoView) {
        topInfoView->addSubview(titleView);
        titleView->setCenter({topInfoView->bounds().width() / 2, kTitleCenterY});
    }
    // Comes last because, while the service is not open, it turns off touches on the title view,
    // which must exist by then.
    initController();
}

// A missing service or a missing state counts as not open, so the tab waits instead of showing
// pages too early.
bool AlbumContainerViewController::serviceIsOpen() const {
    const auto state = photoService ? photoService->getPhotoOpenStatus() : nullptr;
    return state && state->openStatus == PhotoServiceCenter::kOpenStatus;
}

// Both pages are made and become child controllers even while the service is closed; only adding a
// page's view to contentView is put off. The later swap and each page switch can therefore rely on
// both being there.
void AlbumContainerViewController::initController() {
    const std::weak_ptr<NavigationRightTopProtocol> self =
        std::dynamic_pointer_cast<NavigationRightTopProtocol>(shared_from_this());
    auto photos = std::make_shared<PhotoListViewController>();
    auto albums = makeAlbumsPage(self);
    photos->navigationRightTopDelegate = self;
    photoListCtrl = photos;
    albumListCtrl = albums;
    addChildViewController(photoListCtrl);
    addChildViewController(albumListCtrl);
    // Only the size is taken from contentView. The pages lie inside it, so its own offset of 64
    // must not be added a second time.
    const Rect pageFrame({0, 0}, contentView->frame().size);
    photoListCtrl->view()->setFrame(pageFrame);
    albumListCtrl->view()->setFrame(pageFrame);
    if (serviceIsOpen()) {
        loadContent();
        return;
    }
    defalutViewController = std::make_shared<AlbumDefaultViewController>();
    addChildViewController(defalutViewController);
    defalutViewController->view()->setFrame(pageFrame);
    contentView->addSubview(defalutViewController->view());
    // There is no page to switch while waiting, so the title takes no taps until
    // defaultViewControllerRemove turns it on again.
    if (titleView) titleView->setUserInteractionEnabled(false);
    const std::weak_ptr<AlbumContainerViewController> weak =
        std::static_pointer_cast<AlbumContainerViewController>(shared_from_this());
    // The observer is kept in a member, so the swap can end it with a reset. The weak pointer
    // keeps the notification centre from holding the tab alive.
    openStateObserver_ = platform::NotificationCenter::defaultCenter().observe(
        kQueryPhotoOpenStateNotification, nullptr, [weak](const platform::Notification&) {
            if (const auto tab = weak.lock()) tab->defaultViewControllerRemove();
        });
}

// currentCreater_ is a plain pointer into the object that currentCtrl_ owns, so the two must
// change together, here. It is null for a page that supplies no component views.
void AlbumContainerViewController::setCurrentCtrl(std::shared_ptr<platform::ui::ViewController> controller) {
    currentCtrl_ = std::move(controller);
    currentCreater_ = dynamic_cast<ComponentViewCreater*>(currentCtrl_.get());
}

// The direct route for a service that is already open: no waiting screen, no observer and no fade.
void AlbumContainerViewController::loadContent() {
    contentView->addSubview(photoListCtrl->view());
    setCurrentCtrl(photoListCtrl);
    isLoadContent = true;
    toOpenSelection();
}

void AlbumContainerViewController::defaultViewControllerRemove() {
    const std::weak_ptr<AlbumContainerViewController> weak =
        std::static_pointer_cast<AlbumContainerViewController>(shared_from_this());
    // The notification may arrive on another thread, and everything below touches views, so the
    // call is repeated on the main thread.
    if (!platform::RunLoop::isMainThread()) {
        platform::RunLoop::main().post([weak] {
            if (const auto tab = weak.lock()) tab->defaultViewControllerRemove();
        });
        return;
    }
    // Makes repeated calls harmless: the first one sets currentCtrl_, so a second notification
    // during the fade returns here and does not start another.
    if (currentCtrl_ || !defalutViewController) return;
    const auto waiting = defalutViewController->view();
    const auto host = waiting->superview();
    if (!host) return;
    openStateObserver_.reset();
    setCurrentCtrl(photoListCtrl);
    if (titleView) titleView->setUserInteractionEnabled(true);
    const auto page = photoListCtrl->view();
    // The page is made transparent before it is added above the waiting screen, so it does not
    // flash up before the fade.
    page->setAlpha(0);
    host->addSubview(page);
    page->setFrame(host->bounds());
    // The page comes after this screen appeared: it is told so itself, and its lists load.
    const bool shown = isShown();
    // Begun here and ended in the completion block. The captured value of shown decides both, so
    // the pair stays matched even if the tab is hidden during the fade.
    if (shown) photoListCtrl->beginAppearanceTransition(true, true);
    View::animate(
        kFadeDuration,
        [page, waiting] {
            page->setAlpha(1);
            waiting->setAlpha(0);
        },
        [weak, shown](bool) {
            const auto tab = weak.lock();
            if (!tab) return;
            if (shown) tab->photoListCtrl->endAppearanceTransition();
            // The waiting screen is kept until the fade ends, because it is still being drawn. If
            // it is already gone, there is nothing left to remove.
            if (!tab->defalutViewController) return;
            tab->defalutViewController->view()->removeFromSuperview();
            tab->defalutViewController->removeFromParentViewController();
            tab->defalutViewController.reset();
            tab->toOpenSelection();
        });
    // Set when the fade starts, not when it ends, so that viewWillAppear does not ask for the swap
    // again in between.
    isLoadContent = true;
}

void AlbumContainerViewController::toOpenSelection() {
    if (isViewVisible && titleView && PhotoServiceCenter::shouldOpenSelection()) titleView->clickTitleBtn();
}

// Opens the menu or closes it, and returns true only if it was opened. The first call makes the
// menu, shows it and returns true; the next finds it on screen, dismisses it and returns false.
// Without a window nothing opens, and the result is false too.
bool AlbumContainerViewController::switchAlbumMenu() {
    if (!albumMenuCtrl) {
        albumMenuCtrl = std::make_shared<AlbumMenuViewController>();
        // The tab owns the menu and the menu owns both callbacks, so they hold the tab weakly to
        // avoid a cycle.
        const std::weak_ptr<AlbumContainerViewController> weak =
            std::static_pointer_cast<AlbumContainerViewController>(shared_from_this());
        albumMenuCtrl->btnSelect = [weak](Button& button) {
            if (const auto tab = weak.lock()) tab->switchPage(button);
        };
        albumMenuCtrl->viewDismiss = [weak] {
            if (const auto tab = weak.lock(); tab && tab->titleView) tab->titleView->setSelectState(false, true);
        };
    }
    const auto menuView = albumMenuCtrl->view();
    // Being in a view tree is the menu's only open flag, so there is no separate state to keep in
    // step.
    if (menuView->superview()) {
        albumMenuCtrl->dismissWithAnimate(true);
        return false;
    }
    // The menu goes into the window, not into this view, so that its mask covers the whole screen.
    const auto window = Util::mainWindow();
    if (!window) return false;
    const Rect whole = window->bounds();
    menuView->setFrame(whole);
    albumMenuCtrl->pushInViewTransition(window, whole, Rect({0, 0}, albumMenuCtrl->getInfoViewOriSize()),
                                        MaskLayerInfoViewController::EdgeTop);
    return true;
}

// Does nothing while the waiting screen is up, as currentCtrl_ is still empty, or for a button
// that is not one of the menu's two.
void AlbumContainerViewController::switchPage(Button& button) {
    if (!currentCtrl_ || !albumMenuCtrl) return;
    std::shared_ptr<platform::ui::ViewController> chosen;
    std::string title;
    if (albumMenuCtrl->photoBtn.get() == &button) {
        chosen = photoListCtrl;
        title = "照片";
    } else if (albumMenuCtrl->albumBtn.get() == &button) {
        chosen = albumListCtrl;
        title = "相册";
    } else {
        return;
    }
    const auto previousCtrl = currentCtrl_;
    const auto previous = currentCtrl_->view();
    // Read before the old page is removed, since the removed view no longer knows its parent and
    // the new page would have no place to go.
    const auto host = previous->superview();
    // The pages are told that they go and come, so that a page loads and shows its tools.
    const bool shown = isShown() && previousCtrl != chosen;
    if (shown) previousCtrl->beginAppearanceTransition(false, false);
    setCurrentCtrl(chosen);
    previous->removeFromSuperview();
    if (host) {
        chosen->view()->setFrame(host->bounds());
        host->addSubview(chosen->view());
    }
    // The old page is told that it has gone before the new one is told that it comes, and the new
    // view is already in place by then. There is no animation, so begin and end follow at once.
    if (shown) {
        previousCtrl->endAppearanceTransition();
        chosen->beginAppearanceTransition(true, false);
        chosen->endAppearanceTransition();
    }
    if (titleView) titleView->setTitle(title);
    // The menu closes and the title's switch goes back even if the same page was chosen again.
    albumMenuCtrl->dismissWithAnimate(true);
    if (titleView) titleView->setSelectState(false, true);
}

// The old right-top view is taken out first, so views of two pages never lie on each other. A page
// that supplies none leaves the container empty.
void AlbumContainerViewController::updateComponetViews() {
    if (curRightTop) curRightTop->removeFromSuperview();
    curRightTop = currentCreater_ ? currentCreater_->getRightTopView() : nullptr;
    if (curRightTop && rightTopViewContainer) {
        curRightTop->setFrame(rightTopViewContainer->bounds());
        rightTopViewContainer->addSubview(curRightTop);
    }
}

void AlbumContainerViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    isViewVisible = true;
    // The root draws its own top area; the calendars it pushes show the bar.
    if (const auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
    // While the service is not open, each appearance asks for its state again, and the observer
    // from initController makes the swap. If the service has opened but the pages were not loaded,
    // the swap is made here without waiting for a notification.
    if (!serviceIsOpen()) {
        if (photoService) photoService->queryPhotoOpenStatus();
    } else if (!isLoadContent) {
        defaultViewControllerRemove();
    }
}

void AlbumContainerViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillDisappear", [&](bool a) { CloudBaseController::viewWillDisappear(a); }, animated);
    isViewVisible = false;
    // Ends the query that viewWillAppear may have started, so none goes on for a tab that is out
    // of sight.
    if (photoService) photoService->stopQueryPhotoOpenStatus();
}

void AlbumContainerViewController::didMoveToParentViewController(platform::ui::ViewController* parent) {
    CloudBaseController::didMoveToParentViewController(parent);
    // A null parent means the tab was taken out of its container. The query is stopped here as
    // well, so this does not depend on viewWillDisappear having run.
    if (!parent && photoService) photoService->stopQueryPhotoOpenStatus();
}
