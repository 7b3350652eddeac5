/*
 * Turns one address-book person into an XML element, and reads such XML back into a new person
 * that is handed to the contacts manager. Writing starts at createvCardXml, which adds one item
 * element and lets a helper per property append to it. Reading starts at parseXmlvCardData, which
 * parses the bytes, fills a person by child name and adds it on the manager's worker. The two
 * directions share no state but rely on the same element names, label table and date pattern, so a
 * change on one side needs its match on the other.
 */
#include "contacts/XmlvCard.h"

#include <array>

#include "CmnLib/DataAdditions.h"
#include "contacts/ABContactsManager.h"
#include "platform/device/address_book.h"
#include "platform/foundation/date.h"
#include "platform/foundation/xml.h"

namespace {

// Matters to the writer alone: personFromXml takes each child of the root as an item, whatever its
// name.
constexpr const char* kItemName = "Descriptio";
// Shared by the writer and the reader. The trailing Z puts the zone offset into the text, so
// midnight UTC on 1 January 2001 becomes "2001-01-01 00:00:00 +0000" and reads back as the same
// moment.
constexpr const char* kDatePattern = "yyyy-MM-dd HH:mm:ss Z";

// The platform's generic labels and their short "type" texts.
constexpr std::array<std::pair<const char*, const char*>, 9> kLabels = {{
    {"_$!<Mobile>!$_", "Mobile"},   {"_$!<Home>!$_", "Home"},       {"_$!<Work>!$_", "Work"},
    {"_$!<Main>!$_", "Main"},       {"_$!<HomeFAX>!$_", "HomeFAX"}, {"_$!<WorkFAX>!$_", "WorkFAX"},
    {"_$!<Pager>!$_", "Pager"},     {"_$!<Anniversary>!$_", "Anniversary"}, {"_$!<Other>!$_", "Other"},
}};

// A value of another kind, or an unset one, gives an empty string, so callers need not test the
// kind first.
std::string textOf(const platform::Value& value) { return value.isText() ? value.toText() : std::string(); }

// Leaves the child out when there is no text, so an unset field costs no element and the reader
// leaves its own field alone.
void addText(platform::XmlNode& element, std::string_view name, const std::string& text) {
    if (!text.empty()) element.addChild(name, text);
}

// The text of the named child, when it has one.
std::optional<std::string> childText(const platform::XmlNode& element, std::string_view name) {
    // A missing child and an empty one give the same result, so callers can assign what they get
    // without erasing a field with "".
    const auto child = element.child(name);
    if (!child) return std::nullopt;
    std::string text = child->text();
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

// --- Writing

std::string CreateXmlvCard::typeOfLabel(std::string_view label) {
    // The match is exact and case-sensitive: "_$!<HomeFAX>!$_" becomes "HomeFAX", while a custom
    // label such as "Boat" passes through unchanged.
    for (const auto& [platformLabel, type] : kLabels)
        if (label == platformLabel) return type;
    return std::string(label);
}

// The fixed locale and UTC keep the text independent of the device's settings; a regional locale
// could change digits or the hour format and the reader would no longer match the pattern.
std::string CreateXmlvCard::dateText(platform::Date date) {
    return platform::DateFormatter(kDatePattern, "en_US_POSIX", "UTC").string(date);
}

// Returns false before touching the parent when either pointer is null, and false when the item
// cannot be added. Past that point the helpers report nothing: a child they cannot add is left out
// and the result is still true.
bool CreateXmlvCard::createvCardXml(platform::XmlNode* parent, const platform::AddressBookPerson* person) const {
    if (!parent || !person) return false;
    auto item = parent->addChild(kItemName);
    if (!item) return false;
    // Written for whoever consumes the XML; the reader ignores it, so an import does not take over
    // the old record's id.
    item->setAttribute("id", std::to_string(person->id));
    // The order of these calls sets the order of the children. The reader picks children by name,
    // so it does not depend on that order.
    AddName2vCardXml(*person, *item);
    AddTitle2vCardXml(*person, *item);
    AddOrg2vCardXml(*person, *item);
    // Puts the value first and the label second, the order AddvCardXmlWith expects. Swapping them
    // would still compile, as both are strings.
    const auto labeled = [](const std::vector<platform::AddressBookLabeledValue>& entries) {
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& entry : entries) pairs.emplace_back(textOf(entry.value), entry.label);
        return pairs;
    };
    // Phones hold a plain number instead of a platform value, so they need their own loop. Without
    // phones there is no TEL element, whereas ADR and X-IM get a container even when empty.
    if (!person->phones.empty()) {
        std::vector<std::pair<std::string, std::string>> phones;
        for (const auto& phone : person->phones) phones.emplace_back(phone.number, phone.label);
        AddvCardXmlWith("TEL", phones, *item);
    }
    if (!person->emails.empty()) AddvCardXmlWith("EMAIL", labeled(person->emails), *item);
    if (!person->urls.empty()) AddvCardXmlWith("URL", labeled(person->urls), *item);
    AddAdr2vCardXml(*person, *item);
    AddBday2vCardXml(*person, *item);
    AddNote2vCardXml(*person, *item);
    AddXIm2vCardXml(*person, *item);
    AddPhonetic2vCardXml(*person, *item);
    AddXDate2vCardXml(*person, *item);
    AddImage2vCardXml(*person, *item);
    return true;
}

void CreateXmlvCard::AddName2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const {
    if (!person.firstName.empty() || !person.lastName.empty() || !person.middleName.empty())
        element.addChild("FN", person.firstName + person.lastName + person.middleName);
    // The reader has no branch for FN, so the name comes back from these separate parts. N is
    // added even if each part is empty.
    if (auto n = element.addChild("N")) {
        addText(*n, "firstname", person.firstName);
        addText(*n, "lastname", person.lastName);
        addText(*n, "middlename", person.middleName);
        addText(*n, "prefix", person.prefix);
        addText(*n, "suffix", person.suffix);
    }
    // A sibling of N, not a part of it: parseDescription looks for NICKNAME directly under the
    // item.
    addText(element, "NICKNAME", person.nickname);
}

void CreateXmlvCard::AddTitle2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const {
    addText(element, "TITLE", person.jobTitle);
}

void CreateXmlvCard::AddOrg2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const {
    // One of the two fields is enough for an ORG element; the other is then simply absent from it.
    if (person.department.empty() && person.organization.empty()) return;
    if (auto org = element.addChild("ORG")) {
        addText(*org, "organisation-Department", person.department);
        addText(*org, "organisation-Company", person.organization);
    }
}

// The container and its entries carry the same name. A mobile number 555 gives TEL holding one
// TEL, which has a "value" child 555 and a "type" child "Mobile". An entry with neither value nor
// label stays childless, and entriesOf drops it on reading.
void CreateXmlvCard::AddvCardXmlWith(std::string_view name,
                                     const std::vector<std::pair<std::string, std::string>>& valuesAndLabels,
                                     platform::XmlNode& element) const {
    auto container = element.addChild(name);
    if (!container) return;
    for (const auto& [value, label] : valuesAndLabels) {
        auto entry = container->addChild(name);
        if (!entry) continue;
        addText(*entry, "value", value);
        addLabel(label, *entry);
    }
}

void CreateXmlvCard::AddAdr2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const {
    auto container = element.addChild("ADR");
    if (!container) return;
    for (const auto& address : person.addresses) {
        auto entry = container->addChild("ADR");
        if (!entry) continue;
        // A value that is not a dictionary still yields an entry, holding just its label.
        if (const platform::Dictionary* keys = address.value.asDictionary()) {
            // A key missing from the dictionary adds no child, but a key with blank text adds an
            // empty one, since addText is not used here. The reader treats both as missing.
            for (const auto& [child, key] : std::initializer_list<std::pair<const char*, const char*>>{
                     {"country", platform::kAddressBookCountryKey}, {"city", platform::kAddressBookCityKey},
                     {"state", platform::kAddressBookStateKey},     {"street", platform::kAddressBookStreetKey},
                     {"zip", platform::kAddressBookZIPKey},         {"countrycode", kABPersonAddressCountryCodeKey}})
                if (const platform::Value* value = keys->find(key)) entry->addChild(child, textOf(*value));
        }
        addLabel(address.label, *entry);
    }
}

void CreateXmlvCard::AddBday2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const {
    if (person.birthday) element.addChild("BDAY", dateText(*person.birthday));
}

void CreateXmlvCard::AddNote2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const {
    addText(element, "NOTE", person.note);
}

void CreateXmlvCard::AddXIm2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const {
    auto container = element.addChild("X-IM");
    if (!container) return;
    for (const auto& im : person.instantMessages) {
        auto entry = container->addChild("X-IM");
        if (!entry) continue;
        // Same shape as an address entry: the account details sit in a dictionary, and the label
        // is written whether or not there is one.
        if (const platform::Dictionary* keys = im.value.asDictionary()) {
            if (const platform::Value* user = keys->find(platform::kAddressBookUsernameKey)) entry->addChild("username", textOf(*user));
            if (const platform::Value* service = keys->find(platform::kAddressBookServiceKey)) entry->addChild("service", textOf(*service));
        }
        addLabel(im.label, *entry);
    }
}

void CreateXmlvCard::AddPhonetic2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const {
    addText(element, "X-PHONETIC-FIRST-NAME", person.firstNamePhonetic);
    addText(element, "X-PHONETIC-LAST-NAME", person.lastNamePhonetic);
}

// The platform's person keeps no list of dated entries: the container stays empty.
void CreateXmlvCard::AddXDate2vCardXml(const platform::AddressBookPerson&, platform::XmlNode& element) const {
    element.addChild("X-DATE");
}

void CreateXmlvCard::AddImage2vCardXml(const platform::AddressBookPerson& person, platform::XmlNode& element) const {
    // The picture travels inside the XML as base64 text; a person without one gets no PHOTO
    // element.
    const platform::Data image = person.copyImageData(1);
    if (!image.empty()) element.addChild("PHOTO", base64Encoding(image));
}

void CreateXmlvCard::addLabel(std::string_view label, platform::XmlNode& element) const {
    if (!label.empty()) element.addChild("type", typeOfLabel(label));
}

// --- Reading

std::string PareseXmlvCard::labelOfType(std::string_view type) {
    // The reverse of typeOfLabel over the same table: "Home" becomes "_$!<Home>!$_". A text that
    // is not in the table, including "home" in lower case, is kept as a custom label.
    for (const auto& [platformLabel, shortType] : kLabels)
        if (type == shortType) return platformLabel;
    return std::string(type);
}

std::optional<platform::Date> PareseXmlvCard::dateFromString(std::string_view text, std::string_view format) {
    // An empty format means a time of day alone. No zone is passed to the formatter, so with
    // kDatePattern the offset in the text decides: "2001-01-01 08:00:00 +0800" is midnight UTC.
    const std::string pattern = format.empty() ? std::string("HH:mm:ss") : std::string(format);
    return platform::DateFormatter(pattern, "en_US_POSIX").date(text);
}

std::optional<platform::AddressBookPerson> PareseXmlvCard::personFromXml(std::string_view bytes) const {
    const auto document = platform::XmlDocument::parse(bytes);
    if (!document) return std::nullopt;
    const auto root = document->root();
    if (!root) return std::nullopt;
    // One person collects the content of each item under the root, so a later item overwrites
    // fields set by an earlier one. A root without children gives a blank person, not a failure.
    platform::AddressBookPerson person;
    for (const auto& item : root->children()) parseDescription(item, person);
    return person;
}

bool PareseXmlvCard::parseXmlvCardData(std::string_view bytes) const {
    auto person = personFromXml(bytes);
    if (!person) return false;
    // The block writes to this local and reads the person by reference, so it has to finish before
    // this method returns. It stays false if the contact is not added.
    bool added = false;
    ABContactsManager::instance().performOnWorker([&] { added = ABContactsManager::instance().addContact(*person); }, true);
    return added;
}

void PareseXmlvCard::parseDescription(const platform::XmlNode& item, platform::AddressBookPerson& person) const {
    for (const auto& child : item.children()) {
        const std::string name = child.name();
        const std::string text = child.text();
        // Blank text leaves the field as it is.
        const auto setText = [&](std::string& field) {
            if (!text.empty()) field = text;
        };
        // A repeated element replaces the earlier list instead of extending it, and one without
        // usable entries leaves that list in place.
        const auto replace = [](auto& list, auto entries) {
            if (!entries.empty()) list = std::move(entries);
        };
        if (name == "N") {
            parseN(child, person);
        } else if (name == "NICKNAME") {
            setText(person.nickname);
        } else if (name == "TITLE") {
            setText(person.jobTitle);
        } else if (name == "NOTE") {
            setText(person.note);
        } else if (name == "X-PHONETIC-FIRST-NAME") {
            setText(person.firstNamePhonetic);
        } else if (name == "X-PHONETIC-LAST-NAME") {
            setText(person.lastNamePhonetic);
        } else if (name == "ORG") {
            parseOrg(child, person);
        } else if (name == "TEL") {
            auto entries = parsevCard(child);
            // Tested before clearing, so an empty TEL element does not wipe numbers already read.
            // This is the same rule as replace, spelled out because the entries must be converted
            // to phones.
            if (entries.empty()) continue;
            person.phones.clear();
            for (auto& entry : entries) person.phones.push_back({entry.label, textOf(entry.value)});
        } else if (name == "EMAIL") {
            replace(person.emails, parsevCard(child));
        } else if (name == "URL") {
            replace(person.urls, parsevCard(child));
        } else if (name == "ADR") {
            replace(person.addresses, parseAdr(child));
        } else if (name == "BDAY") {
            parseBday(child, person);
        } else if (name == "X-IM") {
            replace(person.instantMessages, parseX_IM(child));
        } else if (name == "X-DATE") {
            parseX_DATE(child);   // read, but the person has no list to keep it in
        } else if (name == "PHOTO") {
            parsePhoto(child, person);
        }
    }
}

void PareseXmlvCard::parseN(const platform::XmlNode& element, platform::AddressBookPerson& person) const {
    // The field pointers let one loop serve the five parts; a part that is missing or empty keeps
    // its field's present value.
    for (const auto& [name, field] : std::initializer_list<std::pair<const char*, std::string*>>{
             {"firstname", &person.firstName}, {"lastname", &person.lastName}, {"middlename", &person.middleName},
             {"prefix", &person.prefix}, {"suffix", &person.suffix}})
        if (auto text = childText(element, name)) *field = std::move(*text);
}

void PareseXmlvCard::parseOrg(const platform::XmlNode& element, platform::AddressBookPerson& person) const {
    if (auto text = childText(element, "organisation-Department")) person.department = std::move(*text);
    if (auto text = childText(element, "organisation-Company")) person.organization = std::move(*text);
}

void PareseXmlvCard::parseBday(const platform::XmlNode& element, platform::AddressBookPerson& person) const {
    // Assigned without a test, unlike the text fields: a text that yields no date leaves the
    // birthday unset, even if an earlier element had set it.
    person.birthday = dateFromString(element.text(), kDatePattern);
}

void PareseXmlvCard::parsePhoto(const platform::XmlNode& element, platform::AddressBookPerson& person) const {
    // Text that does not decode, or decodes to nothing, clears the picture instead of storing
    // empty data.
    const auto data = dataWithBase64EncodedString(element.text());
    if (data && !data->empty())
        person.setImageData(*data);
    else
        person.removeImageData();
}

namespace {

// One entry per child that has children of its own, labelled from its "type".
template <class MakeValue>
std::vector<platform::AddressBookLabeledValue> entriesOf(const platform::XmlNode& container, MakeValue makeValue) {
    std::vector<platform::AddressBookLabeledValue> entries;
    for (const auto& child : container.children()) {
        // Values are looked up in child elements, so an entry without them has nothing to offer.
        // The list read can therefore be shorter than the number of entries in the container.
        if (child.children().empty()) continue;
        platform::AddressBookLabeledValue entry;
        entry.value = makeValue(child);
        if (auto type = childText(child, "type")) entry.label = PareseXmlvCard::labelOfType(*type);
        entries.push_back(std::move(entry));
    }
    return entries;
}

platform::Value dictionaryOf(const platform::XmlNode& element,
                             std::initializer_list<std::pair<const char*, const char*>> childrenAndKeys) {
    // Keys without text are not set at all. With no matches the result still wraps an empty
    // dictionary, so it differs from an unset value.
    platform::Dictionary keys;
    for (const auto& [child, key] : childrenAndKeys)
        if (auto text = childText(element, child)) keys.set(key, platform::Value(*text));
    return platform::Value(std::move(keys));
}

}  // namespace

std::vector<platform::AddressBookLabeledValue> PareseXmlvCard::parsevCard(const platform::XmlNode& element) const {
    return entriesOf(element, [](const platform::XmlNode& child) {
        const auto value = childText(child, "value");
        // An entry with a type but no value is kept: it has its label and an unset value, which
        // textOf later turns into an empty phone number.
        return value ? platform::Value(*value) : platform::Value();
    });
}

std::vector<platform::AddressBookLabeledValue> PareseXmlvCard::parseAdr(const platform::XmlNode& element) const {
    // These child names have to equal the ones AddAdr2vCardXml writes; a name that differs is
    // silently passed over.
    return entriesOf(element, [](const platform::XmlNode& child) {
        return dictionaryOf(child, {{"street", platform::kAddressBookStreetKey}, {"city", platform::kAddressBookCityKey},
                                    {"zip", platform::kAddressBookZIPKey}, {"state", platform::kAddressBookStateKey},
                                    {"country", platform::kAddressBookCountryKey}});
    });
}

std::vector<platform::AddressBookLabeledValue> PareseXmlvCard::parseX_IM(const platform::XmlNode& element) const {
    return entriesOf(element, [](const platform::XmlNode& child) {
        return dictionaryOf(child, {{"username", platform::kAddressBookUsernameKey},
                                    {"service", platform::kAddressBookServiceKey}});
    });
}

std::vector<platform::AddressBookLabeledValue> PareseXmlvCard::parseX_DATE(const platform::XmlNode& element) const {
    return entriesOf(element, [](const platform::XmlNode& child) {
        const auto text = childText(child, "value");
        // A missing or unreadable date gives an unset value, and the entry keeps its label.
        const auto date = text ? dateFromString(*text, kDatePattern) : std::nullopt;
        return date ? platform::Value(*date) : platform::Value();
    });
}
