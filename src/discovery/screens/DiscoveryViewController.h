// The discovery tab ("更多"): six fixed rows in three sections leading to photo backup, contacts
// backup, the QR scanner, the activity page, the operator's mail app and the traffic-points app.
// The photo row shows whether automatic backup is on; the mail row has a red dot while mail tips
// exist. ExploreViewController is the tab's container. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/table_view.h"
#include "shell/base/CloudBaseController.h"
#include "shell/tabs/TabBaseController.h"

class MailVeltoTips;

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

class DiscoveryTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "DiscoveryTableViewCell";
    static constexpr double kHeight = 50;

    DiscoveryTableViewCell();

    std::shared_ptr<platform::ui::Label> lblLeft;
    std::shared_ptr<platform::ui::ImageView> imgLeft;
    std::shared_ptr<platform::ui::ImageView> menudotImg;
    std::shared_ptr<platform::ui::Label> lblRight;
};

class DiscoveryViewController : public CloudBaseController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate {
public:
    static constexpr const char* kTitle = "更多";
    static constexpr const char* kBackupOn = "已开启";
    static constexpr const char* kBackupOff = "未开启";
    static constexpr const char* kMarketPath = "/include/market/index.jsp";

    DiscoveryViewController();
    ~DiscoveryViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::int64_t numberOfSectionsInTableView(platform::ui::TableView& tableView) override;
    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView& tableView, std::int64_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& tableView,
                                                                               const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

    void checkMailVelto();
    void showMailVeltoTips(bool show);
    void photoAutoBackupEnableStateChangedNotification();
    void updateAutoBackupStateText();

    std::shared_ptr<platform::ui::TableView> tableView;
    std::shared_ptr<MailVeltoTips> mailVeltoTips;

private:
    void openActivityPage();
    std::shared_ptr<void> backupToken_;
};

class ExploreViewController : public TabBaseController {
public:
    ExploreViewController();
    ~ExploreViewController() override;

    void viewDidLoad() override;
    // The tab became current: the page reloads its list.
    void loadCurrentView() override;
    void clickLeft() {}
    void clickSign() {}

    std::shared_ptr<platform::ui::View> contentView;
    std::shared_ptr<DiscoveryViewController> discoverCtrl;
};
