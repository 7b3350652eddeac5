/*
 * Reads a verb and its words from the prompt, changes the shared platform address book
 * accordingly, and then lets the main run loop work off what the change queued. With no verb it
 * lists the people instead. Everything goes through the one AddressBook::shared() instance, so the
 * commands see each other's changes and the list shows their sum. Importing is the longest path:
 * the file is cut into cards, each card is converted on its own, and the readable ones are handed
 * over together.
 */
#include "app/addressbook_command.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "contacts/PersonVCardConverter.h"
#include "platform/device/address_book.h"
#include "platform/foundation/run_loop.h"

namespace host {
namespace {

constexpr const char* kAddressBookUsage =
    "usage: addressbook [add NAME NUMBER [EMAIL] | add LAST FIRST [PHONE [EMAIL]] | clear | import FILE.vcf | grant | deny | ask | demo]\n";

// Looks at the first character only: a leading + or digit is enough, so "+86" and "1st" both count
// as numbers. The add command uses this to tell its two forms apart.
bool looksLikeNumber(const std::string& word) {
    return !word.empty() && (word.front() == '+' || (word.front() >= '0' && word.front() <= '9'));
}

const char* statusName(int status) {
    switch (status) {
        case platform::AddressBook::Restricted: return "restricted";
        case platform::AddressBook::Denied: return "denied";
        case platform::AddressBook::Authorized: return "authorised";
        default: return "not determined";
    }
}

void list() {
    auto& book = platform::AddressBook::shared();
    std::cout << "access " << statusName(book.authorizationStatus()) << ", " << book.storedCount() << " people\n";
    for (const auto& person : book.people()) {
        std::cout << "  " << person.id << " " << person.compositeName();
        for (const auto& phone : person.phones) std::cout << " " << phone.number;
        for (const auto& email : person.emails) std::cout << " " << email.value.toText();
        std::cout << "\n";
    }
}

// The cards of the file, each from BEGIN:VCARD to END:VCARD.
void importFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cout << "no such file: " << path << "\n";
        return;
    }
    std::ostringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    std::vector<platform::AddressBookPerson> people;
    std::size_t refused = 0;
    // Each card is cut out by position: with BEGIN at 0 and END:VCARD at 40, the piece is 40 + 9 -
    // 0 = 49 characters, which takes in the end marker's own nine. A card with no end marker after
    // it runs to the end of the file. The search goes on from the character after this BEGIN, so
    // each BEGIN starts one attempt.
    for (std::size_t at = text.find("BEGIN:VCARD"); at != std::string::npos; at = text.find("BEGIN:VCARD", at + 1)) {
        const std::size_t end = text.find("END:VCARD", at);
        std::string card = text.substr(at, end == std::string::npos ? std::string::npos : end + 9 - at);
        platform::AddressBookPerson person;
        PersonVCardConverter converter(card, person);
        // A refused card is only counted; the cards after it are still tried.
        if (converter.fromVCard()) people.push_back(std::move(person));
        else ++refused;
    }
    if (people.empty()) {
        std::cout << "no card could be read from " << path << "\n";
        return;
    }
    // One call takes all readable cards, and the count printed is that of the ids it returns, not
    // of the cards found in the file.
    const auto ids = platform::AddressBook::shared().importPeople(std::move(people));
    std::cout << "imported " << ids.size() << " people" << (refused ? ", " + std::to_string(refused) + " cards refused" : "")
              << "\n";
    platform::RunLoop::main().runUntilIdle();
}

void addressBook(const std::string& argument) {
    std::istringstream words(argument);
    std::string verb;
    words >> verb;
    auto& book = platform::AddressBook::shared();
    if (verb.empty()) {
        list();
    } else if (verb == "add") {
        // NAME NUMBER [EMAIL], or LAST FIRST [PHONE [EMAIL]].
        platform::AddressBookPerson person;
        std::string first, second, phone, email;
        // Both forms need at least two words; with fewer, the book stays as it is.
        if (!(words >> first >> second)) {
            std::cout << kAddressBookUsage;
            return;
        }
        person.lastName = first;
        // The second word picks the form. "add Friend 139" gives the last name Friend and the
        // phone 139, while "add Li Lei 139" gives the last name Li, the first name Lei and the
        // phone 139. In the second form the third word is taken as the phone whatever it looks
        // like, so an e-mail address needs a phone before it.
        if (looksLikeNumber(second)) {
            phone = second;
        } else {
            person.firstName = second;
            words >> phone;
        }
        // A word that is not there leaves its string empty, and the entry is then left out below.
        words >> email;
        if (!phone.empty()) person.phones.push_back({platform::kAddressBookMobileLabel, phone});
        if (!email.empty()) person.emails.push_back({platform::kAddressBookHomeLabel, platform::Value(email)});
        std::cout << "added " << book.addPerson(std::move(person)) << "\n";
    } else if (verb == "demo") {
        // Two of the demo service's other users, as a person would have them in the book.
        struct Known {
            const char* name;
            const char* number;
            const char* email;
        };
        for (const Known& known : {Known{"Friend", "13900139000", "friend@cloudvelto.example"},
                                   Known{"Colleague", "13600136000", "colleague@cloudvelto.example"}}) {
            platform::AddressBookPerson person;
            person.lastName = known.name;
            person.phones.push_back({platform::kAddressBookMobileLabel, known.number});
            person.emails.push_back({platform::kAddressBookHomeLabel, platform::Value(std::string(known.email))});
            std::cout << "added " << book.addPerson(std::move(person)) << ": " << known.name << " " << known.number << "\n";
        }
    } else if (verb == "clear") {
        book.removeAll();
        std::cout << "the address book is empty\n";
    } else if (verb == "import") {
        std::string path;
        // Takes the rest of the line, so a path may contain spaces.
        std::getline(words >> std::ws, path);
        importFile(path);
    } else if (verb == "grant" || verb == "deny") {
        const bool granted = verb == "grant";
        // A waiting access prompt is answered, so that whoever asked gets the reply; with none
        // waiting, the status is set directly.
        if (book.pendingAccessRequests() > 0) book.answerAccessRequest(granted);
        else book.setAuthorizationStatus(granted ? platform::AddressBook::Authorized : platform::AddressBook::Denied);
        std::cout << "access " << statusName(book.authorizationStatus()) << "\n";
    } else if (verb == "ask") {
        book.resetAuthorization();
        std::cout << "access not determined\n";
    } else {
        std::cout << kAddressBookUsage;
        return;
    }
    platform::RunLoop::main().runUntilIdle();
}

}  // namespace

Command addressBookCommand() {
    return {"addressbook", addressBook};
}

}  // namespace host
