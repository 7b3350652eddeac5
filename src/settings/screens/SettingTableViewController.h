// A settings description shown as a grouped table: a cell for every row type filled from the
// store, the user's changes written back and announced ("kAppSettingChanged"), the choice list of
// a multi-value row, child tables and screens, URLs, the mail composer, custom rows and headings
// from the delegate, and the edited text field kept usable over the keyboard. Main thread.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/notification_center.h"
#include "platform/ui/composers.h"
#include "platform/ui/index_path.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"

class SettingSchemaReader;
class SettingSpecifier;
class SettingStore;
class SettingSwitch;
class SettingSlider;
class SettingTextField;
class SettingTableViewController;

inline constexpr const char* kAppSettingChanged = "kAppSettingChanged";
inline constexpr const char* kAppTextEndEditing = "kAppTextEndEditing";

// What the table asks of its owner. Operations a delegate leaves out answer "not supplied".
class SettingTableDelegate {
public:
    virtual ~SettingTableDelegate() = default;
    virtual void settingsViewControllerDidEnd(SettingTableViewController& controller) = 0;
    // Asked only when the delegate gives a header view for the section; nullopt or 0: the title's height.
    virtual std::optional<double> tableViewHeightForHeaderForKey(platform::ui::TableView&, const std::string&) {
        return std::nullopt;
    }
    virtual std::shared_ptr<platform::ui::View> tableViewViewForHeaderForKey(platform::ui::TableView&,
                                                                            const std::string&) {
        return nullptr;
    }
    // Custom-view rows: nullopt is a row 0 points high.
    virtual std::optional<double> tableViewHeightForSpecifier(platform::ui::TableView&, SettingSpecifier&) {
        return std::nullopt;
    }
    // Whether the delegate draws custom-view rows (without it they are plain title rows).
    virtual bool implementsCellForSpecifier() const { return false; }
    virtual std::shared_ptr<platform::ui::TableViewCell> tableViewCellForSpecifier(platform::ui::TableView&,
                                                                                   SettingSpecifier&) {
        return nullptr;
    }
    virtual void customImageChildPaneCellForSpecifier(platform::ui::TableViewCell&, SettingSpecifier&) {}
    // Asked for every row before the table makes its own cell.
    virtual std::shared_ptr<platform::ui::TableViewCell> tableViewCustomCellForSpecifier(platform::ui::TableView&,
                                                                                         SettingSpecifier&) {
        return nullptr;
    }
    virtual std::optional<std::string> mailComposeBody() { return std::nullopt; }
    virtual std::shared_ptr<platform::ui::ViewController> viewControllerForMailComposeView() { return nullptr; }
};

// Screens a child pane opens by class name (SettingViewControllerClass), made with the plain
// initialiser or with the one taking the file text and the key ("initWithFile:key:"); and the
// class operations of button rows (SettingButtonClass, SettingButtonAction).
class SettingScreenRegistry {
public:
    using Maker = std::function<std::shared_ptr<platform::ui::ViewController>(
        const std::string& selector, const std::string& file, const std::string& key)>;
    using ButtonAction = std::function<void(SettingTableViewController& controller, const std::string& key)>;
    static void registerScreen(const std::string& className, Maker maker);
    // Null for an unknown class, or an initialiser the class does not have.
    static std::shared_ptr<platform::ui::ViewController> make(const std::string& className,
                                                              const std::string& selector, const std::string& file,
                                                              const std::string& key);
    static void registerButtonAction(const std::string& className, const std::string& action, ButtonAction fn);
    static const ButtonAction* buttonAction(const std::string& className, const std::string& action);
};

class SettingTableViewController : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public platform::ui::TextFieldDelegate,
                                   public platform::ui::NavigationControllerDelegate,
                                   public platform::ui::MailComposeViewControllerDelegate {
public:
    static constexpr const char* kNibName = "SettingTableView";
    static constexpr const char* kCredits = "Powered by CloudVelto";
    // Delays of the reload after returning to the foreground and of the scroll after the keyboard hid.
    static constexpr double kReloadDelay = 0.5;
    static constexpr double kScrollBackDelay = 0.1;

    // initWithNibName: credits and done button on.
    explicit SettingTableViewController(std::string nibName = kNibName);
    ~SettingTableViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    // Fields.
    std::shared_ptr<SettingTableDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<SettingTableDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<platform::ui::NavigationControllerDelegate> navDelegate() const { return navDelegate_.lock(); }
    void setNavDelegate(const std::shared_ptr<platform::ui::NavigationControllerDelegate>& d) { navDelegate_ = d; }
    const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
    void setTableView(std::shared_ptr<platform::ui::TableView> tableView);
    // Made from `file` on first use.
    std::shared_ptr<SettingSchemaReader> settingsReader();
    void setSettingsReader(std::shared_ptr<SettingSchemaReader> reader) { settingsReader_ = std::move(reader); }
    // Made on first use: the user-defaults store, seeded from the rows.
    std::shared_ptr<SettingStore> settingsStore();
    void setSettingsStore(std::shared_ptr<SettingStore> store) { settingsStore_ = std::move(store); }
    const std::string& file() const { return file_; }
    // Drops the reader, so that the next use reads the new file.
    void setFile(std::string file);
    bool showCreditsFooter() const { return showCreditsFooter_; }
    void setShowCreditsFooter(bool show) { showCreditsFooter_ = show; }
    bool showDoneButton() const { return showDoneButton_; }
    void setShowDoneButton(bool show) { showDoneButton_ = show; }
    const std::optional<platform::ui::IndexPath>& currentIndexPath() const { return currentIndexPath_; }
    void setCurrentIndexPath(std::optional<platform::ui::IndexPath> path) { currentIndexPath_ = std::move(path); }
    std::shared_ptr<platform::ui::View> currentFirstResponder() const { return currentFirstResponder_.lock(); }
    // The cached choice list (slot 0) and child table (slot 1), when made.
    std::shared_ptr<platform::ui::ViewController> childScreen(std::size_t slot) const { return viewList_.at(slot); }

    // Ends the settings: editing ends, the navigation delegate is handed back, the delegate hears it.
    void dismiss();
    void synchronizeSettings();
    // Reloads the table kReloadDelay later.
    void reload();

    // Value changes of the cells.
    virtual void toggledValue(SettingSwitch& toggle);
    void sliderChangedValue(SettingSlider& slider);
    void textChanged(SettingTextField& field);

    // Table.
    std::int64_t numberOfSectionsInTableView(platform::ui::TableView&) override;
    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(platform::ui::TableView&, std::int64_t section) override;
    std::optional<std::string> tableViewTitleForFooterInSection(platform::ui::TableView&, std::int64_t section) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&,
                                                           const platform::ui::IndexPath& indexPath) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView&, std::int64_t section) override;
    std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView&,
                                                                       std::int64_t section) override;
    std::optional<platform::ui::IndexPath> tableViewWillSelectRowAtIndexPath(
        platform::ui::TableView&, const platform::ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& tableView,
                                          const platform::ui::IndexPath& indexPath) override;

    // Text fields.
    bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
    void textFieldDidBeginEditing(platform::ui::TextField& field) override;
    void textFieldDidEndEditing(platform::ui::TextField& field) override;
    bool textFieldShouldReturn(platform::ui::TextField& field) override;

    // Navigation.
    void navigationControllerWillShowViewController(platform::ui::NavigationController& navigationController,
                                                   platform::ui::ViewController& controller, bool animated) override;
    void navigationControllerDidShowViewController(platform::ui::NavigationController& navigationController,
                                                  platform::ui::ViewController& controller, bool animated) override;

    void mailComposeControllerDidFinish(platform::ui::MailComposeViewController& controller,
                                        platform::ui::MailComposeResult result,
                                        const std::optional<platform::Error>& error) override;

    // The size the view needs, fitted into 320 by 1000 points.
    platform::Size contentSizeForViewInPopover();

protected:
    // A new child table of this controller's own class.
    virtual std::shared_ptr<SettingTableViewController> makeChildTable() const;
    // Posts "kAppSettingChanged" for the key with the value.
    static void postChange(const std::string& key, const platform::Value& value);

private:
    std::shared_ptr<SettingTableViewController> selfTable();
    void seedStore(SettingStore& store);
    void fillCell(platform::ui::TableViewCell& cell, SettingSpecifier& specifier);
    void openChildPane(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath,
                       SettingSpecifier& specifier);
    void openMail(SettingSpecifier& specifier);
    void keyboardWillHide(const platform::Notification& notification);
    void stopObserving();

    std::weak_ptr<SettingTableDelegate> delegate_;
    std::shared_ptr<platform::ui::TableView> tableView_;
    std::array<std::shared_ptr<platform::ui::ViewController>, 2> viewList_;
    std::optional<platform::ui::IndexPath> currentIndexPath_;
    std::optional<platform::ui::IndexPath> topmostRowBeforeKeyboardWasShown_;
    std::shared_ptr<SettingSchemaReader> settingsReader_;
    std::shared_ptr<SettingStore> settingsStore_;
    std::string file_ = "Root";
    std::weak_ptr<platform::ui::View> currentFirstResponder_;
    bool showCreditsFooter_ = true;
    bool showDoneButton_ = true;
    std::weak_ptr<platform::ui::NavigationControllerDelegate> navDelegate_;
    // The delegate the navigation had before a settings table took its place.
    std::weak_ptr<platform::ui::NavigationControllerDelegate> outerNavDelegate_;
    std::shared_ptr<platform::NotificationCenter::Token> keyboardShowToken_, keyboardHideToken_;
    std::shared_ptr<platform::NotificationCenter::Token> backgroundToken_, foregroundToken_;
};
