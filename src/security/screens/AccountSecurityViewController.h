// The account and security screen ("帐号与安全"): the user's portrait, nickname and operator
// account, the private space's safe mobile (binding when none is bound, else unbinding and then
// binding), and on phones the Touch ID switch. The extended user record is re-read on every
// appearance. Main thread; the fingerprint reply moves there.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/geometry.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "shell/base/CloudBaseController.h"
#include "shell/base/IconTitleConfirmViewController.h"

class CARespUserInfoExt;
class RemoteImageView;

namespace platform::ui {
class ImageView;
class Label;
class Switch;
}  // namespace platform::ui

class AccountSecurityDelegate {
public:
    virtual ~AccountSecurityDelegate() = default;
};

class AccountSecurityTableViewCell : public platform::ui::TableViewCell,
                                     public IconTitleConfirmViewDelegate,
                                     public platform::ui::AlertViewDelegate {
public:
    static constexpr const char* kNibName = "AccountSecurityTableViewCell";

    AccountSecurityTableViewCell();
    // The switch shows the stored lock state.
    void awakeFromNib();
    // The user moved the switch.
    void witchState();
    // Asks for a fingerprint to turn the lock to `value`.
    void touchFunction(bool value);
    // The panel for a device without an enrolled fingerprint (phones).
    void initMemberInfoView();
    void cancelIconTitleConfirmView() override;
    // The prompt's outcome, on the main queue: the switch and the stored state.
    void applyTouchIDOutcome(bool value, std::optional<std::int64_t> errorCode);

    std::weak_ptr<AccountSecurityDelegate> delegate;
    std::shared_ptr<platform::ui::Label> lblLeft;
    std::shared_ptr<platform::ui::Label> lblRight;
    std::shared_ptr<RemoteImageView> imgPortrait;
    std::shared_ptr<platform::ui::ImageView> imgArrow;
    std::weak_ptr<platform::ui::Switch> switchUI;
    std::shared_ptr<IconTitleConfirmViewController> memberInfoView;

private:
    std::shared_ptr<AccountSecurityTableViewCell> selfCell();
};

class AccountSecurityViewController : public CloudBaseController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate,
                                      public AccountSecurityDelegate {
public:
    static constexpr const char* kNibName = "AccountSecurityViewController";
    static constexpr const char* kTitle = "帐号与安全";

    AccountSecurityViewController();
    static std::shared_ptr<AccountSecurityViewController> initWithNibName();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    std::int64_t numberOfSectionsInTableView(platform::ui::TableView&) override { return 2; }
    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t section) override {
        return section == 0 ? 3 : 2;
    }
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                                const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, std::int64_t section) override {
        return section == 0 ? 12 : 17;
    }
    std::optional<double> tableViewHeightForFooterInSection(platform::ui::TableView&, std::int64_t) override { return 0; }
    std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView&, std::int64_t) override;
    void tableViewWillDisplayCell(platform::ui::TableView&, platform::ui::TableViewCell& cell,
                                  const platform::ui::IndexPath&) override;
    std::optional<platform::ui::IndexPath> tableViewWillSelectRowAtIndexPath(platform::ui::TableView&,
                                                                             const platform::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
    void pushSafeMobileModifyView();

    std::shared_ptr<platform::ui::TableView> tableView;
    std::shared_ptr<CARespUserInfoExt> infoExt;
    platform::EdgeInsets separatorInsets;

private:
    std::shared_ptr<AccountSecurityViewController> selfScreen();
    bool safeMobileBound() const;
};
