// Names and photos of the device's contacts by mobile number. The people of the address book are
// read once into a process-wide list (at most 100 numbers each, unformatted) and read again after
// ABAddressBookDidChange. A number is compared exactly as given: pass it without separators.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/image.h"

class Contact {
public:
    std::string name;                   // last name then first name; empty without them
    std::vector<std::string> numbers;   // unformatted, in address-book order
    platform::Image photo;              // null without an image
};

class AddressBookManager {
public:
    AddressBookManager() = delete;

    // The list, built when not valid. The build waits for the access answer off the main thread;
    // on the main thread, while access is undetermined, it asks without waiting and answers an
    // empty list that is not kept.
    static std::vector<std::shared_ptr<const Contact>> allContactsFromAddressBook();
    // The last contact one of whose numbers equals the number; none without a match or access.
    static std::shared_ptr<const Contact> findContactWithPhoneNumber(const std::string& phoneNumber);
    static std::optional<std::string> nameForContactWithPhoneNumber(const std::string& phoneNumber);
    static platform::Image photoForContactWithPhoneNumber(const std::string& phoneNumber);

    // Marks the list not valid, as the change notification does (sign-out and tests).
    static void resetSnapshot();
};
