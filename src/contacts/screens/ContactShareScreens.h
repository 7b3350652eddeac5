// The contacts subsystem's screens that the share screen of a file stands on, in their least form
// until the contacts issues build them: the device's people with phone numbers
// (ContactShowViewController), the entry for adding a contact (AddContactsInfoViewController) and
// the contact picker that shares the file (ContactSelectViewController, which keeps what it was
// given). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contacts/CheckContanctsTel.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

class ContactShowViewControllerDelegate {
public:
    virtual ~ContactShowViewControllerDelegate() = default;
    virtual void contactPushViewController(const std::shared_ptr<PersonContact>& contact) = 0;
};

// The people with phone numbers, in sections by index letter with a section index.
class ContactShowViewController : public platform::ui::ViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
public:
    // Both arguments are unused (nil on the share screen).
    static std::shared_ptr<ContactShowViewController> initContactView(const std::shared_ptr<platform::Object>& contact,
                                                                      const std::shared_ptr<platform::Object>& selectData);
    void viewDidLoad() override;
    void setContactShowdelegate(const std::shared_ptr<ContactShowViewControllerDelegate>& delegate) { delegate_ = delegate; }
    // Reads the address book again.
    void reload();
    const ContactIndex& index() const { return index_; }

    std::int64_t numberOfSectionsInTableView(platform::ui::TableView&) override;
    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                const platform::ui::IndexPath& path) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(platform::ui::TableView&, std::int64_t section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(platform::ui::TableView&) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
    // Rows tall enough for a CJK name over its number.
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return 60;
    }

    std::shared_ptr<platform::ui::TableView> tableView;

private:
    std::weak_ptr<ContactShowViewControllerDelegate> delegate_;
    ContactIndex index_;
};

class AddContactsInfoViewControllerDelegate {
public:
    virtual ~AddContactsInfoViewControllerDelegate() = default;
    virtual void addContact_Click() = 0;
};

// One row, "添加联系人", that tells the delegate when tapped.
class AddContactsInfoViewController : public platform::ui::ViewController {
public:
    static constexpr double kHeight = 50;
    static std::shared_ptr<AddContactsInfoViewController> initAddContactsInfoView();
    void viewDidLoad() override;
    std::weak_ptr<AddContactsInfoViewControllerDelegate> delegate;
};

// The contact picker that shares the file: here it keeps what it was given and shows it.
class ContactSelectViewController : public platform::ui::ViewController {
public:
    ContactSelectViewController();
    void viewDidLoad() override;
    void setFileId(std::int64_t id) { fileId = id; }
    void setSelectObject(std::shared_ptr<PersonContact> contact) { selectObject = std::move(contact); }
    void setIsCustomContact(bool custom) { isCustomContact = custom; }
    void setIsMail(bool mail) { isMail = mail; }

    std::int64_t fileId = 0;
    std::shared_ptr<PersonContact> selectObject;
    bool isCustomContact = false;
    bool isMail = false;
};
