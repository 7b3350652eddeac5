// Window, controller, screen and alert helpers of Util, and the device's screen classes.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

#include "CmnLib/UIUtil.h"
#include "platform/device/device.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "storage/UtilUI.h"

using platform::Rect;
using platform::ui::InterfaceOrientation;
using platform::ui::NavigationController;
using platform::ui::Screen;
using platform::ui::ViewController;
using platform::ui::Window;

namespace {

constexpr const char* kDefaultAlertTitle = "提示";
constexpr const char* kDefaultAlertCancelTitle = "确定";

std::mutex hooksMutex;

// Callers hold hooksMutex. The object is allocated once and not destroyed, so it can still be
// reached while other statics are torn down at exit.
UtilUIHooks& installedHooks() {
    static auto* hooks = new UtilUIHooks;
    return *hooks;
}

// Hands out a copy, so the callbacks run with the mutex released. Calling one under the lock would
// deadlock as soon as it came back to a Util helper that reads the hooks.
UtilUIHooks hooks() {
    std::lock_guard lock(hooksMutex);
    return installedHooks();
}

void run(const std::function<void()>& part) {
    if (part) part();
}

// The origin stays in place; only width and height change roles.
Rect swapped(const Rect& r) { return {r.x(), r.y(), r.height(), r.width()}; }

double longerSide() {
    const Rect bounds = Screen::main().bounds();
    return std::max(bounds.width(), bounds.height());
}

double shorterSide() {
    const Rect bounds = Screen::main().bounds();
    return std::min(bounds.width(), bounds.height());
}

// Worked out by `compute` on the first call that finds 0 stored, then kept.
double kept(std::atomic<double>& stored, double (*compute)()) {
    double value = stored.load();
    // No lock is held between load and store, so two first callers may both compute and store
    // their value. A computed 0 counts as not yet known and is worked out again on the next call.
    if (value == 0) {
        value = compute();
        stored.store(value);
    }
    return value;
}

}  // namespace

void Util::setUIHooks(UtilUIHooks newHooks) {
    std::lock_guard lock(hooksMutex);
    installedHooks() = std::move(newHooks);
}

// --- Windows and controllers ---

std::shared_ptr<Window> Util::mainWindow() {
    const auto h = hooks();
    return h.mainWindow ? h.mainWindow() : nullptr;
}

std::shared_ptr<Window> Util::mainMaskWinodow() {
    const auto h = hooks();
    return h.mainMaskWindow ? h.mainMaskWindow() : nullptr;
}

bool Util::isSplashShown() {
    const auto h = hooks();
    return h.splashShown && h.splashShown();
}

std::shared_ptr<ViewController> Util::viewController(const std::shared_ptr<platform::ui::View>& view) {
    if (!view) return nullptr;
    // The next responder of a controller's own root view is that controller; for other views it is
    // the superview, and the cast gives null.
    if (auto controller = std::dynamic_pointer_cast<ViewController>(view->nextResponder())) return controller;
    // From system version 8 on, a transition view may stand between the window and the
    // controller's view, so its last, topmost subview is asked instead.
    if (platform::Device::systemVersionNumber() >= 8 && view->className() == "UITransitionView" &&
        !view->subviews().empty())
        return std::dynamic_pointer_cast<ViewController>(view->subviews().back()->nextResponder());
    return nullptr;
}

std::shared_ptr<ViewController> Util::rootViewController() {
    const auto window = mainWindow();
    if (!window) return nullptr;
    const auto subviews = window->subviews();
    // Subviews come from back to front, so the rearmost one that leads to a controller wins.
    for (const auto& subview : subviews)
        if (auto controller = viewController(subview)) return controller;
    return nullptr;
}

std::shared_ptr<ViewController> Util::rootViewBaseController() {
    const auto root = rootViewController();
    // The last child is taken; in a navigation controller that is the top of the stack. Null when
    // there is no root controller or it has no children.
    return root && !root->childViewControllers().empty() ? root->childViewControllers().back() : nullptr;
}

void Util::popToRootViewController(bool animated) {
    // Alerts and mask layers are cleared even when no navigation controller is found below and
    // nothing is popped.
    resetAllPopUI();
    const auto window = mainWindow();
    const auto navigation =
        window ? std::dynamic_pointer_cast<NavigationController>(window->rootViewController()) : nullptr;
    if (!navigation) return;
    // The presented controller is closed first and without animation, so that it no longer covers
    // the stack when the pop runs.
    if (navigation->presentedViewController()) navigation->dismissViewController(false);
    navigation->popToRootViewController(animated);
}

void Util::resetAllPopUI() {
    const auto h = hooks();
    run(h.dismissAllAlerts);
    run(h.clearAllMaskLayer);
}

void Util::resetAllUI(const std::shared_ptr<NavigationController>& navigationController) {
    // On tablets the whole reset is skipped, including the pop-up and search state.
    if (!isRunningOniPhone()) return;
    run(hooks().resetGeneralState);
    // Popping without animation leaves no transition running when the stack is replaced further
    // down.
    popToRootViewController(false);
    run(hooks().clearTopLeftControl);
    const auto make = hooks().makeMainController;
    auto mainController = make ? make() : nullptr;
    // By now the state has been reset and the stack popped to its root; without a new controller
    // only the replacement of the stack is left out.
    if (!mainController) {
        std::fprintf(stderr, "Util: no main controller can be made; the stack is kept\n");
        return;
    }
    if (navigationController) navigationController->setViewControllers({std::move(mainController)});
}

void Util::presentViewController(const std::shared_ptr<ViewController>& presenter,
                                 std::shared_ptr<ViewController> viewToPresent, bool animated) {
    if (presenter && viewToPresent) presenter->presentViewController(std::move(viewToPresent), animated);
}

void Util::dismissViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    if (controller) controller->dismissViewController(animated);
}

void Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(const std::shared_ptr<ViewController>& controller,
                                                                   bool isEdgeTop, const platform::Image& ipadImage,
                                                                   const platform::Image& iphoneImage) {
    if (!controller) return;
    controller->setEdgesForExtendedLayout(isEdgeTop ? platform::ui::RectEdgeTop : platform::ui::RectEdgeNone);
    controller->setExtendedLayoutIncludesOpaqueBars(isEdgeTop);
    if (const auto navigation = controller->navigationController()) {
        // These settings belong to the navigation controller's shared bar, so they stay in force
        // for the other controllers on the same stack.
        const auto& bar = navigation->navigationBar();
        bar->setTranslucent(false);
        bar->setBackgroundImage(isRunningOniPhone() ? iphoneImage : ipadImage, platform::ui::BarPosition::TopAttached,
                                platform::ui::BarMetrics::Default);
    }
}

void Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadImgIphoneImg(const std::shared_ptr<ViewController>& controller,
                                                               bool isEdgeTop, std::string_view ipadImageName,
                                                               std::string_view iphoneImageName) {
    setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(controller, isEdgeTop, platform::Image::named(ipadImageName),
                                                             platform::Image::named(iphoneImageName));
}

platform::Color Util::defaultNavigationBarColor() { return platform::Color::white(); }

platform::Image Util::defaultNavigationBarImage() {
    return UIUtil::imageWithColor(platform::Color::white(), {8, 45});
}

platform::Color Util::defaultNavigationTitleColor() { return platform::Color::black(); }

platform::Color Util::defaultNavigationBtnColor() { return platform::Color::rgb(59, 143, 229, 1); }

// --- Geometry ---

Rect Util::mainWindowBounds() {
    const auto window = mainWindow();
    const Rect bounds = window ? window->bounds() : Rect();
    // In landscape the result is made at least as wide as high: 320 x 480 becomes 480 x 320, while
    // 480 x 320 is returned unchanged. Without a window the rectangle is empty.
    return platform::ui::isLandscape(Screen::main().orientation()) && bounds.width() <= bounds.height()
               ? swapped(bounds)
               : bounds;
}

Rect Util::getIos8Bounds() {
    const Rect bounds = Screen::main().bounds();
    // The opposite rule to mainWindowBounds: in landscape the shorter side becomes the width, so
    // 1024 x 768 turns into 768 x 1024. In portrait the bounds are returned as they are.
    return platform::ui::isLandscape(Screen::main().orientation()) && bounds.width() >= bounds.height()
               ? swapped(bounds)
               : bounds;
}

void Util::LocCurView(platform::ui::View& view, const platform::ui::View& preView, bool isVertical, double gap) {
    // Only one coordinate moves, and the size is kept. With a previous view at y 10, 20 high, and
    // a gap of 5, the new y is 35. Both frames must be in the same superview's coordinates for
    // this to line up.
    Rect frame = view.frame();
    const Rect previous = preView.frame();
    if (isVertical)
        frame.origin.y = previous.maxY() + gap;
    else
        frame.origin.x = previous.maxX() + gap;
    view.setFrame(frame);
}

// --- Orientation ---

bool Util::viewControllerShouldAutorotateToInterfaceOrientation(const std::shared_ptr<ViewController>&,
                                                                InterfaceOrientation orientation) {
    // The answer must agree with the mask in supportedInterfaceOrientationsWithController:
    // portrait alone on a phone, both landscape directions on a tablet. The controller plays no
    // part in either.
    return isRunningOniPhone() ? orientation == InterfaceOrientation::Portrait : platform::ui::isLandscape(orientation);
}

unsigned Util::supportedInterfaceOrientationsWithController(const std::shared_ptr<ViewController>&) {
    return isRunningOniPhone() ? platform::ui::InterfaceOrientationMaskPortrait
                               : platform::ui::InterfaceOrientationMaskLandscape;
}

// --- Alerts ---

std::shared_ptr<platform::ui::AlertView> Util::showAlertWithTitleCancelButtonTitle(std::string message,
                                                                                   std::optional<std::string> title,
                                                                                   std::string cancelButtonTitle) {
    // The default title replaces only an absent one; an empty string is passed on and shows an
    // alert with an empty title.
    auto alert = std::make_shared<platform::ui::AlertView>(title.value_or(kDefaultAlertTitle), std::move(message),
                                                           std::move(cancelButtonTitle));
    alert->show();
    return alert;
}

std::shared_ptr<platform::ui::AlertView> Util::showAlertWithTitle(std::string message, std::optional<std::string> title) {
    return showAlertWithTitleCancelButtonTitle(std::move(message), std::move(title), kDefaultAlertCancelTitle);
}

// --- Screen classes ---

bool isRunningOniPhone() { return platform::Device::profile().idiom == platform::DeviceIdiom::Phone; }

unsigned currentResolution() {
    if (!isRunningOniPhone()) return 5;
    // Height in points times the scale gives pixels: 480 at scale 1 is class 1, 480 at scale 2 is
    // 960 and class 2, 568 at scale 2 is 1136 and class 3.
    const double pixels = Screen::main().bounds().height() * Screen::main().scale();
    return pixels <= 480 ? 1 : pixels <= 960 ? 2 : 3;
}

// True for every phone above 960 pixels, so one of 667 points at scale 2 (1334 pixels) passes here
// and in isRunningOniPhone6 as well. Test the narrower class first when the two must be told
// apart.
bool isRunningOniPhone5() { return currentResolution() == 3; }

// Using the longer side makes the test independent of rotation. Comparing doubles exactly works
// because the bounds are whole points.
bool isRunningOniPhone6() { return isRunningOniPhone() && longerSide() == 667; }

bool isRunningOniPhone6Plus() { return isRunningOniPhone() && longerSide() == 736; }

double screenMinWidthScale() {
    static std::atomic<double> stored{0};
    // A shorter side of 375 points gives 1.171875. The lambda captures nothing, which is what lets
    // it convert to the plain function pointer kept() takes.
    return kept(stored, [] { return shorterSide() / 320; });
}

double screenMaxWidthScale() {
    static std::atomic<double> stored{0};
    return kept(stored, [] { return longerSide() / 480; });
}
