#include "shell/base/CloudBaseController.h"

#include "CloudAPI/Classes/APIUtil.h"
#include "platform/device/device.h"
#include "platform/graphics/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "shell/base/CloudWaitProgressViewController.h"
#include "shell/base/ConfirmMenuViewController.h"
#include "shell/base/NavigationTitleLabel.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(CloudBaseController, "CloudBaseController", "UIViewController");

using platform::ui::GestureRecognizer;
using platform::ui::GestureState;
using platform::ui::SwipeGestureRecognizer;
using platform::ui::View;

namespace {

std::function<bool()>& interfaceStateQuery() {
    static std::function<bool()> query;
    return query;
}

bool isSearchOrSelectableState() { return interfaceStateQuery() && interfaceStateQuery()(); }

}  // namespace

CloudBaseController::CloudBaseController() = default;

CloudBaseController::CloudBaseController(std::string nibName) : ViewController(std::move(nibName)) {}

CloudBaseController::~CloudBaseController() = default;

void CloudBaseController::viewDidLoad() {
    callSuper(typeid(ViewController), "viewDidLoad", [&] { ViewController::viewDidLoad(); });
    if (auto titleView = getTitleView()) navigationItem()->setTitleView(std::move(titleView));
    if (!checkShouldAddSwipeGesture()) return;
    const std::weak_ptr<CloudBaseController> weak =
        std::static_pointer_cast<CloudBaseController>(shared_from_this());
    const auto makeSwipe = [&weak] {
        auto swipe = std::make_shared<SwipeGestureRecognizer>();
        swipe->setDirection(SwipeGestureRecognizer::Left);
        swipe->addAction([weak](GestureRecognizer& gesture) {
            const auto screen = weak.lock();
            if (screen && gesture.state() == GestureState::Recognized) screen->swipeLeft();
        });
        return swipe;
    };
    leftSwipeForView_ = makeSwipe();
    leftSwipeForNav_ = makeSwipe();
}

void CloudBaseController::viewWillAppear(bool animated) {
    callSuper(typeid(ViewController), "viewWillAppear", [&](bool a) { ViewController::viewWillAppear(a); }, animated);
    if (!leftSwipeForView_ || !leftSwipeForNav_) return;
    view()->addGestureRecognizer(leftSwipeForView_);
    const auto navigation = navigationController();
    curNav_ = navigation;
    if (navigation) navigation->view()->addGestureRecognizer(leftSwipeForNav_);
}

void CloudBaseController::viewWillDisappear(bool animated) {
    callSuper(typeid(ViewController), "viewWillDisappear", [&](bool a) { ViewController::viewWillDisappear(a); }, animated);
    if (!leftSwipeForView_ || !leftSwipeForNav_) return;
    view()->removeGestureRecognizer(leftSwipeForView_.get());
    if (const auto navigation = curNav_.lock()) navigation->view()->removeGestureRecognizer(leftSwipeForNav_.get());
}

std::shared_ptr<View> CloudBaseController::getTitleView() {
    auto label = std::make_shared<NavigationTitleLabel>(platform::Rect(0, 0, 20, 20));
    label->setTextColor(Util::defaultNavigationTitleColor());
    label->setFont(platform::Font::named("Helvetica", 20));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    return label;
}

bool CloudBaseController::checkShouldAddSwipeGesture() { return !platform::Device::isTablet(); }

void CloudBaseController::setTitle(std::string title) {
    if (Util::isEmptyStr(title) && !ViewController::title().empty()) title = ViewController::title();
    if (const auto label = std::dynamic_pointer_cast<platform::ui::Label>(navigationItem()->titleView())) {
        customTitle_ = title;
        label->setText(title);
        ViewController::setTitle({});
        return;
    }
    customTitle_ = title;
    ViewController::setTitle(std::move(title));
}

void CloudBaseController::showWaitProgress(const std::string& message) {
    if (!waitProgress_) waitProgress_ = getWaitProgress(view());
    waitProgress_->showMessage(message, true);
}

void CloudBaseController::hideWaitProgress() {
    const auto wait = waitProgress_;
    if (!wait) return;
    const std::weak_ptr<CloudBaseController> weak = std::static_pointer_cast<CloudBaseController>(shared_from_this());
    wait->dismiss(false, [weak] {
        if (const auto screen = weak.lock()) screen->waitProgress_.reset();
    });
}

namespace {

// Where a screen's toasts show: the main window; on a tablet the column (the list or the detail)
// or the sheet holding the screen, so that the message is centred there and not over the divider
// between the columns.
std::shared_ptr<View> toastHost(CloudBaseController& screen) {
    const auto window = Util::mainWindow();
    if (!window || !platform::Device::isTablet() || !screen.isViewLoaded() || screen.view()->window() != window)
        return window;
    const auto navigation = screen.navigationController();
    const auto column = navigation && navigation->isViewLoaded() ? navigation->view() : screen.view();
    const auto frame = column->convertRectToView(column->bounds(), nullptr);
    return frame.width() + 1 < window->bounds().width() && frame.height() > 0 ? column : window;
}

}  // namespace

void CloudBaseController::showOKToast(const std::string& message) { CloudToast::makeOKToast(toastHost(*this), message); }

void CloudBaseController::showFailToast(const std::string& message) { CloudToast::makeFailToast(toastHost(*this), message); }

void CloudBaseController::showListLoadFailToast(std::int64_t code) {
    if (code >= 3000 && code <= 3003)
        showFailToast("网络异常");
    else if (code == 3004)
        showFailToast("含有无法识别的文件名，列表打开失败");
    else
        showFailToast("加载失败,请重试");
}

void CloudBaseController::showNormalToast(const std::string& message, const std::string& iconName) {
    CloudToast::makeStateToast(toastHost(*this), message, iconName);
}

void CloudBaseController::popToastTip(const std::string& tip, int toastType, const std::shared_ptr<View>& view,
                                      Block cancelMaskBlock) {
    const auto toast = currentToastLayerViewController();
    toast->setTips(tip, toastType);
    toast->setClickMaskCancelBlock(std::move(cancelMaskBlock));
    toast->popFillInView(view);
}

std::shared_ptr<ToastLayerViewController> CloudBaseController::currentToastLayerViewController() {
    if (!toastLayerViewController_) toastLayerViewController_ = ToastLayerViewController::initToast();
    return toastLayerViewController_;
}

std::shared_ptr<ConfirmMenuViewController> CloudBaseController::currentConfirmMenuCtrl() {
    if (!confirmCtrl_) {
        confirmCtrl_ = std::make_shared<ConfirmMenuViewController>();
        confirmCtrl_->loadViewIfNeeded();
    }
    return confirmCtrl_;
}

void CloudBaseController::setInterfaceStateQuery(std::function<bool()> query) {
    interfaceStateQuery() = std::move(query);
}

void CloudBaseController::swipeLeft() {
    if (isSearchOrSelectableState() || !APIUtil::getUserInfo()) return;
    showRightMaskView();
}
