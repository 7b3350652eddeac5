// The older table form of the recipients screen: the cloud files to share and the people picked
// from the address book in one grouped table; "确定" shares every file with them through the file
// facade. No screen of the app opens it. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "files/browser/HandOffScreens.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/people_picker.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class ShareFileController : public platform::ui::ViewController,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate,
                            public platform::ui::PeoplePickerNavigationControllerDelegate,
                            public platform::ui::AlertViewDelegate {
public:
    static std::shared_ptr<ShareFileController> initWithShareFile(const HandOffFiles& files);
    ~ShareFileController() override;

    void viewDidLoad() override;
    void clickSure();
    void openPicker();

    std::int64_t numberOfSectionsInTableView(platform::ui::TableView&) override { return 2; }
    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                const platform::ui::IndexPath& path) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(platform::ui::TableView&, std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

    bool peoplePickerShouldContinueAfterSelectingPerson(platform::ui::PeoplePickerNavigationController& picker,
                                                        const platform::AddressBookPerson& person) override;
    void peoplePickerNavigationControllerDidCancel(platform::ui::PeoplePickerNavigationController& picker) override;
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t index) override;

    // A person's record: the composite name or "(null)", the digits of the first mobile-labelled
    // number or "0", the first e-mail address or "null".
    static platform::Dictionary recordForPerson(const platform::AddressBookPerson& person);

    HandOffFiles shareFiles;
    std::vector<platform::Dictionary> sharePeoples;
    std::shared_ptr<platform::ui::TableView> tableView;

private:
    std::shared_ptr<platform::NotificationCenter::Token> shareObserver_;
    std::shared_ptr<platform::ui::AlertView> doneAlert_;
    std::shared_ptr<platform::ui::PeoplePickerNavigationController> picker_;
};
