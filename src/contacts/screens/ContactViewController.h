// The indexed list of the address book's entries with a check box per row (ContactViewController),
// the same list on the share screen where a tap opens the picker (ContactShowViewController), their
// row (SpaceContactCell) and section header. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contacts/CheckContanctsTel.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}

// A contact's row: photo, name, number and check box (selected = chosen).
class SpaceContactCell : public platform::ui::TableViewCell {
public:
    explicit SpaceContactCell(std::string reuseIdentifier = "SpaceContactCell");
    void prepareForReuse() override;
    // Name, number and the photo (or "man.png"), clipped to a circle.
    void showContact(const PersonContact& contact);

    std::shared_ptr<platform::ui::ImageView> imgView;
    std::shared_ptr<platform::ui::Label> txtField;
    std::shared_ptr<platform::ui::Label> telText;
    std::shared_ptr<platform::ui::Button> checkboxBtn;
};

class ContactTableViewHeaderFooterView : public platform::ui::TableViewHeaderFooterView {
public:
    using TableViewHeaderFooterView::TableViewHeaderFooterView;
    void layoutSubviews() override;
};

class ContactViewControllerDelegate {
public:
    virtual ~ContactViewControllerDelegate() = default;
    virtual void addSelectObject(const std::shared_ptr<PersonContact>& contact) = 0;
    virtual void removeSelectObject(const std::shared_ptr<PersonContact>& contact) = 0;
};

class ContactViewController : public platform::ui::ViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate {
public:
    ContactViewController();
    static std::shared_ptr<ContactViewController> initContactView(std::optional<ContactIndex> sections,
                                                                  std::shared_ptr<PersonContact> selectData);
    void viewDidLoad() override;

    // Leaves search mode; yes reads the index again, no redraws.
    void loadDataSource(bool reload);
    // Search mode showing the list.
    void loadSetData(const PersonContactList& list);
    // The chosen list; none after removeAllData.
    std::optional<PersonContactList> getSetlectArrayData() const { return selectArr; }
    const ContactIndex& getAllArrayData() const { return allPersons; }
    // Removes the contact from the choice without telling the delegate.
    void removeSelectMemberObject(const std::shared_ptr<PersonContact>& contact);
    // Drops the sections, the search list and the chosen list.
    void removeAllData();
    static std::shared_ptr<PersonContact> getPerson(const ContactIndex& sections, std::size_t section, std::size_t row);
    PersonContactList getAllPersonFromArr() const;
    // Whether a chosen contact has the same name and number.
    bool updateSelectData(const PersonContact& contact) const;
    virtual std::string getTableCellNib() const { return "SpaceContactCell"; }

    void setBisMail(bool mail) { bisMail = mail; }
    void setBNeedLoadData(bool need) { bNeedLoadData = need; }

    std::int64_t numberOfSectionsInTableView(platform::ui::TableView&) override;
    std::int64_t tableViewNumberOfRowsInSection(platform::ui::TableView&, std::int64_t section) override;
    std::shared_ptr<platform::ui::TableViewCell> tableViewCellForRowAtIndexPath(platform::ui::TableView& table,
                                                                                const platform::ui::IndexPath& path) override;
    std::vector<std::string> sectionIndexTitlesForTableView(platform::ui::TableView&) override { return idxArray; }
    std::int64_t tableViewSectionForSectionIndexTitle(platform::ui::TableView&, const std::string& title,
                                                      std::int64_t index) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::ui::TableView&, const platform::ui::IndexPath&) override {
        return 50;
    }
    std::optional<double> tableViewHeightForHeaderInSection(platform::ui::TableView& table, std::int64_t) override;
    std::shared_ptr<platform::ui::View> tableViewViewForHeaderInSection(platform::ui::TableView& table,
                                                                       std::int64_t section) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

    ContactIndex allPersons;
    std::vector<std::string> idxArray;
    PersonContactList searchArray;
    std::optional<PersonContactList> selectArr;
    std::shared_ptr<PersonContact> selectPerson;
    bool isSearch = false;
    bool isFirstLoad = false;
    bool bNeedLoadData = false;
    bool bisMail = false;
    std::shared_ptr<platform::ui::TableView> contactTabView;
    std::shared_ptr<platform::ui::ActivityIndicatorView> indicatorView;
    std::weak_ptr<ContactViewControllerDelegate> delegate;

protected:
    void reloadTable();

private:
    std::shared_ptr<void> bookChangeToken_;   // the access answer and outside changes reload the list
};

class ContactShowViewControllerDelegate {
public:
    virtual ~ContactShowViewControllerDelegate() = default;
    virtual void contactPushViewController(const std::shared_ptr<PersonContact>& contact) = 0;
};

// On the share screen: a tap on a row opens the picker with that contact; nothing is marked.
class ContactShowViewController : public ContactViewController {
public:
    static std::shared_ptr<ContactShowViewController> initContactView(std::optional<ContactIndex> sections,
                                                                      std::shared_ptr<PersonContact> selectData);
    std::string getTableCellNib() const override { return "SpaceContactShowCell"; }
    void setContactShowdelegate(const std::shared_ptr<ContactShowViewControllerDelegate>& delegate) {
        contactShowdelegate = delegate;
    }
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

    std::weak_ptr<ContactShowViewControllerDelegate> contactShowdelegate;
};
