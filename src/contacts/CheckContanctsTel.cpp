#include "contacts/CheckContanctsTel.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/device/address_book.h"
#include "platform/foundation/dispatch.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"

namespace {

std::string digitsOf(const std::string& number) {
    std::string digits;
    for (const char c : number)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

// The first letters of the name's Latin words, in lower case: "张三" gives "zs".
std::string initialsOf(const std::string& name) {
    std::string initials;
    bool wordStart = true;
    for (const char c : platform::text::toLatinAscii(name)) {
        const bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
        if (letter && wordStart) initials += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        wordStart = !letter;
    }
    return initials;
}

}  // namespace

std::string CheckContanctsTel::compositeName(const platform::AddressBookPerson& person) {
    return person.compositeName();
}

std::string CheckContanctsTel::indexLetter(const std::string& name) {
    for (const char c : platform::text::toLatinAscii(name)) {
        if (std::isalpha(static_cast<unsigned char>(c))) return std::string(1, static_cast<char>(std::toupper(c)));
        if (!std::isspace(static_cast<unsigned char>(c))) break;
    }
    return "#";
}

ContactIndex CheckContanctsTel::indexOf(const std::vector<platform::AddressBookPerson>& people, bool mail) {
    std::map<std::string, std::vector<std::pair<std::string, std::shared_ptr<PersonContact>>>> sections;
    for (const auto& person : people) {
        std::vector<std::string> values;
        if (mail) {
            for (const auto& email : person.emails)
                if (email.value.isText() && !email.value.toText().empty()) values.push_back(email.value.toText());
        } else {
            for (const auto& phone : person.phones)
                if (auto digits = digitsOf(phone.number); !digits.empty()) values.push_back(std::move(digits));
        }
        const std::string name = compositeName(person);
        const std::string letter = indexLetter(name);
        const std::string key = platform::text::lowercase(platform::text::toLatinAscii(name));
        for (auto& value : values) {
            auto contact = std::make_shared<PersonContact>();
            contact->personName = name;
            contact->imgData = person.thumbnailData.empty() ? person.imageData : person.thumbnailData;
            contact->contactNumber = std::move(value);
            sections[letter].emplace_back(key, std::move(contact));
        }
    }
    ContactIndex index;
    for (auto& [letter, entries] : sections) {
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        PersonContactList list;
        for (auto& entry : entries) list.push_back(std::move(entry.second));
        index.emplace_back(letter, std::move(list));
    }
    // "#" sorts before the letters; it goes last.
    if (!index.empty() && index.front().first == "#") std::rotate(index.begin(), index.begin() + 1, index.end());
    return index;
}

void CheckContanctsTel::readIndex(bool mail, IndexBlock block) {
    auto deliver = [block](ContactIndex index) {
        platform::RunLoop::main().post([block, index = std::move(index)] {
            if (block) block(index);
        });
    };
    platform::AddressBook::shared().requestAccess([mail, deliver](bool granted) {
        if (!granted) {
            deliver({});
            return;
        }
        platform::DispatchQueue::global()->async(
            [mail, deliver] { deliver(indexOf(platform::AddressBook::shared().people(), mail)); });
    });
}

void CheckContanctsTel::readIdxContactsTelWithBlock(IndexBlock block) { readIndex(false, std::move(block)); }

void CheckContanctsTel::readIdxContactsEmailWithBlock(IndexBlock block) { readIndex(true, std::move(block)); }

PersonContactList CheckContanctsTel::searchContacts(const std::string& text, const PersonContactList& array) {
    PersonContactList found;
    if (text.empty()) return found;
    const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const bool letters = std::all_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
    const std::string folded = platform::text::lowercase(text);
    for (const auto& contact : array) {
        if (!contact) continue;
        bool match;
        if (digits) {
            match = contact->contactNumber.find(text) != std::string::npos;
        } else {
            match = platform::text::lowercase(contact->personName).find(folded) != std::string::npos;
            if (!match && letters) match = initialsOf(contact->personName).starts_with(folded);
        }
        if (match) found.push_back(contact);
    }
    return found;
}
