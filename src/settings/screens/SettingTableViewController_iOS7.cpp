/*
 * Gives the settings table its own spacing through overrides that run at different moments.
 * Loading the view fixes the insets in separatorInsets_, which the later layout and cell callbacks
 * read. Each appearance puts fresh header and footer views on the table, and child tables are
 * built from the same class.
 */
#include "settings/screens/SettingTableViewController_iOS7.h"

#include "platform/ui/table_view_cell.h"

void SettingTableViewController_iOS7::viewDidLoad() {
    callSuper(typeid(SettingTableViewController), "viewDidLoad", [&] { SettingTableViewController::viewDidLoad(); });
    // Loading overwrites whatever setSeparatorInsets stored earlier, so a caller wanting other
    // insets must set them after the view has loaded.
    separatorInsets_ = {0, 10, 0, 10};
}

void SettingTableViewController_iOS7::viewWillAppear(bool animated) {
    callSuper(typeid(SettingTableViewController), "viewWillAppear", [&](bool a) { SettingTableViewController::viewWillAppear(a); }, animated);
    if (!tableView()) return;
    // The width is read anew on each appearance, so both strips match the view's current size.
    const auto width = view()->bounds().width();
    tableView()->setTableHeaderView(std::make_shared<platform::ui::View>(platform::Rect(0, 0, width, 0.001)));
    tableView()->setTableFooterView(std::make_shared<platform::ui::View>(platform::Rect(0, 0, width, 10)));
}

void SettingTableViewController_iOS7::viewDidLayoutSubviews() {
    callSuper(typeid(SettingTableViewController), "viewDidLayoutSubviews", [&] { SettingTableViewController::viewDidLayoutSubviews(); });
    if (tableView()) tableView()->setSeparatorInset(separatorInsets_);
}

std::shared_ptr<platform::ui::View> SettingTableViewController_iOS7::tableViewViewForFooterInSection(
    platform::ui::TableView& tableView, std::int64_t section) {
    // A footer text keeps its own view; an empty footer is a clear strip.
    if (tableViewTitleForFooterInSection(tableView, section)) return nullptr;
    auto footer = std::make_shared<platform::ui::View>(platform::Rect(0, 0, tableView.bounds().width(), kSectionFooterHeight));
    footer->setBackgroundColor(platform::Color::clear());
    return footer;
}

void SettingTableViewController_iOS7::tableViewWillDisplayCell(platform::ui::TableView&,
                                                               platform::ui::TableViewCell& cell,
                                                               const platform::ui::IndexPath&) {
    // The cell gets the same insets as separator inset and as layout margins; change both together
    // to keep them aligned.
    cell.setSeparatorInset(separatorInsets_);
    cell.setLayoutMargins(separatorInsets_);
}

std::shared_ptr<SettingTableViewController> SettingTableViewController_iOS7::makeChildTable() const {
    // Without this override, the base class would decide the type of a nested table.
    return std::make_shared<SettingTableViewController_iOS7>(kNibName);
}
