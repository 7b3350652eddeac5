// The choice list of a multi-value row: one row per value, the current one checked. A pick is
// stored and written out at once and announced ("kAppSettingChanged"); a value stored elsewhere
// while the list shows moves the check mark. It shares the reader and store of the table that
// opened it. Main thread.
#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/notification_center.h"
#include "platform/ui/index_path.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class SettingSchemaReader;
class SettingSpecifier;
class SettingStore;

class SettingValuesViewController : public platform::ui::ViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate {
public:
    static constexpr const char* kNibName = "SettingValuesView";
    static constexpr const char* kCellIdentifier = "kCellValue";

    explicit SettingValuesViewController(std::string nibName = kNibName) : ViewController(std::move(nibName)) {}
    ~SettingValuesViewController() override;

    const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
    void setTableView(std::shared_ptr<platform::ui::TableView> tableView);
    const std::shared_ptr<SettingSpecifier>& currentSpecifier() const { return currentSpecifier_; }
    void setCurrentSpecifier(std::shared_ptr<SettingSpecifier> specifier) { currentSpecifier_ = std::move(specifier); }
    const std::shared_ptr<SettingSchemaReader>& settingsReader() const { return settingsReader_; }
    void setSettingsReader(std::shared_ptr<SettingSchemaReader> reader) { settingsReader_ = std::move(reader); }
    // Made on first use as the user-defaults store when none was given.
    std::shared_ptr<SettingStore> settingsStore();
    void setSettingsStore(std::shared_ptr<SettingStore> store) { settingsStore_ = std::move(store); }
    const std::optional<platform::ui::IndexPath>& checkedItem() const { return checkedItem_; }
    void setCheckedItem(std::optional<platform::ui::IndexPath> item) { checkedItem_ = std::move(item); }

    void updateCheckedItem();
    static void selectCell(platform::ui::TableViewCell& cell);
    static void deselectCell(platform::ui::TableViewCell& cell);
    void userDefaultsDidChange();

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    std::int64_t numberOfSectionsInTableView(platform::ui::TableView&) override { return 1; }
    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForFooterInSection(platform::ui::TableView&, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                          const platform::ui::IndexPath& indexPath) override;

private:
    std::shared_ptr<platform::ui::TableView> tableView_;
    std::shared_ptr<SettingSpecifier> currentSpecifier_;
    std::optional<platform::ui::IndexPath> checkedItem_;
    std::shared_ptr<SettingSchemaReader> settingsReader_;
    std::shared_ptr<SettingStore> settingsStore_;
    std::shared_ptr<platform::NotificationCenter::Token> defaultsToken_;
};
