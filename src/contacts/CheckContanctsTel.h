// The contact index of the device address book: one entry for every phone number (kind 0) or mail
// address (kind 1) found in any text field of a person, in groups "#" then "A" to "Z" by the initial
// of the person's name (a Chinese character by the first letter of its pinyin), in reading order.
// Each kind's index is read once and shared by every reader until ABAddressBookDidChange; the
// search over the entries matches numbers, names and the initials of names.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/object.h"
#include "platform/foundation/value.h"

namespace platform {
struct AddressBookPerson;
}

// One entry of the index: a person's name and image with one number or address. Entries are
// compared by identity.
class PersonContact : public platform::Object {
public:
    std::string personName;      // last, middle and first name joined (joinedName)
    platform::Data imgData;      // the full-size image; empty without one
    std::string contactNumber;   // the phone number or mail address
};

using PersonContactList = std::vector<std::shared_ptr<PersonContact>>;
// The groups in order, only those with entries: "#" then "A" to "Z".
using ContactIndex = std::vector<std::pair<std::string, PersonContactList>>;

class CheckContanctsTel {
public:
    enum Kind : int { kTel = 0, kEmail = 1 };
    using IndexBlock = std::function<void(const ContactIndex& index)>;

    // Asks for access (main thread); with it, reads (or reuses) the index on the global queue and
    // calls the block on the main queue. Without access the block gets an empty index on the main
    // queue; with access but no block nothing is read.
    void readIdxContactsTelWithBlock(IndexBlock block);
    void readIdxContactsEmailWithBlock(IndexBlock block);

    // The cached index of the kind, read when not valid; concurrent first callers share one read.
    // Blocks while the access answer is awaited: never on the main thread.
    static std::shared_ptr<const ContactIndex> _readIdxContacts(int kind);
    // One full reading of the address book.
    static ContactIndex _readIdxContactsTelOnce(int kind);
    // Marks both cached indexes not valid (what ABAddressBookDidChange does).
    static void invalidateCaches();

    // Every person of the book as entries, in groups. Pure: what a reading does with the people.
    static ContactIndex indexOf(const std::vector<platform::AddressBookPerson>& people, int kind);
    // The text fields a reading offers, in reading order.
    static std::vector<std::string> fieldValues(const platform::AddressBookPerson& person);
    static std::string personName(const platform::AddressBookPerson& person);
    // A person's name parts in the given order, the empty ones left out: joined without a
    // separator, as Chinese names are written, unless every part is Latin (plain ASCII), whose
    // words are kept apart by one space ("Li Lei", not "LiLei").
    static std::string joinedName(std::initializer_list<std::string_view> parts);

    static bool isValidNumber(std::string_view value, int kind);
    // Makes an entry from one field value when it qualifies for the kind, and groups it.
    static void addPersonObjInArr(ContactIndex& index, const std::string& name, const platform::Data& imageData,
                                  const std::string& value, int kind);
    // Puts the entry into the group of its name's initial; an initial that is no key drops it.
    static void addPersonObjInArr(ContactIndex& index, const std::shared_ptr<PersonContact>& person);
    // The text without "-", no-break space, "(" and ")".
    static std::string delSpecifierStr(std::string_view text);
    // The initial of one UTF-16 unit: an ASCII letter itself, a table character the lower-case
    // first letter of its pinyin, ASCII punctuation and digits themselves, anything else no letter.
    static char getFirstChar(char16_t unit);
    // One initial per UTF-16 unit of the first 49 units, lower case: "张三" gives "zs".
    static std::string initialsOf(std::string_view name);

    // Digits (or nothing): the entries whose number contains the text, none for the empty text.
    // Otherwise those whose name contains it (case folded), then, for a text holding an ASCII
    // letter, the others whose initials contain it. A new list; the order of `array` is kept.
    static PersonContactList searchContacts(const std::string& text, const PersonContactList& array);

    // Every qualifying phone number as a flat list, read now (blocks for the access answer).
    PersonContactList readContanctsTel();

private:
    static void readIndex(int kind, IndexBlock block);
};
