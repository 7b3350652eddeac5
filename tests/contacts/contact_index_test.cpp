// The contact index of the address book (entries from every text field, groups by the pinyin
// initial, the shared cached index), its search, the initial-letter table and the phone-number
// name lookup, on the platform address book with outside changes made as another application.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <thread>

#include "contacts/AddressBookManager.h"
#include "contacts/CheckContanctsTel.h"
#include "contacts/PinyinInitials.h"
#include "contacts_fixture.h"
#include "platform/device/address_book.h"
#include "platform/ui/alert_view.h"
#include "support/clock_fixture.h"
#include "support/hang_guard.h"

namespace {

// Builds address-book people in memory and checks what the index, the search and the number lookup
// make of them. The plain tests hand people straight to indexOf, reduce the result to text lines
// with shape or to one list with flat, and compare that with literals. The ContactCacheTest cases
// put people into the shared address book instead and read through static caches, so their fixture
// empties those caches before and after each test. A change to the book takes effect
// asynchronously there, so its result is polled for and not asserted at once.
platform::AddressBookPerson indexPerson(std::string last, std::string first, std::vector<std::string> phones,
                                        std::vector<std::string> emails = {}) {
    platform::AddressBookPerson person;
    person.lastName = std::move(last);
    person.firstName = std::move(first);
    for (auto& phone : phones) person.phones.push_back({platform::kAddressBookMobileLabel, std::move(phone)});
    for (auto& email : emails) person.emails.push_back({platform::kAddressBookHomeLabel, platform::Value(email)});
    return person;
}

// "KEY: name=number, ..." per group, in order.
std::vector<std::string> shape(const ContactIndex& index) {
    std::vector<std::string> groups;
    // Groups are taken in the index's own iteration order and are not sorted here, so a comparison
    // with a literal list checks the order of groups and of entries as well as their content.
    for (const auto& [key, people] : index) {
        std::string line = key + ":";
        for (const auto& person : people) line += " " + person->personName + "=" + person->contactNumber;
        groups.push_back(line);
    }
    return groups;
}

// Joins the groups in key order, keeping the order inside each group. Search results come back in
// this order within one kind of match, so expected lists in the search test depend on it.
PersonContactList flat(const ContactIndex& index) {
    PersonContactList all;
    for (const auto& [key, people] : index) all.insert(all.end(), people.begin(), people.end());
    return all;
}

TEST(ContactIndexTest, PhoneEntriesComeFromEveryFieldCleanedAndGroupedByInitial) {
    auto noted = indexPerson("Lee", "ann", {"138 1234 5678"});
    noted.note = "13912345678";
    noted.emails.push_back({platform::kAddressBookWorkLabel, platform::Value("13700000001")});
    auto nameless = indexPerson("", "", {"13700000000"});
    // The first person has five numbers and yields two entries. Hyphens and brackets are stripped,
    // while the number with +86, the one starting with 0 and the ten-digit one are dropped. The
    // +86 number is not merged as a duplicate: the last person's repeated number gives two
    // entries, so nothing is deduplicated. Spaces survive the cleaning, as the entry "138 1234
    // 5678" shows.
    const std::vector<platform::AddressBookPerson> people = {
        indexPerson("张", "三", {"138-1234-5678", "(138)12345679", "+8613812345678", "01234567890", "1381234567"}),
        noted,
        indexPerson("123", "", {"13600000000"}),
        nameless,
        indexPerson("", "#tag", {"13500000000"}),
        indexPerson("", "1abc", {"13400000000"}),          // a digit then letters: no key
        indexPerson("", "Émile", {"13300000000"}),         // an accented initial: no key
        indexPerson("", "あい", {"13300000001"}),          // a kana initial: no key
        indexPerson("王", "", {"13200000000", "13200000000"}),
    };
    // Fields are read in their order: the note before the mails, the mails before the phones.
    EXPECT_EQ(shape(CheckContanctsTel::indexOf(people, CheckContanctsTel::kTel)),
              (std::vector<std::string>{"#: 123=13600000000 =13700000000 #tag=13500000000",
                                        "L: Lee ann=13912345678 Lee ann=13700000001 Lee ann=138 1234 5678",
                                        "W: 王=13200000000 王=13200000000",
                                        "Z: 张三=13812345678 张三=13812345679"}));

    // Every entry of a person carries the person's image; entries of a person without one, none.
    auto pictured = indexPerson("Lee", "ann", {"13812345678", "13812345679"});
    ASSERT_TRUE(pictured.setImageData(platform::Data{1, 2, 3}));
    // All three entries fall under L and follow the order of the people passed in, so indexes 0
    // and 1 are the two numbers of the pictured person and index 2 belongs to the one without an
    // image.
    const auto entries = flat(CheckContanctsTel::indexOf({pictured, indexPerson("Lee", "bo", {"13812345670"})}, CheckContanctsTel::kTel));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0]->imgData, (platform::Data{1, 2, 3}));
    EXPECT_EQ(entries[1]->imgData, (platform::Data{1, 2, 3}));
    EXPECT_TRUE(entries[2]->imgData.empty());
}

TEST(ContactIndexTest, MailEntriesKeepTheAddressAsReadAndOnlyNonEmptyGroupsAreHandedOut) {
    auto person = indexPerson("Adams", "Ann", {"13800000000"}, {"first-name@mail-host.example.com", "Ann <ann@example.com>"});
    person.instantMessages.push_back(
        {"", platform::Value(platform::Dictionary{{platform::kAddressBookUsernameKey, platform::Value("im@example.com")},
                                                  {platform::kAddressBookServiceKey, platform::Value("Jabber")}})});
    EXPECT_EQ(shape(CheckContanctsTel::indexOf({person}, CheckContanctsTel::kEmail)),
              (std::vector<std::string>{"A: Adams Ann=first-name@mail-host.example.com Adams Ann=im@example.com"}));
    EXPECT_EQ(shape(CheckContanctsTel::indexOf({indexPerson("", "007", {"13800000000"})}, CheckContanctsTel::kTel)),
              (std::vector<std::string>{"#: 007=13800000000"}));
    // The only number is too short to be kept, so the person has no entry, group B never appears
    // and the whole index is empty.
    EXPECT_TRUE(CheckContanctsTel::indexOf({indexPerson("Bo", "", {"12"})}, CheckContanctsTel::kTel).empty());
}

TEST(ContactIndexTest, TheInitialTableHoldsOneReadingLetterPerCharacter) {
    const std::string table(kPinyinInitials, kPinyinInitialsCount);
    EXPECT_EQ(table.substr(0, 64), "ydkqsxnwzssxjbymgcczqpssqbycdscdqldylybssjgyqzjjfgcclzznwdwzjljp");
    EXPECT_EQ(table.back(), 'y');
    // A std::set iterates in sorted order without repeats, so the joined string is exactly the
    // alphabet the table uses. The letters i, u and v are absent because no pinyin syllable starts
    // with them.
    const std::set<char> letters(table.begin(), table.end());
    EXPECT_EQ(std::string(letters.begin(), letters.end()), "abcdefghjklmnopqrstwxyz");
    // Characters with several readings have one fixed letter, which need not be the one used in a
    // surname: 单 gives d although the surname is read Shan, and 仇 gives c although the surname is
    // read Qiu. Grouping and initial search both inherit this choice.
    const std::vector<std::pair<char16_t, char>> rows = {
        {u'一', 'y'}, {u'丁', 'd'}, {u'七', 'q'}, {u'万', 'w'}, {u'三', 's'}, {u'下', 'x'}, {u'中', 'z'},
        {u'张', 'z'}, {u'王', 'w'}, {u'李', 'l'}, {u'陈', 'c'}, {u'杨', 'y'}, {u'黄', 'h'}, {u'行', 'x'},
        {u'长', 'z'}, {u'重', 'z'}, {u'曾', 'c'}, {u'单', 'd'}, {u'解', 'j'}, {u'朴', 'p'}, {u'仇', 'c'},
        {u'区', 'q'}, {u'查', 'c'}, {u'乐', 'l'}, {u'沈', 's'}, {u'覃', 't'}, {u'尉', 'w'}};
    for (const auto& [unit, letter] : rows) EXPECT_EQ(CheckContanctsTel::getFirstChar(unit), letter) << int(unit);
    EXPECT_EQ(CheckContanctsTel::getFirstChar(u'q'), 'q');
    EXPECT_EQ(CheckContanctsTel::getFirstChar(u'7'), '7');
    EXPECT_EQ(CheckContanctsTel::initialsOf("张三 Li"), "zs Li");
    // Only the first 49 units take part.
    EXPECT_EQ(CheckContanctsTel::initialsOf(std::string(60, 'a')).size(), 49u);
}

// Empty parts are skipped before joining, so "Li", "", "Lei" gets one space and not two. A single
// Chinese part removes the spaces from the whole name, which is why "王" and "Anna" become "王Anna".
TEST(ContactIndexTest, NamePartsJoinWithASpaceOnlyWhenAllAreLatin) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"Li", "", "Lei"}, "Li Lei"},          // last, middle, first
        {{"Smith", "J.", "John"}, "Smith J. John"},
        {{"张", "", "三"}, "张三"},
        {{"欧阳", "", "娜娜"}, "欧阳娜娜"},
        {{"王", "", "Anna"}, "王Anna"},          // a Chinese part: written as one word
        {{"", "", "Lei"}, "Lei"},
        {{"Li", "", ""}, "Li"},
        {{"", "", ""}, ""},
    };
    for (const auto& [parts, expected] : cases)
        EXPECT_EQ(CheckContanctsTel::joinedName({parts[0], parts[1], parts[2]}), expected) << expected;
    platform::AddressBookPerson person = indexPerson("Li", "Lei", {});
    person.middleName = "M";
    EXPECT_EQ(CheckContanctsTel::personName(person), "Li M Lei");
}

TEST(ContactIndexTest, SearchMatchesNumbersNamesAndThenInitials) {
    // Flattened by key, the list runs Bob Zsolt (B), Ida (I), 李四 (L), 张三 (Z). The query "1234"
    // therefore finds Bob's 13912345678 before 李四's 13712340000.
    const auto all = flat(CheckContanctsTel::indexOf({indexPerson("张", "三", {"13800000000"}),
                                                      indexPerson("", "Bob Zsolt", {"13912345678"}),
                                                      indexPerson("李", "四", {"13712340000"}),
                                                      indexPerson("", "Ida ÉMILE Σ", {"13600000009"})},
                                                     CheckContanctsTel::kTel));
    const auto names = [&](const std::string& text) {
        std::vector<std::string> found;
        for (const auto& contact : CheckContanctsTel::searchContacts(text, all)) found.push_back(contact->personName);
        return found;
    };
    // Empty text matches nobody instead of everybody. A query has to match one form of the contact
    // as a whole: "z四" mixes an initial with a character, so neither the name 张三 or 李四 nor their
    // initials contain it.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"1234", {"Bob Zsolt", "李四"}},
        {"", {}},
        {"zs", {"Bob Zsolt", "张三"}},    // the name match first, then 张三 by its initials
        {"ZS", {"Bob Zsolt", "张三"}},
        {"三", {"张三"}},
        {"z四", {}},                       // names only hold it whole
        {"bob z", {"Bob Zsolt"}},
        {"x1", {}},
        {"émile", {"Ida ÉMILE Σ"}},       // case folded beyond ASCII
        {"MILE Σ", {"Ida ÉMILE Σ"}},
        {"e s", {}},                     // initials only of table and ASCII characters
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(names(text), expected) << text;
}

using contacts_fixture::ContactsEngineTest;

// Runs against the shared address book and the two static caches, the index's and the lookup's
// snapshot. Both outlive a test, so without the clearing on either side a test could be answered
// with the people of the one before it.
class ContactCacheTest : public ContactsEngineTest {
protected:
    void SetUp() override {
        ContactsEngineTest::SetUp();
        CheckContanctsTel::invalidateCaches();
        AddressBookManager::resetSnapshot();
    }
    void TearDown() override {
        CheckContanctsTel::invalidateCaches();
        AddressBookManager::resetSnapshot();
        ContactsEngineTest::TearDown();
    }
    // Reads on a background thread, as the pickers do.
    template <class F>
    static auto offMain(F read) {
        // The optional lets read return a type without a default constructor. It is filled before
        // join returns, so dereferencing it afterwards is free of a race. The calling thread is
        // blocked meanwhile, so read must not wait for work that this thread would have to do.
        std::optional<decltype(read())> result;
        std::thread([&] { result = read(); }).join();
        return *result;
    }
    // Until the condition holds, the address-book thread having had time to announce the change.
    static bool eventually(const std::function<bool()>& condition) { return testsupport::pollUntil(condition); }
};

TEST_F(ContactCacheTest, TheSameIndexComesBackUntilTheBookChangesOutside) {
    importPeople({indexPerson("张", "三", {"13800000000"}, {"zs@example.com"})});
    const auto phones = offMain([] { return CheckContanctsTel::_readIdxContacts(CheckContanctsTel::kTel); });
    const auto mails = offMain([] { return CheckContanctsTel::_readIdxContacts(CheckContanctsTel::kEmail); });
    EXPECT_EQ(shape(*phones), (std::vector<std::string>{"Z: 张三=13800000000"}));
    EXPECT_EQ(shape(*mails), (std::vector<std::string>{"Z: 张三=zs@example.com"}));
    // Compares the returned handles without dereferencing them, so it asks for the very same index
    // and not merely an equal one.
    EXPECT_EQ(offMain([] { return CheckContanctsTel::_readIdxContacts(CheckContanctsTel::kTel); }), phones);

    // Another application adds a person: the address-book thread announces it on its own thread.
    platform::AddressBook::shared().addPerson(indexPerson("李", "四", {"13900000000"}));
    // The announcement arrives on another thread, so an immediate read may still return the old
    // index. Polling ends when a different handle appears; only then is the content read and
    // compared.
    ASSERT_TRUE(eventually([&] { return CheckContanctsTel::_readIdxContacts(CheckContanctsTel::kTel) != phones; }));
    const auto again = offMain([] { return CheckContanctsTel::_readIdxContacts(CheckContanctsTel::kTel); });
    EXPECT_EQ(shape(*again), (std::vector<std::string>{"L: 李四=13900000000", "Z: 张三=13800000000"}));
    // Each kind hears the change on its own queue: the mail index follows in its own time.
    EXPECT_TRUE(eventually([&] { return CheckContanctsTel::_readIdxContacts(CheckContanctsTel::kEmail) != mails; }));
}

TEST_F(ContactCacheTest, TheBlockGetsTheIndexOnTheMainQueue) {
    importPeople({indexPerson("", "Bob", {"13800000000"})});
    std::optional<ContactIndex> answer;
    // The temporary object is destroyed at the end of this statement, before the block runs, so
    // the read must not depend on it staying alive. The captured answer is a local, which is why
    // the test waits for the block before moving on.
    CheckContanctsTel().readIdxContactsTelWithBlock([&](const ContactIndex& index) { answer = index; });
    EXPECT_FALSE(answer);   // never in the caller's turn
    ASSERT_TRUE(runMainUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(shape(*answer), (std::vector<std::string>{"B: Bob=13800000000"}));

    // The book still holds Bob and his index was just handed out, yet a refused access must give
    // an empty index and not the cached one. The block is still called, so a caller is never left
    // waiting.
    platform::AddressBook::shared().setAuthorizationStatus(platform::AddressBook::Denied);
    answer.reset();
    CheckContanctsTel().readIdxContactsTelWithBlock([&](const ContactIndex& index) { answer = index; });
    ASSERT_TRUE(runMainUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(answer->empty());
    // The refusal is told by the access request's own alert.
    const auto alerts = platform::ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    alerts[0]->dismissWithClickedButtonIndex(0, false);
}

TEST_F(ContactCacheTest, TheLookupAnswersExactNumbersOfTheLastPersonUntilTheBookChanges) {
    auto many = indexPerson("Many", "", {});
    // Numbers run from 15000001000 (i = 0) to 15000001100 (i = 100). The limit of 100 is counted
    // per person: three numbers come before these, so a limit over the whole book would already
    // have stopped at 15000001096.
    for (int i = 0; i < 101; ++i) many.phones.push_back({"", "1500000" + std::to_string(1000 + i)});
    importPeople({indexPerson("王", "五", {"138 1234-5678"}), indexPerson("赵", "六", {"13812345678"}),
                  indexPerson("", "", {"13600000000"}), many});
    const auto name = [](const std::string& number) {
        return offMain([&] { return AddressBookManager::nameForContactWithPhoneNumber(number); });
    };
    // The first person's "138 1234-5678" is stored without its separators and so collides with the
    // second person's number, and the later person wins. The number asked for is not cleaned, so
    // the spelling with separators finds nothing.
    EXPECT_EQ(name("13812345678"), "赵六");        // the later of two
    EXPECT_EQ(name("138 1234-5678"), std::nullopt);   // compared as given
    // An empty string means the number is known but its person has no name, while nullopt means
    // the number is unknown. Callers have to keep the two apart.
    EXPECT_EQ(name("13600000000"), "");
    EXPECT_EQ(name("15000001099"), "Many");          // the 100th
    EXPECT_EQ(name("15000001100"), std::nullopt);    // the 101st
    EXPECT_TRUE(AddressBookManager::photoForContactWithPhoneNumber("13600000000").isNull());

    platform::AddressBook::shared().addPerson(indexPerson("钱", "七", {"13700000000"}));
    EXPECT_TRUE(eventually([&] { return name("13700000000") == "钱七"; }));
}

}  // namespace
