// The XML form of a contact card: an item element "Descriptio" (attribute "id", the record id) whose
// children carry the vCard properties ("FN", "N", "TEL", "ADR", "X-IM", ...) as child elements.
// CreateXmlvCard writes a person under a parent element; PareseXmlvCard reads a document of such
// items into one new person and adds it to the address-book session (not saved). Caller's thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/value.h"

namespace platform {
struct AddressBookPerson;
struct AddressBookLabeledValue;
class XmlNode;
}

class CreateXmlvCard {
public:
    // False, writing nothing, without a parent or a person; otherwise appends the item. True.
    bool createvCardXml(platform::XmlNode* parent, const platform::AddressBookPerson* person) const;

    // The "type" text of a label: the platform's generic labels shortened ("Mobile"), others as they are.
    static std::string typeOfLabel(std::string_view label);
    // "yyyy-MM-dd HH:mm:ss +0000" in UTC.
    static std::string dateText(platform::Date date);

private:
    void AddName2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const;
    void AddTitle2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const;
    void AddOrg2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const;
    void AddvCardXmlWith(std::string_view name, const std::vector<std::pair<std::string, std::string>>& valuesAndLabels,
                         platform::XmlNode& element) const;
    void AddAdr2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const;
    void AddBday2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const;
    void AddNote2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const;
    void AddXIm2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const;
    void AddPhonetic2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const;
    void AddXDate2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const;
    void AddImage2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const;
    void addLabel(std::string_view label, platform::XmlNode& element) const;
};

class PareseXmlvCard {
public:
    // Reads every item under the root into one new person and adds it to the session of
    // ABContactsManager; its answer. A document that does not parse adds nothing: false.
    bool parseXmlvCardData(std::string_view bytes) const;
    // The person the items describe; none for a document that does not parse.
    std::optional<platform::AddressBookPerson> personFromXml(std::string_view bytes) const;

    // The address-book label of a "type" text (the reverse of CreateXmlvCard::typeOfLabel).
    static std::string labelOfType(std::string_view type);
    // The date, or none; the pattern "HH:mm:ss" when none is given.
    static std::optional<platform::Date> dateFromString(std::string_view text, std::string_view format);

private:
    void parseDescription(const platform::XmlNode& item, platform::AddressBookPerson& person) const;
    void parseN(const platform::XmlNode& element, platform::AddressBookPerson& person) const;
    void parseOrg(const platform::XmlNode& element, platform::AddressBookPerson& person) const;
    void parseBday(const platform::XmlNode& element, platform::AddressBookPerson& person) const;
    void parsePhoto(const platform::XmlNode& element, platform::AddressBookPerson& person) const;
    std::vector<platform::AddressBookLabeledValue> parsevCard(const platform::XmlNode& element) const;
    std::vector<platform::AddressBookLabeledValue> parseAdr(const platform::XmlNode& element) const;
    std::vector<platform::AddressBookLabeledValue> parseX_IM(const platform::XmlNode& element) const;
    std::vector<platform::AddressBookLabeledValue> parseX_DATE(const platform::XmlNode& element) const;
};
