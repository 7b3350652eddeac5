#include "security/screens/AccountSecurityViewController.h"

#include <cstdio>
#include <utility>

#include "CloudAPI/Classes/APIUtil.h"
#include "CloudAPI/Classes/CAClientServices.h"
#include "CloudAPI/Classes/CARespUserInfo.h"
#include "UI/CommonUI/widgets/RemoteImageView.h"
#include "account/AurinAccountManager.h"
#include "account/UserManager.h"
#include "platform/device/device.h"
#include "platform/device/local_auth.h"
#include "platform/foundation/object.h"
#include "platform/foundation/run_loop.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "platform/ui/switch.h"
#include "platform/ui/view.h"
#include "security/TouchIDManager.h"
#include "security/TouchIDObject.h"
#include "security/screens/SafeMobileCancelController.h"
#include "security/screens/SafeMobileModifyController.h"
#include "security/screens/SafeMobileResultController.h"
#include "security/screens/SafeQustionWebViewController.h"
#include "shell/base/ToastLayerViewController.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::View;

CV_REGISTER_CLASS(AccountSecurityViewController, "AccountSecurityViewController", "CloudBaseController");
CV_REGISTER_CLASS(AccountSecurityTableViewCell, "AccountSecurityTableViewCell", "UITableViewCell");

namespace {

constexpr double kCellWidth = 320;
constexpr double kCellHeight = 50;

platform::ui::Nib::Objects buildAccountSecurity(const std::shared_ptr<platform::Object>& owner) {
    const Rect bounds = platform::ui::Screen::main().bounds();
    auto root = std::make_shared<View>(bounds);
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto table = std::make_shared<TableView>(Rect{0, 0, bounds.width(), bounds.height()}, TableView::Style::Grouped);
    table->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    root->addSubview(table);
    if (const auto screen = std::dynamic_pointer_cast<AccountSecurityViewController>(owner)) screen->tableView = table;
    return platform::ui::Nib::Objects{root};
}

CV_REGISTER_NIB("AccountSecurityViewController", buildAccountSecurity);

// Title on the left, value (or portrait, or switch) on the right, an arrow at the end.
platform::ui::Nib::Objects buildAccountSecurityCell(const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<AccountSecurityTableViewCell>();
    cell->setFrame({0, 0, kCellWidth, kCellHeight});
    const auto& content = cell->contentView();
    auto left = std::make_shared<Label>(Rect{15, 0, 170, kCellHeight});
    left->setFont(platform::Font::system(15));
    left->setTextColor(Color::rgb(51, 51, 51));
    auto right = std::make_shared<Label>(Rect{180, 0, kCellWidth - 210, kCellHeight});
    right->setFont(platform::Font::system(14));
    right->setTextColor(Color::rgb(153, 153, 153));
    right->setTextAlignment(platform::TextAlignment::Right);
    right->setAutoresizingMask(View::FlexibleWidth);
    auto portrait = std::make_shared<RemoteImageView>(Rect{kCellWidth - 80, 7.5, 50, 50});
    portrait->setAutoresizingMask(View::FlexibleLeftMargin);
    portrait->setHidden(true);
    auto arrow = std::make_shared<platform::ui::ImageView>(platform::Image::named("arrow.png"));
    arrow->setFrame({kCellWidth - 22, (kCellHeight - 14) / 2, 8, 14});
    arrow->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    arrow->setAutoresizingMask(View::FlexibleLeftMargin);
    auto toggle = std::make_shared<platform::ui::Switch>(Rect{kCellWidth - 66, (kCellHeight - 31) / 2, 51, 31});
    toggle->setAutoresizingMask(View::FlexibleLeftMargin);
    toggle->setHidden(true);
    toggle->setAccessibilityLabel("指纹密码开关");
    for (const auto& view : std::vector<std::shared_ptr<View>>{left, right, portrait, arrow, toggle}) content->addSubview(view);
    cell->lblLeft = left;
    cell->lblRight = right;
    cell->imgPortrait = portrait;
    cell->imgArrow = arrow;
    cell->switchUI = toggle;
    const std::weak_ptr<AccountSecurityTableViewCell> weak = cell;
    toggle->addTarget(cell, "witchState:", platform::ui::ControlEvents::ValueChanged,
                      [weak](platform::ui::Control&, const platform::ui::Event*) {
                          if (const auto self = weak.lock()) self->witchState();
                      });
    cell->awakeFromNib();
    return platform::ui::Nib::Objects{cell};
}

CV_REGISTER_NIB("AccountSecurityTableViewCell", buildAccountSecurityCell);

std::shared_ptr<View> toastView() {
    if (const auto mask = Util::mainMaskWinodow()) return mask;
    return Util::mainWindow();
}

}  // namespace

// --- The cell

AccountSecurityTableViewCell::AccountSecurityTableViewCell() : TableViewCell(Style::Default, kNibName) {}

std::shared_ptr<AccountSecurityTableViewCell> AccountSecurityTableViewCell::selfCell() {
    return std::static_pointer_cast<AccountSecurityTableViewCell>(shared_from_this());
}

void AccountSecurityTableViewCell::awakeFromNib() {
    if (const auto toggle = switchUI.lock()) toggle->setOn(TouchIDManager::instance().getTouchIDStarte());
}

void AccountSecurityTableViewCell::witchState() {
    const auto toggle = switchUI.lock();
    if (!toggle) return;
    const bool value = toggle->isOn();
    // Turning the lock off offers the password fallback; turning it on does not.
    TouchIDObject::instance().setPasswordVerifyBtnShow(!value);
    touchFunction(value);
}

void AccountSecurityTableViewCell::touchFunction(bool value) {
    if (!TouchIDObject::instance().canUseTouchIDFunction()) {
        initMemberInfoView();
        return;
    }
    const std::weak_ptr<AccountSecurityTableViewCell> weak = selfCell();
    TouchIDObject::instance().useTouchIDVerify([weak, value](const std::optional<platform::Error>& error) {
        std::optional<std::int64_t> code;
        if (error) code = error->code;
        if (!code)
            std::fprintf(stderr, "指纹验证成功\n");
        else if (*code == platform::LocalAuthContext::kUserCancel)
            std::fprintf(stderr, "用户取消验证Touch ID\n");
        else if (*code == platform::LocalAuthContext::kUserFallback)
            std::fprintf(stderr, "用户选择输入密码，切换主线程处理\n");
        else if (*code == platform::LocalAuthContext::kSystemCancel)
            std::fprintf(stderr, "切换到其他APP，系统取消验证Touch ID\n");
        platform::RunLoop::main().post([weak, value, code] {
            if (const auto self = weak.lock()) self->applyTouchIDOutcome(value, code);
        });
    });
}

void AccountSecurityTableViewCell::applyTouchIDOutcome(bool value, std::optional<std::int64_t> errorCode) {
    const auto toggle = switchUI.lock();
    if (!errorCode) {
        if (toggle) toggle->setOn(value);
        TouchIDManager::instance().setTouchIDState(value);
        if (const auto window = Util::mainWindow()) CloudToast::makeOKToast(window, value ? "开启成功" : "关闭成功");
        return;
    }
    if (*errorCode == platform::LocalAuthContext::kUserFallback) {
        TouchIDManager::instance().setTouchIDState(value);
        UserManager::instance().userLogout();
        return;
    }
    if (toggle) toggle->setOn(!value);
    TouchIDManager::instance().setTouchIDState(!value);
}

void AccountSecurityTableViewCell::initMemberInfoView() {
    if (platform::Device::isTablet()) return;
    if (!memberInfoView) {
        memberInfoView = IconTitleConfirmViewController::initWithConfirmType(2, std::string("关闭"), std::string());
        memberInfoView->setDelagate(std::static_pointer_cast<IconTitleConfirmViewDelegate>(selfCell()));
    }
    if (memberInfoView->isPop()) {
        memberInfoView->dismissWithAnimate(true);
        return;
    }
    const std::weak_ptr<AccountSecurityTableViewCell> weak = selfCell();
    memberInfoView->setCancelBlock(
        [weak] {
            if (const auto self = weak.lock()) self->cancelIconTitleConfirmView();
        },
        [] {});
    memberInfoView->setIcon(platform::Image::named("icon_warning"));
    memberInfoView->setMainTitle("未设置Touch ID指纹");
    if (const auto window = Util::mainWindow()) memberInfoView->popFillInView(window);
    if (memberInfoView->cancelButton) memberInfoView->cancelButton->setHidden(true);
    if (memberInfoView->confrimButton) memberInfoView->confrimButton->setHidden(true);
    if (const auto& close = memberInfoView->cancelBtn) {
        // The one close button spans the whole button row.
        auto frame = close->frame();
        if (memberInfoView->confrimButton && memberInfoView->confrimButton != close)
            frame = frame.unionWith(memberInfoView->confrimButton->frame());
        close->setFrame(frame);
        close->setHidden(false);
    }
}

void AccountSecurityTableViewCell::cancelIconTitleConfirmView() {
    if (const auto toggle = switchUI.lock()) toggle->setOn(false);
    TouchIDManager::instance().setTouchIDState(false);
}

// --- The screen

AccountSecurityViewController::AccountSecurityViewController() : CloudBaseController(kNibName) {}

std::shared_ptr<AccountSecurityViewController> AccountSecurityViewController::initWithNibName() {
    return std::make_shared<AccountSecurityViewController>();
}

std::shared_ptr<AccountSecurityViewController> AccountSecurityViewController::selfScreen() {
    return std::static_pointer_cast<AccountSecurityViewController>(shared_from_this());
}

void AccountSecurityViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    separatorInsets = {0, 10, 0, 10};
    setTitle(kTitle);
    tableView->setScrollEnabled(false);
    view()->setBackgroundColor(Color::rgb(248, 248, 248));
    tableView->setBackgroundColor(Color::clear());
    tableView->setSeparatorColor(Color::rgb(0, 0, 0, 0.1));
    tableView->registerCellClass(AccountSecurityTableViewCell::kNibName, [](const std::string&) {
        return std::static_pointer_cast<TableViewCell>(
            platform::ui::Nib::instantiate<AccountSecurityTableViewCell>(AccountSecurityTableViewCell::kNibName));
    });
    const auto self = selfScreen();
    tableView->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(self));
    tableView->setDelegate(std::static_pointer_cast<platform::ui::TableViewDelegate>(self));
}

void AccountSecurityViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); }, animated);
    Util::setOS7ViewCtrNoneFullScreenIsEdgeTopIpadUiImgIphoneUiImg(selfScreen(), false, platform::Image(),
                                                                  Util::defaultNavigationBarImage());
    infoExt = APIUtil::getUserInfoExt();
    tableView->reloadData();
}

void AccountSecurityViewController::viewDidLayoutSubviews() {
    callSuper(typeid(CloudBaseController), "viewDidLayoutSubviews", [&] { CloudBaseController::viewDidLayoutSubviews(); });
    if (tableView) tableView->setSeparatorInset(separatorInsets);
}

bool AccountSecurityViewController::safeMobileBound() const { return infoExt && !Util::isEmptyStr(infoExt->safeMobile); }

std::optional<double> AccountSecurityViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    if (indexPath.section == 0 && indexPath.row == 0) return 65;
    if (indexPath.section == 1 && indexPath.row == 1 && platform::Device::isTablet()) return 0;
    return kCellHeight;
}

std::shared_ptr<View> AccountSecurityViewController::tableViewViewForHeaderInSection(TableView&, std::int64_t) {
    auto header = std::make_shared<View>();
    header->setBackgroundColor(Color::clear());
    return header;
}

void AccountSecurityViewController::tableViewWillDisplayCell(TableView&, TableViewCell& cell, const IndexPath&) {
    cell.setSeparatorInset(separatorInsets);
    cell.setLayoutMargins(separatorInsets);
}

std::shared_ptr<TableViewCell> AccountSecurityViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                          const IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<AccountSecurityTableViewCell>(
        table.dequeueReusableCell(AccountSecurityTableViewCell::kNibName, indexPath));
    cell->delegate = std::static_pointer_cast<AccountSecurityDelegate>(selfScreen());
    const bool tablet = platform::Device::isTablet();
    const auto toggle = cell->switchUI.lock();
    cell->setHidden(false);
    cell->imgPortrait->setHidden(true);
    cell->lblRight->setHidden(false);
    cell->imgArrow->setHidden(false);
    if (toggle) toggle->setHidden(true);
    cell->setSelectionStyle(TableViewCell::SelectionStyle::Default);
    const std::string none;
    if (indexPath.section == 0) {
        switch (indexPath.row) {
        case 0: {
            cell->lblLeft->setText("头像");
            cell->lblLeft->setFrame({15, 0, 170, 65});
            cell->lblRight->setHidden(true);
            cell->imgArrow->setHidden(true);
            cell->imgPortrait->setHidden(false);
            cell->imgPortrait->layer()->setCornerRadius(cell->imgPortrait->frame().width() / 2);
            cell->imgPortrait->layer()->setMasksToBounds(true);
            const std::string url = infoExt ? infoExt->headPortraitUrl : none;
            if (Util::isEmptyStr(url))
                cell->imgPortrait->setImage(platform::Image::named("man.png"));
            else
                cell->imgPortrait->loadImageFromURLWithCacheURL(url, url);
            cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
            break;
        }
        case 1:
            cell->lblLeft->setText("昵称");
            cell->lblRight->setText(infoExt ? infoExt->nickname : none);
            cell->imgArrow->setHidden(true);
            cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
            break;
        default:
            cell->lblLeft->setText("Aurin帐号");
            cell->lblRight->setText(Util::getAccountPreStr(infoExt ? infoExt->loginName : none));
            if (tablet) {
                cell->imgArrow->setHidden(true);
                cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
            }
            break;
        }
    } else if (indexPath.row == 0) {
        cell->lblLeft->setText(safeMobileBound() ? "修改私密空间安全手机" : "绑定私密空间安全手机");
        cell->lblRight->setText(infoExt ? infoExt->safeMobile : none);
    } else {
        cell->lblLeft->setText("指纹密码");
        cell->lblRight->setHidden(true);
        cell->imgArrow->setHidden(true);
        if (toggle) {
            toggle->setHidden(false);
            toggle->setOn(TouchIDManager::instance().getTouchIDStarte());
        }
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setHidden(tablet);
    }
    return cell;
}

std::optional<IndexPath> AccountSecurityViewController::tableViewWillSelectRowAtIndexPath(TableView&,
                                                                                        const IndexPath& indexPath) {
    const bool selectable = (indexPath.section == 0 && indexPath.row == 2 && !platform::Device::isTablet()) ||
                            (indexPath.section == 1 && indexPath.row == 0);
    if (!selectable) return std::nullopt;
    return indexPath;
}

void AccountSecurityViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath) {
    if (indexPath.section == 1 && indexPath.row == 0) {
        if (!safeMobileBound()) {
            pushSafeMobileModifyView();
        } else {
            const std::weak_ptr<AccountSecurityViewController> weak = selfScreen();
            auto cancel = SafeMobileCancelController::initSafeMobileCancelView([weak] {
                if (const auto self = weak.lock()) self->pushSafeMobileModifyView();
            });
            if (const auto navigation = navigationController()) navigation->pushViewController(cancel, true);
        }
    } else if (indexPath.section == 0 && indexPath.row == 2 && !platform::Device::isTablet()) {
        AurinAccountManager::instance().openMyPage();
    }
    table.deselectRowAtIndexPath(indexPath, true);
}

void AccountSecurityViewController::pushSafeMobileModifyView() {
    const std::weak_ptr<AccountSecurityViewController> weak = selfScreen();
    auto modify = SafeMobileModifyController::initSafeMobileModify([weak](bool success) {
        const auto self = weak.lock();
        if (!self) return;
        const auto navigation = self->navigationController();
        if (!navigation) return;
        if (platform::Device::isTablet() && success) {
            navigation->popToRootViewController(true);
            CloudToast::makeOKToast(toastView(), "绑定成功");
            return;
        }
        int type = 2;
        if (success) {
            const auto ext = APIUtil::getUserInfoExt();
            type = ext && ext->safeQustion == 1 ? 1 : 3;
        }
        const std::weak_ptr<platform::ui::NavigationController> weakNavigation = navigation;
        auto result = SafeMobileResultController::initSafeMbileResultView(self->title(), type, false, [weakNavigation](bool leave) {
            if (leave) return;
            const auto nav = weakNavigation.lock();
            if (!nav) return;
            auto page = SafeQustionWebViewController::initSafeQustionWebView(0);
            page->loadURL(UserManager::instance().ssoLogin(CAClientServices::url(CAOutsideService::MobileWeb) +
                                                           "/toSetQuestion.action"));
            nav->pushViewController(page, true);
        });
        navigation->pushViewController(result, true);
    });
    modify->setBPopToRoot(false);
    if (const auto navigation = navigationController()) navigation->pushViewController(modify, true);
}
