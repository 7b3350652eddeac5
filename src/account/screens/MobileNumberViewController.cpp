#include "account/screens/MobileNumberViewController.h"

#include "CmnLib/CmnFunc.h"
#include "account/AurinAccountManager.h"
#include "account/screens/GetPasswordViewController.h"
#include "platform/foundation/text.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_hud.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "storage/Util.h"

using platform::Rect;
using platform::ui::Button;
using platform::ui::ControlState;
using platform::ui::TextField;

namespace {

constexpr std::size_t kMobileLength = 11;

// A container of 320 × 400 points at y 64, centred on the screen's application frame.
std::shared_ptr<platform::ui::View> centredContainer(platform::ui::View& parent) {
    const Rect app = platform::ui::Screen::main().applicationFrame();
    auto container = std::make_shared<platform::ui::View>(Rect{(app.width() - 320) / 2, 64, 320, 400});
    parent.addSubview(container);
    return container;
}

}  // namespace

MobileNumberViewController::MobileNumberViewController(std::string title, std::string buttonTitle,
                                                       bool highlightedBackground)
    : title_(std::move(title)), buttonTitle_(std::move(buttonTitle)), highlightedBackground_(highlightedBackground) {}

void MobileNumberViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    setTitle(title_);
    view()->setBackgroundColor(platform::Color::white());
    const auto self = std::static_pointer_cast<MobileNumberViewController>(shared_from_this());
    const std::weak_ptr<MobileNumberViewController> weak = self;

    auto cancelButton = std::make_shared<Button>(platform::ui::ButtonType::Custom);
    cancelButton->setTitle("取消");
    cancelButton->setTitleColor(Util::defaultNavigationTitleColor());
    cancelButton->sizeToFit();
    cancelButton->addTarget(self, "cancel", platform::ui::ControlEvents::TouchUpInside,
                            [weak](platform::ui::Control&, const platform::ui::Event*) {
                                if (const auto screen = weak.lock()) screen->cancel();
                            });
    navigationItem()->setLeftBarButtonItem(std::make_shared<platform::ui::BarButtonItem>(cancelButton));

    const auto container = centredContainer(*view());
    auto frame = std::make_shared<platform::ui::ImageView>(platform::Image::named("size_2"));
    frame->setFrame({15, 20, 290, 49});
    frame->setUserInteractionEnabled(true);
    container->addSubview(frame);
    phoneView = std::make_shared<TextField>(Rect{15, 0, 275, 49});
    phoneView->setPlaceholder("手机号码");
    phoneView->setFont(platform::Font::system(15));
    phoneView->setTextColor(Util::colorFromHexRGB("333333"));
    phoneView->setKeyboardType(platform::ui::KeyboardType::DecimalPad);
    phoneView->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
    phoneView->setContentVerticalAlignment(platform::ui::ContentVerticalAlignment::Center);
    phoneView->setDelegate(std::static_pointer_cast<TextFieldDelegate>(self));
    frame->addSubview(phoneView);

    button_ = std::make_shared<Button>(platform::ui::ButtonType::Custom);
    button_->setFrame({15, phoneView->frame().maxY() + 40, 290, 45});
    button_->setTitle(buttonTitle_);
    button_->setTitleColor(platform::Color::white());
    const auto background = platform::Image::named("next_btn");
    button_->setBackgroundImage(background, ControlState::Normal);
    if (highlightedBackground_) button_->setBackgroundImage(background, ControlState::Highlighted);
    button_->setEnabled(false);
    button_->addTarget(self, "click", platform::ui::ControlEvents::TouchUpInside,
                       [weak](platform::ui::Control&, const platform::ui::Event*) {
                           if (const auto screen = weak.lock()) screen->askWhetherRegistered();
                       });
    container->addSubview(button_);
}

void MobileNumberViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    const std::weak_ptr<MobileNumberViewController> weak =
        std::static_pointer_cast<MobileNumberViewController>(shared_from_this());
    observer_ = platform::NotificationCenter::defaultCenter().observe(
        AAMFinishLodingWithDictrionaryNotification, nullptr, [weak](const platform::Notification& notification) {
            if (const auto screen = weak.lock()) screen->getResponse(notification);
        });
}

void MobileNumberViewController::viewWillDisappear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillDisappear", [&](bool a) { CloudBaseController::viewWillDisappear(a); }, animated);
    observer_.reset();
}

void MobileNumberViewController::cancel() { dismissViewController(true); }

bool MobileNumberViewController::checkValidityTextField() {
    const std::string& number = phoneView->text();
    if (Util::isTelephone(number) && CmnFunc::isPhoneNumber(number)) return true;
    showFailToast("请输入正确的手机号码");
    return false;
}

void MobileNumberViewController::askWhetherRegistered() {
    if (!checkValidityTextField()) return;
    if (const auto window = Util::mainWindow()) {
        progressHUD = std::make_shared<platform::ui::ProgressHUD>(window);
        progressHUD->setRemoveFromSuperViewOnHide(true);
        window->addSubview(progressHUD);
        progressHUD->show(true);
    }
    AurinAccountManager::instance().checkIsExistUserName(phoneView->text());
}

void MobileNumberViewController::getResponse(const platform::Notification& notification) {
    if (progressHUD) {
        progressHUD->hide(true);
        progressHUD.reset();
    }
    if (notification.userInfo.at(AAMTagKey).toText() != kAAMUserNameExistTag) return;
    const auto error = notification.userInfo.at(AAMErrorKey).asObject<AAMErrorObject>();
    if (error) answerWhetherRegistered(error->error.code);
}

void MobileNumberViewController::turnToGetPasswordView(const std::string& purpose) {
    auto next = std::make_shared<GetPasswordViewController>();
    next->purpose = purpose;
    next->mobile = phoneView->text();
    if (const auto navigation = navigationController()) navigation->pushViewController(next, true);
}

bool MobileNumberViewController::textFieldShouldChangeCharacters(TextField& field, platform::ui::TextRange range,
                                                                 const std::string& replacement) {
    const std::string& text = field.text();
    const std::string changed = platform::text::utf16Prefix(text, range.location) + replacement +
                                platform::text::utf16Substring(text, range.location + range.length,
                                                               platform::text::utf16Length(text));
    const std::size_t length = platform::text::utf16Length(changed);
    button_->setEnabled(length == kMobileLength && CmnFunc::isPhoneNumber(changed));
    if (length > kMobileLength) {
        const std::string kept = platform::text::utf16Prefix(changed, kMobileLength);
        field.setText(kept);
        button_->setEnabled(CmnFunc::isPhoneNumber(kept));
    }
    return length <= kMobileLength;
}

bool MobileNumberViewController::textFieldShouldClear(TextField&) {
    button_->setEnabled(false);
    return true;
}
