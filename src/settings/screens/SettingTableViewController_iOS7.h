// The settings table with the later system's spacing: separators inset 10 points on both sides,
// a hairline table header, a 10-point table footer and 3-point section footers on a clear ground.
#pragma once

#include "platform/graphics/geometry.h"
#include "settings/screens/SettingTableViewController.h"

class SettingTableViewController_iOS7 : public SettingTableViewController {
public:
    static constexpr double kSectionFooterHeight = 3;

    using SettingTableViewController::SettingTableViewController;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    std::optional<double> tableViewHeightForFooterInSection(platform::ui::TableView&, std::int64_t) override {
        return kSectionFooterHeight;
    }
    std::shared_ptr<platform::ui::View> tableViewViewForFooterInSection(platform::ui::TableView& tableView,
                                                                       std::int64_t section) override;
    void tableViewWillDisplayCell(platform::ui::TableView&, platform::ui::TableViewCell& cell,
                                  const platform::ui::IndexPath&) override;

    const platform::EdgeInsets& separatorInsets() const { return separatorInsets_; }
    void setSeparatorInsets(const platform::EdgeInsets& insets) { separatorInsets_ = insets; }

protected:
    std::shared_ptr<SettingTableViewController> makeChildTable() const override;

private:
    platform::EdgeInsets separatorInsets_{};
};
