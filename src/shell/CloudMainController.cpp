/*
 * Builds the phone's root drawer and decides what appears over it. The constructor makes the menu,
 * the tab screen and two overlay panels as bare view trees, and viewDidLoad wires them with
 * notifications, gestures and button actions. From then on, drags and animations of the drawer
 * come back through changeContentFrame and willFinishAnimationToX, which set how dark slideMask
 * is. Sign-in and the guide lead to makePromptChoice, which asks about the cached advertisement
 * action and puts one overlay on the main window. The overlays are not below the controller's own
 * view, so disappearing and destruction have to deal with them separately.
 */
#include "shell/CloudMainController.h"
#include "share/SocialSenders.h"

#include <algorithm>
#include <cmath>

#include "CloudAPI/Classes/CAClientTasks.h"
#include "CmnLib/CmnFunc.h"
#include "UI/CommonUI/GeneralStateCenter.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "account/UserManager.h"
#include "account/UserManagerNotifications.h"
#include "backup/screens/GuidePageBackUpViewController.h"
#include "discovery/web/CustomWebViewController.h"
#include "discovery/FlowMarketingManager.h"
#include "discovery/FlowMarketingManager.h"
#include "files/screens/CloudRootViewController.h"
#include "groupspace/screens/list/GroupSpaceListWorkerViewController.h"
#include "photos/timeline/AlbumContainerViewController.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/user_defaults.h"
#include "platform/graphics/color.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"
#include "shell/base/AnimatedNavigationController.h"
#include "shell/ShowNewMarkManager.h"
#include "discovery/screens/DiscoveryViewController.h"
#include "backup/screens/MobileBackUpViewController.h"
#include "contacts/screens/PhoneBackupViewController.h"
#include "shell/TabMainViewController.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(CloudMainController, "CloudMainController", "SlidingMenuViewController");

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::View;

namespace {

// Used for the content height as well as the bar's own frame; the two must agree, or the content
// runs under the bar or leaves a gap above it.
constexpr double kMainTabBarHeight = 49;
// Read in two places: while the tag is unmarked a sign-in pushes the guide page, and once it is
// marked showGuide may go on to the prompts.
constexpr const char* kMainGuideTag = GuidePageBackUpViewController::kGuideMarkTag;

// Falls back to the screen's bounds while there is no main window, so the constructor has a size
// to lay out with in either case.
Rect mainWindowBounds() {
    const auto window = Util::mainWindow();
    return window ? window->bounds() : platform::ui::Screen::main().bounds();
}

// The tag is what closeView and shareAction switch on. The default 0 matches no case in either of
// them.
std::shared_ptr<Button> mainButton(const Rect& frame, const std::string& title, int tag = 0) {
    auto button = std::make_shared<Button>(platform::ui::ButtonType::Custom, frame);
    button->setTitle(title);
    button->setTitleColor(Color::rgb(59, 143, 229));
    button->setTitleColor(Color::rgb(160, 160, 160), platform::ui::ControlState::Disabled);
    button->setTag(tag);
    return button;
}

using MainAction = void (*)(CloudMainController&, const Button&);

// The button belongs to a view that the controller owns, so the controller is captured weakly to
// avoid a cycle. The button is captured as a bare pointer because the closure is stored in that
// same button. MainAction is a plain function pointer, so a lambda passed here must have no
// captures.
void mainConnect(const std::shared_ptr<Button>& button, const std::weak_ptr<CloudMainController>& weak,
                 const char* action, MainAction fn) {
    button->addAction(action, platform::ui::ControlEvents::TouchUpInside,
                      [weak, fn, raw = button.get()](platform::ui::Control&, const platform::ui::Event*) {
                          if (auto self = weak.lock()) fn(*self, *raw);
                      });
}

}  // namespace

// No shared_ptr owns the object yet, so shared_from_this cannot be used here. Whatever needs a
// weak reference to the controller waits for viewDidLoad; the tab buttons can be wired now because
// they refer to the tab screen alone.
CloudMainController::CloudMainController() : SlidingMenuViewController("CloudMainController") {
    // The interface description: the user menu as content, the tab screen in the right slot with
    // its roots and buttons, and the two overlays of the main window.
    const Rect screen = mainWindowBounds();
    auto menu = LeftMaskViewController::initLeftMaskView();
    contentViewController = menu;

    auto tabs = std::make_shared<TabMainViewController>();
    // On a screen 667 high the content takes y 0 to 618 and the bar starts at 618. The bar's
    // flexible top margin keeps it at the bottom edge when the height changes.
    tabs->contentView = std::make_shared<View>(Rect(0, 0, screen.width(), screen.height() - kMainTabBarHeight));
    tabs->contentView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto bar = std::make_shared<View>(Rect(0, screen.height() - kMainTabBarHeight, screen.width(), kMainTabBarHeight));
    bar->setBackgroundColor(Color::rgb(247, 247, 247));
    bar->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    // Four equal tabs: on a width of 320 each is 80 wide, starting at 0, 80, 160 and 240.
    const double w = screen.width() / 4;
    tabs->diskTab = mainButton(Rect(0, 0, w, kMainTabBarHeight), "云盘");
    tabs->bckTab = mainButton(Rect(w, 0, w, kMainTabBarHeight), "相册");
    tabs->discoverTab = mainButton(Rect(2 * w, 0, w, kMainTabBarHeight), "发现");
    tabs->groupSpacesTab = mainButton(Rect(3 * w, 0, w, kMainTabBarHeight), "群空间");
    for (const auto& button : {tabs->diskTab, tabs->bckTab, tabs->discoverTab, tabs->groupSpacesTab})
        bar->addSubview(button);
    tabs->tabBarView = bar;
    tabs->tabBarKeeper = bar;
    tabs->tabAppleCtrl = std::make_shared<CloudRootViewController>();
    tabs->exploreCtrl = std::make_shared<ExploreViewController>();
    tabs->groupSpacesCtrl = std::make_shared<GroupSpacesRootViewController>();
    {
        auto phoneBackup = std::make_shared<PhoneBackupViewController>();
        phoneBackup->mobileBckCtrl = std::make_shared<MobileBackUpViewController>();
        tabs->bckCtrl = phoneBackup;
    }
    // A factory and not an instance: the tab screen decides when an album container is built, and
    // each call makes a new one.
    tabs->makeAlbumContainer = [] { return std::make_shared<AlbumContainerViewController>(); };
    // The tab screen owns its buttons, and the buttons own these closures. A strong capture would
    // keep the tab screen alive for good.
    std::weak_ptr<TabMainViewController> weakTabs = tabs;
    const std::pair<std::shared_ptr<Button>, void (TabMainViewController::*)(const Button*)> tabActions[] = {
        {tabs->diskTab, &TabMainViewController::clickDisk},
        {tabs->bckTab, &TabMainViewController::clickBck},
        {tabs->discoverTab, &TabMainViewController::clickDiscover},
        {tabs->groupSpacesTab, &TabMainViewController::clickGroupSpacesTab}};
    for (const auto& [button, fn] : tabActions)
        button->addAction("clickTab:", platform::ui::ControlEvents::TouchUpInside,
                          [weakTabs, fn, raw = button.get()](platform::ui::Control&, const platform::ui::Event*) {
                              if (auto self = weakTabs.lock()) ((*self).*fn)(raw);
                          });
    rightMenuViewController = tabs;

    // The free-traffic share prompt.
    promptView = std::make_shared<View>(screen);
    promptView->setBackgroundColor(Color{0, 0, 0, 0.6});
    // The panel is 260 wide and centred: on a width of 320 it starts at 160 - 130 = 30 and ends at
    // 290.
    flowImg = std::make_shared<View>(Rect(screen.width() / 2 - 130, 100, 260, 240));
    flowImg->setBackgroundColor(Color::white());
    auto flowText = std::make_shared<platform::ui::Label>(Rect(10, 80, 240, 60));
    flowText->setText("分享得流量");
    flowText->setTextAlignment(platform::TextAlignment::Center);
    flowImg->addSubview(flowText);
    promptView->addSubview(flowImg);
    // The start-up advertisement panel.
    capacityView = std::make_shared<View>(screen);
    capacityView->setBackgroundColor(Color{0, 0, 0, 0.6});
    // Must keep the same frame as flowImg, because viewDidLoad places the buttons of both overlays
    // from flowImg's frame alone.
    auto adBackground = std::make_shared<View>(Rect(screen.width() / 2 - 130, 100, 260, 240));
    adBackground->setBackgroundColor(Color::white());
    adImgBgView = adBackground;
    // Uses the panel's bounds, as it lives in the panel's own coordinates. It is added after the
    // icon, so it covers the whole panel and its tap recognizer gets touches on the icon too.
    capacityImg = std::make_shared<View>(adBackground->bounds());
    adIconImgView = std::make_shared<RemoteImageView>(Rect(80, 40, 100, 100));
    adBackground->addSubview(adIconImgView);
    adBackground->addSubview(capacityImg);
    capacityView->addSubview(adBackground);
}

// An overlay on show is a subview of the main window, which would go on holding and drawing it
// after the controller is gone.
CloudMainController::~CloudMainController() {
    observers_.clear();
    if (promptView) promptView->removeFromSuperview();
    if (capacityView) capacityView->removeFromSuperview();
}

// The cast is unchecked: it relies on the constructor having put a LeftMaskViewController into the
// content slot. tabScreen relies on the right menu slot in the same way, so replacing either
// object with another type breaks these accessors.
std::shared_ptr<LeftMaskViewController> CloudMainController::leftMenu() const {
    return std::static_pointer_cast<LeftMaskViewController>(contentViewController);
}

std::shared_ptr<TabMainViewController> CloudMainController::tabScreen() const {
    return std::static_pointer_cast<TabMainViewController>(rightMenuViewController);
}

// Makes the handler run on the main thread: at once if the notification is posted there, otherwise
// through the main queue. The notification is captured by value because a queued call runs after
// the poster has returned. The weak reference keeps the entry in observers_ from holding its own
// controller. Needs shared_from_this, so it cannot be called from the constructor.
void CloudMainController::observe(const char* name,
                                  void (CloudMainController::*handler)(const platform::Notification&)) {
    std::weak_ptr<CloudMainController> weak = std::static_pointer_cast<CloudMainController>(shared_from_this());
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        name, nullptr, [weak, handler](const platform::Notification& notification) {
            auto run = [weak, handler, notification] {
                if (auto self = weak.lock()) ((*self).*handler)(notification);
            };
            if (platform::RunLoop::isMainThread())
                run();
            else
                platform::DispatchQueue::main()->async(run);
        }));
}

void CloudMainController::viewDidLoad() {
    observe(UMUserLogoutDidFinishedNotification, &CloudMainController::logoutFinishedNotification);
    observe(UMUserLoginDidFinishedNotification, &CloudMainController::userLoginDidFinishedNotification);
    observe(ADVERTISEMENTLISTUPDATENOTIFICATION, &CloudMainController::advertisementListUpdateNotification);
    const auto self = std::static_pointer_cast<CloudMainController>(shared_from_this());
    leftMenu()->leftMaskViewDelegate = self;
    callSuper(typeid(SlidingMenuViewController), "viewDidLoad", [&] { SlidingMenuViewController::viewDidLoad(); });
    panGesture()->setDelegate(self);
    // Comes before the first call that shows the tab screen, since changeContentFrame and
    // willFinishAnimationToX do nothing while slideMask is null.
    initSlideMask();
    rightMenuViewController->view()->setHidden(false);
    for (const auto& child : childViewControllers()) child->view()->setFrame(view()->bounds());
    showRightMenuWithoutAnimation();
    if (auto navigation = std::dynamic_pointer_cast<AnimatedNavigationController>(navigationController()))
        navigation->setPrefersNavigationBarHidden(self);

    // Shared by the closures below. Gestures and buttons hang on views the controller owns, so a
    // strong capture would form a cycle and the destructor would not run.
    std::weak_ptr<CloudMainController> weak = self;
    auto flowTap = std::make_shared<platform::ui::TapGestureRecognizer>();
    flowTap->addAction([weak](platform::ui::GestureRecognizer&) {
        if (auto main = weak.lock()) main->pushTipViewController("赠送流量", promotionAddress(kFlowPromotionPath));
    });
    flowImg->addGestureRecognizer(flowTap);
    auto adTap = std::make_shared<platform::ui::TapGestureRecognizer>();
    adTap->addAction([weak](platform::ui::GestureRecognizer&) {
        if (auto main = weak.lock()) FlowMarketingManager::instance().clickAdvertisement(main->getCurAdAction(), main);
    });
    capacityImg->addGestureRecognizer(adTap);

    // The overlays' buttons.
    const Rect panel = flowImg->frame();
    auto flowClose = mainButton(Rect(panel.maxX() - 40, panel.minY() - 40, 40, 40), "关闭", 100);
    auto flowYiXin = mainButton(Rect(panel.minX(), panel.maxY() + 10, 120, 40), "易信朋友圈", 10);
    auto flowWeChat = mainButton(Rect(panel.maxX() - 120, panel.maxY() + 10, 120, 40), "微信朋友圈", 11);
    for (const auto& b : {flowClose, flowYiXin, flowWeChat}) promptView->addSubview(b);
    auto adClose = mainButton(Rect(panel.maxX() - 40, panel.minY() - 40, 40, 40), "关闭", 101);
    // These two keep tag 0: each has an action method of its own and does not go through
    // shareAction's switch.
    auto adWeChat = mainButton(Rect(panel.minX(), panel.maxY() + 10, 120, 40), "微信朋友圈");
    auto adYiXin = mainButton(Rect(panel.maxX() - 120, panel.maxY() + 10, 120, 40), "易信朋友圈");
    for (const auto& b : {adClose, adWeChat, adYiXin}) capacityView->addSubview(b);
    const auto close = [](CloudMainController& main, const Button& b) { main.closeView(static_cast<int>(b.tag())); };
    const auto share = [](CloudMainController& main, const Button& b) { main.shareAction(static_cast<int>(b.tag())); };
    mainConnect(flowClose, weak, "closeView:", close);
    mainConnect(adClose, weak, "closeView:", close);
    mainConnect(flowYiXin, weak, "shareAction:", share);
    mainConnect(flowWeChat, weak, "shareAction:", share);
    mainConnect(adWeChat, weak, "weChatTlShareAction:", [](CloudMainController& m, const Button&) { m.weChatTlShareAction(); });
    mainConnect(adYiXin, weak, "yiXinTlShareAction:", [](CloudMainController& m, const Button&) { m.yiXinTlShareAction(); });
}

// Asking for the tab screen's view loads it if needed. The mask lies above the tabs but takes no
// touches, so it only darkens them. It starts hidden, and a drag or a finishing animation brings
// it up.
void CloudMainController::initSlideMask() {
    const auto& tabView = rightMenuViewController->view();
    slideMask = std::make_shared<View>(tabView->bounds());
    slideMask->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    slideMask->setBackgroundColor(Color::black());
    slideMask->setAlpha(0.3);
    slideMask->setHidden(true);
    slideMask->setUserInteractionEnabled(false);
    tabView->addSubview(slideMask);
}

// The view is made visible whatever the value of dragging. The isViewLoaded check keeps this
// setter from loading the tab screen's view as a side effect.
void CloudMainController::setIsRightDragging(bool dragging) {
    SlidingMenuViewController::setIsRightDragging(dragging);
    if (rightMenuViewController && rightMenuViewController->isViewLoaded())
        rightMenuViewController->view()->setHidden(false);
}

// The darkness follows the menu's position in a straight line. With a width of 320, x = -320 gives
// 0, x = -160 gives 0.15 and x = 0 gives the full 0.3. A width of zero is turned away first
// because it is the divisor.
void CloudMainController::changeContentFrame(const Rect& frame, double, platform::ui::PanGestureRecognizer&) {
    const double w = containerWidth();
    if (w <= 0 || !slideMask) return;
    slideMask->setHidden(false);
    slideMask->setAlpha(0.3 - std::fabs(frame.minX()) * 0.3 / w);
}

// x is where the menu comes to rest, and 0 means fully open. In that case the mask is unhidden
// before the fade, as a hidden view would show none of it. For another x it is hidden only in the
// completion, because hiding it earlier would cut the fade short. The animations hold the mask
// weakly, as they may outlive the controller.
void CloudMainController::willFinishAnimationToX(float x, double duration) {
    if (!slideMask) return;
    std::weak_ptr<View> mask = slideMask;
    if (x == 0) {
        slideMask->setHidden(false);
        View::animate(duration, [mask] {
            if (auto m = mask.lock()) m->setAlpha(0.3);
        });
    } else {
        View::animate(
            duration,
            [mask] {
                if (auto m = mask.lock()) m->setAlpha(0);
            },
            [mask](bool) {
                if (auto m = mask.lock()) m->setHidden(true);
            });
    }
}

// The tab screen sits in the right menu slot, so showing the right menu is what closes the user
// menu.
void CloudMainController::didClickMask() { showRightMenu(); }

// Judges the drawer's own pan alone; other recognizers may begin. The drawer stays put while items
// are being selected or searched. A leftward pan can only close the menu, so with tx = -5 it
// begins just when the tab screen is not already showing, while tx = 5 or 0 begins in either
// state.
bool CloudMainController::gestureRecognizerShouldBegin(platform::ui::GestureRecognizer& recognizer) {
    if (&recognizer != panGesture().get()) return true;
    const auto& state = GeneralStateCenter::instance();
    if (state.isSelectableState() || state.isSearchState()) return false;
    const double tx = panGesture()->translationInView(view().get()).x;
    if (tx < 0) return !isRightShow.value();
    return true;
}

// --- Prompts ---

std::string CloudMainController::promotionAddress(const std::string& path) {
    // Both promotion paths start with a slash, so trailing slashes of the server address are
    // dropped first: "host//" and "/a" give "host/a". Without a configuration the result is the
    // bare path.
    std::string site;
    if (const auto config = CmnFunc::getCurrentConfigDictionary()) site = config->at("ServerUrl").toText();
    while (!site.empty() && site.back() == '/') site.pop_back();
    return site + path;
}

// The key holds no login name, so this flag is shared by the users who sign in on the device,
// unlike the share prompt's list of names.
bool CloudMainController::isGuideShow() { return platform::UserDefaults::standard().boolForKey(kShowGuideKey); }

void CloudMainController::setGuideShow(bool shown) { platform::UserDefaults::standard().setBool(shown, kShowGuideKey); }

// The login names for which the share prompt has already been shown. A missing list gives an empty
// result, and entries that are not text are passed over.
std::vector<std::string> CloudMainController::getFlowSharePrompt() {
    std::vector<std::string> names;
    if (const auto stored = platform::UserDefaults::standard().arrayForKey(kFlowSharePromptKey))
        for (const auto& value : *stored)
            if (value.isText()) names.push_back(value.toText());
    return names;
}

// True means that the saved login name is already in the list and the prompt must not come again.
// With no saved name it returns false, so callers that need a name check for it themselves.
bool CloudMainController::isReloadFlowPromptt() {
    const auto name = UserManager::getSavedLoginName();
    const auto names = getFlowSharePrompt();
    return name && std::find(names.begin(), names.end(), *name) != names.end();
}

// Rewrites the whole list with the name at its end: ["a"] becomes ["a", "b"]. A name already in it
// is not added twice.
void CloudMainController::setFlowSharePrompt() {
    const auto name = UserManager::getSavedLoginName();
    if (!name || isReloadFlowPromptt()) return;
    platform::Array names;
    for (auto& stored : getFlowSharePrompt()) names.emplace_back(std::move(stored));
    names.emplace_back(*name);
    platform::UserDefaults::standard().setObject(platform::Value(std::move(names)), kFlowSharePromptKey);
}

// The action is fetched on first use and kept until advertisementListUpdateNotification replaces
// it. A null result is not remembered, so the next call asks the manager again; callers must
// expect null.
std::shared_ptr<CARespAction> CloudMainController::getCurAdAction() {
    if (!curAdAction) curAdAction = FlowMarketingManager::instance().currentStartAlertAdvertisementAction();
    return curAdAction;
}

// May be reached several times, from sign-in, from hideGuide and from showGuide. Repeats are
// caught further down: each overlay returns early while it has a superview, and showPrompt passes
// over names already recorded.
void CloudMainController::makePromptChoice() {
    if (FlowMarketingManager::instance().shouldHideAdvertisement(getCurAdAction()))
        showPrompt();
    else
        showCapacityView();
}

// An expired guideMask counts as no guide. A visible guide blocks the prompt, which is why
// hideGuide hides it before making the choice. The name must also pass Util::isTelephone, so a
// sign-in under another kind of name gets no prompt.
void CloudMainController::showPrompt() {
    const auto guide = guideMask.lock();
    if (guide && !guide->isHidden()) return;
    const auto name = UserManager::getSavedLoginName();
    if (!name || isReloadFlowPromptt() || !Util::isTelephone(*name)) return;
    showPromptView();
}

void CloudMainController::showPromptView() {
    if (!platform::RunLoop::isMainThread()) {
        std::weak_ptr<CloudMainController> weak = std::static_pointer_cast<CloudMainController>(shared_from_this());
        // The whole method is run again on the main thread, so the checks below are made at the
        // moment the overlay is added.
        platform::DispatchQueue::main()->async([weak] {
            if (auto self = weak.lock()) self->showPromptView();
        });
        return;
    }
    if (!FlowMarketingManager::instance().canGrantCoin() || promptView->superview()) return;
    const auto window = Util::mainWindow();
    if (!window) return;
    View::beginAnimations();
    View::setAnimationCurve(platform::ui::AnimationCurve::EaseInOut);
    View::setAnimationDuration(kOverlayShowSeconds);
    // viewWillDisappear may have left the view hidden, and closing it does not reset that.
    promptView->setHidden(false);
    promptView->setFrame(Rect(0, 0, window->bounds().width(), window->bounds().height()));
    window->addSubview(promptView);
    View::commitAnimations();
    // Recorded only after the overlay is on the window. The early returns above leave the name out
    // of the list, so a later attempt can still show the prompt.
    setFlowSharePrompt();
}

void CloudMainController::closePromptView() {
    View::beginAnimations();
    View::setAnimationCurve(platform::ui::AnimationCurve::EaseInOut);
    View::setAnimationDuration(kOverlayCloseSeconds);
    promptView->removeFromSuperview();
    View::commitAnimations();
}

void CloudMainController::showCapacityView() {
    if (!platform::RunLoop::isMainThread()) {
        std::weak_ptr<CloudMainController> weak = std::static_pointer_cast<CloudMainController>(shared_from_this());
        platform::DispatchQueue::main()->async([weak] {
            if (auto self = weak.lock()) self->showCapacityView();
        });
        return;
    }
    if (capacityView->superview()) return;
    const auto window = Util::mainWindow();
    if (!window) return;
    if (auto background = adImgBgView.lock()) {
        background->layer()->setCornerRadius(10);
        // Clipping makes the icon and the tap area follow the rounded corners as well.
        background->layer()->setMasksToBounds(true);
    }
    std::weak_ptr<CloudMainController> weak = std::static_pointer_cast<CloudMainController>(shared_from_this());
    View::animate(
        kOverlayShowSeconds,
        [this, window] {
            capacityView->setFrame(Rect(0, 0, window->bounds().width(), window->bounds().height()));
            window->addSubview(capacityView);
        },
        [weak](bool) {
            // The icon is loaded after the panel has appeared. Its cache address carries the
            // advertisement's version, so "a.png" with version 3 is cached as "a.png?version=3"
            // and a new version does not pick up the old picture. Without an action, parameters or
            // an icon address the panel stays as it is.
            auto self = weak.lock();
            if (!self) return;
            const auto action = self->getCurAdAction();
            if (!action || !action->actionParam) return;
            const auto icon = action->actionParam->at("iconUrl").toText();
            if (icon.empty()) return;
            self->adIconImgView->loadImageFromURLWithCacheURLShowLoading(icon, icon + "?version=" + action->version, true);
        });
}

// The manager hears of the close after the removal animation has ended, and gets the action that
// is current at that time.
void CloudMainController::closeCapacityView() {
    std::weak_ptr<CloudMainController> weak = std::static_pointer_cast<CloudMainController>(shared_from_this());
    View::animate(
        kOverlayCloseSeconds, [this] { capacityView->removeFromSuperview(); },
        [weak](bool) {
            if (auto self = weak.lock()) FlowMarketingManager::instance().closeAdvertisement(self->getCurAdAction());
        });
}

// The tags come from the two close buttons made in viewDidLoad: 100 is the share prompt, 101 the
// advertisement panel. Other values are ignored.
void CloudMainController::closeView(int tag) {
    if (tag == 100)
        closePromptView();
    else if (tag == 101)
        closeCapacityView();
}

// The tag picks both the app and the promotion. Tag 11 shares the free-traffic page through WeChat
// with type 6; tag 22 shares the capacity page through YiXin with type 8. Tags from 20 up switch
// path, picture and text together, and an unlisted tag shares nothing.
void CloudMainController::shareAction(int tag) {
    bool weChat = false;
    int type = 0;
    const char* path = kFlowPromotionPath;
    std::string image = "flowGuide_small.png";
    std::string text = "Aurin云分享即得免费上网流量！分享1次送1M！";
    switch (tag) {
    case 10: type = 8; break;
    case 11: weChat = true; type = 6; break;
    case 20: weChat = true; type = 6; break;
    case 22: type = 8; break;
    default: return;
    }
    if (tag >= 20) {
        path = kCapacityPromotionPath;
        image = "capatity_small.png";
        text = "Aurin云送10T免费空间，你领了吗？";
    }
    if (weChat)
        WeiChatManager().sendLinkContentWithImg(type, promotionAddress(path), image, text, text);
    else
        YiXinManager().sendLinkContentWithImg(type, promotionAddress(path), image, text, text);
}

// 6 and 8 are the same type values that shareAction uses for WeChat and YiXin; keep them in step.
void CloudMainController::weChatTlShareAction() { FlowMarketingManager::instance().shareAlertAction(getCurAdAction(), 6); }

void CloudMainController::yiXinTlShareAction() { FlowMarketingManager::instance().shareAlertAction(getCurAdAction(), 8); }

// The order matters: the guide is hidden first because showPrompt refuses to run over a visible
// one, and the flag is set so that showGuide does not start the choice again at the next
// appearance.
void CloudMainController::hideGuide() {
    if (auto guide = guideMask.lock()) {
        guide->setHidden(true);
        if (auto parent = guide->superview()) parent->sendSubviewToBack(guide.get());
    }
    setGuideShow(true);
    makePromptChoice();
}

// Runs at each appearance and, despite its name, only hides the guide mask. The first time it runs
// with the guide page marked, it sets the stored flag and starts the prompt choice; after that the
// flag keeps it quiet.
void CloudMainController::showGuide() {
    if (!ShowNewMarkManager::instance().isMarkedWithTag(kMainGuideTag)) return;
    const bool shown = isGuideShow();
    if (auto guide = guideMask.lock()) guide->setHidden(true);
    if (!shown) {
        setGuideShow(true);
        makePromptChoice();
    }
}

void CloudMainController::pushTipViewController(const std::string& title, const std::string& url) {
    auto page = std::make_shared<CustomWebViewController>("CustomWebViewController");
    page->setTitle(title);
    page->setShowPreLoadUI(true);
    page->loadURL(url);
    if (auto navigation = navigationController()) navigation->pushViewController(page, false);
}

// --- Life cycle and notifications ---

void CloudMainController::viewWillAppear(bool animated) {
    callSuper(typeid(SlidingMenuViewController), "viewWillAppear", [&](bool a) { SlidingMenuViewController::viewWillAppear(a); }, animated);
    // Done only while this screen is on top, so that another screen above it keeps its own
    // navigation bar.
    if (auto navigation = navigationController(); navigation && navigation->topViewController().get() == this)
        navigation->setNavigationBarHidden(true, false);
    showGuide();
    // Undoes the hiding in viewWillDisappear: the panel stays on the window while another page is
    // open and is seen again on return.
    capacityView->setHidden(false);
}

void CloudMainController::viewWillDisappear(bool animated) {
    callSuper(typeid(SlidingMenuViewController), "viewWillDisappear", [&](bool a) { SlidingMenuViewController::viewWillDisappear(a); }, animated);
    // The overlays lie on the main window and would otherwise cover the screen that comes next.
    promptView->setHidden(true);
    capacityView->setHidden(true);
}

// The guide page is pushed only if the notification carries an object and the guide has not been
// marked yet. The prompt choice runs in either case.
void CloudMainController::userLoginDidFinishedNotification(const platform::Notification& notification) {
    if (notification.object && !ShowNewMarkManager::instance().isMarkedWithTag(kMainGuideTag)) {
        if (auto navigation = navigationController())
            navigation->pushViewController(std::make_shared<GuidePageBackUpViewController>(), false);
    }
    makePromptChoice();
}

void CloudMainController::logoutFinishedNotification(const platform::Notification&) { showRightMenu(); }

void CloudMainController::advertisementListUpdateNotification(const platform::Notification&) {
    // Overwrites the cached action, even with null. A panel already on show keeps its icon, but
    // its tap, share and close actions fetch the action when they run and so use the new one.
    curAdAction = FlowMarketingManager::instance().currentStartAlertAdvertisementAction();
}
