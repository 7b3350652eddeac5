// The address-book record wrapper: new handles obtained after the access prompt was answered, and
// person objects over the records of a handle.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/device/address_book.h"

namespace platform {

class AddressBookRecords {
public:
    AddressBookRecords() = delete;
    // A new handle of the shared book, bound to the calling thread. While access is undetermined it
    // asks for access and waits until it is decided (the host or a test answers or sets it; the
    // main thread is not needed for it).
    static std::shared_ptr<AddressBookHandle> newAddressBook();
};

// A person of a handle, as the wrapper hands it out.
class PersonRecord {
public:
    explicit PersonRecord(AddressBookPerson person) : person_(std::move(person)) {}
    std::int64_t recordID() const { return person_.id; }
    Date modified() const { return person_.modificationDate; }
    const AddressBookPerson& record() const { return person_; }

private:
    AddressBookPerson person_;
};

}  // namespace platform
