// One address-book person to one vCard and back, driven by a fixed table that pairs vCard
// properties with address-book properties. Used on the address-book thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "contacts/vcard/VObject.h"
#include "platform/device/address_book.h"

class PersonVCardConverter {
public:
    struct Row;

    // Reads or fills `person`; export appends to `text`, import reads it.
    PersonVCardConverter(std::string& text, platform::AddressBookPerson& person);
    // Export only: reads `person`, appends to `text`; fromVCard() fails.
    PersonVCardConverter(std::string& text, const platform::AddressBookPerson& person);

    // Flag 1 writes vCard 3.0, 0 vCard 2.1; false (nothing appended) when a value cannot be converted.
    bool toVCard(int version);
    // Parses the text and writes the card into the person; false when the text has no BEGIN line, a
    // value is not UTF-8 or an old value cannot be removed.
    bool fromVCard();

    // What the last failure could not convert ("Error allocating value", ...); empty without one.
    const std::string& failure() const { return failure_; }

    // The table, in order (29 rows).
    static const std::vector<Row>& table();

    using Exporter = bool (PersonVCardConverter::*)(const Row&, const platform::AddressBookValue&);
    using Importer = bool (PersonVCardConverter::*)(const Row&, const vcard::VProperty&);
    struct Row {
        const char* vcardName;   // "" for rows that only feed a composite property
        const char* abName;      // the address-book property's name, or null
        Importer importer;       // null: the default
        Exporter exporter;       // null: the default
        int integer;             // component index or multi-value kind; -1 when unused
        platform::AddressBookMultiValue::Type type;
        const char* constant;    // a label or a messaging service, or null
    };

private:
    bool fail(const char* what);
    platform::AddressBookMultiValue& slot(const Row& row);

    // Export handlers.
    bool exportDefault(const Row& row, const platform::AddressBookValue& value);
    bool exportComponent(const Row& row, const platform::AddressBookValue& value);
    bool exportDate(const Row& row, const platform::AddressBookValue& value);
    bool exportMulti(const Row& row, const platform::AddressBookValue& value);
    bool exportMessaging(const Row& row, const platform::AddressBookValue& value);
    // Import handlers.
    bool importDefault(const Row& row, const vcard::VProperty& property);
    bool importName(const Row& row, const vcard::VProperty& property);
    bool importOrganization(const Row& row, const vcard::VProperty& property);
    bool importDate(const Row& row, const vcard::VProperty& property);
    bool importMulti(const Row& row, const vcard::VProperty& property);
    bool importMessaging(const Row& row, const vcard::VProperty& property);
    bool importRelated(const Row& row, const vcard::VProperty& property);

    std::array<std::string, 7> components_{};
    std::string& text_;
    const platform::AddressBookPerson& source_;
    platform::AddressBookPerson* target_;   // null for an export-only converter
    vcard::VObject card_;
    std::array<std::optional<platform::AddressBookMultiValue>, 6> slots_{};
    std::string failure_;
};

// The bridge the address-book thread converts people through.
class vCardABPerson {
public:
    void setABAddressBookRef(std::shared_ptr<platform::AddressBookHandle> handle) { addressBook_ = std::move(handle); }
    // The person as vCard 3.0 text; none when the conversion fails.
    std::optional<std::string> ABPerson2vCardPerson(const platform::AddressBookPerson& person);
    // The bytes up to the first zero byte are a card: a new person made from it is added to the
    // handle (not saved); false when the card does not convert or the handle refuses the person.
    bool vCard2ABPersonData(const std::vector<std::uint8_t>& data);

private:
    std::shared_ptr<platform::AddressBookHandle> addressBook_;
};
