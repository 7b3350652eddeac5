/*
 * Shows the outcome of a safe-mobile binding, or a request to set a security question, and hands
 * control back to the opener through one callback. viewWillAppear turns popType into a picture,
 * two lines and bShowGoToCtrl, and with that flag set it starts a countdown of one-second,
 * one-shot timers. The countdown and the go button both end in loadingSafeQustionWebView, which
 * pops the page and calls resultBlock(false). The back button asks first or pops to the root.
 * These paths share bPressBtn: once a button has been tapped, a countdown that runs out no longer
 * leads on by itself.
 */
#include "security/screens/SafeMobileResultController.h"

#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "platform/foundation/object.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"
#include "shell/base/IconTitleConfirmViewController.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlState;
using platform::ui::Label;
using platform::ui::View;

CV_REGISTER_CLASS(SafeMobileResultController, "SafeMobileResultController", "CloudBaseController");

namespace {

Color accentColour() { return Color::rgb(59, 143, 229); }

// Zero lines lifts the line limit, so a long message can wrap inside its frame.
std::shared_ptr<Label> resultLine(const Rect& frame, double size, Color color) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(platform::Font::system(size));
    label->setTextColor(color);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setAutoresizingMask(View::FlexibleWidth);
    return label;
}

// The picture, the two lines, the countdown line and the go button, centred.
platform::ui::Nib::Objects buildSafeMobileResult(const std::shared_ptr<platform::Object>& owner) {
    // At a screen width of 320 the picture starts at 320 / 2 - 50 = 110, the text lines are 280
    // wide and the button spans 70 to 250. The flexible side margins keep picture and button
    // centred if the root view is resized later.
    const Rect bounds = platform::ui::Screen::main().bounds();
    const double width = bounds.width();
    auto root = std::make_shared<View>(bounds);
    root->setBackgroundColor(Color::white());
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto image = std::make_shared<platform::ui::ImageView>(Rect{width / 2 - 50, 60, 100, 100});
    image->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    auto one = resultLine({20, 180, width - 40, 44}, 16, Color::rgb(51, 51, 51));
    auto two = resultLine({20, 226, width - 40, 22}, 14, Color::rgb(102, 102, 102));
    auto counting = resultLine({20, 270, width - 40, 20}, 13, Color::rgb(153, 153, 153));
    auto go = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect{width / 2 - 90, 300, 180, 40});
    go->setTitle("设置安全问题");
    go->setTitleColor(accentColour(), ControlState::Normal);
    go->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    for (const auto& view : std::vector<std::shared_ptr<View>>{image, one, two, counting, go}) root->addSubview(view);
    if (const auto page = std::dynamic_pointer_cast<SafeMobileResultController>(owner)) {
        page->hintImage = image;
        page->contentLabOne = one;
        page->contentLabTwo = two;
        page->gotoLab = counting;
        page->gotoBnt = go;
        // The page owns the button through gotoBnt, so a strong capture in the handler would form
        // a cycle and keep the page from being freed.
        const std::weak_ptr<SafeMobileResultController> weak = page;
        go->addTarget(page, "goto_Click:", platform::ui::ControlEvents::TouchUpInside,
                      [weak](platform::ui::Control&, const platform::ui::Event*) {
                          if (const auto self = weak.lock()) self->goto_Click();
                      });
    }
    return platform::ui::Nib::Objects{root};
}

CV_REGISTER_NIB("SafeMobileResultController", buildSafeMobileResult);

}  // namespace

SafeMobileResultController::SafeMobileResultController() : CloudBaseController(kNibName) {}

SafeMobileResultController::~SafeMobileResultController() {
    if (getCodeTimer) getCodeTimer->invalidate();
}

// Stores its arguments and nothing more; curTitle is read when the view loads and popType when the
// page appears. An empty resultBlock is allowed, as the callers in this class test it first.
std::shared_ptr<SafeMobileResultController> SafeMobileResultController::initSafeMbileResultView(
    const std::string& title, int popType, bool showPopBox, std::function<void(bool)> resultBlock) {
    auto page = std::make_shared<SafeMobileResultController>();
    page->curTitle = title;
    page->popType = popType;
    page->bShowPopBox = showPopBox;
    page->resultBlock = std::move(resultBlock);
    return page;
}

// shared_from_this needs a page already owned by a shared_ptr, so this cannot be called from the
// constructor or the destructor.
std::shared_ptr<SafeMobileResultController> SafeMobileResultController::selfResult() {
    return std::static_pointer_cast<SafeMobileResultController>(shared_from_this());
}

void SafeMobileResultController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle(curTitle);
    gotoLab->setHidden(true);
    gotoBnt->setHidden(true);
    bPressBtn = false;
    gotoBnt->layer()->setMasksToBounds(true);
    gotoBnt->layer()->setBorderColor(accentColour());
    gotoBnt->layer()->setBorderWidth(1);
    // Five hundredths of the width: the 180-point button gets a radius of 9.
    gotoBnt->layer()->setCornerRadius(gotoBnt->frame().width() * 0.05);
    // The stock back button would pop the page without passing through close_Click, so the custom
    // item takes its place.
    navigationItem()->setHidesBackButton(true);
    navigationItem()->setLeftBarButtonItem(createLeftItem());
}

std::shared_ptr<platform::ui::BarButtonItem> SafeMobileResultController::createLeftItem() {
    // The button is made once and kept, while each call wraps it in a new bar item.
    if (!leftButton) {
        leftButton = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect{0, 0, 40, 40});
        leftButton->setImage(platform::Image::named("clickd.png"), ControlState::Normal);
        leftButton->setImage(platform::Image::named("clickd_click.png"), ControlState::Highlighted);
        leftButton->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Left);
        leftButton->setTintColor(Color::white());
        leftButton->setAccessibilityLabel("返回");
        const std::weak_ptr<SafeMobileResultController> weak = selfResult();
        leftButton->addTarget(selfResult(), "close_Click", platform::ui::ControlEvents::TouchUpInside,
                              [weak](platform::ui::Control&, const platform::ui::Event*) {
                                  if (const auto self = weak.lock()) self->close_Click();
                              });
    }
    return std::make_shared<platform::ui::BarButtonItem>(leftButton);
}

std::string SafeMobileResultController::getSafeMobile() {
    const auto ext = APIUtil::getUserInfoExt();
    if (!ext || Util::isEmptyStr(ext->safeMobile)) return {};
    return "安全手机:" + ext->safeMobile;
}

void SafeMobileResultController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    std::string image, one, two;
    switch (popType) {
    case 1:
        image = "bindingSucceed", one = "绑定安全手机成功", two = getSafeMobile();
        break;
    case 2:
        image = "bindingError", one = "绑定失败", two = "请稍后重试";
        break;
    case 3:
        image = "bindingSucceed", one = "绑定安全手机成功,现在去设置安全问题", two = getSafeMobile();
        bShowGoToCtrl = true;
        break;
    case 4:
        image = "PrivacySpaceLock", one = "为了让您的私密空间更加安全,", two = "请设置安全问题";
        bShowGoToCtrl = true;
        break;
    default:
        break;
    }
    // Comes after the switch because it returns at once unless bShowGoToCtrl is set. For kinds 3
    // and 4 each new appearance starts the count again from kTickStart.
    resetBeginTimer();
    if (popType == 2) contentLabOne->setTextColor(Color::rgb(255, 0, 0));
    hintImage->setImage(image.empty() ? platform::Image() : platform::Image::named(image));
    contentLabOne->setText(one);
    contentLabTwo->setText(two);
}

// --- The countdown

void SafeMobileResultController::resetGetCodeTickCount() {
    // Stopping the pending shot first keeps an old tick from counting against the fresh tickCount.
    if (getCodeTimer) getCodeTimer->invalidate();
    getCodeTimer.reset();
    tickCount = kTickStart;
}

std::string SafeMobileResultController::getCodeTickText() const {
    return "正在跳转页面(" + std::to_string(tickCount) + "s)";
}

void SafeMobileResultController::resetBeginTimer() {
    if (!bShowGoToCtrl) return;
    resetGetCodeTickCount();
    gotoLab->setText(getCodeTickText());
    gotoLab->setHidden(false);
    gotoBnt->setHidden(false);
    beginGetCodeTimer();
}

void SafeMobileResultController::beginGetCodeTimer() {
    // One shot per call, so at most one tick is pending and onGetCodeTick decides whether another
    // follows.
    if (getCodeTimer) getCodeTimer->invalidate();
    // The timer keeps the page alive until it has run out.
    const auto self = selfResult();
    getCodeTimer = platform::RunLoop::main().scheduleTimer(1.0, false, [self](platform::Timer&) { self->onGetCodeTick(); });
}

// Starting from 6 with "6s" on show, five ticks display 5 down to 1 and each books the next; the
// sixth brings the count to 0, hides the line and leads on, six seconds after the start.
void SafeMobileResultController::onGetCodeTick() {
    --tickCount;
    if (tickCount > 0) {
        gotoLab->setText(getCodeTickText());
        beginGetCodeTimer();
        return;
    }
    resetGetCodeTickCount();
    gotoLab->setHidden(true);
    // A tap on go or back does not stop the timer, so this test keeps a countdown that ends later
    // from popping and calling back on its own.
    if (!bPressBtn) loadingSafeQustionWebView();
}

// --- Leaving

void SafeMobileResultController::goto_Click() {
    bPressBtn = true;
    loadingSafeQustionWebView();
}

void SafeMobileResultController::loadingSafeQustionWebView() {
    // Popping can release the last other reference to the page, and resultBlock is a member, so
    // the page has to be held until the call is over. The pop comes first so that the block runs
    // with this page already off the stack.
    const auto keep = selfResult();
    if (const auto navigation = navigationController()) navigation->popViewController(false);
    if (resultBlock) resultBlock(false);
}

void SafeMobileResultController::close_Click() {
    bPressBtn = true;
    gotoLab->setHidden(true);
    // The question is asked only if the opener wants it and has a block to hear the answer;
    // otherwise the stack goes back to its root and no block is called.
    if (resultBlock && bShowPopBox) {
        showConfirmCtrl();
        return;
    }
    if (const auto navigation = navigationController()) navigation->popToRootViewController(true);
}

void SafeMobileResultController::showConfirmCtrl() {
    if (!confirmCtrl) {
        confirmCtrl = IconTitleConfirmViewController::initWithConfirmType(3, std::string("取消"), std::string("确定"));
        confirmCtrl->setMainTitle("返回将退出私密空间,确认退出?");
        confirmCtrl->setSubTitle("(为了您的帐号安全,建议您设置安全问题)");
    }
    // A second call while the panel is open closes it instead of opening another.
    if (confirmCtrl->isPop()) {
        confirmCtrl->dismissWithAnimate(true);
        return;
    }
    // The page owns the panel and the panel keeps both blocks, so they hold the page weakly.
    const std::weak_ptr<SafeMobileResultController> weak = selfResult();
    confirmCtrl->setCancelBlock(
        [weak] {
            const auto self = weak.lock();
            if (!self) return;
            // The panel's own button has closed it already.
            if (self->confirmCtrl->isPop()) self->confirmCtrl->dismissWithAnimate(true);
            self->resetBeginTimer();
        },
        [weak] {
            const auto self = weak.lock();
            if (!self) return;
            self->bPressBtn = true;
            self->resetBeginTimer();
            if (self->resultBlock) self->resultBlock(true);
        });
    if (const auto window = Util::mainWindow()) confirmCtrl->popFillInView(window);
}
