/*
 * Runs a web page inside the navigation stack and keeps the bar around it in step with the page.
 * Each finished load may replace the title label and, once there is history, installs the left
 * buttons. The address to share is kept in adUrl_, written by handleCustomURI and by the page's
 * own share options, and read when a menu row is chosen. Sharing goes from shareAction through the
 * popover menu to selectMenuType and the marketing manager; a later notification can send the page
 * to a callback address. GeneralWebViewController changes the title source and leaves out the
 * share button through virtual methods.
 */
#include "discovery/screens/SquareViewController.h"

#include <algorithm>

#include "CmnLib/Swizzle.h"
#include "discovery/FlowMarketingManager.h"
#include "discovery/WebPageSupport.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/popover_controller.h"
#include "shell/base/NavigationTitleLabel.h"
#include "storage/Util.h"

CV_REGISTER_CLASS(SquareViewController, "SquareViewController", "CustomWebBaseViewController");
CV_REGISTER_CLASS(GeneralWebViewController, "GeneralWebViewController", "SquareViewController");
CV_DECLARE_METHODS("SquareViewController::selectMenuType");

namespace {

constexpr double kBarButtonSize = 40;

// True for an empty text as well. The unsigned char parameter matters because std::isspace is
// undefined for negative values, which the bytes of UTF-8 Chinese text can be where char is
// signed.
bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

SquareViewController::SquareViewController() : CustomWebBaseViewController(kNibName) {}

SquareViewController::~SquareViewController() { removeNotification(); }

void SquareViewController::viewDidLoad() {
    // Set ahead of the base viewDidLoad, so the flag is already on while that runs.
    setShowPreLoadUI(true);
    callSuper(typeid(CustomWebBaseViewController), "viewDidLoad", [&] { CustomWebBaseViewController::viewDidLoad(); });
    if (const auto label = getTitleView()) navigationItem()->setTitleView(label);
    setShowLoading(true);
    // The call is virtual: GeneralWebViewController returns null here, and its rightButton_ is
    // then never made.
    navigationItem()->setRightBarButtonItem(createRightItem());
    // Null on a first load unless createLeftItems has already run, hence the check.
    if (leftButtonTwo_) leftButtonTwo_->setHidden(true);
    addNotification();
}

void SquareViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CustomWebBaseViewController), "viewWillAppear", [&](bool a) { CustomWebBaseViewController::viewWillAppear(a); }, animated);
    // Only the page on top of the stack shows the bar, so one placed inside another controller
    // leaves the bar as it is.
    if (const auto navigation = navigationController(); navigation && navigation->topViewController().get() == this)
        navigation->setNavigationBarHidden(false, false);
    // Puts the configured title back at each appearance, over a document title shown before; the
    // next finished load can bring the document's title in again.
    setTitle(getTitleContent());
}

// Has a side effect: when it returns a label it has already cleared the current title, so the
// caller must install the label or the page is left untitled. A null result changes nothing, and
// callers then keep the title view they have.
std::shared_ptr<platform::ui::View> SquareViewController::getTitleView() {
    auto label = std::make_shared<NavigationTitleLabel>(platform::Rect{0, 0, 40, 40});
    label->setTextColor(Util::defaultNavigationTitleColor());
    label->setFont(platform::Font::system(20));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setLineBreakMode(platform::LineBreakMode::TruncateMiddle);
    label->setBackgroundColor(platform::Color::clear());
    const std::string documentTitle = webView() ? webView()->evaluateJavaScript("document.title") : std::string();
    // While a label is in use the platform title is "", so a nonblank document title differs from
    // it and a new label is made on each load.
    if (blank(documentTitle) || documentTitle == ViewController::title()) return nullptr;
    label->setText(documentTitle);
    // The new label is not installed yet, so this clears the old label or, without one, the
    // platform title.
    setTitle("");
    return label;
}

// The platform title is emptied when a label shows the text, so the title is held in one place;
// getTitleView relies on this in its comparison.
void SquareViewController::setTitle(std::string title) {
    if (const auto label = std::dynamic_pointer_cast<platform::ui::Label>(navigationItem()->titleView())) {
        label->setText(std::move(title));
        ViewController::setTitle("");
    } else {
        ViewController::setTitle(std::move(title));
    }
}

bool SquareViewController::handleCustomURI(const std::string& url) {
    web_page::debugLog("SquareViewController UserAgent:" + (webView() ? webView()->userAgent() : std::string()));
    const bool handled = CustomWebBaseViewController::handleCustomURI(url);
    // Recorded whether or not the base class handled the address, and after its call, so it
    // replaces an adUrl_ set during that call.
    adUrl_ = url;
    return handled;
}

void SquareViewController::didFinishLoad(platform::web::WebView& webView) {
    CustomWebBaseViewController::didFinishLoad(webView);
    if (const auto label = getTitleView()) navigationItem()->setTitleView(label);
    if (webView.canGoBack()) {
        // createLeftItems must come first: it creates leftButtonTwo_, which the next line uses
        // without a check.
        navigationItem()->setLeftBarButtonItems(createLeftItems());
        leftButtonTwo_->setHidden(false);
    }
}

// Keeping the buttons across calls preserves their state, such as a hidden close button, while the
// bar items around them are new. The actions hold the page weakly because the page owns the
// buttons.
std::vector<std::shared_ptr<platform::ui::BarButtonItem>> SquareViewController::createLeftItems() {
    using platform::ui::Button;
    using platform::ui::ControlState;
    const std::weak_ptr<SquareViewController> weak =
        std::dynamic_pointer_cast<SquareViewController>(shared_from_this());
    if (!leftButtonOne_) {
        leftButtonOne_ = std::make_shared<Button>(platform::ui::ButtonType::Custom);
        leftButtonOne_->setFrame({0, 0, kBarButtonSize, kBarButtonSize});
        leftButtonOne_->setImage(platform::Image::named("clickd.png"), ControlState::Normal);
        leftButtonOne_->setImage(platform::Image::named("clickd_click.png"), ControlState::Highlighted);
        leftButtonOne_->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Left);
        leftButtonOne_->setTintColor(platform::Color::white());
        leftButtonOne_->setAccessibilityLabel("返回");
        leftButtonOne_->addAction("close_Click", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
            if (const auto self = weak.lock()) self->close_Click();
        });
    }
    if (!leftButtonTwo_) {
        leftButtonTwo_ = std::make_shared<Button>(platform::ui::ButtonType::Custom);
        leftButtonTwo_->setFrame({0, 0, kBarButtonSize, kBarButtonSize});
        leftButtonTwo_->setTitle("关闭", ControlState::Normal);
        leftButtonTwo_->titleLabel()->setFont(platform::Font::system(13));
        leftButtonTwo_->setContentHorizontalAlignment(platform::ui::ContentHorizontalAlignment::Left);
        leftButtonTwo_->setTitleColor(Util::defaultNavigationBtnColor(), ControlState::Normal);
        leftButtonTwo_->setTintColor(Util::defaultNavigationBarColor());
        leftButtonTwo_->addAction("back_Click", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
            if (const auto self = weak.lock()) self->back_Click();
        });
    }
    return {std::make_shared<platform::ui::BarButtonItem>(leftButtonOne_),
            std::make_shared<platform::ui::BarButtonItem>(leftButtonTwo_)};
}

void SquareViewController::close_Click() {
    const auto& web = webView();
    if (web && web->canGoBack()) {
        web->goBack();
        if (web->canGoBack()) {
            navigationItem()->setLeftBarButtonItems(createLeftItems());
            leftButtonTwo_->setHidden(true);
        }
        return;
    }
    if (const auto navigation = navigationController()) navigation->popToRootViewController(true);
}

void SquareViewController::back_Click() {
    if (const auto navigation = navigationController()) navigation->popViewController(true);
}

std::shared_ptr<platform::ui::BarButtonItem> SquareViewController::createRightItem() {
    if (!rightButton_) {
        using platform::ui::ControlState;
        rightButton_ = std::make_shared<platform::ui::Button>(platform::ui::ButtonType::Custom);
        rightButton_->setFrame({0, 0, kBarButtonSize, kBarButtonSize});
        rightButton_->setImage(platform::Image::named("shareBtn.png"), ControlState::Normal);
        rightButton_->setImage(platform::Image::named("shareBtn_sel.png"), ControlState::Highlighted);
        rightButton_->setTintColor(platform::Color::white());
        rightButton_->setAccessibilityLabel("分享");
        const std::weak_ptr<SquareViewController> weak =
            std::dynamic_pointer_cast<SquareViewController>(shared_from_this());
        rightButton_->addAction("shareAction", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
            if (const auto self = weak.lock()) self->shareAction();
        });
    }
    return std::make_shared<platform::ui::BarButtonItem>(rightButton_);
}

// Needs rightButton_ as the popover's anchor, so createRightItem must have made it. The menu is
// built once and reused, while each opening gets a new popover. The menu holds its delegate
// weakly, so the page and its menu do not keep each other alive.
void SquareViewController::shareAction() {
    if (!shareMenuView_) {
        shareMenuView_ = std::make_shared<ShareViewController>();
        shareMenuView_->setDelegate(std::dynamic_pointer_cast<SquareViewController>(shared_from_this()));
    }
    // Another tap while the menu is open leaves it as it is.
    if (popover_ && popover_->isPopoverVisible()) return;
    popover_ = std::make_shared<platform::ui::PopoverController>(shareMenuView_);
    popover_->setPopoverContentSize({ShareViewController::kWidth, ShareViewController::kRowHeight * 4});
    popover_->presentPopoverFromRect(rightButton_->bounds(), *rightButton_,
                                     platform::ui::PopoverArrowDirectionUp | platform::ui::PopoverArrowDirectionDown, true);
}

void SquareViewController::selectMenuType(int type) {
    // The body runs through the interceptor under the name declared at the top of the file, so the
    // two strings must stay the same. The lambda captures nothing and works on the page and
    // channel passed to it.
    platform::Interceptors::run<void(SquareViewController&, int)>(
        className(), "SquareViewController::selectMenuType",
        [](SquareViewController& self, int channel) {
            // With no address recorded, nothing is shared and the menu stays open.
            if (self.adUrl_.empty()) return;
            FlowMarketingManager::instance().shareWebLinkWithWebShareType(self.adUrl_, channel);
            if (self.popover_) self.popover_->dismissPopoverAnimated(false);
        },
        *this, type);
}

// Share options count only if they carry a task id; an empty shareUrl then keeps the address
// already recorded. The result tells the page whether options were present at all, so options
// without a task id still give true.
std::optional<platform::Dictionary> SquareViewController::jsCallNuboFunction(WapModelManage& manager) {
    const auto options = manager.getShareOptionsObject();
    if (options && !options->taskId.empty()) {
        if (!options->shareUrl.empty()) adUrl_ = options->shareUrl;
        curShareId_ = options->taskId;
    }
    return WapModelManage::wapRetResult(options != nullptr);
}

void SquareViewController::addNotification() {
    // Keeps a single registration however often this is called; a second one would load the
    // callback address twice. After removeNotification it can register again.
    if (shareCallbackToken_) return;
    const std::weak_ptr<SquareViewController> weak =
        std::dynamic_pointer_cast<SquareViewController>(shared_from_this());
    shareCallbackToken_ = platform::NotificationCenter::defaultCenter().observe(
        WEBSHARECALLBACKNOTIFICATION, nullptr, [weak](const platform::Notification& note) {
            const platform::Dictionary userInfo = note.userInfo;
            // Copies the dictionary because the delivery may run after the notification has gone,
            // and locks the page only then, so a page closed meanwhile is skipped.
            const auto deliver = [weak, userInfo] {
                if (const auto self = weak.lock()) self->webShareCallBackNotification(userInfo);
            };
            // The notification may be posted on another thread, while loading a page belongs on
            // the main one. On the main thread delivery is immediate.
            if (platform::RunLoop::isMainThread())
                deliver();
            else
                platform::DispatchQueue::main()->async(deliver);
        });
}

void SquareViewController::removeNotification() { shareCallbackToken_.reset(); }

void SquareViewController::webShareCallBackNotification(const platform::Dictionary& userInfo) {
    // A callback without an address, or with an empty one, leaves the current page in place.
    if (const auto url = userInfo.at("callbackurl").asText(); url && !url->empty()) loadURLString(*url);
}

void GeneralWebViewController::viewDidLoad() {
    callSuper(typeid(SquareViewController), "viewDidLoad", [&] { SquareViewController::viewDidLoad(); });
    // Sets the caller's title, or the default if none was given, over whatever title the base
    // class's load left.
    setTitle(getTitleContent());
}
