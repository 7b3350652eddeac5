#include "settings/screens/InAppSetting.h"

#include <map>

#include "account/UserManager.h"
#include "discovery/screens/RecommendViewController.h"
#include "files/FileSystemManager.h"
#include "platform/graphics/font.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/nib.h"
#include "platform/ui/table_view.h"
#include "UI/CommonUI/popups/UICustomModal.h"
#include "settings/SettingSchemaReader.h"
#include "settings/SettingSpecifier.h"
#include "settings/SettingStore.h"
#include "settings/screens/CloudSettingsCells.h"
#include "shell/base/AnimatedNavigationController.h"
#include "shell/base/CustomBarNavationController.h"
#include "storage/MEUserDefaults.h"
#include "storage/Util.h"
#include "transfer/engine/GeneralDownloadManager.h"

namespace {
constexpr double kRowHeight = 48;

const std::map<std::string, std::int64_t>& buttonTags() {
    static const std::map<std::string, std::int64_t> tags{
        {"clearButton", 1},      {"SpaceCardExchange", 2}, {"commandToBtn", 3},     {"inviteCodeBtn", 4},
        {"App_Score", 5},        {"Upgrade_Version", 6},   {"logoutButton", 7},     {"Dimensional_Bind", 8},
        {"updateExtButton", 9},  {"bindButton", 10},       {"unbindButton", 11},    {"About_Cloud", 12},
        {"VISIT_HOST", 13},      {"Transfer_Manager", 14}, {"Sort_Type", 15},       {"accountSecurity", 16},
        {"feedBack", 17}};
    return tags;
}

// A ready cell of the layout, reused by its name.
template <class Cell>
std::shared_ptr<Cell> layoutCell(platform::ui::TableView& tableView, const char* name) {
    if (auto reused = std::dynamic_pointer_cast<Cell>(tableView.dequeueReusableCell(name))) return reused;
    return platform::ui::Nib::instantiate<Cell>(name);
}
}  // namespace

InAppSetting& InAppSetting::instance() {
    static auto* const setting = new std::shared_ptr<InAppSetting>(new InAppSetting);   // never destroyed
    return **setting;
}

std::shared_ptr<CloudSettingsViewController> InAppSetting::appSettingsViewController() {
    if (!appSettingsViewController_) {
        const auto me = shared_from_this();
        auto screen = std::make_shared<CloudSettingsViewController>(me);
        screen->setDelegate(me);
        screen->setNavDelegate(me);
        screen->setShowCreditsFooter(false);
        screen->setShowDoneButton(false);
        appSettingsViewController_ = screen;   // before its table asks this object anything
        screen->loadViewIfNeeded();
        if (const auto& table = screen->tableView()) {
            table->setSeparatorColor(platform::Color{0, 0, 0, 0.1});
            table->setRowHeight(kRowHeight);
        }
    }
    return appSettingsViewController_;
}

void InAppSetting::pushSettingToNavigationController(
    const std::shared_ptr<platform::ui::NavigationController>& navigation, bool) {
    if (isSettingActive_) return;
    isSettingActive_ = true;
    isPopup_ = false;
    if (const auto animated = std::dynamic_pointer_cast<AnimatedNavigationController>(navigation))
        animated->pushViewControllerAnimatedWithTransition(appSettingsViewController(), 4);
}

void InAppSetting::popoverSetting(bool) {
    const auto navigation = CustomBarNavationController::load(nullptr);
    navigation->setViewControllers({appSettingsViewController()});
    navigation->setPreferredContentSize(appSettingsViewController()->preferredContentSize());
    CustomModal::showCustomModal(navigation, true, true);
}

void InAppSetting::clearAppData() {
    FileSystemManager::instance().clearCache();
    GeneralDownloadManager::instance()->removeAll();
}

std::optional<std::int64_t> InAppSetting::tagForKey(const std::string& key) {
    const auto found = buttonTags().find(key);
    if (found == buttonTags().end()) return std::nullopt;
    return found->second;
}

void InAppSetting::click_cellBtn(platform::ui::Button& button) {
    nTag_ = button.tag();
    const auto screen = appSettingsViewController();
    switch (nTag_) {
    case 3:
        if (const auto navigation = screen->navigationController())
            navigation->pushViewController(std::make_shared<RecommendViewController>(), true);
        break;
    case 4: screen->inputRecommender(); break;
    case 8: screen->qrCodeAction(); break;
    default: break;
    }
}

std::optional<double> InAppSetting::tableViewHeightForSpecifier(platform::ui::TableView&, SettingSpecifier& specifier) {
    const auto key = specifier.key();
    if (key == "inviteCodeBtn") return appSettingsViewController()->canShowInviteScoreBtn() ? kRowHeight : 0;
    if (tagForKey(key) || key == "Micro_Blog" || key == "allowWWAN") return kRowHeight;
    return 0.0;
}

std::shared_ptr<platform::ui::TableViewCell> InAppSetting::tableViewCellForSpecifier(platform::ui::TableView& tableView,
                                                                                     SettingSpecifier& specifier) {
    const auto tag = tagForKey(specifier.key());
    if (!tag) return nullptr;
    auto cell = std::dynamic_pointer_cast<SettingButtonCell>(tableView.dequeueReusableCell(SettingButtonCell::kNibName));
    if (!cell) {
        cell = platform::ui::Nib::instantiate<SettingButtonCell>(SettingButtonCell::kNibName);
        std::weak_ptr<InAppSetting> weak = shared_from_this();
        cell->btn->addAction("click_cellBtn:", platform::ui::ControlEvents::TouchUpInside,
                             [weak](platform::ui::Control& sender, const auto*) {
                                 if (auto me = weak.lock()) me->click_cellBtn(static_cast<platform::ui::Button&>(sender));
                             });
        auto frame = cell->btn->frame();
        cell->btn->setFrame(platform::Rect(0, 0, frame.width(), frame.height() - 0.5));
    }
    cell->btn->setTag(*tag);
    cell->rightImg->setHidden(false);
    const auto title = specifier.title();
    if (*tag == 4 && !appSettingsViewController()->canShowInviteScoreBtn()) {
        cell->btn->setTitle("");
        cell->lblTitle->setText("");
        cell->rightImg->setHidden(true);
    } else {
        cell->lblTitle->setText(title);
        cell->btn->setAccessibilityLabel(title);
    }
    if (*tag == 1 || *tag == 7 || *tag == 8 || *tag == 9) cell->rightImg->setHidden(true);
    cell->btn->layer()->setMasksToBounds(true);
    return cell;
}

std::shared_ptr<platform::ui::TableViewCell> InAppSetting::tableViewCustomCellForSpecifier(
    platform::ui::TableView& tableView, SettingSpecifier& specifier) {
    const auto key = specifier.key();
    if (key == kSettingToggleSwitchSpecifier) {
        auto cell = layoutCell<ToggleSwitchCell>(tableView, ToggleSwitchCell::kNibName);
        cell->textLabel()->setHidden(true);
        cell->label->setText(specifier.title());
        cell->toggle->setOn(MEUserDefaults::GetIsShowVeltoEmails());
        cell->toggle->setKey(key);
        const auto screen = appSettingsViewController();
        std::weak_ptr<CloudSettingsViewController> weak = screen;
        cell->toggle->addTarget(screen, "toggledValue:", platform::ui::ControlEvents::ValueChanged,
                                [weak](platform::ui::Control& sender, const auto*) {
                                    if (auto me = weak.lock()) me->toggledValue(static_cast<SettingSwitch&>(sender));
                                });
        return cell;
    }
    if (key == "Version") {
        auto cell = layoutCell<SettingNormalCell>(tableView, SettingNormalCell::kNibName);
        cell->textLabel()->setHidden(true);
        cell->titLabel->setText(specifier.title() + " " + Util::getAppVersion());
        cell->titLabel->setTextAlignment(platform::TextAlignment::Left);
        return cell;
    }
    return nullptr;
}

void InAppSetting::cloudSettingsViewWillAppear(bool) {
    const auto screen = appSettingsViewController();
    screen->settingsStore()->setObject(platform::Value(Util::getAppVersion()), "Version");
    if (const auto account = screen->settingsReader()->specifierForKey("Account"))
        account->setValue(platform::Value(UserManager::instance().getDisplayLoginName().value_or("LOADING")), "Text");
}

void InAppSetting::navigationControllerWillShowViewController(platform::ui::NavigationController&,
                                                              platform::ui::ViewController& controller, bool) {
    if (!dynamic_cast<SettingTableViewController*>(&controller)) isSettingActive_ = false;
}

void InAppSetting::resetForTests() {
    isSettingActive_ = false;
    isPopup_ = false;
    nTag_ = 0;
    appSettingsViewController_.reset();
}
