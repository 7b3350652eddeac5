/*
 * Composes a person's display name, its order and spacing chosen by an ASCII test.
 */
#include <algorithm>

#include "platform/device/address_book.h"

namespace platform {

std::string AddressBookPerson::compositeName() const {
    if (lastName.empty()) return firstName;
    if (firstName.empty()) return lastName;
    const auto latin = [](const std::string& text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass without the cast.
        return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    return latin(lastName) && latin(firstName) ? firstName + " " + lastName : lastName + firstName;
}

}  // namespace platform
