// The address book's people picker: a presented navigation controller listing the book's people by
// composite name, with "取消". A tap on a person (or pickPerson) asks the delegate whether to go on
// into the person's details; the app answers no and takes the person itself. Without access to the
// book the list is empty and says so. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/address_book.h"
#include "platform/ui/navigation_controller.h"

namespace platform::ui {

class PeoplePickerNavigationController;

class PeoplePickerNavigationControllerDelegate {
public:
    virtual ~PeoplePickerNavigationControllerDelegate() = default;
    // Whether the picker goes on into the person's details.
    virtual bool peoplePickerShouldContinueAfterSelectingPerson(PeoplePickerNavigationController&,
                                                                const AddressBookPerson&) {
        return false;
    }
    virtual bool peoplePickerShouldContinueAfterSelectingPersonProperty(PeoplePickerNavigationController&,
                                                                        const AddressBookPerson&,
                                                                        AddressBookProperty, std::int64_t) {
        return false;
    }
    virtual void peoplePickerNavigationControllerDidCancel(PeoplePickerNavigationController&) {}
};

class PeoplePickerNavigationController : public NavigationController {
public:
    PeoplePickerNavigationController();
    ~PeoplePickerNavigationController() override;

    // Held weakly.
    void setPeoplePickerDelegate(const std::shared_ptr<PeoplePickerNavigationControllerDelegate>& delegate);
    std::shared_ptr<PeoplePickerNavigationControllerDelegate> peoplePickerDelegate() const { return delegate_.lock(); }

    // The people listed, as the book gave them when the picker was made.
    const std::vector<AddressBookPerson>& people() const { return people_; }
    // The person picked, as a tap on the row; false when no listed person has that id.
    bool pickPerson(std::int64_t id);
    // "取消".
    void cancel();

private:
    class List;
    std::weak_ptr<PeoplePickerNavigationControllerDelegate> delegate_;
    std::vector<AddressBookPerson> people_;
};

}  // namespace platform::ui
