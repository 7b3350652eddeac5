// Names of the device's contacts by phone number, read from a snapshot of the address book taken on
// first use (after the user's answer to the access request) and kept for the process.
#pragma once

#include <optional>
#include <string>

class AddressBookManager {
public:
    AddressBookManager() = delete;

    // The name (last name, then first name) of the last contact, in address-book order, one of whose
    // first 100 numbers equals the number once both are unformatted; none without a match or access.
    // The first call may wait for the access answer: call it off the main thread then.
    static std::optional<std::string> nameForContactWithPhoneNumber(const std::string& phoneNumber);

    // Drops the snapshot, so the next call reads the book again (sign-out and tests).
    static void resetSnapshot();
};
