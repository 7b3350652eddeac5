// The XML form of a contact card: what is written for a person, and what reading it back restores.
#include <gtest/gtest.h>

#include "contacts/XmlvCard.h"
#include "contacts_fixture.h"
#include "platform/device/address_book.h"
#include "platform/foundation/xml.h"

namespace {

// The item written for the person, as XML text.
std::string written(const platform::AddressBookPerson& person) {
    // The item needs a parent element to be attached to, so an empty document with a root is made
    // for each call.
    auto document = platform::XmlDocument::create("root");
    auto root = document->root();
    EXPECT_TRUE(CreateXmlvCard().createvCardXml(&*root, &person));
    // A document that cannot be serialized gives an empty text, in which the searches for expected
    // elements then fail.
    return document->serialize().value_or("");
}

// Wraps key and value pairs as a Value, since addresses and messaging accounts hold a dictionary
// as their value.
platform::Value dictionary(std::initializer_list<platform::Dictionary::Entry> entries) {
    return platform::Value(platform::Dictionary(entries));
}

TEST(XmlvCardTest, APersonWithOnlyAFirstNameWritesItsNameAndTheAlwaysPresentContainers) {
    platform::AddressBookPerson person;
    person.id = 42;
    person.firstName = "Ann";
    const std::string xml = written(person);
    // The expected text is one unbroken piece, which also proves that nothing else is written
    // between these elements: no TEL, NOTE or PHOTO, and no lastname inside N. ADR, X-IM and
    // X-DATE appear even when empty.
    EXPECT_NE(xml.find("<Descriptio id=\"42\"><FN>Ann</FN><N><firstname>Ann</firstname></N><ADR/><X-IM/><X-DATE/></Descriptio>"),
              std::string::npos)
        << xml;
    auto document = platform::XmlDocument::create("root");
    auto root = document->root();
    // Without a person or without a parent the writer reports failure. The check below shows that
    // the refused person left no half-written item under the root.
    EXPECT_FALSE(CreateXmlvCard().createvCardXml(&*root, nullptr));
    EXPECT_FALSE(CreateXmlvCard().createvCardXml(nullptr, &person));
    EXPECT_TRUE(root->children().empty());
}

TEST(XmlvCardTest, WrittenFieldsReadBackWithTheirLabelsAndDates) {
    platform::AddressBookPerson person;
    person.firstName = "三";
    person.lastName = "张";
    person.middleName = "M";
    person.nickname = "Sam";
    person.organization = "Velto";
    // The number is 7305 whole days in seconds since 1970, so it is midnight in UTC, and the
    // written text carries the +0000 offset.
    person.birthday = platform::Date{631152000.0};
    // One built-in label and one free text: the first is written as the word Mobile and must be
    // mapped back, the second passes through unchanged.
    person.phones = {{platform::kAddressBookMobileLabel, "13800000000"}, {"Cottage", "01012345678"}};
    person.emails = {{platform::kAddressBookWorkLabel, platform::Value("zs@example.com")}};
    person.addresses = {{platform::kAddressBookHomeLabel,
                         dictionary({{platform::kAddressBookCountryKey, platform::Value("China")},
                                     {platform::kAddressBookCityKey, platform::Value("Beijing")},
                                     {platform::kAddressBookStateKey, platform::Value("BJ")},
                                     {platform::kAddressBookStreetKey, platform::Value("1 Road")},
                                     {platform::kAddressBookZIPKey, platform::Value("100000")},
                                     {kABPersonAddressCountryCodeKey, platform::Value("cn")}})}};
    // An empty label has to survive the round trip as empty, without turning into a default one.
    person.instantMessages = {{"", dictionary({{platform::kAddressBookUsernameKey, platform::Value("zs")},
                                                {platform::kAddressBookServiceKey, platform::Value("QQ")}})}};
    const std::string xml = written(person);
    // FN is first, last and middle name run together without separators: 三, 张 and M give 三张M.
    EXPECT_NE(xml.find("<FN>三张M</FN>"), std::string::npos) << xml;
    // The list and its entries share the element name TEL, so a reader has to go by depth to tell
    // the container from a phone.
    EXPECT_NE(xml.find("<TEL><TEL><value>13800000000</value><type>Mobile</type></TEL>"
                       "<TEL><value>01012345678</value><type>Cottage</type></TEL></TEL>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<country>China</country><city>Beijing</city><state>BJ</state><street>1 Road</street>"
                       "<zip>100000</zip><countrycode>cn</countrycode><type>Home</type>"),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<BDAY>1990-01-01 00:00:00 +0000</BDAY>"), std::string::npos) << xml;
    // An empty URL list writes no container, unlike ADR, X-IM and X-DATE.
    EXPECT_EQ(xml.find("<URL>"), std::string::npos);

    const auto back = PareseXmlvCard().personFromXml(xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->firstName, "三");
    EXPECT_EQ(back->lastName, "张");
    EXPECT_EQ(back->middleName, "M");
    EXPECT_EQ(back->nickname, "Sam");
    EXPECT_EQ(back->organization, "Velto");
    EXPECT_EQ(back->birthday, person.birthday);
    // The count is asserted first because the next lines index into the list.
    ASSERT_EQ(back->phones.size(), 2u);
    EXPECT_EQ(back->phones[0].label, platform::kAddressBookMobileLabel);
    EXPECT_EQ(back->phones[1].label, "Cottage");
    EXPECT_EQ(back->emails, person.emails);
    ASSERT_EQ(back->addresses.size(), 1u);
    EXPECT_EQ(back->addresses[0].label, platform::kAddressBookHomeLabel);
    const auto* address = back->addresses[0].value.asDictionary();
    ASSERT_TRUE(address);
    EXPECT_EQ(address->size(), 5u);   // the country code is not read
    EXPECT_FALSE(address->contains(kABPersonAddressCountryCodeKey));
    // Compares label, user name and service in one go.
    EXPECT_EQ(back->instantMessages, person.instantMessages);
}

TEST(XmlvCardTest, LaterItemsWinAndPhotosAndBadDatesAreReadLeniently) {
    // Both items are read into one person. The second replaces the first name with B, while the
    // last name and the note, which it does not mention, stay from the first. FN is not used for
    // the name fields.
    const std::string xml =
        "<root><Descriptio id=\"1\"><FN>ignored</FN><N><firstname>A</firstname><lastname>One</lastname></N>"
        "<TEL><TEL><value>13800000000</value></TEL></TEL><NOTE>first</NOTE></Descriptio>"
        "<Descriptio id=\"2\"><N><firstname>B</firstname></N><TEL></TEL><BDAY>not a date</BDAY>"
        "<PHOTO>iVBO\nRw==</PHOTO><Other>x</Other></Descriptio></root>";
    const auto person = PareseXmlvCard().personFromXml(xml);
    ASSERT_TRUE(person);
    EXPECT_EQ(person->firstName, "B");
    EXPECT_EQ(person->lastName, "One");
    EXPECT_EQ(person->note, "first");
    ASSERT_EQ(person->phones.size(), 1u);   // an empty container leaves the list
    // An unreadable date is dropped without failing the card.
    EXPECT_FALSE(person->birthday);
    // The line break inside the base64 text is skipped: iVBO gives the first three bytes and Rw==
    // the fourth.
    EXPECT_EQ(person->copyImageData(1), (platform::Data{0x89, 0x50, 0x4E, 0x47}));
    // Leniency ends at the XML itself: text that is not well formed gives no person at all.
    EXPECT_FALSE(PareseXmlvCard().personFromXml("<root><Descriptio>"));
}

using contacts_fixture::ContactsEngineTest;

TEST_F(ContactsEngineTest, AReadCardIsAddedToTheSessionAndAnUnreadableOneAddsNothing) {
    // Unlike personFromXml, this call adds the person to the address-book thread's handle.
    EXPECT_TRUE(PareseXmlvCard().parseXmlvCardData(
        "<root><Descriptio id=\"7\"><N><firstname>Ann</firstname></N></Descriptio></root>"));
    EXPECT_FALSE(PareseXmlvCard().parseXmlvCardData("<root><Descriptio"));
    // Reads through that same handle, because a person who is not saved yet is visible there and
    // not in the stored book. A count of one also shows that the unreadable card added nobody.
    const auto people = handlePeople();
    ASSERT_EQ(people.size(), 1u);
    EXPECT_EQ(people[0].firstName, "Ann");
    EXPECT_EQ(platform::AddressBook::shared().storedCount(), 0u);   // not saved
}

}  // namespace
