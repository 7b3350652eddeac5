// The index of the address book's people that the share screens list and search: sections by the
// Latin initial of the name, one entry per number or address, and an empty index without access.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "contacts/CheckContanctsTel.h"
#include "platform/device/address_book.h"
#include "support/clock_fixture.h"

namespace {

platform::AddressBookPerson indexPerson(std::string last, std::string first, std::vector<std::string> phones,
                                        std::vector<std::string> emails = {}) {
    platform::AddressBookPerson person;
    person.lastName = std::move(last);
    person.firstName = std::move(first);
    for (auto& phone : phones) person.phones.push_back({platform::kAddressBookMobileLabel, std::move(phone)});
    for (auto& email : emails) person.emails.push_back({platform::kAddressBookHomeLabel, platform::Value(email)});
    return person;
}

std::vector<std::string> letters(const ContactIndex& index) {
    std::vector<std::string> found;
    for (const auto& [letter, people] : index) found.push_back(letter);
    return found;
}

TEST(ContactIndexTest, PeopleGoUnderTheirLatinInitialWithOneEntryPerNumberAndTheRestLast) {
    const std::vector<platform::AddressBookPerson> people = {
        indexPerson("王", "五", {"139-0000-0000"}),
        indexPerson("Adams", "Ann", {"+86 138 0000 0000", "13612345678"}, {"ann@example.com"}),
        indexPerson("", "", {"100"}),
        indexPerson("张", "三", {}, {"zs@example.com"}),   // no number: not in the phone index
        indexPerson("阿", "明", {"13700000000"}),
    };
    const auto phones = CheckContanctsTel::indexOf(people, false);
    EXPECT_EQ(letters(phones), (std::vector<std::string>{"A", "W", "#"}));
    ASSERT_EQ(phones[0].second.size(), 3u);
    // "a ming" sorts before "ann adams"; numbers keep only their digits.
    EXPECT_EQ(phones[0].second[0]->personName, "阿明");
    EXPECT_EQ(phones[0].second[1]->personName, "Ann Adams");
    EXPECT_EQ(phones[0].second[1]->contactNumber, "8613800000000");
    EXPECT_EQ(phones[0].second[2]->contactNumber, "13612345678");
    EXPECT_EQ(phones[1].second[0]->contactNumber, "13900000000");

    const auto mails = CheckContanctsTel::indexOf(people, true);
    EXPECT_EQ(letters(mails), (std::vector<std::string>{"A", "Z"}));
    EXPECT_EQ(mails[1].second[0]->contactNumber, "zs@example.com");
}

TEST(ContactIndexTest, SearchMatchesDigitsInNumbersAndTextInNamesOrInitials) {
    const auto index = CheckContanctsTel::indexOf(
        {indexPerson("张", "三", {"13800000000"}), indexPerson("Smith", "Zoe", {"13912345678"})}, false);
    PersonContactList all;
    for (const auto& [letter, people] : index) all.insert(all.end(), people.begin(), people.end());
    const auto names = [&](const std::string& text) {
        std::vector<std::string> found;
        for (const auto& contact : CheckContanctsTel::searchContacts(text, all)) found.push_back(contact->personName);
        std::sort(found.begin(), found.end());
        return found;
    };
    EXPECT_EQ(names("1234"), (std::vector<std::string>{"Zoe Smith"}));
    EXPECT_EQ(names("138"), (std::vector<std::string>{"张三"}));
    EXPECT_EQ(names("ZOE"), (std::vector<std::string>{"Zoe Smith"}));
    EXPECT_EQ(names("zs"), (std::vector<std::string>{"Zoe Smith", "张三"}));
    EXPECT_EQ(names("三"), (std::vector<std::string>{"张三"}));
    EXPECT_TRUE(names("").empty());
    EXPECT_TRUE(names("x1").empty());
}

class ContactIndexAccessTest : public testsupport::ClockFixture {
protected:
    void TearDown() override {
        platform::AddressBook::shared().resetAuthorization();
        ClockFixture::TearDown();
    }
};

TEST_F(ContactIndexAccessTest, RefusedAccessGivesAnEmptyIndexOnTheMainQueue) {
    platform::AddressBook::shared().setAuthorizationStatus(platform::AddressBook::Denied);
    std::optional<ContactIndex> answer;
    CheckContanctsTel().readIdxContactsTelWithBlock([&](const ContactIndex& index) { answer = index; });
    EXPECT_FALSE(answer);   // never in the caller's turn
    ASSERT_TRUE(runMainUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->empty());
}

}  // namespace
