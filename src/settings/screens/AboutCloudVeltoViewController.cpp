#include "settings/screens/AboutCloudVeltoViewController.h"

#include <vector>

#include "UI/CommonUI/controls/CustomNavigationBar.h"
#include "account/UserManager.h"
#include "discovery/web/LocalWebViewController.h"
#include "discovery/web/SquareViewController_iPad.h"
#include "platform/device/device.h"
#include "platform/foundation/bundle.h"
#include "platform/graphics/font.h"
#include "platform/graphics/image.h"
#include "platform/ui/bar_button_item.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/nib.h"
#include "platform/ui/screen.h"
#include "settings/screens/AgreementServiceViewController.h"
#include "settings/screens/InAppSetting.h"
#include "shell/base/AnimatedNavigationController.h"
#include "shell/base/CustomBarNavationController.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "storage/Util.h"

using platform::Color;
using platform::Rect;
using platform::ui::Button;
using platform::ui::Label;
using platform::ui::View;

CV_REGISTER_CLASS(AboutCloudVeltoViewController, "AboutCloudVeltoViewController", "CloudBaseController");

namespace {

const Color kTextGrey = Color::rgb(107, 110, 123);

std::shared_ptr<Label> aboutLabel(const Rect& frame, const std::string& text, double size) {
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(platform::Font::system(size));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setAutoresizingMask(View::FlexibleWidth);
    return label;
}

platform::ui::Nib::Objects buildAbout(const std::shared_ptr<platform::Object>& owner) {
    const Rect bounds = platform::ui::Screen::main().bounds();
    const double w = bounds.width();
    auto root = std::make_shared<View>(bounds);
    root->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    auto logo = std::make_shared<platform::ui::ImageView>(platform::Image::named("login_logo.png"));
    logo->setFrame(Rect((w - 80) / 2, 30, 80, 80));
    logo->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    logo->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    root->addSubview(logo);
    auto version = aboutLabel(Rect(0, 116, w, 24), "", 15);
    root->addSubview(version);
    auto table = std::make_shared<platform::ui::TableView>(Rect(0, 150, w, 180), platform::ui::TableView::Style::Plain);
    table->setAutoresizingMask(View::FlexibleWidth);
    table->setRowHeight(44);
    root->addSubview(table);
    auto update = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(20, 340, (w - 50) / 2, 40));
    update->setTitle("检查更新");
    auto feedback = std::make_shared<Button>(platform::ui::ButtonType::Custom, Rect(30 + (w - 50) / 2, 340, (w - 50) / 2, 40));
    feedback->setTitle("意见反馈");
    for (const auto& button : {update, feedback}) {
        button->setTitleColor(Color::white());
        button->setBackgroundColor(Color::rgb(59, 143, 229));
        button->layer()->setCornerRadius(4);
        root->addSubview(button);
    }
    auto first = aboutLabel(Rect(0, 400, w, 18), "Aurin云 让存储更简单", 13);
    auto second = aboutLabel(Rect(0, 420, w, 18), "客服热线：000-000-0000", 13);
    auto third = aboutLabel(Rect(0, 440, w, 18), "Copyright © 2026 Aurin", 12);
    auto fourth = aboutLabel(Rect(0, 458, w, 18), "All Rights Reserved", 12);
    for (const auto& label : {first, second, third, fourth}) root->addSubview(label);
    if (const auto page = std::dynamic_pointer_cast<AboutCloudVeltoViewController>(owner)) {
        page->versionlbl = version;
        page->tableView = table;
        page->firstlbl = first;
        page->secondelbl = second;
        page->thirdlbl = third;
        page->fourthlbl = fourth;
        const std::weak_ptr<AboutCloudVeltoViewController> weak = page;
        update->addAction("updateBtn_Click:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
            if (const auto me = weak.lock()) me->updateBtn_Click();
        });
        feedback->addAction("feedback:", platform::ui::ControlEvents::TouchUpInside, [weak](auto&&...) {
            if (const auto me = weak.lock()) me->feedback();
        });
    }
    return platform::ui::Nib::Objects{root};
}

CV_REGISTER_NIB("AboutCloudVeltoViewController", buildAbout);

CV_REGISTER_NIB(AboutTableViewCell::kNibName, [](const std::shared_ptr<platform::Object>&) {
    auto cell = std::make_shared<AboutTableViewCell>(platform::ui::TableViewCell::Style::Default,
                                                     AboutTableViewCell::kNibName);
    cell->setFrame(Rect(0, 0, 320, 44));
    cell->title = std::make_shared<Label>(Rect(15, 0, 260, 44));
    cell->title->setFont(platform::Font::system(15));
    cell->title->setAutoresizingMask(View::FlexibleWidth);
    cell->contentView()->addSubview(cell->title);
    cell->setAccessoryType(platform::ui::TableViewCell::AccessoryType::DisclosureIndicator);
    return platform::ui::Nib::Objects{cell};
});

std::shared_ptr<View> edgeView(double width) {
    auto view = std::make_shared<View>(Rect(0, 0, width, 2));
    view->setBackgroundColor(Color{0, 0, 0, 0.05});
    return view;
}

}  // namespace

AboutCloudVeltoViewController::AboutCloudVeltoViewController() : CloudBaseController("AboutCloudVeltoViewController") {
    setPreferredContentSize(kPopoverSize);
}

// The page in its 450 × 400 panel (below the panel's bar): the nib is laid out for the whole
// screen, so its views are stacked again to fit the panel's width and height.
void AboutCloudVeltoViewController::layoutForPanel() {
    constexpr double kWidth = 450, kHeight = 400 - platform::ui::NavigationBar::kHeight;
    const auto root = view();
    root->setFrame(Rect(root->frame().x(), root->frame().y(), kWidth, kHeight));
    std::vector<std::shared_ptr<Button>> buttons;
    for (const auto& subview : root->subviews()) {
        if (auto button = std::dynamic_pointer_cast<Button>(subview)) buttons.push_back(button);
        if (auto logo = std::dynamic_pointer_cast<platform::ui::ImageView>(subview)) logo->setFrame(Rect((kWidth - 80) / 2, 14, 80, 80));
    }
    if (versionlbl) versionlbl->setFrame(Rect(0, 96, kWidth, 24));
    double y = 124;
    if (tableView) {
        // The halved table keeps its height.
        tableView->setFrame(Rect(0, y, kWidth, tableView->frame().height()));
        y += tableView->frame().height();
    }
    y += 8;
    const double buttonWidth = (kWidth - 50) / 2;
    for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->setFrame(Rect(20 + i * (buttonWidth + 10), y, buttonWidth, 40));
    y += 40 + 8;
    for (const auto& label : {firstlbl, secondelbl, thirdlbl, fourthlbl})
        if (label) {
            label->setFrame(Rect(0, y, kWidth, 18));
            y += 18;
        }
}

void AboutCloudVeltoViewController::viewDidLoad() {
    callSuper(typeid(CloudBaseController), "viewDidLoad", [&] { CloudBaseController::viewDidLoad(); });
    view()->setBackgroundColor(Color::rgb(245, 245, 245));
    setTitle(kTitle);
    for (const auto& label : {firstlbl, secondelbl, thirdlbl, fourthlbl})
        if (label) label->setTextColor(kTextGrey);
    if (versionlbl) versionlbl->setText(Util::getAppVersion());
    const std::weak_ptr<AboutCloudVeltoViewController> weak =
        std::static_pointer_cast<AboutCloudVeltoViewController>(shared_from_this());
    auto agreement = std::make_shared<platform::ui::BarButtonItem>(
        "协议", platform::ui::BarButtonItemStyle::Bordered, [weak](platform::ui::BarButtonItem&) {
            if (const auto me = weak.lock()) me->clickAgreement();
        });
    // In the bar's button colour: the bars here are white, where a white item would not show.
    agreement->setTintColor(Util::defaultNavigationBtnColor());
    navigationItem()->setRightBarButtonItem(agreement);
    if (platform::Device::isTablet()) {
        if (const auto nav = navigationController()) {
            if (const auto bar = std::dynamic_pointer_cast<UserCustomNavigationBar>(nav->navigationBar())) {
                bar->setTitleColor(Util::defaultNavigationBarColor());
                bar->setLeftItemImage(platform::Image::named("ipad_filebkNav.png"));
            }
        }
        subTableList = {{"协议", "showAgreementService"}};
        if (tableView) {
            auto frame = tableView->frame();
            frame.size.height /= 2;
            tableView->setFrame(frame);
        }
        layoutForPanel();
    } else {
        subTableList = {{"功能介绍", "showNewFunction"}, {"协议", "showAgreementService"}};
    }
    if (tableView) {
        tableView->setDataSource(std::dynamic_pointer_cast<platform::ui::TableViewDataSource>(shared_from_this()));
        tableView->setDelegate(std::dynamic_pointer_cast<platform::ui::TableViewDelegate>(shared_from_this()));
        tableView->reloadData();
    }
}

void AboutCloudVeltoViewController::viewWillAppear(bool animated) {
    callSuper(typeid(CloudBaseController), "viewWillAppear", [&](bool a) { CloudBaseController::viewWillAppear(a); },
              animated);
    if (const auto nav = navigationController()) nav->setNavigationBarHidden(false);
}

std::int64_t AboutCloudVeltoViewController::tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) {
    return static_cast<std::int64_t>(subTableList.size());
}

std::shared_ptr<platform::ui::TableViewCell> AboutCloudVeltoViewController::tableViewCellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<AboutTableViewCell>(table.dequeueReusableCell(AboutTableViewCell::kNibName));
    if (!cell) cell = platform::ui::Nib::instantiate<AboutTableViewCell>(AboutTableViewCell::kNibName);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < subTableList.size()) cell->title->setText(subTableList[row].title);
    return cell;
}

void AboutCloudVeltoViewController::tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table,
                                                                     const platform::ui::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < subTableList.size()) performSelector(subTableList[row].selector);
}

bool AboutCloudVeltoViewController::performSelector(const std::string& selector) {
    if (selector == "showAgreementService") showAgreementService();
    else if (selector == "showNewFunction") showNewFunction();
    else if (selector == "clickAgreement") clickAgreement();
    else return false;
    return true;
}

std::shared_ptr<View> AboutCloudVeltoViewController::tableViewViewForHeaderInSection(platform::ui::TableView&,
                                                                                    std::int64_t) {
    return edgeView(view()->frame().width());
}

std::shared_ptr<View> AboutCloudVeltoViewController::tableViewViewForFooterInSection(platform::ui::TableView&,
                                                                                    std::int64_t) {
    return edgeView(view()->frame().width());
}

void AboutCloudVeltoViewController::clickAgreement() { showAgreementService(); }

void AboutCloudVeltoViewController::showAgreementService() {
    if (const auto nav = navigationController())
        nav->pushViewController(std::make_shared<AgreementServiceViewController>(), true);
}

void AboutCloudVeltoViewController::showNewFunction() {
    auto page = std::make_shared<LocalWebViewController>();
    page->setTitle("功能介绍");
    if (const auto path = platform::Bundle::main().pathForResource("newFunction_ios", "html")) page->setHtmlPath(*path);
    if (const auto nav = navigationController()) nav->pushViewController(page, true);
}

void AboutCloudVeltoViewController::updateBtn_Click() {
    if (const auto check = InAppSetting::prompts().handUpgradeAlert) check();
}

void AboutCloudVeltoViewController::feedback() {
    const auto me = std::dynamic_pointer_cast<CustomWebViewDelegate>(shared_from_this());
    if (platform::Device::isTablet()) {
        CustomModal::dismissCustomModal();
        auto page = std::make_shared<WapLnDexViewController_iPad>();
        page->setDelegate(me);
        page->setShowLoading(true);
        const auto nav = CustomBarNavationController::load(nullptr);
        const auto root = Util::rootViewController();
        if (!nav || !root) return;
        nav->navigationBar()->setBarTintColor(Util::defaultNavigationBarColor());
        nav->setViewControllers({page}, false);
        root->presentViewController(nav, true);
        return;
    }
    auto page = std::make_shared<CustomWebViewController>(CustomWebViewController::kNibName);
    page->setTitle("意见反馈");
    page->setDelegate(me);
    page->setShowLoading(true);
    page->setShowPreLoadUI(true);
    page->loadURL(UserManager::instance().wapLnDex());
    const auto nav = std::dynamic_pointer_cast<AnimatedNavigationController>(navigationController());
    if (!nav) return;   // only an animated navigation shows it
    nav->navigationBar()->setBarTintColor(Util::defaultNavigationBarColor());
    nav->pushViewControllerAnimatedWithTransition(page, 4);
}

std::optional<bool> AboutCloudVeltoViewController::handleCustomURI(const std::string& url) {
    if (url != UserManager::wapLnDexBack()) return false;
    if (platform::Device::isTablet()) {
        if (const auto root = Util::rootViewController()) root->dismissViewController(true);
    } else if (const auto nav = navigationController()) {
        nav->popViewController(true);
    }
    return true;
}
