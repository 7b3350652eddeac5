// The one controller object behind the settings screen: it makes the screen, pushes it on a phone
// (transition 4 on the frame's animated navigation) or shows it as a custom modal on a tablet, and
// serves it as table, screen and navigation delegate: the heights and cells of the keyed rows, the
// mail-notice switch, and the referral rows (the invitation-code row while it is offered, the
// recommendation screen). clearAppData() clears the user's cached files and downloads for
// sign-out. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/navigation_controller.h"
#include "settings/screens/CloudSettingsViewController.h"

namespace platform::ui {
class Button;
}

class InAppSetting : public SettingTableDelegate,
                     public CloudSettingsViewDelegate,
                     public platform::ui::NavigationControllerDelegate,
                     public std::enable_shared_from_this<InAppSetting> {
public:
    static InAppSetting& instance();

    bool isSettingActive() const { return isSettingActive_; }
    bool isPopup() const { return isPopup_; }
    std::int64_t nTag() const { return nTag_; }

    // Made on first use, then kept.
    std::shared_ptr<CloudSettingsViewController> appSettingsViewController();
    // Once until the user leaves the screen; on an animated navigation with transition 4.
    void pushSettingToNavigationController(const std::shared_ptr<platform::ui::NavigationController>& navigation,
                                           bool animated);
    // Tablets: the screen in a "CustomBarNavationController" navigation, as a custom modal.
    void popoverSetting(bool animated);

    void clearAppData();

    // The action of a button row's tag (see the button-row table); tags without an action here are
    // left to the settings actions.
    void click_cellBtn(platform::ui::Button& button);
    // The tag of a button row's key; none for another key.
    static std::optional<std::int64_t> tagForKey(const std::string& key);

    // Table delegate.
    void settingsViewControllerDidEnd(SettingTableViewController&) override {}
    std::optional<double> tableViewHeightForSpecifier(platform::ui::TableView&, SettingSpecifier& specifier) override;
    bool implementsCellForSpecifier() const override { return true; }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForSpecifier(platform::ui::TableView& tableView,
                                                                           SettingSpecifier& specifier) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCustomCellForSpecifier(platform::ui::TableView& tableView,
                                                                                 SettingSpecifier& specifier) override;

    // Settings-screen delegate.
    void cloudSettingsViewWillAppear(bool animated) override;

    // Navigation delegate: leaving for a screen that is not a settings table ends "active".
    void navigationControllerWillShowViewController(platform::ui::NavigationController&,
                                                   platform::ui::ViewController& controller, bool) override;

    // Forgets the screen and the flags (tests).
    void resetForTests();

private:
    InAppSetting() = default;

    bool isSettingActive_ = false;
    bool isPopup_ = false;
    std::int64_t nTag_ = 0;
    std::shared_ptr<CloudSettingsViewController> appSettingsViewController_;
};
