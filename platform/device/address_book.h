// The device address book: people in a stable order with ids, last and first names, and phone
// numbers with the platform's labels, kept in SQLite under the sandbox's Library (outside the app's
// data). Access follows the system's authorisation: 0 not determined, 1 restricted, 2 denied,
// 3 authorised. A request for access made while undetermined waits until the outside (the host or a
// test) answers it; the answer reaches the requester on a background thread.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// Labels of phone numbers, as the platform names them.
inline constexpr const char* kAddressBookMobileLabel = "_$!<Mobile>!$_";
inline constexpr const char* kAddressBookHomeLabel = "_$!<Home>!$_";
inline constexpr const char* kAddressBookWorkLabel = "_$!<Work>!$_";
inline constexpr const char* kAddressBookMainLabel = "_$!<Main>!$_";
inline constexpr const char* kAddressBookOtherLabel = "_$!<Other>!$_";

struct AddressBookPhone {
    std::string label;
    std::string number;   // as entered, formatting kept
};

struct AddressBookPerson {
    std::int64_t id = 0;   // given by the book when added
    std::string lastName;
    std::string firstName;
    std::vector<AddressBookPhone> phones;
};

class AddressBook {
public:
    enum Authorization { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };
    using AccessBlock = std::function<void(bool granted)>;

    // The device's book (created on first use, never destroyed).
    static AddressBook& shared();

    int authorizationStatus() const;
    // Authorised or refused at once when decided; otherwise kept until answerAccessRequest().
    void requestAccess(AccessBlock completion);

    // Everyone, in the book's order (by id); empty unless authorised.
    std::vector<AddressBookPerson> people() const;

    // --- The outside side: the host and tests.
    void setAuthorizationStatus(int status);
    // Decides the pending requests (and the status): each completion runs on a background thread.
    void answerAccessRequest(bool granted);
    std::size_t pendingAccessRequests() const;
    // Adds a person; its id.
    std::int64_t addPerson(AddressBookPerson person);
    void removeAll();
    // Back to an undetermined status with no pending request; the stored people stay.
    void resetAuthorization();

private:
    AddressBook() = default;
    std::string path() const;

    mutable std::mutex mutex_;
    int status_ = NotDetermined;
    std::vector<AccessBlock> pending_;
};

}  // namespace platform
