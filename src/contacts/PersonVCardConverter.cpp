/*
 * Converts one address-book person to vCard text and back, guided by a table whose rows tie a
 * vCard name to an address-book property and to import and export methods. Export walks the table
 * and fills card_, while the parts of the name and organization wait in components_ until they can
 * be joined. Import walks the card's properties instead, finds the row for each and sets the
 * person's values; repeatable entries gather in slots_ and are set together at the end. A step
 * that fails notes its reason through fail() and ends the conversion with false. vCardABPerson
 * wraps both directions for callers that hold a person or raw bytes.
 */
#include "contacts/PersonVCardConverter.h"

#include <cstdio>
#include <map>
#include <string_view>

#include "platform/foundation/date.h"

namespace {

using platform::AddressBookMultiValue;
using platform::AddressBookProperty;
using platform::AddressBookValue;
using C = PersonVCardConverter;
using MultiType = AddressBookMultiValue::Type;
constexpr char kSeparator = vcard::kComponentSeparator;
// Label for a phone that is both WORK and PREF. exportTypes() and importLabel() both use it, so
// such a phone keeps its label through a backup and a restore.
constexpr const char* kMainWorkLabel = "main work";

// Multi-value kinds: URL, e-mail, phone, related names, address, messaging.
constexpr AddressBookProperty kKindProperties[6] = {
    AddressBookProperty::URL, AddressBookProperty::Email, AddressBookProperty::Phone,
    AddressBookProperty::RelatedNames, AddressBookProperty::Address, AddressBookProperty::InstantMessage,
};
// These values index both kKindProperties and slots_, so they have to follow the order of that
// array: kPhone is 2, and entry 2 there is Phone.
enum Kind { kURL = 0, kEmail = 1, kPhone = 2, kRelated = 3, kAddress = 4, kMessaging = 5 };

// The address-book property of each row of the table, resolved once.
const std::vector<AddressBookProperty>& rowProperties() {
    static const std::vector<AddressBookProperty> properties = [] {
        // Every address-book name used in the table needs an entry here, because at() throws for a
        // name it does not find.
        const std::map<std::string, AddressBookProperty> ids = {
            {"kABPersonFirstNameProperty", AddressBookProperty::FirstName},
            {"kABPersonLastNameProperty", AddressBookProperty::LastName},
            {"kABPersonMiddleNameProperty", AddressBookProperty::MiddleName},
            {"kABPersonPrefixProperty", AddressBookProperty::Prefix},
            {"kABPersonSuffixProperty", AddressBookProperty::Suffix},
            {"kABPersonBirthdayProperty", AddressBookProperty::Birthday},
            {"kABPersonOrganizationProperty", AddressBookProperty::Organization},
            {"kABPersonDepartmentProperty", AddressBookProperty::Department},
            {"kABPersonJobTitleProperty", AddressBookProperty::JobTitle},
            {"kABPersonURLProperty", AddressBookProperty::URL},
            {"kABPersonEmailProperty", AddressBookProperty::Email},
            {"kABPersonAddressProperty", AddressBookProperty::Address},
            {"kABPersonPhoneProperty", AddressBookProperty::Phone},
            {"kABPersonInstantMessageProperty", AddressBookProperty::InstantMessage},
            {"kABPersonNoteProperty", AddressBookProperty::Note},
            {"kABPersonNicknameProperty", AddressBookProperty::Nickname},
            {"kABPersonFirstNamePhoneticProperty", AddressBookProperty::FirstNamePhonetic},
            {"kABPersonLastNamePhoneticProperty", AddressBookProperty::LastNamePhonetic},
            {"kABPersonRelatedNamesProperty", AddressBookProperty::RelatedNames},
        };
        std::vector<AddressBookProperty> resolved;
        for (const auto& row : PersonVCardConverter::table()) {
            // A row without an address-book name still gets a placeholder. Leaving it out would
            // shift the rows after it and break the lookup by position in propertyOf().
            resolved.push_back(row.abName ? ids.at(row.abName) : AddressBookProperty{});
        }
        return resolved;
    }();
    return properties;
}

// The property of a row with an address-book name.
AddressBookProperty propertyOf(const PersonVCardConverter::Row& row) {
    // The row's position comes from its address, so the argument must be a reference into table()
    // itself; a copy of a row would give a meaningless index.
    return rowProperties()[static_cast<std::size_t>(&row - PersonVCardConverter::table().data())];
}

// Reads the length of each character from its first byte and then checks that the following bytes
// are continuation bytes. E4 BD A0 has a first byte that asks for 2 more; both begin with the bits
// 10, so the scan moves on by 3.
bool validUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // 9 stands for a byte that cannot begin a character: a continuation byte, C0, C1, or F5
        // and above.
        const std::size_t extra = c < 0x80 ? 0 : (c >= 0xC2 && c <= 0xDF) ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c >= 0xF0 && c <= 0xF4) ? 3 : 9;
        // Text that ends in the middle of a character is refused here, before the bytes past its
        // end could be read.
        if (extra == 9 || i + extra >= text.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
        i += extra + 1;
    }
    return true;
}

// Empty parts are kept, because a part's position tells what it means. The result has at least one
// part even for an empty value, which importOrganization() depends on.
std::vector<std::string> splitComponents(const std::string& value) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : value) {
        if (c == kSeparator) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// The TYPE values written for a label, by multi-value kind.
std::vector<std::string> exportTypes(int kind, const std::string& label) {
    using namespace platform;
    // An entry without a label is written without a TYPE.
    if (label.empty()) return {};
    // Home and work phones also carry VOICE, while their fax counterparts carry FAX in its place.
    if (label == kAddressBookHomeLabel) return kind == kPhone ? std::vector<std::string>{"HOME", "VOICE"} : std::vector<std::string>{"HOME"};
    if (label == kAddressBookWorkLabel) return kind == kPhone ? std::vector<std::string>{"WORK", "VOICE"} : std::vector<std::string>{"WORK"};
    if (label == kAddressBookOtherLabel && (kind == kURL || kind == kEmail)) return {"OTHER"};
    if (label == kAddressBookHomePageLabel && kind == kURL) return {"HOMEPAGE"};
    if (kind == kPhone) {
        if (label == kMainWorkLabel) return {"WORK", "PREF"};
        if (label == kAddressBookMobileLabel) return {"CELL"};
        if (label == kAddressBookMainLabel) return {"PREF", "VOICE"};
        if (label == kAddressBookHomeFAXLabel) return {"HOME", "FAX"};
        if (label == kAddressBookWorkFAXLabel) return {"WORK", "FAX"};
        if (label == kAddressBookPagerLabel) return {"PAGER"};
    }
    // A label with no standard type is written as the TYPE itself, and importLabel() takes it back
    // through firstTypeText().
    return {label};
}

std::string firstTypeText(const vcard::VProperty& property) {
    const auto types = property.typeValues();
    return types.empty() ? std::string() : types.front();
}

// The label an imported entry gets, by multi-value kind.
std::string importLabel(int kind, const vcard::VProperty& property) {
    using namespace platform;
    if (kind == kURL) {
        // The order of the tests decides when an entry has several types: one marked both WORK and
        // HOME becomes a work entry.
        if (property.isType("WORK")) return kAddressBookWorkLabel;
        if (property.isType("HOME")) return kAddressBookHomeLabel;
        if (property.isType("HOMEPAGE")) return kAddressBookHomePageLabel;
        if (property.isType("OTHER")) return kAddressBookOtherLabel;
        return firstTypeText(property);
    }
    if (kind == kEmail || kind == kAddress) {
        if (property.isType("WORK")) return kAddressBookWorkLabel;
        if (property.isType("HOME")) return kAddressBookHomeLabel;
        return firstTypeText(property);
    }
    // Phones.
    if (property.isType("WORK")) {
        // WORK alone does not settle the label, so its companions are looked at, FAX before PREF:
        // WORK with FAX is the work fax, WORK with PREF the main work phone, and WORK with VOICE a
        // plain work phone.
        if (property.isType("FAX")) return kAddressBookWorkFAXLabel;
        if (property.isType("PREF")) return kMainWorkLabel;
        return kAddressBookWorkLabel;
    }
    if (property.isType("HOME")) return property.isType("FAX") ? kAddressBookHomeFAXLabel : kAddressBookHomeLabel;
    if (property.isType("IPHONE")) return kAddressBookIPhoneLabel;
    // Tested only after WORK and HOME, since their exported forms carry VOICE or PREF too. HOME
    // with VOICE has already become a home phone, while PREF with VOICE becomes the main one.
    if (property.isType("MAIN") || property.isType("PREF") || property.isType("VOICE")) return kAddressBookMainLabel;
    if (property.isType("PAGER")) return kAddressBookPagerLabel;
    if (property.isType("CELL")) return kAddressBookMobileLabel;
    if (property.isType("X-ABLabel")) return property.value;
    return firstTypeText(property);
}

}  // namespace

// The rows serve both directions. An empty vCard name makes a row export-only and a null
// address-book name makes it import-only, which is how N and ORG are split from the fields they
// are built of. A null importer or exporter stands for importDefault() or exportDefault().
const std::vector<C::Row>& PersonVCardConverter::table() {
    using namespace platform;
    // The integer means different things by method: for exportComponent() it is a place in
    // components_, as with 2 for the last name, and for the multi-value importers and
    // exportMulti() it is a Kind. Export follows the order of the rows, so moving one moves its
    // property in the card.
    static const std::vector<Row> rows = {
        {"", "kABPersonFirstNameProperty", nullptr, &C::exportComponent, 0, MultiType::String, nullptr},
        {"", "kABPersonLastNameProperty", nullptr, &C::exportComponent, 2, MultiType::String, nullptr},
        {"", "kABPersonMiddleNameProperty", nullptr, &C::exportComponent, 1, MultiType::String, nullptr},
        {"", "kABPersonPrefixProperty", nullptr, &C::exportComponent, 3, MultiType::String, nullptr},
        {"", "kABPersonSuffixProperty", nullptr, &C::exportComponent, 4, MultiType::String, nullptr},
        {"N", nullptr, &C::importName, nullptr, -1, MultiType::String, nullptr},
        {"BDAY", "kABPersonBirthdayProperty", &C::importDate, &C::exportDate, -1, MultiType::String, nullptr},
        {"", "kABPersonOrganizationProperty", nullptr, &C::exportComponent, 5, MultiType::String, nullptr},
        {"", "kABPersonDepartmentProperty", nullptr, &C::exportComponent, 6, MultiType::String, nullptr},
        {"ORG", nullptr, &C::importOrganization, nullptr, -1, MultiType::String, nullptr},
        {"TITLE", "kABPersonJobTitleProperty", nullptr, nullptr, -1, MultiType::String, nullptr},
        {"URL", "kABPersonURLProperty", &C::importMulti, &C::exportMulti, kURL, MultiType::MultiString, nullptr},
        {"EMAIL", "kABPersonEmailProperty", &C::importMulti, &C::exportMulti, kEmail, MultiType::MultiString, nullptr},
        {"ADR", "kABPersonAddressProperty", &C::importMulti, &C::exportMulti, kAddress, MultiType::MultiDictionary, nullptr},
        {"TEL", "kABPersonPhoneProperty", &C::importMulti, &C::exportMulti, kPhone, MultiType::MultiString, nullptr},
        {"", "kABPersonInstantMessageProperty", nullptr, &C::exportMessaging, -1, MultiType::String, nullptr},
        {"X-AIM", nullptr, &C::importMessaging, nullptr, kMessaging, MultiType::MultiDictionary, kAddressBookServiceAIM},
        {"X-JABBER", nullptr, &C::importMessaging, nullptr, kMessaging, MultiType::MultiDictionary, kAddressBookServiceJabber},
        {"X-MSN", nullptr, &C::importMessaging, nullptr, kMessaging, MultiType::MultiDictionary, kAddressBookServiceMSN},
        {"X-YAHOO", nullptr, &C::importMessaging, nullptr, kMessaging, MultiType::MultiDictionary, kAddressBookServiceYahoo},
        {"X-ICQ", nullptr, &C::importMessaging, nullptr, kMessaging, MultiType::MultiDictionary, kAddressBookServiceICQ},
        {"X-QQ", nullptr, &C::importMessaging, nullptr, kMessaging, MultiType::MultiDictionary, "QQ"},
        {"NOTE", "kABPersonNoteProperty", nullptr, nullptr, -1, MultiType::String, nullptr},
        {"NICKNAME", "kABPersonNicknameProperty", nullptr, nullptr, -1, MultiType::String, nullptr},
        {"X-EVOLUTION-MANAGER", nullptr, &C::importRelated, nullptr, kRelated, MultiType::String, kAddressBookManagerLabel},
        {"X-EVOLUTION-ASSISTANT", nullptr, &C::importRelated, nullptr, kRelated, MultiType::String, kAddressBookAssistantLabel},
        {"X-EVOLUTION-SPOUSE", nullptr, &C::importRelated, nullptr, kRelated, MultiType::String, kAddressBookSpouseLabel},
        {"X-PHONETIC-FIRST-NAME", "kABPersonFirstNamePhoneticProperty", nullptr, nullptr, -1, MultiType::String, nullptr},
        {"X-PHONETIC-LAST-NAME", "kABPersonLastNamePhoneticProperty", nullptr, nullptr, -1, MultiType::String, nullptr},
    };
    return rows;
}

// With a person that may be changed, both directions work. The text and the person belong to the
// caller and have to outlive the converter.
PersonVCardConverter::PersonVCardConverter(std::string& text, platform::AddressBookPerson& person)
    : text_(text), source_(person), target_(&person) {}

// A const person can only be exported: target_ stays null, and fromVCard() stops on that before
// doing anything else.
PersonVCardConverter::PersonVCardConverter(std::string& text, const platform::AddressBookPerson& person)
    : text_(text), source_(person), target_(nullptr) {}

// Always returns false, so a method can record its reason and give up in one return statement.
bool PersonVCardConverter::fail(const char* what) {
    failure_ = std::string("Error allocating ") + what;
    return false;
}

platform::AddressBookMultiValue& PersonVCardConverter::slot(const Row& row) {
    // The slot is created by the first entry of its kind, so a kind absent from the card stays
    // unset. Rows with the same integer share a slot: X-QQ and X-MSN entries end up in one
    // messaging list. The integer must be a valid Kind.
    auto& slot = slots_[static_cast<std::size_t>(row.integer)];
    if (!slot) {
        slot.emplace();
        slot->type = row.type;
    }
    return *slot;
}

// --- Export.

bool PersonVCardConverter::toVCard(int version) {
    // Version 1 gives a 3.0 card and any other number a 2.1 card; the same choice decides how the
    // photo's encoding is named below.
    const std::string versionText = version == 1 ? "3.0" : "2.1";
    card_ = vcard::VObject();
    card_.addProperty({"BEGIN", "VCARD"});
    card_.addProperty({"VERSION", versionText});
    card_.version = versionText;
    for (const Row& row : table()) {
        // Import-only rows such as N and ORG have no property to read from the person.
        if (!row.abName) continue;
        const auto value = source_.copyValue(propertyOf(row));
        if (!value) continue;
        const Exporter exporter = row.exporter ? row.exporter : &C::exportDefault;
        // One value that cannot be exported gives up the whole card. text_ is not touched until
        // the end, so the caller's text gains no partial card.
        if (!(this->*exporter)(row, *value)) return false;
    }
    // The N value has a fixed order: last, first, middle, prefix, suffix. components_ numbers them
    // differently, hence 2, 0, 1, 3, 4. Parts the person lacks stay empty but keep their
    // separators, so the later ones do not move.
    const std::string n = components_[2] + kSeparator + components_[0] + kSeparator + components_[1] + kSeparator +
                          components_[3] + kSeparator + components_[4];
    // The name is known only after the loop, when other properties are already in the card.
    // Inserting at 2 and 3 puts N and FN right behind BEGIN and VERSION.
    card_.insertProperty(2, {"N", n});
    card_.insertProperty(3, {"FN", components_[3] + " " + components_[0] + " " + components_[2] + " " + components_[1] + " " +
                                    components_[4]});
    // Both places are written when either is filled, so a department without an organization still
    // comes back as the second part.
    if (!components_[5].empty() || !components_[6].empty()) card_.addProperty({"ORG", components_[5] + kSeparator + components_[6]});
    platform::Data image = source_.copyImageData(1);
    // The second image is asked for only when the first is empty; with neither, the card has no
    // PHOTO.
    if (image.empty()) image = source_.copyImageData(0);
    if (!image.empty()) {
        vcard::VProperty photo("PHOTO", vcard::base64Encode(image));
        // The two vCard versions name the same base64 encoding differently: B in 3.0 and BASE64 in
        // 2.1.
        photo.addParameter("ENCODING", version == 1 ? "B" : "BASE64");
        card_.addProperty(std::move(photo));
    }
    card_.addProperty({"END", "VCARD"});
    // The conversion has to precede the writing of the text; fromVCard() does the opposite step
    // right after parsing.
    card_.fromNativeEncoding();
    card_.appendTo(text_);
    return true;
}

bool PersonVCardConverter::exportDefault(const Row& row, const AddressBookValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    // A value of another type stops the export instead of leaving the property out unnoticed.
    if (!text) return fail("value");
    card_.addProperty({row.vcardName, *text});
    return true;
}

bool PersonVCardConverter::exportComponent(const Row& row, const AddressBookValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    if (!text) return fail("value");
    // Adds nothing to the card. toVCard() joins the parts once all rows have been visited, because
    // N, FN and ORG each need several of them.
    components_[static_cast<std::size_t>(row.integer)] = *text;
    return true;
}

bool PersonVCardConverter::exportDate(const Row& row, const AddressBookValue& value) {
    const auto* date = std::get_if<platform::Date>(&value);
    if (!date) return fail("value");
    const auto day = platform::Calendar().components(*date);
    char text[32];
    // Zero padding gives a fixed form, such as 1985-03-07 for 7 March 1985, which importDate() can
    // read back.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
    card_.addProperty({row.vcardName, text});
    return true;
}

bool PersonVCardConverter::exportMulti(const Row& row, const AddressBookValue& value) {
    const auto* multi = std::get_if<AddressBookMultiValue>(&value);
    if (!multi) return fail("multivalue");
    // Walks the entries from last to first, so they appear in the card in the reverse of their
    // order in the list.
    for (auto entry = multi->entries.rbegin(); entry != multi->entries.rend(); ++entry) {
        std::string text;
        if (row.integer == kAddress) {
            const platform::Dictionary* address = entry->value.asDictionary();
            if (!address) return fail("valueDic");
            // An ADR value begins with the post office box and the extended address, which are
            // left empty here, so the street is the third part. The first separator is made a
            // string because adding two chars would give a number.
            text = std::string(1, kSeparator) + kSeparator;
            for (const char* key : {platform::kAddressBookStreetKey, platform::kAddressBookCityKey, platform::kAddressBookStateKey,
                                    platform::kAddressBookZIPKey, platform::kAddressBookCountryKey})
                text += address->at(key).toText() + kSeparator;
        } else {
            const auto string = entry->value.asText();
            if (!string) return fail("value");
            text = *string;
        }
        vcard::VProperty property(row.vcardName, text);
        // Each type becomes a TYPE parameter of its own: a home phone gets one for HOME and one
        // for VOICE.
        for (std::string& type : exportTypes(row.integer, entry->label)) property.addParameter("TYPE", std::move(type));
        card_.addProperty(std::move(property));
    }
    return true;
}

bool PersonVCardConverter::exportMessaging(const Row&, const AddressBookValue& value) {
    const auto* multi = std::get_if<AddressBookMultiValue>(&value);
    if (!multi) return fail("multivalue");
    // The counterpart of the messaging rows in table(). A new service has to be added in both
    // places, or it would travel in one direction only.
    static const std::map<std::string, std::string> names = {
        {platform::kAddressBookServiceAIM, "X-AIM"},     {platform::kAddressBookServiceJabber, "X-JABBER"},
        {platform::kAddressBookServiceMSN, "X-MSN"},     {platform::kAddressBookServiceYahoo, "X-YAHOO"},
        {platform::kAddressBookServiceICQ, "X-ICQ"},     {"QQ", "X-QQ"},
    };
    for (const auto& entry : multi->entries) {
        const platform::Dictionary* account = entry.value.asDictionary();
        if (!account) return fail("valueDic");
        const auto service = account->at(platform::kAddressBookServiceKey).asText();
        const auto name = service ? names.find(*service) : names.end();
        // An account with an unknown or missing service is left out and the export goes on, unlike
        // an entry that is not a dictionary, which ends it.
        if (name == names.end()) continue;
        vcard::VProperty property(name->second, account->at(platform::kAddressBookUsernameKey).toText());
        // Any other label is written without a TYPE, and importMessaging() then files the account
        // under the other label.
        if (entry.label == platform::kAddressBookWorkLabel) property.addParameter("TYPE", "WORK");
        else if (entry.label == platform::kAddressBookHomeLabel) property.addParameter("TYPE", "HOME");
        else if (entry.label == platform::kAddressBookOtherLabel) property.addParameter("TYPE", "OTHER");
        card_.addProperty(std::move(property));
    }
    return true;
}

// --- Import.

bool PersonVCardConverter::fromVCard() {
    if (!target_) return fail("person");
    // The whole text is parsed before the person is changed, so text that cannot be parsed leaves
    // the person as it was.
    auto parsed = vcard::parse(text_);
    if (!parsed) return fail("VOCL string");
    card_ = std::move(*parsed);
    card_.toNativeEncoding();
    // Old values are removed first, so a field the card does not mention ends up empty instead of
    // keeping its former value.
    for (const Row& row : table())
        if (row.abName && !target_->removeValue(propertyOf(row))) return fail("value");
    // Needed besides the loop above because no row of the table names the related-names property.
    for (AddressBookProperty kind : kKindProperties)
        if (!target_->removeValue(kind)) return fail("multivalue");
    for (const vcard::VProperty& property : card_.properties) {
        const Row* match = nullptr;
        // The first row with the property's name wins. Export-only rows have an empty name and are
        // passed over.
        for (const Row& row : table())
            if (*row.vcardName && property.name == row.vcardName) {
                match = &row;
                break;
            }
        // Properties without a row, such as BEGIN, VERSION and FN, are ignored; PHOTO has none
        // either and is handled after the loop.
        if (!match) continue;
        // Only properties that will be used are checked, but one with broken text ends the import.
        if (!validUtf8(property.value)) return fail("conversion from CFString");
        if (property.value.empty()) continue;
        const Importer importer = match->importer ? match->importer : &C::importDefault;
        if (!(this->*importer)(*match, property)) return false;
    }
    // A kind is set once with its whole list: three TEL properties become one phone value with
    // three entries, where setting each in turn would store three separate values.
    for (std::size_t kind = 0; kind < slots_.size(); ++kind)
        if (slots_[kind] && !target_->setValue(kKindProperties[kind], *slots_[kind])) return fail("multivalue");
    // Only the first PHOTO is used. A card without one leaves the person's present image in place.
    const vcard::VProperty* photo = card_.firstProperty("PHOTO");
    if (!photo) return true;
    auto bytes = vcard::base64Decode(photo->value);
    // Decoding comes before the removal below, so a damaged photo does not cost the person the old
    // image.
    if (!bytes) return fail("photo");
    target_->removeImageData();
    if (!target_->setImageData(std::move(*bytes))) return fail("photo");
    return true;
}

bool PersonVCardConverter::importDefault(const Row& row, const vcard::VProperty& property) {
    if (!target_->setValue(propertyOf(row), property.value)) return fail("value");
    return true;
}

bool PersonVCardConverter::importName(const Row&, const vcard::VProperty& property) {
    // The properties stand in the order of the parts of N, the same order toVCard() writes. The
    // first part is the last name, so a value beginning with a separator sets no last name and
    // goes on with the first name.
    static constexpr AddressBookProperty order[] = {AddressBookProperty::LastName, AddressBookProperty::FirstName,
                                                    AddressBookProperty::MiddleName, AddressBookProperty::Prefix,
                                                    AddressBookProperty::Suffix};
    const auto parts = splitComponents(property.value);
    // Parts past the fifth are ignored, and an empty part leaves its property unset.
    for (std::size_t i = 0; i < parts.size() && i < std::size(order); ++i)
        if (!parts[i].empty() && !target_->setValue(order[i], parts[i])) return fail("value");
    return true;
}

bool PersonVCardConverter::importOrganization(const Row&, const vcard::VProperty& property) {
    const auto parts = splitComponents(property.value);
    // Reading the first part needs no size check, because splitComponents() gives at least one.
    // Parts after the second are ignored.
    if (!parts[0].empty() && !target_->setValue(AddressBookProperty::Organization, parts[0])) return fail("value");
    if (parts.size() > 1 && !parts[1].empty() && !target_->setValue(AddressBookProperty::Department, parts[1])) return fail("value");
    return true;
}

bool PersonVCardConverter::importDate(const Row&, const vcard::VProperty& property) {
    int year = 0, month = 0, day = 0;
    // A birthday in another form is skipped without failing the card: 19850307 is read as a single
    // number, so sscanf() gives 1 instead of 3.
    if (std::sscanf(property.value.c_str(), "%d-%d-%d", &year, &month, &day) != 3) return true;
    platform::DateComponents components;
    components.year = year;
    components.month = month;
    components.day = day;
    const auto date = platform::Calendar().date(components);
    // Set only when the calendar can make a date of the three numbers; otherwise the person simply
    // has no birthday.
    if (date) target_->setValue(AddressBookProperty::Birthday, *date);
    return true;
}

bool PersonVCardConverter::importMulti(const Row& row, const vcard::VProperty& property) {
    platform::Value value;
    if (row.integer == kAddress) {
        const auto parts = splitComponents(property.value);
        platform::Dictionary address;
        const char* keys[] = {platform::kAddressBookStreetKey, platform::kAddressBookCityKey, platform::kAddressBookStateKey,
                              platform::kAddressBookZIPKey, platform::kAddressBookCountryKey};
        // The first two parts are passed over, so part 2 goes to keys[0], the street, and part 6
        // to keys[4], the country. The separator exportMulti() writes after the country makes an
        // empty eighth part, which the limit of 7 leaves out.
        for (std::size_t i = 2; i < parts.size() && i < 7; ++i)
            if (!parts[i].empty()) address.set(keys[i - 2], platform::Value(parts[i]));
        value = platform::Value(std::move(address));
    } else {
        value = platform::Value(property.value);
    }
    slot(row).add(importLabel(row.integer, property), std::move(value));   // a refused entry is skipped
    return true;
}

bool PersonVCardConverter::importMessaging(const Row& row, const vcard::VProperty& property) {
    // The property's name has already chosen the row, and the row's constant supplies the service,
    // so X-QQ with a user name becomes an account of the service QQ.
    platform::Dictionary account{{platform::kAddressBookUsernameKey, platform::Value(property.value)},
                                 {platform::kAddressBookServiceKey, platform::Value(row.constant)}};
    // HOME is tested before WORK here, so an account marked as both becomes a home account.
    const char* label = property.isType("HOME")   ? platform::kAddressBookHomeLabel
                        : property.isType("WORK") ? platform::kAddressBookWorkLabel
                                                  : platform::kAddressBookOtherLabel;
    slot(row).add(label, platform::Value(std::move(account)));
    return true;
}

bool PersonVCardConverter::importRelated(const Row& row, const vcard::VProperty& property) {
    // The relation is told by the property's name, not by a TYPE: the row's constant is the label,
    // so X-EVOLUTION-SPOUSE adds an entry labelled spouse.
    slot(row).add(row.constant, platform::Value(property.value));
    return true;
}

// --- The bridge.

std::optional<std::string> vCardABPerson::ABPerson2vCardPerson(const platform::AddressBookPerson& person) {
    std::string text;
    // The person is const, which selects the constructor that can only export.
    PersonVCardConverter converter(text, person);
    // 1 asks for a 3.0 card.
    if (!converter.toVCard(1)) return std::nullopt;
    return text;
}

bool vCardABPerson::vCard2ABPersonData(const std::vector<std::uint8_t>& data) {
    // The text ends at the first zero byte or, without one, at the end of the data, so a
    // terminator is allowed but not required. Bytes behind a zero are ignored.
    std::size_t end = 0;
    while (end < data.size() && data[end] != 0) ++end;
    std::string text(reinterpret_cast<const char*>(data.data()), end);
    platform::AddressBookPerson person;
    PersonVCardConverter converter(text, person);
    // The person is filled completely before it is added to the book, so a card that fails halfway
    // leaves no partial record. Without an address book the result is false as well.
    if (!converter.fromVCard() || !addressBook_) return false;
    return addressBook_->addRecord(person);
}
