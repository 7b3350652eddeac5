// The vCard layer and the person converter: export and import through the property table, labels
// both ways, dates, components, photos and the 2.1 and 3.0 syntaxes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "contacts/PersonVCardConverter.h"
#include "contacts/vcard/VObject.h"
#include "platform/foundation/date.h"
#include "support/time_zone_fixture.h"

namespace {

using platform::AddressBookPerson;

// Checks PersonVCardConverter in both directions, comparing exact card text on the way out and
// single fields on the way in. exportCard turns a person into text and importCard turns text back
// into a person, so a round trip is one call fed into the other, while lines cuts a card up for
// whole-card comparisons. The fixture pins the time zone because a birthday is a calendar day that
// becomes an instant. One test calls vcard::parse directly, and the last one hands exported cards
// to a Python parser as a second opinion on the format.
std::string exportCard(const AddressBookPerson& person, int version = 1) {
    std::string text;
    // The converter is bound to a text and a person and works on both in place, the same
    // constructor serving import, so a copy keeps the const argument out of its reach.
    AddressBookPerson copy = person;
    PersonVCardConverter converter(text, copy);
    // Version 1 produces a 3.0 card and version 0 a 2.1 card. EXPECT is used because ASSERT macros
    // need a function returning void.
    EXPECT_TRUE(converter.toVCard(version));
    return text;
}

// The second argument is the person the card is read into, so a test can start from a filled one
// and see which fields survive. It is taken by value, which leaves the caller's person unchanged.
// The result is empty when the converter rejects the card.
std::optional<AddressBookPerson> importCard(std::string text, AddressBookPerson person = {}) {
    PersonVCardConverter converter(text, person);
    if (!converter.fromVCard()) return std::nullopt;
    return person;
}

// Returns the pieces that end in CRLF. Text after the last CRLF is left out: "a\r\nb" gives just
// "a", so a card whose END line lacked its line break would come out one line short.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> found;
    std::size_t start = 0;
    // The step must move start before it searches again, because the new search begins at start;
    // the comma operator guarantees that order.
    for (auto end = text.find("\r\n"); end != std::string::npos; start = end + 2, end = text.find("\r\n", start))
        found.push_back(text.substr(start, end - start));
    return found;
}

class VCardConverterTest : public ::testing::Test {
protected:
    testsupport::ScopedTimeZone zone_{"Asia/Shanghai"};
};

// A person with no fields set shows the fixed frame of a card: N and FN are written even when
// empty, and the other properties are absent.
TEST_F(VCardConverterTest, APersonWithoutNamesExportsEmptyComponentsAndFourSpaces) {
    const auto card = lines(exportCard({}));
    ASSERT_EQ(card.size(), 5u);
    EXPECT_EQ(card[0], "BEGIN:VCARD");
    EXPECT_EQ(card[1], "VERSION:3.0");
    EXPECT_EQ(card[2], "N:;;;;");
    // FN joins five slots with four spaces and does not trim, so five empty slots leave four
    // spaces. With names set, the second slot is the first name and the third the last name, which
    // gives " Wei Chen  ".
    EXPECT_EQ(card[3], "FN:    ");
    EXPECT_EQ(card[4], "END:VCARD");
}

// The fields are filled in a different order from the expected lines, where NOTE and ORG come
// after EMAIL and TEL, so the order has to come from the converter.
TEST_F(VCardConverterTest, PropertiesComeInTableOrderWithMultiValuesReversed) {
    AddressBookPerson person;
    person.firstName = "Wei";
    person.lastName = "Chen";
    person.organization = "Velto";
    person.jobTitle = "Engineer";
    // Holds the four characters that need escaping in a 3.0 value: semicolon, comma, backslash and
    // newline. The newline becomes the two characters \n, which keeps the note on one line.
    person.note = "a; b, c\\d\nnext";
    person.phones = {{platform::kAddressBookMobileLabel, "138 0013 8000"}, {platform::kAddressBookHomeFAXLabel, "010-1"}};
    // The second address has an empty label and so is written without a TYPE parameter. Two
    // entries per list are the least that make the reversal visible.
    person.emails = {{platform::kAddressBookWorkLabel, platform::Value("w@velto.com")}, {"", platform::Value("plain@velto.com")}};
    const auto card = lines(exportCard(person));
    // ORG ends in a semicolon because an empty second component is still written after the
    // organisation.
    const std::vector<std::string> expected = {
        "BEGIN:VCARD", "VERSION:3.0", "N:Chen;Wei;;;", "FN: Wei Chen  ", "TITLE:Engineer",
        "EMAIL:plain@velto.com", "EMAIL;TYPE=WORK:w@velto.com",
        "TEL;TYPE=HOME;TYPE=FAX:010-1", "TEL;TYPE=CELL:138 0013 8000",
        "NOTE:a\\; b\\, c\\\\d\\nnext", "ORG:Velto;", "END:VCARD",
    };
    EXPECT_EQ(card, expected);
}

// Exports one labelled value per case, looks for its parameters, reads the card back and exports
// it once more.
TEST_F(VCardConverterTest, LabelsTravelBothWays) {
    struct Case {
        const char* property;
        std::string label;
        std::string typeText;       // as exported
        std::string importedLabel;  // after the way back
    };
    // Phones add VOICE to the home, work and main labels, and a custom label travels as its own
    // text. OTHER maps back to the built-in label for URL but stays the plain text "OTHER" for
    // EMAIL, hence the separate importedLabel column.
    const std::vector<Case> cases = {
        {"TEL", "main work", ";TYPE=WORK;TYPE=PREF", "main work"},
        {"TEL", platform::kAddressBookHomeLabel, ";TYPE=HOME;TYPE=VOICE", platform::kAddressBookHomeLabel},
        {"TEL", platform::kAddressBookWorkLabel, ";TYPE=WORK;TYPE=VOICE", platform::kAddressBookWorkLabel},
        {"TEL", platform::kAddressBookMainLabel, ";TYPE=PREF;TYPE=VOICE", platform::kAddressBookMainLabel},
        {"TEL", platform::kAddressBookWorkFAXLabel, ";TYPE=WORK;TYPE=FAX", platform::kAddressBookWorkFAXLabel},
        {"TEL", platform::kAddressBookPagerLabel, ";TYPE=PAGER", platform::kAddressBookPagerLabel},
        {"TEL", "Custom", ";TYPE=Custom", "Custom"},
        {"URL", platform::kAddressBookHomePageLabel, ";TYPE=HOMEPAGE", platform::kAddressBookHomePageLabel},
        {"URL", platform::kAddressBookOtherLabel, ";TYPE=OTHER", platform::kAddressBookOtherLabel},
        {"EMAIL", platform::kAddressBookOtherLabel, ";TYPE=OTHER", "OTHER"},
        {"EMAIL", platform::kAddressBookHomeLabel, ";TYPE=HOME", platform::kAddressBookHomeLabel},
    };
    for (const Case& c : cases) {
        AddressBookPerson person;
        const std::string value = std::string(c.property) == "TEL" ? "12345" : "x@velto.com";
        // Fills just the list that belongs to the property, so index 0 after import is the value
        // under test.
        if (std::string(c.property) == "TEL") person.phones = {{c.label, value}};
        else if (std::string(c.property) == "URL") person.urls = {{c.label, platform::Value(value)}};
        else person.emails = {{c.label, platform::Value(value)}};
        const std::string text = exportCard(person);
        // The search runs from the property name to the line break, so an extra parameter or a
        // changed value makes it fail.
        EXPECT_NE(text.find(std::string(c.property) + c.typeText + ":" + value + "\r\n"), std::string::npos) << c.label << "\n" << text;
        const auto back = importCard(text);
        ASSERT_TRUE(back) << c.label;
        std::string label;
        if (std::string(c.property) == "TEL") label = back->phones.at(0).label;
        else if (std::string(c.property) == "URL") label = back->urls.at(0).label;
        else label = back->emails.at(0).label;
        EXPECT_EQ(label, c.importedLabel) << c.label;
        // Holds for the e-mail case too: its label has changed from the built-in one to "OTHER",
        // yet both are written as TYPE=OTHER.
        EXPECT_EQ(exportCard(*back), text) << c.label;   // the same card again
    }
}

// Covers spellings that the exporter does not produce, so import does not depend on cards written
// by this program.
TEST_F(VCardConverterTest, ImportedPhoneTypesPickTheirLabels) {
    struct Case {
        std::string line;
        std::string label;
    };
    // Repeated TYPE parameters, a comma list and bare words all count as types. VOICE alone means
    // the main label, X-ABLabel takes the label from the text after the colon, and a phone without
    // types gets an empty label.
    const std::vector<Case> cases = {
        {"TEL;TYPE=WORK;TYPE=PREF:1", "main work"},
        {"TEL;TYPE=WORK,FAX:1", platform::kAddressBookWorkFAXLabel},
        {"TEL;HOME;FAX:1", platform::kAddressBookHomeFAXLabel},   // bare 2.1 parameters
        {"TEL;TYPE=IPHONE:1", platform::kAddressBookIPhoneLabel},
        {"TEL;TYPE=VOICE:1", platform::kAddressBookMainLabel},
        {"TEL;CELL:1", platform::kAddressBookMobileLabel},
        {"TEL;TYPE=X-ABLabel:555", "555"},
        {"TEL:1", ""},
    };
    for (const Case& c : cases) {
        const auto person = importCard("BEGIN:VCARD\r\nVERSION:3.0\r\n" + c.line + "\r\nEND:VCARD\r\n");
        ASSERT_TRUE(person) << c.line;
        // Stops the test before phones[0] is read, since indexing an empty vector is undefined.
        ASSERT_EQ(person->phones.size(), 1u) << c.line;
        EXPECT_EQ(person->phones[0].label, c.label) << c.line;
    }
}

// Import accepts a month and day without leading zeros, while export pads both to two digits.
TEST_F(VCardConverterTest, BirthdayReadsLooseNumbersAndWritesTwoDigits) {
    const auto person = importCard("BEGIN:VCARD\r\nVERSION:3.0\r\nBDAY:1980-2-3\r\nEND:VCARD\r\n");
    ASSERT_TRUE(person && person->birthday);
    // The components are taken in the pinned zone, and hour 0 shows that the birthday is stored as
    // the start of that day.
    const auto day = platform::Calendar().components(*person->birthday);
    EXPECT_EQ(day.year, 1980);
    EXPECT_EQ(day.month, 2);
    EXPECT_EQ(day.day, 3);
    EXPECT_EQ(day.hour, 0);
    EXPECT_NE(exportCard(*person).find("\r\nBDAY:1980-02-03\r\n"), std::string::npos);
    // An unreadable date leaves the birthday unset but does not fail the card. This card has no
    // VERSION line either and is still accepted.
    const auto loose = importCard("BEGIN:VCARD\r\nBDAY:sometime\r\nEND:VCARD\r\n");
    ASSERT_TRUE(loose);
    EXPECT_FALSE(loose->birthday);
}

// Property names are matched with their case: the lower-case tel line is skipped, so one phone
// remains, and it is 5678. FN does not fill the name fields either, as those come from N.
TEST_F(VCardConverterTest, ImportIgnoresUnknownAndLowerCaseProperties) {
    const auto person = importCard(
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Shown Name\r\ntel:1234\r\nX-UNKNOWN:x\r\nTEL:5678\r\nEND:VCARD\r\n");
    ASSERT_TRUE(person);
    ASSERT_EQ(person->phones.size(), 1u);
    EXPECT_EQ(person->phones[0].number, "5678");
    EXPECT_TRUE(person->firstName.empty());   // no N: no name fields
    EXPECT_TRUE(person->lastName.empty());
    EXPECT_FALSE(importCard("VERSION:3.0\r\nTEL:1\r\nEND:VCARD\r\n"));   // no BEGIN
    // Cut before END: what was read is kept.
    const auto cut = importCard("BEGIN:VCARD\r\nN:Li;Si;;;\r\nTEL:9");
    // The last line has neither a CRLF nor an END after it, and its phone is still read.
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->lastName, "Li");
    EXPECT_EQ(cut->phones.at(0).number, "9");
}

// An address is written by position, while a messaging account is written under a property name
// made from its service.
TEST_F(VCardConverterTest, AddressesAndMessagingFollowTheirRules) {
    AddressBookPerson person;
    // ADR has eight positions: three empty ones, city, state, postal code and two more empty ones,
    // which gives ;;;Beijing;BJ;100000;; in the text.
    person.addresses = {{platform::kAddressBookHomeLabel,
                         platform::Value(platform::Dictionary{{platform::kAddressBookCityKey, platform::Value("Beijing")},
                                                              {platform::kAddressBookStateKey, platform::Value("BJ")},
                                                              {platform::kAddressBookZIPKey, platform::Value("100000")}})}};
    // QQ has a property of its own, X-QQ, so the service name need not be in the value. OtherChat
    // has none, and the whole entry is dropped on export.
    person.instantMessages = {
        {platform::kAddressBookWorkLabel, platform::Value(platform::Dictionary{{platform::kAddressBookServiceKey, platform::Value("QQ")},
                                                                              {platform::kAddressBookUsernameKey, platform::Value("10001")}})},
        {platform::kAddressBookHomeLabel, platform::Value(platform::Dictionary{{platform::kAddressBookServiceKey, platform::Value("OtherChat")},
                                                                              {platform::kAddressBookUsernameKey, platform::Value("left-out")}})},
    };
    const std::string text = exportCard(person);
    EXPECT_NE(text.find("\r\nADR;TYPE=HOME:;;;Beijing;BJ;100000;;\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nX-QQ;TYPE=WORK:10001\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("left-out"), std::string::npos);
    const auto back = importCard(text);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->addresses.size(), 1u);
    const platform::Dictionary& address = back->addresses[0].value.dictionary();
    EXPECT_EQ(address.size(), 3u);   // city, region and postal code only
    EXPECT_EQ(address.at(platform::kAddressBookCityKey).toText(), "Beijing");
    // The entry that was not exported cannot return, so one account is left, with its service
    // rebuilt from the property name.
    ASSERT_EQ(back->instantMessages.size(), 1u);
    EXPECT_EQ(back->instantMessages[0].label, platform::kAddressBookWorkLabel);
    EXPECT_EQ(back->instantMessages[0].value.dictionary().at(platform::kAddressBookServiceKey).toText(), "QQ");
}

TEST_F(VCardConverterTest, NotesDecodeFromBothSyntaxes) {
    // The = at the end of the line is a soft break that joins the next line without adding
    // anything; the newline in the result comes from =0D=0A.
    const auto quoted = importCard(
        "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=E4=BD=A0=E5=A5=BD=0D=0A=\r\nline two\r\nEND:VCARD\r\n");
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->note, "你好\nline two");
    const auto escaped = importCard("BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:one\\ntwo\\, three\r\nEND:VCARD\r\n");
    ASSERT_TRUE(escaped);
    EXPECT_EQ(escaped->note, "one\ntwo, three");
    AddressBookPerson person;
    // A literal = has to be encoded as =3D in quoted-printable, or a reader would take it for the
    // start of an escape.
    person.note = "你好\n=";
    person.lastName = "a;b";
    const std::string text = exportCard(person, 0);
    EXPECT_NE(text.find("VERSION:2.1\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nNOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:=E4=BD=A0=E5=A5=BD=0D=0A=3D\r\n"), std::string::npos) << text;
    // A plain ASCII name is not quoted-printable, but its semicolon is still escaped; otherwise
    // "a;b" would read back as last name a and first name b.
    EXPECT_NE(text.find("\r\nN:a\\;b;;;;\r\n"), std::string::npos) << text;
    const auto back = importCard(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->note, person.note);
    EXPECT_EQ(back->lastName, "a;b");
    // A value that is not UTF-8 fails the whole card.
    EXPECT_FALSE(importCard("BEGIN:VCARD\r\nNOTE:\xC3\x28\r\nEND:VCARD\r\n"));
}

TEST_F(VCardConverterTest, PhotosPreferTheFullImageAndReplaceOnlyWhenGiven) {
    AddressBookPerson person;
    // The two images differ in length and content, so the exported text shows which one was
    // chosen.
    person.imageData = platform::Data(100, 0xAB);
    person.thumbnailData = platform::Data(10, 0x01);
    const std::string text3 = exportCard(person);
    // In 3.0 the picture stays on one line, however long.
    EXPECT_NE(text3.find("PHOTO;ENCODING=B:" + vcard::base64Encode(person.imageData) + "\r\n"), std::string::npos) << text3;
    const std::string text21 = exportCard(person, 0);
    // In 2.1 the property line ends right after the colon, and the data follows on lines that
    // start with a space.
    const auto at = text21.find("PHOTO;ENCODING=BASE64:\r\n ");
    ASSERT_NE(at, std::string::npos) << text21;
    const std::string encoded = vcard::base64Encode(person.imageData);   // 136 characters: two pieces
    // 100 bytes make 34 groups of four, so 136 characters, cut into 76 and 60. A blank line closes
    // the block.
    EXPECT_NE(text21.find(":\r\n " + encoded.substr(0, 76) + "\r\n " + encoded.substr(76) + "\r\n\r\n"), std::string::npos);

    AddressBookPerson keeper;
    keeper.imageData = platform::Data(5, 0x07);
    // The card has no PHOTO, so the picture already in the person stays. A merge into an existing
    // contact relies on this.
    const auto kept = importCard("BEGIN:VCARD\r\nN:A;B;;;\r\nEND:VCARD\r\n", keeper);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->imageData, keeper.imageData);
    const auto replaced = importCard(text21, keeper);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->imageData, person.imageData);
    // Bad picture data fails the whole card, unlike a bad date.
    EXPECT_FALSE(importCard("BEGIN:VCARD\r\nPHOTO;ENCODING=B:@@@\r\nEND:VCARD\r\n"));
}

// Tests the parser without the converter, on the syntax that lies below the property table.
TEST(VObjectTest, ParsesGroupsParametersAndFoldedLines) {
    const auto card = vcard::parse(
        "junk before\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nitem1.TEL;TYPE=\"WORK,PREF\";X-FLAG:123\r\nNOTE:long\r\n  folded\r\nEND:VCARD\r\nTEL:after");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->version, "3.0");
    // VERSION, TEL and NOTE: the version is also kept as an ordinary property, which puts TEL at
    // index 1. The text before BEGIN and the TEL after END are not counted.
    ASSERT_EQ(card->properties.size(), 3u);
    const vcard::VProperty& tel = card->properties[1];
    EXPECT_EQ(tel.group, "item1");
    EXPECT_EQ(tel.name, "TEL");
    // A quoted TYPE list is split at its comma, and a parameter without a value counts as a type
    // as well.
    EXPECT_TRUE(tel.isType("WORK"));
    EXPECT_TRUE(tel.isType("PREF"));
    EXPECT_TRUE(tel.isType("X-FLAG"));
    EXPECT_FALSE(tel.isType("HOME"));
    // Unfolding removes the line break and one space. The folded line starts with two, so one
    // remains between the words.
    EXPECT_EQ(card->properties[2].value, "long folded");
    // Whitespace is skipped while decoding, so QUJD gives ABC, but a character outside the
    // alphabet fails the whole text.
    EXPECT_EQ(vcard::base64Decode("QU JD\r\n"), std::vector<std::uint8_t>({'A', 'B', 'C'}));
    EXPECT_FALSE(vcard::base64Decode("QU*D"));
}

}  // namespace

namespace {

// Runs Debian's vobject over the file; its printout, or none when it is not installed.
std::optional<std::string> readWithVobject(const std::string& path) {
    // Prints one line per value and checks that optional properties are present first, so a bare
    // card prints just its FN and N line.
    const std::string script =
        "import sys, vobject\n"
        "for card in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()):\n"
        "    print('FN=[%s] N=[%s|%s]' % (card.fn.value, card.n.value.family, card.n.value.given))\n"
        "    for tel in card.contents.get('tel', []): print('TEL %s %s' % (tel.value, ','.join(tel.params.get('TYPE', []))))\n"
        "    if 'note' in card.contents: print('NOTE=[%s]' % card.note.value)\n"
        "    if 'adr' in card.contents: print('ADR city=%s code=%s' % (card.adr.value.city, card.adr.value.code))\n"
        "    if 'photo' in card.contents: print('PHOTO %d' % len(card.photo.value))\n";
    // The script travels in an environment variable, so its quotes and newlines need no shell
    // escaping. Error output is merged in, so a parser failure shows up in the comparison.
    const std::string command = "/usr/bin/python3 -c \"$CV_VOBJECT_SCRIPT\" " + path + " 2>&1";
    ::setenv("CV_VOBJECT_SCRIPT", script.c_str(), 1);
    // The import is tried on its own first, to tell a missing module, which skips the test, from a
    // card that cannot be parsed, which must fail it.
    if (std::system("/usr/bin/python3 -c 'import vobject' >/dev/null 2>&1") != 0) return std::nullopt;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    // fgets returns at most 511 characters at a time, so longer lines arrive in pieces and are
    // joined here.
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
    return out;
}

// Guards against the exporter and importer sharing the same mistake, which a round trip would not
// reveal.
TEST_F(VCardConverterTest, ExportedCardsReadBackWithAnOutsideParser) {
    AddressBookPerson first;
    first.firstName = "三";
    first.lastName = "张";
    first.note = "line one\nline two; with, marks\\";
    first.phones = {{"main work", "010-1"}, {platform::kAddressBookMobileLabel, "138 0013 8000"}};
    first.addresses = {{platform::kAddressBookWorkLabel,
                        platform::Value(platform::Dictionary{{platform::kAddressBookCityKey, platform::Value("Beijing")},
                                                             {platform::kAddressBookZIPKey, platform::Value("100000")}})}};
    first.imageData = platform::Data(200, 0x5A);
    // Two cards back to back, one full and one empty, also check that a card ends cleanly enough
    // for the next to begin.
    const std::string text = exportCard(first) + exportCard({});
    const std::string path = ::testing::TempDir() + "/cards.vcf";
    {
        // Binary mode writes the CRLF line ends exactly as exported.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(file);
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    const auto read = readWithVobject(path);
    if (!read) GTEST_SKIP() << "python3-vobject is not installed";
    // The phones come in reverse order, as on export. The photo is compared by its decoded length,
    // 200 bytes.
    EXPECT_EQ(*read,
              "FN=[ 三 张  ] N=[张|三]\n"
              "TEL 138 0013 8000 CELL\n"
              "TEL 010-1 WORK,PREF\n"
              "NOTE=[line one\nline two; with, marks\\]\n"
              "ADR city=Beijing code=100000\n"
              "PHOTO 200\n"
              "FN=[    ] N=[|]\n");
}

}  // namespace
