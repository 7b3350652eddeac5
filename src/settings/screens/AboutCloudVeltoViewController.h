// The about page "关于Aurin云": the application version, the entries (phones "功能介绍" and "协议",
// tablets "协议"), the version check by hand and the feedback page; its right button "协议" and the
// row of that name open the local agreement page. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "discovery/web/CustomWebViewController.h"
#include "platform/ui/table_view.h"
#include "shell/base/CloudBaseController.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

class AboutTableViewCell : public platform::ui::TableViewCell {
public:
    static constexpr const char* kNibName = "AboutTableViewCell";
    using TableViewCell::TableViewCell;
    std::shared_ptr<platform::ui::Label> title;
};

class AboutCloudVeltoViewController : public CloudBaseController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate,
                                      public CustomWebViewDelegate {
public:
    static constexpr const char* kTitle = "关于Aurin云";
    static constexpr platform::Size kPopoverSize{450, 400};

    struct Entry {
        std::string title;
        std::string selector;
    };

    AboutCloudVeltoViewController();

    void viewDidLoad() override;
    // Stacks the nib's views again for the tablet's panel.
    void layoutForPanel();
    void viewWillAppear(bool animated) override;

    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                          const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, std::int64_t) override { return 2; }
    std::optional<double> tableViewHeightForFooterInSection(platform::ui::TableView&, std::int64_t) override { return 2; }
    std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView&, std::int64_t) override;
    std::shared_ptr<platform::ui::View> tableViewViewForFooterInSection(platform::ui::TableView&, std::int64_t) override;

    void clickAgreement();
    void showAgreementService();
    void showNewFunction();
    // The version check by hand (the shell's prompt).
    void updateBtn_Click();
    void feedback();
    std::optional<bool> handleCustomURI(const std::string& url) override;
    // Runs the operation a row names; false (nothing) for a name this page does not answer.
    bool performSelector(const std::string& selector);

    std::shared_ptr<platform::ui::Label> versionlbl, firstlbl, secondelbl, thirdlbl, fourthlbl;
    std::shared_ptr<platform::ui::TableView> tableView;
    std::vector<Entry> subTableList;
};
