// The recipients screen ("分享文件"): the user types mobile numbers (type 0) or e-mail addresses
// (type 1), or picks people from the address book; each accepted recipient shows as a chip in the
// chip area. "分享" writes the recipients into the share object and hands it to ShareManager. The
// file-list form (made with a list of cloud files) shares them through the file facade and counts
// the results. Main thread only.
#pragma once

#include "share/screens/DelegateForShare.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/browser/HandOffScreens.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/value.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/people_picker.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_view.h"
#include "platform/ui/view_controller.h"

class ShareObject;

namespace platform::ui {
class BarButtonItem;
class Button;
class ScrollView;
}  // namespace platform::ui


// Keys of a recipient record.
inline constexpr const char* kContactNameKey = "ContactName";
inline constexpr const char* kContactPhoneNumberKey = "ContactPhoneNumber";
inline constexpr const char* kContactEMailKey = "ContactEMail";

class AddContactController : public platform::ui::ViewController,
                             public platform::ui::TableViewDataSource,
                             public platform::ui::TableViewDelegate,
                             public platform::ui::TextViewDelegate,
                             public platform::ui::PeoplePickerNavigationControllerDelegate,
                             public platform::ui::AlertViewDelegate {
public:
    // The tag of the add button, the only button of the chip area that is not a chip.
    static constexpr std::int64_t kAddButtonTag = 100;
    // A mobile number, and an e-mail address anywhere in the text.
    static constexpr const char* kMobilePattern = "^(1(([35][0-9])|(47)|[8][0126789]))\\d{8}$";
    static constexpr const char* kEmailPattern = "\\b([a-zA-Z0-9%_.+\\-]+)@([a-zA-Z0-9.\\-]+?\\.[a-zA-Z]{2,6})\\b";

    AddContactController();
    ~AddContactController() override;

    // The share-object form.
    static std::shared_ptr<AddContactController> initWithShareObj(std::shared_ptr<ShareObject> shareObj);
    // The file-list form.
    static std::shared_ptr<AddContactController> initWithShareFile(const HandOffFiles& files);

    void viewDidLoad() override;

    // Actions.
    void addReceptionAction();
    void clickSure();
    void clickback();
    void contactButtonAction(const std::shared_ptr<platform::ui::Button>& chip);

    // Accepts a typed recipient: false (and the format alert) when it is malformed.
    bool addContatctWithName(const std::string& text);
    void addReceptionWithName(const std::string& label);
    void drawContactInterface();
    // The chips, in the chip area's order.
    std::vector<std::shared_ptr<platform::ui::Button>> chips() const;

    // Table: the files of the file-list form.
    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                const platform::ui::IndexPath& path) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(platform::ui::TableView&, std::int64_t) override;

    // Text view.
    bool textViewShouldBeginEditing(platform::ui::TextView&) override { return true; }
    bool textViewShouldChangeTextInRange(platform::ui::TextView& view, platform::ui::TextRange range,
                                         const std::string& replacement) override;

    // People picker.
    bool peoplePickerShouldContinueAfterSelectingPerson(platform::ui::PeoplePickerNavigationController& picker,
                                                        const platform::AddressBookPerson& person) override;
    void peoplePickerNavigationControllerDidCancel(platform::ui::PeoplePickerNavigationController& picker) override;

    // The result alert of the file-list form.
    void alertViewClickedButtonAtIndex(platform::ui::AlertView& alert, std::int64_t index) override;
    void shareFileDidFinishNotification(const platform::Notification& note);

    std::int32_t type = 0;   // 0 mobile numbers, 1 e-mail addresses
    std::shared_ptr<ShareObject> shareObj;
    HandOffFiles shareFiles;
    std::vector<platform::Dictionary> sharePeoples;
    std::vector<std::string> receptionDtoArray;
    std::weak_ptr<AddContactDelegate> delegate;
    std::weak_ptr<DelegateForShare> shareDelegate;
    std::int64_t sendCount = 0;
    std::int64_t sendSucceed = 0;

    std::shared_ptr<platform::ui::ScrollView> receptionView;
    std::shared_ptr<platform::ui::TextView> receptionTextView;
    std::shared_ptr<platform::ui::Button> addButton;
    std::shared_ptr<platform::ui::View> lineView;
    std::shared_ptr<platform::ui::TableView> tableView;
    std::shared_ptr<platform::ui::BarButtonItem> sureItem;
    std::shared_ptr<platform::ui::BarButtonItem> backItem;
    std::shared_ptr<platform::ui::PeoplePickerNavigationController> picker;

private:
    void showAlert(const std::string& title, const std::string& message, bool resultAlert = false);
    void appendRecipient(platform::Dictionary record, const std::string& label);
    std::shared_ptr<platform::NotificationCenter::Token> shareObserver_;
    std::shared_ptr<platform::ui::AlertView> resultAlert_;
};

// Only allows every orientation; no screen makes it.
class AddContactController_iPad : public AddContactController {};
