// The address book's people as the share screens list and search them: an index of the people with
// a phone number (or with an e-mail address) in sections by the initial of their name, read off the
// main thread, and a search over such a list. Without access the index is empty.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/value.h"
#include "platform/foundation/object.h"

namespace platform {
struct AddressBookPerson;
}

// One person with one phone number or e-mail address.
class PersonContact : public platform::Object {
public:
    std::string personName;
    platform::Data imgData;
    std::string contactNumber;   // a phone number (digits only) or an e-mail address
};

using PersonContactList = std::vector<std::shared_ptr<PersonContact>>;
// Sections in order, each an index letter ("A" to "Z", "#" for the rest, last) and its people.
using ContactIndex = std::vector<std::pair<std::string, PersonContactList>>;

class CheckContanctsTel {
public:
    using IndexBlock = std::function<void(const ContactIndex& index)>;

    // Ask for access; when granted, read the index on a background queue; the block runs on the
    // main queue (with an empty index when access is refused).
    void readIdxContactsTelWithBlock(IndexBlock block);
    void readIdxContactsEmailWithBlock(IndexBlock block);

    // All digits: the contacts whose number contains the text. Otherwise those whose name contains
    // it (case folded), and, for a text of letters, those whose name's initials (in Latin letters)
    // begin with it.
    static PersonContactList searchContacts(const std::string& text, const PersonContactList& array);

    // The index of these people by phone numbers (digits only) or e-mail addresses.
    static ContactIndex indexOf(const std::vector<platform::AddressBookPerson>& people, bool mail);
    // "A" to "Z" by the first Latin letter of the name, else "#".
    static std::string indexLetter(const std::string& name);
    // The person's composite name (AddressBookPerson::compositeName).
    static std::string compositeName(const platform::AddressBookPerson& person);

private:
    static void readIndex(bool mail, IndexBlock block);
};
